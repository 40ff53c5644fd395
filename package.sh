#!/usr/bin/env bash
# Builds the Debian package morvalen_<version>_amd64.deb here, from the build that ./test.sh tests
# (build/, with Debian's compiler and linker flags); builds there only what the package holds.
# --test then checks the package and installs it on this machine, runs it and removes it again
# (tests/package/install-test.sh): only where that is harmless.
set -euo pipefail
cd "$(dirname "$0")"

run_install_test=false
case "${1-}" in
    "") ;;
    --test) run_install_test=true ;;
    *) echo "usage: ./package.sh [--test]" >&2; exit 2 ;;
esac

./scripts/install-deps.sh dpkg-dev lintian desktop-file-utils appstream

./scripts/configure.sh build
cmake --build build -j "$(nproc)" --target morvalen morvalen-cli morvalen-install-update package_files
(cd build && cpack)
rm -f morvalen_*_amd64.deb
mv build/morvalen_*_amd64.deb .

if $run_install_test; then
    ./tests/package/check-package.sh morvalen_*_amd64.deb
    ./tests/package/install-test.sh morvalen_*_amd64.deb build/program
fi
