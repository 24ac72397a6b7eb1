#!/usr/bin/env bash
# The benchmark suite: qvl208 against standard tools doing the same job on
# the same generated data, each output checked against the tool's.
#
#   job                                         peer
#   copy lines (READ/WRITE, format U)           mawk '{print}'
#   copy RECFM=F LRECL=80 records               cat
#   select the lines that begin with 'A'        grep '^A'
#   20 IF statements a line                     mawk with the same 20 conditions
#   TRAN 1 80 EBCDIC while copying F records    dd conv=ebcdic bs=64k
#   PRINT TYPE=D of 50 MiB of the lines         xxd
#   VB (27998-byte blocks) to F                 the F copy above, by qvl208
#   ADD 4 AT 73 TO 8 AT 81 (packed) a record    mawk adding the same numbers as text
#   the same                                    a GnuCOBOL program (cobc -O2), when cobc is there
#
# For each job qvl208 and its peer run in turn, RUNS times each, after one
# run of each that is not counted. The figures are medians: of the wall
# times of each side, and of the ratios qvl208/peer taken pair by pair, so
# that a change in the machine's speed during the runs does not move them.
# The peak resident size of qvl208 is taken in one more run under
# /usr/bin/time. The data lives in a temporary directory (on /dev/shm when
# it exists, so that no disk decides the figures) and is removed at the end.
#
# Usage: bench/run-bench.sh BUILD_DIR [LINES] [RUNS]
#   LINES  lines of 80 bytes (79 and a line feed, numbered modulo 10,000,000),
#          default 6,000,000; the packed file has as many 88-byte records
#   RUNS   counted runs of each side, default 11
# The exit status is 1 when an output differs from its peer's.
set -euo pipefail

