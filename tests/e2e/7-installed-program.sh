#!/usr/bin/env bash
# An installed program (<prefix>/bin beside <prefix>/share/kirumeo) keeps its files per user,
# also for root who could write into bin/: a velgrin.ini prepared in bin/ is the starting
# point of the per-user file, and the preview page replaces a link at its name instead of
# writing through it.
source "$(dirname "$0")/lib.sh"
e2e_start
mkdir -p "$E2E_DIR/prefix/bin" "$E2E_DIR/prefix/share/kirumeo"
mv "$E2E_APP_DIR/kirumeo" "$E2E_DIR/prefix/bin/"
E2E_APP_DIR=$E2E_DIR/prefix/bin
config=$XDG_CONFIG_HOME/kirumeo/velgrin.ini
page=$XDG_RUNTIME_DIR/kirumeo/temp.html

e2e_write_settings "$E2E_APP_DIR/velgrin.ini" outclip=0 "otrdefstr=class=x"
cp "$E2E_APP_DIR/velgrin.ini" "$E2E_DIR/prepared.ini"
printf 'precious' >"$E2E_DIR/precious.txt"
mkdir -m 700 "$XDG_RUNTIME_DIR/kirumeo"
ln -s "$E2E_DIR/precious.txt" "$page"

e2e_launch
main=$(e2e_wait_window Kirumeo)
e2e_wait_file "$config"
cmp -s "$config" "$E2E_DIR/prepared.ini" || e2e_fail "the per-user file did not start from the prepared one"

e2e_click_source "$main"
e2e_type "x"
e2e_key Return
result=$(e2e_wait_window 結果)
e2e_wait_content "$page" '<FONT size="3" class=x><FONT color="#FFFFFF">x</FONT></FONT>'
[ ! -L "$page" ] || e2e_fail "the preview page is still a link"
[ "$(cat "$E2E_DIR/precious.txt")" = precious ] || e2e_fail "the page was written through the link"

e2e_close_box "$result"
e2e_wait_window_gone 結果
e2e_wait_no_file "$page"
e2e_focus "$main"
e2e_menu v x
e2e_wait_exit
e2e_expect_line "$config" "outclip=0"
cmp -s "$E2E_APP_DIR/velgrin.ini" "$E2E_DIR/prepared.ini" || e2e_fail "the prepared file changed"
[ "$(ls -A "$E2E_APP_DIR")" = "kirumeo
velgrin.ini" ] || e2e_fail "the program wrote into its own folder: $(ls -A "$E2E_APP_DIR")"
e2e_pass
