#!/usr/bin/env bash
# Output to the result window: colours typed into both fields, the default extra attributes
# from the settings file, the preview page on disk, Copy all from the menu, the preview tab,
# the close box deleting the preview page, and no message from Qt or its browser engine.
source "$(dirname "$0")/lib.sh"
e2e_start
# As in a session without a runtime folder (a console or a container): the page lies beside the
# program anyway, and Qt's complaint about the missing folder must not reach the user.
unset XDG_RUNTIME_DIR
ini=$E2E_APP_DIR/velgrin.ini
page=$E2E_APP_DIR/temp.html

e2e_write_settings "$ini" outclip=0 "otrdefstr=class=x"
e2e_launch
main=$(e2e_wait_window Kirumeo)

e2e_type_colors "$main" "#FF0000" "#0000ff"
e2e_click_source "$main"
e2e_type "abc"
e2e_key Return

result=$(e2e_wait_window 結果)
markup='<FONT size="3" class=x><FONT color="#A90055">a</FONT><FONT color="#5400AA">b</FONT><FONT color="#0000FF">c</FONT></FONT>'
e2e_wait_file "$page"
e2e_expect_bytes "$page" "<HTML><HEAD><TITLE>プレビュー</TITLE></HEAD>\r\n<BODY>\r\n\r\n%s\r\n\r\n</BODY></HTML>\r\n" "$markup"
e2e_screenshot result

# 編集(&E) > すべてコピー(&A)
e2e_focus "$result"
e2e_menu e a
e2e_expect_clipboard "$markup"

# Edit the source, then select the preview tab: the page is written afresh from the edit.
# The tabs sit in the row 31 pixels below the window's top, ソース at 27 and 表示 at 79 pixels.
xdotool mousemove --window "$result" 120 150 click 1
e2e_key ctrl+End
e2e_type "X"
xdotool mousemove --window "$result" 79 31 click 1
e2e_wait_content "$page" "$markup"X
e2e_screenshot preview
# Back on the source tab, Copy all is available again and copies the edited text.
xdotool mousemove --window "$result" 27 31 click 1
e2e_focus "$result"
e2e_menu e a
e2e_expect_clipboard "$markup"X

# The close box destroys the window, which deletes the preview page.
e2e_close_box "$result"
e2e_wait_window_gone 結果
e2e_wait_no_file "$page"

e2e_focus "$main"
e2e_menu v x
e2e_wait_exit
e2e_expect_line "$ini" "otrdefstr=class=x"
e2e_expect_line "$ini" "outclip=0"
e2e_expect_quiet
e2e_pass
