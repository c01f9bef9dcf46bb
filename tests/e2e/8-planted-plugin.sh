#!/usr/bin/env bash
# An image format plugin that another user planted in imageformats/ beside the real program
# never runs when the program's folder is one that others may write (its group: 2775; anybody,
# sticky: 1777): the program starts, shows its window (its icons are PNG images, read through
# whatever plugin claims PNG) and ends, and the plugin's marker never appears. The same plugin
# beside the program in an own folder (0755) does run, which shows that it would.
source "$(dirname "$0")/lib.sh"
e2e_start
mkdir "$E2E_APP_DIR/imageformats"
cp "$KIRUMEO_PLANTED_PLUGIN" "$E2E_APP_DIR/imageformats/libplanted.so"
export KIRUMEO_PLANTED_MARKER=$E2E_DIR/marker

# run_once MODE: starts the program in a folder of that mode, waits for its window and closes it.
run_once() {
    chmod "$1" "$E2E_APP_DIR"
    e2e_launch
    local main
    main=$(e2e_wait_window Kirumeo)
    e2e_focus "$main"
    e2e_menu v x
    e2e_wait_exit
}

for mode in 2775 1777; do
    run_once $mode
    [ ! -e "$KIRUMEO_PLANTED_MARKER" ] ||
        e2e_fail "the plugin planted beside the program in a $mode folder ran"
done
run_once 0755
[ -e "$KIRUMEO_PLANTED_MARKER" ] || e2e_fail "the plugin beside the program in an own folder never ran"
e2e_pass
