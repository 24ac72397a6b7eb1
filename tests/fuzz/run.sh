#!/usr/bin/env bash
# Runs each libFuzzer target for a given time, starting from its seed corpus
# (tests/fuzz/corpus/<name>, the regression inputs included), and prints
# what each reached. Inputs that crash are kept in the output directory.
#
# Usage: run.sh BUILD_DIR SECONDS [OUT_DIR [TARGET...]]
#   BUILD_DIR  a build configured with -DQVL_FUZZ=ON and built with --target fuzz
#   SECONDS    the time each target runs
#   OUT_DIR    where crashing inputs and the grown corpora go (default fuzz-out)
#   TARGET     the targets to run (default all: tokn reader expand date cv)
# The exit status is 1 when a target found a crash, a leak of time or memory.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:?build directory}
seconds=${2:?seconds per target}
out=${3:-fuzz-out}
shift $(($# < 3 ? $# : 3))
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(tokn reader expand date cv)

mkdir -p "$out"
failed=0
printf '%-8s %10s %8s %8s %s\n' target execs exec/s cov result
for name in "${targets[@]}"; do
    exe="$build/tests/fuzz/fuzz_$name"
    if [ ! -x "$exe" ]; then
        echo "run.sh: $exe not built (cmake --build $build --target fuzz)" >&2
        exit 2
    fi
    grown="$out/corpus-$name"
    mkdir -p "$grown" "$out/crashes-$name"
    log="$out/$name.log"
    # The system gives back little storage and that is by design: no leak
    # report. A run that passes 10 seconds on one input is a finding.
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -detect_leaks=0 \
        -print_final_stats=1 -artifact_prefix="$out/crashes-$name/" \
        "$grown" "$here/corpus/$name" >"$log" 2>&1
    status=$?
    done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1)
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    cov=$(echo "$done_line" | sed -n 's/.*cov: \([0-9]*\).*/\1/p')
    result=ok
    if [ $status -ne 0 ]; then
        result="FOUND (see $log and $out/crashes-$name/)"
        failed=1
    fi
    printf '%-8s %10s %8s %8s %s\n' "$name" "${execs:-?}" "${rate:-?}" "${cov:-?}" "$result"
done
exit $failed
