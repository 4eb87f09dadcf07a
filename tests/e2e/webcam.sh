#!/usr/bin/env bash
# End-to-end runs of the real program on webcams of the kernel's own (vivid), inside the webcam
# bench's virtual machine (tests/kernel/vm-run.sh), driven only through its window.
#
#   webcam.sh two PROGRAM      camera 1 and camera 2 each on its own webcam, by the dialog's
#                              default choice: each panel shows its camera's picture, and each
#                              snapshot holds what its panel shows, also after the picture changed
#   webcam.sh unplug PROGRAM   camera 1's webcam unplugged: its panel has the red mark and the
#                              program holds nothing of it, camera 2 goes on; back, it shows
#                              again by itself (the times are reported)
#   webcam.sh busy PROGRAM     the webcam streams in another program first: the panel says so;
#                              that program ends, and the picture comes by itself
#   webcam.sh one PROGRAM      a machine with one webcam: both cameras on it, opened once
#   webcam.sh all PROGRAM      each of the above in turn
#
# Each webcam shows a plain colour (vivid's test patterns), so that a panel or a snapshot can
# be told to show this camera's picture and not the other's.
set -euo pipefail

mode=${1:?mode: two, unplug, busy, one or all}
program=$(realpath "${2:?path of the changecam program}")
here=$(cd "$(dirname "$0")" && pwd)

if [ "$mode" = all ]; then
  for each in two unplug busy one; do
    echo "=== webcam.sh $each"
    "$0" "$each" "$program"
  done
  exit 0
fi

[ -e /dev/video0 ] || { echo "FAIL: no webcam: run this inside tests/kernel/vm-run.sh" >&2; exit 1; }

# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$here/lib.sh"

# The panels' top rows, where the red "no signal" mark and its reason stand.
readonly PANEL1_TOP=265x30+16+8 PANEL2_TOP=265x30+16+224
readonly PATTERN_WHITE=6 PATTERN_GREEN=8 PATTERN_BLUE=9

pattern() { v4l2-ctl -d "$1" -c test_pattern="$2" -c osd_text_mode=2 >/dev/null; }

red_share() {
    convert "$1" -crop "$2" +repage -fx 'r > 0.7 && g < 0.3 && b < 0.3' -format '%[fx:mean]' info:
}

# colour_share IMAGE REGION R G B: the share of the region's pixels near that colour (0..1 each).
colour_share() {
    convert "$1" -crop "$2" +repage \
        -fx "abs(r-$3) < 0.2 && abs(g-$4) < 0.2 && abs(b-$5) < 0.2" -format '%[fx:mean]' info:
}

# wait_panel REGION R G B SECONDS NAME: waits until most of REGION shows that colour.
wait_panel() {
    local start share
    start=$(now)
    while before_deadline "$start" "$5"; do
        shot "$shots/$6.png"
        share=$(colour_share "$shots/$6.png" "$1" "$2" "$3" "$4")
        at_least "$share" 0.8 && return 0
        sleep 0.2
    done
    fail "$6: only $share of the panel shows ($2, $3, $4) after $5 s"
}

# wait_mark PANEL_TOP YES_OR_NO SECONDS NAME: waits until the panel shows (or no longer shows) the
# red mark; prints when, in seconds, by the start of the screenshot that saw it (in the bench's
# emulated machine a screenshot takes a while to write, not to take).
wait_mark() {
    local start taken share
    start=$(now)
    while before_deadline "$start" "$3"; do
        taken=$(seconds_since "$start")
        shot "$shots/$4.png"
        share=$(red_share "$shots/$4.png" "$1")
        if [ "$2" = yes ] && at_least "$share" 0.01; then echo "$taken"; return 0; fi
        if [ "$2" = no ] && at_most "$share" 0; then echo "$taken"; return 0; fi
        sleep 0.2
    done
    fail "$4: red share $share of the panel's top after $3 s (wanted the mark: $2)"
}

