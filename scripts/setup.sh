#!/usr/bin/env bash
# Installs what Tessavil needs on a Debian machine; does nothing when it is all there.
# `setup.sh display` also installs a virtual X display with Mesa's GL and GLES (what the window
# tests and benchmarks run under) and a Java runtime with AWT (the desktop launcher's windows);
# `setup.sh package` what scripts/package checks the packages with; `setup.sh web` the tools that
# pack the browser build's assets (web/pack-assets.py).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
    build-essential cmake ninja-build pkg-config
    libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libmpg123-dev
    libbox2d-dev libplist-dev zlib1g-dev libzip-dev libcairo2-dev libmp3lame-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    fonts-dejavu-core clang-format clang-14 libclang-rt-14-dev
    default-jdk-headless junit4 libgoogle-gson-java
)
for group in "$@"; do
    case "$group" in
        display) packages+=(xvfb xauth libgl1-mesa-dri libegl1 libgles2 default-jre) ;;
        package) packages+=(dpkg-dev file lintian desktop-file-utils appstream) ;;
        web) packages+=(python3 fonttools zopfli) ;;
        *) echo "setup: unknown group '$group' (known: display, package, web)" >&2; exit 2 ;;
    esac
done
# Node.js may come from outside Debian (its npm then conflicts with Debian's package).
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    sudo_cmd=""
    [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# The game's typeface comes from npm; the build falls back to DejaVu if this fails.
font_pkg="@expo-google-fonts/montserrat-alternates"
font_dir="$root/.deps/npm/node_modules/$font_pkg"
if [ ! -f "$font_dir/700Bold/MontserratAlternates_700Bold.ttf" ]; then
    mkdir -p "$root/.deps/npm"
    if ! (cd "$root/.deps/npm" && npm install --silent --no-audit --no-fund --prefix . "$font_pkg@0.4.1" >/dev/null 2>&1); then
        echo "setup: warning: could not fetch $font_pkg from npm; the build will use DejaVu fonts" >&2
    fi
fi
