"""Self-check of the reference model on hand-worked cases.

The model is only useful as an oracle if it is right, so each behaviour is
pinned here by known inputs and outputs, independently of jconv.
"""

import unittest

import jconv_ref as R
from jconv_ref import (CodeAscii, CodeBinary, CodeJisNew, CodeJisOld, CodeEuc,
                       CodeSjis, CodeEucOrSjis)


def h(text):
    """Bytes from hex groups; 'a' * 600 style chunks are passed as bytes."""
    return bytes.fromhex(text)


A600 = b"a" * 600


class DetectCodeTest(unittest.TestCase):
    CASES = [
        # short texts: neither scan takes the last byte as a lead byte
        (b"", CodeAscii),
        (h("00"), CodeAscii), (h("FF"), CodeAscii),
        (h("82"), CodeAscii), (h("F0"), CodeAscii),
        (h("61 62 63 00"), CodeAscii), (h("61 62 63 82"), CodeAscii),
        (h("61 62 63 F0"), CodeAscii), (h("61 62 63 A4"), CodeAscii),
        (h("00 61 62 63"), CodeBinary), (h("07 61"), CodeBinary),
        (h("7F 7F"), CodeAscii), (h("08 08"), CodeAscii),
        (h("00 00"), CodeBinary), (h("FF FF"), CodeBinary),
        (h("61 FF"), CodeAscii),
        # prescan limit and the main scan behind it
        (b"a" * 511 + h("00"), CodeAscii),
        (b"a" * 510 + h("00 61"), CodeBinary),
        (A600 + h("00 78"), CodeBinary),
        (A600 + h("00"), CodeAscii),
        (h("82 A0") + A600 + h("00 62"), CodeSjis),
        (A600 + h("B1 FF 78 79"), CodeAscii),
        (A600 + h("E0 FF 78 79"), CodeAscii),
        (A600 + h("8E 00 78 79"), CodeAscii),
        (A600 + h("1B 00 78 79"), CodeAscii),
        (A600 + h("A4 00 78"), CodeSjis),
        (A600 + h("A4 A2 00 78"), CodeBinary),
        (A600 + h("A4 E0 00 61 62"), CodeEucOrSjis),
        # escapes
        (h("1B 24 42"), CodeJisNew),
        (h("1B 24 40 30 21"), CodeJisOld),
        (h("61 62 1B 24"), CodeAscii),
        (h("1B 28 42 61 62 63"), CodeAscii),
        (h("1B 28 4A 61 62 63"), CodeAscii),
        (h("1B 24 41 61 62 63"), CodeAscii),
        (h("1B 82 A0 61"), CodeAscii),
        (h("1B"), CodeAscii), (h("1B 24"), CodeAscii),
        (h("61 1B 24 40 1B 24 42"), CodeJisOld),
        (h("62 1B 24 42"), CodeJisNew),
        # ESC 0x24 always takes three bytes, so the 1B inside is skipped
        (h("1B 24 1B 24 42 61"), CodeAscii),
        # pairs
        (h("82 A0"), CodeSjis), (h("A4 A2"), CodeEucOrSjis),
        (h("A4 A2 A4 A2"), CodeEucOrSjis), (h("B0 F0"), CodeEuc),
        (h("B1 0A"), CodeSjis),
        (h("A4 A2 1B 24 42"), CodeJisNew), (h("A4 A2 82 A0"), CodeSjis),
        (h("A4 A2 F0 A1"), CodeEuc),
        (h("8E A1"), CodeEucOrSjis), (h("8E 40"), CodeSjis),
        (h("8E E0"), CodeSjis), (h("8E FD 61 62"), CodeAscii),
        (h("E0 40"), CodeSjis), (h("E0 FD"), CodeEuc),
        (h("E0 A1"), CodeEucOrSjis), (h("80 82 A0"), CodeSjis),
        (h("A0 61 62"), CodeAscii),
        (h("61 62 63 E0 FD"), CodeEuc),
        # runs
        (h("A4 E0 9D 9E 9F"), CodeEucOrSjis),
        (h("A4 E0 8E 8E"), CodeEucOrSjis),
        (h("A4 E0 41 42"), CodeEucOrSjis),
        (h("A4 E0 9C"), CodeSjis),
        (h("A4 E0 41 FD"), CodeEuc),
        (h("A4 E0 20 82 A0"), CodeSjis),
        (h("A4 E0 1B 24 42"), CodeEucOrSjis),
        (h("A4 E0 20 1B 24 42"), CodeJisNew),
        (h("A4 E0 9F 82"), CodeSjis),   # 0x82 inside the run
        (h("A4 E0 E0 FE"), CodeEuc),   # E0 decides nothing in a run
    ]

    def test_cases(self):
        for text, want in self.CASES:
            with self.subTest(text=text.hex(" ")):
                self.assertEqual(R.DetectCode(text), want)

    def test_reads_nothing_past_virtual_zero(self):
        # Every short text over the interesting bytes scans without an
        # IndexError from the bounds-checked reader.
        alphabet = [0x00, 0x1B, 0x24, 0x40, 0x42, 0x8E, 0xA4, 0xE0, 0xFD]
        for a in alphabet:
            for b in alphabet:
                for c in alphabet:
                    R.DetectCode(bytes([a, b, c]))


