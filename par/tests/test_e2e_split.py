"""The splittable rule against every end-to-end case: each case that
qvl208 --part-check calls splittable is run whole and through qvlpar in 7
parts, from the same directory and the same inputs, and must leave the same
files with the same bytes, the same return code, standard output and
summary. The cases are those of tests/e2e (QVL_E2E_DIR), set up as its
runner sets them up (in/, cmd, stdin, env)."""

import os
import shutil
import subprocess

import qvlpartest as t

E2E = os.environ.get("QVL_E2E_DIR", "")


def case_dirs():
    found = []
    for root, dirs, files in os.walk(E2E):
        if "cmd" in files:
            found.append(root)
            dirs[:] = []
    return sorted(found)


def case_args(case):
    """The command line of a case: its cmd file read as shell words."""
    script = 'eval "args=( $(cat "$1") )"; printf "%s\\0" "${args[@]}"'
    out = subprocess.run(["bash", "-c", script, "bash", os.path.join(case, "cmd")],
                         stdout=subprocess.PIPE, check=True).stdout
    return [a.decode() for a in out.split(b"\0")[:-1]]


def case_env(case):
    env = dict(os.environ)
    env.pop("QVLLST", None)
    path = os.path.join(case, "env")
    if os.path.exists(path):
        for line in t.read(path).decode().splitlines():
            if "=" in line:
                name, value = line.split("=", 1)
                env[name] = value
    return env


def list_name(env):
    return env.get("QVL_E2E_LIST", "QUAR.LST")


class EveryCase(t.ClusterTest):
    def setUp(self):
        super().setUp()
        if not os.path.isdir(E2E):
            self.fail("QVL_E2E_DIR must name the end-to-end cases")

    def reset(self, run, case):
        shutil.rmtree(run, ignore_errors=True)
        inputs = os.path.join(case, "in")
        if os.path.isdir(inputs):
            shutil.copytree(inputs, run, symlinks=True)
        else:
            os.mkdir(run)

    def compare(self, case, run):
        args = case_args(case)
        # The cases of the part options themselves are runs of one part already.
        if any(a.startswith(("-part", "--part")) for a in args):
            return False
        env = case_env(case)
        stdin_path = os.path.join(case, "stdin")
        stdin = t.read(stdin_path) if os.path.exists(stdin_path) else b""
        self.reset(run, case)
        verdict = t.run([t.QVL208, "--part-check"] + args, run, stdin=stdin, env=env)
        if verdict.stdout != b"splittable\n":
            return False
        whole = t.run([t.QVL208] + args, run, stdin=stdin, env=env)
        whole_files = t.files_of(run)
        self.reset(run, case)
        split = t.run([t.QVLPAR, "--qvl208", t.QVL208, "--scheduler", self.dask.address,
                       "--parts", "7", "--"] + args, run, stdin=stdin, env=env)
        split_files = t.files_of(run)
        name = list_name(env)
        self.assertEqual(split.returncode, whole.returncode, split.stderr.decode(errors="replace"))
        self.assertEqual(split.stdout, whole.stdout)
        whole_list = whole_files.pop(name, None)
        split_list = split_files.pop(name, None)
        self.assertEqual(sorted(split_files), sorted(whole_files))
        for path, data in whole_files.items():
            self.assertEqual(split_files[path], data, path)
        if whole_list is not None:
            self.assertEqual(t.summary(split_list or b""), t.summary(whole_list))
        return True

    def test_every_splittable_case(self):
        splittable = []
        with t.scratch() as d:
            run = os.path.join(d, "run")
            for case in case_dirs():
                # A case that runs the program in a setting of its own (without
                # the site files, through a link, under a wrap script that sets
                # limits, closes descriptors or makes links) gives it to the
                # one process it starts, not to the cluster's workers.
                if any(os.path.exists(os.path.join(case, name))
                       for name in ("disabled", "isolate", "link", "wrap")):
                    continue
                with self.subTest(os.path.relpath(case, E2E)):
                    if self.compare(case, run):
                        splittable.append(os.path.relpath(case, E2E))
        print("\nsplittable end-to-end cases, the same split as whole (%d):\n  %s"
              % (len(splittable), "\n  ".join(splittable)))
        self.assertTrue(splittable, "no case was splittable")


if __name__ == "__main__":
    t.main()
