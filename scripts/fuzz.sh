#!/bin/sh
# Builds the libFuzzer targets (clang, build-fuzz) and runs each one for a bounded time.
#   scripts/fuzz.sh [seconds per target, default 60] [target ...]
# New inputs go to build-fuzz/fuzz/found/<target>; the seeds in fuzz/corpus/<target> are only read.
# A crash leaves its input in build-fuzz/fuzz/artifacts/<target>/: fix the fault, then keep the input
# in fuzz/crashes/<target>/ so that the normal tests replay it.
set -eu
seconds=${1:-60}
[ $# -gt 0 ] && shift
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KORVENA_FUZZ_BUILD:-$root/build-fuzz}
targets=${*:-record_restore stored_record list_age_scan firebase_reply session_file backup_file}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DKORVENA_FUZZ=ON -DKORVENA_BUILD_TESTS=OFF -DKORVENA_BUILD_BENCH=OFF -DKORVENA_BUILD_APP=OFF >/dev/null
cmake --build "$build" -j"${KORVENA_JOBS:-2}" --target korvena_fuzzers

export QT_QPA_PLATFORM=offscreen
# The targets write and sync small files for every input (backup_file): in memory they run about
# twice as fast as on the disk.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  TMPDIR=$(mktemp -d /dev/shm/korvena-fuzz.XXXXXX)
  export TMPDIR
  trap 'rm -rf "$TMPDIR"' EXIT
fi
failed=""
for target in $targets; do
  work="$build/fuzz/found/$target"
  artifacts="$build/fuzz/artifacts/$target"
  mkdir -p "$work" "$artifacts"
  log="$build/fuzz/$target.log"
  echo "== $target: ${seconds}s"
  if "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$artifacts/" "$work" "$root/fuzz/corpus/$target" >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$log" | tr '\n' ' '
    grep -Eo 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+/[0-9]+[a-zA-Z]*' "$log" | tail -1
  else
    echo "   CRASH: see $log and $artifacts"
    failed="$failed $target"
  fi
done
if [ -n "$failed" ]; then
  echo "Targets that crashed:$failed"
  exit 1
fi
echo "No crash in any target."
