#!/usr/bin/env bash
# Checks the names qvlcopy makes from a copybook against the GnuCOBOL
# compiler. Usage: check_cobc.sh QVLCOPY QVL208 CASE_DIR [ASCII|EBCDIC]
# The last argument is the sign of display numbers the program is compiled
# with (-fsign; EBCDIC when not given): qvl208 reads both forms.
#
# The case directory holds book.cpy (and the members it copies), a file
# "fields" that says how to check each name, and optionally "form" (the
# word free for a free-form copybook) and "wrap" (the copybook has no 01:
# the program puts it under one).
#
# Each line of "fields" is   NAME | KIND | COBOL-REFERENCE | VALUE
#   KIND X  a character item: COBOL moves VALUE (a COBOL literal) to it;
#           both sides show its bytes
#   KIND N  a number: COBOL moves VALUE to it and displays it; qvl208
#           converts it by the TYPE of its name; both are compared as
#           integers of their digits (the decimal point dropped)
#   KIND R  a display item both sides show as raw bytes
#   KIND D  a display number whose stored digits are not its value (P
#           scaling): COBOL shows its raw bytes, qvl208 converts it by the
#           TYPE of its name, and both are compared as integers
#   KIND C  an 88 level: both sides show whether it holds (1) or not (0)
#   KIND L  layout only (groups, floating point, redefinitions, FILLER)
# The count of a table with OCCURS DEPENDING ON must get its largest value:
# the compiler's record length follows it, qvlcopy's is the largest.
# Every name but the 88 levels gets its offset and length checked against
# the program's (ADDRESS OF and LENGTH OF); the set of names qvlcopy made
# must be the set the list names. A COBOL program built by cobc then fills
# the fields, writes the record and displays every one; a qvl208 job that
# includes the names converts and prints every one; the two sets of values
# must be the same. The job also compares every zoned name (a display
# number, whatever sign form the program wrote) with the number the program
# gave it and with its neighbours: each comparison must hold.
set -uo pipefail

if ! command -v cobc >/dev/null; then
    echo "cobc is not installed: skipped"
    exit 77
fi

abs() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
qvlcopy=$(abs "$1")
qvl208=$(abs "$2")
case_dir=$(cd "$3" && pwd)
sign=${4:-EBCDIC}
work=$(mktemp -d "${TMPDIR:-/tmp}/qvlcobc.XXXXXX")
# QVLCOBC_KEEP=1 keeps the work directory for a look at what was compared.
if [ -n "${QVLCOBC_KEEP:-}" ]; then echo "work directory: $work"; else trap 'rm -rf "$work"' EXIT; fi
cp -R "$case_dir/." "$work/"
cd "$work" || exit 1

fail() { echo "FAIL: $*"; exit 1; }

form=fixed
[ -f form ] && form=$(tr -d ' \n' < form)
copyopts=()
cobcopts=(-x -fbinary-size=2-4-8 "-fsign=$sign")
if [ "$form" = free ]; then
    copyopts=(--free)
    cobcopts+=(-free)
fi

"$qvlcopy" "${copyopts[@]}" book.cpy > names.equ 2> qvlcopy.err || fail "qvlcopy: $(cat qvlcopy.err)"

