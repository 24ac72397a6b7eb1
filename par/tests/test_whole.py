"""Jobs that cannot be split: qvl208 --part-check says why (one case for each
reason of the rule), and qvlpar says it on standard error and runs the job
whole, with what the single run gives. No cluster is started for them."""

import os
import unittest

import qvlpartest as t

LINES = b"Aone\nBtwo\nCthree\nAfour\nBfive\n"
F10 = b"REC1aaaaaaREC2bbbbbbREC3ccccccREC4dddddd"
V_FILE = b"\x00\x08\x00\x00abcd" b"\x00\x06\x00\x00ef"


def ctl(*statements):
    return ("\n".join(statements) + "\n").encode()


# (reason shown after "not splittable: ", files besides job.ctl, statements,
# arguments after -ctl job.ctl when the job needs some)
CASES = [
    ("TIMES", {"in.txt": LINES}, ctl("READ in.txt", "WRITE out.txt TIMES=2")),
    ("STOPAFT", {"in.txt": LINES}, ctl("READ in.txt", "WRITE out.txt STOPAFT=2")),
    ("a record number or count", {"in.txt": LINES},
     ctl("READ in.txt", "IF IN GT 2", "THEN WRITE out.txt")),
    ("a field of the common work area (DATE, PGNO, RETCD, UX...)", {"in.txt": LINES},
     ctl("READ in.txt", "MOVE 4 FROM UXINCNT TO 1", "WRITE out.txt")),
    ("START or SUSP", {"in.txt": LINES},
     ctl("READ in.txt", "IF P 1 = 'B'", "THEN START", "WRITE out.txt")),
    ("START or SUSP", {"in.txt": LINES},
     ctl("READ in.txt", "IF P 1 = 'B'", "THEN START", "IF P 1 = 'C'", "THEN SUSP",
         "WRITE out.txt")),
    ("CAT", {"in.txt": LINES, "in2.txt": LINES}, ctl("READ in.txt", "CAT in2.txt", "WRITE out.txt")),
    ("OPEN or CLOSE", {"in.dat": F10},
     ctl("READ in.dat RECFM=F LRECL=10", "CLOSE out.dat", "WRITE out.dat")),
    ("keyed or positioned reads of the first input file", {"in.dat": F10},
     ctl("READ in.dat RECFM=F LRECL=10 KEYPOS=1 KEYLEN=4 KEY 'REC2' STOPAFT=3",
         "WRITE out.dat")),
    ("UPDATE, INSERT or DELETE", {"in.dat": F10},
     ctl("READ in.dat RECFM=F LRECL=10 UPD", "IF P 1 = 'REC2'", "THEN UPDATE in.dat FROM 'XY'")),
    ("a second input read in the loop", {"in.txt": LINES, "in2.txt": LINES},
     ctl("READ in.txt", "READ in2.txt", "WRITE out.txt")),
    ("a second READ of the first input file", {"in.txt": LINES},
     ctl("READ in.txt", "READ in.txt", "WRITE out.txt")),
    ("RANDOM", {"in.dat": F10},
     ctl("READ in.dat RECFM=F LRECL=10", "RANDOM 4 AT 5 TYPE=C BASE 'SEED'", "WRITE out.dat")),
    ("GOTO EOJ, STOP or CANCEL (the run ends before its input does)", {"in.txt": LINES},
     ctl("READ in.txt", "IF P 1 = 'C'", "THEN GOTO EOJ", "WRITE out.txt")),
    ("GOTO EOJ, STOP or CANCEL (the run ends before its input does)", {"in.txt": LINES},
     ctl("READ in.txt", "IF P 1 = 'C'", "THEN STOP", "WRITE out.txt")),
    ("an EOF, DIR or DATA condition", {"in.txt": LINES},
     ctl("READ in.txt", "IF EOF FILE=in.txt", "THEN WRITE out.txt 'TRAILER'", "ELSE WRITE out.txt")),
    ("a work area (WORKLEN) keeps data from one record to the next", {"in.txt": LINES},
     ctl("OPTION WORKLEN 40", "READ in.txt", "WRITE out.txt")),
    ("the first input file in has RECFM=V: only F and U files are cut", {"in.v": V_FILE},
     ctl("READ in.v RECFM=V NOBDW", "WRITE out.v2 RECFM=V2")),
    ("output file out has RECFM=VB: only F, U and V2 files are joined", {"in.txt": LINES},
     ctl("READ in.txt", "WRITE out.vb RECFM=VB")),
    ("the first input file is a stream", {}, ctl("READ SYSIN", "WRITE out.txt")),
    ("the first input file has HEADER= or FOOTER=", {"in.txt": LINES},
     ctl("READ in.txt HEADER=5", "WRITE out.txt")),
    ("the first input file has EOL=NO", {"in.txt": LINES},
     ctl("READ in.txt EOL=NO LRECL=4", "WRITE out.txt")),
    ("SYSTEM (a command outside the job)", {"in.txt": LINES},
     ctl("READ in.txt", "SYSTEM 'true'", "WRITE out.txt")),
    ("LOG or PLOG (output to the log)", {"in.txt": LINES},
     ctl("READ in.txt", "LOG 'LOGGED'", "WRITE out.txt")),
    ("RC (the return code depends on the last record that set it)", {"in.txt": LINES},
     ctl("READ in.txt", "IF P 1 = 'B'", "THEN RC 3", "WRITE out.txt")),
    ("a pointer (@) read before each record sets it", {"in.dat": F10},
     ctl("READ in.dat RECFM=F LRECL=10", "IF P 1 = 'REC2'", "THEN @A = 3",
         "MOVE 2 FROM @A TO 1", "WRITE out.dat")),
    ("DIFF (it may keep the position of an earlier record)", {"in.dat": F10},
     ctl("READ in.dat RECFM=F LRECL=10", "IF P 1 4 = 'REC2'", "THEN WRITE hit.dat",
         "MOVE 'x' TO DIFF", "WRITE out.dat")),
    # PARM is the first plain argument: a change of it outlives the record.
    ("a statement changes a field outside the record (PARM, a name, a literal...)",
     {"in.txt": LINES}, ctl("READ in.txt", "MOVE 'A' TO PARM", "WRITE out.txt"), ["value"]),
    ("output file /dev/full is not a plain file", {"in.txt": LINES},
     ctl("READ in.txt", "WRITE /dev/full")),
    ("the statements have errors", {"in.txt": LINES}, ctl("READ in.txt", "WRITE")),
    ("the job reads no input file", {}, ctl("PRINT 'X'")),
]


