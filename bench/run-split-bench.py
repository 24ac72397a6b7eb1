#!/usr/bin/env python3
"""Wall times of one job split by qvlpar against the same job run whole.

    python3 bench/run-split-bench.py BUILD_DIR [LINES] [RUNS]

A file of LINES lines of 80 characters (79 and a line feed; 6,000,000 by
default) is made in a scratch directory (on /dev/shm when there is one, so
the disk does not decide the figures). Three jobs run over it:

    select     the lines that begin with "A", written as lines
    copy       the file as RECFM=F LRECL=80 records into an F file
    translate  six translations of every line (upper, lower case in turn),
               then the selection: more work per record than reading it

Each runs RUNS times (5 by default) as one qvl208, then through qvlpar with
1, 2 and 4 workers (one part per worker): once with the LocalCluster that
qvlpar starts for itself, once on a cluster that is already running
(dask-scheduler and dask-worker on 127.0.0.1). The medians are shown, and
their ratio to the single run; every output is checked against the single
run's. Last, the cost of one part: the wall time of an empty part run by
qvl208 alone, and the time each further part adds to a qvlpar run on one
running worker.

The standard library only; qvlpar and the dask commands find their own
Python with the distributed package.
"""

import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

TEXT = "the quick brown fox jumps over the lazy dog 0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ"
WORKERS = (1, 2, 4)
START_TIMEOUT = 60  # seconds a running cluster may take to come up


def make_lines(path, count):
    """count lines: a letter (A to Z in turn), the line number, text; 80 bytes each."""
    letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    with open(path, "w") as f:
        for start in range(0, count, 100000):
            f.write("".join("%s%07d %-70.70s\n" % (letters[i % 26], i, TEXT)
                            for i in range(start, min(count, start + 100000))))


