#!/bin/sh
# Runs a command with an Avahi daemon of its own: a private network
# namespace (loopback and a pair of virtual interfaces joined only to each
# other, so nothing reaches a real network), a private mount namespace with fresh /run/dbus and
# /run/avahi-daemon, a D-Bus system bus and avahi-daemon there. The command
# sees TIRRA_TEST_PRIVATE_AVAHI=1. Exits 77 (skipped) where such a namespace
# cannot be made (no root, no unshare, no daemon).
set -u
if [ "${1:-}" != "--inside" ]; then
    command -v unshare >/dev/null 2>&1 && command -v avahi-daemon >/dev/null 2>&1 && command -v dbus-daemon >/dev/null 2>&1 || exit 77
    unshare -n -m true 2>/dev/null || exit 77
    exec unshare -n -m sh "$0" --inside "$@"
fi
shift
mount --make-rprivate / 2>/dev/null || exit 77
mount -t tmpfs tmpfs /run 2>/dev/null || exit 77
mkdir -p /run/dbus /run/avahi-daemon
ip link set lo up || exit 77
ip link add tirra0 type veth peer name tirra1 2>/dev/null || ip link add tirra0 type dummy 2>/dev/null || exit 77
ip link set tirra0 multicast on up
ip link set tirra1 multicast on up 2>/dev/null
ip addr add 192.168.77.1/24 dev tirra0
bus=$(dbus-daemon --system --fork --nopidfile --print-pid 2>/dev/null) || exit 77
avahi-daemon --daemonize --no-chroot --no-rlimits --no-proc-title 2>/dev/null || { kill "$bus"; exit 77; }
# The daemon is up once it answers on the bus.
tries=0
while [ ! -e /run/avahi-daemon/socket ] && [ $tries -lt 100 ]; do sleep 0.1; tries=$((tries + 1)); done
TIRRA_TEST_PRIVATE_AVAHI=1 "$@"
status=$?
avahi-daemon --kill 2>/dev/null
kill "$bus" 2>/dev/null
exit $status
