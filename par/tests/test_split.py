"""Jobs cut into 7 parts on a LocalCluster of 4 workers give the output files,
return code, standard output and summary of the single run of the same job."""

import os
import random
import subprocess
import unittest

import qvlpartest as t

LRECL = 20


def fixed_records(count, tail=b""):
    """count F records of LRECL bytes: a letter, the record number, letters;
    then tail (a short last record when not empty)."""
    rng = random.Random(19)
    records = []
    for i in range(count):
        body = "%s%04d" % (rng.choice("ABCDA"), i)
        body += "".join(rng.choice("abcdefgh ") for _ in range(LRECL - len(body)))
        records.append(body.encode())
    return b"".join(records) + tail


def lines(count, ends=(b"\n",), last_end=True):
    """count lines of 0 to 40 characters, each ended by one of ends."""
    rng = random.Random(count)
    out = []
    for i in range(count):
        text = "".join(rng.choice("abcAB xyz") for _ in range(rng.randint(0, 40))).encode()
        end = rng.choice(ends) if (last_end or i < count - 1) else b""
        out.append(text + end)
    return b"".join(out)


def ctl(*statements):
    return ("\n".join(statements) + "\n").encode()


F_IN = fixed_records(200)
U_IN = lines(300)
MIXED_IN = lines(250, ends=(b"\n", b"\r\n", b"\r"), last_end=False)

# (name, input files, control statements)
CASES = [
    ("selection of F records", {"in.dat": F_IN},
     ctl("READ in.dat RECFM=F LRECL=20", "IF P 1 = 'A'", "THEN WRITE sel.dat RECFM=F LRECL=20",
         "THEN PRINT")),
    ("MOVE and TRAN on lines, failing on short ones", {"lines.txt": U_IN},
     ctl("READ lines.txt", "MOVE '*' TO 2", "TRAN 1 5 UPPER", "WRITE out.txt")),
    ("F records to lines", {"in.dat": F_IN},
     ctl("READ in.dat RECFM=F LRECL=20", "WRITE out.txt RECFM=U")),
    ("lines to V2", {"lines.txt": U_IN}, ctl("READ lines.txt", "WRITE out.v2 RECFM=V2")),
    ("LF, CR LF and CR lines into V2 and lines", {"mixed.txt": MIXED_IN},
     ctl("READ mixed.txt", "IF P 1 = 'a'", "THEN WRITE a.v2 RECFM=V2", "ELSE WRITE rest.txt")),
    ("F records to V2 and F of another length", {"in.dat": F_IN},
     ctl("READ in.dat RECFM=F LRECL=20", "IF P 1 = 'B'", "THEN WRITE b.v2 RECFM=V2",
         "ELSE WRITE other.dat RECFM=F LRECL=12")),
    ("one record selected: most parts write nothing", {"in.dat": F_IN},
     ctl("READ in.dat RECFM=F LRECL=20", "IF P 2 4 = '0137'", "THEN WRITE one.dat")),
    ("nothing selected", {"in.dat": F_IN},
     ctl("READ in.dat RECFM=F LRECL=20", "IF P 1 = '#'", "THEN WRITE none.dat")),
    ("tests of positions outside the record", {"in.dat": F_IN},
     ctl("READ in.dat RECFM=F LRECL=20", "IF P 25 NE 'X'", "THEN WRITE x.dat")),
    ("a short last F record", {"in.dat": fixed_records(90, tail=b"short-7")},
     ctl("READ in.dat RECFM=F LRECL=20", "WRITE copy.dat RECFM=F LRECL=20",
         "WRITE copy.txt RECFM=U")),
    ("lines to standard output", {"lines.txt": U_IN},
     ctl("READ lines.txt", "IF P 1 = 'a'", "THEN WRITE STDOUT")),
    ("an empty input file", {"empty.txt": b""}, ctl("READ empty.txt", "WRITE out.txt")),
    ("a missing input file", {}, ctl("READ none.txt", "WRITE out.txt")),
    ("a search, and a change where it found", {"lines.txt": U_IN},
     ctl("READ lines.txt", "IF P 1 20 = 'ab' PTR @B", "THEN MOVE '--' TO @B", "WRITE out.txt")),
]