def timed(command, cwd, statuses):
    """Wall seconds of one run, which must end with one of statuses."""
    began = time.monotonic()
    done = subprocess.run(command, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    if done.returncode not in statuses:
        raise SystemExit("%s ended with status %d" % (" ".join(command), done.returncode))
    return time.monotonic() - began


def median_of(runs, command, cwd, before=None, statuses=(0,)):
    times = []
    for _ in range(runs):
        if before:
            before()
        times.append(timed(command, cwd, statuses))
    return statistics.median(times)


class RunningCluster:
    """dask-scheduler and WORKERS dask-worker processes on 127.0.0.1."""

    def __init__(self, workers, work):
        self.file = os.path.join(work, "scheduler-%d.json" % workers)
        quiet = {"stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}
        self.scheduler = subprocess.Popen(
            ["dask-scheduler", "--host", "127.0.0.1", "--port", "0", "--no-dashboard",
             "--scheduler-file", self.file], **quiet)
        self.workers = subprocess.Popen(
            ["dask-worker", "--scheduler-file", self.file, "--nworkers", str(workers),
             "--nthreads", "1", "--memory-limit", "0", "--no-dashboard", "--host", "127.0.0.1"],
            **quiet)
        self.address = self.wait(workers)

    def wait(self, workers):
        """The scheduler's address once all workers have joined it."""
        end = time.monotonic() + START_TIMEOUT
        while time.monotonic() < end:
            if os.path.exists(self.file):
                try:
                    with open(self.file) as f:
                        address = json.load(f)["address"]
                except (ValueError, KeyError):
                    address = None
                if address and self.count_workers(address) >= workers:
                    return address
            time.sleep(0.2)
        self.close()
        raise SystemExit("the running cluster did not come up")

    def count_workers(self, address):
        """The workers the scheduler knows, asked through qvlpar's Python."""
        script = ("import sys; from distributed import Client; "
                  "c = Client(sys.argv[1], timeout=5); print(len(c.nthreads())); c.close()")
        python = qvlpar_python()
        done = subprocess.run([python, "-c", script, address], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL)
        try:
            return int(done.stdout.decode().strip() or 0)
        except ValueError:
            return 0

    def close(self):
        for process in (self.workers, self.scheduler):
            process.terminate()
        for process in (self.workers, self.scheduler):
            try:
                process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


def qvlpar_python():
    """The interpreter qvlpar picks: the first of QVLPAR_PYTHON, python3 and
    /usr/bin/python3 that has the distributed package."""
    for candidate in (os.environ.get("QVLPAR_PYTHON"), "python3", "/usr/bin/python3"):
        path = candidate and shutil.which(candidate)
        if path and subprocess.run([path, "-c", "import distributed"],
                                   stderr=subprocess.DEVNULL).returncode == 0:
            return path
    raise SystemExit("no Python 3 with the distributed package: apt-get install python3-distributed")


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__.split("\n\n")[1])
    build = os.path.abspath(sys.argv[1])
    lines = int(sys.argv[2]) if len(sys.argv) > 2 else 6000000
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    qvl208 = os.path.join(build, "qvl208")
    qvlpar = os.path.join(build, "qvlpar")
    base = "/dev/shm" if os.access("/dev/shm", os.W_OK) else None
    work = tempfile.mkdtemp(prefix="qvlsplit.", dir=base)
    try:
        bench(qvl208, qvlpar, work, lines, runs)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def bench(qvl208, qvlpar, work, lines, runs):
    make_lines(os.path.join(work, "big.txt"), lines)
    print("%d lines, %d bytes in %s; medians of %d runs" % (
        lines, os.path.getsize(os.path.join(work, "big.txt")), work, runs))
    jobs = {
        "select": ["!", "READ big.txt", "!", "IF P 1 = 'A'", "!", "THEN WRITE out.txt"],
        "copy": ["!", "READ big.txt RECFM=F LRECL=80", "!", "WRITE out.txt RECFM=F LRECL=80"],
        "translate": ["!", "READ big.txt"]
        + ["!", "TRAN 1 LRECL UPPER", "!", "TRAN 1 LRECL LOWER"] * 3
        + ["!", "IF P 1 = 'a'", "!", "THEN WRITE out.txt"],
    }
    out = os.path.join(work, "out.txt")
    expected = os.path.join(work, "expected.txt")

    def fresh():
        if os.path.exists(out):
            os.remove(out)

    single = {}
    for name, job in jobs.items():
        single[name] = median_of(runs, [qvl208] + job, work, fresh)
        os.replace(out, expected + "." + name)

    rows = []
    for workers in WORKERS:
        own = ["--workers", str(workers), "--parts", str(workers)]
        cluster = RunningCluster(workers, work)
        try:
            running = ["--scheduler", cluster.address, "--parts", str(workers)]
            for name, job in jobs.items():
                split_own = median_of(runs, [qvlpar, "--qvl208", qvl208] + own + ["--"] + job,
                                      work, fresh)
                check_same(out, expected + "." + name)
                split_running = median_of(
                    runs, [qvlpar, "--qvl208", qvl208] + running + ["--"] + job, work, fresh)
                check_same(out, expected + "." + name)
                rows.append((name, workers, single[name], split_own, split_running))
        finally:
            cluster.close()

    print()
    print("| job | workers | one qvl208 | qvlpar, own LocalCluster | ratio | "
          "qvlpar, running cluster | ratio |")
    print("|---|---|---|---|---|---|---|")
    for name, workers, one, own, running in rows:
        print("| %s | %d | %.3f s | %.3f s | %.2f | %.3f s | %.2f |" % (
            name, workers, one, own, own / one, running, running / one))

    part_costs(qvl208, qvlpar, work, runs)


def part_costs(qvl208, qvlpar, work, runs):
    """The wall time of an empty part alone, and what each part adds to a run
    on one running worker (41 parts against 1 of a small file)."""
    small = os.path.join(work, "small.txt")
    make_lines(small, 4100)
    job = ["!", "READ small.txt", "!", "IF P 1 = 'A'", "!", "THEN WRITE out.txt"]
    partdir = os.path.join(work, "empty-part")

    def fresh_dir():
        shutil.rmtree(partdir, ignore_errors=True)
        os.mkdir(partdir)

    # A part alone that writes nothing ends with 16: only the whole decides.
    empty = median_of(runs, [qvl208, "-part", "0,0", "-partdir", partdir] + job, work, fresh_dir,
                      statuses=(16,))
    cluster = RunningCluster(1, work)
    try:
        run = [qvlpar, "--qvl208", qvl208, "--scheduler", cluster.address, "--parts"]
        one = median_of(runs, run + ["1", "--"] + job, work)
        many = median_of(runs, run + ["41", "--"] + job, work)
    finally:
        cluster.close()
    print()
    print("an empty part, qvl208 alone: %.1f ms" % (empty * 1000))
    print("each part on one running worker adds: %.1f ms (1 part %.3f s, 41 parts %.3f s)"
          % ((many - one) / 40 * 1000, one, many))


def check_same(path, expected):
    with open(path, "rb") as a, open(expected, "rb") as b:
        while True:
            x, y = a.read(1 << 20), b.read(1 << 20)
            if x != y:
                raise SystemExit("%s differs from the single run's output" % path)
            if not x:
                return


if __name__ == "__main__":
    main()
