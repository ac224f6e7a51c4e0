#!/bin/sh
# scripts/quillet keeps its build quiet: on success only the results reach
# standard output and nothing reaches standard error; a failed build shows its
# output on standard error, prints no result and fails.
#   quillet_script_test.sh SCRIPT BUILD_DIR
set -u
script="$1"
build="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

QUILLET_BUILD_DIR="$build" QUILLET_JOBS=2 "$script" '1+1' 'Length("abc")' >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 0 ] || fail "quiet build answered $status: $(cat "$work/err")"
[ "$(cat "$work/out")" = "$(printf '2\n3')" ] || fail "results: $(cat "$work/out")"
[ ! -s "$work/err" ] || fail "standard error not empty: $(cat "$work/err")"

mkdir "$work/broken"
echo "not a cache" >"$work/broken/CMakeCache.txt"
QUILLET_BUILD_DIR="$work/broken" "$script" '1+1' >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 2 ] || fail "failed build answered $status"
[ ! -s "$work/out" ] || fail "a failed build printed results: $(cat "$work/out")"
tail -n 1 "$work/err" | grep -qx "quillet: the build failed" || fail "no build failure shown: $(cat "$work/err")"
[ "$(wc -l <"$work/err")" -gt 1 ] || fail "the build's own output is missing"
echo ok
