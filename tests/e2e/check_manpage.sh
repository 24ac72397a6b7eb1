#!/usr/bin/env bash
# Checks the manual page: it renders without warnings, its EXIT STATUS list
# is the table of return codes that the program prints with --help, and each
# example is the job of an end-to-end case.
# Usage: check_manpage.sh QVL208 PAGE.1 E2E_DIR
# Exit status 77 (skipped) when man is not installed.
set -uo pipefail

prog=$1
page=$2
e2e=$3
failures=0
fail() {
    echo "$page: $*"
    failures=$((failures + 1))
}

if ! command -v man >/dev/null; then
    echo "man is not installed: the manual page is not checked"
    exit 77
fi

# 1. Rendering: any warning of the formatter is a failure.
warnings=$(MANWIDTH=80 man --warnings=w -E UTF-8 -l "$page" 2>&1 >/dev/null)
[ -n "$warnings" ] && fail "renders with warnings:"$'\n'"$warnings"

# The text of a roff line as the reader sees it: the escapes used on the page.
unroff() {
    sed -e 's/\\-/-/g' -e "s/\\\\(aq/'/g" -e 's/\\e/\\/g' -e 's/\\&//g'
}

# 2. EXIT STATUS: ".TP" ".B code" "meaning" triples, in the program's order.
page_codes=$(awk '
    /^\.SH / { inside = ($0 ~ /^\.SH EXIT STATUS/) }
    inside && /^\.TP$/ { want = 1; next }
    inside && want == 1 && /^\.B / { code = substr($0, 4); want = 2; next }
    inside && want == 2 { printf "%s %s\n", code, $0; want = 0 }
' "$page" | unroff)
prog_codes=$("$prog" --help | awk '
    /^Return codes/ { inside = 1; next }
    inside && /^$/ { inside = 0 }
    inside { code = $1; $1 = ""; sub(/^ /, ""); printf "%s %s\n", code, $0 }
')
if [ -z "$prog_codes" ]; then
    fail "qvl208 --help printed no return codes"
elif [ "$page_codes" != "$prog_codes" ]; then
    fail "EXIT STATUS differs from the return codes of qvl208 --help (program vs page):"
    diff <(echo "$prog_codes") <(echo "$page_codes")
fi

# 3. Examples: after '.\" example: CASE', the lines between .nf and .fi.
# "$ cat FILE" is followed by the lines of in/FILE; "$ qvl208 ARGS" (joined
# over lines that end in a backslash) is the case's command line.
check_example() { # case lines-file
    local name=$1 case_dir=$e2e/$1 text=$2 line file="" body="" command=""
    if [ ! -f "$case_dir/cmd" ] || [ -f "$case_dir/disabled" ]; then
        fail "example of $1: no such case that runs"
        return
    fi
    flush() {
        if [ -n "$file" ] && ! cmp -s <(printf '%s' "$body") "$case_dir/in/$file"; then
            fail "example of $name: the lines after 'cat $file' differ from $name/in/$file"
        fi
        file=""
        body=""
    }
    while IFS= read -r line; do
        if [[ $line == '$ cat '* ]]; then
            flush
            file=${line#'$ cat '}
        elif [[ $line == '$ qvl208'* ]]; then
            flush
            command=${line#'$ '}
        elif [ -n "$command" ] && [[ $command == *'\' ]]; then
            command="${command%\\} ${line#"${line%%[! ]*}"}"
        elif [ -n "$file" ]; then
            body+="$line"$'\n'
        fi
    done <"$text"
    flush
    command=$(echo "$command" | tr -s ' ')
    if [ "$command" != "qvl208 $(cat "$case_dir/cmd")" ]; then
        fail "example of $1: '$command' is not 'qvl208 $(cat "$case_dir/cmd")'"
    fi
}

examples=0
block=$(mktemp "${TMPDIR:-/tmp}/qvlman.XXXXXX")
trap 'rm -f "$block"' EXIT
case_name=""
in_block=0
while IFS= read -r line; do
    if [[ $line =~ ^\.\\\"\ example:\ (.+)$ ]]; then
        case_name=${BASH_REMATCH[1]}
    elif [ -n "$case_name" ] && [ "$line" = .nf ]; then
        in_block=1
        : >"$block"
    elif [ "$in_block" -eq 1 ] && [ "$line" = .fi ]; then
        in_block=0
        check_example "$case_name" <(unroff <"$block")
        examples=$((examples + 1))
        case_name=""
    elif [ "$in_block" -eq 1 ]; then
        printf '%s\n' "$line" >>"$block"
    fi
done <"$page"
[ "$examples" -eq 0 ] && fail "no examples checked"

if [ "$failures" -gt 0 ]; then
    echo "$failures problem(s) in $page"
    exit 1
fi
echo "$page renders cleanly; return codes and $examples examples checked"
