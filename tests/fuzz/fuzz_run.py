#!/usr/bin/env python3
"""Robustness driver for qvl208: runs the program on generated control
statements and data files and collects every run that crashes.

A run counts as a crash when the program ends by a signal, prints a
sanitizer report on its log, or does not end within the time limit.
A run that ends through a logic error ("** Logic Error=") is collected
separately: user input should end as an error number, not as an
internal inconsistency.

Usage:  fuzz_run.py QVL208 [--seed N] [--runs N] [--timeout S] [--out DIR]
See README.md beside this script.
"""

import argparse
import hashlib
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
E2E = os.path.join(HERE, "..", "e2e")

# Statements that exercise every statement family; the generator starts from
# these, from the control files of the end-to-end cases and from mutations.
SEED_STATEMENTS = [
    "READ IN.DAT RECFM=F LRECL=80",
    "READ IN.DAT RECFM=V",
    "READ IN.DAT RECFM=VB NORDW",
    "READ IN.DAT RECFM=V2",
    "READ IN.DAT RECFM=MFV",
    "READ IN.DAT RECFM=U EOL=CRLF TABS=8 WORKLEN 200",
    "READ IN.DAT EOL=X'7C'",
    "READ IN.DAT EOL=NO LRECL=10",
    "READ IN.DAT KEY 'A' KEYPOS=1 KEYLEN=2",
    "READ IN.DAT REC 3",
    "READ IN.DAT RBA 10",
    "READ IN.DAT STARTKEY 'AB'",
    "READ IN.DAT BWD",
    "READ . DIR",
    "READ . DIRDATA",
    "READ DSN=20 AT 1",
    "READ DSN='IN.DAT'",
    "READ IN.DAT TIMES 3",
    "READ IN.DAT DEFER",
    "CAT IN2.DAT",
    "WRITE OUT.DAT",
    "WRITE OUT.DAT RECFM=VB LRECL=20",
    "WRITE OUT.DAT RECFM=F LRECL=4 FILL X'00'",
    "WRITE OUT.DAT RECFM=V2",
    "READ IN.DAT RECFM=V2 RDWSIZE=4",
    "READ IN.DAT RECFM=V2 RDWNUM=4 RDWORDER=LE NORDW",
    "READ IN.DAT RECFM=V2 RDWSELF=YES RDWORDER=LE",
    "WRITE OUT.DAT RECFM=V2 RDWNUM=4",
    "WRITE OUT.DAT RECFM=V2 RDWSIZE=4 RDWORDER=LE LRECL=70000",
    "READ IN.DAT RECFM=V2 RDWSIZE=3",
    "READ IN.DAT RECFM=F RDWORDER=LE",
    "CVPZ 1 3 TO 10 LEN 5 SIGN=ASCII",
    "UNPK 1 3 TO 10 LEN 5 SIGN EBCDIC",
    "OPTION SIGN=ASCII",
    "OPTION SIGN=XX",
    "OPTION CODEPAGE IBM037",
    "OPTION CODEPAGE 1140",
    "OPTION CODEPAGE BUILTIN",
    "OPTION CODEPAGE IBM999",
    "PACK 1 5 TO 10 LEN 3 SIGN=LEAD",
    "READ IN.DAT RECFM=VB RDWSELF=NO BDWORDER=LE HEADER=4 FOOTER=2",
    "READ IN.DAT RECFM=F LRECL=10 HEADER=3 REC 2",
    "PRINT TYPE=DE",
    "WRITE OUT.DAT RECFM=MFV",
    "WRITE OUT.TXT EOL=CRLF",
    "WRITE OUT.DAT FROM P 5 LEN 10",
    "UPDATE IN.DAT",
    "INSERT OUT.DAT",
    "DELETE IN.DAT",
    "OPEN OUT.DAT",
    "CLOSE IN.DAT",
    "OUT.DAT LRECL 80",
    "IF P 1 = 'A'",
    "IF P 1 LEN 2 <= 'AB'",
    "IF P 1 LEN 1 GE 'A' LE 'Z'",
    "IF P 5 50 = 'XY' PTR @F",
    "IF P 5 50 = 'XY' FILL",
    "IF P 1 = 123",
    "IF @A EQ NULL",
    "IF @A LT NULL",
    "IF EOF FILE=IN.DAT",
    "IF IN GT 100 FILE=IN.DAT",
    "IF POS 100 NE 'X'",
    "IF P 1 LEN 1 ONES X'80'",
    "IF P 1 LEN 1 MIXED X'0F'",
    "IF ANY = 'Q'",
    "IF RC GT 0",
    "IF LINE GT 10",
    "IF P L-1 LEN 1 = 'Z'",
    "IF P 1 LEN 4 = 1234 TYPE=P",
    "AND P 2 = 'B'",
    "OR P 3 = 'C'",
    "THEN PRINT",
    "THEN IF P 2 = 'B'",
    "ELSE PRINT TYPE=H",
    "ELSEIF P 3 = 'C'",
    "PRINT",
    "PRINT TYPE=C",
    "PRINT TYPE=H",
    "PRINT TYPE=D",
    "PRINT TYPE=DX",
    "PRINT TYPE=DA",
    "PRINT TYPE=DE",
    "PRINT TYPE=B",
    "PRINT TYPE=M",
    "PRINT TYPE=N",
    "PRINT TYPE=S",
    "PRINT TYPE X",
    "PRINT 'it''s'",
    "PRINT X'C1C2 C3'",
    "PRINT STOPAFT 5",
    "PRINT FROM P 3 LEN 5",
    "PRINT L 10",
    "PRINT DUMPALL",
    "PLOG",
    "LOG 'DONE'",
    "LOG 'ANSWER?' REPLY 20",
    "SPACE 3",
    "SPACE 300",
    "LINE 3",
    "SLEEP 0",
    "GOTO L1",
    "GO L1",
    "GO TO EOJ",
    "GOSUB L1",
    "RETURN",
    "EOJ",
    "STOP",
    "START",
    "SUSP",
    "L1",
    "ADD 5 TO 3 AT 10 TYPE=P",
    "DIV 4 AT 1 BY 3 REM 2 AT 20 INTO 4 AT 10",
    "ADD 1 TO @A TYPE=B",
    "SUB 1 FROM 2 AT 1 TYPE=B",
    "MULT 2 AT 1 BY 3 TYPE=Z",
    "MOVE 10 FROM 5 TO 20",
    "MOVE TO 20 FROM P 1 LEN 10",
    "MOVE P 1 L 5 TO 20",
    "MOVE 'ABC' TO 1",
    "MOVE DSN TO 1 LEN 8",
    "TRAN 1 10 'abc' 'xyz'",
    "TRAN 1 10 'ab' 'xyz'",
    "UPPER 1 20",
    "LOWER 1 20",
    "CVHC 1 8 TO 20",
    "CVCH 1 4 TO 20",
    "CVPZ 1 4 TO 10",
    "CVXY 1 2",
    "PACK 1 5 TO 10",
    "UNPK 1 3 TO 10",
    "P 10 LEN 1 OR X'80'",
    "P 10 = 'ABC'",
    "@A = 5",
    "@ = @+1",
    "POS 1",
    "L 80",
    "NOW L 80",
    "LRECL 40",
    "RC 4",
    "RANDOM 4 AT 1 TYPE=B RANGE 1 6",
    "CVDATE NOW TO DATECB",
    "CVDATE NOW",
    "COMPRESS",
    "EXPAND",
    "TOUCH OUT.DAT",
    "CALL QVLNOP 1 4",
    "FLAG 1",
    "OPTION PW 60",
    "OPTION DW 5",
    "OPTION PD 5",
    "OPTION PD 12 PW 80",
    "OPTION SEP ;",
    "OPTION SEP NO",
    "OPTION SEP AB",
    "OPTION ENVFAIL 'none'",
    "OPTION ENVFAIL CANCEL",
    "OPTION ENVFAIL NULL",
    "OPTION ENVFAIL XYZ",
    "OPTION CONTMAX 2000",
    "OPTION PRRECLEN NO",
    "OPTION DUMPENC XY",
    "OPTION HEAD 'MONTHLY RUN'",
    "OPTION NOENVVAR",
    "OPTION REPORT",
    "OPTION NOPSUM NOPCTL",
    "OPTION FILL",
    "OPTION NOFILL",
    "REPORT PW 80",
    "EQU N 5",
    "EQU INFILE IN.DAT",
    "EQU F A B",
    "EQU X X",
    "EQU %HOME% /u",
    "POS N+1",
    "P N+1",
    "READ '%HOME%/x.dat'",
    "READ %1",
    "PRINT %2",
    "PRINT '%QVLFZLOOP%'",
    "PRINT %QVLFZA%",
    "INC missing.ctl",
    "INC job.ctl",
    "INC inc1.ctl",
    "PRTCTL",
    "CANCEL",
    "QUIT",
    "END",
    "SYSTEM 'true'",
    "CHKP",
    "CKPT",
    "PDUMP",
    "EOF",
    "* comment",
    "*< comment ! read x",
    "*'a!b' ! read x",
]

