#!/usr/bin/env bash
# Checks that includes keep to the layers, installs what is missing, builds, and runs every test: a
# normal build with Debian's hardening flags, the Debian package made from that build, a sanitizer
# build, the fuzzers built from its objects.
# The tests of server archives use a throwaway PostgreSQL cluster that lives as long as each test run.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/check-includes.sh
./scripts/install-deps.sh
jobs=$(nproc)

./scripts/configure.sh build
cmake --build build -j "$jobs"
./scripts/with-postgres.sh ctest --test-dir build --output-on-failure -j "$jobs"

# The Debian package, checked; installed, run and removed again only in CI, where that is harmless.
./package.sh
./tests/package/check-package.sh morvalen_*_amd64.deb
if [ -n "${CI-}" ]; then
    ./tests/package/install-test.sh morvalen_*_amd64.deb build/program
fi

./scripts/configure.sh build-asan
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ./scripts/with-postgres.sh ctest --test-dir build-asan --output-on-failure -j "$jobs"

./scripts/run-fuzzers.sh