class SplitOnTheirCluster(t.ClusterTest):
    """Every case on one LocalCluster of 4 workers, reached by --scheduler."""

    def test_cases(self):
        for name, inputs, job in CASES:
            with self.subTest(name), t.scratch() as d:
                files = dict(inputs, **{"job.ctl": job})
                t.whole_then_split(self, d, files, ["-ctl", "job.ctl"],
                                   ["--scheduler", self.dask.address, "--parts", "7"], split=True)

    def test_parts_directories_elsewhere(self):
        with t.scratch() as d, t.scratch() as elsewhere:
            files = {"in.dat": F_IN, "job.ctl": CASES[0][2]}
            t.whole_then_split(self, d, files, ["-ctl", "job.ctl"],
                               ["--scheduler", self.dask.address, "--parts", "7",
                                "--workdir", elsewhere])
            self.assertEqual(os.listdir(elsewhere), [])

    def test_statements_on_standard_input(self):
        with t.scratch() as d:
            files = {"lines.txt": U_IN}
            t.whole_then_split(self, d, files, [],
                               ["--scheduler", self.dask.address, "--parts", "7"],
                               stdin=ctl("READ lines.txt", "IF P 1 = 'A'", "THEN WRITE a.txt",
                                         "/*"))

    def test_standard_input_left_alone_with_a_control_file(self):
        # The statements are in the control file: qvlpar must not wait for
        # the end of a standard input that stays open.
        with t.scratch() as d:
            t.write(os.path.join(d, "in.dat"), F_IN)
            t.write(os.path.join(d, "job.ctl"), CASES[0][2])
            qvlpar = subprocess.Popen(
                [t.QVLPAR, "--qvl208", t.QVL208, "--scheduler", self.dask.address, "--parts",
                 "7", "--", "-ctl", "job.ctl"], cwd=d, stdin=subprocess.PIPE,
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                qvlpar.wait(timeout=t.RUN_TIMEOUT)
            finally:
                qvlpar.stdin.close()
                if qvlpar.poll() is None:
                    qvlpar.kill()
                qvlpar.wait()
            self.assertEqual(qvlpar.returncode, 0)
            self.assertTrue(os.path.exists(os.path.join(d, "sel.dat")))

    def test_list_and_log_named_like_streams(self):
        # qvl208 takes a list file named stdout or stderr, in any case, for
        # that stream, and a -log file of such a name for a plain file.
        job = ["!", "READ in.dat RECFM=F LRECL=20", "!", "IF P 1 = 'A'", "!", "THEN WRITE a.dat"]
        cases = [(["-lst", "STDOUT"], "stdout"), (["-lst", "Stderr"], "stderr"),
                 (["-lst", "stdout"], "stdout"), (["-log", "stdout"], None),
                 (["-log", "STDERR"], None)]
        for args, stream in cases:
            with self.subTest(args), t.scratch() as d:
                t.write(os.path.join(d, "in.dat"), F_IN)
                whole = t.qvl208(d, args + job)
                whole_files = t.files_of(d)
                for name in os.listdir(d):
                    os.remove(os.path.join(d, name))
                t.write(os.path.join(d, "in.dat"), F_IN)
                split = t.qvlpar(d, ["--scheduler", self.dask.address, "--parts", "7"],
                                 args + job)
                split_files = t.files_of(d)
                self.assertEqual(split.returncode, whole.returncode, split.stderr)
                self.assertIn(b"qvlpar: 7/7 parts done\n", split.stderr)
                self.assertEqual(sorted(split_files), sorted(whole_files))
                self.assertEqual(split_files["a.dat"], whole_files["a.dat"])
                if stream is None:  # the log file: the banner, the same in both
                    self.assertEqual(t.unclocked(split_files[args[1]]),
                                     t.unclocked(whole_files[args[1]]))
                    self.assertEqual(split.stdout, whole.stdout)
                else:
                    got = t.summary(getattr(split, stream))
                    self.assertIsNotNone(got)
                    self.assertEqual(got, t.summary(getattr(whole, stream)))

    def test_progress(self):
        with t.scratch() as d:
            t.write(os.path.join(d, "in.dat"), F_IN)
            done = t.qvlpar(d, ["--scheduler", self.dask.address, "--parts", "7"],
                            ["!", "READ in.dat RECFM=F LRECL=20", "!", "WRITE out.dat"])
            self.assertEqual(done.returncode, 0)
            progress = [line for line in done.stderr.decode().splitlines()
                        if line.endswith("parts done")]
            self.assertEqual(progress, ["qvlpar: %d/7 parts done" % i for i in range(1, 8)])


class SplitOnItsOwnCluster(unittest.TestCase):
    """qvlpar's own LocalCluster of --workers 4."""

    def setUp(self):
        t.require_programs(self)

    def test_lines_to_v2(self):
        with t.scratch() as d:
            files = {"mixed.txt": MIXED_IN, "job.ctl": CASES[4][2]}
            t.whole_then_split(self, d, files, ["-ctl", "job.ctl"],
                               ["--workers", "4", "--parts", "7"])


if __name__ == "__main__":
    t.main()
