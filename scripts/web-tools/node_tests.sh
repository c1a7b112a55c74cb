#!/usr/bin/env bash
# Runs the WebAssembly builds of the test programs (scripts/web --tests) under node, each whole in one
# process and shuffled, less the tests of tests/web/node-skip.txt.
#   node_tests.sh ROOT
set -uo pipefail
root=${1:?usage: node_tests.sh ROOT}
skip=$(sed -e 's/#.*//' -e 's/[[:space:]]//g' "$root/tests/web/node-skip.txt" | grep -v '^$' | paste -sd:)
export GRAVHAND_CONTENT="$root/content" SDL_AUDIODRIVER=dummy
failed=0
for program in "$root"/build/web-objects/tests/*_tests.js; do
  name=$(basename "$program" .js)
  echo "scripts/test: $name (WebAssembly, under node)" >&2
  if ! node --no-experimental-fetch "$program" --gtest_filter="-$skip" --gtest_shuffle --gtest_brief=1; then
    echo "scripts/test: $name fails as WebAssembly" >&2
    failed=1
  fi
done
exit $failed
