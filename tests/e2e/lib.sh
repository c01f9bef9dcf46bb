# Shared by the end-to-end scenarios: each scenario sources this, calls e2e_start, drives the
# real program from outside with xdotool and xclip, and checks what a user would see or get.
#
# Usage in a scenario:  source "$(dirname "$0")/lib.sh"; e2e_start; ...; e2e_pass
# Environment: KIRUMEO_BIN (the built program), E2E_ARTIFACTS (where screenshots go),
# E2E_SCREEN (the X screen's size, 1280x1024 unless set).

set -euo pipefail

E2E_NAME=$(basename "$0" .sh)
E2E_ARTIFACTS=${E2E_ARTIFACTS:-$PWD}
E2E_TIMEOUT=${E2E_TIMEOUT:-90} # seconds to wait for a window or a file; a loaded machine may take long, and waiting costs nothing when all goes well

e2e_log() { printf '[%s] %s\n' "$E2E_NAME" "$*" >&2; }

# Ends the program and the X server whatever happened; on failure keeps a screenshot, the
# program's output and the X server's log in E2E_ARTIFACTS and prints both logs.
e2e_cleanup() {
    local status=$?
    set +e
    if [ "$status" -ne 0 ]; then
        mkdir -p "$E2E_ARTIFACTS"
        if [ -n "${DISPLAY:-}" ] && [ -n "${E2E_XVFB_PID:-}" ]; then
            local shot="$E2E_ARTIFACTS/$E2E_NAME-failure.png"
            import -display "$DISPLAY" -window root "$shot" 2>/dev/null &&
                e2e_log "screenshot of the display: $shot"
        fi
        e2e_show_log "program output" "${E2E_APP_LOG:-}" app
        e2e_show_log "Xvfb log" "${E2E_XVFB_LOG:-}" xvfb
    fi
    [ -n "${E2E_APP_PID:-}" ] && kill "$E2E_APP_PID" 2>/dev/null
    [ -n "${E2E_APP_PID:-}" ] && wait "$E2E_APP_PID" 2>/dev/null
    [ -n "${E2E_WM_PID:-}" ] && kill "$E2E_WM_PID" 2>/dev/null
    [ -n "${E2E_WM_PID:-}" ] && wait "$E2E_WM_PID" 2>/dev/null
    [ -n "${E2E_XVFB_PID:-}" ] && kill "$E2E_XVFB_PID" 2>/dev/null
    [ -n "${E2E_XVFB_PID:-}" ] && wait "$E2E_XVFB_PID" 2>/dev/null
    [ -n "${E2E_DIR:-}" ] && [ "${E2E_KEEP:-}" != 1 ] && rm -rf "$E2E_DIR"
    exit "$status"
}

# e2e_show_log TITLE FILE NAME: prints FILE under TITLE and keeps a copy as
# E2E_ARTIFACTS/<scenario>-NAME.log.
e2e_show_log() {
    [ -n "$2" ] && [ -f "$2" ] || return 0
    cp "$2" "$E2E_ARTIFACTS/$E2E_NAME-$3.log"
    e2e_log "$1 (kept as $E2E_ARTIFACTS/$E2E_NAME-$3.log):"
    sed 's/^/    /' "$2" >&2
}

e2e_fail() {
    e2e_log "FAILED: $*"
    exit 1
}

# Checks that the program has printed nothing: a normal start and its windows give the user no
# warnings or reports of Qt's (the log follows the failure).
e2e_expect_quiet() {
    [ ! -s "$E2E_APP_LOG" ] || e2e_fail "the program printed messages on a normal run"
}

# Starts Xvfb on a free display and makes a fresh copy of the program in a temporary folder,
# so its settings file and preview page are its own.
e2e_start() {
    trap e2e_cleanup EXIT
    mkdir -p "$E2E_ARTIFACTS"
    E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/kirumeo-e2e.XXXXXX")
    chmod 755 "$E2E_DIR"
    mkdir "$E2E_DIR/app"
    cp "$KIRUMEO_BIN" "$E2E_DIR/app/kirumeo"
    # The result window's browser view, which the program finds beside itself.
    cp "$(dirname "$KIRUMEO_BIN")/kirumeo-preview.so" "$E2E_DIR/app/"
    E2E_APP_DIR=$E2E_DIR/app
    export XDG_CONFIG_HOME=$E2E_DIR/config XDG_RUNTIME_DIR=$E2E_DIR/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"

    e2e_start_xvfb
    e2e_log "Xvfb on $DISPLAY, program in $E2E_APP_DIR"
}

