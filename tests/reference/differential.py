#!/usr/bin/python3
"""Differential test: jconv against the reference model in jconv_ref.py.

usage: differential.py JCONV_PATH [--count N] [--seed S] [options]

Feeds random byte strings, weighted toward the bytes that steer detection and
conversion, to every jconv subcommand (on standard input and from a file)
and compares standard output byte for byte with the model, and the count of
lost characters in jconv's warning with the model's. On a mismatch it
prints the input, the command and both outputs, and exits 1.

The model knows the legacy rules only: where the core's guess may take an
input for Unicode (a byte order mark, UTF-16 without one, or strict UTF-8
with a byte from 0x80 up before the first zero byte), the commands that
guess (detect, convert --to, insert without --as) are skipped for it, and
counted.

Two behaviours are open by design, see jconv_ref.py:
  --kana-byte any|HEX   second byte of EucKanaToJis for a byte with no table
                        entry: "any" (default) compares every other byte
  --jis-tail drop|copy|skip
                        JIS text ending inside an escape sequence: expect
                        nothing appended (drop, default), the fragment copied
                        (copy), or skip the comparisons that meet it (skip)
"""

import argparse
import concurrent.futures
import os
import random
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import jconv_ref as R  # noqa: E402

CODES = ("jis", "euc", "sjis")

COMMANDS = ([("detect",)]
            + [("convert", "--to", t) for t in CODES]
            + [("convert", "--from", f, "--to", t) for f in CODES for t in CODES]
            + [("insert",)]
            + [("insert", "--as", a) for a in ("sjis", "jis", "euc")])


def expected(cmd, data, kana_fill, jis_tail):
    """Model output for one command, whether it met the open JIS tail, and
    how many characters it lost."""
    hit = {}
    tail = "drop" if jis_tail == "skip" else jis_tail
    if cmd[0] == "detect":
        out = list((R.CODE_NAMES[R.DetectCode(data)] + "\n").encode())
    elif cmd[0] == "convert" and cmd[1] == "--to":
        out = R.ConvertCode(data, R.TARGETS[cmd[2]], kana_fill, tail, hit)
    elif cmd[0] == "convert":
        out = R.converter(cmd[2], cmd[4], kana_fill, tail, hit)(data)
    elif len(cmd) == 1:
        out = R.insert(data, None, tail, hit)
    else:
        out = R.insert(data, cmd[2], tail, hit)
    return out, bool(hit.get("jis_tail")), hit.get("lost", 0)


LOST_WARNING = re.compile(rb"^jconv: warning: (\d+) characters? could not be converted", re.M)


def reported_lost(stderr):
    """The count in jconv's warning of lost characters, 0 without one."""
    m = LOST_WARNING.search(stderr)
    return int(m.group(1)) if m else 0


# ------------------------------------------------------------- generation

