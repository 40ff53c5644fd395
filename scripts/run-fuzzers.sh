#!/usr/bin/env bash
# Builds the libFuzzer targets in the sanitizer build (build-asan) and runs each for a bounded time on its
# seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
./scripts/configure.sh build-asan
cmake --build build-asan -j "$(nproc)" --target fuzzers
for target in build-asan/fuzz/*_fuzz; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    corpus=$(mktemp -d)
    seeds=fuzz/corpus/${name%_fuzz}
    [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
    echo "fuzzing $name for ${seconds}s"
    ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 "$target" -max_total_time="$seconds" -rss_limit_mb=2048 "$corpus"
    rm -rf "$corpus"
done
