#!/usr/bin/env bash
# Configures and builds into build/ (or $BUILD_DIR) after running the set-up. Arguments go to
# `cmake --build` (for example `--target tessavil`); without any, everything is built.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
build="${BUILD_DIR:-$root/build}"
type="${BUILD_TYPE:-RelWithDebInfo}"
# TESS_TESTING=OFF configures a fresh build without the tests (and without needing GoogleTest or
# Google Benchmark); TESS_TESTING=ON turns them on in a build configured without them.
testing="${TESS_TESTING:-ON}"
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DBUILD_TESTING="$testing" \
        ${CMAKE_ARGS:-} >/dev/null
elif [ "$testing" = "ON" ] && grep -q '^BUILD_TESTING:BOOL=OFF' "$build/CMakeCache.txt"; then
    cmake -S "$root" -B "$build" -DBUILD_TESTING=ON >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)" "$@"
