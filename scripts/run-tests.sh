#!/usr/bin/env bash
# make test: every phase in turn (the native build and tests, the web player and its
# tests, the sanitized tests, the fuzz targets, the Debian package tested as
# installed), each timed, each run even when one before it failed (so one red run
# shows every failure), then one line that counts what ran.
# Each phase's output goes to the terminal and to $BUILD_DIR/test-logs/PHASE.log.
set -uo pipefail
cd "$(dirname "$0")/.."

build_dir="${BUILD_DIR:-build}"
jobs="${JOBS:-$(nproc)}"
fuzz_seconds="${FUZZ_SECONDS:-30}"
logs="$build_dir/test-logs"
mkdir -p "$logs"

failed=()
times=()

# phase NAME COMMAND...: runs the command, its output teed to NAME's log.
phase() {
  local name="$1"
  shift
  echo "== $name: $*"
  local start=$SECONDS
  "$@" 2>&1 | tee "$logs/$name.log"
  local status=${PIPESTATUS[0]}
  local took=$((SECONDS - start))
  times+=("$name ${took} s")
  if [ "$status" -ne 0 ]; then
    failed+=("$name")
    echo "== $name: failed (exit status $status) after ${took} s"
  else
    echo "== $name: passed in ${took} s"
  fi
}

# The number of tests ctest ran, from each "out of N" line of a log, added up.
ctest_count() { grep -Eo 'tests failed out of [0-9]+' "$logs/$1.log" | awk '{n += $NF} END {print n + 0}'; }
# The number of tests node's test runner ran (its spec or TAP summary).
node_count() { grep -Eo '^(ℹ|#) tests [0-9]+' "$logs/$1.log" | awk '{n += $NF} END {print n + 0}'; }
# The fuzz targets that ran to their end.
fuzz_count() { grep -Ec '^Done [0-9]+ runs in' "$logs/$1.log"; }

phase build make --no-print-directory build-tests BUILD_DIR="$build_dir"
phase native ctest --test-dir "$build_dir" -j "$jobs" --output-on-failure
phase web-build make --no-print-directory web BUILD_DIR="$build_dir"
phase web make --no-print-directory web-test BUILD_DIR="$build_dir"
phase sanitize make --no-print-directory sanitize JOBS="$jobs"
phase fuzz make --no-print-directory fuzz FUZZ_SECONDS="$fuzz_seconds"
phase package make --no-print-directory deb-test BUILD_DIR="$build_dir"

echo "== times: $(IFS=,; echo "${times[*]}" | sed 's/,/, /g')"
counts="$(ctest_count native) native, $(node_count web) web, $(ctest_count sanitize) sanitized, $(fuzz_count fuzz) fuzz targets, the package tested as installed"
if [ ${#failed[@]} -eq 0 ]; then
  echo "make test: $counts: all passed"
else
  echo "make test: $counts: FAILED: ${failed[*]} (logs in $logs)"
  exit 1
fi
