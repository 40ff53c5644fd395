#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: a normal build, the Debian package, a sanitizer
# build, the fuzzers.
# The tests of server archives use a throwaway PostgreSQL cluster that lives as long as each test run.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
./scripts/with-postgres.sh ctest --test-dir build --output-on-failure -j "$jobs"

# The Debian package, checked; installed, run and removed again only in CI, where that is harmless.
./package.sh
./tests/package/check-package.sh morvalen_*_amd64.deb
if [ -n "${CI-}" ]; then
    ./tests/package/install-test.sh morvalen_*_amd64.deb build-package/program
fi

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMORVALEN_SANITIZE=ON
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ./scripts/with-postgres.sh ctest --test-dir build-asan --output-on-failure -j "$jobs"

./scripts/run-fuzzers.sh
