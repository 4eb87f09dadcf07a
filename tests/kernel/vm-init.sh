#!/bin/sh
# The guest's first process, from the initramfs: load what reaches the host's root over 9p,
# mount it and hand over to vm-guest.sh on it.
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
for module in $(cat /modules/order); do insmod "/modules/$module" 2>/dev/null; done
job=""
for word in $(cat /proc/cmdline); do
  case "$word" in changecam.job=*) job=${word#changecam.job=} ;; esac
done
if ! mount -t 9p -o trans=virtio,version=9p2000.L,msize=512000,access=client root /newroot; then
  echo "vm-init: the host's root could not be mounted over 9p" > /dev/console
  echo o > /proc/sysrq-trigger
fi
mount --move /proc /newroot/proc
mount --move /sys /newroot/sys
mount --move /dev /newroot/dev
exec switch_root /newroot /bin/sh "$job/guest.sh" "$job"
