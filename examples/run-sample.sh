#!/usr/bin/env bash
# Runs the sample job with the program built in the given build directory.
# Usage: examples/run-sample.sh [BUILD_DIR] [--job]
#   without --job: shows the version banner;
#   with --job:    also runs sample.ctl on in.dat in a scratch directory and
#                  shows the list file and the records written to out.dat.
# BUILD_DIR (default: build) is taken from the current directory, else from
# the top of the source tree, so the script works from any directory.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
build=${1:-build}
if [ -x "$build/qvl208" ]; then
    prog=$(cd "$build" && pwd)/qvl208
elif [ -x "$top/$build/qvl208" ]; then
    prog=$(cd "$top/$build" && pwd)/qvl208
else
    echo "run-sample.sh: no qvl208 in $build (build it first: cmake -S . -B build && cmake --build build)" >&2
    exit 2
fi
echo "== qvl208 -V =="
"$prog" -V
if [ "${2:-}" = "--job" ]; then
    work=$(mktemp -d "${TMPDIR:-/tmp}/qvlsample.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    cp "$here/sample.ctl" "$here/in.dat" "$work/"
    echo "== qvl208 -ctl sample.ctl =="
    status=0
    (cd "$work" && "$prog" -ctl sample.ctl) || status=$?
    echo "== exit status $status; list file QUAR.LST =="
    cat "$work/QUAR.LST" 2>/dev/null || echo "(no list file)"
    echo "== out.dat =="
    if [ -f "$work/out.dat" ]; then od -A x -t x1z -v "$work/out.dat"; else echo "(not written)"; fi
    exit "$status"
fi
