#!/usr/bin/python3
"""Writes jconvert's Unicode tables for Shift_JIS (Windows code page 932) and
EUC-JP, mapped as the WHATWG Encoding Standard's decoders and encoder map them.

usage: gen-cp932-tables.py [OUTPUT_DIR]   (default: jconvert/ beside this script)

Sources on the machine:
  - Python's cp932 codec for every double-byte code (JIS X 0208, NEC row 13,
    the NEC selected IBM extensions and the IBM extensions), which is the
    standard's index jis0208 laid out by Shift_JIS pointer;
  - glibc's iconv EUC-JP for JIS X 0212 (Python's euc_jp codec gives U+007E
    for 0x2237 where iconv and the standard give U+FF5E).

Where Python's codec and the standard part, the standard's rules are applied
on top of the codec:
  - decoding, pointers 8836-10715 (F040-F9FC, user-defined) are U+E000-U+E757
    and are never encoded (Python encodes U+E000-U+E757 back to them);
  - decoding, A0 and FD-FF are no character (Python: U+F8F0-U+F8F3);
  - encoding takes a character's first pointer but skips 8272-8835, the NEC
    selected IBM duplicates (Python: U+2170 -> EEEF; here FA40);
  - encoding, U+00A5 -> 5C and U+203E -> 7E (Python: neither), U+2212 as
    U+FF0D, U+0080 -> 80.
Then the seven characters that reach us in two Unicode forms are sent to
their one cell either way (the decoder keeps the standard's choice):
  U+301C U+FF5E -> 8160, U+2016 U+2225 -> 8161, U+2212 U+FF0D -> 817C,
  U+00A2 U+FFE0 -> 8191, U+00A3 U+FFE1 -> 8192, U+00AC U+FFE2 -> 81CA,
  U+2014 U+2015 -> 815C.
"""

import ctypes
import ctypes.util
import os
import sys

PUA_FIRST, PUA_LAST = 8836, 10715
NEC_IBM_FIRST, NEC_IBM_LAST = 8272, 8835
POINTERS = 188 * (0x9F - 0x81 + 1 + 0xFC - 0xE0 + 1)  # 11280
TWO_FORMS = {0x301C: 0x8160, 0xFF5E: 0x8160, 0x2016: 0x8161, 0x2225: 0x8161,
             0x2212: 0x817C, 0xFF0D: 0x817C, 0x00A2: 0x8191, 0xFFE0: 0x8191,
             0x00A3: 0x8192, 0xFFE1: 0x8192, 0x00AC: 0x81CA, 0xFFE2: 0x81CA,
             0x2014: 0x815C, 0x2015: 0x815C}


def sjis_bytes(pointer):
    lead, trail = divmod(pointer, 188)
    return bytes([lead + (0x81 if lead < 0x1F else 0xC1), trail + (0x40 if trail < 0x3F else 0x41)])


def jis0208_index():
    """Pointer -> code point over all Shift_JIS double-byte codes."""
    index = {}
    for pointer in range(POINTERS):
        if PUA_FIRST <= pointer <= PUA_LAST:
            index[pointer] = 0xE000 + pointer - PUA_FIRST
            continue
        try:
            text = sjis_bytes(pointer).decode("cp932")
        except UnicodeDecodeError:
            continue
        assert len(text) == 1
        index[pointer] = ord(text)
    return index


def jis0212_index():
    """Pointer ((row - 0x21) * 94 + cell - 0x21) -> code point, through iconv."""
    libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
    libc.iconv_open.restype = ctypes.c_void_p
    libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
    pp = ctypes.POINTER(ctypes.c_char_p)
    sp = ctypes.POINTER(ctypes.c_size_t)
    libc.iconv.argtypes = [ctypes.c_void_p, pp, sp, pp, sp]
    libc.iconv.restype = ctypes.c_size_t
    cd = libc.iconv_open(b"UTF-32LE", b"EUC-JP")
    if cd == ctypes.c_void_p(-1).value:
        sys.exit("gen-cp932-tables: iconv has no EUC-JP")
    index = {}
    for pointer in range(94 * 94):
        row, cell = divmod(pointer, 94)
        src = ctypes.create_string_buffer(bytes([0x8F, row + 0xA1, cell + 0xA1]), 3)
        dst = ctypes.create_string_buffer(8)
        src_ptr = ctypes.c_char_p(ctypes.addressof(src))
        dst_ptr = ctypes.c_char_p(ctypes.addressof(dst))
        src_left, dst_left = ctypes.c_size_t(3), ctypes.c_size_t(8)
        libc.iconv(cd, None, None, None, None)
        done = libc.iconv(cd, ctypes.byref(src_ptr), ctypes.byref(src_left),
                          ctypes.byref(dst_ptr), ctypes.byref(dst_left))
        if done != ctypes.c_size_t(-1).value and src_left.value == 0 and dst_left.value == 4:
            index[pointer] = int.from_bytes(dst.raw[:4], "little")
    assert all(cp <= 0xFFFF for cp in index.values())
    return index


