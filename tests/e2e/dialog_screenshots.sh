#!/usr/bin/env bash
# Opens the preferences dialog and the bug reporter through the real plug-in
# on the display given (Xvfb), checks that each window exists with its title,
# and takes a screenshot of each. Usage: dialog_screenshots.sh CONSOLE PLUGIN OUTDIR
set -euo pipefail
console=$1 plugin=$2 out=$3
mkdir -p "$out"
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT

# The console sends the preferences message and waits inside it until the
# dialog closes; the calculation after it shows the console is free again.
USERNAME=gui USERPROFILE="$work" TEMP="$work" \
  "$console" --plugin "$plugin" --preferences 'QuilletVersion' >"$work/out" 2>"$work/err" &
pid=$!

find_window() { # title, seconds
  xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -1 &
  local finder=$!
  for _ in $(seq 1 "$2"); do
    if ! kill -0 "$finder" 2>/dev/null; then wait "$finder"; return; fi
    sleep 1
  done
  kill "$finder" 2>/dev/null || true
  return 1
}

prefs=$(find_window "Ternwick Quillet configuration" 60) || { echo "no preferences dialog"; cat "$work/err"; exit 1; }
echo "preferences dialog: window $prefs"
sleep 1
import -window root "$out/preferences-dialog.png"
xwininfo -id "$prefs" | grep -q 'Map State: IsViewable'

# "Report a bug" is the dialog's first button and has the focus.
xdotool windowactivate --sync "$prefs" key --clearmodifiers space
reporter=$(find_window "Report a bug" 30) || { echo "no bug reporter"; exit 1; }
echo "bug reporter: window $reporter"
sleep 1
import -window root "$out/bug-reporter.png"

# Cancel, then OK on the preferences dialog: the console finishes its calculation.
xdotool windowactivate --sync "$reporter" key --clearmodifiers Escape || true
xdotool windowclose "$reporter" 2>/dev/null || true
sleep 1
xdotool windowactivate --sync "$prefs" key --clearmodifiers Return || true
for _ in $(seq 1 30); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 1
done
if kill -0 "$pid" 2>/dev/null; then echo "console still waiting after the dialogs closed"; exit 1; fi
wait "$pid"
grep -q '^1\.31$' "$work/out" || { echo "unexpected console output:"; cat "$work/out"; exit 1; }
echo ok
