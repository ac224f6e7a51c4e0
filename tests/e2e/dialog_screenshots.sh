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
import -window "$prefs" "$out/preferences-dialog.png"
xwininfo -id "$prefs" | grep -q 'Map State: IsViewable'

# No window manager runs here: the pointer decides where keys go, and a click
# at the left of the row of buttons presses "Report a bug", the first.
eval "$(xdotool getwindowgeometry --shell "$prefs")"
xdotool mousemove --window "$prefs" 30 $((HEIGHT / 2)) click 1
reporter=$(find_window "Report a bug" 30) || { echo "no bug reporter"; exit 1; }
echo "bug reporter: window $reporter"
sleep 1
import -window "$reporter" "$out/bug-reporter.png"

# Escape cancels the report, a click on OK (the last button) closes the preferences: the
# console finishes its calculation.
eval "$(xdotool getwindowgeometry --shell "$reporter")"
xdotool mousemove --window "$reporter" $((WIDTH / 2)) 20 key Escape
sleep 1
xwininfo -id "$reporter" 2>/dev/null | grep -q 'IsViewable' && { echo "bug reporter still open"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$prefs")"
xdotool mousemove --window "$prefs" $((WIDTH - 30)) $((HEIGHT / 2)) click 1
for _ in $(seq 1 30); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 1
done
if kill -0 "$pid" 2>/dev/null; then echo "console still waiting after the dialogs closed"; exit 1; fi
wait "$pid"
grep -q '^1\.31$' "$work/out" || { echo "unexpected console output:"; cat "$work/out"; exit 1; }
echo ok
