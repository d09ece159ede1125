#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in build-fuzz/ and runs each
# for FUZZ_SECONDS (default 60) seconds, starting from the corpus kept in
# tests/data/fuzz/TARGET/ and seeds made of the test fixtures. Any finding
# fails the run; the input that found it is kept in build-fuzz/findings/: make
# it a fixture named after the fault, then fix it.
# --long runs each target for 15 minutes and then merges what it found into
# the kept corpus, minimised, to be committed: the short runs of CI start
# where the last long one ended.
#   tools/fuzz.sh [--long] [kvl_document|settings_text|command_line|number_text|table_text ...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-60}"
long=false
if [ "${1:-}" = "--long" ]; then
    long=true
    seconds="${FUZZ_SECONDS:-900}"
    shift
fi
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=(kvl_document settings_text command_line number_text table_text); fi

tools/setup-debian.sh clang libclang-rt-14-dev
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DVELMARIS_FUZZ=ON -DVELMARIS_TESTS=OFF
cmake --build build-fuzz -j2 --target "${targets[@]/#/fuzz_}"
# The document extension, as the build was configured.
# shellcheck source=/dev/null
. build-fuzz/generated/program_identity.sh

# The starting inputs of a target, a file each, into folder $2.
seed() {
    case "$1" in
    kvl_document) cp tests/data/*."$VELMARIS_DOCUMENT_EXTENSION" tests/data/cli/*."$VELMARIS_DOCUMENT_EXTENSION" "$2" ;;
    settings_text) cp fuzz/seeds/settings_text/* "$2" ;;
    number_text | table_text) printf '2019\t1 500 000,50\n2020;1500000.50 руб.\n' >"$2/sums" ;;
    command_line)
        # A command line a line, its arguments apart by NUL bytes.
        local n=0 line
        while IFS= read -r line; do
            n=$((n + 1))
            # shellcheck disable=SC2086 # the words are the arguments
            printf '%s\0' $line >"$2/line$n"
        done <fuzz/seeds/command_line.txt
        ;;
    esac
}

mkdir -p build-fuzz/findings
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
failed=()
for target in "${targets[@]}"; do
    echo "== fuzz_$target, $seconds s"
    seeds="build-fuzz/seeds/$target"
    corpus="build-fuzz/corpus/$target"
    kept="tests/data/fuzz/$target"
    rm -rf "$seeds"
    mkdir -p "$seeds" "$corpus" "$kept"
    seed "$target" "$seeds"
    log="build-fuzz/$target.log"
    if build-fuzz/fuzz/fuzz_"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -dict=fuzz/"$target".dict -artifact_prefix=build-fuzz/findings/"$target"- -print_final_stats=1 \
        "$corpus" "$kept" "$seeds" >"$log" 2>&1; then
        grep -E "^stat::number_of_executed_units|^Done" "$log" || true
        if $long; then
            build-fuzz/fuzz/fuzz_"$target" -merge=1 -timeout=10 -rss_limit_mb=2048 "$kept" "$corpus" >>"$log" 2>&1
            echo "kept corpus: $(find "$kept" -type f | wc -l) inputs in $kept"
        fi
    else
        tail -n 60 "$log"
        failed+=("$target")
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzzing found faults in: ${failed[*]} (inputs in build-fuzz/findings/)" >&2
    exit 1
fi
