#!/usr/bin/env bash
# Checks that every example of the user guide is taken from an end-to-end
# case that the test suite runs, so the guide cannot drift from the program.
# Usage: check_guide.sh [--marked-only] GUIDE.md E2E_DIR   (see README.md beside this script)
# With --marked-only a block without a marker is let pass (the project's
# README, whose set-up commands are no jobs).
#
# Every fenced code block (a line that begins with ```) must follow a marker
# line, with nothing but blank lines between them:
#   <!-- example: CASE FILE -->          the block is the file FILE of the case
#   <!-- example: CASE FILE 12-20 -->    the block is lines 12 to 20 of it
#   <!-- example: CASE cmd -->           the block is "qvl208 " and the case's command line
#   <!-- text -->                        the block is not a job (syntax, set-up commands)
# CASE is the case's directory under E2E_DIR (guide/first-job); it must hold
# a "cmd" and no "disabled", so that CTest runs it.
set -uo pipefail

marked_only=0
if [ "${1:-}" = --marked-only ]; then
    marked_only=1
    shift
fi
guide=$1
e2e=$2
failures=0
fail() {
    echo "$guide:$1: $2"
    failures=$((failures + 1))
}

# A list file begins with a carriage return (the first page's control
# byte); the guide shows its first line without it.
strip_cr() {
    sed '1s/^\r//'
}

# want_lines CASE FILE RANGE: prints the text the block must hold.
want_lines() {
    local case_dir=$e2e/$1 file=$2 range=$3
    if [ "$file" = cmd ]; then
        printf 'qvl208 %s\n' "$(cat "$case_dir/cmd")"
    elif [ -n "$range" ]; then
        sed -n "${range%-*},${range#*-}p" "$case_dir/$file" | strip_cr
    else
        strip_cr <"$case_dir/$file"
        # A file without a final line end still ends the block's last line.
        [ -n "$(tail -c 1 "$case_dir/$file")" ] && echo
    fi
}

# check_block LINE MARKER BLOCKFILE: compares one block with its source.
check_block() {
    local line=$1 marker=$2 block=$3
    [ "$marker" = text ] && return
    read -r case file range extra <<<"$marker"
    if [ -z "${file:-}" ] || [ -n "${extra:-}" ]; then
        fail "$line" "marker must read <!-- example: CASE FILE [FIRST-LAST] -->"
        return
    fi
    if [ -n "${range:-}" ] && ! [[ $range =~ ^[0-9]+-[0-9]+$ ]]; then
        fail "$line" "line range '$range' must read FIRST-LAST"
        return
    fi
    if [ ! -f "$e2e/$case/cmd" ]; then
        fail "$line" "no end-to-end case $case (no $case/cmd under $e2e)"
        return
    fi
    if [ -f "$e2e/$case/disabled" ]; then
        fail "$line" "case $case is disabled, so its example is not run"
        return
    fi
    if [ "$file" != cmd ] && [ ! -f "$e2e/$case/$file" ]; then
        fail "$line" "case $case has no file $file"
        return
    fi
    if ! cmp -s <(want_lines "$case" "$file" "${range:-}") "$block"; then
        fail "$line" "example differs from $case/$file${range:+ lines $range} (expected vs guide):"
        diff <(want_lines "$case" "$file" "${range:-}") "$block" | head -20
    fi
}

block=$(mktemp "${TMPDIR:-/tmp}/qvlguide.XXXXXX")
trap 'rm -f "$block"' EXIT
marker=""       # the marker that governs the next block
marker_line=0   # where it stands
in_block=0
block_line=0
number=0
blocks=0
while IFS= read -r text || [ -n "$text" ]; do
    number=$((number + 1))
    if [ "$in_block" -eq 1 ]; then
        if [[ $text == '```'* ]]; then
            in_block=0
            check_block "$block_line" "$marker" "$block"
            marker=""
        else
            printf '%s\n' "$text" >>"$block"
        fi
        continue
    fi
    if [[ $text == '```'* ]]; then
        in_block=1
        block_line=$number
        blocks=$((blocks + 1))
        : >"$block"
        if [ -z "$marker" ]; then
            [ "$marked_only" -eq 0 ] &&
                fail "$number" "code block without a marker (<!-- example: ... --> or <!-- text -->)"
            marker=text
        fi
        continue
    fi
    if [[ $text =~ ^\<!--\ example:\ (.*[^ ])\ *--\>$ ]]; then
        marker=${BASH_REMATCH[1]}
        marker_line=$number
    elif [[ $text =~ ^\<!--\ text\ *--\>$ ]]; then
        marker=text
        marker_line=$number
    elif [[ $text =~ ^\<!--\ example ]]; then
        fail "$number" "marker must read <!-- example: CASE FILE [FIRST-LAST] -->"
    elif [ -n "$marker" ] && [ -n "${text// /}" ]; then
        fail "$marker_line" "marker not followed by a code block"
        marker=""
    fi
done <"$guide"
[ "$in_block" -eq 1 ] && fail "$block_line" "code block not closed"

if [ "$failures" -gt 0 ]; then
    echo "$failures problem(s) in $guide"
    exit 1
fi
echo "$blocks code blocks of $guide checked"
