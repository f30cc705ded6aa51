#!/usr/bin/env bash
# Runs every libFuzzer target one after another for the given time each (default 60 s), from
# its seeds and growing corpus, and prints each target's executions per second and outcome.
# Builds the fuzz preset first. Crashes land in build/fuzz/fuzz/artifacts/.
#   scripts/fuzz-all.sh [SECONDS] [TARGET...]     e.g. scripts/fuzz-all.sh 600 header manifest
set -uo pipefail
nrv_root=$(cd "$(dirname "$0")/.." && pwd)
cd "$nrv_root"
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] &&
    targets=(explode roundtrip inflate header saver_data command_line installer_reader manifest resources flash_version swf_header)

cmake --preset fuzz >/dev/null && cmake --build --preset fuzz -j2 >/dev/null ||
    { echo "building the fuzz preset failed"; exit 1; }

dir=build/fuzz/fuzz
mkdir -p "$dir/artifacts" build/logs
failed=0
# The longest input per target, as in fuzz/CMakeLists.txt (smaller inputs, more of them a second).
max_len_of() {
    case $1 in
        explode | roundtrip | inflate | header | flash_version | swf_header) echo 4096 ;;
        installer_reader | resources) echo 8192 ;;
        *) echo 65536 ;;
    esac
}
for t in "${targets[@]}"; do
    log=build/logs/fuzz-$t.log
    mkdir -p "$dir/${t}_corpus"
    "$dir/${t}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$(max_len_of "$t")" \
        -print_final_stats=1 -artifact_prefix="$dir/artifacts/$t-" \
        "$dir/${t}_corpus" "$dir/seeds/$t" >"$log" 2>&1
    rc=$?
    rate=$(sed -nE 's/^stat::average_exec_per_sec: *([0-9]+)/\1/p' "$log")
    runs=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+)/\1/p' "$log")
    if [ $rc -eq 0 ]; then
        echo "$t: ok, ${runs:-?} runs, ${rate:-?} exec/s"
    else
        failed=$((failed + 1))
        echo "$t: FAILED (exit $rc), see $log"
        grep -E "SUMMARY|Test unit written" "$log" | head -3
    fi
done
[ "$failed" -eq 0 ]