# Pieces the token mutator inserts or substitutes.
TOKENS = [
    "READ", "WRITE", "IF", "THEN", "ELSE", "AND", "OR", "NOW", "PRINT", "P",
    "POS", "L", "LEN", "LENGTH", "LRECL", "AT", "FROM", "FR", "TO", "INTO",
    "TYPE", "TYPE=P", "TYPE=B", "TYPE=Z", "TYPE=C", "TYPE=F", "EQ", "NE",
    "LT", "GT", "<=", ">=", "=<", "<>", "NULL", "PTR", "@", "@A", "@B",
    "DIFF", "Diff", "DSN", "FN", "FSIZE", "FHDR", "VOLID", "RBA", "REC",
    "KEY", "KEYPOS", "KEYLEN", "RECFM", "RECFM=F", "RECFM=V", "RECFM=VB",
    "RECFM=V2", "RECFM=MFV", "RECFM=U", "EOL", "EOL=CRLF", "EOL=NO",
    "TABS", "TABS=8", "TABS=OFF", "WORKLEN", "W", "FILL", "PAD", "TRUNC",
    "NOTRUNC", "RDW", "NORDW", "BDW", "NOBDW", "STOPAFT", "TIMES", "S",
    "RDWSIZE=4", "RDWSIZE=2", "RDWNUM=4", "RDWORDER=LE", "RDWORDER=BE", "RDWSELF=YES",
    "RDWSELF=NO", "RDWSIZE", "SIGN=ASCII", "SIGN=EBCDIC", "SIGN", "SIGN=LEAD", "BDWORDER=LE",
    "BDWSELF=NO", "BDWNUM=4", "HEADER=7", "FOOTER=3", "HEADER", "CODEPAGE", "IBM037",
    "DATE", "UXLINE", "UXLRECL", "UXPD", "RETCD", "RC", "CN", "PARM",
    "COMRG", "PCB", "RPL", "SQLDA", "SQLCA", "UPSI", "LINE", "ANY", "EOF",
    "DIR", "DATA", "ONES", "ZEROS", "MIXED", "REVERSE", "RANGE", "BY",
    "REM", "DEFER", "APPEND", "RESET", "DEV", "3380", "VOL", "LABEL",
    "NO", "YES", "CAT", "EQU", "INC", "OPTION", "REPLY", "DUMPALL", "FILE",
    "0", "1", "-1", "2", "10", "80", "255", "256", "32767", "65535",
    "2147483647", "2147483648", "-2147483648", "4294967296",
    "99999999999999999999999999999999", "1+2", "5+-3", "5++3", "10+5-3",
    "L-10", "L+1", "@A+@B+5", "5+@A", "-", "+", "--", "1-", "0x10", "1E9",
    "'A'", "'AB'", "''", "'''", "'it''s'", "\"D\"", "X'C1'", "X'123'",
    "X''", "X'1G'", "X'", "x\"f\"", "'ABC' EBCDIC", "'abc' ASCII",
    "%1", "%2", "%9", "%0", "%", "%%", "%HOME%", "%QVLFZLOOP%",
    "%QVLFZA%", "%QVLFZB%", "%UNSET_QVL_NAME%", "%home%", "N", "N+1",
    "INFILE", "!", "\\", "/*", "./", "*", "*>note", ";", ",", "=", "\t",
    "\x00", "\x1a", "\xaa", "\xaa<", "\xff", "\r",
]

# Control characters and odd bytes that the line mutator splices in.
ODD_BYTES = ["\r", "\r\n", "\t", "\x00", "\x1a", "\x1c", "\xaa", "\xff",
             "\x7f", "\x80", "'", "\"", "!", "\\\n", "%", "=", ","]


def load_e2e_statements():
    """Returns the lines of every control file of the end-to-end cases."""
    lines = []
    for root, _dirs, files in os.walk(E2E):
        for name in files:
            if not (name.endswith(".ctl") or name == "stdin"):
                continue
            try:
                with open(os.path.join(root, name), encoding="latin-1") as f:
                    lines += [ln.rstrip("\n") for ln in f if ln.strip()]
            except OSError:
                pass
    return lines


def split_tokens(stmt):
    """Cuts a statement into rough tokens (quoted parts kept whole)."""
    return re.findall(r"[xX]?'[^']*'|\"[^\"]*\"|\S+", stmt)


def rand_number(rng):
    """A number that is valid, huge, negative or malformed."""
    return rng.choice([
        str(rng.randint(0, 10)), str(rng.randint(0, 100000)),
        str(rng.choice([2**31 - 1, 2**31, 2**32, 2**63, 2**64, 10**40])),
        "-" + str(rng.randint(0, 2**33)), "0" * rng.randint(1, 40),
        "9" * rng.randint(10, 600), "1" + "+1" * rng.randint(1, 300),
        str(rng.randint(0, 99)) + rng.choice(["A", ".5", "-", "+", "%1"]),
    ])