class PairTest(unittest.TestCase):
    JIS_TO_SJIS = [
        ("21 21", "81 40"), ("30 21", "88 9F"), ("5E 7E", "9F FC"),
        ("5F 21", "E0 40"), ("7E 7E", "EF FC"), ("25 74", "83 94"),
        ("24 22", "82 A0"), ("FF 00", "B0 1F"), ("0D 0A", "77 29"),
        ("30 00", "88 7E"),
    ]
    SJIS_TO_JIS = [
        ("88 9F", "30 21"), ("81 7E", "21 5F"), ("81 80", "21 60"),
        ("81 9E", "21 7E"), ("81 9F", "22 21"), ("E0 40", "5F 21"),
        ("EF FC", "7E 7E"), ("A0 A0", "E0 22"), ("FF FF", "9E 81"),
        ("82 00", "23 E1"),
    ]

    def test_tables(self):
        for fn, table in ((R.JisPairToSjis, self.JIS_TO_SJIS),
                          (R.SjisPairToJis, self.SJIS_TO_JIS)):
            for arg, want in table:
                with self.subTest(fn=fn.__name__, arg=arg):
                    self.assertEqual(bytes(fn(*h(arg))), h(want))

    def test_round_trip_over_all_jis_x_0208_cells(self):
        for j1 in range(0x21, 0x7F):
            for j2 in range(0x21, 0x7F):
                s1, s2 = R.JisPairToSjis(j1, j2)
                self.assertTrue(0x81 <= s1 <= 0x9F or 0xE0 <= s1 <= 0xEF)
                self.assertTrue(0x40 <= s2 <= 0xFC and s2 != 0x7F)
                self.assertEqual(R.SjisPairToJis(s1, s2), [j1, j2])

    def test_any_bytes_give_two_bytes_in_range(self):
        for a in range(256):
            for b in (0x00, 0x7F, 0x9E, 0x9F, 0xFF):
                for fn in (R.JisPairToSjis, R.SjisPairToJis):
                    r = fn(a, b)
                    self.assertEqual(len(r), 2)
                    self.assertTrue(all(0 <= x <= 255 for x in r))


