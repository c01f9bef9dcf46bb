#!/usr/bin/env bash
# Saving the source: Ctrl+S in the result window, a name typed into the save dialog, Enter;
# saving again over the same file asks first and then replaces it whole.
source "$(dirname "$0")/lib.sh"
e2e_start
target=$E2E_DIR/out # no extension: none is added

e2e_write_settings "$E2E_APP_DIR/velgrin.ini" outclip=0
e2e_launch
main=$(e2e_wait_window Kirumeo)
e2e_click_source "$main"
e2e_type "ab"
e2e_key Return
result=$(e2e_wait_window 結果)
markup='<FONT size="3"><FONT color="#FFFFFF">a</FONT><FONT color="#FFFFFF">b</FONT></FONT>'

# Ctrl+S in the result window, the target's path typed into the save dialog, Enter; sets
# $dialog to the save dialog's window.
save_as_target() {
    e2e_focus "$result"
    e2e_key ctrl+s
    dialog=$(e2e_wait_window 結果を保存)
    e2e_focus "$dialog"
    e2e_type "$target"
    e2e_key Return
}

save_as_target
e2e_wait_window_gone 結果を保存
e2e_wait_file "$target"
e2e_wait_bytes "$target" '%s\r\n' "$markup"

# Replace the source with one letter and save over the file: the dialog asks, はい(&Y)
# agrees, and the file holds only the new text.
xdotool mousemove --window "$result" 120 150 click 1
e2e_key ctrl+a
e2e_type "z"
save_as_target
# The question is a second window of the same title, over the dialog.
question=
deadline=$((SECONDS + E2E_TIMEOUT))
while [ -z "$question" ] && [ $SECONDS -lt $deadline ]; do
    question=$(xdotool search --onlyvisible --name '^結果を保存$' | grep -vx "$dialog" | head -n 1 || true)
    sleep 0.1
done
[ -n "$question" ] || e2e_fail "saving over an existing file did not ask first"
e2e_expect_bytes "$target" '%s\r\n' "$markup" # nothing written while it asks
e2e_focus "$question"
e2e_key alt+y
e2e_wait_window_gone 結果を保存
e2e_wait_bytes "$target" 'z\r\n'

e2e_focus "$main"
e2e_menu v x
e2e_wait_exit
e2e_pass