# The fields list without comments, its columns trimmed.
awk -F'|' '
    /^[ \t]*(#|$)/ { next }
    {
        for (i = 1; i <= NF; i++) { gsub(/^[ \t]+|[ \t]+$/, "", $i) }
        print $1 "|" $2 "|" $3 "|" $4
    }' fields > fields.txt

# The COBOL program. Lines start in column 8 or 12 and stay short, so the
# program reads the same in fixed and in free form.
awk -F'|' -v wrap="$([ -f wrap ] && echo 1)" '
function say(s) { print "       " s }
function stmt(s) { print "           " s }
# The offset and length of ref into OFFS and LENS. BYTE-LENGTH, not
# LENGTH OF, which counts 4 bytes too many in a record with OCCURS
# DEPENDING ON (GnuCOBOL 3.1).
function locate(ref) {
    stmt("SET P1 TO ADDRESS OF")
    stmt("  " ref)
    stmt("COMPUTE OFFS = P1N - P0N")
    stmt("MOVE FUNCTION BYTE-LENGTH(")
    stmt("  " ref ") TO LENS")
}
{ name[NR] = $1; kind[NR] = $2; ref[NR] = $3; value[NR] = $4; n = NR }
END {
    say("IDENTIFICATION DIVISION.")
    say("PROGRAM-ID. CHECK.")
    say("ENVIRONMENT DIVISION.")
    say("INPUT-OUTPUT SECTION.")
    say("FILE-CONTROL.")
    stmt("SELECT BOOKF ASSIGN TO \"book.unused\"")
    stmt("    ORGANIZATION IS RECORD SEQUENTIAL.")
    stmt("SELECT OUTF ASSIGN TO \"rec.dat\"")
    stmt("    ORGANIZATION IS RECORD SEQUENTIAL.")
    say("DATA DIVISION.")
    say("FILE SECTION.")
    say("FD OUTF.")
    say("01 OUT-REC PIC X(1000).")
    say("FD BOOKF.")
    say("01 BOOK-AREA PIC X(1000).")
    if (wrap) say("01 CHECK-REC.")
    stmt("COPY \"book.cpy\".")
    say("WORKING-STORAGE SECTION.")
    say("01 P0 USAGE POINTER.")
    say("01 P0N REDEFINES P0 PIC S9(18) COMP-5.")
    say("01 P1 USAGE POINTER.")
    say("01 P1N REDEFINES P1 PIC S9(18) COMP-5.")
    say("01 OFFS PIC 9(9).")
    say("01 LENS PIC 9(9).")
    say("PROCEDURE DIVISION.")
    stmt("MOVE SPACES TO BOOK-AREA.")
    stmt("SET P0 TO ADDRESS OF BOOK-AREA.")
    # The values first: the length of a table with OCCURS DEPENDING ON
    # follows its count.
    for (i = 1; i <= n; i++) {
        if (kind[i] != "X" && kind[i] != "N" && kind[i] != "R" && kind[i] != "D") continue
        stmt("MOVE " value[i])
        stmt("  TO " ref[i] ".")
    }
    for (i = 1; i <= n; i++) {
        if (kind[i] == "C") continue
        locate(ref[i])
        stmt("DISPLAY \"L " name[i] " \" OFFS \" \" LENS.")
    }
    stmt("OPEN OUTPUT OUTF.")
    stmt("MOVE BOOK-AREA TO OUT-REC.")
    stmt("WRITE OUT-REC.")
    stmt("CLOSE OUTF.")
    for (i = 1; i <= n; i++) {
        if (kind[i] == "X" || kind[i] == "N") {
            stmt("DISPLAY \"V " name[i] "|\"")
            stmt("  " ref[i] ".")
        } else if (kind[i] == "R" || kind[i] == "D") {
            locate(ref[i])
            stmt("DISPLAY \"V " name[i] "|\" BOOK-AREA(OFFS + 1 : LENS).")
        } else if (kind[i] == "C") {
            stmt("IF " ref[i])
            stmt("  DISPLAY \"V " name[i] "|1\"")
            stmt("ELSE")
            stmt("  DISPLAY \"V " name[i] "|0\"")
            stmt("END-IF.")
        }
    }
    stmt("STOP RUN.")
}' fields.txt > prog.cob

cobc "${cobcopts[@]}" -o check prog.cob > cobc.log 2>&1 || fail "cobc: $(cat cobc.log)"
./check > cobol.out 2>&1 || fail "the COBOL program: $(cat cobol.out)"

# Values: numbers compared as the integers of their digits.
normalize() {
    awk -F'|' -v kinds=fields.txt '
    BEGIN { while ((getline line < kinds) > 0) { split(line, f, "|"); kind[f[1]] = f[2] } }
    /^V / {
        name = substr($1, 3)
        v = substr($0, length($1) + 2)
        sub(/ +$/, "", v)
        if (kind[name] == "N" || kind[name] == "D") {
            s = v
            gsub(/[^+-]/, "", s)
            sign = substr(s, 1, 1)
            gsub(/[^0-9]/, "", v)
            sub(/^0+/, "", v)
            if (v == "") v = "0"
            if (sign == "-" && v != "0") v = "-" v
        }
        print name "|" v
    }' "$1" | sort
}

# The qvl208 job: every field by its name. A line is built in positions
# 801-900 of the 1000-byte record ("V NAME|" and the value), then written;
# numbers that need two steps go through a packed work field at 901.
awk -F'|' '
FNR == NR {
    if ($0 ~ /^EQU /) {
        split($0, w, " ")
        type[w[2]] = (w[6] ~ /^TYPE=/) ? substr(w[6], 6) : ""
    }
    next
}
function stmt(s) { print s }
{
    label = "V " $1 "|"
    at = 801 + length(label)
    mask = "FMT \x27S9999999999999999999\x27"
    if ($2 == "C") { cond[++nc] = $1; next }
    if ($2 != "X" && $2 != "N" && $2 != "R" && $2 != "D") next
    stmt("P 801 LEN 100 = \x27" label "\x27")
    if ($2 == "X" || $2 == "R") stmt("MOVE " $1 " TO " at)
    else if (type[$1] == "P") stmt("CVPC " $1 " TO " at " " mask)
    else if (type[$1] == "B") stmt("CVBC " $1 " TO " at " " mask)
    else {
        stmt("CVCP " $1 " TO 16 AT 901")
        stmt("CVPC 16 AT 901 TO " at " " mask)
    }
    stmt("WRITE out.txt RECFM=U FROM 100 AT 801")
}
END {
    for (i = 1; i <= nc; i++) {
        stmt("IF " cond[i])
        stmt("THEN WRITE out.txt RECFM=U \x27V " cond[i] "|1\x27")
        stmt("ELSE WRITE out.txt RECFM=U \x27V " cond[i] "|0\x27")
    }
}' names.equ fields.txt > body.ctl

# Comparisons: every zoned name (a display number) against the number the
# program gave it and its two neighbours, whatever sign form the program
# wrote; each comparison that holds writes a line "Q NAME|code".
normalize cobol.out > cobol.values
awk -F'|' -v equs=names.equ -v want=want.cmp '
BEGIN {
    while ((getline line < equs) > 0) {
        n = split(line, w, " ")
        if (w[1] == "EQU" && n == 6 && w[6] == "TYPE=Z") zoned[w[2]] = 1
    }
}
function stmt(s) { print s }
function test(name, op, value, code) {
    stmt("IF " name " " op " " value)
    stmt("THEN WRITE out.txt RECFM=U \x27Q " name "|" code "\x27")
}
zoned[$1] && $2 ~ /^-?[0-9]+$/ && length($2) <= 10 && $2 + 0 > -2147483647 && $2 + 0 < 2147483647 {
    v = $2 + 0
    test($1, "EQ", sprintf("%d", v), "EQ")
    test($1, "GT", sprintf("%d", v - 1), "GT")
    test($1, "LT", sprintf("%d", v + 1), "LT")
    test($1, "NE", sprintf("%d", v), "NE")
    printf "Q %s|EQ\nQ %s|GT\nQ %s|LT\n", $1, $1, $1 > want
}' cobol.values > cmp.ctl
: >> want.cmp
{
    echo "INC names.equ"
    echo "READ rec.dat RECFM=F LRECL=1000"
    cat body.ctl cmp.ctl
} > job.ctl
"$qvl208" -ctl job.ctl > qvl.out 2> qvl.log
rc=$?
[ "$rc" -eq 0 ] || fail "qvl208 ended with $rc: $(grep -A1 'ERROR' QUAR.LST | head -20)"

status=0

# Layout: offsets and lengths of the program against the EQU statements.
awk -F'|' '$2 == "C" { print "C " $1 }' fields.txt > want.layout
grep '^L ' cobol.out | awk '{ printf "L %s %d %d\n", $2, $3 + 0, $4 + 0 }' >> want.layout
awk '/^EQU / {
        cond = (NF > 6) || (NF == 6 && $6 !~ /^TYPE=/)
        if (cond) print "C " $2; else printf "L %s %d %d\n", $2, $5 - 1, $3
    }' names.equ > got.layout
if ! diff <(sort want.layout) <(sort got.layout) > layout.diff; then
    echo "FAIL: offsets and lengths differ (< the compiler, > qvlcopy):"
    head -40 layout.diff
    status=1
fi

if ! diff <(normalize cobol.out) <(normalize out.txt) > values.diff; then
    echo "FAIL: values differ (< the compiler, > qvl208):"
    head -40 values.diff
    status=1
fi
if ! diff <(sort want.cmp) <(grep '^Q ' out.txt | sort) > cmp.diff; then
    echo "FAIL: comparisons of display numbers differ (< expected, > qvl208):"
    head -40 cmp.diff
    status=1
fi
nfields=$(wc -l < fields.txt)
[ "$status" -eq 0 ] && echo "ok: $nfields names agree with cobc (-fsign=$sign)"
exit "$status"
