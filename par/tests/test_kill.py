"""A worker killed (SIGKILL) while it runs a part costs nothing: the part is
run again on another worker and the output is the single run's, byte for
byte.

To kill the worker at a known moment, qvlpar runs a stand-in for qvl208
that holds the fourth part on its first try: it notes its parent (the
worker that runs the part) and waits. The test kills that worker, and the
stand-in runs the real qvl208 for every other try and part."""

import os
import signal
import subprocess
import time
import unittest

import qvlpartest as t
from test_split import F_IN

WAIT = 60  # seconds the test waits for the part to be held, and for qvlpar

STAND_IN = """#!/bin/sh
# Holds the part "$QVLPAR_TEST_CUT" on its first try, runs qvl208 otherwise.
case " $* " in
*" $QVLPAR_TEST_CUT "*)
    if mkdir "$QVLPAR_TEST_HOLD/held" 2>/dev/null; then
        echo $PPID > "$QVLPAR_TEST_HOLD/held/worker.new"
        mv "$QVLPAR_TEST_HOLD/held/worker.new" "$QVLPAR_TEST_HOLD/held/worker"
        echo $$ > "$QVLPAR_TEST_HOLD/held/self"
        while :; do sleep 0.05; done
    fi;;
esac
exec "$QVLPAR_TEST_QVL208" "$@"
"""


def wait_for(path, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if os.path.exists(path):
            return True
        time.sleep(0.05)
    return False


def alive(pid, seconds=5):
    """Is process pid still running after up to seconds? A process that has
    ended but was not yet reaped (state Z) counts as ended."""
    end = time.monotonic() + seconds
    while True:
        try:
            with open("/proc/%d/stat" % pid) as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
        except OSError:
            return False
        if state == "Z" or time.monotonic() > end:
            return state != "Z"
        time.sleep(0.05)


class KilledWorker(unittest.TestCase):
    def setUp(self):
        t.require_programs(self)

    def test_part_is_run_again(self):
        records = len(F_IN) // 20  # 200 records in 7 parts: the 4th begins at record 85
        offset = 3 * records // 7 * 20
        length = 4 * records // 7 * 20 - offset
        cut = "-part %d,%d" % (offset, length)
        with t.scratch() as d, t.scratch() as hold:
            stand_in = os.path.join(hold, "qvl208")
            t.write(stand_in, STAND_IN.encode())
            os.chmod(stand_in, 0o755)
            job = ["!", "READ in.dat RECFM=F LRECL=20", "!", "IF P 1 = 'A'",
                   "!", "THEN WRITE sel.dat RECFM=F LRECL=20", "!", "THEN PRINT"]
            t.write(os.path.join(d, "in.dat"), F_IN)
            whole = t.qvl208(d, job)
            expected = t.read(os.path.join(d, "sel.dat"))
            whole_list = t.read(os.path.join(d, "QUAR.LST"))
            os.remove(os.path.join(d, "sel.dat"))
            os.remove(os.path.join(d, "QUAR.LST"))

            env = dict(os.environ, QVLPAR_TEST_CUT=cut, QVLPAR_TEST_HOLD=hold,
                       QVLPAR_TEST_QVL208=t.QVL208)
            qvlpar = subprocess.Popen(
                [t.QVLPAR, "--qvl208", stand_in, "--workers", "4", "--parts", "7", "--"] + job,
                cwd=d, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                stderr=subprocess.PIPE)
            held = None
            try:
                self.assertTrue(wait_for(os.path.join(hold, "held", "worker"), WAIT),
                                "the part was never started")
                worker = int(t.read(os.path.join(hold, "held", "worker")))
                held = int(t.read(os.path.join(hold, "held", "self")))
                os.kill(worker, signal.SIGKILL)
                out, err = qvlpar.communicate(timeout=WAIT)
            finally:
                if qvlpar.poll() is None:
                    qvlpar.kill()
                    qvlpar.communicate()
            self.assertEqual(qvlpar.returncode, whole.returncode, err.decode(errors="replace"))
            self.assertEqual(t.read(os.path.join(d, "sel.dat")), expected)
            self.assertEqual(t.summary(t.read(os.path.join(d, "QUAR.LST"))), t.summary(whole_list))
            self.assertIn(b"qvlpar: 7/7 parts done", err)
            # The held try died with its worker, where setpriv could arrange it.
            if held is not None and alive(held):
                os.kill(held, signal.SIGKILL)
                if subprocess.run(["sh", "-c", "command -v setpriv"],
                                  stdout=subprocess.DEVNULL).returncode == 0:
                    self.fail("the held part outlived its worker")


if __name__ == "__main__":
    t.main()
