#!/bin/sh
# Runs in the guest on the host's root: a desktop's worth of set-up (fresh temporary folders,
# loopback, udev, the webcams), then the job's command. Its status goes back in the job folder.
job=$1
exec >"$job/log" 2>&1
mkdir -p /dev/.host-tmp
mount --bind /tmp /dev/.host-tmp
mount -t tmpfs -o mode=1777 tmpfs /tmp
while read -r lent; do
  mkdir -p "$lent" && mount --bind "/dev/.host-tmp/${lent#/tmp/}" "$lent"
done < "$job/host-tmp"
mount -t tmpfs -o mode=755 tmpfs /run
# What udev and systemd would have made: process substitution in bash needs /dev/fd.
ln -sf /proc/self/fd /dev/fd
ln -sf /proc/self/fd/0 /dev/stdin
ln -sf /proc/self/fd/1 /dev/stdout
ln -sf /proc/self/fd/2 /dev/stderr
mkdir -p /dev/shm /dev/pts
mount -t tmpfs -o mode=1777 tmpfs /dev/shm
mount -t devpts devpts /dev/pts
mount -t tmpfs tmpfs /var/tmp
ip link set lo up
hostname changecam-vm
mkdir -p /run/udev
/usr/lib/systemd/systemd-udevd --daemon >/dev/null 2>&1
status=125
# shellcheck disable=SC2046 # the options are words by design
if modprobe vivid $(cat "$job/vivid-options"); then
  udevadm trigger --action=add >/dev/null 2>&1
  udevadm settle --timeout=30
  bash "$job/command"
  status=$?
else
  echo "vm-guest: vivid could not be loaded"
fi
echo "$status" > "$job/status.part" && mv "$job/status.part" "$job/status"
sync
echo o > /proc/sysrq-trigger
