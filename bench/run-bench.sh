#!/usr/bin/env bash
# Side-by-side wall times of qvl208 and standard tools on one generated file
# of 6,000,000 lines of 80 characters (79 and a line feed):
#   copy as lines (READ/WRITE, format U)          against  mawk '{print}'
#   copy as RECFM=F LRECL=80 records              against  cat
#   select the lines that begin with 'A'          against  grep '^A'
# Each command runs RUNS times (default 5); the best wall time counts, and
# every output is checked against the tool's. The data and outputs live in
# a temporary directory (on /dev/shm when it exists, so the disk does not
# decide the figures).
# Usage: bench/run-bench.sh BUILD_DIR [LINES] [RUNS]
set -euo pipefail

build=$(cd "$1" && pwd)
lines=${2:-6000000}
runs=${3:-5}
prog="$build/qvl208"
base=/dev/shm
[ -d "$base" ] && [ -w "$base" ] || base=${TMPDIR:-/tmp}
work=$(mktemp -d "$base/qvlbench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

awk -v n="$lines" 'BEGIN {
    text = "the quick brown fox jumps over the lazy dog 0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    for (i = 0; i < n; i++) printf "%c%07d %-70.70s\n", 65 + i % 26, i, text
}' > big.txt

# best RUNS COMMAND...: the least wall time of the command, in seconds.
best() {
    local n=$1; shift
    local min=""
    for _ in $(seq "$n"); do
        local s e
        s=$(date +%s.%N)
        "$@" >/dev/null 2>&1
        e=$(date +%s.%N)
        min=$(awk -v s="$s" -v e="$e" -v m="$min" 'BEGIN { d = e - s; if (m == "" || d < m) m = d; printf "%.3f", m }')
    done
    echo "$min"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

report() { # what ours theirs tool limit
    local r
    r=$(ratio "$2" "$3")
    printf '%-28s qvl208 %6.3f s   %-14s %6.3f s   ratio %s (at most %s)\n' "$1" "$2" "$4" "$3" "$r" "$5"
}

copy_u() { "$prog" '!' READ big.txt '!' WRITE out-u.txt; }
copy_f() { "$prog" '!' READ big.txt RECFM=F LRECL=80 '!' WRITE out-f.txt RECFM=F LRECL=80; }
select_a() { "$prog" '!' READ big.txt '!' IF P 1 = "'A'" '!' THEN WRITE out-a.txt; }
tool_mawk() { mawk '{print}' big.txt > out-mawk.txt; }
tool_cat() { cat big.txt > out-cat.txt; }
tool_grep() { grep '^A' big.txt > out-grep.txt; }

echo "$(wc -l < big.txt) lines, $(stat -c %s big.txt) bytes in $work"
t_u=$(best "$runs" copy_u); t_mawk=$(best "$runs" tool_mawk)
t_f=$(best "$runs" copy_f); t_cat=$(best "$runs" tool_cat)
t_a=$(best "$runs" select_a); t_grep=$(best "$runs" tool_grep)
cmp -s out-u.txt big.txt || echo "U copy differs from the input"
cmp -s out-f.txt big.txt || echo "F copy differs from the input"
cmp -s out-a.txt out-grep.txt || echo "selection differs from grep's"
report "copy lines (U)" "$t_u" "$t_mawk" "mawk" 0.8
report "copy RECFM=F LRECL=80" "$t_f" "$t_cat" "cat" 2
report "select first byte 'A'" "$t_a" "$t_grep" "grep" 1

# Memory stays flat: the largest resident size for a tenth and for all of the file.
head -n $((lines / 10)) big.txt > small.txt
mem() { /usr/bin/time -f %M "$prog" '!' READ "$1" '!' WRITE mem-out.txt 2>&1 >/dev/null | tail -1; }
echo "peak memory: $(mem small.txt) KB for $((lines / 10)) lines, $(mem big.txt) KB for $lines lines"
