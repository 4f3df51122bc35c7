"""Reference model of the conversion core, written for cross-checking jconv.

Deliberately slow and literal: positions count from 1 as in the algorithm
descriptions, and at(s, p) reads the virtual 0 just past the end.

Two behaviours are open by design and are not modelled as fixed bytes:

* EucKanaToJis on a byte whose low seven bits have no table entry: the
  first byte is 0x25 and the position moves 2, but the second byte is the
  implementation's choice. The model returns KANA_UNKNOWN (None) for it, and
  converters put None into their output list; `matches` treats it as "any
  byte". Pass kana_fill=N to pin it to a value instead.
* A JIS text whose last byte is ESC, or whose last two bytes are ESC and
  one more byte. The readers take jis_tail: "drop" (the conversion ends,
  nothing appended) or "copy" (the fragment's bytes are appended as they
  stand). Either way they set hit["jis_tail"] when the case was met, so a
  caller can skip such inputs.

Converter results are lists of ints (or None, see above); use to_bytes()
when no None can occur.

The two converters to Shift_JIS can lose characters, each written as the
geta mark 〓 (81 AC). Given a hit dict, they count them in hit["lost"]:

* EucToSjis: 8F with two bytes A1-FE is a JIS X 0212 character, decoded by
  glibc's iconv (EUC-JP) and encoded by Python's cp932 codec with the IBM
  extensions (FA-FC) in place of their NEC selected copies (ED-EE); one
  that either lacks is lost. A lead byte 81-FE (not 8E) followed by CR, LF
  or the end is lost alone, and the CR or LF stays.
* JisToSjis: ESC ( I and SO (in single-byte mode) select the katakana mode,
  where 21-5F are the half-width katakana A1-DF; SI leaves it, SO there is
  dropped. In double-byte mode CR and LF are line breaks that keep the
  mode, and a byte followed by CR, LF or the end is lost alone.
"""

import ctypes
import ctypes.util

CodeAscii = 0
CodeBinary = 1
CodeJisNew = 2
CodeJisOld = 3
CodeEuc = 4
CodeSjis = 5
CodeEucOrSjis = 6

CODE_NAMES = {
    CodeAscii: "ascii",
    CodeBinary: "binary",
    CodeJisNew: "jis",
    CodeJisOld: "jis-old",
    CodeEuc: "euc",
    CodeSjis: "sjis",
    CodeEucOrSjis: "euc-or-sjis",
}

DetectScanLimit = 512

ESC = 0x1B
SO = 0x0E
SI = 0x0F
CR = 0x0D
LF = 0x0A
GETA = [0x81, 0xAC]
KANA_UNKNOWN = None


def at(s, p):
    """Byte at 1-based position p; 0 just past the end."""
    n = len(s)
    if 1 <= p <= n:
        return s[p - 1]
    if p == n + 1:
        return 0
    raise IndexError("read at %d of a %d-byte text" % (p, n))


# ---------------------------------------------------------------- detection

def _detect_row(s, p, n):
    """One row of the decision table at lead position p.

    Returns (result or None for "unchanged", advance, enters_run).
    """
    c = at(s, p)
    d = at(s, p + 1)
    if c == 0x1B:
        if d != 0x24:
            return None, 2, False
        e = at(s, p + 2)
        if e == 0x42:
            return CodeJisNew, 3, False
        if e == 0x40:
            return CodeJisOld, 3, False
        return None, 3, False
    if c <= 0x07 or c == 0xFF:
        return CodeBinary, 1, False
    if c <= 0x7F:
        return None, 1, False
    if c in (0x80, 0xA0):
        return None, 1, False
    if 0x81 <= c <= 0x8D or 0x8F <= c <= 0x9F:
        return CodeSjis, 1, False
    if c == 0x8E:
        if 0x40 <= d <= 0x7E or 0x80 <= d <= 0xA0 or 0xE0 <= d <= 0xFC:
            return CodeSjis, 2, False
        if 0xA1 <= d <= 0xDF:
            return CodeEucOrSjis, 2, False
        return None, 2, False
    if 0xA1 <= c <= 0xDF:
        if 0xF0 <= d <= 0xFE:
            return CodeEuc, 2, False
        if 0xA1 <= d <= 0xDF:
            return CodeEucOrSjis, 2, False
        if 0xE0 <= d <= 0xEF:
            return CodeEucOrSjis, None, True
        if d <= 0x9F:
            return CodeSjis, 2, False
        return None, 2, False  # 0xA0, 0xFF
    if 0xE0 <= c <= 0xEF:
        if 0x40 <= d <= 0x7E or 0x80 <= d <= 0xA0:
            return CodeSjis, 2, False
        if d in (0xFD, 0xFE):
            return CodeEuc, 2, False
        if 0xA1 <= d <= 0xFC:
            return CodeEucOrSjis, 2, False
        return None, 2, False
    # 0xF0-0xFE
    return CodeEuc, 1, False


