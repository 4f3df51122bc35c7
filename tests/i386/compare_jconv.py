#!/usr/bin/python3
"""jconv built for one target against jconv built for another, byte for byte.

usage: compare_jconv.py JCONV JCONV_OTHER [--count N] [--seed S] [--jobs J]

JCONV_OTHER may carry its emulator, e.g. "qemu-i386-static build/i386/tools/jconv/jconv".
Generated inputs (those of tests/reference/differential.py, some of them
grown to many blocks) go to every subcommand form in turn, on standard input,
as "-" and as a file; standard output, standard error and the exit code must
be the same. A few usage and file errors are compared as well. On a
difference it prints the command and the input, and exits 1.
"""

import argparse
import concurrent.futures
import os
import random
import shlex
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "reference"))
from differential import COMMANDS, generate  # noqa: E402

# Argument lists that end in an error, or print without reading a file.
FIXED = [["--help"], ["--version"], [], ["translate"], ["convert"], ["convert", "--to", "utf-32"],
         ["insert", "--as"], ["detect", "a", "b"], ["detect", "/nonexistent/jconv-input"]]


def grown(rnd):
    """Many generated inputs joined, past the stretch one bulk call takes."""
    out = bytearray()
    size = rnd.choice((5000, 20000, 100000))
    while len(out) < size:
        out += generate(rnd)
    return bytes(out)


def run(command, args, data):
    p = subprocess.run(command + args, input=data, capture_output=True, timeout=120)
    return p.returncode, p.stdout, p.stderr


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("jconv")
    ap.add_argument("other")
    ap.add_argument("--count", type=int, default=3000)
    ap.add_argument("--seed", type=int, default=None)
    ap.add_argument("--jobs", type=int, default=2)
    args = ap.parse_args()
    seed = args.seed if args.seed is not None else random.randrange(1 << 32)
    rnd = random.Random(seed)
    commands = (shlex.split(args.jconv), shlex.split(args.other))

    with tempfile.TemporaryDirectory(prefix="jconv-compare-") as tmp, \
            concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        cases = [(list(a), b"") for a in FIXED]
        for i in range(args.count):
            data = grown(rnd) if i % 50 == 0 else generate(rnd)
            cmd = list(COMMANDS[i % len(COMMANDS)])
            channel = (i // len(COMMANDS)) % 3
            if channel == 1 or (channel == 0 and cmd[0] == "insert"):
                cmd.append("-")
            elif channel == 2:
                path = os.path.join(tmp, "in%05d" % i)
                with open(path, "wb") as f:
                    f.write(data)
                cmd.append(path)
            cases.append((cmd, data))
        print("compare_jconv: seed %d, %d runs of each (%d command forms)"
              % (seed, len(cases), len(COMMANDS)), flush=True)
        results = [(cmd, data, pool.submit(run, commands[0], cmd, data),
                    pool.submit(run, commands[1], cmd, data)) for cmd, data in cases]
        differ = 0
        for cmd, data, one, other in results:
            a, b = one.result(), other.result()
            if a == b:
                continue
            differ += 1
            if differ <= 5:
                print("DIFFER: jconv %s" % " ".join(cmd))
                print("  input (%d bytes): %s" % (len(data), data[:200].hex(" ")))
                for label, (rc, out, err) in (("first", a), ("other", b)):
                    print("  %s: exit %d, stdout (%d) %s, stderr %r"
                          % (label, rc, len(out), out[:100].hex(" "), err[:200]))
    if differ:
        print("%d of %d runs differ; rerun with --seed %d" % (differ, len(cases), seed))
        return 1
    print("%d runs, the same bytes, errors and exit codes" % len(cases))
    return 0


if __name__ == "__main__":
    sys.exit(main())