def rand_literal(rng):
    """A quoted or hexadecimal literal, sometimes long or malformed."""
    kind = rng.randrange(6)
    if kind == 0:
        return "'" + "".join(rng.choice("AB'%!x ") for _ in range(rng.randint(0, 40))) + "'"
    if kind == 1:
        n = rng.randint(0, 600)
        return "X'" + "".join(rng.choice("0123456789ABCDEFabcdef ,") for _ in range(n)) + "'"
    if kind == 2:
        return "'" + "Q" * rng.randint(200, 2100) + "'"
    if kind == 3:
        return rng.choice(["X'", "'", "\"", "X'0", "'a'b", "X\"GG\"", "x'''"])
    if kind == 4:
        return "'" + "%" + "N" * rng.randint(1, 300) + "%'"
    return "\"" + "".join(rng.choice("ab\"'%") for _ in range(rng.randint(0, 20))) + "\""


def mutate_tokens(rng, toks):
    """Applies one to four token mutations to the list in place."""
    for _ in range(rng.randint(1, 4)):
        op = rng.randrange(9)
        i = rng.randrange(len(toks) + 1)
        if op == 0 and toks:
            del toks[min(i, len(toks) - 1)]
        elif op == 1:
            toks.insert(i, rng.choice(TOKENS))
        elif op == 2 and toks:
            toks[min(i, len(toks) - 1)] = rng.choice(TOKENS)
        elif op == 3:
            toks.insert(i, rand_number(rng))
        elif op == 4:
            toks.insert(i, rand_literal(rng))
        elif op == 5 and len(toks) > 1:
            rng.shuffle(toks)
        elif op == 6:
            toks.insert(i, rng.choice("ABCDEFGHIJKLMNOPQRSTUVWXYZ@") * rng.randint(100, 2100))
        elif op == 7 and toks:
            j = min(i, len(toks) - 1)
            toks[j] = toks[j] * rng.randint(2, 5)
        elif op == 8:
            toks.insert(i, rng.choice(split_tokens(rng.choice(SEED_STATEMENTS)) or ["X"]))
    return toks


def mutate_line(rng, line):
    """Splices odd bytes into the text of a line or cuts it."""
    for _ in range(rng.randint(1, 3)):
        op = rng.randrange(4)
        i = rng.randint(0, len(line))
        if op == 0:
            line = line[:i] + rng.choice(ODD_BYTES) + line[i:]
        elif op == 1:
            line = line[:i]
        elif op == 2:
            line = line[:i] + " " * rng.randint(1, 700) + line[i:]
        else:
            line = line[:i] + line[i + rng.randint(1, 5):]
    return line


def gen_statement(rng, pool):
    """One statement: a seed, mutated at token or byte level."""
    stmt = rng.choice(pool)
    r = rng.random()
    if r < 0.25:
        return stmt
    if r < 0.85:
        return " ".join(mutate_tokens(rng, split_tokens(stmt)))
    return mutate_line(rng, stmt)


def gen_control(rng, pool):
    """A control file: a few statements, some joined by separators or
    continuations, with a READ of the data file most of the time."""
    stmts = []
    if rng.random() < 0.7:
        stmts.append(rng.choice([s for s in SEED_STATEMENTS if s.startswith("READ IN.DAT")]))
    for _ in range(rng.randint(1, 8)):
        stmts.append(gen_statement(rng, pool))
    out = []
    i = 0
    while i < len(stmts):
        line = stmts[i]
        i += 1
        while i < len(stmts) and rng.random() < 0.2:
            line += rng.choice([" ! ", "!", " \\\n ", "\\\n"]) + stmts[i]
            i += 1
        out.append(line)
    text = "\n".join(out)
    if rng.random() < 0.1:
        text = text.replace("\n", "\r\n")
    if rng.random() < 0.9:
        text += "\n"
    if rng.random() < 0.05:
        text += "\x1a"
    return text.encode("latin-1", "replace")


def be(n, width):
    """n as an unsigned big-endian number of width bytes (wrapped)."""
    return (n % (1 << (8 * width))).to_bytes(width, "big")


def rand_len(rng, good):
    """A descriptor length: mostly right, sometimes wrong or extreme."""
    return rng.choice([good, good, good, 0, 1, 3, 4, good + 1, good - 1,
                       0xFFFF, 0x7FFF, 0x8000, rng.randint(0, 0xFFFF)])


# Record prefixes of other layouts: (size, byte order, bytes of the length,
# whether it counts the prefix). GC0, GC1 and GC2 are the variable formats of
# COBOL programs.
LAYOUTS = {
    "GC0": (4, "big", 2, False), "GC1": (4, "big", 4, False), "GC2": (4, "little", 4, False),
    "V2LE": (2, "little", 2, False), "V2SELF": (2, "big", 2, True), "MIRROR": (4, "little", 2, False),
}

# V files of other systems: (record descriptor layout, block descriptor
# layout or None for no blocks), each as in LAYOUTS.
VLAYOUTS = {
    "VDATA": ((4, "big", 2, False), (4, "big", 2, True)),
    "VLE": ((4, "little", 2, True), (4, "little", 2, True)),
    "VLEDATA": ((4, "little", 2, False), None),
    "VRDW2": ((2, "big", 2, True), (4, "big", 2, True)),
    "VBDW4": ((4, "big", 2, True), (4, "little", 4, True)),
}


def word(rng, layout, n):
    """A descriptor of layout for n bytes after it: mostly right, sometimes
    a wrong length or non-zero bytes where the layout has zeros."""
    size, order, width, self_counting = layout
    count = rand_len(rng, n + size if self_counting else n)
    if width == 4 and rng.random() < 0.1:
        count = rng.choice([0xFFFFFFFF, 0x7FFFFFFF, 0x10000, rng.randrange(1 << 32)])
    number = (count % (1 << (8 * width))).to_bytes(width, "big")
    w = number + b"\0" * (size - width)
    if size > width and rng.random() < 0.1:
        w = number + bytes([rng.randrange(1, 256)]) + b"\0" * (size - width - 1)
    return w if order == "big" else w[::-1]


def prefix(rng, layout, n):
    """The prefix of an n-byte record in a layout of LAYOUTS."""
    return word(rng, LAYOUTS[layout], n)