def DetectCode(s):
    s = bytes(s)
    n = len(s)
    # 1. prescan
    p = 1
    while p <= DetectScanLimit and p < n:
        b = at(s, p)
        if b <= 0x07 or b == 0xFF:
            return CodeBinary
        p += 1
    # 2.-4. main scan
    p = 1
    result = CodeAscii
    while result in (CodeAscii, CodeEucOrSjis) and p < n:
        row_result, advance, enters_run = _detect_row(s, p, n)
        if not enters_run:
            if row_result is not None:
                result = row_result
            p += advance
            continue
        # 5.-7. the run
        result = CodeEucOrSjis
        q = p + 1
        while q <= n and at(s, q) >= 0x40 and result == CodeEucOrSjis:
            b = at(s, q)
            if 0x81 <= b <= 0x8D or 0x8F <= b <= 0x9C:
                result = CodeSjis
            elif b in (0xFD, 0xFE):
                result = CodeEuc
            q += 1
        p = q + 1
    return result


# ---------------------------------------------------- character operations

# Second JIS byte of the full-width character, indexed by low seven bits
# 0x21..0x5F of a half-width katakana byte (0xA1..0xDF).
_KANA_SECOND = [
    0x23, 0x56, 0x57, 0x22, 0x26,                          # A1-A5
    0x72, 0x21, 0x23, 0x25, 0x27, 0x29, 0x63, 0x65, 0x67,  # A6-AE
    0x43, 0x3C,                                            # AF-B0
    0x22, 0x24, 0x26, 0x28, 0x2A,                          # B1-B5
    0x2B, 0x2D, 0x2F, 0x31, 0x33,                          # B6-BA
    0x35, 0x37, 0x39, 0x3B, 0x3D,                          # BB-BF
    0x3F, 0x41, 0x44, 0x46, 0x48,                          # C0-C4
    0x4A, 0x4B, 0x4C, 0x4D, 0x4E,                          # C5-C9
    0x4F, 0x52, 0x55, 0x58, 0x5B,                          # CA-CE
    0x5E, 0x5F, 0x60, 0x61, 0x62,                          # CF-D3
    0x64, 0x66, 0x68,                                      # D4-D6
    0x69, 0x6A, 0x6B, 0x6C, 0x6D,                          # D7-DB
    0x6F, 0x73,                                            # DC-DD
    0x2B, 0x2C,                                            # DE-DF
]
assert len(_KANA_SECOND) == 63
KanaJisTable = {0x21 + i: v for i, v in enumerate(_KANA_SECOND)}

_KANA_SYMBOLS = {0x21, 0x22, 0x23, 0x24, 0x25, 0x30, 0x5E, 0x5F}


def JisPairToSjis(j1, j2):
    lead = ((j1 + 1) % 256) // 2 + (0x70 if j1 < 0x5F else 0xB0)
    if j1 % 2 == 0:
        off = 0x7E
    elif j2 <= 0x5F:
        off = 0x1F
    else:
        off = 0x20
    return [lead % 256, (j2 + off) % 256]


def SjisPairToJis(s1, s2):
    base = 0x70 if s1 < 0xA0 else 0xB0
    t = (2 * (s1 - base)) % 256
    if s2 >= 0x9F:
        row, cell = t, s2 - 0x7E
    else:
        row = t - 1
        cell = s2 - 0x20 if s2 >= 0x80 else s2 - 0x1F
    return [row % 256, cell % 256]


