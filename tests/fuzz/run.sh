#!/usr/bin/env bash
# Runs the fuzz targets built by the fuzz preset.
#
#   run.sh fuzz  [TARGET...]  fuzzes each target for FUZZ_SECONDS (default 60), continuing past
#                             crashes, and prints its exec count and its crashes, timeouts and
#                             out-of-memory inputs (artifacts in build/fuzz/work/artifacts/).
#   run.sh smoke [TARGET...]  replays each target's seed corpus and regression cases once, then
#                             fuzzes it for FUZZ_SMOKE_SECONDS (default 3); stops a target at its
#                             first crash.
#
# Both exit 1 when any target found a problem. The corpus a run grows is kept in
# build/fuzz/work/corpus/TARGET, never in the repository.
set -uo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
bin="${FUZZ_BIN:-$root/build/fuzz/tests/fuzz}"
work="${FUZZ_WORK:-$root/build/fuzz/work}"
all_targets=(save plants levels ads recipe script settings import)

# Leaks count as crashes; a symbolized stack makes a report worth reading.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ] && command -v llvm-symbolizer-16 >/dev/null; then
    export ASAN_SYMBOLIZER_PATH="$(command -v llvm-symbolizer-16)"
fi

# Options every run shares: a slow input is a hang, and a run may not grow past 2 GB.
common_options() {
    local t="$1"
    local opts=(-timeout=10 -rss_limit_mb=2048 -print_final_stats=1)
    [ -f "$here/dict/$t.dict" ] && opts+=("-dict=$here/dict/$t.dict")
    printf '%s\n' "${opts[@]}"
}

# What went wrong, one line per report, without process ids.
findings() {
    grep -oE '(runtime error: |ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer): |fuzz check failed: ).*' "$1" |
        sed -E 's/ ==[0-9]+==.*//; s/ on address 0x[0-9a-f]+.*//'
}

inputs_of() {
    local dir
    for dir in "$@"; do
        [ -d "$dir" ] && find "$dir" -type f ! -name '.*' ! -name 'README*' | sort
    done
}

fuzz_one() {
    local t="$1" seconds="${FUZZ_SECONDS:-60}"
    local corpus="$work/corpus/$t" artifacts="$work/artifacts/$t/" log="$work/logs/fuzz-$t.log"
    mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
    mapfile -t opts < <(common_options "$t")
    "$bin/fuzz_$t" "${opts[@]}" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
        -max_total_time="$seconds" -artifact_prefix="$artifacts" \
        "$corpus" "$here/corpus/$t" >"$log" 2>&1
    local rc=$?
    # Fork mode reports totals on lines like
    # "#1234: cov: 56 ft: 78 corp: 9 exec/s 100 oom/timeout/crash: 0/0/1 time: 20s job: 3 ...".
    local last
    last="$(grep -E '^#[0-9]+: cov:' "$log" | tail -n 1)"
    if [ -z "$last" ]; then
        echo "fuzz $t: did not run (exit $rc), see $log"
        return 1
    fi
    local execs problems ooms timeouts crashes
    execs="$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$last")"
    problems="$(sed -E 's|.*oom/timeout/crash: ([0-9]+/[0-9]+/[0-9]+).*|\1|' <<<"$last")"
    IFS=/ read -r ooms timeouts crashes <<<"$problems"
    echo "fuzz $t: $execs execs in ${seconds}s, $crashes crashes, $timeouts timeouts, $ooms ooms"
    if [ $((crashes + timeouts + ooms)) -ne 0 ]; then
        findings "$log" | sort | uniq -c | sort -rn | head -n 5 | sed 's/^ */    /'
        echo "    inputs: $artifacts  log: $log"
        return 1
    fi
    [ $rc -eq 0 ] || { echo "    fuzzer exit $rc, see $log"; return 1; }
}

smoke_one() {
    local t="$1" seconds="${FUZZ_SMOKE_SECONDS:-3}"
    local corpus="$work/smoke/corpus/$t" artifacts="$work/smoke/artifacts/$t/"
    local log="$work/logs/smoke-$t.log"
    rm -rf "$corpus" "$artifacts"
    mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
    mapfile -t opts < <(common_options "$t")
    mapfile -t cases < <(inputs_of "$here/corpus/$t" "$here/regressions/$t")
    if [ ${#cases[@]} -eq 0 ]; then
        echo "smoke $t: no seed inputs"
        return 1
    fi
    # A seed that takes seconds is a hang already.
    if ! "$bin/fuzz_$t" "${opts[@]}" -timeout=5 -artifact_prefix="$artifacts" "${cases[@]}" \
        >"$log" 2>&1; then
        echo "smoke $t: FAILED replaying its ${#cases[@]} seed and regression inputs"
        grep -E '^Running: ' "$log" | tail -n 1 | sed 's/^/    last input: /'
        findings "$log" | head -n 3 | sed 's/^/    /'
        echo "    log: $log"
        return 1
    fi
    if ! "$bin/fuzz_$t" "${opts[@]}" -max_total_time="$seconds" -artifact_prefix="$artifacts" \
        "$corpus" "$here/corpus/$t" >>"$log" 2>&1; then
        echo "smoke $t: FAILED while fuzzing"
        findings "$log" | head -n 3 | sed 's/^/    /'
        echo "    input: $(ls "$artifacts" | head -n 1 | sed "s|^|$artifacts|")  log: $log"
        return 1
    fi
    local runs
    runs="$(grep -E '^Done [0-9]+ runs' "$log" | tail -n 1 | sed -E 's/^Done ([0-9]+) runs.*/\1/')"
    echo "smoke $t: ${#cases[@]} inputs replayed, ${runs:-?} execs in ${seconds}s, 0 crashes"
}

# Everything runs from one function, read whole before it starts, so the script may be edited
# while a long run goes on.
main() {
    mode="${1:-}"
    shift || true
    targets=("$@")
    [ ${#targets[@]} -eq 0 ] && targets=("${all_targets[@]}")

    case "$mode" in
        fuzz) run=fuzz_one ;;
        smoke) run=smoke_one ;;
        *)
            echo "usage: $0 fuzz|smoke [TARGET...]" >&2
            exit 64
            ;;
    esac

    failed=()
    for t in "${targets[@]}"; do
        if [ ! -x "$bin/fuzz_$t" ]; then
            echo "$mode $t: no target $bin/fuzz_$t (build the fuzz preset)"
            failed+=("$t")
            continue
        fi
        "$run" "$t" || failed+=("$t")
    done
    if [ ${#failed[@]} -ne 0 ]; then
        echo "$mode: problems in ${failed[*]}"
        exit 1
    fi
    echo "$mode: ${#targets[@]} targets, no problems"
}

main "$@"
