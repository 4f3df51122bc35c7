#!/bin/bash
# The main job: installs what is needed, builds everything, shows what jconv
# makes of the sample files, then starts refhost, the reference host editor,
# with the add-on docked in its toolbar.
#
# With a display ($DISPLAY), refhost opens there for you to use; the demo
# ends when you close it. Without one, a scripted tour runs under Xvfb: the
# first button inserts a JIS, an EUC-JP, a Shift_JIS and a UTF-8 sample, the
# third shows its guess and its preview; it prints what refhost received and
# saves screenshots in build/demo/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

echo "== building (native, win32 release, win64)"
for preset in native win32 win64; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j2 >/dev/null
done
ls -l build/win32/app/quenhal.exe build/win64/app/quenhal.exe

echo "== jconv: the detected code and the first line that the host would get"
jconv=build/native/tools/jconv/jconv
for f in samples/*/*.txt; do
  printf '%-24s %-12s ' "$f" "$($jconv detect "$f")"
  $jconv insert "$f" | iconv -f CP932 -t UTF-8 | head -n 1
done

rig="bash scripts/wine-rig.sh"
export QUENHAL_RIG=$PWD/build/demo-rig
out=build/demo
mkdir -p "$out"
$rig setup
trap '$rig down' EXIT
refhost=build/win64/refhost/refhost.exe
addon=build/win64/app/quenhal.exe

if [ -n "${DISPLAY:-}" ]; then
  $rig up
  echo "== refhost with the add-on docked; close refhost to end the demo"
  $rig wine "$refhost" --addon "$($rig winpath "$addon")" --log "$($rig winpath "$out/handover.log")" \
    --start-addon
  exit 0
fi

$rig up --xvfb
rm -f "$out/handover.log" "$out"/*.png
echo "== no display: the scripted tour under Xvfb"
samples=()
for f in samples/jis/tabi.txt samples/euc/tabi.txt samples/sjis/kissa.txt samples/utf8/tabi.utf8; do
  samples+=("$($rig winpath "$f")")
done
# The tour's output goes to a file: refhost, which the tour starts and the
# rig ends, would hold a pipe open.
tourlog=$out/tour.txt
: >"$tourlog"
$rig wine build/win64/tests/wine/fixtures/demo_tour.exe "$($rig winpath "$out/handover.log")" \
  "${samples[@]}" >"$tourlog" &
tour=$!
shots=0
while :; do
  mapfile -t names < <(sed -n 's/\r$//; s/^shot //p' "$tourlog")
  for ((; shots < ${#names[@]}; shots++)); do
    $rig screenshot "$out/${names[$shots]}.png"
    echo "screenshot: $out/${names[$shots]}.png"
  done
  kill -0 "$tour" 2>/dev/null || break
  sleep 0.2
done
status=0
wait "$tour" || status=$?
grep -av '^shot ' "$tourlog" | iconv -c -f CP932 -t UTF-8 || true
exit "$status"