def encoder(index):
    """BMP code point -> Shift_JIS as one number: a byte below 0x100, else lead * 256 + trail."""
    enc = {}
    for pointer in sorted(index):
        if NEC_IBM_FIRST <= pointer <= PUA_LAST:
            continue
        cp = index[pointer]
        if cp not in enc:
            lead, trail = sjis_bytes(pointer)
            enc[cp] = lead << 8 | trail
    enc[0x80] = 0x80
    enc[0xA5] = 0x5C
    enc[0x203E] = 0x7E
    for cp in range(0xFF61, 0xFFA0):
        enc[cp] = cp - 0xFF61 + 0xA1
    enc.update(TWO_FORMS)
    return enc


def utf8_packed(cp):
    """The UTF-8 bytes, first in the lowest byte, and their count in the top byte."""
    data = chr(cp).encode("utf-8")
    return len(data) << 24 | int.from_bytes(data, "little")


def rows(values, width, per_line):
    fmt = "0x%0" + str(width) + "X,"
    return ["    " + " ".join(fmt % v for v in values[i:i + per_line])
            for i in range(0, len(values), per_line)]


def header(purpose):
    return ["// Generated by scripts/gen-cp932-tables.py; do not edit.",
            "// " + purpose,
            '#include "jconvert/tables.h"', "", "// clang-format off"]


def write(path, lines):
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "jconvert")
    index = jis0208_index()
    enc = encoder(index)
    assert all(cp <= 0xFFFF for cp in enc)

    # Encoder: 256 blocks of 256 code points; blocks without a character
    # share block 0, which is all zeros.
    blocks = [[0] * 256]
    block_of = []
    for high in range(256):
        block = [enc.get(high << 8 | low, 0) for low in range(256)]
        if high == 0:
            block[:0x80] = [0] * 0x80  # ASCII never reaches the table
        if any(block):
            block_of.append(len(blocks))
            blocks.append(block)
        else:
            block_of.append(0)
    lines = header("Code point -> Shift_JIS in two levels, blocks of 256 code points.")
    lines += ["", "const std::uint8_t jconvert_internal::Cp932EncodeBlockOf[256] = {"]
    lines += rows(block_of, 2, 16) + ["};", ""]
    lines.append("const std::uint16_t jconvert_internal::Cp932EncodeBlocks[%d][256] = {" % len(blocks))
    for n, block in enumerate(blocks):
        lines.append("    // %d" % n)
        lines += ["    {"] + ["    " + r for r in rows(block, 4, 12)] + ["    },"]
    lines += ["};", "// clang-format on"]
    write(os.path.join(out_dir, "table_cp932_encode.cpp"), lines)

    lines = header("Shift_JIS pointer -> the character's UTF-8 bytes.")
    lines += ["", "const std::uint32_t jconvert_internal::Cp932DecodeUtf8[%d] = {" % POINTERS]
    lines += rows([utf8_packed(index[p]) if p in index else 0 for p in range(POINTERS)], 8, 8)
    lines += ["};", "// clang-format on"]
    write(os.path.join(out_dir, "table_cp932_decode.cpp"), lines)

    jis0212 = jis0212_index()
    lines = header("JIS X 0212 pointer -> code point, 0 where no character.")
    lines += ["", "const std::uint16_t jconvert_internal::Jis0212Decode[94 * 94] = {"]
    lines += rows([jis0212.get(p, 0) for p in range(94 * 94)], 4, 12)
    lines += ["};", "// clang-format on"]
    write(os.path.join(out_dir, "table_jis0212.cpp"), lines)
    print("gen-cp932-tables: %d double-byte codes, %d encodable code points in %d blocks, "
          "%d JIS X 0212 codes" % (len(index), len(enc), len(blocks), len(jis0212)))


if __name__ == "__main__":
    main()
