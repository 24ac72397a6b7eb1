#!/usr/bin/env python3
"""A named EBCDIC code page against iconv, over all 256 byte values, both
ways.

Usage:  codepage_test.py QVL208 PAGE

In a fresh temporary directory qvl208 runs a job under OPTION CODEPAGE PAGE
that translates the 256 byte values with TRAN ... CVEA (EBCDIC to ASCII)
and TRAN ... CVAE (ASCII to EBCDIC), and translates a literal with EBCDIC.
The tables must agree with the iconv program:

- EBCDIC to ASCII: iconv -f PAGE -t ASCII of each byte, where iconv
  converts it;
- ASCII to EBCDIC: iconv -f ASCII -t PAGE of each byte, where iconv
  converts it;

the ASCII side being ISO-8859-15 for the euro pages IBM1140 to IBM1148,
ISO-8859-1 for the others. The few bytes that iconv cannot convert to the
other side (a character that side lacks) must keep their ISO-8859-1 place
where that is free, and the two tables must be each other's inverse.

Exit status 0 when everything matches, 1 with what differs, 77 (skipped)
when the iconv program is not installed.
"""

import os
import shutil
import subprocess
import sys
import tempfile

JOB = """\
OPTION CODEPAGE {page}
READ ALL.DAT RECFM=F LRECL=256 INTO 1 WORKLEN 600
MOVE P 1 LEN 256 TO 257
TRAN 1 256 CVEA
TRAN 257 512 CVAE
MOVE {literal} EBCDIC TO 513
WRITE EA.DAT RECFM=F LRECL=256 FROM P 1 LEN 256
WRITE AE.DAT RECFM=F LRECL=256 FROM P 257 LEN 256
WRITE LIT.DAT RECFM=F LRECL=8 FROM P 513 LEN 8
"""

# A literal of letters, digits and characters that the pages place apart.
LITERAL = b"A[z]9^\xe9$"


def iconv_byte(frm, to, b):
    """The one byte that iconv makes of byte b, or None."""
    r = subprocess.run(["iconv", "-f", frm, "-t", to], input=bytes([b]),
                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return r.stdout[0] if r.returncode == 0 and len(r.stdout) == 1 else None


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    qvl208, page = os.path.abspath(sys.argv[1]), sys.argv[2]
    if shutil.which("iconv") is None:
        print("iconv is not installed: skipped")
        return 77
    euro = page.startswith("IBM114")
    ascii_side = "ISO-8859-15" if euro else "ISO-8859-1"
    failures = []
    work = tempfile.mkdtemp(prefix="qvlcp")
    try:
        with open(os.path.join(work, "ALL.DAT"), "wb") as f:
            f.write(bytes(range(256)))
        with open(os.path.join(work, "job.ctl"), "wb") as f:
            f.write(JOB.format(page=page, literal="'%s'").encode() % LITERAL)
        r = subprocess.run([qvl208, "-ctl", "job.ctl"], cwd=work, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE)
        if r.returncode != 0:
            print("qvl208 ended with %d" % r.returncode)
            print(open(os.path.join(work, "QUAR.LST"), encoding="latin-1").read())
            return 1
        ea = open(os.path.join(work, "EA.DAT"), "rb").read()
        ae = open(os.path.join(work, "AE.DAT"), "rb").read()
        lit = open(os.path.join(work, "LIT.DAT"), "rb").read()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    refused = {"EBCDIC to ASCII": [], "ASCII to EBCDIC": []}
    for way, table, frm, to in (("EBCDIC to ASCII", ea, page, ascii_side),
                                ("ASCII to EBCDIC", ae, ascii_side, page)):
        for b in range(256):
            want = iconv_byte(frm, to, b)
            if want is None:
                refused[way].append(b)
            elif table[b] != want:
                failures.append("%s: byte %02X gives %02X, iconv %02X" % (way, b, table[b], want))
    for b in range(256):
        if ea[ae[b]] != b or ae[ea[b]] != b:
            failures.append("byte %02X does not survive a round trip" % b)
    for b in refused["EBCDIC to ASCII"]:
        latin = iconv_byte(page, "ISO-8859-1", b)
        if latin is not None and latin in refused["ASCII to EBCDIC"] and ea[b] != latin:
            failures.append("EBCDIC %02X: not at its ISO-8859-1 place %02X" % (b, latin))
    r = subprocess.run(["iconv", "-f", ascii_side, "-t", page], input=LITERAL,
                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    want_lit = r.stdout
    if lit != want_lit:
        failures.append("EBCDIC literal %s, want %s" % (lit.hex(), want_lit.hex()))
    for f in failures[:20]:
        print("FAIL:", f)
    if not failures:
        print("%s: 256 bytes each way match iconv (%d and %d it cannot convert, paired)"
              % (page, len(refused["EBCDIC to ASCII"]), len(refused["ASCII to EBCDIC"])))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