def _kana(k, mark):
    """Shared core of the two katakana operations.

    k: low seven bits of the katakana byte; mark: the byte that would be the
    sound mark, or None when no mark is there at all.
    Returns (pair, joined).
    """
    c = KanaJisTable.get(k, KANA_UNKNOWN)
    if k in _KANA_SYMBOLS:
        return [0x21, c], False
    joined = False
    if mark == 0xDE:
        if k == 0x33:
            c, joined = 0x74, True
        elif 0x36 <= k <= 0x44 or 0x4A <= k <= 0x4E:
            c, joined = c + 1, True
    elif mark == 0xDF:
        if 0x4A <= k <= 0x4E:
            c, joined = c + 2, True
    return [0x25, c], joined


def EucKanaToJis(s, pos, kana_fill=None):
    """pos: 1-based position of the 0x8E prefix. Returns (pair, new_pos)."""
    n = len(s)
    pos += 1
    k = at(s, pos) & 0x7F
    mark = None
    if pos + 1 <= n and at(s, pos + 1) == 0x8E:
        mark = at(s, pos + 2)
    pair, joined = _kana(k, mark)
    if joined:
        pos += 2
    pos += 1
    if pair[1] is KANA_UNKNOWN and kana_fill is not None:
        pair[1] = kana_fill
    return pair, pos


def SjisKanaToJis(s, pos):
    """pos: 1-based position of the katakana byte. Returns (pair, new_pos)."""
    n = len(s)
    k = at(s, pos) & 0x7F
    mark = at(s, pos + 1) if pos + 1 <= n else None
    pair, joined = _kana(k, mark)
    if joined:
        pos += 1
    return pair, pos + 1


# ------------------------------------------------ JIS X 0212 to code page 932

_iconv = {}


def _jis0212_code_point(row, cell):
    """The code point of EUC-JP 8F row cell as glibc's iconv reads it, or None."""
    if not _iconv:
        libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
        libc.iconv_open.restype = ctypes.c_void_p
        libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
        pp = ctypes.POINTER(ctypes.c_char_p)
        sp = ctypes.POINTER(ctypes.c_size_t)
        libc.iconv.argtypes = [ctypes.c_void_p, pp, sp, pp, sp]
        libc.iconv.restype = ctypes.c_size_t
        _iconv["libc"] = libc
        _iconv["cd"] = libc.iconv_open(b"UTF-32LE", b"EUC-JP")
    libc, cd = _iconv["libc"], _iconv["cd"]
    src = ctypes.create_string_buffer(bytes([0x8F, row, cell]), 3)
    dst = ctypes.create_string_buffer(8)
    src_ptr = ctypes.c_char_p(ctypes.addressof(src))
    dst_ptr = ctypes.c_char_p(ctypes.addressof(dst))
    src_left, dst_left = ctypes.c_size_t(3), ctypes.c_size_t(8)
    libc.iconv(cd, None, None, None, None)
    done = libc.iconv(cd, ctypes.byref(src_ptr), ctypes.byref(src_left),
                      ctypes.byref(dst_ptr), ctypes.byref(dst_left))
    if done == ctypes.c_size_t(-1).value or src_left.value != 0 or dst_left.value != 4:
        return None
    return int.from_bytes(dst.raw[:4], "little")


_ibm_extensions = {}


def cp932_encode(cp):
    """Code page 932 bytes for a code point as Windows writes it, or None.

    Python's codec writes the NEC selected copies of the IBM extensions
    (ED-EE) where Windows writes the IBM ones (FA-FC).
    """
    try:
        data = chr(cp).encode("cp932")
    except UnicodeEncodeError:
        return None
    if data[0] in (0xED, 0xEE):
        if not _ibm_extensions:
            for lead in (0xFA, 0xFB, 0xFC):
                for trail in range(0x40, 0xFD):
                    try:
                        c = bytes([lead, trail]).decode("cp932")
                    except UnicodeDecodeError:
                        continue
                    _ibm_extensions.setdefault(c, bytes([lead, trail]))
        data = _ibm_extensions[chr(cp)]
    return list(data)


