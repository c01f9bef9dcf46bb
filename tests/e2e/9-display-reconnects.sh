#!/usr/bin/env bash
# The display stays reachable for a client that connects right after the last one left, as a
# scenario's program does when it is started again or after an xdotool call. Without -noreset,
# Xvfb resets itself each time its last client leaves and drops a client that connects during
# the reset: about 2 of 1000 such connections failed here, so 500 in a row show the fault more
# often than not.
source "$(dirname "$0")/lib.sh"
e2e_start
for i in $(seq 500); do
    xdpyinfo >/dev/null 2>"$E2E_DIR/client.log" ||
        e2e_fail "connection $i to $DISPLAY failed: $(cat "$E2E_DIR/client.log")"
done
e2e_pass