# handles NODE: how many descriptors of the program are open on NODE.
handles() { find /proc/"$PROGRAM_PID"/fd -lname "$1" 2>/dev/null | wc -l; }

# list_shot TITLE_REGEX SHOT: camera 1's dialog with its source list open, kept as SHOT; the
# list is closed again, the dialog left open.
list_shot() {
    local dialog
    dialog=$(wait_window "$1" 15)
    sleep 0.5
    press "$dialog" F4
    sleep 1
    shot "$2"
    press "$dialog" Escape
    sleep 0.5
}

set_up_both() {
    # shellcheck disable=SC2086
    click $BUTTON1
    [ -n "${1:-}" ] && list_shot '^Video source - My Capture Window$' "$1"
    accept_source_dialog '^Video source - My Capture Window$' ""
    # shellcheck disable=SC2086
    click $BUTTON4
    accept_source_dialog '^Video source - My Capture Window2$' ""
}

# snapshot_share FILE R G B: the share of the snapshot's pixels near that colour.
snapshot_share() { colour_share "$1" 320x240+0+0 "$2" "$3" "$4"; }

two() {
    pattern /dev/video0 $PATTERN_GREEN
    pattern /dev/video1 $PATTERN_BLUE
    start_program "$program"
    set_up_both "$shots/dialog.png"
    [ -n "${CHANGECAM_E2E_SCREENSHOTS:-}" ] &&
        convert "$shots/dialog.png" -strip -colors 128 "PNG8:$CHANGECAM_E2E_SCREENSHOTS/cameras.png"
    wait_panel "$PANEL1" 0 1 0 10 panel1-green
    wait_panel "$PANEL2" 0 0 1 10 panel2-blue
    [ "$(handles /dev/video0)" -ge 1 ] && [ "$(handles /dev/video1)" -ge 1 ] ||
        fail "the program does not hold both webcams"
    note "camera 1 shows webcam 1 (green), camera 2 webcam 2 (blue)"

    # shellcheck disable=SC2086
    click $BUTTON2
    wait_files 10 place1.bmp place2.bmp
    check_bmp place1.bmp
    check_bmp place2.bmp
    at_least "$(snapshot_share place1.bmp 0 1 0)" 0.95 || fail "place1.bmp is not camera 1's green picture"
    at_least "$(snapshot_share place2.bmp 0 0 1)" 0.95 || fail "place2.bmp is not camera 2's blue picture"

    # The picture changes: the next snapshot holds the new one, not a frame from before.
    pattern /dev/video0 $PATTERN_WHITE
    wait_panel "$PANEL1" 1 1 1 10 panel1-white
    rm place1.bmp place2.bmp
    # shellcheck disable=SC2086
    click $BUTTON2
    wait_files 10 place1.bmp place2.bmp
    sleep 0.5
    # Camera 1's background is shown in gray, but its file holds the frame as it came.
    at_least "$(snapshot_share place1.bmp 1 1 1)" 0.95 || fail "place1.bmp does not hold the white picture its panel shows"
    at_least "$(snapshot_share place2.bmp 0 0 1)" 0.95 || fail "place2.bmp is not camera 2's blue picture"
    [ -z "$(find_window '^changecam$')" ] || fail "an error box opened"
    note "each snapshot holds what its panel shows"
    leave_program
}

