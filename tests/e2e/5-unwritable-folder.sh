#!/usr/bin/env bash
# The program's folder cannot be written, or is not the user's own: it still starts, Output
# still works, and the settings go to the per-user configuration folder. A folder that others
# can write may hold links they planted: they are never written through.
source "$(dirname "$0")/lib.sh"
e2e_start
config=$XDG_CONFIG_HOME/kirumeo/velgrin.ini

mkdir -p "$XDG_CONFIG_HOME" "$E2E_DIR/home"
export HOME=$E2E_DIR/home
if [ "$(id -u)" -eq 0 ]; then
    # root writes anywhere, so the program runs as nobody, in a folder that stays root's.
    chown nobody "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$HOME"
    E2E_RUNNER=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
else
    chmod a-w "$E2E_APP_DIR"
fi

e2e_launch
main=$(e2e_wait_window Kirumeo)
e2e_wait_file "$config"
[ ! -e "$E2E_APP_DIR/velgrin.ini" ] || e2e_fail "a settings file appeared in the program's folder"
e2e_expect_line "$config" "clrbarshow=1"

e2e_click_source "$main"
e2e_type "x"
e2e_key Return
e2e_expect_clipboard '<FONT size="3"><FONT color="#FFFFFF">x</FONT></FONT>'
done_box=$(e2e_wait_window 完了)
e2e_focus "$done_box"
e2e_key Return
e2e_wait_window_gone 完了

# Uncheck "output to the clipboard" by its click and close: the state is saved per user.
e2e_click_from_bottom "$main" 95 14
e2e_focus "$main"
e2e_menu v x
e2e_wait_exit
e2e_expect_line "$config" "outclip=0"
[ "$(ls -A "$E2E_APP_DIR" | tr '\n' ' ')" = "kirumeo kirumeo-preview.so " ] ||
    e2e_fail "the program wrote into its own folder"

# 2. A folder that all may write (sticky, as /tmp), with links at both file names: as its
# owner the program could write there, but keeps its files per user and the links' targets
# stay as they are.
E2E_RUNNER=()
chmod 1777 "$E2E_APP_DIR"
printf 'precious' >"$E2E_DIR/precious.txt"
ln -s "$E2E_DIR/precious.txt" "$E2E_APP_DIR/velgrin.ini"
ln -s "$E2E_DIR/precious.txt" "$E2E_APP_DIR/temp.html"
if [ "$(id -u)" -eq 0 ]; then
    chown -h nobody "$E2E_APP_DIR/velgrin.ini" "$E2E_APP_DIR/temp.html"
else
    chmod u+w "$E2E_APP_DIR"
fi
e2e_launch
main=$(e2e_wait_window Kirumeo)
e2e_focus "$main"
e2e_menu v x
e2e_wait_exit
[ "$(cat "$E2E_DIR/precious.txt")" = precious ] || e2e_fail "a planted link was written through"
e2e_expect_line "$config" "outclip=0"
e2e_pass
