#!/usr/bin/env bash
# How long a player waits for the first picture: the median, over five runs, of the time from
# the process's start to its first frame on screen, as the game logs it ("first frame on screen
# N ms after the process started"). One Xvfb serves every run, so its own start-up is not
# counted; each run gets a fresh data folder (a first launch), takes the screenshot of the first
# frame and exits. One run before them warms the file cache and is not counted.
#
#   bench/first-frame.sh [path/to/farmstead] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/default/farmstead}
runs=${2:-5}
if [[ ! -x $game ]]; then
    echo "first-frame: no game at $game (cmake --build --preset default builds it)" >&2
    exit 1
fi
command -v Xvfb >/dev/null || { echo "first-frame: Xvfb is missing (apt-get install xvfb)" >&2; exit 1; }

work=$(mktemp -d)
xvfb=""
cleanup() {
    [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number once it takes connections.
Xvfb -displayfd 3 -screen 0 1280x2400x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    sleep 0.05
done
[[ -s $work/display ]] || { echo "first-frame: Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

# Prints the run's figure: ms from process start to the first frame, and ms from main.
one_run() {
    local data
    data=$(mktemp -d "$work/data.XXXXXX")
    if ! "$game" --screenshot "$data/first.png" --after 0 --seed 1 --data-dir "$data" >"$data/out.txt" 2>&1; then
        echo "first-frame: the run failed:" >&2
        cat "$data/out.txt" >&2
        return 1
    fi
    local line
    line=$(grep -o 'first frame on screen [0-9]* ms after the process started.*, [0-9]* ms after main' \
        "$data/farmstead.log" || true)
    if [[ -z $line ]]; then
        echo "first-frame: the game's log does not say when its first frame was on screen" >&2
        return 1
    fi
    local start main
    start=$(sed -E 's/first frame on screen ([0-9]+) ms.*/\1/' <<<"$line")
    main=$(sed -E 's/.*, ([0-9]+) ms after main/\1/' <<<"$line")
    echo "$start $main"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

one_run >/dev/null
: >"$work/figures"
for i in $(seq "$runs"); do
    figures=$(one_run)
    echo "run $i: first frame ${figures% *} ms after the process started (${figures#* } ms after main)"
    echo "$figures" >>"$work/figures"
done
echo "median of $runs: $(cut -d' ' -f1 "$work/figures" | median) ms from process start to the first frame" \
    "($(cut -d' ' -f2 "$work/figures" | median) ms from main); load average $(cut -d' ' -f1-3 /proc/loadavg)"
