#!/bin/sh
# Makes the build's Wine prefix once (the slow part of a Wine start), with the
# null graphics driver so windows and message boxes work without a display.
# Fails with a clear reason when Wine cannot start at all.
#   make_prefix.sh <prefix folder>
set -u
prefix="$1"
loader=/usr/lib/wine/wine64
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
if [ ! -x "$loader" ]; then
  echo "FAILED: Wine cannot start: $loader is missing (scripts/setup installs wine64)" >&2
  exit 1
fi
if [ -f "$prefix/system.reg" ] && [ -f "$prefix/.quillet-ready" ]; then
  exit 0
fi
/usr/lib/wine/wineserver -k 2>/dev/null
rm -rf "$prefix"
mkdir -p "$prefix"
# wineboot's exit status also reflects the 32-bit half of the prefix, which a
# machine without 32-bit Wine cannot make; the 64-bit half is what counts here.
"$loader" wineboot --init >"$prefix.log" 2>&1
/usr/lib/wine/wineserver -w # the registry files are written when the server ends
if [ ! -f "$prefix/system.reg" ]; then
  echo "FAILED: Wine cannot start: wineboot could not make the prefix $prefix:" >&2
  cat "$prefix.log" >&2
  exit 1
fi
if ! "$loader" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >>"$prefix.log" 2>&1; then
  echo "FAILED: Wine cannot start programs in $prefix:" >&2
  cat "$prefix.log" >&2
  exit 1
fi
/usr/lib/wine/wineserver -w
touch "$prefix/.quillet-ready"
echo "Wine prefix ready: $prefix ($("$loader" --version))"
