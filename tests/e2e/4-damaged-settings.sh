#!/usr/bin/env bash
# A settings file of random bytes, and one whose first value is not a number: the program
# starts with the defaults and writes a fresh default file; it does not crash.
source "$(dirname "$0")/lib.sh"
e2e_start
ini=$E2E_APP_DIR/velgrin.ini

check_defaults_written() {
    e2e_expect_line "$ini" "'  Kirumeo 設定保持用INIファイル"
    e2e_expect_line "$ini" "clrbarshow=1"
    e2e_expect_line "$ini" "outclip=1"
    e2e_expect_line "$ini" "col0=16777215"
}

close_from_menu() {
    e2e_focus "$1"
    e2e_menu v x
    e2e_wait_exit
}

# 1. Random bytes, NUL bytes included.
head -c 65536 /dev/urandom >"$ini"
e2e_launch
main=$(e2e_wait_window Kirumeo)
check_defaults_written
close_from_menu "$main"
check_defaults_written

# 2. A good file but for its first value, which is not a number: the whole file is replaced.
sed -i 's/^clrbarshow=1\r$/clrbarshow=x\r/; s/^resclear=1\r$/resclear=0\r/' "$ini"
grep -q $'^clrbarshow=x\r$' "$ini" || e2e_fail "could not prepare the damaged file"
e2e_launch
main=$(e2e_wait_window Kirumeo)
check_defaults_written
e2e_expect_line "$ini" "resclear=1"
close_from_menu "$main"
e2e_expect_line "$ini" "resclear=1"
e2e_pass
