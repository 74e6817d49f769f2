#!/bin/sh
# Remakes docs/pictures/ from docs/examples/pictures.txt with the salescourse
# binary given: each example built into a folder of its own, then played
# headless with the line's keys.
set -eu
bin=${1:?usage: doc-pictures.sh SALESCOURSE_BINARY}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$root/docs/pictures"
grep -v '^#' "$root/docs/examples/pictures.txt" | while IFS='|' read -r name example keys; do
    [ -n "$name" ] || continue
    [ -d "$work/$example" ] || "$bin" build "$root/docs/examples/$example" -o "$work/$example" >/dev/null
    rm -rf "$work/state"
    "$bin" play "$work/$example" --frontend headless --state-dir "$work/state" --keys "$keys" \
        --png-out "$root/docs/pictures/$name.png"
    echo "docs/pictures/$name.png"
done
# The demo's map, drawn from its sources so that the tooltips name their lines.
bin_path=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")
(cd "$root" && "$bin_path" map courses/demo -o docs/pictures/demo-map.svg)
echo "docs/pictures/demo-map.svg"
