#!/bin/bash
# Builds the conversion benchmark (Release) and runs it over corpora made from
# Debian's Japanese man pages. Relies on scripts/deps.sh having installed
# manpages-ja and ICU; installs nothing itself. Takes a few minutes.
#
#   BENCH_BUILD  build folder            (default build/bench)
#   BENCH_MIB    size of each corpus     (default 64)
#   BENCH_REPS   timed runs per cell     (default 7; medians are printed)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BENCH_BUILD:-build/bench}
mib=${BENCH_MIB:-64}
reps=${BENCH_REPS:-7}
corpus=$build/corpus-$mib
export LC_ALL=C

[ -d /usr/share/man/ja ] || { echo "bench.sh: manpages-ja is missing; run scripts/deps.sh" >&2; exit 1; }

cmake --preset native -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target jconv_bench jconv

source scripts/man-text.sh

# Whole lines of the input, repeated, to at most the given number of bytes,
# with CR LF line ends as the insert commands produce them.
sized_crlf() {
    local size count
    size=$(stat -c %s "$1")
    count=$((mib * 1048576 / size + 1))
    for ((i = 0; i < count; i++)); do cat "$1"; done | sed 's/$/\r/' >"$tmp/repeated"
    head -c $((mib * 1048576)) "$tmp/repeated" | sed '$d'
}

# iconv -c exits 1 when it dropped characters the target cannot hold.
lossy() { iconv -c "$@" || [ $? = 1 ]; }

if [ ! -f "$corpus/done" ]; then
    mkdir -p "$corpus"
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    # Japanese prose limited to ASCII and JIS X 0208, so every library
    # converts it without loss in all three encodings.
    man_text /usr/share/man/ja | lossy -f UTF-8 -t ISO-2022-JP | iconv -f ISO-2022-JP -t UTF-8 >"$tmp/ja.utf8"
    lossy -f UTF-8 -t SHIFT_JIS "$tmp/ja.utf8" >"$tmp/ja.sjis"
    sized_crlf "$tmp/ja.sjis" >"$corpus/ja.sjis"
    iconv -f SHIFT_JIS -t EUC-JP "$corpus/ja.sjis" >"$corpus/ja.euc"
    iconv -f SHIFT_JIS -t ISO-2022-JP "$corpus/ja.sjis" >"$corpus/ja.jis"
    # The same prose with its katakana and punctuation made half-width.
    uconv -x Fullwidth-Halfwidth "$tmp/ja.utf8" | lossy -f UTF-8 -t SHIFT_JIS >"$tmp/kana.sjis"
    sized_crlf "$tmp/kana.sjis" >"$corpus/kana.sjis"
    iconv -f SHIFT_JIS -t EUC-JP "$corpus/kana.sjis" >"$corpus/kana.euc"
    # English man pages reduced to printable ASCII, tab and line feed.
    man_text /usr/share/man/man[1-8] | tr -cd '\11\12\40-\176' >"$tmp/ascii.txt"
    sized_crlf "$tmp/ascii.txt" >"$corpus/ascii.txt"
    touch "$corpus/done"
fi

# The Japanese prose in UTF-8, made apart so that older corpora gain it.
[ -f "$corpus/ja.utf8" ] || iconv -f CP932 -t UTF-8 "$corpus/ja.sjis" >"$corpus/ja.utf8"

"$build/bench/jconv_bench" --corpus "$corpus" --jconv "$build/tools/jconv/jconv" --reps "$reps"
