"""Helpers of the qvlpar tests: the programs under test, scratch directories,
a LocalCluster of the tests' own, and the comparison of a split run with the
single run of the same job.

CTest gives the programs in QVL208 and QVLPAR. Every run has a time limit,
every cluster listens on the loopback interface only and is closed by the
test that started it.
"""

import contextlib
import glob
import logging
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import warnings

QVL208 = os.environ.get("QVL208", "")
QVLPAR = os.environ.get("QVLPAR", "")
RUN_TIMEOUT = 120  # seconds any one program may take


def require_programs(test):
    # A test that cannot find what it tests fails: a skip would pass unseen.
    if not (os.access(QVL208, os.X_OK) and os.access(QVLPAR, os.X_OK)):
        test.fail("QVL208 and QVLPAR must name the programs under test")


@contextlib.contextmanager
def scratch():
    """A fresh directory that is removed afterwards."""
    path = tempfile.mkdtemp(prefix="qvlpartest.")
    try:
        yield path
    finally:
        shutil.rmtree(path, ignore_errors=True)


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def run(command, cwd, stdin=b"", timeout=RUN_TIMEOUT, env=None):
    """Runs command in cwd; the CompletedProcess with stdout and stderr."""
    return subprocess.run(command, cwd=cwd, input=stdin, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=timeout, env=env, check=False)


def qvl208(cwd, args, **kw):
    return run([QVL208] + list(args), cwd, **kw)


def qvlpar(cwd, options, args, **kw):
    return run([QVLPAR, "--qvl208", QVL208] + list(options) + ["--"] + list(args), cwd, **kw)


def unclocked(text):
    """text with the date and time of day of banners and headings masked."""
    return re.sub(rb"\d{4}/\d\d/\d\d \d\d:\d\d(:\d\d(\.\d)?)?", b"YYYY/MM/DD HH:MM", text)


def summary(list_text):
    """The joined or single summary of a list file: its lines from the last
    "SUMMARY.." on, without page headings (a title line and its underline)."""
    lines = list_text.decode(errors="replace").split("\n")
    starts = [i for i, line in enumerate(lines) if line == "SUMMARY.."]
    if not starts:
        return None
    kept = []
    skip_underline = False
    for line in lines[starts[-1]:]:
        if line.startswith("QUARVEL/"):
            skip_underline = True
            continue
        if skip_underline:
            skip_underline = False
            continue
        kept.append(line)
    return "\n".join(kept).rstrip("\n")


def files_of(directory):
    """{relative path: bytes} of the files under directory."""
    found = {}
    for root, _, names in os.walk(directory):
        for name in names:
            path = os.path.join(root, name)
            found[os.path.relpath(path, directory)] = read(path)
    return found


class LocalDask:
    """A LocalCluster of the test's own: processes on 127.0.0.1, no dashboard."""

    def __init__(self, workers=4):
        warnings.filterwarnings("ignore", category=DeprecationWarning)
        from distributed import Client, LocalCluster

        self.cluster = LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                                    host="127.0.0.1", scheduler_port=0, dashboard_address=None,
                                    worker_dashboard_address=None, memory_limit=0,
                                    silence_logs=logging.ERROR)
        self.client = Client(self.cluster)
        self.address = self.cluster.scheduler_address

    def close(self):
        self.client.close()
        self.cluster.close()


class ClusterTest(unittest.TestCase):
    """Tests that share one LocalDask of 4 workers, self.dask, started before
    the first of them and closed after the last."""

    @classmethod
    def setUpClass(cls):
        cls.dask = LocalDask(workers=4)

    @classmethod
    def tearDownClass(cls):
        cls.dask.close()

    def setUp(self):
        require_programs(self)


def whole_then_split(case, directory, inputs, args, options, stdin=b"", split=None):
    """Runs the job once whole and once through qvlpar, in the same directory
    (so that file names in the summaries are the same), starting each time
    from the inputs alone. Checks that both leave the same files with the
    same bytes, the same return code, standard output and summary, and, when
    split is True or False, that qvlpar did or did not cut the job into
    parts. Returns the two runs."""
    def reset():
        for name in os.listdir(directory):
            path = os.path.join(directory, name)
            shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)
        for name, data in inputs.items():
            write(os.path.join(directory, name), data)

    reset()
    whole = qvl208(directory, args, stdin=stdin)
    whole_files = files_of(directory)
    reset()
    parts = qvlpar(directory, options, args, stdin=stdin)
    split_files = files_of(directory)
    if split is not None:
        case.assertEqual(b" parts done\n" in parts.stderr, split, parts.stderr)
    split = parts
    case.assertEqual(split.returncode, whole.returncode, split.stderr.decode(errors="replace"))
    whole_list = whole_files.pop("QUAR.LST", None)
    split_list = split_files.pop("QUAR.LST", None)
    case.assertEqual(sorted(split_files), sorted(whole_files), "the files left differ")
    for name in whole_files:
        case.assertEqual(split_files[name], whole_files[name], "%s differs" % name)
    case.assertEqual(split.stdout, whole.stdout)
    if whole_list is not None:
        case.assertIsNotNone(split_list)
        case.assertEqual(summary(split_list), summary(whole_list))
    case.assertEqual(glob.glob(os.path.join(directory, ".qvlpar-*")), [],
                     "the part directories were not removed")
    return whole, split


def main():
    unittest.main(verbosity=2)
    sys.exit(0)
