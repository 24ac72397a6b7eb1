#!/usr/bin/env bash
# Runs one end-to-end case of qvl208 and compares every result byte for byte.
# Usage: run_case.sh QVL208 CASE_DIR       (see README.md beside this script)
set -uo pipefail

prog=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
case_dir=$(cd "$2" && pwd)  # absolute: the program runs in another directory
work=$(mktemp -d "${TMPDIR:-/tmp}/qvle2e.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Text that depends on the clock is replaced by fixed placeholders before
# comparing: dates and times in headings, banners and date fields.
mask() {
    sed -E \
        -e "s#${run_real}/#RUNDIR/#g" \
        -e "s#${prog_real}/#PROGDIR/#g" \
        -e 's#[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}(:[0-9]{2}(\.[0-9])?)?#YYYY/MM/DD HH:MM#g' \
        -e 's#[0-9]{2}/[0-9]{2}/[0-9]{2}#DD/DD/DD#g' \
        -e 's#[0-9]{2}:[0-9]{2}:[0-9]{2}#HH:MM:SS#g' \
        "$1"
}

run_dir="$work/run"
mkdir -p "$run_dir"
run_real=$(cd "$run_dir" && pwd -P)  # as the program sees its current directory
[ -d "$case_dir/in" ] && cp -R "$case_dir/in/." "$run_dir/"

# An isolated case runs a copy of the program from a directory without the
# site files, with a PATH that holds none of them either.
if [ -f "$case_dir/isolate" ]; then
    mkdir -p "$work/bin"
    cp "$prog" "$work/bin/qvl208"
    prog="$work/bin/qvl208"
    export PATH=/usr/bin:/bin
fi
prog_real=$(cd "$(dirname "$prog")" && pwd -P)  # shown as PROGDIR/

# A linked case runs the program through a symbolic link in a directory of
# its own: "path" calls the link by its path, "search" by its name along PATH.
if [ -f "$case_dir/link" ]; then
    mkdir -p "$work/links"
    ln -s "$prog" "$work/links/qvl208"
    case $(tr -d ' \n' <"$case_dir/link") in
    path) prog="$work/links/qvl208"; export PATH=/usr/bin:/bin ;;
    search) prog=qvl208; export PATH="$work/links:/usr/bin:/bin" ;;
    *) echo "FAIL: link must hold path or search"; exit 1 ;;
    esac
fi

unset QVLLST
if [ -f "$case_dir/env" ]; then
    while IFS= read -r assignment; do
        [ -n "$assignment" ] && export "${assignment?}"
    done < "$case_dir/env"
fi

stdin_file=/dev/null
[ -f "$case_dir/stdin" ] && stdin_file="$case_dir/stdin"

# The command line is read as shell words, so quoting works as in a job script.
eval "args=( $(cat "$case_dir/cmd") )"
# A case's "wrap" is a bash script that runs the program, given as "$@",
# in a setting of its own: a closed descriptor, a size limit, a pipe.
run=(exec "$prog" "${args[@]}")
[ -f "$case_dir/wrap" ] && run=(exec bash -c "$(cat "$case_dir/wrap")" wrap "$prog" "${args[@]}")
(cd "$run_dir" && "${run[@]}" <"$stdin_file" >"$work/stdout" 2>"$work/log")
status=$?

failed=0
report() { echo "FAIL: $*"; failed=1; }

want_rc=0
[ -f "$case_dir/rc" ] && want_rc=$(tr -d ' \n' < "$case_dir/rc")
[ "$status" = "$want_rc" ] || report "exit status $status, expected $want_rc"

compare() { # actual expected label
    if [ ! -e "$1" ]; then report "$3 was not written"; return; fi
    if ! cmp -s <(mask "$1") <(mask "$2"); then
        report "$3 differs (expected vs actual):"
        diff <(mask "$2") <(mask "$1") | head -40
    fi
}

expect="$case_dir/expect"
[ -f "$expect/stdout" ] && compare "$work/stdout" "$expect/stdout" "standard output"
[ -f "$expect/log" ] && compare "$work/log" "$expect/log" "log"
[ -f "$expect/list" ] && compare "$run_dir/${QVL_E2E_LIST:-QUAR.LST}" "$expect/list" "list file"
if [ -f "$expect/nolist" ] && [ -e "$run_dir/QUAR.LST" ]; then
    report "a list file was written"
fi
if [ -d "$expect/files" ]; then
    while IFS= read -r -d '' want; do
        rel=${want#"$expect/files/"}
        if [ ! -e "$run_dir/$rel" ]; then report "output file $rel missing"; continue; fi
        cmp -s "$run_dir/$rel" "$want" || { report "output file $rel differs"; cmp "$want" "$run_dir/$rel" | head -3; }
    done < <(find "$expect/files" -type f -print0)
fi

if [ "$failed" -ne 0 ]; then
    echo "--- log ---"; head -c 2000 "$work/log"
    exit 1
fi
exit 0
