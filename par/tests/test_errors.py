"""qvlpar's own failures: a clear message on standard error, a failing
status, and nothing written or left behind."""

import os
import socket
import time
import unittest

import qvlpartest as t
from test_split import F_IN

JOB = ["!", "READ in.dat RECFM=F LRECL=20", "!", "WRITE out.dat"]


def closed_port():
    """A loopback port that nothing listens on."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Failures(unittest.TestCase):
    def setUp(self):
        t.require_programs(self)

    def assert_nothing_left(self, d):
        self.assertEqual(sorted(os.listdir(d)), ["in.dat"])

    def test_unreachable_scheduler(self):
        with t.scratch() as d:
            t.write(os.path.join(d, "in.dat"), F_IN)
            address = "tcp://127.0.0.1:%d" % closed_port()
            began = time.monotonic()
            done = t.qvlpar(d, ["--scheduler", address, "--timeout", "2"], JOB)
            self.assertLess(time.monotonic() - began, 60)
            self.assertEqual(done.returncode, 255)
            self.assertIn(("qvlpar: the scheduler at %s cannot be reached" % address).encode(),
                          done.stderr)
            self.assert_nothing_left(d)

    def test_part_that_always_fails(self):
        with t.scratch() as d, t.scratch() as bin_dir:
            failing = os.path.join(bin_dir, "qvl208")
            # Checks like qvl208 (it passes --part-check on), fails every part.
            t.write(failing, ("#!/bin/sh\ncase \"$*\" in *-partdir*) echo broken >&2; exit 9;; esac\n"
                              "exec %s \"$@\"\n" % t.QVL208).encode())
            os.chmod(failing, 0o755)
            t.write(os.path.join(d, "in.dat"), F_IN)
            done = t.run([t.QVLPAR, "--qvl208", failing, "--workers", "2", "--parts", "3", "--"]
                         + JOB, d)
            self.assertEqual(done.returncode, 255)
            self.assertRegex(done.stderr.decode(),
                             r"qvlpar: part \d: qvl208 ended with status 9 before the end of its "
                             r"run:\nbroken")
            self.assert_nothing_left(d)

    def test_usage(self):
        # (options, text of the error)
        cases = [
            (["--parts", "0"], "--parts must be 1 or more"),
            (["--workers", "-2"], "--workers must be 1 or more"),
            (["--timeout", "0"], "--timeout must be above 0"),
            (["--parts", "x"], "invalid int value"),
        ]
        for options, text in cases:
            with self.subTest(options), t.scratch() as d:
                t.write(os.path.join(d, "in.dat"), F_IN)
                done = t.qvlpar(d, options, JOB)
                self.assertEqual(done.returncode, 2)
                self.assertIn(text.encode(), done.stderr)
                self.assert_nothing_left(d)

    def test_no_qvl208(self):
        with t.scratch() as d:
            t.write(os.path.join(d, "in.dat"), F_IN)
            done = t.run([t.QVLPAR, "--qvl208", os.path.join(d, "none"), "--"] + JOB, d)
            self.assertEqual(done.returncode, 255)
            self.assertIn(b"qvlpar: qvl208 not found", done.stderr)
            self.assert_nothing_left(d)


if __name__ == "__main__":
    t.main()
