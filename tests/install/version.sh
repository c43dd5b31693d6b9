#!/usr/bin/env bash
# --version needs neither a display nor the assets: it prints the game's version and the
# libraries' and exits 0. Usage: version.sh TESSAVIL_BINARY PROJECT_VERSION
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
out="$(env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=no-such-driver TESSAVIL_ASSETS=/nonexistent \
       timeout 20 "$1" --version --assets /nonexistent)" || fail "--version failed"
head -n1 <<<"$out" | grep -Eq "^tessavil $2( \(git [^)]+\))?$" || fail "first line: $out"
for lib in SDL SDL_image SDL_ttf SDL_mixer Box2D; do
    grep -Eq "(^|, )$lib [0-9]+\.[0-9]+\.[0-9]+(,|$)" <<<"$out" || fail "no $lib version: $out"
done
echo "$out"
