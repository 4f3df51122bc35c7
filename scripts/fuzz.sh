#!/bin/bash
# Long fuzzing runs, apart from the test command. Builds the fuzz targets
# (clang, libFuzzer, ASan + UBSan) and runs each in turn for the given time,
# from its seeds and the corpus kept by earlier runs in
# build/fuzz-corpus/<target>, which grows with what the run finds. An input
# that crashes, breaks a checked property or runs over 10 s is kept as
# build/fuzz-artifacts/<target>/crash-* (or timeout-*, leak-*) to be replayed
# with the target; the script then ends with status 1. It prints the
# executions of each target and their sum.
#
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
#
#   SECONDS  run time per target (default FUZZ_SECONDS, else 300)
#   FUZZ_MAX_LEN  the longest input libFuzzer makes (default: its own choice,
#            which grows to 4096 bytes); shorter inputs run faster
#   TARGET   some of: jconvert_fuzz jconvert_fastpath_fuzz unicode_fuzz preview_fuzz
#            startup_fuzz ini_fuzz (default all)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-${FUZZ_SECONDS:-300}}
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(jconvert_fuzz jconvert_fastpath_fuzz unicode_fuzz preview_fuzz startup_fuzz ini_fuzz)

seeds_of() {
    case $1 in
    jconvert_fuzz | jconvert_fastpath_fuzz) echo tests/fuzz/corpus ;;
    unicode_fuzz | preview_fuzz) echo tests/fuzz/corpus-unicode ;;
    startup_fuzz) echo tests/fuzz/corpus-startup ;;
    ini_fuzz) echo tests/fuzz/corpus-ini ;;
    *) echo "fuzz.sh: unknown target $1" >&2; exit 2 ;;
    esac
}
for target in "${targets[@]}"; do seeds_of "$target" >/dev/null; done

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j2 --target "${targets[@]}"

# The value of one of libFuzzer's final statistics in a log.
stat() { sed -n "s/^stat::$1: *//p" "$2" | tail -1; }

summary=()
total=0
failed=0
for target in "${targets[@]}"; do
    corpus=build/fuzz-corpus/$target
    artifacts=build/fuzz-artifacts/$target
    log=build/fuzz-logs/$target.log
    mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
    echo "== $target for $seconds s (log: $log)"
    started=$(date +%s)
    status=0
    # New inputs go to the first folder; the seeds are only read.
    build/fuzz/tests/fuzz/"$target" -max_total_time="$seconds" -timeout=10 \
        ${FUZZ_MAX_LEN:+-max_len="$FUZZ_MAX_LEN"} \
        -print_final_stats=1 -artifact_prefix="$artifacts/" \
        "$corpus" "$(seeds_of "$target")" >"$log" 2>&1 || status=$?
    elapsed=$(($(date +%s) - started))
    runs=$(stat number_of_executed_units "$log")
    runs=${runs:-0}
    total=$((total + runs))
    result="no finding"
    if [ "$status" != 0 ]; then
        result="FINDING (exit $status), see $log and $artifacts/"
        failed=1
        grep -E "^==[0-9]+==ERROR|property broken|invariant broken|differ|^SUMMARY" "$log" | head -5 || true
    fi
    summary+=("$(printf '%-24s %12s executions %6s s %6s exec/s %6s corpus  %s' "$target" "$runs" \
        "$elapsed" "$(stat average_exec_per_sec "$log")" "$(ls "$corpus" | wc -l)" "$result")")
done

echo
printf '%s\n' "${summary[@]}"
echo "total: $total executions"
exit "$failed"
