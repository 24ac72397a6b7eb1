#!/usr/bin/env python3
"""The files that GnuCOBOL programs write and read, both ways.

Usage:  gnucobol_test.py QVL208 FORMAT SIGN

FORMAT is GnuCOBOL's variable format (COB_VARSEQ_FORMAT, 0 to 3), SIGN its
display sign (cobc -fsign=ASCII or EBCDIC). In a fresh temporary directory
the test compiles gcwrite.cob and gcread.cob beside this script (with
their copybooks gcrec.cpy and gctext.cpy) with that sign, then

1. gcwrite writes GC.DAT (packed, binary and signed display fields, records
   of two lengths) and shows every field as text. qvl208 reads GC.DAT with
   the parameters of the format: each record is dumped by PRINT TYPE=H and
   its fields converted to the same text. The dumps must show the records
   that this script reads from GC.DAT on its own, the text must be gcwrite's.
2. qvl208 builds the same records from gcwrite's text (PACK, PACKB, CVPZ in
   the sign convention) and writes them in the format; gcread reads that
   file and shows its fields, which must be gcwrite's text again. With the
   ASCII sign the file is GC.DAT byte for byte; with the EBCDIC sign only
   the last byte of a positive display number differs: GnuCOBOL writes
   "{" and "A"-"I", qvl208 plain digits, which GnuCOBOL reads as positive.

Exit status 0 when everything matches, 1 with what differs, 77 (skipped)
when cobc is not installed.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

# The file parameters of qvl208 for each of GnuCOBOL's variable formats.
LAYOUTS = {
    "0": "RECFM=V2 RDWSIZE=4",
    "1": "RECFM=V2 RDWNUM=4",
    "2": "RECFM=V2 RDWNUM=4 RDWORDER=LE",
    "3": "RECFM=V2",
}

# The records: an 8-byte name, then a packed S9(7) (4 bytes), a binary
# S9(9) (4 bytes) and a display S9(7) (7 bytes). Their text: the name, then
# each number as a sign and its digits, a blank before each.
SHORT, FULL = 8, 23

READ_JOB = """\
READ GC.DAT {layout} INTO 1 WORKLEN 200
PRINT TYPE=H
@A = L
MOVE P 1 LEN 8 TO 101
IF @A GT 8
THEN MOVE ' ' TO 109
THEN CVPC 4 AT 9 TO 110 FMT 'S9999999'
THEN MOVE ' ' TO 118
THEN CVBC 4 AT 13 TO 119 FMT 'S999999999'
THEN MOVE ' ' TO 129
THEN PACK 7 AT 17 TO 4 AT 150
THEN CVPC 4 AT 150 TO 130 FMT 'S9999999'
THEN WRITE OUT.TXT RECFM=U NOTRUNC FROM P 101 LEN 37
ELSE WRITE OUT.TXT RECFM=U NOTRUNC FROM P 101 LEN 8
"""

WRITE_JOB = """\
READ TEXT.TXT INTO 1 WORKLEN 200
@A = L
MOVE P 1 LEN 8 TO 101
IF @A GT 8
THEN PACK P 10 LEN 8 TO 4 AT 109
THEN PACKB P 19 LEN 10 TO 4 AT 113
THEN PACK P 30 LEN 8 TO 4 AT 150
THEN CVPZ 4 AT 150 TO 7 AT 117 SIGN={sign}
THEN WRITE OUT.DAT {layout} NOTRUNC FROM P 101 LEN 23
ELSE WRITE OUT.DAT {layout} NOTRUNC FROM P 101 LEN 8
"""


def records(data, fmt):
    """The records of a GnuCOBOL variable file, read by the layout of
    its prefix: every format counts only the data in its length."""
    size, order, width = {"0": (4, "big", 2), "1": (4, "big", 4),
                          "2": (4, "little", 4), "3": (2, "big", 2)}[fmt]
    out = []
    i = 0
    while i < len(data):
        prefix = data[i:i + size]
        if len(prefix) < size:
            raise ValueError("prefix cut at offset %d" % i)
        n = int.from_bytes(prefix[:width], order)
        if fmt == "0" and prefix[2:] != b"\0\0":
            raise ValueError("format 0 prefix with non-zero bytes at %d" % i)
        out.append(data[i + size:i + size + n])
        i += size + n
    return out


def dumps(listing):
    """The records that PRINT TYPE=H shows in a list file: the line of high
    half-bytes (after the record number, count and statement id) with the
    record's length at its end, then the line of low half-bytes."""
    lines = listing.split("\n")
    found = []
    for k, line in enumerate(lines[:-1]):
        m = re.match(r"^ +\d+ +\d+ +\d+ ([0-9A-F]+) +(\d+)$", line)
        low = re.match(r"^ {20}([0-9A-F]+)$", lines[k + 1])
        if not m or not low:
            continue
        high, count = m.group(1), int(m.group(2))
        found.append((bytes(int(h + l, 16) for h, l in zip(high, low.group(1))), count))
    return found


