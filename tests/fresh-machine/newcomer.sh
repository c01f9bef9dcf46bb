#!/bin/bash
# The fresh-machine run inside the root (namespace.sh starts it as root): makes the account,
# root's own or a user's with sudo, and runs the README's two commands there in a clean clone,
# as a newcomer would, with no display; then checks what they left.
#
#   newcomer.sh root|user
set -euo pipefail
account=$1
say() { printf '[fresh %s] %s\n' "$account" "$*"; }
# Every check is made, and the run fails at the end with all that failed.
failures=0
fail() {
    say "FAILED: $*"
    failures=$((failures + 1))
}
step() { say "$1 ($((SECONDS - step_start)) s)"; step_start=$SECONDS; }
step_start=$SECONDS

# The root's network is its own: none of this machine's X servers (their abstract sockets) in it.
if grep -q '@/tmp/.X11-unix/' /proc/net/unix; then
    say "FAILED: the root shares this machine's network and sees its X servers"
    exit 1
fi

if [ "$account" = root ]; then
    name=root home=/root
    as_account=()
else
    # A user who may become root through sudo, as an installed system's first user is.
    name=newcomer home=/home/newcomer
    DEBIAN_FRONTEND=noninteractive apt-get update -q >/dev/null
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends sudo >/dev/null
    useradd --create-home --shell /bin/bash "$name"
    echo "$name ALL=(ALL:ALL) NOPASSWD: ALL" >/etc/sudoers.d/"$name"
    chmod 0440 /etc/sudoers.d/"$name"
    as_account=(setpriv --reuid="$name" --regid="$name" --init-groups)
    step "made the user $name, who has sudo"
fi
clone=$home/kirumeo
mv /var/tmp/kirumeo "$clone"
chown -R "$name:$name" "$clone"

# run COMMAND...: COMMAND in the clone as the account, with a login's bare environment.
run() {
    local environment=(HOME="$home" USER="$name" LOGNAME="$name" SHELL=/bin/bash TERM=dumb)
    local variable
    if [ "$name" = root ]; then
        environment+=(PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin)
    else
        environment+=(PATH=/usr/local/bin:/usr/bin:/bin)
    fi
    for variable in LANG LANGUAGE LC_ALL LC_CTYPE NODE_EXTRA_CA_CERTS SSL_CERT_FILE SSL_CERT_DIR CURL_CA_BUNDLE GIT_SSL_CAINFO; do
        [ -z "${!variable:-}" ] || environment+=("$variable=${!variable}")
    done
    (cd "$clone" && "${as_account[@]}" env -i "${environment[@]}" "$@")
}

# The first command: builds both programs, and says that the window cannot start.
status=0
run scripts/run 2>&1 | tee /var/tmp/run.out || status=${PIPESTATUS[0]}
step "scripts/run ended with status $status"
[ "$status" -eq 1 ] || fail "scripts/run ended with status $status, not 1 (no display)"
grep -q "^Cannot start the desktop program's window: there is no display" /var/tmp/run.out ||
    fail "scripts/run did not say that the window cannot start"
for program in kirumeo kirumeo-cli; do
    [ -x "$clone/build/bin/$program" ] || fail "scripts/run did not build $program"
done
if [ -x "$clone/build/bin/kirumeo-cli" ]; then
    markup=$(run build/bin/kirumeo-cli --first '#FF0000' --last '#0000FF' ab) || fail "kirumeo-cli failed"
    [[ $markup == *'<FONT color="#0000FF">b</FONT>'* ]] || fail "kirumeo-cli gave: $markup"
fi
grep -qx 'KIRUMEO_BUILD_TESTS:BOOL=OFF' "$clone/build/CMakeCache.txt" ||
    fail "scripts/run left build/ configured with the tests"
# Only what building and running take: the test framework is the tests' to install.
if dpkg-query -W -f='${db:Status-Status}' libgtest-dev 2>/dev/null | grep -qx installed; then
    fail "scripts/run installed the test packages"
fi

# As root, the packages too: scripts/package takes only what making them needs, not the test
# tools.
if [ "$account" = root ]; then
    status=0
    run scripts/package 2>&1 | tee /var/tmp/package.out || status=${PIPESTATUS[0]}
    step "scripts/package ended with status $status"
    [ "$status" -eq 0 ] || fail "scripts/package ended with status $status"
    for package in kirumeo kirumeo-cli; do
        compgen -G "$clone/build/${package}_*.deb" >/dev/null || fail "scripts/package made no $package package"
    done
    for tool in libgtest-dev chromium emscripten; do
        if dpkg-query -W -f='${db:Status-Status}' "$tool" 2>/dev/null | grep -qx installed; then
            fail "scripts/package installed $tool"
        fi
    done
fi

# The second command, its normal half.
status=0
run env KIRUMEO_TEST_ASAN=0 KIRUMEO_TEST_FRESH=0 scripts/test 2>&1 | tee /var/tmp/test.out ||
    status=${PIPESTATUS[0]}
step "scripts/test ended with status $status"
[ "$status" -eq 0 ] || fail "scripts/test ended with status $status"
summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' /var/tmp/test.out | tail -n 1)
[ -n "$summary" ] || fail "scripts/test ran no tests"
total=${summary##* }
# A test that needs a program no script installs is not even registered: the count tells.
if [ -n "$summary" ] && [ -n "${KIRUMEO_FRESH_TESTS:-}" ] && [ "$total" -ne "$KIRUMEO_FRESH_TESTS" ]; then
    fail "the root's build has $total tests, this machine's $KIRUMEO_FRESH_TESTS: a package is missing"
fi
# The node tests skip themselves without their modules or browser.
skipped=$(sed -n '/^The following tests did not run:/,/^$/p' /var/tmp/test.out | grep -E 'node_|web_' || true)
[ -z "$skipped" ] || fail "tests skipped for want of their tools: $skipped"
[ "$failures" -eq 0 ] || exit 1
say "passed: $summary"
