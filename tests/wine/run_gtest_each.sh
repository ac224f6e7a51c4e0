#!/bin/sh
# Runs each test of a GoogleTest program in a process of its own under Wine,
# as ctest does on Linux: the native host keeps process-wide state (the
# manifest is read once per process), so tests must not share a process.
#   run_gtest_each.sh <prefix folder> <win32|win64> <program.exe>
set -u
here="$(dirname "$0")"
prefix="$1"
bits="$2"
program="$3"

listing="$("$here/run_in_wine.sh" "$prefix" "$bits" "$program" --gtest_list_tests)" || {
  printf '%s\n' "$listing"
  exit 1
}
tests="$(printf '%s\n' "$listing" | tr -d '\r' | awk '
  /^[^ ]/ { suite = $1; next }
  /^  [^ ]/ { print suite $1 }')"
[ -n "$tests" ] || { echo "FAILED: $program lists no tests"; exit 1; }

failed=0
count=0
for test in $tests; do
  count=$((count + 1))
  if output="$("$here/run_in_wine.sh" "$prefix" "$bits" "$program" --gtest_filter="$test" 2>&1)"; then
    echo "ok      $test"
  else
    echo "FAILED  $test"
    printf '%s\n' "$output" | tr -d '\r' | grep -v '^(C++ ' | sed 's/^/        /'
    failed=$((failed + 1))
  fi
done
echo "$failed of $count tests failed"
[ "$failed" -eq 0 ]