def unsign(record):
    """A record of GnuCOBOL's EBCDIC sign with its positive display number
    written as qvl208 writes it: the last digit plain."""
    if len(record) != FULL:
        return record
    last = record[FULL - 1:FULL]
    plain = {b"{": b"0"}
    plain.update({bytes([ord("A") + i]): bytes([ord("1") + i]) for i in range(9)})
    return record[:FULL - 1] + plain.get(last, last)


def run(cmd, cwd, env=None, stdout=None):
    r = subprocess.run(cmd, cwd=cwd, env=env, stdout=stdout or subprocess.PIPE,
                       stderr=subprocess.PIPE, timeout=60)
    return r


def main():
    if len(sys.argv) != 4 or sys.argv[2] not in LAYOUTS or sys.argv[3] not in ("ASCII", "EBCDIC"):
        print(__doc__)
        return 2
    qvl208, fmt, sign = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
    if shutil.which("cobc") is None:
        print("cobc is not installed: skipped")
        return 77
    failures = []
    work = tempfile.mkdtemp(prefix="qvlcob")
    try:
        env = dict(os.environ, COB_VARSEQ_FORMAT=fmt)
        for copybook in ("gcrec.cpy", "gctext.cpy"):
            shutil.copy(os.path.join(HERE, copybook), work)
        for prog in ("gcwrite", "gcread"):
            shutil.copy(os.path.join(HERE, prog + ".cob"), work)
            r = run(["cobc", "-x", "-fsign=" + sign, prog + ".cob"], work)
            if r.returncode != 0:
                print(r.stdout.decode(), r.stderr.decode())
                return 1
        r = run(["./gcwrite"], work, env)
        text = r.stdout.decode("latin-1")
        with open(os.path.join(work, "GC.DAT"), "rb") as f:
            written = f.read()
        want = records(written, fmt)
        if len(want) != 40 or len(text.splitlines()) != 40:
            failures.append("gcwrite wrote %d records, %d lines" % (len(want), len(text.splitlines())))

        # 1. qvl208 reads what GnuCOBOL wrote.
        with open(os.path.join(work, "read.ctl"), "w") as f:
            f.write(READ_JOB.format(layout=LAYOUTS[fmt]))
        r = run([qvl208, "-ctl", "read.ctl", "-lst", "read.lst"], work)
        if r.returncode != 0:
            failures.append("reading: return code %d\n%s" % (r.returncode, r.stdout.decode()))
        with open(os.path.join(work, "OUT.TXT"), encoding="latin-1") as f:
            got = f.read()
        if got != text:
            failures.append("reading: the fields differ:\n" + diff(text, got))
        with open(os.path.join(work, "read.lst"), encoding="latin-1") as f:
            shown = dumps(f.read())
        if shown != [(rec, len(rec)) for rec in want]:
            failures.append("reading: the dumps differ from the records:\n%r\n%r" % (shown[:3], want[:3]))

        # 2. GnuCOBOL reads what qvl208 wrote.
        with open(os.path.join(work, "TEXT.TXT"), "w", encoding="latin-1") as f:
            f.write(text)
        with open(os.path.join(work, "write.ctl"), "w") as f:
            f.write(WRITE_JOB.format(layout=LAYOUTS[fmt], sign=sign))
        r = run([qvl208, "-ctl", "write.ctl", "-lst", "write.lst"], work)
        if r.returncode != 0:
            failures.append("writing: return code %d\n%s" % (r.returncode, r.stdout.decode()))
        with open(os.path.join(work, "OUT.DAT"), "rb") as f:
            ours = f.read()
        shutil.copy(os.path.join(work, "OUT.DAT"), os.path.join(work, "GCIN.DAT"))
        r = run(["./gcread"], work, env)
        back = r.stdout.decode("latin-1")
        if back != text:
            failures.append("writing: GnuCOBOL reads other fields:\n" + diff(text, back))
        theirs = want if sign == "ASCII" else [unsign(rec) for rec in want]
        try:
            if records(ours, fmt) != theirs:
                failures.append("writing: the records differ from GnuCOBOL's")
        except ValueError as e:
            failures.append("writing: " + str(e))
        if sign == "ASCII" and ours != written:
            failures.append("writing: the file is not GnuCOBOL's byte for byte")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for f in failures:
        print("FAIL:", f)
    if not failures:
        print("format %s, sign %s: 40 records read and written both ways" % (fmt, sign))
    return 1 if failures else 0


def diff(want, got):
    """The first lines that differ."""
    w, g = want.splitlines(), got.splitlines()
    out = []
    for i in range(max(len(w), len(g))):
        a = w[i] if i < len(w) else "<none>"
        b = g[i] if i < len(g) else "<none>"
        if a != b:
            out.append("line %d: want %r, got %r" % (i + 1, a, b))
        if len(out) == 5:
            break
    return "\n".join(out)


if __name__ == "__main__":
    sys.exit(main())
