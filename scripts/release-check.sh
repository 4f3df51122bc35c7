#!/bin/bash
# The release build run end to end: builds the i686 add-on, refhost and the
# Wine test programs (the win32 preset), brings up the 32-bit Wine rig
# (scripts/wine-rig.sh up --win32: i386 Wine under qemu, a 32-bit prefix made
# once in the rig's state folder and reused), and runs against the i686
# quenhal.exe:
#   - the Wine tests listed below (start-up with the warning box, docking,
#     the three insert buttons with exact bytes, the error box, a 200 MB
#     file arriving whole), their waits stretched for the emulation;
#   - the demo's tour: refhost starts the add-on from its Tools menu, the
#     first button inserts a JIS, an EUC-JP, a Shift_JIS and a UTF-8 sample and the
#     third the last one again; each text refhost received must be exactly
#     what `jconv insert` prints for that sample.
# Slow, so not part of the test command. Prints how long each step took.
#
#   QUENHAL_WAIT_SCALE  the tests' waits multiplied (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

# The Wine tests of this check, by program: a gtest filter each. Left out:
# the test that holds a copy at its mutex with a debugger's breakpoint; under
# qemu the breakpoint reaches the program as an illegal instruction
# (0xC000001D) and ends it, whatever the program does.
wine_tests=(
    "startup_quenhal_test Startup.*:-Startup.OfTwoCopiesStartedAtOnceOnlyOneServes"
    "forms_commands_test FormsCommands.TheInsertButton*:FormsCommands.TheContinuousInsert*:FormsCommands.TheCodeDialogShowsTheGuess*:FormsCommands.UnreadableFile*:FormsCommands.TheBarIsDrawnAgain*"
    "faults_test Faults.FilesThatCannotBeRead*:Faults.A200MB*"
)
samples=(samples/jis/tabi.txt samples/euc/tabi.txt samples/sjis/kissa.txt samples/utf8/tabi.utf8)

now() { date +%s; }
started=$(now)
step=$started
lap() {
    echo "== $1: $(($(now) - step)) s"
    step=$(now)
}

cmake --preset win32 >/dev/null
cmake --build --preset win32 -j2
cmake --preset native >/dev/null
cmake --build --preset native -j2 --target jconv
lap "built win32 and jconv"

rig="bash scripts/wine-rig.sh"
export QUENHAL_RIG=$PWD/build/wine-rig-release
export QUENHAL_WAIT_SCALE=${QUENHAL_WAIT_SCALE:-5}
$rig setup --win32
trap '$rig down' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
$rig down # whatever a killed earlier run left behind
# Its output goes to a file: the wineserver it starts would hold a pipe open.
$rig up --xvfb --win32 >build/wine-rig-release.log 2>&1 || {
    cat build/wine-rig-release.log
    exit 1
}
cat build/wine-rig-release.log
lap "32-bit rig up"

failed=()
for entry in "${wine_tests[@]}"; do
    read -r program filter <<<"$entry"
    echo "-- $program --gtest_filter=$filter"
    # A bound on the whole program, beyond the tests' own bounded waits.
    timeout 1800 $rig wine "build/win32/tests/wine/$program.exe" --gtest_filter="$filter" \
        </dev/null || failed+=("$program")
    lap "$program"
done

# The tour leaves refhost running: it goes last, and "down" ends it.
out=build/release-check
mkdir -p "$out"
rm -f "$out/handover.log"
windows_samples=()
for f in "${samples[@]}"; do windows_samples+=("$($rig winpath "$f")"); done
echo "-- the demo tour with ${samples[*]}"
if timeout 900 $rig wine build/win32/tests/wine/fixtures/demo_tour.exe \
    "$($rig winpath "$out/handover.log")" "${windows_samples[@]}" >"$out/tour.txt" </dev/null; then
    # Button 1 on each sample, then button 3 on the last one with its guess.
    expected=("${samples[@]}" "${samples[-1]}")
    if python3 - "$out/handover.log" build/native/tools/jconv/jconv "${expected[@]}" <<'EOF'; then
import subprocess, sys
log, jconv, files = open(sys.argv[1], "rb").read(), sys.argv[2], sys.argv[3:]
records = []
while log:
    head, _, log = log.partition(b"\n")
    length = int(head.split(b"len=")[1])
    records.append(log[:length])
    log = log[length + 1:]
ok = len(records) == len(files)
print("refhost received %d texts, %d expected" % (len(records), len(files)))
for text, name in zip(records, files):
    want = subprocess.run([jconv, "insert", name], capture_output=True, check=True).stdout
    same = text == want
    ok &= same
    print("%-24s %5d bytes, %s" % (name, len(text), "exact" if same else "DIFFERS from jconv insert"))
sys.exit(0 if ok else 1)
EOF
        :
    else
        failed+=("the tour's texts")
    fi
else
    failed+=(demo_tour)
    cat "$out/tour.txt"
fi
lap "demo tour"

echo "== release check: $(($(now) - started)) s in all"
if [ ${#failed[@]} -gt 0 ]; then
    echo "FAILED: ${failed[*]}"
    exit 1
fi
echo "the i686 build passed"
