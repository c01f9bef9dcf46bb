#!/usr/bin/env bash
# Runs the README's two commands as a newcomer would, on a fresh minimal Debian 12 with no
# display: a clean clone of the commit in a pristine `debootstrap --variant=minbase bookworm`
# root that has only this machine's package sources, apt settings and certificates, once as
# root and once as a user with sudo. There `scripts/run` must build both programs and say that
# the window cannot start, and `scripts/test` (the normal half) must pass with as many tests
# as this machine's build has: a package that no script installs fails it. As root,
# `scripts/package` must make the two packages in between without the test tools.
#
#   tests/fresh-machine/run.sh [ACCOUNT...]     (ACCOUNT: root, user; default both)
#
# The root is made once (again after two weeks) and kept as a tarball in KIRUMEO_FRESH_CACHE
# (default /var/cache/kirumeo-fresh, root's alone), with the downloaded Debian packages beside
# it; each run unpacks a new copy in KIRUMEO_FRESH_WORK (default /var/tmp) and removes it
# afterwards.
# The root's processes run in namespaces of their own: a network of their own, which reaches
# the package registries through slirp4netns and none of this machine's own servers (not its
# X servers, whose abstract sockets a chroot shares), and their own processes, all ended with
# the run. Each account's log goes to KIRUMEO_FRESH_LOGS (default build/fresh-machine/), and
# the end of it to standard error when the account fails. KIRUMEO_FRESH_TESTS: how many tests
# the root's build must have (default: as many as build/ has, when it is configured).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
here=$KIRUMEO_ROOT/tests/fresh-machine

accounts=("$@")
[ ${#accounts[@]} -gt 0 ] || accounts=(root user)
for account in "${accounts[@]}"; do
    case $account in
    root | user) ;;
    *) echo "usage: tests/fresh-machine/run.sh [root|user]..." >&2; exit 2 ;;
    esac
done

logs=${KIRUMEO_FRESH_LOGS:-$KIRUMEO_ROOT/build/fresh-machine}
if [ -z "${KIRUMEO_FRESH_TESTS:-}" ] && [ -f "$KIRUMEO_ROOT/build/CTestTestfile.cmake" ]; then
    KIRUMEO_FRESH_TESTS=$(cd "$KIRUMEO_ROOT/build" && ctest -N | sed -n 's/^Total Tests: //p')
fi

# Making roots, mounting and changing into them take root.
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 ||
        { echo "error: the fresh-machine run needs root or sudo (KIRUMEO_TEST_FRESH=0 skips it)" >&2; exit 1; }
    exec sudo env KIRUMEO_FRESH_LOGS="$logs" KIRUMEO_FRESH_TESTS="${KIRUMEO_FRESH_TESTS:-}" \
        KIRUMEO_FRESH_CACHE="${KIRUMEO_FRESH_CACHE:-}" KIRUMEO_FRESH_WORK="${KIRUMEO_FRESH_WORK:-}" \
        KIRUMEO_FRESH_OWNER="$(id -u):$(id -g)" PATH="$PATH" bash "${BASH_SOURCE[0]}" "${accounts[@]}"
fi
kirumeo_install_packages debootstrap slirp4netns git

cache=${KIRUMEO_FRESH_CACHE:-/var/cache/kirumeo-fresh}
work_base=${KIRUMEO_FRESH_WORK:-/var/tmp}
mkdir -p "$cache" "$logs"
# Nobody but root may put a root, a package or a tarball where the next run takes it from.
chown root:root "$cache"
chmod 0700 "$cache"
mkdir -p "$cache/debs" "$cache/debootstrap"
chmod 0700 "$cache/debs" "$cache/debootstrap"

# The first archive of the bookworm suite that this machine's package sources name.
bookworm_mirror() {
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk 'BEGIN { RS = ""; FS = "\n" }
            /(^|\n)Suites:[^\n]*[ \t]bookworm([ \t]|\n|$)/ && !/(^|\n)Enabled:[ \t]*no/ {
                for (i = 1; i <= NF; i++)
                    if ($i ~ /^URIs:/) { split($i, uri, /[ \t]+/); print uri[2]; exit } }' "$file"
    done
    cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
        awk '$1 == "deb" { for (i = 2; i < NF; i++) if ($i !~ /^\[/ && $(i + 1) == "bookworm") print $i }'
}

