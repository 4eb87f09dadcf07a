#!/usr/bin/env bash
# Runs a command inside a small virtual machine that has the kernel's virtual webcam driver
# (vivid) loaded: two webcams, /dev/video0 and /dev/video1, with udev running as on a desktop.
#
#   tests/kernel/vm-run.sh COMMAND [ARG...]
#
# The guest boots this machine's own Debian kernel and mounts this machine's root file system
# over 9p, so the command sees the same programs, build trees and working directory. It runs as
# root in the guest, with fresh /tmp, /run and /dev/shm. The exit status is the command's; 125
# means the machine itself could not be started or did not finish (the reason is printed).
#
# Settings, from the environment:
#   VIVID_OPTIONS   vivid's module options (default: two single-input webcams)
#   VM_TIMEOUT      seconds before the machine is stopped (default 1200)
#   VM_MEMORY       guest memory in MiB (default 4096); VM_CPUS guest processors (default 2)
#   VM_ACCEL        qemu accelerator (default tcg: KVM hangs on some hosts)
#   VM_KEEP_ENV     extra variable names to pass in, space separated (CHANGECAM_*, GST_*, QT_*,
#                   ASAN_*, LSAN_*, UBSAN_*, G_SLICE, LANG, LC_*, PATH and HOME always go)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "vm-run: $*" >&2; exit 125; }
[ $# -ge 1 ] || fail "usage: vm-run.sh COMMAND [ARG...]"

: "${VIVID_OPTIONS:=n_devs=2 node_types=0x1,0x1 num_inputs=1,1 input_types=0x00,0x00}"
: "${VM_TIMEOUT:=1200}" "${VM_MEMORY:=4096}" "${VM_CPUS:=2}" "${VM_ACCEL:=tcg,thread=multi}"

command -v qemu-system-x86_64 >/dev/null || fail "qemu-system-x86_64 is missing (scripts/setup.sh installs qemu-system-x86)"
command -v busybox >/dev/null || fail "busybox is missing (scripts/setup.sh installs busybox-static)"
busybox_path=$(command -v busybox)
ldd "$busybox_path" >/dev/null 2>&1 && fail "$busybox_path is not static (scripts/setup.sh installs busybox-static)"

# The newest installed kernel that ships vivid.
kernel="" release=""
for image in $(ls -1v /boot/vmlinuz-* 2>/dev/null | tac); do
  candidate=${image#/boot/vmlinuz-}
  if modinfo -k "$candidate" vivid >/dev/null 2>&1; then kernel=$image release=$candidate; break; fi
done
[ -n "$kernel" ] || fail "no kernel in /boot with the vivid module (scripts/setup.sh installs linux-image-amd64)"
[ -r "$kernel" ] || fail "$kernel is not readable"

# The initramfs only has to reach the 9p root; it is made once per kernel and kept.
cache=${XDG_CACHE_HOME:-${HOME:-/root}/.cache}/changecam-vm
mkdir -p "$cache"
initrd=$cache/initrd-$release.cpio
stamp=$(cat "$here/vm-init.sh" "$busybox_path" | md5sum | cut -c1-12)
if [ ! -s "$initrd" ] || [ "$(cat "$initrd.stamp" 2>/dev/null)" != "$stamp" ]; then
  root=$(mktemp -d)
  trap 'rm -rf "$root"' EXIT
  mkdir -p "$root"/{bin,dev,proc,sys,newroot,modules}
  cp "$busybox_path" "$root/bin/busybox"
  for applet in sh mount umount insmod switch_root mkdir cat echo sleep; do ln -s busybox "$root/bin/$applet"; done
  modprobe -a --show-depends -S "$release" virtio_pci 9p 9pnet_virtio | awk '$1 == "insmod" {print $2}' |
    awk '!seen[$0]++' > "$root/modules/order.full"
  : > "$root/modules/order"
  while read -r module; do
    name=$(basename "$module")
    case "$name" in
      *.ko) cp "$module" "$root/modules/$name" ;;
      *.ko.xz) xz -dc "$module" > "$root/modules/${name%.xz}"; name=${name%.xz} ;;
      *.ko.zst) zstd -qdc "$module" > "$root/modules/${name%.zst}"; name=${name%.zst} ;;
      *) fail "cannot unpack module $module" ;;
    esac
    echo "$name" >> "$root/modules/order"
  done < "$root/modules/order.full"
  cp "$here/vm-init.sh" "$root/init"
  chmod +x "$root/init"
  (cd "$root" && find . | busybox cpio -o -H newc 2>/dev/null) > "$initrd.part"
  mv "$initrd.part" "$initrd"
  echo "$stamp" > "$initrd.stamp"
  rm -rf "$root"
  trap - EXIT
