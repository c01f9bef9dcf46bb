#!/usr/bin/env bash
# The fresh-machine run's part inside its namespaces (tests/fresh-machine/run.sh starts it with
# unshare): the first process of a process namespace of its own, in mount and network
# namespaces of its own. Waits for slirp4netns to give the network, mounts what a running
# system has into the root, makes it the root of the namespace and runs newcomer.sh there with
# a bare environment. The mounts go with the namespace.
#
#   namespace.sh ROOT ACCOUNT READY-FIFO [TESTS]
set -euo pipefail
root=$1 account=$2 ready=$3 tests=${4:-}

unmount() {
    set +e
    local mount
    grep -o " $root/[^ ]*" /proc/self/mounts | sort -r | while read -r mount; do
        umount -l "$mount"
    done
}
trap unmount EXIT

# slirp4netns writes one byte, 1, once the network is up. Opened for reading and writing, which
# does not wait for slirp4netns to open it.
exec 3<>"$ready"
read -r -t 30 -n 1 -u 3 byte && [ "$byte" = 1 ] ||
    { echo "error: slirp4netns gave no network" >&2; exit 1; }
exec 3<&-

# A mount of its own first (what pivot_root turns into the root), the others on it.
mount --bind "$root" "$root"
mount -t proc -o nosuid,nodev,noexec proc "$root/proc"
mount -t sysfs -o nosuid,nodev,noexec,ro sysfs "$root/sys"
mount -t tmpfs -o nosuid,mode=0755,size=16m dev "$root/dev"
for node in null zero full random urandom tty; do
    touch "$root/dev/$node"
    mount --bind "/dev/$node" "$root/dev/$node"
done
mkdir -m 0755 "$root/dev/pts"
mkdir -m 1777 "$root/dev/shm"
mount -t devpts -o newinstance,nosuid,noexec,gid=5,mode=0620,ptmxmode=0666 devpts "$root/dev/pts"
mount -t tmpfs -o nosuid,nodev,mode=1777 shm "$root/dev/shm"
ln -s pts/ptmx "$root/dev/ptmx"
ln -s /proc/self/fd "$root/dev/fd"
ln -s /proc/self/fd/0 "$root/dev/stdin"
ln -s /proc/self/fd/1 "$root/dev/stdout"
ln -s /proc/self/fd/2 "$root/dev/stderr"
mount -t tmpfs -o nosuid,nodev,mode=0755 run "$root/run"
mkdir -m 1777 "$root/run/lock"
# slirp4netns's resolver.
echo "nameserver 10.0.2.3" >"$root/etc/resolv.conf"

# Only what a login shell of this machine would have, less any display: its locale (Debian's
# C.UTF-8 needs no package), and the certificate settings that point at files the root has.
environment=(TERM=dumb "KIRUMEO_FRESH_TESTS=$tests")
for name in LANG LANGUAGE LC_ALL LC_CTYPE; do
    [ -z "${!name:-}" ] || environment+=("$name=${!name}")
done
for name in NODE_EXTRA_CA_CERTS SSL_CERT_FILE SSL_CERT_DIR CURL_CA_BUNDLE GIT_SSL_CAINFO; do
    value=${!name:-}
    [ -n "$value" ] && [ -e "$root$value" ] && environment+=("$name=$value")
done
# The root becomes the namespace's own root (pivot_root), not a chroot: the kernel lets no
# chrooted process make a user namespace, which Chromium's sandbox needs as a user.
cd "$root"
mkdir -p .old-root
pivot_root . .old-root
trap - EXIT
exec /usr/bin/env -i "${environment[@]}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    /bin/bash -c 'umount -l /.old-root && rmdir /.old-root && exec /bin/bash /var/tmp/newcomer.sh "$1"' \
    newcomer "$account"
