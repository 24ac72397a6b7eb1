"""qvl208 -part: wherever a line file is cut (inside a line, on a line end,
inside a CR LF pair) the parts together hold every line once; an F file is
cut on its record grid; bad ranges are refused with a clear error.

The parts' records are written as V2, whose length words keep every record
boundary, so "the parts' files one after another equal the single run's
file" means the same records, none lost and none twice. No cluster here."""

import os
import random
import unittest

import qvlpartest as t


def v2_records(data):
    """The records of a V2 file (2-byte big-endian length, then the data)."""
    out, at = [], 0
    while at < len(data):
        n = int.from_bytes(data[at:at + 2], "big")
        out.append(data[at + 2:at + 2 + n])
        at += 2 + n
    return out


# Line files and the READ statement that reads them. The first holds every
# line end without EOL= (LF, CR LF, a lone CR, CR CR LF), empty lines, a
# last line without an end; the second lines longer than LRECL, which come
# as several records; the others a given line-end string.
MIXED = b"ab\ncd\r\n\r\n\nx\ry\r\r\nlonger line\r\n\rz\r\n\n\r\r\nend"
LINE_FILES = [
    ("LF, CR LF and CR", MIXED, "READ in.txt"),
    ("lines longer than LRECL", b"0123456789abc\r\nxy\n" + b"q" * 23 + b"\r\nlast\r", "READ in.txt RECFM=U LRECL=5"),
    ("EOL=CRLF", b"a\rb\r\n\r\nc\n\r\nd\r\r\n\r", "READ in.txt EOL=CRLF"),
    ("EOL=LF", b"a\r\nb\n\nc\rd\n", "READ in.txt EOL=LF"),
    ("EOL='ab'", b"xab" b"aab" b"ab" b"bab" b"aaab" b"b", "READ in.txt EOL='ab'"),
    ("a CR as the last byte", b"a\r\nb\r", "READ in.txt"),
]


class Cuts(unittest.TestCase):
    def setUp(self):
        t.require_programs(self)

    def records(self, d, read, cut=None):
        """The records a run reads: all of them, or those of the part cut."""
        part = [] if cut is None else ["-part", "%d,%d" % cut]
        out = os.path.join(d, "out.v2")
        if os.path.exists(out):
            os.remove(out)
        done = t.qvl208(d, part + ["!", read, "!", "WRITE out.v2 RECFM=V2"])
        self.assertIn(done.returncode, (0, 16), done.stdout)
        return v2_records(t.read(out))

    def check_cuts(self, d, read, size, cuts):
        whole = self.records(d, read)
        for points in cuts:
            edges = [0] + list(points) + [size]
            got = []
            for a, b in zip(edges, edges[1:]):
                got += self.records(d, read, (a, b - a))
            self.assertEqual(got, whole, "cut at %s" % (points,))

    def test_lines_cut_anywhere(self):
        rng = random.Random(19)
        for name, data, read in LINE_FILES:
            with self.subTest(name), t.scratch() as d:
                t.write(os.path.join(d, "in.txt"), data)
                size = len(data)
                twos = [(k,) for k in range(size + 1)]
                threes = [tuple(sorted(rng.sample(range(size + 1), 2))) for _ in range(25)]
                self.check_cuts(d, read, size, twos + threes)

    def test_a_part_starts_at_the_next_line_start(self):
        # Bytes 2 (\n ends line 1), 3-4 "cd", 5-6 CR LF: where parts of "ab\ncd\r\n..." begin.
        with t.scratch() as d:
            t.write(os.path.join(d, "in.txt"), MIXED)
            first = {0: b"ab", 1: b"cd", 2: b"cd", 3: b"cd", 4: b"", 6: b"", 7: b""}
            for offset, line in first.items():
                got = self.records(d, "READ in.txt", (offset, len(MIXED) - offset))
                self.assertEqual(got[0], line, "part at %d" % offset)

    def test_f_cut_on_the_grid(self):
        with t.scratch() as d:
            data = bytes(range(65, 65 + 26)) * 4 + b"tail"  # 26 records of 4, a short one
            t.write(os.path.join(d, "in.dat"), data)
            read = "READ in.dat RECFM=F LRECL=4"
            size = len(data)
            grid = list(range(0, size, 4))
            self.check_cuts(d, read, size, [(k,) for k in grid] + [(4, 40), (0, 104), (100, 104)])


