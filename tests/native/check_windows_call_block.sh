#!/bin/sh
# Compiles the call block's layout check for the Windows targets with clang's
# cross front end (syntax only: no Windows headers or libraries are needed),
# so the offsets FileMaker uses on 32- and 64-bit Windows are checked before
# there is a Windows build.
#   check_windows_call_block.sh <clang++> <call_block_layout.cpp> <scratch folder>
set -eu
clang="$1"
source="$2"
scratch="$3"
mkdir -p "$scratch"
# Freestanding stand-ins for the two C++ headers the check includes.
printf '#include <stdint.h>\n' > "$scratch/cstdint"
printf '#include <stddef.h>\n' > "$scratch/cstddef"
for target in i686-pc-windows-msvc x86_64-pc-windows-msvc i686-w64-windows-gnu x86_64-w64-windows-gnu; do
  "$clang" --target="$target" -std=c++20 -ffreestanding -nostdinc++ -isystem "$scratch" -fsyntax-only "$source"
  echo "ok: $target"
done
