#!/bin/sh
# Checks a Windows plug-in file as FileMaker will meet it:
#   check_plugin_file.sh <objdump> <host DLL> <plug-in file> <payload>
# - FMExternCallProc is exported under its plain name, and no export carries
#   a stdcall decoration (a JVM finds the natives by their plain names too);
# - the DLL imports only from Windows and FileMaker's FMWrapper.dll, so it
#   loads on a machine without MinGW's runtime DLLs or zlib;
# - the plug-in file is the DLL followed by the payload, byte for byte.
set -u
objdump="$1"
dll="$2"
plugin="$3"
payload="$4"
failed=0

headers="$("$objdump" -p "$dll")" || { echo "FAILED: objdump cannot read $dll"; exit 1; }
exports="$(printf '%s\n' "$headers" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | awk 'NR > 1 && NF {print $NF}')"
if ! printf '%s\n' "$exports" | grep -qx 'FMExternCallProc'; then
  echo "FAILED: FMExternCallProc is not exported under its plain name; exports:"; printf '%s\n' "$exports"
  failed=1
fi
decorated="$(printf '%s\n' "$exports" | grep -e '@' -e '^_' || true)"
if [ -n "$decorated" ]; then
  echo "FAILED: decorated exports:"; printf '%s\n' "$decorated"
  failed=1
fi
natives="$(printf '%s\n' "$exports" | grep -c '^Java_com_kivro_plinth_' || true)"
if [ "$natives" -eq 0 ]; then
  echo "FAILED: no JNI natives exported"
  failed=1
fi

imports="$(printf '%s\n' "$headers" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)"
unexpected="$(printf '%s\n' "$imports" | grep -vx -e kernel32.dll -e user32.dll -e advapi32.dll -e msvcrt.dll -e fmwrapper.dll || true)"
if [ -n "$unexpected" ]; then
  echo "FAILED: the DLL needs libraries that neither Windows nor FileMaker provides:"; printf '%s\n' "$unexpected"
  failed=1
fi

dll_size=$(wc -c < "$dll")
if ! cmp -s -n "$dll_size" "$dll" "$plugin" || ! tail -c +"$((dll_size + 1))" "$plugin" | cmp -s - "$payload"; then
  echo "FAILED: $plugin is not the DLL followed by the payload"
  failed=1
fi

[ "$failed" -eq 0 ] || exit 1
echo "ok: $(printf '%s\n' "$headers" | sed -n 's/.*file format //p' | head -n 1), FMExternCallProc and $natives natives exported plainly, imports: $(printf '%s ' $imports)"
echo "ok: $(basename "$plugin") is $(wc -c < "$plugin") bytes ($dll_size of DLL)"