fi

# The job folder carries the command in and the status out. It must not be under /tmp, which
# the guest replaces with its own.
job=$(mktemp -d "${VM_JOB_DIR:-$cache}/job.XXXXXX")
cleanup() { [ -n "${qemu_pid:-}" ] && kill "$qemu_pid" 2>/dev/null; rm -rf "$job"; }
trap cleanup EXIT
{
  printf 'cd %q || exit 125\n' "$PWD"
  keep=" PATH HOME LANG ${VM_KEEP_ENV:-} "
  while IFS='=' read -r name _; do
    case "$name" in
      CHANGECAM_*|GST_*|QT_*|ASAN_*|LSAN_*|UBSAN_*|G_SLICE|LANG|LC_*) keep+="$name " ;;
    esac
  done < <(env)
  for name in $keep; do
    [ -n "${!name+x}" ] && printf 'export %s=%q\n' "$name" "${!name}"
  done
  printf 'export VIVID_OPTIONS=%q\n' "$VIVID_OPTIONS"
  printf 'exec'; printf ' %q' "$@"; printf '\n'
} > "$job/command"
cp "$here/vm-guest.sh" "$job/guest.sh"
printf '%s\n' "$VIVID_OPTIONS" > "$job/vivid-options"
# The guest has a /tmp of its own; folders of the host's /tmp that the command works in (a build
# or a clone there) are lent to it at the same place.
for path in "$PWD" "$(cd "$here/../.." && pwd)" "$@"; do
  case "$path" in /tmp/?*) top=${path#/tmp/}; echo "/tmp/${top%%/*}" ;; esac
done | sort -u > "$job/host-tmp"
: > "$job/log"

timeout --kill-after=10 "$VM_TIMEOUT" qemu-system-x86_64 \
  -accel "$VM_ACCEL" -cpu max -m "$VM_MEMORY" -smp "$VM_CPUS" \
  -nographic -no-reboot -nodefaults -serial "file:$job/console" -monitor none \
  -kernel "$kernel" -initrd "$initrd" \
  -append "console=ttyS0 quiet panic=-1 rw changecam.job=$job" \
  -virtfs "local,path=/,mount_tag=root,security_model=passthrough,multidevs=remap" \
  </dev/null >"$job/qemu.log" 2>&1 &
qemu_pid=$!

# The guest writes the command's output to the job's log: show it as it comes.
tail -n +1 -f "$job/log" --pid="$qemu_pid" &
tail_pid=$!
vm_status=0
wait "$qemu_pid" || vm_status=$?
qemu_pid=""
wait "$tail_pid" 2>/dev/null || true

if [ ! -s "$job/status" ]; then
  echo "vm-run: the virtual machine ended without the command's status (qemu status $vm_status)." >&2
  [ "$vm_status" -eq 124 ] && echo "vm-run: it was stopped after VM_TIMEOUT=$VM_TIMEOUT s." >&2
  echo "--- qemu:" >&2; tail -n 20 "$job/qemu.log" >&2 || true
  echo "--- guest console:" >&2; tail -n 40 "$job/console" >&2 || true
  exit 125
fi
exit "$(cat "$job/status")"
