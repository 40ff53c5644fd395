#!/usr/bin/env bash
# Configures one of the two build folders that the scripts use, the same way each time:
#   build       Debian's hardening flags; the tests run in it and the package is made from its objects
#   build-asan  clang with AddressSanitizer and UndefinedBehaviorSanitizer; also holds the fuzz targets
# Further arguments go to cmake, for example -DCMAKE_CXX_COMPILER_LAUNCHER=ccache.
# Usage: scripts/configure.sh build|build-asan [CMAKE_ARGUMENT...]
set -euo pipefail
cd "$(dirname "$0")/.."

folder=${1-}
shift || true
case $folder in
    build)
        # The flags that dpkg-buildflags gives a package, as cache values so that they hold on a
        # second configure too; CMake has no variable of its own for CPPFLAGS.
        eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
        exec cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
            -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
            -DCMAKE_C_FLAGS="$CPPFLAGS $CFLAGS" -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" \
            -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" -DCMAKE_SHARED_LINKER_FLAGS="$LDFLAGS" "$@"
        ;;
    build-asan)
        exec cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
            -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
            -DMORVALEN_SANITIZE=ON -DMORVALEN_FUZZ=ON "$@"
        ;;
    *)
        echo "usage: $0 build|build-asan [CMAKE_ARGUMENT...]" >&2
        exit 2
        ;;
esac
