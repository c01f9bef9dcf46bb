#!/usr/bin/env bash
# The desktop program's own arguments: --help and --version answer without a display, an
# unknown argument gives status 2 and the usage, no display gives one line and status 1 (never
# Qt's abort), and Qt's own arguments still open the window.
source "$(dirname "$0")/lib.sh"

# run_bare EXPECTED-STATUS ARG...: runs the program with no display at all; its output in
# $out and $err.
run_bare() {
    local want=$1 status=0
    shift
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$KIRUMEO_BIN" "$@" 2>"$E2E_DIR/err") ||
        status=$?
    err=$(cat "$E2E_DIR/err")
    [ "$status" -eq "$want" ] || e2e_fail "kirumeo $* ended with $status, not $want: $err"
}

e2e_start
run_bare 0 --help
[[ $out == "Usage: kirumeo "* ]] || e2e_fail "--help printed: $out"
[[ $out == *$'\nReport bugs to: '* ]] || e2e_fail "--help has no report address"
[ -z "$err" ] || e2e_fail "--help wrote to standard error: $err"
help=$out
run_bare 0 -h
[ "$out" = "$help" ] || e2e_fail "-h and --help differ"
run_bare 0 --version
[[ $out == "kirumeo (Kirumeo) "[0-9]*$'\nCopyright (C) '* ]] || e2e_fail "--version printed: $out"
run_bare 2 --no-such-option
[[ $err == "kirumeo: unknown argument '--no-such-option'"$'\n'"Usage: kirumeo "* ]] ||
    e2e_fail "an unknown argument gave: $err"
# A control character in it reaches the terminal as text.
run_bare 2 $'--x\e[2J\ny'
[[ $err == "kirumeo: unknown argument '--x\\033[2J\\ny'"$'\n'"Usage: kirumeo "* ]] ||
    e2e_fail "an unknown argument with control characters gave: $err"
run_bare 2 some-file.txt
run_bare 1
[ "$err" = "kirumeo: cannot open the window: no display (DISPLAY is not set)" ] ||
    e2e_fail "without a display: $err"
run_bare 1 -style Fusion

# Qt's own arguments, with one dash or two, open the window.
for style in "-style Fusion" "--style=Fusion -reverse"; do
    # shellcheck disable=SC2086
    e2e_launch $style
    main=$(e2e_wait_window Kirumeo)
    e2e_focus "$main"
    e2e_menu v x
    e2e_wait_exit
done
e2e_pass