class WholeRuns(unittest.TestCase):
    def setUp(self):
        t.require_programs(self)

    def test_check_says_why(self):
        for why, files, job, *args in CASES:
            with self.subTest(why), t.scratch() as d:
                for name, data in dict(files, **{"job.ctl": job}).items():
                    t.write(os.path.join(d, name), data)
                done = t.qvl208(d, ["--part-check", "-ctl", "job.ctl"] + sum(args, []))
                self.assertEqual(done.stdout.decode(), "not splittable: %s\n" % why)
                self.assertEqual(done.returncode, 1)
                self.assertEqual(sorted(os.listdir(d)), sorted(list(files) + ["job.ctl"]),
                                 "the check wrote a file")

    def test_run_whole(self):
        for why, files, job, *args in CASES:
            with self.subTest(why), t.scratch() as d:
                whole, split = t.whole_then_split(self, d, dict(files, **{"job.ctl": job}),
                                                  ["-ctl", "job.ctl"] + sum(args, []),
                                                  ["--parts", "7"],
                                                  split=False)
                self.assertIn(("qvlpar: not splittable: %s; the job runs whole\n" % why).encode(),
                              split.stderr)
                self.assertTrue(t.unclocked(split.stderr).endswith(t.unclocked(whole.stderr)),
                                split.stderr)

    def test_list_file_that_is_no_plain_file(self):
        with t.scratch() as d:
            t.write(os.path.join(d, "in.txt"), LINES)
            args = ["-lst", "/dev/full", "!", "READ in.txt", "!", "WRITE out.txt"]
            done = t.qvl208(d, ["--part-check"] + args)
            self.assertEqual(done.stdout, b"not splittable: the list file /dev/full is not a plain file\n")
            whole, split = t.whole_then_split(self, d, {"in.txt": LINES}, args, ["--parts", "7"])
            self.assertNotEqual(whole.returncode, 0)

    def test_two_names_of_one_file(self):
        # (arguments, reason with DIR for the run's directory)
        cases = [
            (["-lst", "out.txt", "!", "READ in.txt", "!", "WRITE out.txt"],
             "the list file out.txt is also output file DIR/out.txt"),
            (["-lst", "in.txt", "!", "READ in.txt", "!", "WRITE out.txt"],
             "the list file in.txt is also the input DIR/in.txt"),
            (["!", "READ in.txt", "!", "WRITE link.txt"],
             "output file DIR/link.txt is also the input DIR/in.txt"),
            (["!", "READ in.txt", "!", "WRITE a.txt", "!", "WRITE ./a.txt"],
             "output file DIR/./a.txt is also output file DIR/a.txt"),
            (["!", "READ in.txt", "!", "WRITE a.txt", "!", "WRITE sub/../a.txt"],
             "output file DIR/sub/../a.txt is also output file DIR/a.txt"),
            (["-lst", "sub/../l.lst", "-log", "l.lst", "!", "READ in.txt", "!", "WRITE a.txt"],
             "the log file l.lst is also the list file sub/../l.lst"),
        ]
        for args, why in cases:
            with self.subTest(why), t.scratch() as d:
                d = os.path.realpath(d)
                t.write(os.path.join(d, "in.txt"), LINES)
                os.symlink("in.txt", os.path.join(d, "link.txt"))
                os.mkdir(os.path.join(d, "sub"))
                done = t.qvl208(d, ["--part-check"] + args)
                self.assertEqual(done.stdout.decode(),
                                 "not splittable: %s\n" % why.replace("DIR", d))

    def test_file_that_cannot_be_made(self):
        # (arguments, reason with DIR for the run's directory): a file that
        # is not there must be made in a directory that is there.
        cases = [
            (["-lst", "nodir/x.lst", "!", "READ in.txt", "!", "WRITE out.txt"],
             "the list file nodir/x.lst cannot be made"),
            (["-lst", "in.txt/x.lst", "!", "READ in.txt", "!", "WRITE out.txt"],
             "the list file in.txt/x.lst cannot be made"),
            (["-log", "nodir/x.log", "!", "READ in.txt", "!", "WRITE out.txt"],
             "the log file nodir/x.log cannot be made"),
            (["!", "READ in.txt", "!", "WRITE nodir/out.txt"],
             "output file DIR/nodir/out.txt cannot be made"),
            (["!", "READ in.txt", "!", "WRITE in.txt/out.txt"],
             "output file DIR/in.txt/out.txt cannot be made"),
        ]
        for args, why in cases:
            with self.subTest(why), t.scratch() as d:
                d = os.path.realpath(d)
                t.write(os.path.join(d, "in.txt"), LINES)
                done = t.qvl208(d, ["--part-check"] + args)
                self.assertEqual(done.stdout.decode(),
                                 "not splittable: %s\n" % why.replace("DIR", d))
                self.assertEqual(done.returncode, 1)
                self.assertEqual(os.listdir(d), ["in.txt"], "the check wrote a file")

    def test_list_file_that_is_a_stream(self):
        # Directories under the streams' names show that a stream is not
        # taken for a file of that name; one under another name is.
        cases = [
            (["-lst", "stdout"], {}, "splittable"),
            (["-lst", "STDERR"], {}, "splittable"),
            ([], {"QVLLST": "stdout"}, "splittable"),
            ([], {"QVLLST": "StdErr"}, "splittable"),
            (["-lst", "stdout2"], {}, "not splittable: the list file stdout2 is not a plain file"),
        ]
        for args, env, verdict in cases:
            with self.subTest(args=args, env=env), t.scratch() as d:
                t.write(os.path.join(d, "in.txt"), LINES)
                for name in ("stdout", "stderr", "STDERR", "StdErr", "stdout2"):
                    os.mkdir(os.path.join(d, name))
                job = ["!", "READ in.txt", "!", "WRITE out.txt"]
                done = t.qvl208(d, ["--part-check"] + args + job, env=dict(os.environ, **env))
                self.assertEqual(done.stdout.decode(), verdict + "\n")

    def test_splittable(self):
        with t.scratch() as d:
            t.write(os.path.join(d, "in.dat"), F10)
            done = t.qvl208(d, ["--part-check", "--part-input", "!", "READ in.dat RECFM=F LRECL=10",
                                "!", "IF P 1 10 = 'b' PTR @B", "!", "THEN MOVE '-' TO @B LEN 1",
                                "!", "WRITE out.dat"])
            self.assertEqual(done.stdout, b"splittable\ninput F 10 40\n")
            self.assertEqual(done.returncode, 0)
            self.assertEqual(os.listdir(d), ["in.dat"])


if __name__ == "__main__":
    t.main()