class KanaTest(unittest.TestCase):
    # (text, start position 1-based, expected pair, expected advance)
    SJIS = [
        ("B6 DE", "25 2C", 2), ("CA DF", "25 51", 2), ("B3 DE", "25 74", 2),
        ("B6 DF", "25 2B", 1), ("B1 DE", "25 22", 1), ("DE", "21 2B", 1),
        ("B0", "21 3C", 1), ("A4", "21 22", 1), ("B6", "25 2B", 1),
        ("CE DF", "25 5D", 2), ("C4 DE", "25 49", 2), ("C5 DE", "25 4A", 1),
        ("A6 DE", "25 72", 1), ("DC DE", "25 6F", 1), ("B3 DF", "25 26", 1),
        ("DE DE", "21 2B", 1), ("B5 DE", "25 2A", 1), ("C9 DF", "25 4E", 1),
        ("CF DE", "25 5E", 1), ("CF DF", "25 5E", 1), ("DF DF", "21 2C", 1), ("A1 DE", "21 23", 1),
    ]
    EUC = [
        ("8E B6 8E DE", "25 2C", 4), ("8E CA 8E DF", "25 51", 4),
        ("8E B6 DE", "25 2B", 2), ("8E B6 8E", "25 2B", 2),
        ("8E 31", "25 22", 2), ("8E B1", "25 22", 2),
        ("8E 36 8E DE", "25 2C", 4),        # low seven bits decide the kana
        ("8E B6 8E 5E", "25 2B", 2),        # the mark is matched whole
        ("8E B3 8E DE", "25 74", 4), ("8E A4 8E DE", "21 22", 2),
        ("8E DE 8E DE", "21 2B", 2), ("8E CF 8E DF", "25 5E", 2),
        ("8E B5 8E DE", "25 2A", 2),
    ]

    def test_sjis_kana(self):
        for text, want, adv in self.SJIS:
            with self.subTest(text=text):
                pair, pos = R.SjisKanaToJis(h(text), 1)
                self.assertEqual(bytes(pair), h(want))
                self.assertEqual(pos, 1 + adv)

    def test_euc_kana(self):
        for text, want, adv in self.EUC:
            with self.subTest(text=text):
                pair, pos = R.EucKanaToJis(h(text), 1)
                self.assertEqual(bytes(pair), h(want))
                self.assertEqual(pos, 1 + adv)

    def test_mark_not_looked_for_past_the_end(self):
        # Katakana as the last byte, in the middle of a longer text
        pair, pos = R.SjisKanaToJis(h("61 B6"), 2)
        self.assertEqual((bytes(pair), pos), (h("25 2B"), 3))

    def test_bytes_without_a_table_entry(self):
        # first byte 0x25, position +2, second byte left open
        for k in (0x00, 0x20, 0x80, 0xA0, 0x60, 0x7F, 0xE0, 0xFF):
            for tail in (b"", b"\x8e\xde"):
                with self.subTest(k=k, tail=tail):
                    pair, pos = R.EucKanaToJis(bytes([0x8E, k]) + tail, 1)
                    self.assertEqual(pair, [0x25, R.KANA_UNKNOWN])
                    self.assertEqual(pos, 3)
        pair, pos = R.EucKanaToJis(h("61 8E"), 2)  # 0x8E last: reads the 0
        self.assertEqual((pair, pos), ([0x25, R.KANA_UNKNOWN], 4))
        pair, _ = R.EucKanaToJis(h("8E 00"), 1, kana_fill=0x21)
        self.assertEqual(pair, [0x25, 0x21])

    def test_table_against_unicode(self):
        # Independent source: Python's cp932 decoder, NFKC widening, and its
        # ISO-2022-JP encoder. The marks widen to combining characters, the
        # table uses the spacing ones.
        import unicodedata
        spacing = {"\u3099": "\u309b", "\u309a": "\u309c"}
        for byte in range(0xA1, 0xE0):
            half = bytes([byte]).decode("cp932")
            full = unicodedata.normalize("NFKC", half)
            full = spacing.get(full, full)
            want = list(full.encode("iso2022_jp")[3:5])
            with self.subTest(byte=hex(byte)):
                pair, _ = R.SjisKanaToJis(bytes([byte]), 1)
                self.assertEqual(pair, want)
                pair, _ = R.EucKanaToJis(bytes([0x8E, byte]), 1)
                self.assertEqual(pair, want)