class BadRanges(unittest.TestCase):
    """Each bad -part is refused before any record is read, with its reason."""

    def setUp(self):
        t.require_programs(self)

    def run_job(self, d, part, read, files):
        for name, data in files.items():
            t.write(os.path.join(d, name), data)
        return t.qvl208(d, ["-part", part, "!", read, "!", "WRITE out.dat"])

    # (name, -part value, READ statement, files, status, text on standard output or in the list)
    CASES = [
        ("past the end of a line file", "10,20", "READ in.txt", {"in.txt": b"abc\n" * 5}, 48,
         "-part range ends past the end of the file (20 bytes)."),
        ("past the end of an F file", "80,80", "READ in.dat RECFM=F LRECL=80",
         {"in.dat": b"x" * 80}, 48, "-part range ends past the end of the file (80 bytes)."),
        ("offset off the grid", "40,80", "READ in.dat RECFM=F LRECL=80",
         {"in.dat": b"x" * 240}, 48, "-part offset and length must be multiples of LRECL (80)."),
        ("length off the grid", "80,100", "READ in.dat RECFM=F LRECL=80",
         {"in.dat": b"x" * 240}, 48, "-part offset and length must be multiples of LRECL (80)."),
        ("a missing file", "0,1", "READ none.txt", {}, 48,
         "-part range ends past the end of the file (0 bytes)."),
        ("a V file", "0,4", "READ in.v RECFM=V NOBDW", {"in.v": b"\x00\x06\x00\x00ab" * 2}, 48,
         "-part cannot cut a RECFM=V file: only 0,12 (all of it)."),
        ("EOL=NO", "0,2", "READ in.txt EOL=NO", {"in.txt": b"abcd"}, 48,
         "-part cannot cut a RECFM=U EOL=NO file: only 0,4 (all of it)."),
        ("standard input", "0,1", "READ SYSIN", {}, 48, "-part needs a file on disk as first input."),
        ("a header", "0,4", "READ in.txt HEADER=2", {"in.txt": b"hdab\ncd\n"}, 48,
         "-part cannot be used with HEADER= or FOOTER=."),
        ("a keyed read", "0,4", "READ in.dat RECFM=F LRECL=4 KEYPOS=1 KEYLEN=1 KEY 'A'",
         {"in.dat": b"Aaaa"}, 48, "-part cannot be used with keyed or positioned reads."),
        ("a negative offset", "-1,5", "READ in.txt", {"in.txt": b"abc\n"}, 52, "Bad -part"),
        ("a negative length", "0,-5", "READ in.txt", {"in.txt": b"abc\n"}, 52, "Bad -part"),
        ("one number", "5", "READ in.txt", {"in.txt": b"abc\n"}, 52, "Bad -part"),
        ("not numbers", "a,b", "READ in.txt", {"in.txt": b"abc\n"}, 52, "Bad -part"),
    ]

    def test_refused(self):
        for name, part, read, files, status, text in self.CASES:
            with self.subTest(name), t.scratch() as d:
                done = self.run_job(d, part, read, files)
                self.assertEqual(done.returncode, status, done.stdout)
                shown = done.stdout + t.read(os.path.join(d, "QUAR.LST"))
                self.assertIn(text.encode(), shown)
                self.assertFalse(os.path.exists(os.path.join(d, "out.dat")) and
                                 t.read(os.path.join(d, "out.dat")) != b"")

    def test_without_input(self):
        with t.scratch() as d:
            done = t.qvl208(d, ["-part", "0,1", "!", "PRINT 'X'"])
            self.assertEqual(done.returncode, 48)
            self.assertIn(b"Bad -part", t.read(os.path.join(d, "QUAR.LST")))


if __name__ == "__main__":
    t.main()
