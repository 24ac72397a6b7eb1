#!/usr/bin/env python3
"""Files of other systems' descriptor layouts, built here, read and written
by qvl208, their records checked byte for byte.

Usage:  layouts_test.py QVL208 LAYOUT

LAYOUT names an entry of LAYOUTS below. In a fresh temporary directory this
script writes 400 records of random bytes and lengths in that layout
(blocked as VB blocks are: a block takes records while they fit BLKSIZE),
behind a file header and before a footer when the entry has them. qvl208
reads the file with the entry's parameters and writes the records twice:
in the IBM VB layout, and in the entry's layout again. The IBM file, read
here by its own rules, must hold the records; the file in the entry's
layout must be the records' part of the original byte for byte.

Exit status 0 when everything matches, 1 with what differs.
"""

import os
import random
import shutil
import subprocess
import sys
import tempfile

BLKSIZE = 1000
LRECL = 300

# A descriptor: (size, byte order, bytes of the length, counts itself).
IBM_RDW = (4, "big", 2, True)
IBM_BDW = (4, "big", 2, True)

# name: (qvl208 parameters, record descriptor, block descriptor or None,
#        header bytes, footer bytes)
LAYOUTS = {
    "v-data-counting": ("RECFM=V NOBDW RDWSELF=NO", (4, "big", 2, False), None, 0, 0),
    "vb-data-counting": ("RECFM=VB RDWSELF=NO", (4, "big", 2, False), IBM_BDW, 0, 0),
    "vb-little-endian": ("RECFM=VB RDWORDER=LE BDWORDER=LE", (4, "little", 2, True),
                         (4, "little", 2, True), 0, 0),
    "vb-little-endian-data": ("RECFM=VB RDWORDER=LE RDWSELF=NO BDWORDER=LE BDWSELF=NO",
                              (4, "little", 2, False), (4, "little", 2, False), 0, 0),
    "vb-two-byte-rdw": ("RECFM=VB RDWSIZE=2", (2, "big", 2, True), IBM_BDW, 0, 0),
    "vb-four-byte-bdw": ("RECFM=VB BDWNUM=4 BDWORDER=LE", IBM_RDW, (4, "little", 4, True), 0, 0),
    "v-four-byte-le": ("RECFM=V NOBDW RDWNUM=4 RDWORDER=LE", (4, "little", 4, True), None, 0, 0),
    "vb-header-footer": ("RECFM=VB", IBM_RDW, IBM_BDW, 128, 32),
    "v2-header-footer": ("RECFM=V2 RDWNUM=4 RDWORDER=LE", (4, "little", 4, False), None, 100, 7),
    "f-header-footer": ("RECFM=F LRECL=%d" % LRECL, None, None, 64, 64),
}


def word(layout, n):
    """The descriptor of layout for n bytes after it."""
    size, order, width, self_counting = layout
    number = (n + size if self_counting else n).to_bytes(width, "big")
    w = number + b"\0" * (size - width)
    return w if order == "big" else w[::-1]


def build(recs, rdw, bdw):
    """The records in a layout, blocked as qvl208 blocks VB output."""
    if rdw is None:
        return b"".join(recs)
    laid = [word(rdw, len(r)) + r for r in recs]
    if bdw is None:
        return b"".join(laid)
    out, block = b"", b""
    for r in laid:
        if block and 4 + len(block) + len(r) > BLKSIZE:
            out += word(bdw, len(block)) + block
            block = b""
        block += r
    if block:
        out += word(bdw, len(block)) + block
    return out


def read_ibm_vb(data):
    """The records of an IBM VB file, read by its own rules."""
    recs, i = [], 0
    while i < len(data):
        blk = int.from_bytes(data[i:i + 2], "big")
        if data[i + 2:i + 4] != b"\0\0" or blk < 8:
            raise ValueError("bad block descriptor at %d" % i)
        j, end = i + 4, i + blk
        while j < end:
            n = int.from_bytes(data[j:j + 2], "big")
            if data[j + 2:j + 4] != b"\0\0" or n < 4 or j + n > end:
                raise ValueError("bad record descriptor at %d" % j)
            recs.append(data[j + 4:j + n])
            j += n
        i = end
    return recs


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in LAYOUTS:
        print(__doc__)
        return 2
    qvl208, name = os.path.abspath(sys.argv[1]), sys.argv[2]
    params, rdw, bdw, head, foot = LAYOUTS[name]
    rng = random.Random(name)
    fixed = rdw is None
    recs = [bytes(rng.randrange(256) for _ in range(LRECL if fixed else rng.randrange(0, 297)))
            for _ in range(400)]
    body = build(recs, rdw, bdw)
    header = bytes(rng.randrange(256) for _ in range(head))
    footer = bytes(rng.randrange(256) for _ in range(foot))
    skips = (" HEADER=%d" % head if head else "") + (" FOOTER=%d" % foot if foot else "")
    size = "" if fixed else " LRECL=%d BLKSIZE=%d" % (LRECL, BLKSIZE)
    job = ("READ IN.DAT %s%s%s NORDW\n" % (params, size, skips) +
           "WRITE IBM.DAT RECFM=VB LRECL=%d BLKSIZE=%d NOTRUNC\n" % (LRECL + 4, BLKSIZE) +
           "WRITE BACK.DAT %s%s NOTRUNC\n" % (params, size))
    failures = []
    work = tempfile.mkdtemp(prefix="qvllay")
    try:
        with open(os.path.join(work, "IN.DAT"), "wb") as f:
            f.write(header + body + footer)
        with open(os.path.join(work, "job.ctl"), "w") as f:
            f.write(job)
        r = subprocess.run([qvl208, "-ctl", "job.ctl"], cwd=work, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE)
        if r.returncode != 0:
            failures.append("qvl208 ended with %d: %s" % (r.returncode, r.stdout.decode()[:300]))
        else:
            ibm = open(os.path.join(work, "IBM.DAT"), "rb").read()
            back = open(os.path.join(work, "BACK.DAT"), "rb").read()
            try:
                got = read_ibm_vb(ibm)
                if got != recs:
                    first = next(i for i in range(min(len(got), len(recs))) if got[i] != recs[i]) \
                        if got[:1] != recs[:1] or len(got) == len(recs) else min(len(got), len(recs))
                    failures.append("IBM VB: %d records, want %d; first difference at record %s"
                                    % (len(got), len(recs), first))
            except (ValueError, StopIteration) as e:
                failures.append("IBM VB: " + str(e))
            if back != body:
                at = next((i for i in range(min(len(back), len(body))) if back[i] != body[i]),
                          min(len(back), len(body)))
                failures.append("%s written again: %d bytes, want %d; first difference at %d"
                                % (name, len(back), len(body), at))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for f in failures:
        print("FAIL:", f)
    if not failures:
        print("%s: 400 records read, written in the IBM layout and in their own" % name)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