# Starts Xvfb on a free display under E2E_DIR and sets DISPLAY once the server answers a
# client. -noreset: by default the server resets itself whenever its last client disconnects,
# and a client that connects during that reset (a program started again right after the
# previous one ended, or after the last xdotool call) has its connection dropped: Qt then
# aborts with "could not connect to display".
e2e_start_xvfb() {
    local fifo=$E2E_DIR/displayfd number
    E2E_XVFB_LOG=$E2E_DIR/xvfb.log
    mkfifo "$fifo"
    Xvfb -displayfd 3 -noreset -screen 0 "${E2E_SCREEN:-1280x1024}x24" -nolisten tcp -ac 3>"$fifo" \
        >"$E2E_XVFB_LOG" 2>&1 &
    E2E_XVFB_PID=$!
    read -r -t "$E2E_TIMEOUT" number <"$fifo" || e2e_fail "Xvfb did not start"
    rm -f "$fifo"
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until xdpyinfo -display ":$number" >/dev/null 2>&1; do
        kill -0 "$E2E_XVFB_PID" 2>/dev/null || e2e_fail "Xvfb on :$number ended"
        [ $SECONDS -lt $deadline ] || e2e_fail "Xvfb on :$number did not answer within ${E2E_TIMEOUT}s"
        sleep 0.1
    done
    export DISPLAY=:$number
}

# Starts a window manager on the display, as a desktop has one: it frames, places and focuses
# the windows. Returns once it has taken the screen.
e2e_start_wm() {
    mkdir -p "$E2E_DIR/wm"
    HOME=$E2E_DIR/wm openbox --sm-disable >"$E2E_DIR/wm.log" 2>&1 &
    E2E_WM_PID=$!
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        kill -0 "$E2E_WM_PID" 2>/dev/null || e2e_fail "the window manager ended"
        [ $SECONDS -lt $deadline ] || e2e_fail "the window manager did not start"
        sleep 0.1
    done
}

# Prints "LEFT TOP RIGHT BOTTOM" of window $1's outer frame on the screen (the window manager's
# borders and title bar included), the right and bottom edges exclusive.
e2e_frame() {
    local X Y WIDTH HEIGHT info extents left=0 right=0 top=0 bottom=0
    # xwininfo rather than xdotool, which counts a reparented window's frame offset twice.
    info=$(xwininfo -id "$1")
    X=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
    Y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
    WIDTH=$(sed -n 's/^ *Width: *//p' <<<"$info")
    HEIGHT=$(sed -n 's/^ *Height: *//p' <<<"$info")
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
    if [ -n "$extents" ]; then
        IFS=, read -r left right top bottom <<<"$extents"
    fi
    printf '%s %s %s %s\n' $((X - left)) $((Y - top)) $((X + WIDTH + right)) $((Y + HEIGHT + bottom))
}

# Fails unless the outer frame of window $1 (named $2 in the message) lies on the screen.
e2e_expect_on_screen() {
    local l t r b sw sh
    read -r l t r b <<<"$(e2e_frame "$1")"
    IFS=x read -r sw sh <<<"${E2E_SCREEN:-1280x1024}"
    [ "$l" -ge 0 ] && [ "$t" -ge 0 ] && [ "$r" -le "$sw" ] && [ "$b" -le "$sh" ] ||
        e2e_fail "$2 ($l,$t)-($r,$b) is not inside the ${sw}x$sh screen"
}

# Fails when the outer frames of windows $1 and $2 overlap ($3 names them in the message).
e2e_expect_apart() {
    local l1 t1 r1 b1 l2 t2 r2 b2
    read -r l1 t1 r1 b1 <<<"$(e2e_frame "$1")"
    read -r l2 t2 r2 b2 <<<"$(e2e_frame "$2")"
    if [ "$l1" -lt "$r2" ] && [ "$l2" -lt "$r1" ] && [ "$t1" -lt "$b2" ] && [ "$t2" -lt "$b1" ]; then
        e2e_fail "$3 overlap: ($l1,$t1)-($r1,$b1) and ($l2,$t2)-($r2,$b2)"
    fi
}

