#!/usr/bin/env bash
# Runs the sample job with the program built in the given build directory.
set -euo pipefail
build=${1:-build}
prog=$(cd "$build" && pwd)/qvl208
echo "== qvl208 -V =="
"$prog" -V