def Jis0212ToSjis(row, cell):
    """EUC-JP 8F row cell in code page 932, or None where it is lost."""
    cp = _jis0212_code_point(row, cell)
    return None if cp is None else cp932_encode(cp)


def _lose(hit):
    if hit is not None:
        hit["lost"] = hit.get("lost", 0) + 1
    return list(GETA)


# ----------------------------------------------------------- text converters

def _read_jis(s, double_byte_step, jis_tail, hit, katakana=False):
    """Common frame of JisToEuc / JisToSjis.

    double_byte_step(s, p) -> (bytes to append, bytes consumed). With
    katakana (JisToSjis), ESC ( I, SO and SI select the katakana mode.
    """
    s = bytes(s)
    n = len(s)
    out = []
    mode = "single"
    p = 1
    while p <= n:
        b = at(s, p)
        if b == ESC:
            if p + 2 > n:
                # Ends inside an escape sequence: open by design.
                if hit is not None:
                    hit["jis_tail"] = True
                if jis_tail == "copy":
                    out.extend(s[p - 1:])
                elif jis_tail != "drop":
                    raise ValueError("jis_tail must be 'drop' or 'copy'")
                break
            sel = at(s, p + 1)
            if sel == 0x24:
                mode = "double"
            elif sel == 0x28:
                mode = "kana" if katakana and at(s, p + 2) == 0x49 else "single"
            # The byte after a sequence is tested for ESC like any other, so
            # sequences back to back are all read as escapes.
            p += 3
            continue
        if mode == "double":
            add, used = double_byte_step(s, p)
        elif katakana and b == SO:
            mode, add, used = "kana", [], 1
        elif katakana and b == SI and mode == "kana":
            mode, add, used = "single", [], 1
        elif mode == "kana" and 0x21 <= b <= 0x5F:
            add, used = [b + 0x80], 1
        else:
            add, used = [b], 1
        out.extend(add)
        p += used
    return out


def JisToEuc(s, jis_tail="drop", hit=None):
    def step(s, p):
        b = at(s, p)
        return [b + 0x80 if 0x21 <= b <= 0x7E else b], 1
    return _read_jis(s, step, jis_tail, hit)


def JisToSjis(s, jis_tail="drop", hit=None):
    n = len(s)

    def step(s, p):
        b = at(s, p)
        if b in (CR, LF):
            return [b], 1
        if p == n or at(s, p + 1) in (CR, LF):
            return _lose(hit), 1
        return JisPairToSjis(b, at(s, p + 1)), 2
    return _read_jis(s, step, jis_tail, hit, katakana=True)


def _write_jis(s, high_step):
    s = bytes(s)
    n = len(s)
    out = []
    double = False
    p = 1
    while p <= n:
        b = at(s, p)
        if b < 0x80:
            if double:
                out.extend(b"\x1b(J")
                double = False
            out.append(b)
            p += 1
        else:
            if not double:
                out.extend(b"\x1b$B")
                double = True
            add, p = high_step(s, p)
            out.extend(add)
    return out


def EucToJis(s, kana_fill=None):
    def step(s, p):
        b = at(s, p)
        if b == 0x8E:
            return EucKanaToJis(s, p, kana_fill)
        return [b & 0x7F, at(s, p + 1) & 0x7F], p + 2
    return _write_jis(s, step)


def SjisToJis(s):
    def step(s, p):
        b = at(s, p)
        if 0xA1 <= b <= 0xDF:
            return SjisKanaToJis(s, p)
        return SjisPairToJis(b, at(s, p + 1)), p + 2
    return _write_jis(s, step)


def EucToSjis(s, hit=None):
    s = bytes(s)
    n = len(s)
    out = []
    p = 1
    while p <= n:
        b = at(s, p)
        if b <= 0x80 or b == 0xFF:
            out.append(b)
            p += 1
        elif b == 0x8E:
            out.append(at(s, p + 1))
            p += 2
        elif b == 0x8F and p + 2 <= n and 0xA1 <= at(s, p + 1) <= 0xFE \
                and 0xA1 <= at(s, p + 2) <= 0xFE:
            sjis = Jis0212ToSjis(at(s, p + 1), at(s, p + 2))
            out.extend(sjis if sjis is not None else _lose(hit))
            p += 3
        elif p == n or at(s, p + 1) in (CR, LF):
            out.extend(_lose(hit))
            p += 1
        else:
            out.extend(JisPairToSjis(b & 0x7F, at(s, p + 1) & 0x7F))
            p += 2
    return out


