#!/usr/bin/env bash
# Sets up, builds and starts changecam in its own working directory, where it keeps its
# snapshot files place1.bmp and place2.bmp. Without a display it runs under a virtual one.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
"$here/scripts/build.sh"
workdir=${CHANGECAM_WORKDIR:-$HOME/.local/share/changecam}
mkdir -p "$workdir"
cd "$workdir"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "changecam: no display found; running under a virtual display (xvfb-run)." >&2
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$here/build/app/changecam"
fi
exec "$here/build/app/changecam"