# The files that tell how this machine reaches Debian's and npm's registries: apt's sources,
# settings, pins and keys, the certificates added to the system's, and npm's settings.
settings_files() {
    local path
    for path in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources \
        /etc/apt/apt.conf.d/* /etc/apt/preferences.d/* /etc/apt/auth.conf.d/* /etc/apt/trusted.gpg \
        /etc/apt/trusted.gpg.d/* /etc/apt/keyrings/* /usr/local/share/ca-certificates/* \
        /etc/ssl/certs/ca-certificates.crt /etc/npmrc; do
        [ -f "$path" ] && printf '%s\n' "$path"
    done
    # The keys the sources name.
    grep -hoE '(Signed-By:|signed-by=)[[:space:]]*/[^] ]+' /etc/apt/sources.list.d/*.sources \
        /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
        sed -E 's/^(Signed-By:|signed-by=)[[:space:]]*//' | sort -u | while read -r path; do
        [ -f "$path" ] && printf '%s\n' "$path"
    done
}

# Makes the pristine root's tarball unless one made from the same settings is there.
pristine_tarball() {
    local mirror key tarball files
    mirror=$(bookworm_mirror | head -n 1)
    [ -n "$mirror" ] || { echo "error: no package source of this machine names bookworm" >&2; return 1; }
    mapfile -t files < <(settings_files)
    key=$({ debootstrap --version; echo "$mirror"; for f in "${files[@]}"; do echo "$f"; done; cat "${files[@]}"; } |
        sha256sum | cut -c1-16)
    tarball=$cache/bookworm-minbase-$key.tar
    # Made anew every two weeks, so that the root stays as fresh as a new machine's.
    [ -z "$(find "$tarball" -mtime +14 2>/dev/null)" ] || rm -f "$tarball"
    if [ ! -f "$tarball" ]; then
        echo "== Making a pristine minimal Debian 12 root from $mirror" >&2
        local made
        made=$(mktemp -d "$work_base/kirumeo-fresh-make.XXXXXX")
        if ! debootstrap --variant=minbase --cache-dir="$cache/debootstrap" bookworm \
            "$made/root" "$mirror" >"$made/debootstrap.log" 2>&1; then
            tail -n 30 "$made/debootstrap.log" >&2
            rm -rf --one-file-system "$made"
            echo "error: debootstrap failed" >&2
            return 1
        fi
        # The machine's own settings, as an installed system of this workplace has them; the
        # sources the root starts with are these alone.
        rm -f "$made/root/etc/apt/sources.list"
        local path
        for path in "${files[@]}"; do
            mkdir -p "$made/root$(dirname "$path")"
            cp -p "$path" "$made/root$path"
        done
        printf '127.0.0.1\tlocalhost\n::1\tlocalhost ip6-localhost ip6-loopback\n' >"$made/root/etc/hosts"
        rm -f "$made/root/var/cache/apt/archives/"*.deb
        tar -C "$made/root" --numeric-owner -cf "$made/root.tar" .
        mv "$made/root.tar" "$tarball"
        rm -rf --one-file-system "$made"
        # Older tarballs, from other settings, go.
        find "$cache" -maxdepth 1 -name 'bookworm-minbase-*.tar' ! -path "$tarball" -delete
    fi
    printf '%s\n' "$tarball"
}

# One run at a time makes the tarball or adds to the package cache.
exec 9>"$cache/lock"
flock 9
tarball=$(pristine_tarball)
flock -u 9

# share_debs FROM TO: the Debian packages in FROM that TO lacks, as links where they can be.
share_debs() {
    local deb
    for deb in "$1"/*.deb; do
        [ -f "$deb" ] && [ ! -e "$2/${deb##*/}" ] || continue
        ln "$deb" "$2/" 2>/dev/null || cp "$deb" "$2/"
    done
}

commit=$(git -C "$KIRUMEO_ROOT" rev-parse HEAD)
echo "== Fresh-machine run of $(git -C "$KIRUMEO_ROOT" log -1 --format='%h %s' | cut -c1-70)"

