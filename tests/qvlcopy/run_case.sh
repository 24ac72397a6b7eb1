#!/usr/bin/env bash
# Runs one qvlcopy case and compares every result byte for byte.
# Usage: run_case.sh QVLCOPY CASE_DIR
#
# A case directory holds:
#   args           the command-line arguments, one line, read as shell words
#   in/            files copied into the run directory (the copybooks)
#   expect/stdout  the expected standard output (absent: none may be written)
#   expect/stderr  the expected standard error (absent: none may be written)
#   rc             the expected exit status (absent: 0)
# qvlcopy runs in the run directory and may leave no file behind: the run
# directory must hold exactly the files of in/ afterwards.
set -uo pipefail

prog=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
case_dir=$(cd "$2" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/qvlcopy.XXXXXX")
trap 'rm -rf "$work"' EXIT
run="$work/run"
mkdir -p "$run"
[ -d "$case_dir/in" ] && cp -R "$case_dir/in/." "$run/"
before=$(cd "$run" && find . -print | sort)

eval "args=( $(cat "$case_dir/args") )"
(cd "$run" && exec "$prog" "${args[@]}" > "$work/stdout" 2> "$work/stderr")
status=$?

failed=0
report() { echo "FAIL: $*"; failed=1; }

want_rc=0
[ -f "$case_dir/rc" ] && want_rc=$(tr -d ' \n' < "$case_dir/rc")
[ "$status" = "$want_rc" ] || report "exit status $status, expected $want_rc"

compare() { # actual expected label
    local want=/dev/null
    [ -f "$2" ] && want=$2
    if ! cmp -s "$1" "$want"; then
        report "$3 differs (expected vs actual):"
        diff "$want" "$1" | head -40
    fi
}
compare "$work/stdout" "$case_dir/expect/stdout" "standard output"
compare "$work/stderr" "$case_dir/expect/stderr" "standard error"

after=$(cd "$run" && find . -print | sort)
[ "$before" = "$after" ] || report "the run left files: $(diff <(echo "$before") <(echo "$after") | grep '^>' | tr '\n' ' ')"

exit "$failed"