def gen_data(rng):
    """A small data file in one of the record formats, often damaged."""
    fmt = rng.choice(["F", "V", "VB", "V2", "MFV", "U", "RAW"] + list(LAYOUTS) + list(VLAYOUTS))
    recs = [bytes(rng.randrange(256) if rng.random() < 0.3 else rng.choice(b"ABCXYZ 0123")
                  for _ in range(rng.choice([0, 1, 2, 5, 10, 80, 300, 5000])))
            for _ in range(rng.randint(0, 6))]
    if fmt == "F":
        data = b"".join(recs)
    elif fmt in ("V", "VB"):
        blocks = []
        for r in recs:
            rdw = be(rand_len(rng, len(r) + 4), 2) + be(rng.choice([0, 0, 0, 1, 0x8000]), 2)
            blocks.append(rdw + r)
        if fmt == "VB":
            body = b"".join(blocks)
            data = be(rand_len(rng, len(body) + 4), 2) + b"\0\0" + body
        else:
            data = b"".join(blocks)
    elif fmt == "V2":
        data = b"".join(be(rand_len(rng, len(r)), 2) + r for r in recs)
    elif fmt in LAYOUTS:
        data = b"".join(prefix(rng, fmt, len(r)) + r for r in recs)
    elif fmt in VLAYOUTS:
        rdw, bdw = VLAYOUTS[fmt]
        body = b"".join(word(rng, rdw, len(r)) + r for r in recs)
        data = body if bdw is None else word(rng, bdw, len(body)) + body
    elif fmt == "MFV":
        hdr = bytearray(rng.randrange(256) for _ in range(128))
        if rng.random() < 0.5:
            hdr[0:4] = rng.choice([b"\x30\x7e\x00\x00", b"\x30\x00\x00\x7c", b"\0\0\0\0"])
        if rng.random() < 0.3:
            hdr = hdr[:rng.randint(0, 127)]
        data = bytes(hdr) + b"".join(be(rand_len(rng, len(r)), 2) + r for r in recs)
    elif fmt == "U":
        ends = [b"\n", b"\r", b"\r\n", b"\n\r", b"", b"\t", b"\x1a", b"|"]
        data = b"".join(r.replace(b"\n", b"") + rng.choice(ends) for r in recs)
    else:
        data = bytes(rng.randrange(256) for _ in range(rng.randint(0, 700)))
    if rng.random() < 0.2 and data:
        data = data[:rng.randint(0, len(data))]
    if rng.random() < 0.12:
        # A file header and footer around the records, to be skipped.
        head, foot = rng.choice([0, 1, 7, 128, 3000]), rng.choice([0, 1, 5, 64])
        data = bytes(rng.randrange(256) for _ in range(head)) + data + b"T" * foot
        fmt += "|HEADER=%d FOOTER=%d" % (rng.choice([head, head, 0, head + 1]), foot)
    return fmt, data


# While a clean program is made, numbers and literals are always sound, so
# that the run gets past the compiler and exercises the engine.
CLEAN = [False]


def small(rng):
    """A number for a position or a length: mostly sound, now and then not."""
    r = rng.random()
    if CLEAN[0]:
        return str(rng.choice([1, 2, 3, 4, 5, 8, 10, 20, 80, rng.randint(1, 300)]))
    if r < 0.88:
        return str(rng.choice([1, 1, 2, 3, 4, 5, 8, 10, 20, 80, rng.randint(1, 300)]))
    if r < 0.97:
        return rng.choice(["0", "-1", "L", "L-1", "L-10", "L+5", "@", "@A", "@A+2", "DIFF",
                           "1+2", "10+5-3", "@A+@B", "L+L", "@A+@B+5", "DSN+@A", "@A-@B",
                           "2147483647", "2147483631", "65535", "32760"])
    return rand_number(rng)


def field(rng):
    """An operand that names bytes of the record or a special area."""
    form = rng.randrange(9)
    if form == 0:
        return "P " + small(rng)
    if form == 1:
        return "P %s LEN %s" % (small(rng), small(rng))
    if form == 2:
        return "P %s %s" % (small(rng), small(rng))
    if form == 3:
        return "%s AT %s" % (small(rng), small(rng))
    if form == 4:
        return rng.choice(["DSN", "FN", "FSIZE", "FHDR", "VOLID", "RBA", "DATE", "UXLINE",
                           "UXLRECL", "RETCD", "PARM", "CN"]) + rng.choice(["", " LEN 8", " LEN 300", " LEN 1"])
    if form == 5:
        return "POS " + small(rng) + " LEN " + small(rng) + " TYPE=" + rng.choice("BCPFZ")
    if form == 6:
        return "@" + rng.choice(["", "A", "B", "F"]) + rng.choice(["", " LEN 2", "+1 LEN 3"])
    if form == 7:
        return "P %s L %s" % (small(rng), small(rng))
    return "POS " + small(rng)


def value(rng):
    """A comparison value or a literal operand."""
    if CLEAN[0]:
        return rng.choice(["'A'", "'AB'", "' '", "X'C1'", "X'00'", "X'FF80'", "'XY'", "'ABC' EBCDIC"])
    return rng.choice([
        "'A'", "'AB'", "' '", "X'C1'", "X'00'", "X'FF80'", "'%s'" % ("Z" * rng.randint(0, 300)),
        small(rng), small(rng), "'ABC' EBCDIC", "'A'", "X'C1C2'",
        rand_literal(rng) if rng.random() < 0.3 else "'XY'"])


def condition(rng):
    """The body of an IF, AND, OR, THENIF or ELSEIF statement."""
    if CLEAN[0]:
        n = lambda: small(rng)
        return rng.choice([
            "P %s = %s" % (n(), value(rng)), "P %s LEN %s NE %s" % (n(), n(), value(rng)),
            "P %s LEN 1 GE 'A' LE 'Z'" % n(),
            "P %s %s = 'XY' PTR @F" % (lambda a: (a, a + rng.randint(1, 50)))(rng.randint(1, 50)),
            "EOF FILE=IN.DAT", "IN GT %s FILE=IN.DAT" % n(), "@A EQ NULL", "@F NE NULL",
            "RC GT 0", "LINE GT %s" % n(), "P %s LEN 1 ONES X'80'" % n(),
            "P L-1 LEN 1 = 'Z'", "POS %s NE 'X'" % n()])
    form = rng.randrange(7)
    if form == 0:
        return "EOF FILE=" + rng.choice(["IN.DAT", "IN2.DAT", "OUT.DAT"])
    if form == 1:
        return "%s GT %s FILE=IN.DAT" % (rng.choice(["IN", "INCOUNT", "REC"]), small(rng))
    if form == 2:
        return "%s %s %s" % (rng.choice(["RC", "LINE"]), rng.choice(["GT", "EQ", "LT"]), small(rng))
    if form == 3:
        return "%s %s NULL" % (rng.choice(["@A", "@", "@B"]), rng.choice(["EQ", "NE", "LT"]))
    if form == 4:
        return "P %s %s %s %s" % (small(rng), small(rng), rng.choice(["=", "NE"]), value(rng)) + \
            rng.choice(["", " PTR @F", " PTR @A REVERSE", " FILL"])
    op = rng.choice(["=", "EQ", "NE", "LT", "GT", "<=", ">=", "=<", "<>", "LOW", "HI", "ONES",
                     "MIXED", "ZEROS", "NOT", "\xaa", "\xaa<", "DIR", "DATA"])
    return "%s %s %s" % (field(rng) if form == 5 else "ANY", op, value(rng))


