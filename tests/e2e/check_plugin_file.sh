#!/bin/sh
# Checks a Linux plug-in file the way a FileMaker Server would meet it:
#   check_plugin_file.sh <plug-in file> <expected soname>
# It needs only FileMaker's libFMWrapper.so, the C and C++ runtimes and zlib;
# it carries no RUNPATH; its soname is the manifest's version; it needs no
# glibc newer than 2.35 (Ubuntu 22.04); it links to no SQL entry, since each
# FileMaker generation has only one of them.
set -u
file="$1"
soname="$2"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

dynamic="$(readelf -d "$file")" || { echo "FAIL: readelf cannot read $file"; exit 1; }

for needed in $(echo "$dynamic" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
  case "$needed" in
    libFMWrapper.so|libc.so.6|libm.so.6|libz.so.1|libstdc++.so.6|libgcc_s.so.1) ;;
    *) fail "needs $needed, which a FileMaker Server does not have" ;;
  esac
done
echo "$dynamic" | grep -q '(NEEDED).*\[libFMWrapper.so\]' || fail "does not name libFMWrapper.so"
echo "$dynamic" | grep -Eq '\((RUNPATH|RPATH)\)' && fail "carries a search path: $(echo "$dynamic" | grep -E 'RUNPATH|RPATH')"
actual="$(echo "$dynamic" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')"
[ "$actual" = "$soname" ] || fail "soname is '$actual', not '$soname'"

symbols="$(objdump -T "$file")" || { echo "FAIL: objdump cannot read $file"; exit 1; }
newest="$(echo "$symbols" | grep -o 'GLIBC_[0-9][0-9.]*' | sed 's/GLIBC_//' | sort -t. -k1,1n -k2,2n -k3,3n | tail -1)"
[ -n "$newest" ] || fail "no glibc symbol versions found"
if [ -n "$newest" ] && [ "$(printf '%s\n2.35\n' "$newest" | sort -t. -k1,1n -k2,2n -k3,3n | tail -1)" != "2.35" ]; then
  fail "needs glibc $newest: $(echo "$symbols" | grep "GLIBC_$newest" | awk '{print $NF}' | tr '\n' ' ')"
fi
echo "$symbols" | grep -E '\*UND\*.*FM_ExprEnv_Execute' && fail "links to an SQL entry directly"
echo "$symbols" | grep -E '\bunz[A-Z]' | grep -v '\*UND\*' && fail "exports minizip's reader"
echo "$symbols" | grep -E '\*UND\*.*\bunz[A-Z]' && fail "needs minizip's reader from elsewhere"
echo "$symbols" | grep -q ' FMExternCallProc$' || fail "does not export FMExternCallProc"

[ "$failed" = 0 ] && echo "ok: $file (soname $actual, glibc up to $newest)"
exit "$failed"
