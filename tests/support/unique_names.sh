#!/usr/bin/env bash
# Fails when two tests of the build share a name: ctest keeps one entry per name, so the second
# takes the first one's properties and fixtures, and the check for leftovers may start while it
# still runs.
set -eu
dupes=$(ctest --test-dir "$1" -N | sed -n 's/^ *Test *#[0-9]*: //p' | sort | uniq -d)
if [ -n "$dupes" ]; then
  echo "tests of the same name:"
  printf '  %s\n' $dupes
  exit 1
fi
echo "every test name is its own"