def out_params(rng):
    """File parameters of an output file."""
    return " ".join(rng.sample([
        "RECFM=" + rng.choice(["F", "FB", "V", "VB", "V2", "MFV", "U"]), "LRECL=" + small(rng),
        "EOL=" + rng.choice(["CRLF", "LF", "CR", "NO", "X'7C'", "'--'"]), "FILL X'00'", "PAD '*'",
        "TRUNC", "NOTRUNC", "RDW", "NORDW", "BDW", "NOBDW", "TABS=" + rng.choice(["OFF", "4", "8"]),
        "BLKSIZE=" + small(rng), "RESET", "APPEND", "FROM " + field(rng),
        "RECFM=V2 " + rng.choice(["RDWSIZE=4", "RDWNUM=4", "RDWNUM=4 RDWORDER=LE", "RDWSELF=YES",
                                  "RDWORDER=LE", "RDWSIZE=" + small(rng)])],
        rng.randint(0, 3)))


def operation(rng):
    """An operation statement: arithmetic, moves, translation, conversions,
    pointers, lengths and the return code, compression."""
    if CLEAN[0]:
        n = lambda: small(rng)
        span = lambda: (lambda a: (a, a + rng.randint(0, 30)))(rng.randint(1, 100))
        return rng.choice([
            "ADD %s TO %s AT %s TYPE=%s" % (n(), rng.choice([1, 2, 3, 4]), n(), rng.choice("PZ")),
            "ADD %s TO 4 AT %s TYPE=B" % (n(), n()),
            "SUB %s FROM %s AT %s TYPE=P" % (n(), rng.choice([1, 2, 3, 8]), n()),
            "MULT %s AT %s BY %s TYPE=P" % (rng.choice([2, 3, 8]), n(), n()),
            "DIV %s AT %s BY %s REM %s AT %s INTO %s AT %s" % (
                rng.choice([2, 4]), n(), rng.choice(["3", "0", n()]), rng.choice([1, 2]), n(),
                rng.choice([2, 4]), n()),
            "MOVE %s FROM %s TO %s" % (n(), n(), n()),
            "MOVE TO %s FROM P %s LEN %s" % (n(), n(), n()),
            "MOVE '%s' TO %s" % ("Q" * rng.randint(1, 40), n()),
            "TRAN %s %s 'abc' 'xyz'" % span(), "UPPER %s %s" % span(), "LOWER %s %s" % span(),
            "CVHC %s %s TO %s" % (span() + (n(),)), "CVCH %s %s TO %s" % (span() + (n(),)),
            "%s %s %s TO %s" % ((rng.choice(["CVPZ", "CVZP", "CVBP", "CVPB", "CVCB", "CVBC", "CVPC",
                                             "CVCP", "PACK", "UNPK", "PACKB", "UNPKB"]),) +
                                (lambda a: (a, a + rng.choice([0, 1, 3, 4, 7, 15])))(rng.randint(1, 100)) +
                                (n(),)),
            "%s %s AT %s TO %s AT %s SIGN=%s" % (rng.choice(["CVPZ", "UNPK", "CVBZ", "UNPKB"]),
                                                 rng.choice([2, 3, 4]), n(), rng.choice([3, 5, 7]),
                                                 n(), rng.choice(["ASCII", "EBCDIC", "LEAD"])),
            "PACK %s AT %s TO 4 AT %s SIGN=%s" % (rng.choice([3, 5, 7]), n(), n(),
                                                  rng.choice(["LEAD", "TRAIL"])),
            "TRAN %s %s CVEA" % span(), "TRAN %s %s CVAE" % span(),
            "P %s LEN %s OR X'80'" % (n(), n()), "P %s = 'ABC'" % n(),
            "P %s LEN 1 AND X'0F'" % n(),
            "RANDOM 4 AT %s TYPE=B RANGE 1 %s" % (n(), n()),
            "CVDATE NOW TO DATECB", "@A = %s" % n(), "@ = @+1", "LRECL %s" % n(),
            "RC %s" % rng.choice([0, 4, 8, 255])])
    t = " TYPE=" + rng.choice("PBZCF") if rng.random() < 0.6 else ""
    f = lambda: field(rng)
    v = lambda: value(rng) if rng.random() < 0.3 else small(rng)
    form = rng.randrange(16)
    if form == 0:
        return "%s %s %s %s%s" % (rng.choice(["ADD", "SUB"]), v(), rng.choice(["TO", "FROM"]), f(), t) + \
            rng.choice(["", " INTO " + f()])
    if form == 1:
        return "%s %s BY %s%s" % (rng.choice(["MULT", "DIV"]), f(), v(), t) + \
            rng.choice(["", " INTO " + f(), " REM " + f(), " REM %s INTO %s" % (f(), f())])
    if form == 2:
        return rng.choice(["MOVE %s FROM %s TO %s" % (small(rng), small(rng), small(rng)),
                           "MOVE %s TO %s" % (f(), f()), "MOVE TO %s FROM %s" % (small(rng), f()),
                           "MOVE %s TO %s" % (value(rng), f())])
    if form == 3:
        return "TRAN %s %s %s %s" % (small(rng), small(rng), value(rng), value(rng))
    if form == 4:
        return "%s %s %s" % (rng.choice(["UPPER", "LOWER"]), small(rng), small(rng))
    if form == 5:
        verb = rng.choice(["CV" + rng.choice("ABCDEFGHPZXC") + rng.choice("ABCDEFGHPZXC"),
                           "CV" + rng.choice("ABDEH"), "PACK", "UNPK", "PACKB", "UNPKB"])
        return "%s %s TO %s" % (verb, f(), f()) + rng.choice(["", " MASK '99,999'", t])
    if form == 6:
        return "P %s LEN %s %s %s" % (small(rng), small(rng), rng.choice(["OR", "AND", "XOR", "="]), value(rng))
    if form == 7:
        return "%s = %s" % (rng.choice(["@A", "@", "@B", "DIFF"]), rng.choice([small(rng), "@A+1", "@+1", "NULL", "L"]))
    if form == 8:
        return rng.choice(["LRECL ", "L ", "RC ", "RECSIZE "]) + small(rng)
    if form == 9:
        return "RANDOM %s%s RANGE %s %s" % (f(), t, small(rng), small(rng))
    if form == 10:
        return rng.choice(["COMPRESS", "EXPAND", "CMPRS %s TO %s" % (f(), f()), "XPND %s TO %s" % (f(), f())])
    if form == 11:
        return rng.choice(["CVDATE NOW TO DATECB", "CVDATE %s TO %s" % (f(), f()), "TOUCH OUT.DAT", "UTIME IN.DAT"])
    if form == 12:
        return "%s TO %s" % (f(), f())
    if form == 13:
        return "GEN %s %s" % (f(), v())
    if form == 14:
        return "ASSGN %s %s" % (f(), v())
    return "LET %s = %s" % (f(), v())


