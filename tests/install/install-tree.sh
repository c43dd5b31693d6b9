#!/usr/bin/env bash
# An install tree runs wherever it is moved: installs the build into a prefix, moves the prefix,
# plays one headless game from another working folder, checks that --assets and
# TESSAVIL_ASSETS still win, and that with its assets gone it names the folder it looked in and
# exits 1. Usage: install-tree.sh BUILD_DIR
set -euo pipefail
build="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$scratch/first" >/dev/null
mv "$scratch/first" "$scratch/moved"
mkdir "$scratch/elsewhere"
cd "$scratch/elsewhere"
bin="$scratch/moved/bin/tessavil"
for f in share/tessavil/home_page.plist share/tessavil/fonts/LICENSE.txt \
         share/doc/tessavil/LICENSE share/applications/org.tessavil.Tessavil.desktop \
         share/metainfo/org.tessavil.Tessavil.metainfo.xml \
         share/icons/hicolor/512x512/apps/tessavil.png; do
    [ -f "$scratch/moved/$f" ] || fail "$f is not installed"
done

play() { timeout 120 "$bin" --headless --autoplay --games 1 --seed 3 --ads=none \
             --save-dir "$scratch/save" "$@" 2>"$scratch/stderr"; }
out="$(play)" || fail "the moved tree did not play: $(cat "$scratch/stderr")"
grep -q '^games 1, best score' <<<"$out" || fail "no game played: $out"

# With its assets gone the tree says where it looked.
mv "$scratch/moved/share/tessavil" "$scratch/assets"
status=0
play >/dev/null || status=$?
[ "$status" -eq 1 ] || fail "exit status $status without assets, not 1"
grep -qF "the asset folder $scratch/moved/share/tessavil does not exist" "$scratch/stderr" ||
    fail "the message does not name the folder: $(cat "$scratch/stderr")"

# The command line and the environment still win over the install tree.
play --assets "$scratch/assets" >/dev/null || fail "--assets was not used: $(cat "$scratch/stderr")"
TESSAVIL_ASSETS="$scratch/assets" play >/dev/null ||
    fail "TESSAVIL_ASSETS was not used: $(cat "$scratch/stderr")"
echo "install tree: moved, played from another folder, and refused without its assets"
