#!/bin/bash
# The main job: installs what is needed, builds, and shows what the add-on
# does to the sample files in each encoding.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset native >/dev/null
cmake --build --preset native -j2
jconv=build/native/tools/jconv/jconv
for f in samples/*/*.txt; do
  printf '%-36s %-12s ' "$f" "$($jconv detect "$f")"
  $jconv insert "$f" | iconv -f SHIFT_JIS -t UTF-8 | head -n 1
done