def action(rng):
    """An executable statement (without its class keyword)."""
    if rng.random() < 0.35:
        return operation(rng)
    form = rng.randrange(9 if CLEAN[0] else 12)
    if form < 3:
        return "PRINT" + rng.choice(["", " TYPE=" + rng.choice(["C", "H", "D", "DX", "DA", "DE", "B", "M", "N", "S"])]) + \
            rng.choice(["", " FROM " + field(rng), " " + value(rng), " L " + small(rng)]) + \
            rng.choice(["", "", " STOPAFT " + small(rng), " DUMPALL", " TIMES 2"])
    if form == 3:
        return "PLOG" + rng.choice(["", " TYPE=S", " TYPE=H", " FROM " + field(rng)])
    if form == 4:
        return "LOG " + value(rng) + rng.choice(["", " STOPAFT 2"])
    if form < 7 and CLEAN[0]:
        return "WRITE " + rng.choice(["OUT.DAT", "OUT2.DAT"]) + " " + " ".join(rng.sample([
            "RECFM=" + rng.choice(["F", "FB", "V", "VB", "V2", "MFV", "U", "V2 RDWSIZE=4",
                                   "V2 RDWNUM=4", "V2 RDWNUM=4 RDWORDER=LE"]),
            "LRECL=" + rng.choice(["4", "80", "300"]), "EOL=" + rng.choice(["CRLF", "LF", "CR"]),
            "FILL X'00'", "TRUNC", "NOTRUNC", "RESET", "APPEND"], rng.randint(0, 2)))
    if form < 7:
        return "WRITE " + rng.choice(["OUT.DAT", "OUT2.DAT", "IN.DAT", "DSN=" + field(rng)]) + " " + \
            out_params(rng) + rng.choice(["", "", "", " " + value(rng)])
    if form == 7:
        return rng.choice(["SPACE ", "LINE "]) + small(rng)
    if form == 8:
        if CLEAN[0]:
            return rng.choice(["UPDATE IN.DAT", "OPEN OUT.DAT", "CLOSE OUT.DAT", "GOTO EOJ", "STOP",
                               "GOTO L1", "GOSUB L2", "SYSTEM 'true'",
                               "CALL %s %s %s" % (rng.choice(["DUPSTR", "DUP2", "BR14", "CALLTEST", "NONE"]),
                                                  field(rng), value(rng))])
        return rng.choice(["UPDATE IN.DAT", "OPEN OUT.DAT", "CLOSE OUT.DAT", "GOTO EOJ", "STOP",
                           "GOTO L1", "GOSUB L2", "RETURN", "SUSP", "START", "SYSTEM 'true'",
                           "CALL QVLNOP " + field(rng), "FLAG " + small(rng)])
    if form == 9:
        return "PRINT '%s'" % rng.choice(["%1", "%HOME%", "%QVLFZLOOP%", "%QVLFZA%", "%UNSET_X%"])
    if form == 10:
        return "INSERT OUT.DAT " + out_params(rng)
    return "PRINT " + rand_literal(rng)


READ_PARAMS = {
    "F": ["RECFM=F LRECL=%d", "RECFM=FB LRECL=%d"],
    "V": ["RECFM=V", "RECFM=V NORDW", "LRECL=V"],
    "VB": ["RECFM=VB", "RECFM=VB NORDW", "RECFM=VB BDW RDW"],
    "V2": ["RECFM=V2", "RECFM=V2 RDW"],
    "GC0": ["RECFM=V2 RDWSIZE=4", "RECFM=V2 RDWSIZE=4 NORDW", "RECFM=V2 RDWSIZE=4 RDW LRECL=%d"],
    "GC1": ["RECFM=V2 RDWNUM=4", "RECFM=V2 RDWNUM=4 LRECL=%d", "RECFM=V2 RDWNUM=4 NORDW"],
    "GC2": ["RECFM=V2 RDWNUM=4 RDWORDER=LE", "RECFM=V2 RDWSIZE=4 RDWNUM=4 RDWORDER=LE RDW"],
    "V2LE": ["RECFM=V2 RDWORDER=LE", "RECFM=V2 RDWORDER=LE NORDW"],
    "V2SELF": ["RECFM=V2 RDWSELF=YES", "RECFM=V2 RDWSELF=YES RDW"],
    "MIRROR": ["RECFM=V2 RDWSIZE=4 RDWORDER=LE", "RECFM=V2 RDWSIZE=4 RDWORDER=LE NORDW"],
    "VDATA": ["RECFM=VB RDWSELF=NO", "RECFM=VB RDWSELF=NO NORDW", "RECFM=V RDWSELF=NO LRECL=%d"],
    "VLE": ["RECFM=VB RDWORDER=LE BDWORDER=LE", "RECFM=VB RDWORDER=LE BDWORDER=LE BLKSIZE=%d"],
    "VLEDATA": ["RECFM=V NOBDW RDWORDER=LE RDWSELF=NO", "RECFM=V RDWORDER=LE RDWSELF=NO NORDW"],
    "VRDW2": ["RECFM=VB RDWSIZE=2", "RECFM=VB RDWSIZE=2 RDW"],
    "VBDW4": ["RECFM=VB BDWNUM=4 BDWORDER=LE", "RECFM=VB BDWNUM=4 BDWORDER=LE NORDW"],
    "MFV": ["RECFM=MFV", "RECFM=MFV RDW"],
    "U": ["", "EOL=CRLF", "EOL=CR", "EOL=LF", "EOL=NO LRECL=%d", "EOL=X'7C'", "TABS=8 WORKLEN 300",
          "RECFM=U LRECL=%d", "TABS=4 W 500", "EOL='\t'"],
    "RAW": ["", "RECFM=U", "RECFM=V", "RECFM=F LRECL=%d", "RECFM=MFV"],
}


def read_statement(rng, fmt, name):
    """A READ of a data file, with parameters that mostly fit its format."""
    fmt, _, skips = fmt.partition("|")
    if rng.random() < 0.15:
        fmt = rng.choice(list(READ_PARAMS))
    params = rng.choice(READ_PARAMS[fmt])
    if skips:
        params += " " + skips
    if "%d" in params:
        params = params % rng.choice([1, 2, 4, 5, 10, 80, 300, 32760])
    if CLEAN[0]:
        extra = rng.choice(["", "", "", " WORKLEN 400", " KEY 'A' KEYPOS=1 KEYLEN=1", " REC 2",
                            " RBA 4", " TIMES 2", " STOPAFT 3"]) if name == "IN.DAT" else ""
        return ("READ %s %s%s" % (name, params, extra)).rstrip()
    extra = rng.choice(["", "", "", " WORKLEN " + small(rng), " KEY 'A' KEYPOS=1 KEYLEN=1",
                        " REC " + small(rng), " RBA " + small(rng), " INTO " + field(rng),
                        " TIMES 2", " STOPAFT 3", " DEFER", " KEY 'AB' KEYPOS=" + small(rng),
                        " KGE X'C1' KP 2 KL 1"])
    return ("READ %s %s%s" % (name, params, extra)).rstrip()