work=
slirp=
namespace=
cleanup() {
    set +e
    [ -n "$namespace" ] && kill "$namespace" 2>/dev/null && wait "$namespace"
    [ -n "$slirp" ] && kill "$slirp" 2>/dev/null && wait "$slirp"
    namespace='' slirp=''
    if [ -n "$work" ]; then
        # The mounts were made in the namespace and went with it; whatever is still mounted
        # below the root is unmounted before anything is removed.
        grep -o " $work/[^ ]*" /proc/self/mounts | sort -r | while read -r mount; do
            umount -l "$mount"
        done
        rm -rf --one-file-system "$work"
        work=
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

failed=()
for account in "${accounts[@]}"; do
    log=$logs/$account.log
    start=$SECONDS
    work=$(mktemp -d "$work_base/kirumeo-fresh.XXXXXX")
    mkdir "$work/root"
    tar -C "$work/root" -xpf "$tarball"
    # The packages downloaded before, as links: the root's apt finds them in its own cache.
    share_debs "$cache/debs" "$work/root/var/cache/apt/archives"
    # A clean clone of the commit, and what the newcomer runs.
    git -C "$KIRUMEO_ROOT" bundle create -q "$work/source.bundle" HEAD 2>/dev/null
    git -c advice.detachedHead=false clone -q "$work/source.bundle" "$work/root/var/tmp/kirumeo"
    git -C "$work/root/var/tmp/kirumeo" checkout -q --detach "$commit"
    git -C "$work/root/var/tmp/kirumeo" remote remove origin
    cp "$here/newcomer.sh" "$work/root/var/tmp/newcomer.sh"

    echo "== As $account: scripts/run, then scripts/test (log: $log)"
    mkfifo "$work/ready"
    unshare --net --mount --pid --fork --kill-child --propagation private -- \
        bash "$here/namespace.sh" "$work/root" "$account" "$work/ready" "${KIRUMEO_FRESH_TESTS:-}" \
        >"$log" 2>&1 </dev/null &
    namespace=$!
    # slirp4netns joins the namespace's network once unshare has made it.
    until [ "$(readlink "/proc/$namespace/ns/net" 2>/dev/null)" != "$(readlink /proc/self/ns/net)" ]; do
        kill -0 "$namespace" 2>/dev/null || break
        sleep 0.05
    done
    slirp4netns --configure --mtu=65520 --disable-host-loopback --ready-fd=3 \
        "$namespace" tap0 3>"$work/ready" >"$logs/$account-network.log" 2>&1 &
    slirp=$!
    status=0
    wait "$namespace" || status=$?
    namespace=
    kill "$slirp" 2>/dev/null
    wait "$slirp" 2>/dev/null || true
    slirp=
    # What the tests left for a failure (their log, the end-to-end scenarios' screenshots and
    # logs) is kept beside the log.
    rm -rf "$logs/$account-artifacts"
    if [ "$status" -ne 0 ]; then
        for clone in "$work/root/root/kirumeo" "$work/root/home/newcomer/kirumeo"; do
            [ -d "$clone/build" ] || continue
            mkdir -p "$logs/$account-artifacts"
            cp -r "$clone/build/Testing/Temporary" "$logs/$account-artifacts/ctest" 2>/dev/null || true
            cp -r "$clone/build/tests/e2e/artifacts" "$logs/$account-artifacts/e2e" 2>/dev/null || true
        done
    fi
    # What the root downloaded serves the next runs; what no run has read for a month (older
    # versions) goes.
    flock 9
    share_debs "$work/root/var/cache/apt/archives" "$cache/debs"
    find "$cache/debs" -maxdepth 1 -name '*.deb' -atime +30 -delete
    flock -u 9
    cleanup
    echo "   as $account: $( [ "$status" -eq 0 ] && echo passed || echo "FAILED (status $status)") in $((SECONDS - start)) s"
    if [ "$status" -ne 0 ]; then
        failed+=("$account")
        echo "---- the end of $log:" >&2
        tail -n 40 "$log" >&2
        echo "---- what failed (the tests' own logs: $logs/$account-artifacts/):" >&2
        grep -a "^\[fresh $account\] FAILED" "$log" >&2 || true
        echo "----" >&2
    fi
done
[ -z "${KIRUMEO_FRESH_OWNER:-}" ] || chown -R "$KIRUMEO_FRESH_OWNER" "$logs"
if [ ${#failed[@]} -gt 0 ]; then
    echo "error: the fresh-machine run failed as ${failed[*]}; the logs are in $logs" >&2
    exit 1
fi
echo "== The fresh-machine run passed as ${accounts[*]}"