unplug() {
    pattern /dev/video0 $PATTERN_GREEN
    pattern /dev/video1 $PATTERN_BLUE
    start_program "$program"
    set_up_both ""
    wait_panel "$PANEL1" 0 1 0 10 panel1-green
    wait_panel "$PANEL2" 0 0 1 10 panel2-blue
    wait_mark "$PANEL1_TOP" no 5 panel1-clear >/dev/null

    # The test holds the unplugged node, so that the webcam stays away until it lets go:
    # vivid brings a camera back once nobody holds it.
    exec 9<>/dev/video0
    v4l2-ctl -d /dev/video0 -c disconnect=1
    local took start
    start=$(now)
    # The bench's machine is emulated and slow: the 3 s and 5 s of a real machine are held by
    # the source tests (tests/webcam); here the bounds are wider and the times are reported.
    took=$(wait_mark "$PANEL1_TOP" yes 10 panel1-unplugged)
    note "camera 1 marked $took s after the unplug"
    while [ "$(handles /dev/video0)" -gt 0 ]; do
        before_deadline "$start" 10 || fail "the program still holds the unplugged webcam 10 s after the unplug"
        sleep 0.1
    done
    note "nothing of the unplugged webcam held after $(seconds_since "$start") s"
    sleep 2
    wait_mark "$PANEL1_TOP" yes 1 panel1-still-marked >/dev/null
    wait_mark "$PANEL2_TOP" no 1 panel2-still-clear >/dev/null
    wait_panel "$PANEL2" 0 0 1 2 panel2-still-blue
    note "camera 2 goes on"

    exec 9>&-
    local back
    back=$(now)
    until v4l2-ctl -d /dev/video0 --info >/dev/null 2>&1; do
        before_deadline "$back" 10 || fail "the webcam did not come back"
        sleep 0.1
    done
    pattern /dev/video0 $PATTERN_GREEN
    took=$(wait_mark "$PANEL1_TOP" no 15 panel1-back)
    wait_panel "$PANEL1" 0 1 0 5 panel1-green-again
    note "camera 1 shows again $took s after the webcam came back"
    leave_program
}

busy() {
    pattern /dev/video0 $PATTERN_GREEN
    v4l2-ctl -d /dev/video0 --stream-mmap --stream-count=1000000 >/dev/null 2>&1 &
    local other=$!
    sleep 2
    start_program "$program"
    # shellcheck disable=SC2086
    click $BUTTON1
    accept_source_dialog '^Video source - My Capture Window$' ""
    wait_mark "$PANEL1_TOP" yes 15 panel1-busy >/dev/null
    note "camera 1 marked while another program streams the webcam"
    kill "$other"
    wait "$other" 2>/dev/null || true
    local took
    took=$(wait_mark "$PANEL1_TOP" no 8 panel1-free)
    wait_panel "$PANEL1" 0 1 0 2 panel1-green
    note "camera 1 shows $took s after the other program ended"
    leave_program
}

one() {
    # A machine with one webcam: the driver loaded again with a single camera.
    rmmod vivid
    modprobe vivid n_devs=1 node_types=0x1 num_inputs=1 input_types=0x00
    udevadm settle --timeout=20
    pattern /dev/video0 $PATTERN_GREEN
    start_program "$program"
    set_up_both ""
    wait_panel "$PANEL1" 0 1 0 10 panel1-green
    wait_panel "$PANEL2" 0 1 0 10 panel2-green
    wait_mark "$PANEL1_TOP" no 3 panel1-clear >/dev/null
    wait_mark "$PANEL2_TOP" no 3 panel2-clear >/dev/null
    # One stream: the node and the duplicate that its buffers hold, and the one handle both
    # cameras share for the webcam's controls.
    local held
    held=$(handles /dev/video0)
    [ "$held" -le 3 ] || fail "the webcam is open $held times: opened more than once"
    note "both cameras on the one webcam, opened once ($held descriptors)"
    leave_program
    rmmod vivid
    # shellcheck disable=SC2086
    modprobe vivid ${VIVID_OPTIONS:-n_devs=2 node_types=0x1,0x1 num_inputs=1,1 input_types=0x00,0x00}
    udevadm settle --timeout=20
}

leave_program() {
    # shellcheck disable=SC2086
    click $BUTTON5
    wait_exit 5 || fail "the program did not end after clicking Button5"
    [ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS, expected 0"
    note "left through Button5 with exit status 0"
}

begin_run
case $mode in
    two) two ;;
    unplug) unplug ;;
    busy) busy ;;
    one) one ;;
    *) fail "unknown mode $mode" ;;
esac
note "$mode: passed"
