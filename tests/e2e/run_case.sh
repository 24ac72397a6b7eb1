#!/usr/bin/env bash
# Runs one end-to-end case of qvl208 and compares everything the run leaves:
# exit status, list file, log, standard output and the files of the run
# directory. Usage: run_case.sh QVL208 CASE_DIR      (see README.md beside it)
set -uo pipefail

prog=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
case_dir=$(cd "$2" && pwd)  # absolute: the program runs in another directory
expect="$case_dir/expect"
work=$(mktemp -d "${TMPDIR:-/tmp}/qvle2e.XXXXXX")
trap 'rm -rf "$work"' EXIT

failed=0
report() {
    echo "FAIL: $*"
    failed=1
}

# The case's "ignore" file: one "NAME: reason" a line for each result the
# case does not compare. NAME is list, log, stdout, or a path in the run
# directory (a shell pattern: out/*.tmp). Every entry must give its reason.
ignored_names=()
if [ -f "$case_dir/ignore" ]; then
    while IFS= read -r entry || [ -n "$entry" ]; do
        [ -z "${entry//[[:space:]]/}" ] && continue
        name=${entry%%:*}
        reason=${entry#*:}
        if [ "$name" = "$entry" ] || [ -z "${reason//[[:space:]]/}" ]; then
            report "ignore: \"$entry\" gives no reason (write NAME: why it is not compared)"
            continue
        fi
        ignored_names+=("$name")
    done <"$case_dir/ignore"
fi
ignored() { # NAME: whether the case does not compare it
    local pattern
    for pattern in "${ignored_names[@]}"; do
        # shellcheck disable=SC2053  # the entry is a pattern on purpose
        [[ $1 == $pattern ]] && return 0
    done
    return 1
}

# A directory's name as an ERE that matches it literally, whatever it holds.
literal() {
    printf '%s' "$1" | sed -e 's/[][\\.*^$+?(){}|#]/\\&/g'
}

# Only the clock is masked, and only where the program shows it: the date
# and time in a list file's heading lines (those that end in the page
# number) and in the banner (the title, then the date and time in columns
# 62-77). Dates in record data are compared as they are.
mask() {
    sed -E \
        -e "s#$(literal "$run_real")/#RUNDIR/#g" \
        -e "s#$(literal "$prog_real")/#PROGDIR/#g" \
        -e 's#[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}( +PAGE +[0-9]+ *)$#YYYY/MM/DD HH:MM\1#' \
        -e 's#^(.{61})[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}$#\1YYYY/MM/DD HH:MM#' \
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
    done <"$case_dir/env"
fi
list_name=${QVL_E2E_LIST:-QUAR.LST}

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

want_rc=0
[ -f "$case_dir/rc" ] && want_rc=$(tr -d ' \n' <"$case_dir/rc")
[ "$status" = "$want_rc" ] || report "exit status $status, expected $want_rc"

compare() { # actual expected label
    if [ ! -e "$1" ]; then
        report "$3 was not written"
        return
    fi
    # Masked into files, so that a mask that fails fails the case instead
    # of leaving two empty texts that compare equal.
    if ! mask "$1" >"$work/actual.masked" || ! mask "$2" >"$work/expected.masked"; then
        report "$3 could not be masked for the comparison"
        return
    fi
    if ! cmp -s "$work/actual.masked" "$work/expected.masked"; then
        report "$3 differs (expected vs actual):"
        diff "$work/expected.masked" "$work/actual.masked" | head -40
    fi
}

# Standard output and the log: as expected, or empty.
for stream in stdout log; do
    label=$([ $stream = stdout ] && echo "standard output" || echo "log")
    if [ -f "$expect/$stream" ]; then
        compare "$work/$stream" "$expect/$stream" "$label"
    elif ! ignored $stream && [ -s "$work/$stream" ]; then
        report "$label should be empty (no expect/$stream), but holds:"
        head -20 "$work/$stream"
    fi
done

# The list file: as expected, or not written at all.
if [ -f "$expect/list" ]; then
    compare "$run_dir/$list_name" "$expect/list" "list file"
elif ! ignored list && [ -e "$run_dir/$list_name" ]; then
    report "a list file $list_name was written, but the case has no expect/list"
fi

# The run directory holds exactly: the input files, unchanged unless the
# case expects them changed; the output files of expect/files; the list
# file when one is expected; and what the case ignores.
while IFS= read -r -d '' entry; do
    rel=${entry#"$run_dir/"}
    [ -d "$entry" ] && { [ -d "$case_dir/in/$rel" ] || [ -d "$expect/files/$rel" ]; } && continue
    [ "$rel" = "$list_name" ] && continue # compared (or reported) above
    ignored "$rel" && continue
    if [ -e "$expect/files/$rel" ] && [ ! -d "$expect/files/$rel" ]; then
        if ! cmp -s "$entry" "$expect/files/$rel"; then
            report "output file $rel differs"
            cmp "$expect/files/$rel" "$entry" | head -3
        fi
    elif [ -e "$case_dir/in/$rel" ] && [ ! -d "$entry" ]; then
        cmp -s "$entry" "$case_dir/in/$rel" || report "input file $rel was changed (no expect/files/$rel)"
    else
        report "unexpected $([ -d "$entry" ] && echo directory || echo file) $rel in the run directory"
    fi
done < <(find "$run_dir" -mindepth 1 -print0)

if [ -d "$expect/files" ]; then
    while IFS= read -r -d '' want; do
        rel=${want#"$expect/files/"}
        [ -e "$run_dir/$rel" ] || ignored "$rel" || report "output file $rel was not written"
    done < <(find "$expect/files" -type f -print0)
fi
if [ -d "$case_dir/in" ]; then
    while IFS= read -r -d '' given; do
        rel=${given#"$case_dir/in/"}
        [ -e "$run_dir/$rel" ] || ignored "$rel" || report "input file $rel is gone"
    done < <(find "$case_dir/in" -mindepth 1 -print0)
fi

if [ "$failed" -ne 0 ]; then
    echo "--- log ---"
    head -c 2000 "$work/log"
    exit 1
fi
exit 0
