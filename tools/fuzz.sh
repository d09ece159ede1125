#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in build-fuzz/ and runs each
# for FUZZ_SECONDS (default 60) seconds from a corpus seeded with the test
# fixtures. Any finding fails the run; the input that found it is kept in
# build-fuzz/findings/: make it a fixture named after the fault, then fix it.
#   tools/fuzz.sh [kvl_document|settings_text|command_line ...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-60}"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=(kvl_document settings_text command_line); fi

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
    rm -rf "$seeds"
    mkdir -p "$seeds" "$corpus"
    seed "$target" "$seeds"
    log="build-fuzz/$target.log"
    if build-fuzz/fuzz/fuzz_"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -dict=fuzz/"$target".dict -artifact_prefix=build-fuzz/findings/"$target"- -print_final_stats=1 \
        "$corpus" "$seeds" >"$log" 2>&1; then
        grep -E "^stat::number_of_executed_units|^Done" "$log" || true
    else
        tail -n 60 "$log"
        failed+=("$target")
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzzing found faults in: ${failed[*]} (inputs in build-fuzz/findings/)" >&2
    exit 1
fi
