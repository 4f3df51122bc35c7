#!/bin/bash
# The native tests: the portable code built and tested plainly, then under
# ASan + UBSan, then bounded runs of the fuzz targets on copies of their seeds.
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

echo "== fuzz: jconvert_fuzz for 50 seconds, jconvert_fastpath_fuzz for 30"
cmake --preset fuzz
cmake --build --preset fuzz -j"$jobs" --target jconvert_fuzz jconvert_fastpath_fuzz
corpus=$(mktemp -d)
fastpath=$(mktemp -d)
trap 'rm -rf "$corpus" "$fastpath"' EXIT
cp tests/fuzz/corpus/* "$corpus/"
cp tests/fuzz/corpus/* "$fastpath/"
# A crashing input is kept in build/fuzz/ to be replayed.
build/fuzz/tests/fuzz/jconvert_fuzz -max_total_time=50 -print_final_stats=1 \
  -artifact_prefix=build/fuzz/ "$corpus"
# The bulk paths against the byte-by-byte reference, from the same seeds.
build/fuzz/tests/fuzz/jconvert_fastpath_fuzz -max_total_time=30 -print_final_stats=1 \
  -artifact_prefix=build/fuzz/ "$fastpath"
