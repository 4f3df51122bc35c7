#!/bin/bash
# Measures the encoding guess (GuessFileEncoding) on Japanese text from
# Debian packages: whole pages and single lines of up to 60 characters, in
# UTF-8 and in Shift_JIS, EUC-JP, JIS and both with half-width katakana, and
# prints how many legacy texts it flips to UTF-8 and how many UTF-8 texts it
# recognises, and the same for UTF-16 without a byte order mark
# (tools/guess-corpus/guess_corpus.cpp). Then tries the guess on every
# legacy text of one and two characters (tools/guess-corpus/short_texts.cpp,
# about 30 s: none may be flipped). Then measures the
# tie-break between EUC-JP and Shift_JIS on the lines that DetectCode leaves
# euc-or-sjis (tools/guess-corpus/tie_break_corpus.cpp), after checking that
# its table of costs is what scripts/gen-jis-costs.py makes from the even
# man pages. Relies on scripts/deps.sh having installed the packages;
# installs nothing itself. Besides building, takes about 70 s the first time,
# most of it making the corpora, and 55 s after. Exits with 1 when a target
# is missed.
#
#   GUESS_BUILD       build folder, corpora under it    (default build/guess-corpus)
#   GUESS_TOOL        a guess_corpus already built, with tie_break_corpus beside it
#                     (default: build both, Release)
#   GUESS_EXAMPLES    examples printed of each kind      (default 8)
#   GUESS_SAMPLE      folder to write the guess's unit test sample to (default: none)
#   TIE_BREAK_SAMPLE  folder to write the tie-break's unit test sample to (default: none)
#
# Sources, each a folder of text.utf8 and kana.utf8 under $GUESS_BUILD/corpus:
#   man-even, man-odd  manpages-ja, its pages taken alternately, so that one
#                      half can be held out (the tie-break's costs are counted
#                      in man-even)
#   debref             debian-reference-ja, a page per numbered section
#   edict              the Japanese of each EDICT entry (headword and reading),
#                      a page per 200 entries: short words, rare kanji
#   devref             developers-reference-ja, a page per numbered section
set -euo pipefail
cd "$(dirname "$0")/.."
build=${GUESS_BUILD:-build/guess-corpus}
corpus=$build/corpus
export LC_ALL=C

for need in /usr/share/man/ja /usr/share/debian-reference /usr/share/edict/edict \
    /usr/share/developers-reference/ja; do
    [ -e "$need" ] || { echo "guess-corpus.sh: $need is missing; run scripts/deps.sh" >&2; exit 1; }
done

tool=${GUESS_TOOL:-}
if [ -z "$tool" ]; then
    cmake --preset native -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" -j2 --target guess_corpus tie_break_corpus short_texts
    tool=$build/tools/guess-corpus/guess_corpus
fi

source scripts/man-text.sh

# Pages are separated by a line holding a form feed; invalid UTF-8 goes.
pages_of_man() {
    find /usr/share/man/ja -name '*.gz' -type f | sort |
        xargs sh -c 'for f; do echo "@@page@@"; zcat -f "$f"; done' sh |
        man_source_to_text | sed 's/^@@page@@$/\f/'
}
# Every other page, from the first (0) or the second (1).
alternate_pages() {
    awk -v keep="$1" 'BEGIN { RS = "\f\n"; ORS = "\f\n" } NR > 1 && (NR - 2) % 2 == keep'
}
# A page per numbered section ("1.2. ") of a manual in plain text.
pages_of_sections() {
    zcat "$1" | sed 's/^\([0-9]\+\.[0-9]\+\. \)/\f\n\1/'
}
pages_of_edict() {
    iconv -f EUC-JP -t UTF-8 /usr/share/edict/edict | tail -n +2 | sed 's| /.*||' |
        awk 'NR % 200 == 1 { print "\f" } { print }'
}

make_source() { # name, then the command that prints its pages
    local dir=$corpus/$1
    shift
    mkdir -p "$dir"
    "$@" | iconv -c -f UTF-8 -t UTF-8 >"$dir/text.utf8"
    # Full-width katakana (and the long vowel mark) made half-width, voiced
    # ones as two characters.
    uconv -x '[\u30A1-\u30FC] Fullwidth-Halfwidth' "$dir/text.utf8" >"$dir/kana.utf8"
}

if [ ! -f "$corpus/done" ]; then
    rm -rf "$corpus"
    mkdir -p "$corpus"
    pages_of_man >"$corpus/man.utf8"
    make_source man-even alternate_pages 0 <"$corpus/man.utf8"
    make_source man-odd alternate_pages 1 <"$corpus/man.utf8"
    rm "$corpus/man.utf8"
    make_source debref pages_of_sections /usr/share/debian-reference/debian-reference.ja.txt.gz
    make_source edict pages_of_edict
    make_source devref pages_of_sections \
        /usr/share/developers-reference/ja/developers-reference.txt.gz
    touch "$corpus/done"
fi

sources=(man-even="$corpus/man-even" man-odd="$corpus/man-odd" debref="$corpus/debref"
    edict="$corpus/edict" devref="$corpus/devref")
status=0

sample=()
[ -n "${GUESS_SAMPLE:-}" ] && mkdir -p "$GUESS_SAMPLE" && sample=(--sample "$GUESS_SAMPLE")
"$tool" --examples "${GUESS_EXAMPLES:-8}" "${sample[@]}" "${sources[@]}" || status=1

echo
echo "== Every legacy text of one and of two characters, alone and with CR LF"
echo
"$(dirname "$tool")/short_texts" --examples "${GUESS_EXAMPLES:-8}" || status=1

echo
echo "== The tie-break between EUC-JP and Shift_JIS"
echo
costs=$(mktemp)
trap 'rm -f "$costs"' EXIT
python3 scripts/gen-jis-costs.py "$corpus/man-even/text.utf8" "$costs"
if ! cmp -s "$costs" jconvert/table_jis_cost.cpp; then
    echo "guess-corpus.sh: jconvert/table_jis_cost.cpp is not what scripts/gen-jis-costs.py" \
        "makes from $corpus/man-even/text.utf8" >&2
    status=1
fi
sample=()
[ -n "${TIE_BREAK_SAMPLE:-}" ] && mkdir -p "$TIE_BREAK_SAMPLE" && sample=(--sample "$TIE_BREAK_SAMPLE")
"$(dirname "$tool")/tie_break_corpus" --examples "${GUESS_EXAMPLES:-8}" --tuned man-even \
    "${sample[@]}" "${sources[@]}" || status=1
exit $status
