#!/usr/bin/env bash
# Runs the fuzz targets built by the fuzz preset, side by side on FUZZ_JOBS cores (default: all
# of them, nproc).
#
#   run.sh fuzz  [TARGET...]  fuzzes every target at once for FUZZ_SECONDS (default 60), each
#                             with its share of FUZZ_JOBS worker processes on one corpus,
#                             continuing past crashes; then prints a table of each target's
#                             workers, execs, execs/s and its crashes, timeouts and out-of-memory
#                             inputs (artifacts in build/fuzz/work/artifacts/). With fewer cores
#                             than targets, FUZZ_JOBS targets run at a time, one worker each.
#   run.sh smoke [TARGET...]  replays each target's seed corpus and regression cases once, then
#                             fuzzes it for FUZZ_SMOKE_SECONDS (default 3), FUZZ_JOBS targets at a
#                             time; stops a target at its first crash.
#
# Both exit 1 when any target found a problem. The corpus a run grows is kept in
# build/fuzz/work/corpus/TARGET, never in the repository.
set -uo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
bin="${FUZZ_BIN:-$root/build/fuzz/tests/fuzz}"
work="${FUZZ_WORK:-$root/build/fuzz/work}"
all_targets=(save load lastseen import plants levels ads recipe script settings)
# Spare cores go to these: the slowest per input (a whole level load; a table of plants).
busy_first=(load plants)
cores="${FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}"

# Leaks count as crashes; a symbolized stack makes a report worth reading. The fake stacks that
# catch a use after return are swept after every exception, and the JSON reader throws on each
# bad input: at their default size (2^20 bytes for each frame size) the sweep took most of the
# save target's time. 2^16 bytes still hold a thousand frames of the smallest size.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1:max_uar_stack_size_log=16}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ] && command -v llvm-symbolizer-16 >/dev/null; then
    export ASAN_SYMBOLIZER_PATH="$(command -v llvm-symbolizer-16)"
fi

# Options every run shares: a slow input is a hang, and a run may not grow past 2 GB.
common_options() {
    local t="$1"
    local opts=(-timeout=10 -rss_limit_mb=2048 -print_final_stats=1)
    [ -f "$here/dict/$t.dict" ] && opts+=("-dict=$here/dict/$t.dict")
    # The longest input worth the time: a load builds a level's worth of objects per plant, and
    # a save of a few dozen plants (and its backup) fits in 4 KiB; the last-seen reader's bound
    # is 4 KiB.
    case "$t" in
        load) opts+=(-max_len=4096) ;;
        lastseen) opts+=(-max_len=4608) ;;
    esac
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

# One worker of target $1 until `deadline` (seconds since the epoch): libFuzzer runs into the
# target's shared corpus, which each run reloads every second, one after another as long as
# each ends with an input it wrote down (a crash, timeout or out-of-memory input), one log each.
# Workers of our own rather than libFuzzer's: -fork counts only the jobs that added inputs, and
# -jobs ends a worker at its first crash.
fuzz_worker() {
    local t="$1" logs="$2" deadline="$3"
    shift 3
    local run=0 left log
    while left=$((deadline - $(date +%s))) && [ "$left" -gt 0 ]; do
        run=$((run + 1))
        log="$logs-$run.log"
        "$bin/fuzz_$t" "$@" -max_total_time="$left" >"$log" 2>&1 && continue
        # A run that failed on no input (it did not even start) would only fail again.
        grep -q 'Test unit written to' "$log" || return 1
    done
}

