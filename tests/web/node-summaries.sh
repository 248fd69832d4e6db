#!/usr/bin/env bash
# The headless game built for the browser, run by node, plays the same game as the desktop
# build: the same summary line for each of five seeds, three game minutes each (long enough
# for the seeds to play different games). Usage: node-summaries.sh NATIVE NODE_JS
set -euo pipefail
native=$1 node_js=$2
[ -x "$native" ] || { echo "no desktop game at $native (cmake --build --preset default)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for seed in 1 2 3 4 5; do
    mkdir -p "$work/native-$seed" "$work/node-$seed"
    want=$("$native" --headless --autoplay --seed "$seed" --seconds 180 --data-dir "$work/native-$seed" | grep '^summary:')
    got=$(node --no-experimental-fetch "$node_js" --headless --autoplay --seed "$seed" --seconds 180 \
              --data-dir "$work/node-$seed" | grep '^summary:')
    if [ "$got" = "$want" ]; then
        echo "ok   seed $seed: $got"
    else
        echo "FAIL seed $seed: node says  $got"
        echo "                desktop says $want"
        status=1
    fi
    # The node build's save is the desktop's file format: the desktop game goes on from it.
    balance=${got#summary: balance=}; balance=${balance%% *}
    again=$("$native" --headless --seconds 1 --data-dir "$work/node-$seed" | grep '^summary:')
    if [ "${again#summary: balance=$balance }" = "$again" ]; then
        echo "FAIL seed $seed: the desktop game opened the node build's save at: $again (not balance=$balance)"
        status=1
    fi
done
exit $status
