#!/usr/bin/env bash
# Configures and builds into build/ (or $BUILD_DIR) after running the set-up. Arguments go to
# `cmake --build` (for example `--target tessavil`); without any, everything is built.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
build="${BUILD_DIR:-$root/build}"
type="${BUILD_TYPE:-RelWithDebInfo}"
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" ${CMAKE_ARGS:-} >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)" "$@"