def _atoms(rnd):
    """Byte pieces, weighted toward the ones that decide something."""
    def kana():
        k = rnd.randrange(0xA1, 0xE0)
        return bytes([k]) + (bytes([rnd.choice((0xDE, 0xDF))]) if rnd.random() < 0.4 else b"")

    def euc_kana():
        r = rnd.random()
        if r < 0.6:
            k = rnd.randrange(0xA1, 0xE0)
        elif r < 0.75:
            k = rnd.choice((0xDE, 0xDF))
        else:
            k = rnd.randrange(256)  # no table entry, or a 7-bit alias
        tail = b""
        if rnd.random() < 0.4:
            tail = bytes([0x8E, rnd.choice((0xDE, 0xDF, 0xDE, rnd.randrange(256)))])
        return bytes([0x8E, k]) + tail

    def sjis_pair():
        lead = rnd.choice((rnd.randrange(0x81, 0xA0), rnd.randrange(0xE0, 0xF0)))
        trail = rnd.choice((rnd.randrange(0x40, 0x7F), rnd.randrange(0x80, 0xFD)))
        return bytes([lead, trail])

    return [
        (12, lambda: bytes(rnd.choice(b"abcxyz 019,.") for _ in range(rnd.randrange(1, 6)))),
        (5, lambda: rnd.choice((b"\r\n", b"\r", b"\n", b"\r\r", b"\n\r"))),
        (4, lambda: rnd.choice((b"\x1b$B", b"\x1b$@", b"\x1b(B", b"\x1b(J"))),
        (1, lambda: bytes([0x1B, rnd.choice((0x24, 0x28, rnd.randrange(256))), rnd.randrange(256)])),
        (1, lambda: rnd.choice((b"\x1b", b"\x1b$", b"\x1b("))),
        (4, lambda: bytes([rnd.randrange(0x21, 0x7F), rnd.randrange(0x21, 0x7F)])),
        (4, kana),
        (3, euc_kana),
        (4, sjis_pair),
        (4, lambda: bytes([rnd.randrange(0xA1, 0xFF), rnd.randrange(0xA1, 0xFF)])),
        (2, lambda: bytes([rnd.choice((0x80, 0xA0, 0xFD, 0xFE, 0xFF, 0x8E, 0x8F))])),
        # JIS X 0212 in EUC-JP, a lead byte before a line break, JIS katakana.
        (2, lambda: bytes([0x8F, rnd.randrange(0xA1, 0xFF), rnd.randrange(0xA1, 0xFF)])),
        (2, lambda: bytes([rnd.randrange(0x81, 0xFF)]) + rnd.choice((b"\r\n", b"\n", b"\r"))),
        (2, lambda: rnd.choice((b"\x1b(I", b"\x0e", b"\x0f"))),
        (1, lambda: bytes([rnd.randrange(0xF0, 0xFF)])),
        (1, lambda: bytes([rnd.randrange(0xE0, 0xF0), rnd.randrange(0xE0, 0xF0)])),
        (1, lambda: bytes([rnd.randrange(0x00, 0x08)])),
        (1, lambda: bytes([rnd.randrange(256)])),
    ]


def _pick(rnd, weighted):
    total = sum(w for w, _ in weighted)
    r = rnd.uniform(0, total)
    for w, f in weighted:
        r -= w
        if r <= 0:
            return f()
    return weighted[-1][1]()


def _mix(rnd, atoms, length):
    out = bytearray()
    while len(out) < length:
        out += _pick(rnd, atoms)
    return bytes(out)


def _family_jis(rnd):
    # Mostly well-formed JIS, with the usual damage: high bytes and line
    # breaks inside double-byte runs, odd escapes, a cut-off ending.
    out = bytearray()
    for _ in range(rnd.randrange(1, 12)):
        out += rnd.choice((b"\x1b$B", b"\x1b$B", b"\x1b$@"))
        for _ in range(rnd.randrange(0, 10)):
            r = rnd.random()
            if r < 0.8:
                out += bytes([rnd.randrange(0x21, 0x7F), rnd.randrange(0x21, 0x7F)])
            elif r < 0.9:
                out += rnd.choice((b"\r\n", b" ", b"\n"))
            else:
                out += bytes([rnd.randrange(256)])
        out += rnd.choice((b"\x1b(B", b"\x1b(J", b"\x1bK1", b"\x1b(I", b"\x0e", b""))
        # Katakana after ESC ( I or SO, left by SI.
        out += bytes(rnd.choice(b"ab1_`\x0e\x0f \r\n") for _ in range(rnd.randrange(0, 6)))
    out += rnd.choice((b"", b"", b"\x1b", b"\x1b$", b"\x1b(", b"\x1b(B", b"\r\n"))
    return bytes(out)


def _family_encoded(rnd):
    # Valid-looking Shift_JIS or EUC-JP text with half-width katakana and a
    # damaged tail, so that the converters of both, not just detection, run.
    out = bytearray()
    euc = rnd.random() < 0.5
    for _ in range(rnd.randrange(1, 40)):
        r = rnd.random()
        if r < 0.3:
            out += b"ab\r\n"[: rnd.randrange(1, 5)]
        elif r < 0.6:
            j1, j2 = rnd.randrange(0x21, 0x7F), rnd.randrange(0x21, 0x7F)
            out += bytes([j1 | 0x80, j2 | 0x80]) if euc else bytes(R.JisPairToSjis(j1, j2))
        else:
            k = rnd.randrange(0xA1, 0xE0)
            mark = [rnd.choice((0xDE, 0xDF))] if rnd.random() < 0.5 else []
            if euc:
                out += bytes([0x8E, k] + ([0x8E] + mark if mark else []))
            else:
                out += bytes([k] + mark)
    if euc and rnd.random() < 0.7:
        # a deciding EUC byte somewhere
        at = rnd.randrange(0, len(out) + 1)
        out[at:at] = bytes([rnd.randrange(0xB0, 0xD0), rnd.randrange(0xF0, 0xFF)])
    if euc and rnd.random() < 0.5:
        # a JIS X 0212 character (rows 0xB0-0xED hold kanji) somewhere
        at = rnd.randrange(0, len(out) + 1)
        out[at:at] = bytes([0x8F, rnd.randrange(0xB0, 0xEE), rnd.randrange(0xA1, 0xFF)])
    out += rnd.choice((b"", b"", b"\x8e", b"\x88", b"\xb0", b"\xb6", b"\x8e\xb6\x8e",
                       b"\x80", b"\xff", b"\x00", b"\x8e\x20"))
    return bytes(out)


