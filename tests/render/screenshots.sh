#!/usr/bin/env bash
# The window under a virtual display (Xvfb), as CI and a developer without a screen run it.
#   screenshots.sh pictures GAME CHECK OUT  - the loading and the game scene, checked by CHECK
#   screenshots.sh bad-input GAME OUT       - no display, a missing font, a broken shader
#   screenshots.sh lookbook GAME SEED CHECK OUT - each farm with content at its start and after
#                                             a minute of autoplay, on two phone sizes (or on
#                                             those LOOKBOOK_SIZES names, such as "540x960")
set -euo pipefail
mode=$1
game=$2
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "render test: xvfb-run is missing; install the Debian package xvfb (scripts/deps.sh does)" >&2
    exit 1
fi
# A silent audio device, so the mixer runs without sound hardware.
export SDL_AUDIODRIVER=dummy

window() { xvfb-run -a -s "-screen 0 1280x1024x24" "$game" "$@"; }

# Runs the game expecting it to fail with a message that contains $1.
expect_failure() {
    local needle=$1 out status=0
    shift
    out=$("$@" 2>&1) || status=$?
    if [ "$status" -eq 0 ]; then
        echo "expected a failure naming \"$needle\", but the run succeeded:" >&2
        echo "$out" >&2
        exit 1
    fi
    if ! grep -qF -- "$needle" <<<"$out"; then
        echo "expected a message naming \"$needle\", got (status $status):" >&2
        echo "$out" >&2
        exit 1
    fi
    echo "as expected (status $status): $(grep -F -- "$needle" <<<"$out" | head -1)"
}

case "$mode" in
pictures)
    check=$3
    out=$4
    rm -rf "$out"
    mkdir -p "$out"
    window --seed 1 --data-dir "$out/data-loading" --screenshot "$out/loading.png" --after 1
    window --seed 1 --data-dir "$out/data-game" --screenshot "$out/game.png" --after 7
    "$check" "$out/loading.png" "$out/game.png"
    ;;
lookbook)
    seed=$3
    check=$4
    out=$5
    rm -rf "$out"
    mkdir -p "$out"
    shots=()
    # The farms that have content, by their index in the farm buttons' order.
    for farm in wheat:0 fish:1 sheep:2 crab:3 egg:4 tomato:5; do
        name=${farm%%:*}
        for size in ${LOOKBOOK_SIZES:-540x960 1080x2340}; do
            "$seed" "$out/data-$name-$size-start" "${farm#*:}"
            window --window-size "$size" --seed 1 --data-dir "$out/data-$name-$size-start" \
                --screenshot "$out/$name-$size-start.png" --after 7
            "$seed" "$out/data-$name-$size-minute" "${farm#*:}"
            window --window-size "$size" --seed 1 --data-dir "$out/data-$name-$size-minute" --autoplay \
                --screenshot "$out/$name-$size-minute.png" --after 67
            shots+=("$out/$name-$size-start.png" "$out/$name-$size-minute.png")
            # Each picture is of the window's own size.
            for shot in "$out/$name-$size-start.png" "$out/$name-$size-minute.png"; do
                got=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' "$shot")
                if [ "$got" != "$size" ]; then
                    echo "$shot is $got, not the window's $size" >&2
                    exit 1
                fi
            done
        done
    done
    "$check" "${shots[@]}"
    echo "look-book: ${shots[*]}"
    ;;
bad-input)
    out=$3
    rm -rf "$out"
    mkdir -p "$out"
    expect_failure "--headless" env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
        "$game" --seconds 1 --data-dir "$out/data"
    # A machine without a display or a sound card hears only from the game: no lines of
    # SDL's, Wayland's or ALSA's own.
    quiet=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$game" --seconds 1 --data-dir "$out/data" 2>&1) || true
    if [ "$(grep -c . <<<"$quiet")" -ne 1 ]; then
        echo "expected one line without a display, got:" >&2
        echo "$quiet" >&2
        exit 1
    fi
    quiet=$(env -u SDL_AUDIODRIVER xvfb-run -a "$game" --seconds 1 --data-dir "$out/data" 2>&1)
    if grep -vE '^(farmstead|summary:|\[)' <<<"$quiet"; then
        echo "expected only the game's own lines in a window without a sound card, got:" >&2
        echo "$quiet" >&2
        exit 1
    fi
    echo "as expected: only the game's own lines without a display or a sound card"
    expect_failure "/no/such/font.ttf" env FARMSTEAD_FONT=/no/such/font.ttf \
        xvfb-run -a "$game" --seconds 1 --data-dir "$out/data"
    # Copies of the game's shaders (contents, never links back to them), one of them broken.
    mkdir -p "$out/shaders"
    for f in "$(dirname "$0")"/../../platform/sdl/shaders/*; do
        cat "$f" >"$out/shaders/$(basename "$f")"
    done
    echo "this is not GLSL" >>"$out/shaders/ui.frag"
    expect_failure "ui.frag" env FARMSTEAD_SHADERS="$out/shaders" \
        xvfb-run -a "$game" --seconds 1 --data-dir "$out/data"
    # The meshes' shader is compiled after the first frame: broken, it still ends the run, even
    # one that only pictures that frame.
    cat "$(dirname "$0")"/../../platform/sdl/shaders/ui.frag >"$out/shaders/ui.frag"
    echo "this is not GLSL" >>"$out/shaders/mesh.frag"
    expect_failure "mesh.frag" env FARMSTEAD_SHADERS="$out/shaders" \
        xvfb-run -a "$game" --screenshot "$out/first.png" --after 0 --data-dir "$out/data"
    # A template the loading screen does not use, broken: the window still refuses the content, in
    # one line, however late it looks at it.
    cp -r "$(dirname "$0")"/../../content "$out/content"
    echo "this is not JSON" >>"$out/content/templates/Fence.json"
    expect_failure "Fence.json" xvfb-run -a "$game" --content "$out/content" --seconds 1 --data-dir "$out/data"
    said=$(xvfb-run -a "$game" --content "$out/content" --seconds 1 --data-dir "$out/data" 2>&1) || true
    if [ "$(grep -c "Fence.json" <<<"$said")" -ne 1 ]; then
        echo "expected the broken template named once, got:" >&2
        echo "$said" >&2
        exit 1
    fi
    ;;
*)
    echo "usage: screenshots.sh pictures GAME CHECK OUT | bad-input GAME OUT | lookbook GAME SEED CHECK OUT" >&2
    exit 2
    ;;
esac
