#!/bin/sh
# Runs every fuzz target of a build at the same time, each for the given seconds, and prints
# the executions and coverage each reached. Fails when a target found something.
#
#   fuzz/run.sh BUILD_DIR SECONDS [keep-going]
#
# Without keep-going a target stops at its first finding (the smoke runs); with it, each target
# runs in libFuzzer's fork mode, goes on past findings and lists them at the end; FUZZ_FORKS
# (default 1) sets the worker processes of each target there, for a machine with cores to spare.
#
# Each target works on BUILD_DIR/fuzz-work/<target>/corpus, which starts from the seed corpus
# and the kept findings and grows from run to run; a finding lands in BUILD_DIR/fuzz-work/<target>/
# as crash-*, leak-* or timeout-* (add it to fuzz/regressions/<target>/ once it is fixed).
set -eu
build=$(cd "$1" && pwd)
seconds=$2
mode=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
# The targets are the files <target>_fuzz.cpp (as fuzz/CMakeLists.txt finds them).
targets=$(cd "$here" && ls *_fuzz.cpp | sed 's/_fuzz\.cpp$//')
pids=""
mkdir -p "$build/fuzz-work"
stamp=$build/fuzz-work/.started
touch "$stamp"
for t in $targets; do
  work=$build/fuzz-work/$t
  mkdir -p "$work/corpus"
  cp -n "$here/corpus/$t/"* "$work/corpus/" 2>/dev/null || true
  [ -d "$here/regressions/$t" ] && cp -n "$here/regressions/$t/"* "$work/corpus/" 2>/dev/null || true
  max_len=4096
  [ "$t" = team_data ] && max_len=16384
  extra=""
  [ "$mode" = keep-going ] && extra="-fork=${FUZZ_FORKS:-1} -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1"
  "$build/fuzz/${t}_fuzz" $extra -max_total_time="$seconds" -timeout=20 -max_len=$max_len \
      -dict="$here/dict/$t.dict" -print_final_stats=1 -artifact_prefix="$work/" \
      "$work/corpus" >"$work/last.log" 2>&1 &
  pids="$pids $!"
done
failed=0
set -- $pids
for t in $targets; do
  if ! wait "$1"; then failed=1; echo "fuzz $t: FAILED (see $build/fuzz-work/$t/last.log)"; fi
  shift
done
for t in $targets; do
  log=$build/fuzz-work/$t/last.log
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  # Fork mode prints "#<executions>: cov: ..." lines instead of the final statistics.
  [ -n "$runs" ] || runs=$(grep -a -o '^#[0-9]*: cov' "$log" | tail -1 | tr -dc 0-9)
  cov=$(grep -a -o 'cov: [0-9]*  *ft: [0-9]*' "$log" | tail -1)
  corpus=$(ls "$build/fuzz-work/$t/corpus" | wc -l)
  # Only this run's findings count; older ones stay for a look until removed.
  found=$(find "$build/fuzz-work/$t" -maxdepth 1 -newer "$stamp" \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  echo "fuzz $t: ${runs:-?} executions in ${seconds}s, ${cov:-no coverage line}, corpus $corpus, findings $found"
  [ "$found" = 0 ] || failed=1
done
exit $failed