def _family_long(rnd):
    # Past the prescan's reach: a clean prefix, then the deciding bytes near
    # and after position 512.
    fill = rnd.choice((b"a", b"ab\r\n", b"\xa4\xa2", b"\x1b(Bx"))
    prefix = (fill * 700)[: rnd.randrange(500, 640)]
    tail = bytes(rnd.choice((0x00, 0x01, 0x07, 0xFF, 0x1B, 0x24, 0x42, 0x40, 0x8E,
                             0x82, 0xA0, 0xA4, 0xE0, 0xF0, 0xFD, 0x61, 0x0A, 0x20))
                 for _ in range(rnd.randrange(0, 8)))
    rest = b""
    if rnd.random() < 0.5:
        rest = _mix(rnd, _atoms(rnd), rnd.randrange(0, 60))
    return prefix + tail + rest


def _family_tiny(rnd):
    pool = (0x00, 0x07, 0x08, 0x0A, 0x0D, 0x1B, 0x24, 0x28, 0x40, 0x42, 0x4A,
            0x61, 0x80, 0x82, 0x8E, 0x9C, 0x9F, 0xA0, 0xA1, 0xA4, 0xB6, 0xDE,
            0xDF, 0xE0, 0xEF, 0xF0, 0xFD, 0xFE, 0xFF)
    return bytes(rnd.choice(pool) for _ in range(rnd.randrange(0, 6)))


def generate(rnd):
    r = rnd.random()
    if r < 0.30:
        length = rnd.choice((rnd.randrange(0, 40), rnd.randrange(0, 200), rnd.randrange(0, 700)))
        return _mix(rnd, _atoms(rnd), length)[:length]
    if r < 0.50:
        return _family_jis(rnd)
    if r < 0.70:
        return _family_encoded(rnd)
    if r < 0.85:
        return _family_long(rnd)
    return _family_tiny(rnd)


# ------------------------------------------------------------------- running

BOMS = (b"\xff\xfe", b"\xfe\xff", b"\x00\x00\xfe\xff")


def utf16_reads_as_text(data, order):
    """Whether data read as UTF-16 in order ("le" or "be") is text: no odd
    last byte, lone surrogate or control character but tab, CR and LF. The
    guess also asks that code page 932 holds most of it: not modelled, so
    this says "may be" more often than the guess says "is"."""
    if len(data) % 2:
        return False
    units = [int.from_bytes(data[i:i + 2], "little" if order == "le" else "big")
             for i in range(0, len(data), 2)]
    i = 0
    while i < len(units):
        u = units[i]
        if 0xD800 <= u <= 0xDBFF and i + 1 < len(units) and 0xDC00 <= units[i + 1] <= 0xDFFF:
            i += 2
            continue
        if (u < 0x20 and u not in (0x09, 0x0A, 0x0D)) or 0x7F <= u <= 0x9F \
                or 0xD800 <= u <= 0xDFFF or u >= 0xFFFE:
            return False
        i += 1
    return True


def may_be_unicode(data):
    """Whether the guess may read data as Unicode, outside the model: a
    UTF-16 or UTF-32 byte order mark, UTF-16 without one for data with a
    zero byte, or strict UTF-8 with a byte from 0x80 up (a UTF-8 byte order
    mark included) before the first zero byte."""
    if data.startswith(BOMS):
        return True
    if b"\x00" in data and (utf16_reads_as_text(data, "le") or utf16_reads_as_text(data, "be")):
        return True
    text = data.split(b"\x00", 1)[0]
    try:
        text.decode("utf-8")  # strict: no overlong form, surrogate or cut-off sequence
    except UnicodeDecodeError:
        return False
    return any(b >= 0x80 for b in text)