def gen_program(rng, fmt, fmt2):
    """A control file of mostly valid statements: options, names, the READ
    of the data file, then NOW statements and condition groups. Most of the
    programs are clean: sound numbers and literals, no mutation."""
    CLEAN[0] = rng.random() < 0.6
    try:
        return gen_program_body(rng, fmt, fmt2)
    finally:
        CLEAN[0] = False


def gen_program_body(rng, fmt, fmt2):
    """The statements of gen_program."""
    st = []
    for _ in range(rng.choice([0, 0, 0, 0, 1, 2])):
        if CLEAN[0]:
            st.append(rng.choice(["OPTION PD 12 PW 80", "OPTION NOPSUM", "OPTION DW 20", "OPTION REPORT",
                                  "OPTION SIGN=ASCII", "OPTION CODEPAGE IBM037",
                                  "OPTION CODEPAGE IBM1141",
                                  "OPTION PRRECLEN NO", "OPTION DUMPENC XY", "EQU N 5",
                                  "OPTION HEAD 'MONTHLY RUN'", "OPTION FILL", "OPTION RC_KEYNF 4"]))
        else:
            st.append(rng.choice([s for s in SEED_STATEMENTS if s.startswith(("OPTION", "REPORT", "EQU"))]))
    if rng.random() < 0.08:
        # Directory input over the run directory, which holds the data files.
        st.append(rng.choice(["READ ./*.DAT DIRDATA", "READ ./*.DAT DIR", "READ ./* DIR SORT S",
                              "READ ./IN* DIRDATA RECFM=V", "READ ./*.DAT DIRDATA SUB 2",
                              "READ . DIR", "READ ./*.ctl DIRDATA"]))
    elif rng.random() < 0.9:
        st.append(read_statement(rng, fmt, "IN.DAT"))
        if rng.random() < 0.15:
            st.append("CAT IN2.DAT")
        elif rng.random() < 0.15:
            st.append(read_statement(rng, fmt2, "IN2.DAT"))
    labels = False
    for _ in range(rng.randint(1, 4)):
        if rng.random() < 0.4:
            st.append(rng.choice(["", "NOW "]) + action(rng))
            continue
        st.append("IF " + condition(rng))
        for _ in range(rng.choice([0, 0, 1, 2])):
            st.append(rng.choice(["AND ", "OR "]) + condition(rng))
        st.append("THEN " + action(rng))
        for _ in range(rng.choice([0, 1])):
            st.append("THEN " + (action(rng) if CLEAN[0] or rng.random() < 0.8 else "IF " + condition(rng)))
        if rng.random() < 0.4:
            st.append("ELSE " + action(rng))
        if rng.random() < 0.1:
            st.append("ELSEIF " + condition(rng))
            st.append("THEN " + action(rng))
    if any("L1" in x or "L2" in x for x in st):
        st += ["L1", "PRINT 'AT L1'", "L2", "RETURN"]
        labels = True
    if not CLEAN[0] and rng.random() < 0.2:
        i = rng.randrange(len(st))
        st[i] = " ".join(mutate_tokens(rng, split_tokens(st[i]))) if rng.random() < 0.7 \
            else mutate_line(rng, st[i])
    sep = "\n" if CLEAN[0] else rng.choice(["\n"] * 6 + [" ! ", "!", " \\\n "])
    text = sep.join(st) + "\n"
    del labels
    return text.encode("latin-1", "replace")


def gen_case(rng, pool):
    """A whole run: control file, data files, arguments and environment."""
    fmt, data = gen_data(rng)
    fmt2, data2 = gen_data(rng)
    files = {"IN.DAT": data, "IN2.DAT": data2}
    if rng.random() < 0.75:
        files["job.ctl"] = gen_program(rng, fmt, fmt2)
    else:
        files["job.ctl"] = gen_control(rng, pool)
    if rng.random() < 0.3:
        files["inc1.ctl"] = gen_control(rng, pool)
    if rng.random() < 0.1:
        files["quarvel.nam"] = b"OPTION " + " ".join(
            mutate_tokens(rng, ["PD", "60"])).encode("latin-1", "replace") + b"\n"
    # Most runs name the control file; some read it from standard input.
    args = ["-ctl", "job.ctl"] if rng.random() < 0.85 else []
    if rng.random() < 0.3:
        args += [rng.choice(["ABC", "IN.DAT", "'q'", "%1", "X" * 300, ""])
                 for _ in range(rng.randint(1, 10))]
    if rng.random() < 0.05:
        args = ["-cor" + rng.choice(["M1", "M2", "HT", "XY", ""])] + args
    env = {"QVLFZLOOP": "%QVLFZLOOP%", "QVLFZA": "%QVLFZB%", "QVLFZB": "%QVLFZA%"}
    return files, args, env


SAN_RE = re.compile(r"(ERROR: AddressSanitizer|runtime error:|UndefinedBehaviorSanitizer|"
                    r"LeakSanitizer|AddressSanitizer:DEADLYSIGNAL|stack-overflow)")
FRAME_RE = re.compile(r"#\d+ 0x[0-9a-f]+ in (\S+) (\S+)")


GDB_FRAME_RE = re.compile(r"#\d+\s+(?:0x[0-9a-f]+ in )?(\w+) \(.*?\) at (\S+):\d+")


def project_frames(frames, count=3):
    """The first count frames that lie in the program's own sources."""
    mine = [(fn, os.path.basename(loc).split(":")[0]) for fn, loc in frames
            if "/work/main/" in loc or re.match(r"(s|cc|qvlcall)/", loc)]
    return ";".join(fn + "@" + src for fn, src in mine[:count])


def classify(rc, log, timed_out):
    """Returns (kind, signature) of a bad run, or None for a sound one.
    Kinds: sanitizer, signalN, timeout (with the looping routines),
    filelimit (the run wrote more than FILE_LIMIT bytes), logic."""
    text = log.decode("latin-1")
    if timed_out:
        if re.search(r"\bqvlss\b", text):
            # A program may loop by design (a keyed READ of one key, CLOSE
            # and READ of one file): one example of these is kept.
            return "timeout", "timeout selection"
        frames = project_frames(GDB_FRAME_RE.findall(text), 4)
        return "timeout", ("timeout compile | " + frames) if frames else "timeout (no stack)"
    m = SAN_RE.search(text)
    if rc == -signal.SIGXFSZ:
        return "filelimit", "filelimit"
    if m or rc < 0:
        kind = "sanitizer" if m else "signal%d" % -rc
        first = re.search(r"(runtime error: [^\n]*|ERROR: AddressSanitizer: [\w-]+)", text)
        where = project_frames(FRAME_RE.findall(text))
        what = re.sub(r"0x[0-9a-f]+|\d+", "N", first.group(1))[:80] if first else kind
        loc = re.search(r"(\S+\.cpp:\d+)", text)
        return kind, "%s | %s | %s" % (what, where, loc.group(1) if loc and not where else "")
    if b"** Logic Error=" in log:
        num = re.search(rb"Logic Error=(\d+)", log).group(1).decode()
        return "logic", "logic " + num
    return None


