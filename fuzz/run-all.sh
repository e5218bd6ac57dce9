#!/usr/bin/env bash
# Runs every fuzzer of a fuzz build for the given number of seconds each, all at once, from the
# seed corpora beside this script. Builds nothing, and writes nothing into the source tree: the
# growing corpora live in a scratch folder, and inputs that crash are kept in BUILD/fuzz/findings.
# Exits non-zero when any fuzzer reports a finding.
# Usage: fuzz/run-all.sh BUILD_DIR SECONDS
set -euo pipefail

if [ $# -ne 2 ] || ! [[ $2 =~ ^[0-9]+$ ]] || [ "$2" -lt 1 ]; then
  echo "usage: $0 BUILD_DIR SECONDS" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
seconds=$2

shopt -s nullglob
fuzzers=("$build"/fuzz/fuzz_*)
if [ ${#fuzzers[@]} -eq 0 ]; then
  echo "no fuzzers in $build/fuzz (build the target 'fuzzers' of a clang build with -DMIRELTO_FUZZ=ON)" >&2
  exit 2
fi

# Progress and highscores are flushed to disk on every save: a memory-backed folder keeps that cheap.
base=/tmp
[ -w /dev/shm ] && base=/dev/shm
scratch=$(mktemp -d "$base/mirelto-fuzz-run.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

pids=()
for f in "${fuzzers[@]}"; do
  name=$(basename "$f")
  seeds="$here/corpus/${name#fuzz_}"
  mkdir -p "$scratch/$name/corpus" "$build/fuzz/findings/$name"
  # The first corpus folder is the one the fuzzer adds to; the seeds are only read.
  (cd "$scratch/$name" && exec timeout --kill-after=10 $((seconds + 120)) "$f" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$build/fuzz/findings/$name/" \
      "$scratch/$name/corpus" "$seeds" >"$scratch/$name/log" 2>&1) &
  pids+=($!)
done

status=0
for i in "${!fuzzers[@]}"; do
  name=$(basename "${fuzzers[$i]}")
  log="$scratch/$name/log"
  rc=0
  wait "${pids[$i]}" || rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 || true)
  corp=$(grep -o 'corp: [0-9]*' "$log" | tail -n 1 || true)
  rmdir "$build/fuzz/findings/$name" 2>/dev/null || true
  if [ "$rc" -eq 0 ]; then
    echo "fuzz: $name passed: ${runs:-?} runs in ${seconds} s, ${cov:-cov: ?}, ${corp:-corp: ?}"
  else
    echo "fuzz: $name FAILED (exit $rc); crashing inputs in $build/fuzz/findings/$name"
    tail -n 60 "$log"
    status=1
  fi
done
exit $status
