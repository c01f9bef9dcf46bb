#!/usr/bin/env bash
# Draws docs/moving-gradient.gif: the frames of a moving gradient as the live strip draws them
# (kirumeo-strip-frames, built from the dev tree), made into an animated GIF by ImageMagick.
# Run it from anywhere after scripts/test or scripts/run has built build/; it writes beside
# the docs.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cmake --build "$root/build" --target kirumeo-strip-frames >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$root/build/bin/kirumeo-strip-frames" "$work" 24 'Kirumeo' '#FF5E62,#FFC371,#4FACFE'
# 12 frames a second, as the strip plays them; no time stamps, so drawing again gives the
# same bytes.
convert -delay 8 -loop 0 "$work"/frame-*.png -layers Optimize +set date:create +set date:modify \
    "$root/docs/moving-gradient.gif"
echo "$root/docs/moving-gradient.gif"