def SjisToEuc(s):
    s = bytes(s)
    n = len(s)
    out = []
    p = 1
    while p <= n:
        b = at(s, p)
        if b < 0x80:
            out.append(b)
            p += 1
        elif 0xA1 <= b <= 0xDF:
            out.extend([0x8E, b])
            p += 1
        else:
            out.extend(x | 0x80 for x in SjisPairToJis(b, at(s, p + 1)))
            p += 2
    return out


def ConvertCode(s, target, kana_fill=None, jis_tail="drop", hit=None):
    s = bytes(s)
    d = DetectCode(s)
    if d in (CodeAscii, CodeBinary, CodeEucOrSjis) or d == target:
        return list(s)
    if d in (CodeJisNew, CodeJisOld):
        if target == CodeEuc:
            return JisToEuc(s, jis_tail, hit)
        if target == CodeSjis:
            return JisToSjis(s, jis_tail, hit)
    elif d == CodeEuc:
        if target == CodeJisNew:
            return EucToJis(s, kana_fill)
        if target == CodeSjis:
            return EucToSjis(s, hit)
    elif d == CodeSjis:
        if target == CodeJisNew:
            return SjisToJis(s)
        if target == CodeEuc:
            return SjisToEuc(s)
    return list(s)


# ------------------------------------------------------------- the file step

def FileText(data):
    """A file's bytes to the text the insert commands hand over."""
    data = bytes(data)
    zero = data.find(b"\x00")
    if zero >= 0:
        data = data[:zero]
    lines = []
    start = 0
    i = 0
    n = len(data)
    while i < n:
        b = data[i]
        if b == 0x0D:
            lines.append(data[start:i])
            i += 2 if i + 1 < n and data[i + 1] == 0x0A else 1
            start = i
        elif b == 0x0A:
            lines.append(data[start:i])
            i += 1
            start = i
        else:
            i += 1
    if start < n:
        lines.append(data[start:])
    return b"".join(line + b"\r\n" for line in lines)


# ---------------------------------------------------------- command mapping

TARGETS = {"jis": CodeJisNew, "euc": CodeEuc, "sjis": CodeSjis}


def converter(src, dst, kana_fill=None, jis_tail="drop", hit=None):
    """The converter that `--from src --to dst` names, as a function of s."""
    if src == dst:
        return list
    table = {
        ("jis", "euc"): lambda s: JisToEuc(s, jis_tail, hit),
        ("jis", "sjis"): lambda s: JisToSjis(s, jis_tail, hit),
        ("euc", "jis"): lambda s: EucToJis(s, kana_fill),
        ("euc", "sjis"): lambda s: EucToSjis(s, hit),
        ("sjis", "jis"): SjisToJis,
        ("sjis", "euc"): SjisToEuc,
    }
    return table[(src, dst)]


def insert(data, as_code=None, jis_tail="drop", hit=None):
    """What `jconv insert [--as X]` writes for a file holding data."""
    text = FileText(data)
    if as_code is None:
        return ConvertCode(text, CodeSjis, jis_tail=jis_tail, hit=hit)
    if as_code == "sjis":
        return list(text)
    if as_code == "jis":
        return JisToSjis(text, jis_tail, hit)
    if as_code == "euc":
        return EucToSjis(text, hit)
    raise ValueError(as_code)


def to_bytes(out):
    if any(x is None for x in out):
        raise ValueError("output holds an open katakana byte")
    return bytes(out)


def matches(model_out, actual):
    """True when actual equals model_out, None in model_out matching any byte."""
    if len(model_out) != len(actual):
        return False
    return all(m is None or m == a for m, a in zip(model_out, actual))


def show(out):
    """Hex of a model output, '??' for an open byte."""
    return " ".join("??" if x is None else "%02X" % x for x in out)