class ConverterTest(unittest.TestCase):
    E = "1B 24 42"   # ESC $ B
    J = "1B 28 4A"   # ESC ( J
    CASES = [
        # (converter, input hex, expected hex)
        ("JisToEuc", f"{E} 30 21 1B 28 42 0D 0A", "B0 A1 0D 0A"),
        ("JisToSjis", f"{E} 30 21 1B 28 42 0D 0A", "88 9F 0D 0A"),
        ("JisToEuc", f"{E} 30 21 0D 0A 30 21 1B 28 42", "B0 A1 0D 0A B0 A1"),
        ("JisToSjis", f"{E} 30 21 0D 0A 30 21 1B 28 42", "88 9F 0D 0A 88 9F"),
        ("JisToSjis", f"{E} 30", "81 AC"),
        ("JisToSjis", "1B 24 40 30 21", "88 9F"),
        ("JisToEuc", "1B 28 42 1B 24 42 30 21", "B0 A1"),
        ("JisToSjis", "1B 28 42 1B 24 42 30 21", "88 9F"),
        ("JisToEuc", "1B 4B 31 61", "61"),
        ("JisToEuc", f"{E} 30 21 1B 4B 31 30 21", "B0 A1 B0 A1"),  # mode kept
        ("JisToEuc", "61 1B 28 49", "61"),
        ("JisToEuc", f"{E} 20 7F 80 0D 0A 21 7E FF", "20 7F 80 0D 0A A1 FE FF"),
        # the byte after an escape is tested for ESC: two sequences, then a
        # cut-off ESC 0A that is dropped
        ("JisToSjis", f"{E} 1B 24 42 1B 0A", ""),
        ("SjisToJis", "61 88 9F B6 DE 62 0D 0A",
         f"61 {E} 30 21 25 2C {J} 62 0D 0A"),
        ("EucToJis", "61 B0 A1 8E B6 8E DE 62 0D 0A",
         f"61 {E} 30 21 25 2C {J} 62 0D 0A"),
        ("EucToJis", "B0 A1", f"{E} 30 21"),
        ("EucToJis", "B0 A1 0D 0A B0 A1 0D 0A",
         f"{E} 30 21 {J} 0D 0A {E} 30 21 {J} 0D 0A"),
        ("EucToJis", "80 41", f"{E} 00 41"),
        ("EucToJis", "B0", f"{E} 30 00"),
        ("EucToJis", "8F B0 A1", f"{E} 0F 30 21 00"),
        ("SjisToJis", "80 41", f"{E} 1F 22"),
        ("SjisToJis", "88", f"{E} 2F E1"),
        ("SjisToJis", "B6 DE", f"{E} 25 2C"),
        ("SjisToJis", "B1 DE", f"{E} 25 22 21 2B"),
        ("SjisToJis", "B6 88 9F CA DF", f"{E} 25 2B 30 21 25 51"),
        ("SjisToEuc", "B6 DE", "8E B6 8E DE"),
        ("SjisToEuc", "88 9F 61 88", "B0 A1 61 AF E1"),
        ("SjisToEuc", "80 41 A0 A0 FF FF", "9F A2 E0 A2 9E 81"),
        ("EucToSjis", "8E B6 8E DE", "B6 DE"),
        ("EucToSjis", "80 FF 41", "80 FF 41"),
        ("EucToSjis", "B0 A1 61", "88 9F 61"),
        ("EucToSjis", "B0", "81 AC"),
        ("EucToSjis", "61 8E", "61 00"),
        ("EucToSjis", "8E 41 8E", "41 00"),
    ]

    def test_cases(self):
        for name, text, want in self.CASES:
            with self.subTest(conv=name, text=text):
                out = getattr(R, name)(h(text))
                self.assertEqual(R.to_bytes(out), h(want))

    def test_empty_and_seven_bit_text_unchanged(self):
        seven = bytes(range(0x00, 0x1B)) + bytes(range(0x1C, 0x80)) + b"\r\n"
        for name in ("JisToEuc", "JisToSjis", "EucToJis", "SjisToJis",
                     "EucToSjis", "SjisToEuc"):
            for text in (b"", seven):
                if name == "JisToSjis":
                    # SO and SI shift to katakana and back there.
                    text = text.replace(b"\x0e", b"").replace(b"\x0f", b"")
                with self.subTest(conv=name, n=len(text)):
                    self.assertEqual(R.to_bytes(getattr(R, name)(text)), text)
        for target in range(7):
            self.assertEqual(bytes(R.ConvertCode(b"", target)), b"")
            self.assertEqual(bytes(R.ConvertCode(b"abc\r\n", target)), b"abc\r\n")

    def test_jis_text_ending_in_escape_sequences(self):
        e = self.E
        # complete sequence at the end: nothing for it
        for name in ("JisToEuc", "JisToSjis"):
            self.assertEqual(R.to_bytes(getattr(R, name)(h(f"61 {e} 30 21 1B 28 42"))),
                             h("61") + bytes(getattr(R, name)(h(f"{e} 30 21"))))
        # cut-off sequence: open by design, so the case is flagged
        for tail in ("1B", "1B 28", "1B 24"):
            for name in ("JisToEuc", "JisToSjis"):
                text = h(f"61 {tail}")
                hit = {}
                self.assertEqual(getattr(R, name)(text, "drop", hit), [0x61])
                self.assertTrue(hit.get("jis_tail"))
                self.assertEqual(bytes(getattr(R, name)(text, "copy")), text)
        hit = {}
        R.JisToEuc(h("61 1B 28 42"), "drop", hit)
        self.assertFalse(hit)

    def test_euc_kana_without_entry_leaves_one_open_byte(self):
        out = R.EucToJis(h("61 8E"))
        self.assertEqual(R.show(out), "61 1B 24 42 25 ??")
        self.assertTrue(R.matches(out, h("61 1B 24 42 25 7F")))
        self.assertFalse(R.matches(out, h("61 1B 24 42 26 7F")))
        self.assertFalse(R.matches(out, h("61 1B 24 42 25")))
        out = R.EucToJis(h("8E 20 41"))
        self.assertEqual(R.show(out), "1B 24 42 25 ?? 1B 28 4A 41")

    def test_round_trips_on_valid_text(self):
        import random
        rnd = random.Random(7)
        for _ in range(200):
            chars = []
            for _ in range(rnd.randrange(1, 30)):
                if rnd.random() < 0.3:
                    chars.append(bytes([rnd.choice(b"ab \r\n")]))
                else:
                    chars.append(bytes(R.JisPairToSjis(rnd.randrange(0x21, 0x7F),
                                                       rnd.randrange(0x21, 0x7F))))
            sjis = b"".join(chars)
            euc = R.to_bytes(R.SjisToEuc(sjis))
            jis = R.to_bytes(R.SjisToJis(sjis))
            self.assertEqual(bytes(R.EucToSjis(euc)), sjis)
            self.assertEqual(bytes(R.JisToSjis(jis)), sjis)
            self.assertEqual(R.to_bytes(R.EucToJis(euc)), jis)
            self.assertEqual(bytes(R.JisToEuc(jis)), euc)

    def test_jis_reader_agrees_with_python_codec(self):
        # Independent check of the reader on valid ISO-2022-JP.
        text = "ア亜、漢字ab\r\nカナ\r\n"
        jis = text.encode("iso2022_jp")
        self.assertEqual(bytes(R.JisToSjis(jis)), text.encode("cp932"))
        self.assertEqual(bytes(R.JisToEuc(jis)), text.encode("euc_jp"))
        self.assertEqual(bytes(R.SjisToEuc(text.encode("cp932"))),
                         text.encode("euc_jp"))


