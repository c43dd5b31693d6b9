#!/usr/bin/env bash
# Configures and builds into build/ (or $BUILD_DIR) after running the set-up. Arguments go to
# `cmake --build` (for example `--target tessavil`); without any, everything is built.
# The build type and $CMAKE_ARGS a folder was configured with are kept beside its cache: when
# they change, the folder is configured afresh, so an option is never silently ignored.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
build="${BUILD_DIR:-$root/build}"
type="${BUILD_TYPE:-RelWithDebInfo}"
# TESS_TESTING=OFF configures a fresh build without the tests (and without needing GoogleTest or
# Google Benchmark); TESS_TESTING=ON turns them on in a build configured without them.
testing="${TESS_TESTING:-ON}"
wanted="type=$type args=${CMAKE_ARGS:-}"
stamp="$build/.configured-with"
if [ -f "$build/build.ninja" ] && [ "$(cat "$stamp" 2>/dev/null)" != "$wanted" ]; then
    echo "build: $build was configured with '$(cat "$stamp" 2>/dev/null || echo unknown)'; configuring it again with '$wanted'" >&2
    # A fresh cache, so an option dropped from CMAKE_ARGS goes back to its default; the objects
    # stay, and only those whose commands change are built again.
    rm -f "$build/CMakeCache.txt"
    rm -f "$build/build.ninja"
elif [ ! -f "$build/build.ninja" ]; then
    # A configure that failed left its cache behind, options and all: start from none.
    rm -f "$build/CMakeCache.txt"
fi
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DBUILD_TESTING="$testing" \
        ${CMAKE_ARGS:-} >/dev/null
    echo "$wanted" >"$stamp"
elif [ "$testing" = "ON" ] && grep -q '^BUILD_TESTING:BOOL=OFF' "$build/CMakeCache.txt"; then
    cmake -S "$root" -B "$build" -DBUILD_TESTING=ON >/dev/null
fi
cmake --build "$build" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" "$@"
