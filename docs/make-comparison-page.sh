#!/usr/bin/env bash
# Remakes docs/comparison-page.png: the console writes an HTML page of two
# comparisons and a headless browser (Debian's chromium) takes its picture.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$root/scripts/quillet" --html-page "$work/page.html" \
  'QuilletDifferencesBetween("The quick brown fox¶jumps over the dog.¶Tab	and  spaces stay."; "The quick red fox¶jumps over the lazy dog.¶Tab	and  spaces stay.")' \
  'QuilletDifferencesBetween("a b c¶d"; "a x c¶d"; "verbose")' >/dev/null
chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size=900,330 \
  --screenshot="$root/docs/comparison-page.png" "file://$work/page.html"
