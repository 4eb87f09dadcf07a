#!/usr/bin/env bash
# Makes docs/controls.png: the real program under Xvfb, camera 1 set up on vivid's first webcam,
# its source dialog showing the camera's controls. Run inside the webcam bench:
#
#   tests/kernel/vm-run.sh tests/webcam/controls-screenshot.sh build/app/changecam docs/controls.png
set -euo pipefail

program=$(realpath "${1:?path of the changecam program}")
out=$(realpath -m "${2:?where the screenshot goes}")
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source-path=SCRIPTDIR source=../e2e/lib.sh
. "$here/../e2e/lib.sh"

begin_run
start_program "$program"
# shellcheck disable=SC2086
click $BUTTON1
dialog=$(wait_window '^Video source - My Capture Window$' 30)
xdo windowmove "$dialog" 0 0
# The controls are read in the background: give them, and the preview behind, a moment.
sleep 4
geometry=$(xdo getwindowgeometry "$dialog" | sed -n 's/.*Geometry: //p')
timeout 10 import -window root -crop "${geometry}+0+0" +repage "$out" || fail "screenshot failed"
note "$out: the source dialog, $geometry"
press "$dialog" Escape
wait_no_window '^Video source - My Capture Window$' 10