FILE_LIMIT = 64 << 20  # a run that writes more than this is stopped (SIGXFSZ)


def limit_files():
    """Child side: caps the size of every file the run writes."""
    import resource
    resource.setrlimit(resource.RLIMIT_FSIZE, (FILE_LIMIT, FILE_LIMIT))


def stack_of(pid):
    """The stack of a running process as gdb prints it, or the empty text."""
    if not shutil.which("gdb"):
        return ""
    try:
        r = subprocess.run(["gdb", "-p", str(pid), "-batch", "-ex", "bt 30"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=30)
        return r.stdout.decode("latin-1")
    except (OSError, subprocess.TimeoutExpired):
        return ""


def run_case(prog, files, args, env, timeout):
    """Runs one case in a fresh directory; returns (rc, log, timed_out);
    for a run that timed out the log ends with its stack."""
    work = tempfile.mkdtemp(prefix="qvlfz.")
    try:
        for name, data in files.items():
            with open(os.path.join(work, name), "wb") as f:
                f.write(data)
        full_env = dict(os.environ)
        full_env.pop("QVLLST", None)
        full_env.update(env)
        full_env["ASAN_OPTIONS"] = "detect_leaks=0:abort_on_error=0:halt_on_error=1"
        full_env["UBSAN_OPTIONS"] = "print_stacktrace=1:halt_on_error=1"
        stdin = subprocess.DEVNULL if "-ctl" in args else open(os.path.join(work, "job.ctl"), "rb")
        with open(os.path.join(work, ".log"), "w+b") as log_file:
            p = subprocess.Popen([prog] + args, cwd=work, env=full_env, stdin=stdin,
                                 stdout=subprocess.DEVNULL, stderr=log_file,
                                 start_new_session=True, preexec_fn=limit_files)
            timed_out = False
            try:
                p.wait(timeout=timeout)
            except subprocess.TimeoutExpired:
                timed_out = True
                stack = stack_of(p.pid)
                os.killpg(p.pid, signal.SIGKILL)
                p.wait()
            log_file.seek(0)
            log = log_file.read(200000)
            if timed_out:
                log += b"\n--- stack at the time-out ---\n" + stack.encode("latin-1")
            if stdin != subprocess.DEVNULL:
                stdin.close()
            return p.returncode, log, timed_out
    finally:
        shutil.rmtree(work, ignore_errors=True)


def save_case(out, kind, sig, files, args, env, log, n):
    """Keeps a bad run's inputs and log under out/<kind>-<hash>/."""
    d = os.path.join(out, "%s-%s" % (kind, hashlib.sha1(sig.encode()).hexdigest()[:8]))
    if os.path.isdir(d):
        return False
    os.makedirs(os.path.join(d, "in"))
    for name, data in files.items():
        with open(os.path.join(d, "in", name), "wb") as f:
            f.write(data)
    if "-ctl" not in args:
        with open(os.path.join(d, "stdin"), "wb") as f:
            f.write(files["job.ctl"])
    with open(os.path.join(d, "cmd"), "w") as f:
        f.write(" ".join("'" + a.replace("'", "'\\''") + "'" for a in args) + "\n")
    with open(os.path.join(d, "env"), "w") as f:
        f.write("".join("%s=%s\n" % kv for kv in env.items()))
    with open(os.path.join(d, "log"), "wb") as f:
        f.write(log[:20000])
    with open(os.path.join(d, "signature"), "w") as f:
        f.write("%s\ncase %d\n" % (sig, n))
    return True


def case_rng(seed, n):
    """The generator of case n: every case can be made again on its own."""
    return random.Random(seed * 1000003 + n)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("prog")
    ap.add_argument("--seed", type=int, default=208)
    ap.add_argument("--runs", type=int, default=2000)
    ap.add_argument("--first", type=int, default=0, help="number of the first case")
    ap.add_argument("--jobs", type=int, default=4, help="runs at the same time")
    ap.add_argument("--timeout", type=float, default=5.0)
    ap.add_argument("--out", default="fuzz-out")
    ap.add_argument("--no-logic", action="store_true", help="do not collect logic-error exits")
    ap.add_argument("--no-loops", action="store_true",
                    help="do not collect time-outs in the selection loop nor file-limit stops")
    a = ap.parse_args()
    # The runs use a copy of the program and its site files, so that a
    # rebuild while the driver runs does not disturb it.
    bindir = tempfile.mkdtemp(prefix="qvlfzbin.")
    for name in ("qvl208", "quarvel.nam", "quarvel.msg"):
        src = os.path.join(os.path.dirname(os.path.abspath(a.prog)), name)
        if os.path.exists(src):
            shutil.copy2(src, bindir)
    prog = os.path.join(bindir, "qvl208")
    pool = SEED_STATEMENTS + load_e2e_statements()
    os.makedirs(a.out, exist_ok=True)
    seen = {}
    start = time.time()

    def one(n):
        files, args, env = gen_case(case_rng(a.seed, n), pool)
        rc, log, timed_out = run_case(prog, files, args, env, a.timeout)
        return n, files, args, env, log, classify(rc, log, timed_out)

    from concurrent.futures import ThreadPoolExecutor
    done = 0
    with ThreadPoolExecutor(max_workers=a.jobs) as ex:
        for n, files, args, env, log, bad in ex.map(one, range(a.first, a.first + a.runs)):
            done += 1
            if bad and a.no_logic and bad[0] == "logic":
                bad = None
            if bad and a.no_loops and (bad[0] == "filelimit" or
                                       bad[1].startswith("timeout selection")):
                bad = None
            if bad:
                kind, sig = bad
                seen[sig] = seen.get(sig, 0) + 1
                if save_case(a.out, kind, sig, files, args, env, log, n):
                    print("case %d: %s: %s" % (n, kind, sig), flush=True)
            if done % 500 == 0:
                print("... %d runs, %d distinct faults, %.0f s" % (done, len(seen), time.time() - start),
                      flush=True)
    print("runs %d (cases %d-%d) seed %d time %.0f s distinct %d"
          % (done, a.first, a.first + a.runs - 1, a.seed, time.time() - start, len(seen)))
    for sig, count in sorted(seen.items(), key=lambda kv: -kv[1]):
        print("%6d  %s" % (count, sig))
    return 1 if seen else 0


if __name__ == "__main__":
    sys.exit(main())
