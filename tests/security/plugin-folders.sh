#!/usr/bin/env bash
# An image format plugin planted in imageformats/ beside the program is loaded only when the
# program's folder is an own folder of the user: not from a folder that its group may write
# (2775), nor from a sticky folder that anybody may write (1777). A program started as the
# desktop program starts (pluginprobe) reads and writes a PNG image there, which loads any
# plugin that claims PNG; the plugin's code must not run. The same plugin beside the program
# in an own folder (0755) is loaded, which shows that it would be.
#
# Environment: KIRUMEO_PLUGIN_PROBE, KIRUMEO_PLANTED_PLUGIN, QT_QPA_PLATFORM=offscreen.
set -euo pipefail

fail() { echo "FAILED: $*" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kirumeo-plugins.XXXXXX")
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"

# run_probe MODE: the probe in a folder of that mode with the plugin planted; prints whether
# the plugin ran ("ran" or "not run").
run_probe() {
    local mode=$1 folder=$work/program-$1
    mkdir "$folder" "$folder/imageformats" "$folder/images"
    cp "$KIRUMEO_PLUGIN_PROBE" "$folder/probe"
    cp "$KIRUMEO_PLANTED_PLUGIN" "$folder/imageformats/libplanted.so"
    chmod "$mode" "$folder"
    local marker=$work/marker-$mode
    KIRUMEO_PLANTED_MARKER=$marker "$folder/probe" "$folder/images" >&2 ||
        fail "the probe failed in a $mode folder"
    if [ -e "$marker" ]; then echo ran; else echo "not run"; fi
}

for mode in 2775 1777; do
    [ "$(run_probe $mode)" = "not run" ] ||
        fail "the plugin planted beside the program in a $mode folder ran"
done
[ "$(run_probe 0755)" = ran ] || fail "the plugin beside the program in an own folder was not loaded"
echo "the planted plugin ran only from the own folder"
