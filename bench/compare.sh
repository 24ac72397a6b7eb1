#!/usr/bin/env bash
# Times a sequential copy of one generated text file by qvl208 (READ, WRITE),
# by cat and by dd, in a temporary directory.
# Usage: bench/compare.sh BUILD_DIR [LINES]     (BUILD_DIR holds qvl208)
set -euo pipefail

build=$(cd "$1" && pwd)
lines=${2:-1000000}
work=$(mktemp -d "${TMPDIR:-/tmp}/qvlcmp.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$build/quarvel.nam" "$build/quarvel.msg" .

awk -v n="$lines" 'BEGIN { for (i = 0; i < n; i++) printf "%08d %s\n", i, substr("abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz", 1, 1 + i % 60) }' > IN.TXT
printf 'READ IN.TXT\nWRITE OUT.TXT NOTRUNC\n' > copy.ctl
ls -l IN.TXT

t() { local what=$1; shift; local s e; s=$(date +%s.%N); "$@"; e=$(date +%s.%N); awk -v w="$what" -v s="$s" -v e="$e" 'BEGIN { printf "%-8s %6.3f s\n", w, e - s }'; }
t qvl208 "$build/qvl208" -ctl copy.ctl
cmp IN.TXT OUT.TXT && echo "qvl208 copy is identical"
t cat sh -c 'cat IN.TXT > OUT.CAT'
t dd dd if=IN.TXT of=OUT.DD bs=64k status=none
