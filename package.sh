#!/usr/bin/env bash
# Builds the Debian package morvalen_<version>_amd64.deb here, from a clean build in build-package/
# with Debian's compiler and linker flags.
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

# Debian's hardening flags; CMake reads CFLAGS, CXXFLAGS and LDFLAGS but not CPPFLAGS.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
export CFLAGS="$CPPFLAGS $CFLAGS" CXXFLAGS="$CPPFLAGS $CXXFLAGS"

rm -rf build-package
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON
# Only what the package holds, not the tests.
cmake --build build-package -j "$(nproc)" --target morvalen morvalen-cli morvalen-install-update package_files
(cd build-package && cpack)
rm -f morvalen_*_amd64.deb
cp build-package/morvalen_*_amd64.deb .

if $run_install_test; then
    ./tests/package/check-package.sh morvalen_*_amd64.deb
    ./tests/package/install-test.sh morvalen_*_amd64.deb build-package/program
fi
