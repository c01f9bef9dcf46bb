#!/usr/bin/env bash
# The main window and the gradient options on a small screen under a window manager (1024x768
# unless E2E_SCREEN names another size), at normal size and at 200 % (QT_SCALE_FACTOR=2): the options window lies wholly on the screen
# and over none of the main window, also after 「おまかせ」 has put in a gradient; and the
# first colour slider popup of a run opens at its swatch; the options window comes back where
# it was left.
E2E_SCREEN=${E2E_SCREEN:-1024x768}
source "$(dirname "$0")/lib.sh"
e2e_start
e2e_start_wm
ini=$E2E_APP_DIR/velgrin.ini

# The main window in the middle of the screen, as a window manager puts a new one: at 1x 338
# pixels from the left (5070 twips) of 1024, at 2x 100 of 512 logical pixels (1500 twips);
# either way neither side has room for the options window.
for scale in 1 2; do
    if [ "$scale" = 1 ]; then
        e2e_write_settings "$ini" main_left=5070 main_top=3570
    else
        e2e_write_settings "$ini" main_left=1500 main_top=750
    fi
    export QT_SCALE_FACTOR=$scale
    e2e_launch
    main=$(e2e_wait_window Kirumeo)
    xdotool windowactivate --sync "$main" 2>/dev/null || e2e_focus "$main"
    sleep 0.5

    # The first popup of the run, from a right press on the first swatch (24 .. 55 by 75 .. 89
    # pixels of the window, the menu bar included): at 16 + 33 pixels right of the window's
    # left edge (the swatch's left and width) and 18 + 48 + 18 below its top (the menu bar, the
    # swatch's top and the field's height), each within 30 pixels.
    eval "$(xdotool getwindowgeometry --shell "$main")"
    mx=$X my=$Y
    xdotool mousemove --window "$main" $((40 * scale)) $((82 * scale))
    sleep 0.2
    xdotool click 3
    popup=$(e2e_wait_window 色の微調整)
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$popup")"
    e2e_screenshot "popup-$E2E_SCREEN-x$scale"
    dx=$((X - mx - 49 * scale)) dy=$((Y - my - 84 * scale))
    [ "${dx#-}" -le $((30 * scale)) ] && [ "${dy#-}" -le $((30 * scale)) ] ||
        e2e_fail "at ${scale}x the first popup opened at $X,$Y, the main window's client at $mx,$my"
    xdotool key Escape
    e2e_wait_window_gone 色の微調整

    xdotool windowactivate --sync "$main" 2>/dev/null || e2e_focus "$main"
    e2e_menu v g
    options=$(e2e_wait_window グラデーションの詳細)
    sleep 1
    e2e_screenshot "options-$E2E_SCREEN-x$scale"
    e2e_expect_on_screen "$options" "at ${scale}x the options window"
    e2e_expect_on_screen "$main" "at ${scale}x the main window"
    e2e_expect_apart "$main" "$options" "at ${scale}x the main window and the options window"

    # 「おまかせ」 (Alt+G): a seed line and new colours, and still the whole window in view.
    xdotool windowactivate --sync "$options" 2>/dev/null || e2e_focus "$options"
    e2e_key alt+g
    sleep 1
    e2e_screenshot "options-random-$E2E_SCREEN-x$scale"
    e2e_expect_on_screen "$options" "at ${scale}x after おまかせ the options window"
    e2e_expect_apart "$main" "$options" "at ${scale}x after おまかせ the windows"

    # Where the options window was left comes back in the next run, to the pixel.
    read -r left top _ _ <<<"$(e2e_frame "$options")"
    xdotool windowactivate --sync "$main" 2>/dev/null || e2e_focus "$main"
    e2e_menu v x
    e2e_wait_exit
    e2e_launch
    main=$(e2e_wait_window Kirumeo)
    xdotool windowactivate --sync "$main" 2>/dev/null || e2e_focus "$main"
    e2e_menu v g
    options=$(e2e_wait_window グラデーションの詳細)
    sleep 1
    read -r again_left again_top _ _ <<<"$(e2e_frame "$options")"
    [ "$again_left,$again_top" = "$left,$top" ] ||
        e2e_fail "at ${scale}x the options window came back at $again_left,$again_top, left at $left,$top"
    e2e_expect_on_screen "$options" "at ${scale}x the options window after a restart"
    xdotool windowactivate --sync "$main" 2>/dev/null || e2e_focus "$main"
    e2e_menu v x
    e2e_wait_exit
done
e2e_pass
