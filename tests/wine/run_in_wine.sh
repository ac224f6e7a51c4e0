#!/bin/sh
# Runs a Windows program of the cross build under Wine, in the build's own
# Wine prefix, and fails with a clear reason when Wine cannot run it here.
#   run_in_wine.sh <prefix folder> <win32|win64> <program.exe> [arguments...]
# Paths among the arguments are Windows paths already (Z:\... for Linux files).
set -u
prefix="$1"
bits="$2"
shift 2

case "$bits" in
  win64) loader=/usr/lib/wine/wine64 ;;
  win32) loader=/usr/lib/wine/wine ;;
  *) echo "run_in_wine.sh: unknown target $bits" >&2; exit 2 ;;
esac
if [ ! -x "$loader" ]; then
  echo "FAILED: Wine cannot start: $loader is missing (scripts/setup installs wine, wine32 and wine64)" >&2
  exit 1
fi
if [ "$bits" = win32 ] && ! "$loader" --version >/dev/null 2>&1; then
  reason="$("$loader" --version 2>&1 | head -n 1)"
  echo "FAILED: Wine cannot start 32-bit Windows programs on this machine: the 32-bit Wine loader" >&2
  echo "$loader does not run ($reason). Its Linux kernel must run i386 programs" >&2
  echo "(IA32 emulation) and the i386 architecture must be installed (wine32)." >&2
  exit 1
fi

# No debugger on a crash: the program ends and the test fails at once.
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d" DISPLAY=
if [ ! -f "$prefix/system.reg" ]; then
  echo "FAILED: the Wine prefix $prefix was not made (the WinePrefix test makes it)" >&2
  exit 1
fi
exec "$loader" "$@"
