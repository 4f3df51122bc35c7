#!/usr/bin/python3
"""Writes jconvert/table_jis_cost.cpp: the costs that the tie-break between
EUC-JP and Shift_JIS (jconvert/tie_break.cpp) weighs a reading of a text by,
counted in Japanese text.

usage: gen-jis-costs.py TEXT [OUTPUT]   (default: jconvert/table_jis_cost.cpp)

TEXT is UTF-8: the even pages of Debian's manpages-ja, as
scripts/guess-corpus.sh makes them (build/guess-corpus/corpus/man-even/text.utf8).
The odd pages and the other sources stay held out, to measure the tie-break on
text it was not made from; guess-corpus.sh checks that the committed table is
what this script writes from its corpus.

The model: each JIS X 0208 character belongs to a class (the same classes as
ClassOf in tie_break.cpp), and costs -log2 of the chance of its class after the
class before it, plus -log2 of its share of its class. A run of ASCII (or the
start of a line) is one more class. Characters that code page 932 does not
write as a JIS X 0208 pair (Python's cp932 codec, whose pairs below row 95 are
JIS X 0208's cells laid out by Shift_JIS pointer) end the run as ASCII does. A
cell never seen gets its group's share of what was seen once (Good-Turing),
spread over the group's unseen cells; the groups are the classes, with kanji
split into JIS level 1 (rows 16-47) and level 2 (rows 48-84), since level 2
is far rarer. Costs are in quarter bits.
"""

import math
import os
import sys

CELLS = 94 * 94
QUARTER_BITS = 4
ASCII, HIRAGANA, KATAKANA, KANJI, SYMBOL, ALNUM, OTHER = range(7)
CLASS_NAMES = ["ASCII", "hiragana", "katakana", "kanji", "symbol", "full-width alnum", "other"]
LONG_VOWEL_MARK = (0x21 - 0x21) * 94 + 0x3C - 0x21  # ー, which writes katakana


def class_of(pointer):
    row = pointer // 94 + 1
    if row == 4:
        return HIRAGANA
    if row == 5 or pointer == LONG_VOWEL_MARK:
        return KATAKANA
    if 16 <= row <= 84:
        return KANJI
    if row in (1, 2):
        return SYMBOL
    if row == 3:
        return ALNUM
    return OTHER


def group_of(pointer):
    row = pointer // 94 + 1
    return KANJI + 100 if 48 <= row <= 84 else class_of(pointer)


def sjis_pair(pointer):
    lead, trail = divmod(pointer, 188)
    return bytes([lead + (0x81 if lead < 0x1F else 0xC1), trail + (0x40 if trail < 0x3F else 0x41)])


def jis_pointer(pair):
    """Shift_JIS pair -> (row - 1) * 94 + cell - 1, or None past row 94."""
    lead, trail = pair
    pointer = (lead - (0x81 if lead < 0xA0 else 0xC1)) * 188 + trail - (0x40 if trail < 0x7F else 0x41)
    return pointer if pointer < CELLS else None


def assigned(pointer):
    try:
        sjis_pair(pointer).decode("cp932")
        return True
    except UnicodeDecodeError:
        return False


def count(text):
    cells = [0] * CELLS
    after = [[0] * 7 for _ in range(7)]
    pointer_of = {}
    for line in text.split("\n"):
        before = ASCII
        for ch in line:
            if ord(ch) < 0x80:
                pointer = None
            else:
                if ch not in pointer_of:
                    try:
                        pair = ch.encode("cp932")
                    except UnicodeEncodeError:
                        pair = b""
                    pointer_of[ch] = jis_pointer(pair) if len(pair) == 2 else None
                pointer = pointer_of[ch]
                if pointer is None:
                    before = ASCII
                    continue
            now = ASCII if pointer is None else class_of(pointer)
            if now == ASCII and before == ASCII:
                continue
            after[before][now] += 1
            if pointer is not None:
                cells[pointer] += 1
            before = now
    return cells, after


def quarter_bits(p):
    return min(255, round(QUARTER_BITS * -math.log2(p)))


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__.split("\n\n")[1])
    out = sys.argv[2] if len(sys.argv) == 3 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "jconvert", "table_jis_cost.cpp")
    with open(sys.argv[1], encoding="utf-8") as f:
        cells, after = count(f.read())

    in_class = [0] * 7
    once, unseen = {}, {}
    for pointer in range(CELLS):
        if not assigned(pointer):
            continue
        in_class[class_of(pointer)] += cells[pointer]
        group = group_of(pointer)
        once[group] = once.get(group, 0) + (cells[pointer] == 1)
        unseen[group] = unseen.get(group, 0) + (cells[pointer] == 0)
    costs = []
    for pointer in range(CELLS):
        if not assigned(pointer):
            costs.append(255)
            continue
        total = max(in_class[class_of(pointer)], 1)
        if cells[pointer]:
            costs.append(quarter_bits(cells[pointer] / total))
        else:
            group = group_of(pointer)
            costs.append(quarter_bits(max(once[group], 1) / total / unseen[group]))
    # Half a count in every cell, so that no change of class is impossible.
    changes = [[quarter_bits((n + 0.5) / (sum(row) + 3.5)) for n in row] for row in after]

    lines = ["// Generated by scripts/gen-jis-costs.py from the even pages of manpages-ja;",
             "// do not edit. Costs in quarter bits of a reading's characters: of a change",
             "// from one class of character to the next, and of each JIS X 0208 cell",
             "// ((row - 1) * 94 + cell - 1) within its class; 255 where no character.",
             '#include "jconvert/tie_break_model.h"', "", "// clang-format off",
             "const std::uint8_t jconvert_internal::ClassChangeCost[ClassCount][ClassCount] = {"]
    for before, row in enumerate(changes):
        lines.append("    {" + ", ".join("%d" % v for v in row) + "}, // after " + CLASS_NAMES[before])
    lines += ["};", "", "const std::uint8_t jconvert_internal::JisCellCost[94 * 94] = {"]
    for row in range(94):
        values = costs[row * 94:(row + 1) * 94]
        lines.append("    // row %d" % (row + 1))
        for i in range(0, 94, 16):
            lines.append("    " + " ".join("%d," % v for v in values[i:i + 16]))
    lines += ["};", "// clang-format on"]
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