def guesses(cmd):
    return cmd[0] == "detect" or cmd[:2] == ("convert", "--to") or cmd == ("insert",)


def run_one(jconv, cmd, data, path, channel):
    """channel: 'stdin' (no FILE), 'dash' (FILE is -), or 'file'."""
    if channel == "stdin" and cmd[0] == "insert":
        channel = "dash"  # insert names its FILE
    argv = [jconv, *cmd]
    if channel == "dash":
        argv.append("-")
    elif channel == "file":
        argv.append(path)
    p = subprocess.run(argv, input=b"" if channel == "file" else data,
                       capture_output=True, timeout=60)
    return argv, p


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("jconv")
    ap.add_argument("--count", type=int, default=3000)
    ap.add_argument("--seed", type=int, default=None)
    ap.add_argument("--kana-byte", default="any")
    ap.add_argument("--jis-tail", choices=("drop", "copy", "skip"), default="drop")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--max-report", type=int, default=10,
                    help="mismatches printed in full")
    args = ap.parse_args()

    seed = args.seed if args.seed is not None else random.randrange(1 << 32)
    kana_fill = None if args.kana_byte == "any" else int(args.kana_byte, 16)
    rnd = random.Random(seed)
    inputs = [generate(rnd) for _ in range(args.count)]
    print("differential: seed %d, %d inputs, %d commands each"
          % (seed, len(inputs), len(COMMANDS)), flush=True)

    passed = failed = skipped = 0
    detected = {}
    failed_by_command = {}
    channels = ("stdin", "dash", "file")
    with tempfile.TemporaryDirectory(prefix="jconv-diff-") as tmp, \
            concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        jobs = []
        for i, data in enumerate(inputs):
            path = os.path.join(tmp, "in%05d.txt" % i)
            with open(path, "wb") as f:
                f.write(data)
            name = R.CODE_NAMES[R.DetectCode(data)]
            detected[name] = detected.get(name, 0) + 1
            unicode_guess = may_be_unicode(data)
            for j, cmd in enumerate(COMMANDS):
                if unicode_guess and guesses(cmd):
                    skipped += 1
                    continue
                want, open_tail, lost = expected(cmd, data, kana_fill, args.jis_tail)
                if open_tail and args.jis_tail == "skip":
                    skipped += 1
                    continue
                channel = channels[(i + j) % 3]
                fut = pool.submit(run_one, args.jconv, cmd, data, path, channel)
                jobs.append((fut, cmd, data, want, lost))
        for fut, cmd, data, want, lost in jobs:
            argv, p = fut.result()
            if p.returncode == 0 and R.matches(want, p.stdout) and reported_lost(p.stderr) == lost:
                passed += 1
                continue
            failed += 1
            name = " ".join(argv[1:1 + len(cmd)])
            failed_by_command[name] = failed_by_command.get(name, 0) + 1
            if failed <= args.max_report:
                print("MISMATCH: %s" % " ".join(os.path.basename(a) if a.startswith(tmp) else a
                                                 for a in argv[1:]))
                print("  input    (%d): %s" % (len(data), data.hex(" ")))
                print("  expected (%d): %s" % (len(want), R.show(want)))
                print("  actual   (%d): %s" % (len(p.stdout), p.stdout.hex(" ")))
                print("  lost: expected %d, reported %d" % (lost, reported_lost(p.stderr)))
                if p.returncode != 0:
                    print("  exit %d, stderr: %s" % (p.returncode,
                                                     p.stderr.decode(errors="replace").strip()))
    print("inputs by detected code: %s" % ", ".join(
        "%s %d" % (k, v) for k, v in sorted(detected.items())))
    if failed:
        print("failures by command: %s" % ", ".join(
            "%s: %d" % kv for kv in sorted(failed_by_command.items())))
        print("seed %d; rerun with --seed %d" % (seed, seed))
    line = "%d passed, %d failed" % (passed, failed)
    if skipped:
        line += ", %d skipped" % skipped
    print(line)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