build=$(cd "$1" && pwd)
lines=${2:-6000000}
runs=${3:-11}
prog="$build/qvl208"
here=$(cd "$(dirname "$0")" && pwd)
base=/dev/shm
[ -d "$base" ] && [ -w "$base" ] || base=${TMPDIR:-/tmp}
work=$(mktemp -d "$base/qvlbench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
failed=0

# ---------------------------------------------------------------- timing --

# The wall clock in microseconds: bash's own clock where it has one.
now_us() {
    if [ -n "${EPOCHREALTIME:-}" ]; then
        local t=${EPOCHREALTIME/[.,]/}
        echo $((10#$t))
    else
        echo $(($(date +%s%N) / 1000))
    fi
}

# wall_us COMMAND...: the wall time of one run, in microseconds.
wall_us() {
    local s e
    s=$(now_us)
    "$@" >/dev/null 2>&1 || true
    e=$(now_us)
    echo $((e - s))
}

# median: the median of the numbers on standard input.
median() {
    sort -g | mawk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# peak_kb COMMAND...: the peak resident size of one run, in KB.
peak_kb() {
    /usr/bin/time -f %M -o "$work/peak" "$@" >/dev/null 2>&1 || true
    tail -1 "$work/peak"
}

printf '%-34s %10s  %-26s %10s  %6s  %6s  %s\n' job qvl208 peer peer ratio limit "qvl208 peak"

# job NAME LIMIT PEER_NAME -- QVL208 COMMAND... -- PEER COMMAND...: runs the
# pair RUNS times in turn and prints the medians. The commands are run as
# they are given; a peer that needs a redirection is a function. The peak
# memory is that of the qvl208 command, which must be a program.
job() {
    local name=$1 limit=$2 peer=$3
    shift 4
    local a=() b=()
    while [ "$1" != -- ]; do
        a+=("$1")
        shift
    done
    shift
    b=("$@")
    "${a[@]}" >/dev/null 2>&1 || true
    "${b[@]}" >/dev/null 2>&1 || true
    local ta=() tb=() ratios=()
    for _ in $(seq "$runs"); do
        local x y
        x=$(wall_us "${a[@]}")
        y=$(wall_us "${b[@]}")
        ta+=("$x")
        tb+=("$y")
        ratios+=("$(mawk -v x="$x" -v y="$y" 'BEGIN { printf "%.4f", x / y }')")
    done
    local ma mb mr peak
    ma=$(printf '%s\n' "${ta[@]}" | median)
    mb=$(printf '%s\n' "${tb[@]}" | median)
    mr=$(printf '%s\n' "${ratios[@]}" | median)
    peak=$(peak_kb "${a[@]}")
    mawk -v n="$name" -v a="$ma" -v p="$peer" -v b="$mb" -v r="$mr" -v l="$limit" -v k="$peak" \
        'BEGIN { printf "%-34s %8.3f s  %-26s %8.3f s  %6.2f  %6s  %.1f MB\n", n, a / 1e6, p, b / 1e6, r, l, k / 1024 }'
}

# check WHAT FILE1 FILE2: the two files must be the same.
check() {
    if ! cmp -s "$2" "$3"; then
        echo "CHECK FAILED: $1 ($2 and $3 differ)"
        failed=1
    fi
}

# ------------------------------------------------------------------ data --

mawk -v n="$lines" 'BEGIN {
    text = "the quick brown fox jumps over the lazy dog 0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    for (i = 0; i < n; i++) printf "%c%07d %-70.70s\n", 65 + i % 26, i % 10000000, text
}' > big.txt
echo "$(wc -l < big.txt) lines, $(stat -c %s big.txt) bytes in $work; $runs runs of each side"

q=("$prog")

# ------------------------------------------------------ jobs on the lines --

peer_u() { mawk '{print}' big.txt > peer-u.txt; }
job "copy lines (U)" 0.45 "mawk '{print}'" -- "${q[@]}" '!' READ big.txt '!' WRITE out-u.txt -- peer_u
check "U copy" out-u.txt big.txt
check "mawk copy" peer-u.txt big.txt
rm -f out-u.txt peer-u.txt

copy_f=("${q[@]}" '!' READ big.txt RECFM=F LRECL=80 '!' WRITE out-f.txt RECFM=F LRECL=80)
peer_f() { cat big.txt > peer-f.txt; }
job "copy RECFM=F LRECL=80" 1.05 "cat" -- "${copy_f[@]}" -- peer_f
check "F copy" out-f.txt big.txt
check "cat copy" peer-f.txt big.txt
rm -f out-f.txt peer-f.txt

peer_a() { grep '^A' big.txt > peer-a.txt; }
job "select first byte 'A'" 0.5 "grep '^A'" -- \
    "${q[@]}" '!' READ big.txt '!' IF P 1 = "'A'" '!' THEN WRITE out-a.txt -- peer_a
check "selection" out-a.txt peer-a.txt
rm -f out-a.txt peer-a.txt

# Twenty conditions on the text of each line, most of them true, so that
# nearly every line meets all twenty; the lines that pass are written.
cat > if20.ctl <<'EOF'
READ big.txt
IF P 1 GE 'B'
AND P 1 LE 'Y'
AND P 2 LEN 1 GE '0'
AND P 8 NE '7'
AND P 9 = ' '
AND P 10 = 'the'
AND P 14 = 'quick'
AND P 20 NE 'cat'
AND P 30 = 'jumps'
AND P 36 GE 'over'
AND P 41 = 'the'
AND P 45 LE 'lazy'
AND P 50 = 'dog'
AND P 54 NE '9876'
AND P 62 = '89'
AND P 65 GE 'ABC'
AND P 74 = 'JKL'
AND P 77 NE 'XYZ'
AND P 78 = 'NO'
AND P 7 LEN 1 NE '3'
THEN WRITE out-if.txt
EOF
cat > if20.awk <<'EOF'
substr($0,1,1) >= "B" && substr($0,1,1) <= "Y" && substr($0,2,1) >= "0" && substr($0,8,1) != "7" &&
substr($0,9,1) == " " && substr($0,10,3) == "the" && substr($0,14,5) == "quick" && substr($0,20,3) != "cat" &&
substr($0,30,5) == "jumps" && substr($0,36,4) >= "over" && substr($0,41,3) == "the" && substr($0,45,4) <= "lazy" &&
substr($0,50,3) == "dog" && substr($0,54,4) != "9876" && substr($0,62,2) == "89" && substr($0,65,3) >= "ABC" &&
substr($0,74,3) == "JKL" && substr($0,77,3) != "XYZ" && substr($0,78,2) == "NO" && substr($0,7,1) != "3"
EOF
peer_if20() { mawk -f if20.awk big.txt > peer-if.txt; }
job "20 IF statements a line" 0.25 "mawk, 20 conditions" -- "${q[@]}" -ctl if20.ctl -- peer_if20
check "20 conditions" out-if.txt peer-if.txt
rm -f out-if.txt peer-if.txt

job "TRAN 1 80 EBCDIC, F copy" 0.8 "dd conv=ebcdic bs=64k" -- \
    "${q[@]}" '!' READ big.txt RECFM=F LRECL=80 '!' TRAN 1 80 EBCDIC '!' WRITE out-e.txt RECFM=F LRECL=80 -- \
    dd if=big.txt of=peer-e.txt conv=ebcdic bs=64k status=none
check "EBCDIC copy" out-e.txt peer-e.txt
rm -f out-e.txt peer-e.txt

# The dump: 50 MiB of the lines (less when the file is smaller) in records
# of 3200 bytes. Its hexadecimal groups, read back, must be the bytes that
# xxd shows.
dumpbytes=$(( $(stat -c %s big.txt) < 52428800 ? $(stat -c %s big.txt) / 3200 * 3200 : 52428800 ))
head -c "$dumpbytes" big.txt > dump.txt
peer_d() { xxd dump.txt > peer-d.txt; }
job "PRINT TYPE=D of $((dumpbytes / 1048576)) MiB" 1.0 "xxd" -- \
    "${q[@]}" -lst dump.lst '!' READ dump.txt RECFM=F LRECL=3200 '!' PRINT TYPE=D -- peer_d
mawk '/^  [0-9A-F][0-9A-F][0-9A-F][0-9A-F]  / { h = substr($0, 9, 72); gsub(/ /, "", h); print tolower(h) }
      /=same=/ { print "a repeated line" }' dump.lst | tr -d '\n' > dump.hex
mawk '{ h = substr($0, 11, 39); gsub(/ /, "", h); print h }' peer-d.txt | tr -d '\n' > peer-d.hex
check "dump against xxd" dump.hex peer-d.hex
rm -f dump.lst dump.hex peer-d.txt peer-d.hex dump.txt

# VB records, made from the lines by qvl208 itself (the job's output must
# give back the lines, which checks both directions).
"${q[@]}" '!' READ big.txt RECFM=F LRECL=80 '!' WRITE big.vb RECFM=VB LRECL=84 BLKSIZE=27998 >/dev/null 2>&1
job "VB 27998 to F" 1.0 "qvl208 F copy" -- \
    "${q[@]}" '!' READ big.vb RECFM=VB BLKSIZE=27998 '!' WRITE out-vf.txt RECFM=F LRECL=80 -- "${copy_f[@]}"
check "VB to F" out-vf.txt big.txt
check "F copy" out-f.txt big.txt
rm -f out-vf.txt out-f.txt big.vb big.txt

# ------------------------------------------------------ packed arithmetic --

# Records of 88 bytes: 72 bytes of text, A as 4-byte packed decimal at 73,
# 4 bytes of text, B as 8-byte packed decimal at 81; and the same numbers
# as text, one line each, for mawk.
mawk -v n="$lines" '
function pack(s,    out, i) {
    out = ""
    for (i = 1; i < length(s); i += 2) out = out pk[substr(s, i, 2)]
    return out
}
BEGIN {
    for (h = 0; h < 10; h++) {
        for (l = 0; l < 10; l++) pk[h "" l] = sprintf("%c", h * 16 + l)
        pk[h "c"] = sprintf("%c", h * 16 + 12)
        pk[h "d"] = sprintf("%c", h * 16 + 13)
    }
    srand(18)
    text = "the-quick-brown-fox-jumps-over-the-lazy-dog-0123456789-ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    for (i = 0; i < n; i++) {
        a = int(rand() * 10000000); if (rand() < 0.3) a = -a
        b = int(rand() * 900000000000000); if (rand() < 0.5) b = -b
        if (b == 0) b = 1
        head = sprintf("%c%07d %-63.63s", 65 + i % 26, i % 10000000, text)
        printf "%s%s B= %s", head, pack(sprintf("%07d%s", a < 0 ? -a : a, a < 0 ? "d" : "c")),
            pack(sprintf("%015.0f%s", b < 0 ? -b : b, b < 0 ? "d" : "c")) > "packed.dat"
        printf "%s %d %.0f\n", substr(head, 1, 8), a, b > "packed.txt"
    }
}'
add_p=("${q[@]}" '!' READ packed.dat RECFM=F LRECL=88 '!' ADD 4 AT 73 TO 8 AT 81 '!' WRITE out-p.dat RECFM=F LRECL=88)
peer_p() { mawk '{ printf "%s %s %.0f\n", $1, $2, $2 + $3 }' packed.txt > peer-p.txt; }
job "ADD 4 AT 73 TO 8 AT 81 (packed)" 0.5 "mawk, the numbers as text" -- "${add_p[@]}" -- peer_p
# The sums that qvl208 left in B, read back from the packed digits, must be
# mawk's; the rest of every record must be as it was.
xxd -p -c 88 packed.dat > packed.hex
xxd -p -c 88 out-p.dat > out-p.hex
paste -d ' ' packed.hex out-p.hex peer-p.txt | mawk '
    substr($1, 1, 160) != substr($2, 1, 160) { bad++; next }
    {
        b = substr($2, 161, 15); sign = substr($2, 176, 1)
        sub(/^0+/, "", b); if (b == "") b = "0"
        if (sign == "d" && b != "0") b = "-" b
        if (b != $5) bad++
    }
    END { exit bad > 0 }' || { echo "CHECK FAILED: packed sums against mawk's"; failed=1; }
rm -f packed.hex out-p.hex peer-p.txt

if command -v cobc >/dev/null 2>&1 && cobc -x -O2 -o packed-add "$here/packed-add.cob" 2>/dev/null; then
    job "ADD 4 AT 73 TO 8 AT 81 (packed)" 0.15 "GnuCOBOL, cobc -O2" -- "${add_p[@]}" -- ./packed-add
    check "packed sums against GnuCOBOL's" out-p.dat peer-p.dat
else
    echo "(no GnuCOBOL compiler: the packed ADD is not compared with a COBOL program)"
fi
rm -f out-p.dat peer-p.dat packed.dat packed.txt

exit "$failed"