# Starts the program copy (extra arguments go to it); its output goes to app.log.
e2e_launch() {
    E2E_APP_LOG=$E2E_DIR/app.log
    (cd "$E2E_APP_DIR" && exec "${E2E_RUNNER[@]}" ./kirumeo "$@") >"$E2E_APP_LOG" 2>&1 &
    E2E_APP_PID=$!
}
E2E_RUNNER=()

# Prints the id of the first visible window whose name is exactly $1, waiting for it.
e2e_wait_window() {
    local name=$1 deadline=$((SECONDS + E2E_TIMEOUT)) id
    while [ $SECONDS -lt $deadline ]; do
        id=$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -n 1 || true)
        if [ -n "$id" ]; then
            printf '%s\n' "$id"
            return 0
        fi
        e2e_check_alive
        sleep 0.1
    done
    e2e_fail "no window named '$name' appeared within ${E2E_TIMEOUT}s"
}

# Waits until no visible window is named $1.
e2e_wait_window_gone() {
    local name=$1 deadline=$((SECONDS + E2E_TIMEOUT))
    while [ $SECONDS -lt $deadline ]; do
        xdotool search --onlyvisible --name "^$name\$" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    e2e_fail "the window '$name' did not go away within ${E2E_TIMEOUT}s"
}

e2e_check_alive() {
    if [ -n "${E2E_APP_PID:-}" ] && ! kill -0 "$E2E_APP_PID" 2>/dev/null; then
        local status=0
        wait "$E2E_APP_PID" || status=$?
        E2E_APP_PID=
        e2e_fail "the program ended unexpectedly (status $status)"
    fi
}

# Gives window $1 the keyboard focus (there is no window manager to do it).
e2e_focus() {
    xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
    sleep 0.2
}

# Keys and text go to whatever has the focus.
e2e_type() { xdotool type --delay 30 -- "$1"; }
e2e_key() { xdotool key --delay 60 "$@"; }

# Waits for the program to end by itself and checks its status.
e2e_wait_exit() {
    local deadline=$((SECONDS + E2E_TIMEOUT))
    while kill -0 "$E2E_APP_PID" 2>/dev/null; do
        [ $SECONDS -lt $deadline ] || e2e_fail "the program did not end within ${E2E_TIMEOUT}s"
        sleep 0.1
    done
    local status=0
    wait "$E2E_APP_PID" || status=$?
    E2E_APP_PID=
    [ "$status" -eq 0 ] || e2e_fail "the program ended with status $status"
}

# Waits until file $1 exists.
e2e_wait_file() {
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until [ -e "$1" ]; do
        [ $SECONDS -lt $deadline ] || e2e_fail "$1 did not appear within ${E2E_TIMEOUT}s"
        e2e_check_alive
        sleep 0.1
    done
}

e2e_wait_no_file() {
    local deadline=$((SECONDS + E2E_TIMEOUT))
    while [ -e "$1" ]; do
        [ $SECONDS -lt $deadline ] || e2e_fail "$1 still exists after ${E2E_TIMEOUT}s"
        sleep 0.1
    done
}

e2e_clipboard() { xclip -selection clipboard -o 2>/dev/null || true; }

# Waits until the clipboard holds exactly $1.
e2e_expect_clipboard() {
    local want=$1 got deadline=$((SECONDS + E2E_TIMEOUT))
    while :; do
        got=$(e2e_clipboard)
        [ "$got" = "$want" ] && return 0
        [ $SECONDS -lt $deadline ] || break
        sleep 0.1
    done
    e2e_fail "clipboard holds '$got', expected '$want'"
}

# Compares file $1 with the bytes printf gives for the format $2 (CR LF as \r\n).
e2e_expect_bytes() {
    local file=$1 expected
    expected=$(mktemp)
    local format=$2
    shift 2
    printf "$format" "$@" >"$expected"
    if ! cmp -s "$file" "$expected"; then
        e2e_log "expected bytes:"; od -c "$expected" | head -n 20 >&2
        e2e_log "actual bytes of $file:"; od -c "$file" | head -n 20 >&2
        rm -f "$expected"
        e2e_fail "$file does not hold the expected bytes"
    fi
    rm -f "$expected"
}

