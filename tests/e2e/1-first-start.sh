#!/usr/bin/env bash
# First start without a settings file: the default file appears, Output puts the markup on the
# clipboard with the confirmation message, closing from the menu saves the final state, and the
# program prints nothing on the way.
source "$(dirname "$0")/lib.sh"
e2e_start
ini=$E2E_APP_DIR/velgrin.ini

e2e_launch
main=$(e2e_wait_window Kirumeo)
e2e_wait_file "$ini"
[ "$(grep -c $'\r$' "$ini")" -eq 35 ] || e2e_fail "the default file does not have 35 CR LF lines"
e2e_expect_line "$ini" "clrbarshow=1"
e2e_expect_line "$ini" "col15=16777215"

# Type into the text field (the focus starts there when Tab is not used: click it) and Enter.
e2e_click_source "$main"
e2e_type "ab"
e2e_key Return
e2e_expect_clipboard '<FONT size="3"><FONT color="#FFFFFF">a</FONT><FONT color="#FFFFFF">b</FONT></FONT>'
done_box=$(e2e_wait_window 完了)
e2e_focus "$done_box"
e2e_key Return
e2e_wait_window_gone 完了

# Close with the menu: Alt+V, then the last item (閉じる, access key X).
e2e_focus "$main"
e2e_menu v x
e2e_wait_exit

e2e_expect_line "$ini" "'-----------------------------------------------------"
e2e_expect_line "$ini" "outclip=1"
e2e_expect_line "$ini" "notvaluesize=0"
e2e_expect_line "$ini" "resclear=1"
grep -q $'^main_top=[0-9]\\+\r$' "$ini" || e2e_fail "main_top was not saved as a number"
grep -q $'^main_left=[0-9]\\+\r$' "$ini" || e2e_fail "main_left was not saved as a number"
[ "$(grep -c '^main_top=' "$ini")" -eq 1 ] || e2e_fail "main_top appears more than once"
e2e_expect_quiet
e2e_pass
