#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing changecam need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev
  # our own texts' translations: lupdate/lrelease and their CMake functions
  qt6-l10n-tools qt6-tools-dev
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-tools gstreamer1.0-libav
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # the tests' own network cameras: the RTSP server library and an H.264 encoder (x264enc)
  libgstrtspserver-1.0-dev gstreamer1.0-plugins-ugly
  fonts-wqy-microhei fontconfig
  # the previews' own ways onto an X11 screen and onto a Wayland compositor (Qt's handle of its
  # connection and window surface is in the private headers)
  libxcb1-dev libxcb-shm0-dev libwayland-dev qt6-base-private-dev
  xvfb xauth xdotool x11-apps x11-utils imagemagick
  # the preview benchmark's quick look at the screen (bench/preview)
  libx11-dev
  # the webcam bench: the kernel's virtual webcams (vivid) in a small virtual machine
  qemu-system-x86 linux-image-amd64 busybox-static kmod v4l-utils udev
  # a private session bus for the desktop-notification tests, and the accessibility bus on
  # which the end-to-end runs read the activity window
  dbus-daemon dbus-bin at-spi2-core
  # the runs on a Wayland compositor of their own (headless weston, its screenshooter), Qt's
  # Wayland platform, and the bare pipelines' waylandsink
  weston qt6-wayland gstreamer1.0-plugins-bad
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
