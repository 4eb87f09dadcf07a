#!/usr/bin/env bash
# The real program on a Wayland compositor: a headless weston of the run's own, no X server
# anywhere (no Xvfb started, no DISPLAY in the program's environment), Qt's wayland platform.
# No keys or pointer reach a Wayland client from outside, so the buttons are pressed over
# AT-SPI through tests/e2e/probe, and the screen is read with weston's screenshooter.
#
#   wayland.sh PROGRAM PROBE   both cameras set up on the dialog's default (the built-in test
#                              scene): both panels show it, moving; "離開" ends the program
#                              with status 0 within 5 s
set -euo pipefail

program=$(realpath "${1:?path of the changecam program}")
probe=$(realpath "${2:?path of accessible_probe}")
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$here/lib.sh"
# shellcheck source-path=SCRIPTDIR source=wayland_lib.sh
. "$here/wayland_lib.sh"

begin_folder
# The compositor first: the accessibility bus's socket then goes into the run's own runtime
# folder, not into one that every run without DISPLAY shares (and would take from another).
start_compositor "$workdir"
start_accessibility_bus
# Qt speaks AT-SPI only when asked or when a screen reader is known to run.
LANG=C.UTF-8 LC_ALL='' QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >program.log 2>&1 &
PROGRAM_PID=$!

# The program is on the compositor, not on some X server: nothing in its environment points
# at one, and it asked Qt for the wayland platform. Read once the shell's child has become the
# program: until its exec, /proc shows the environment the shell itself started with.
start=$(now)
until [ "$(readlink "/proc/$PROGRAM_PID/exe" 2>/dev/null)" = "$program" ]; do
    before_deadline "$start" 10 || fail "the program did not start within 10 s"
    sleep 0.05
done
environment=$(tr '\0' '\n' <"/proc/$PROGRAM_PID/environ")
! grep -q '^DISPLAY=' <<<"$environment" || fail "the program has DISPLAY in its environment"
grep -qx 'QT_QPA_PLATFORM=wayland' <<<"$environment" || fail "the program was not started on the wayland platform"

wait_main_window_alone 30 started
note "the main window shows on weston with its client area at $CLIENT_X,$CLIENT_Y"
wl_scene_on_both_cameras "$probe"
wl_panels_move scene
note "both panels show the test scene, moving"

wl_press "$probe" "離開" 5
wait_exit 5 || fail "the program did not end within 5 s of 離開"
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS, expected 0"
! grep -qi 'xcb\|could not connect to display' program.log || fail "the program spoke of X11 (program.log)"
note "離開 ended the program with status 0"
