#!/bin/bash
# The native tests: the portable code built and tested plainly, then under
# ASan + UBSan, then the encoding guess measured on real text (under a
# minute), then as 32-bit x86 code under qemu, then short bounded runs of the
# fuzz targets on copies of their seeds (scripts/fuzz.sh runs them at length).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=2 # the build machines are shared

for preset in native asan; do
  echo "== $preset: build and test"
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j"$jobs"
  # The comparison with the model runs jconv as a process thousands of
  # times: once, in the plain build, is enough.
  skip=()
  [ "$preset" = asan ] && skip=(-E reference_differential)
  ctest --test-dir "build/$preset" --output-on-failure -j"$jobs" "${skip[@]}"
done

echo "== the encoding guess over Debian's Japanese text, against its targets"
GUESS_TOOL=build/native/tools/guess-corpus/guess_corpus GUESS_EXAMPLES=3 \
  bash scripts/guess-corpus.sh

echo "== i386: the portable code as 32-bit x86 code (SSE2, as the release), run by qemu"
cmake --preset i386
cmake --build --preset i386 -j"$jobs"
# The tests that start jconv by its path cannot go through the emulator;
# jconv's own runs go through a wrapper, and the model comparison's place
# is taken by the comparison with the x86_64 jconv.
ctest --test-dir build/i386 --output-on-failure -j"$jobs" -E '^(jconv_cli|reference_)'
wrapper=build/i386/jconv-under-qemu
printf '#!/bin/sh\nexec qemu-i386-static "%s" "$@"\n' "$PWD/build/i386/tools/jconv/jconv" >"$wrapper"
chmod +x "$wrapper"
bash tools/jconv/jconv_test.sh "$wrapper" samples
python3 tests/i386/compare_jconv.py build/native/tools/jconv/jconv \
  "qemu-i386-static build/i386/tools/jconv/jconv" --count 3000 --seed 1 --jobs "$jobs"

echo "== fuzz: short bounded runs of each target on a copy of its seeds"
cmake --preset fuzz
targets=(jconvert_fuzz jconvert_fastpath_fuzz unicode_fuzz preview_fuzz startup_fuzz ini_fuzz)
cmake --build --preset fuzz -j"$jobs" --target "${targets[@]}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fuzz() { # target seconds seeds
  mkdir "$work/$1"
  cp "$3"/* "$work/$1/"
  echo "-- $1 for $2 s"
  # A crashing input is kept in build/fuzz/ to be replayed.
  build/fuzz/tests/fuzz/"$1" -max_total_time="$2" -timeout=10 -print_final_stats=1 \
    -artifact_prefix=build/fuzz/ "$work/$1"
}
fuzz jconvert_fuzz 50 tests/fuzz/corpus
# The bulk paths against the byte-by-byte reference, from the same seeds,
# UTF-8 among them.
fuzz jconvert_fastpath_fuzz 20 tests/fuzz/corpus
fuzz unicode_fuzz 30 tests/fuzz/corpus-unicode
# The preview against the whole insert, on the same seeds in every encoding.
fuzz preview_fuzz 20 tests/fuzz/corpus-unicode
fuzz startup_fuzz 10 tests/fuzz/corpus-startup
fuzz ini_fuzz 10 tests/fuzz/corpus-ini