class ToShiftJisLossTest(unittest.TestCase):
    """JIS X 0212, JIS katakana and line breaks on the way to Shift_JIS."""
    E = "1B 24 42"   # ESC $ B
    CASES = [
        # (converter, input hex, expected hex, characters lost)
        # EUC-JP: JIS X 0212 where code page 932 holds it (丨 as IBM's FA 68,
        # ～ as 81 60), else lost (鷗, and a cell with no character).
        ("EucToSjis", "8F B0 A9 0D 0A", "FA 68 0D 0A", 0),
        ("EucToSjis", "8F A2 B7", "81 60", 0),
        ("EucToSjis", "61 8F EC BF 62", "61 81 AC 62", 1),
        ("EucToSjis", "8F A1 A1", "81 AC", 1),
        # 0x8F without two bytes A1-FE leads a pair as any lead does.
        ("EucToSjis", "8F 41", "78 60", 0),
        ("EucToSjis", "8F B0 41", "78 4F 41", 0),
        # A lead byte before a line break or the end is lost alone.
        ("EucToSjis", "B0 0D 0A", "81 AC 0D 0A", 1),
        ("EucToSjis", "B0 A1 B0 0A B0 A1", "88 9F 81 AC 0A 88 9F", 1),
        ("EucToSjis", "8F 0D 0A", "81 AC 0D 0A", 1),
        ("EucToSjis", "8E 0D 0A", "0D 0A", 0),
        ("EucToSjis", "80 0D FF 0A", "80 0D FF 0A", 0),
        # JIS: the katakana mode by ESC ( I or SO, left by SI or an escape.
        ("JisToSjis", "1B 28 49 31 1B 28 42", "B1", 0),
        ("JisToSjis", "1B 28 49 21 5F 60 7E 0D 0A 1B 28 42 31", "A1 DF 60 7E 0D 0A 31", 0),
        ("JisToSjis", "0E 31 0F 31", "B1 31", 0),
        ("JisToSjis", "0E 31 0E 32 0F", "B1 B2", 0),
        ("JisToSjis", "1B 28 49 31 0F 31", "B1 31", 0),
        ("JisToSjis", "0F 31", "0F 31", 0),
        ("JisToSjis", f"{E} 0E 31 1B 28 42", "77 AF", 0),
        # Line breaks in double-byte mode, and a byte without its partner.
        ("JisToSjis", f"{E} 30 21 0D 0A 30 21", "88 9F 0D 0A 88 9F", 0),
        ("JisToSjis", f"{E} 30 0D 0A 30 21", "81 AC 0D 0A 88 9F", 1),
        ("JisToSjis", f"{E} 30 21 30", "88 9F 81 AC", 1),
        # JisToEuc reads none of it.
        ("JisToEuc", "1B 28 49 31 0E 31 0F", "31 0E 31 0F", 0),
    ]

    def test_cases(self):
        for name, text, want, lost in self.CASES:
            with self.subTest(conv=name, text=text):
                hit = {}
                out = getattr(R, name)(h(text), hit=hit)
                self.assertEqual(R.to_bytes(out), h(want))
                self.assertEqual(hit.get("lost", 0), lost)

    def test_jis0212_against_python_codec(self):
        # iconv and Python's euc_jp read JIS X 0212 alike, but for 0x2237,
        # where Python gives U+007E (see scripts/gen-cp932-tables.py).
        for row in range(0xA1, 0xFF):
            for cell in range(0xA1, 0xFF):
                try:
                    want = bytes([0x8F, row, cell]).decode("euc_jp")
                except UnicodeDecodeError:
                    want = None
                if (row, cell) == (0xA2, 0xB7):
                    want = "\uff5e"
                cp = R._jis0212_code_point(row, cell)
                with self.subTest(row=hex(row), cell=hex(cell)):
                    self.assertEqual(None if cp is None else chr(cp), want)

    def test_ibm_extensions_in_place_of_nec_selected_copies(self):
        self.assertEqual(R.cp932_encode(0x4E28), [0xFA, 0x68])   # 丨, also ED 4C
        self.assertEqual(R.cp932_encode(0x2170), [0xFA, 0x40])   # ⅰ, also EE EF
        self.assertEqual(R.cp932_encode(0x2116), [0x87, 0x82])   # №, NEC row 13
        self.assertIsNone(R.cp932_encode(0x9DD7))                # 鷗
        text = "丨鷗".encode("euc_jp")
        self.assertEqual(text, h("8F B0 A9 8F EC BF"))
        self.assertEqual(R.to_bytes(R.EucToSjis(text)), h("FA 68 81 AC"))