# Checks that file $1 holds a line equal to $2 (a CR LF line).
e2e_expect_line() {
    grep -qxF -- "$2"$'\r' "$1" || e2e_fail "$1 has no line '$2'"
}

e2e_pass() { e2e_log "passed"; }

# Clicks into the main window's text field sourceEdit. Without a window manager the window has no
# frame, so its bottom edge is the client area's: the field's top is 780 twips (52 pixels)
# above it, and it is 270 twips (18 pixels) high; 8 pixels in from the left.
e2e_click_source() {
    local WIDTH HEIGHT X Y WINDOW SCREEN
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove --window "$1" 60 $((HEIGHT - 52 + 9)) click 1
    sleep 0.2
}

# Types $2 into the first colour field of main window $1 and $3 into the last, each replacing
# what the field held. The fields are 81 x 18 pixels, their tops 236 pixels above the client's
# bottom, at 64 and 232 pixels from the left.
e2e_type_colors() {
    e2e_click_from_bottom "$1" 100 227
    e2e_key ctrl+a
    e2e_type "$2"
    e2e_click_from_bottom "$1" 268 227
    e2e_key ctrl+a
    e2e_type "$3"
}

# Closes window $1 as its title-bar close box would.
e2e_close_box() { /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/close-window.py" "$1"; }

# Clicks at (x, y) pixels of window $1's client area, counted from its bottom-left corner
# (there is no frame, and the menu bar sits above the client area).
e2e_click_from_bottom() {
    local WIDTH HEIGHT X Y WINDOW SCREEN
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove --window "$1" "$2" $((HEIGHT - $3)) click 1
    sleep 0.2
}

e2e_screenshot() { import -window root "$E2E_ARTIFACTS/$E2E_NAME-$1.png"; }

# Writes a complete settings file to $1 with the default values, each KEY=VALUE argument
# replacing the line of its key.
e2e_write_settings() {
    local file=$1 line key
    shift
    local lines=(
        "[FORM]" "main_top=0" "main_left=0" "outclip=1" "notvaluesize=0" ""
        "[PREF]" "clrbarshow=1" "barsmooth=1" "resdlghide=0" "resclear=1" "otrdefstr="
    )
    for i in $(seq 0 15); do lines+=("col$i=16777215"); done
    : >"$file"
    for line in "${lines[@]}"; do
        for arg in "$@"; do
            key=${arg%%=*}
            [ "${line%%=*}" = "$key" ] && line=$arg
        done
        printf '%s\r\n' "$line" >>"$file"
    done
}

# Waits until file $1 contains the text $2.
e2e_wait_content() {
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until [ -e "$1" ] && grep -qF -- "$2" "$1"; do
        [ $SECONDS -lt $deadline ] || e2e_fail "$1 never contained '$2'"
        e2e_check_alive
        sleep 0.1
    done
}

# Like e2e_expect_bytes, but waits for the file to reach those bytes.
e2e_wait_bytes() {
    local file=$1 format=$2 expected deadline=$((SECONDS + E2E_TIMEOUT))
    shift 2
    expected=$(mktemp)
    printf "$format" "$@" >"$expected"
    until cmp -s "$file" "$expected"; do
        if [ $SECONDS -ge $deadline ]; then
            rm -f "$expected"
            e2e_expect_bytes "$file" "$format" "$@"
        fi
        sleep 0.1
    done
    rm -f "$expected"
}

# Opens a menu with Alt+$1 and chooses its item with the access key $2, once the menu's popup
# window is on the screen.
e2e_menu() {
    local before deadline=$((SECONDS + E2E_TIMEOUT))
    before=$(xdotool search --onlyvisible --class kirumeo 2>/dev/null | wc -l)
    e2e_key "alt+$1"
    until [ "$(xdotool search --onlyvisible --class kirumeo 2>/dev/null | wc -l)" -gt "$before" ]; do
        [ $SECONDS -lt $deadline ] || e2e_fail "the menu Alt+$1 did not open"
        sleep 0.05
    done
    e2e_key "$2"
}
