#!/bin/sh
# Saved documents as a shell sees them, under a desktop's umask (022) and a
# locked-down server's (077): a new file gets the umask's mode, a replaced
# file keeps its own, a link (into another folder, or dangling) is written
# through and stays a link, and a save that fails halfway (the file size limit
# is reached) leaves the old file, its mode and nothing beside it.
#   saved_file_modes_test.sh CONSOLE PLUGIN
set -u
console="$1"
plugin="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# check WHAT ACTUAL EXPECTED
check() { [ "$2" = "$3" ] || fail "$1 (umask $mask): expected '$3', got '$2'"; }

head -c 600000 /dev/zero >"$work/big.bin"
for mask in 022 077; do
  d="$work/$mask"
  mkdir -p "$d/docs" "$d/elsewhere"
  printf '<?xml version="1.0" standalone="yes"?>\n<a><b>x</b></a>' >"$d/source.xml"
  for mode in 644 600; do
    printf old >"$d/docs/over$mode.xml"
    chmod "$mode" "$d/docs/over$mode.xml"
  done
  printf old >"$d/elsewhere/real.xml"
  chmod 640 "$d/elsewhere/real.xml"
  ln -s ../elsewhere/real.xml "$d/docs/link.xml"
  ln -s "$d/elsewhere/later.xml" "$d/docs/dangling.xml"
  printf old >"$d/docs/kept.xml"
  chmod 604 "$d/docs/kept.xml"
  # An ignored SIGXFSZ makes a write past the size limit fail instead of ending the process.
  (umask "$mask"; trap '' XFSZ; ulimit -f 400
   "$console" --plugin "$plugin" --last-error \
     "QuilletDocLoad(\"$d/source.xml\")" \
     'QuilletDocWriteValue("/a/b"; "saved")' \
     "QuilletDocSaveFile(\"$d/docs/new.xml\")" \
     "QuilletDocSaveFile(\"$d/docs/over644.xml\")" \
     "QuilletDocSaveFile(\"$d/docs/over600.xml\")" \
     "QuilletDocSaveFile(\"$d/docs/link.xml\")" \
     "QuilletDocSaveFile(\"$d/docs/dangling.xml\")" \
     "QuilletDocWriteValue(\"/a/b\"; Container(\"$work/big.bin\"))" \
     "QuilletDocSaveFile(\"$d/docs/kept.xml\")") >"$d/out" 2>"$d/err"
  check "results" "$(cat "$d/out")" "$(printf '%s\n' 1 1 "file:$d/docs/new.xml" "file:$d/docs/over644.xml" \
    "file:$d/docs/over600.xml" "file:$d/docs/link.xml" "file:$d/docs/dangling.xml" 1 ERROR)"
  grep -q "^QuilletLastError: Unable to write source.xml" "$d/err" || fail "no failure reported: $(cat "$d/err")"

  new=$([ "$mask" = 022 ] && echo 644 || echo 600)
  saved='<?xml version="1.0" encoding="UTF-8" standalone="yes"?><a><b>saved</b></a>'
  for file in docs/new.xml:$new docs/over644.xml:644 docs/over600.xml:600 elsewhere/real.xml:640 \
      elsewhere/later.xml:$new; do
    check "${file%%:*}" "$(stat -c '%a %F' "$d/${file%%:*}"):$(cat "$d/${file%%:*}")" "${file#*:} regular file:$saved"
  done
  check "link" "$(stat -c '%F' "$d/docs/link.xml") $(readlink "$d/docs/link.xml")" "symbolic link ../elsewhere/real.xml"
  check "dangling link" "$(stat -c '%F' "$d/docs/dangling.xml") $(readlink "$d/docs/dangling.xml")" \
    "symbolic link $d/elsewhere/later.xml"
  check "failed save" "$(stat -c '%a %F' "$d/docs/kept.xml"):$(cat "$d/docs/kept.xml")" "604 regular file:old"
  check "files left" "$(ls -A "$d/docs" | tr '\n' ' ')$(ls -A "$d/elsewhere" | tr '\n' ' ')" \
    "dangling.xml kept.xml link.xml new.xml over600.xml over644.xml later.xml real.xml "
done
echo ok