class ConvertCodeTest(unittest.TestCase):
    def test_dispatch(self):
        jis_new = h("1B 24 42 30 21 1B 28 42 0D 0A")
        jis_old = h("1B 24 40 30 21 1B 28 42 0D 0A")
        euc = h("B0 A1 0D 0A")       # valid EUC, but Shift_JIS allows it too
        euc_sure = h("B0 F0 0D 0A")  # decided by F0
        sjis = h("88 9F 0D 0A")
        both = h("A4 A2 0D 0A")
        binary = h("00 88 9F 0D 0A")
        self.assertEqual(R.DetectCode(euc), CodeEucOrSjis)
        cases = [
            (jis_new, CodeJisNew, jis_new),
            (jis_new, CodeEuc, h("B0 A1 0D 0A")),
            (jis_new, CodeSjis, h("88 9F 0D 0A")),
            (jis_old, CodeJisNew, jis_old),
            (jis_old, CodeEuc, h("B0 A1 0D 0A")),
            (jis_old, CodeSjis, h("88 9F 0D 0A")),
            (euc_sure, CodeJisNew, h("1B 24 42 30 70 1B 28 4A 0D 0A")),
            (euc_sure, CodeEuc, euc_sure),
            (euc_sure, CodeSjis, bytes(R.JisPairToSjis(0x30, 0x70)) + b"\r\n"),
            (sjis, CodeJisNew, h("1B 24 42 30 21 1B 28 4A 0D 0A")),
            (sjis, CodeEuc, h("B0 A1 0D 0A")),
            (sjis, CodeSjis, sjis),
        ]
        for text, target, want in cases:
            with self.subTest(text=text.hex(" "), target=target):
                self.assertEqual(R.to_bytes(R.ConvertCode(text, target)), want)
        for text in (both, binary, b"abc"):
            for target in range(8):
                self.assertEqual(bytes(R.ConvertCode(text, target)), text)
        for target in (0, 1, 3, 6, 7):
            for text in (jis_new, euc_sure, sjis):
                self.assertEqual(bytes(R.ConvertCode(text, target)), text)


