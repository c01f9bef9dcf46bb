#!/usr/bin/env bash
# Root run with another user's HOME and no session bus writes nothing below that home, whatever
# it starts: that user has put links where the programs we start would write (the D-Bus
# library's bus address file, the cache and configuration folders) to files and folders of
# root's. The whole process tree is watched with strace: no call may create, write, rename or
# remove anything below that home, and no bus is started.
source "$(dirname "$0")/lib.sh"
if [ "$(id -u)" -ne 0 ] || ! getent passwd nobody >/dev/null; then
    echo "skipped: another user's home needs root to make"
    exit 77
fi
command -v strace >/dev/null || e2e_fail "strace is not installed"
e2e_start

home=$E2E_DIR/home
precious=$E2E_DIR/precious
mkdir -m 700 "$precious" "$precious/folder"
printf 'root only' >"$precious/file"
chmod 600 "$precious/file"
# The D-Bus library's on-demand bus keeps its address in ~/.dbus/session-bus/<machine>-<display>.
mkdir -p "$home/.dbus/session-bus" "$home/.local"
machine=$(cat /etc/machine-id 2>/dev/null || cat /var/lib/dbus/machine-id)
ln -s "$precious/file" "$home/.dbus/session-bus/$machine-${DISPLAY#:}"
ln -s "$precious/folder" "$home/.cache"
ln -s "$precious/folder" "$home/.config"
ln -s "$precious/folder" "$home/.local/share"
chown -hR nobody "$home"
e2e_write_settings "$E2E_APP_DIR/velgrin.ini" outclip=0
listing() { (cd "$E2E_DIR" && find home precious -printf '%p %u %m %s %l\n' | sort); }
before=$(listing)

unset DBUS_SESSION_BUS_ADDRESS XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME
export HOME=$home
# -y: a path relative to a descriptor is shown with the descriptor's path.
E2E_RUNNER=(strace -f -qq -y -o "$E2E_DIR/trace"
            -e trace=%file,%desc -e signal=none -e status=!unfinished)
e2e_launch
main=$(e2e_wait_window Kirumeo)
# The result window brings the browser engine, which has caches and files of its own.
e2e_click_source "$main"
e2e_type "x"
e2e_key Return
result=$(e2e_wait_window 結果)
e2e_close_box "$result"
e2e_wait_window_gone 結果
e2e_focus "$main"
e2e_menu v x
e2e_wait_window_gone Kirumeo
# strace ends with the last process of the tree; a bus started on demand would outlive the
# program, so it is ended here and the trace tells the rest.
deadline=$((SECONDS + E2E_TIMEOUT))
while kill -0 "$E2E_APP_PID" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
left=
for status in /proc/[0-9]*/status; do
    if [ "$(awk '/^TracerPid:/ {print $2}' "$status" 2>/dev/null)" = "$E2E_APP_PID" ]; then
        pid=${status#/proc/}
        pid=${pid%/status}
        left+="$pid $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)
"
        kill "$pid" 2>/dev/null || true
    fi
done
[ -z "$left" ] || e2e_log "still running after the program ended:
$left"
e2e_wait_exit

grep -q 'execve(' "$E2E_DIR/trace" || e2e_fail "strace saw nothing"
# Calls that make, change or remove a name, and opens for writing, that name a path below home.
changes=$(grep -F "$home" "$E2E_DIR/trace" |
    grep -E '(^|[^a-z_])(mkdir|mkdirat|rename|renameat2?|link|linkat|symlink|symlinkat|unlink|unlinkat|rmdir|mknod|mknodat|chmod|fchmodat|chown|lchown|fchownat|truncate|utimensat|creat)\(|open(at)?\(.*O_(WRONLY|RDWR|CREAT|TRUNC)' || true)
[ -z "$changes" ] || e2e_fail "the program tree changed things below the other user's home:
$changes"
if grep -E 'execve\("[^"]*dbus-(launch|daemon)' "$E2E_DIR/trace"; then
    e2e_fail "a session bus was started"
fi
[ "$(listing)" = "$before" ] || e2e_fail "the other user's home or root's files changed:
$(diff <(printf '%s\n' "$before") <(listing))"
e2e_pass
