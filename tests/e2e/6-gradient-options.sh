#!/usr/bin/env bash
# The gradient options from the settings file: a stop between the two colours, mixed in srgb,
# written as span markup, through the real clipboard. Then the options dialog from the menu,
# the format switched there to JSON and its output through the clipboard, the live preview
# strip on white and, after a click, on black, and all of it kept at exit.
source "$(dirname "$0")/lib.sh"
e2e_start
ini=$E2E_APP_DIR/velgrin.ini

e2e_write_settings "$ini" notvaluesize=1 resclear=0
printf '\r\n[GRADIENT]\r\nmidstops=#00FF00\r\nspace=srgb\r\nformat=span\r\n' >>"$ini"
e2e_launch
main=$(e2e_wait_window Kirumeo)

e2e_type_colors "$main" "#FF0000" "#0000FF"
e2e_click_source "$main"
e2e_type "abc"
e2e_key Return
e2e_expect_clipboard '<span style="color:#FF0000">a</span><span style="color:#00FF00">b</span><span style="color:#0000FF">c</span>'
done_box=$(e2e_wait_window 完了)
e2e_focus "$done_box"
e2e_key Return
e2e_wait_window_gone 完了

# 表示(&V) > グラデーションの詳細(&G)...: the dialog shows the stop from the file.
e2e_focus "$main"
e2e_menu v g
options=$(e2e_wait_window グラデーションの詳細)
sleep 0.5
import -window "$options" "$E2E_ARTIFACTS/$E2E_NAME-options.png"
# 出力形式(&F), and J for the chat text components: the next output is JSON.
e2e_focus "$options"
e2e_key alt+f
e2e_key j
sleep 0.2
e2e_close_box "$options"
e2e_wait_window_gone グラデーションの詳細
e2e_focus "$main"
e2e_click_source "$main"
e2e_key Return
e2e_expect_clipboard '["",{"text":"a","color":"#FF0000"},{"text":"b","color":"#00FF00"},{"text":"c","color":"#0000FF"}]'
done_box=$(e2e_wait_window 完了)
e2e_focus "$done_box"
e2e_key Return
e2e_wait_window_gone 完了

# 表示(&V) > ライブプレビュー, the second item: the window grows by the strip.
eval "$(xdotool getwindowgeometry --shell "$main")"
before=$HEIGHT
e2e_focus "$main"
e2e_menu v Down
e2e_key Return
deadline=$((SECONDS + E2E_TIMEOUT))
while eval "$(xdotool getwindowgeometry --shell "$main")"; [ "$HEIGHT" -le "$before" ]; do
    [ $SECONDS -lt $deadline ] || e2e_fail "the window did not grow for the live preview"
    sleep 0.1
done
# The band lies below the controls: the text field keeps its place from the top, 43 pixels
# above where the bottom was (e2e_click_source).
xdotool mousemove --window "$main" 60 $((before - 43)) click 1
sleep 0.2
e2e_key End
e2e_type " for a dark theme"
sleep 0.5
import -window "$main" "$E2E_ARTIFACTS/$E2E_NAME-live-white.png"
# A click on the strip, 20 pixels above the window's bottom, switches it to black.
e2e_click_from_bottom "$main" 150 30
sleep 0.5
import -window "$main" "$E2E_ARTIFACTS/$E2E_NAME-live-black.png"

e2e_menu v x
e2e_wait_exit
e2e_expect_line "$ini" "midstops=#00FF00"
e2e_expect_line "$ini" "format=json"
e2e_expect_line "$ini" "livepreview=1"
e2e_expect_line "$ini" "previewdark=1"
e2e_expect_line "$ini" "notvaluesize=1"
e2e_pass