class FileStepTest(unittest.TestCase):
    CASES = [
        ("a\nb", "a\r\nb\r\n"),
        ("a\r\n", "a\r\n"),
        ("a\r\rb", "a\r\n\r\nb\r\n"),
        ("a\n\rb", "a\r\n\r\nb\r\n"),
        ("ab\0cd", "ab\r\n"),
        ("", ""),
        ("\0abc", ""),
        ("\n", "\r\n"),
        ("\r", "\r\n"),
        ("\r\n\r\n", "\r\n\r\n"),
        ("a\r", "a\r\n"),
        ("a\r\0\nb", "a\r\n"),
        ("a\r\r\n", "a\r\n\r\n"),
        ("a\n\nb\n", "a\r\n\r\nb\r\n"),
        ("x\x1b\x8e\xff", "x\x1b\x8e\xff\r\n"),
    ]

    def test_cases(self):
        for data, want in self.CASES:
            with self.subTest(data=data):
                self.assertEqual(R.FileText(data.encode("latin-1")),
                                 want.encode("latin-1"))

    def test_insert(self):
        jis = h("1B 24 42 30 21 1B 28 42 0A")
        self.assertEqual(bytes(R.insert(jis)), h("88 9F 0D 0A"))
        self.assertEqual(bytes(R.insert(jis, "jis")), h("88 9F 0D 0A"))
        self.assertEqual(bytes(R.insert(jis, "sjis")), jis[:-1] + b"\r\n")
        # no guess: EucToSjis is the user's choice, on a Shift_JIS text too
        self.assertEqual(bytes(R.insert(h("B0 A1 0A"), "euc")), h("88 9F 0D 0A"))
        self.assertEqual(bytes(R.insert(h("A4 A2 0A"))), h("A4 A2 0D 0A"))
        self.assertEqual(bytes(R.insert(h("A4 A2 00 B0 F0"))), h("A4 A2 0D 0A"))


if __name__ == "__main__":
    unittest.main()