# Fuzzes target $1 with $2 workers; the last line of its output is the row of the table:
# "TARGET WORKERS EXECS EXECS_PER_S CRASHES TIMEOUTS OOMS", or "TARGET WORKERS -" when it did not
# run. Lines before it say what went wrong. Its crashes, timeouts and ooms are the distinct inputs
# of each kind it wrote to the artifacts folder (crashes include leaks).
fuzz_one() {
    local t="$1" workers="$2" seconds="${FUZZ_SECONDS:-60}"
    local corpus="$work/corpus/$t" artifacts="$work/artifacts/$t/" logs="$work/logs/fuzz-$t"
    rm -rf "$logs"
    mkdir -p "$corpus" "$artifacts" "$logs"
    mapfile -t opts < <(common_options "$t")
    local start w stuck=0
    touch "$logs/.start"
    start=$(date +%s)
    local pids=()
    for ((w = 1; w <= workers; w++)); do
        fuzz_worker "$t" "$logs/worker-$w" $((start + seconds)) "${opts[@]}" \
            -artifact_prefix="$artifacts" "$corpus" "$here/corpus/$t" &
        pids+=($!)
    done
    for w in "${pids[@]}"; do wait "$w" || stuck=1; done
    local elapsed=$(($(date +%s) - start)) execs=0 log n
    # Each run's count; a crash may print its final stats twice, the last counts.
    for log in "$logs"/*.log; do
        n="$(grep -E '^stat::number_of_executed_units:' "$log" | tail -n 1 | grep -oE '[0-9]+$')"
        execs=$((execs + ${n:-0}))
    done
    found() { find "$artifacts" -maxdepth 1 -type f -newer "$logs/.start" "$@" | wc -l; }
    local crashes timeouts ooms
    crashes=$(found \( -name 'crash-*' -o -name 'leak-*' \))
    timeouts=$(found -name 'timeout-*')
    ooms=$(found -name 'oom-*')
    if [ "$stuck" -ne 0 ] && [ "$execs" -eq 0 ]; then
        echo "    $t did not run, see $logs/"
        echo "$t $workers -"
        return 1
    fi
    local failed=0
    if [ $((crashes + timeouts + ooms)) -ne 0 ]; then
        echo "    $t:"
        cat "$logs"/*.log | findings - | sort | uniq -c | sort -rn | head -n 5 |
            sed 's/^ */        /'
        echo "        inputs: $artifacts  logs: $logs/"
        failed=1
    elif [ "$stuck" -ne 0 ]; then
        echo "    $t: a worker stopped without a finding, see $logs/"
        failed=1
    fi
    echo "$t $workers $execs $((execs / (elapsed > 0 ? elapsed : 1))) $crashes $timeouts $ooms"
    return $failed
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

# Each target's worker count, as "TARGET WORKERS" lines: FUZZ_JOBS shared out evenly, the spare
# cores dealt in turn to the slow targets of busy_first (to every target when none is run);
# one each when there are more targets than cores.
share_cores() {
    local n=$# base=1 spare=0 t i=0
    if [ "$cores" -gt "$n" ]; then
        base=$((cores / n))
        spare=$((cores % n))
    fi
    local favoured=()
    for t in "${busy_first[@]}"; do
        [[ " $* " == *" $t "* ]] && favoured+=("$t")
    done
    [ ${#favoured[@]} -eq 0 ] && favoured=("$@")
    local -A extra=()
    for ((i = 0; i < spare; i++)); do
        t="${favoured[$((i % ${#favoured[@]}))]}"
        extra[$t]=$((${extra[$t]:-0} + 1))
    done
    for t in "$@"; do
        echo "$t $((base + ${extra[$t]:-0}))"
    done
}

# Runs "$run TARGET WORKERS" for every target, at most `cores` workers at a time, each into
# $work/logs/out-TARGET; sets `failed`.
run_all() {
    local -A workers_of=()
    local t w busy=0
    while read -r t w; do workers_of[$t]=$w; done < <(share_cores "${targets[@]}")
    declare -gA pid_of=()
    for t in "${targets[@]}"; do
        # A smoke run is one fuzzer at a time per target.
        w="${workers_of[$t]}"
        [ "$mode" = smoke ] && w=1
        # With more targets than cores, one waits for another to finish (each then has one
        # worker, so the jobs running are the cores busy).
        while [ $((busy + w)) -gt "$cores" ] && [ "$busy" -gt 0 ]; do
            wait -n
            busy=$(jobs -rp | wc -l)
        done
        "$run" "$t" "$w" >"$work/logs/out-$t" 2>&1 &
        pid_of[$t]=$!
        busy=$((busy + w))
    done
    failed=()
    for t in "${targets[@]}"; do
        wait "${pid_of[$t]}" || failed+=("$t")
    done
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

    missing=()
    present=()
    for t in "${targets[@]}"; do
        if [ -x "$bin/fuzz_$t" ]; then
            present+=("$t")
        else
            echo "$mode $t: no target $bin/fuzz_$t (build the fuzz preset)"
            missing+=("$t")
        fi
    done
    targets=("${present[@]}")
    mkdir -p "$work/logs"
    # A stopped run stops its fuzzers too.
    trap 'kill $(jobs -p) 2>/dev/null; exit 143' TERM
    failed=()
    if [ ${#targets[@]} -ne 0 ]; then
        if [ "$mode" = fuzz ]; then
            echo -n "fuzz: ${#targets[@]} targets for ${FUZZ_SECONDS:-60}s on $cores cores"
            [ "$cores" -lt ${#targets[@]} ] && echo -n ", $cores at a time"
            echo
        fi
        run_all
    fi
    if [ "$mode" = fuzz ]; then
        # What went wrong first, then the table.
        for t in "${targets[@]}"; do sed '$d' "$work/logs/out-$t"; done
        printf '%-10s %7s %12s %9s %8s %9s %5s\n' target workers execs execs/s crashes timeouts ooms
        for t in "${targets[@]}"; do
            tail -n 1 "$work/logs/out-$t" | {
                read -r name workers execs rate crashes timeouts ooms
                printf '%-10s %7s %12s %9s %8s %9s %5s\n' "$name" "$workers" "$execs" \
                    "${rate:--}" "${crashes:--}" "${timeouts:--}" "${ooms:--}"
            }
        done
    else
        for t in "${targets[@]}"; do cat "$work/logs/out-$t"; done
    fi
    failed+=("${missing[@]}")
    if [ ${#failed[@]} -ne 0 ]; then
        echo "$mode: problems in ${failed[*]}"
        exit 1
    fi
    echo "$mode: ${#targets[@]} targets, no problems"
}

main "$@"
