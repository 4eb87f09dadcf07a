#!/usr/bin/env bash
# End-to-end runs of the way out of failing ticks: a person reads each error box for 1.5 s,
# presses Return, and in the two quiet seconds after it acts through the window.
#
#   escape.sh counter PROGRAM    the counter at 200 ms with bad text: after the box the text is
#                                corrected by clicks and keys, and the next tick takes it
#   escape.sh detection PROGRAM  camera 2's snapshot file gone during detection: after the box
#                                the capture button stops detection
#   escape.sh leave PROGRAM      both timers failing: after a box the leave button ends the
#                                program with status 0
set -euo pipefail

mode=${1:?mode: counter, detection or leave}
program=$(realpath "${2:?path of the changecam program}")
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$here/lib.sh"

begin_run

# The title of the error box.
readonly BOX='^changecam$'
# How long a person reads a box, and the quiet time the program gives after it.
readonly READING=1.5 QUIET=2

# The text of Edit1 replaced by keys: select all, then type, as a person does.
retype_edit1() {
    # shellcheck disable=SC2086
    click $EDIT1
    xdo key ctrl+a
    xdo type --delay 60 "$1"
}

label4_crop() {
    shot "$shots/$1-full.png"
    crop "$shots/$1-full.png" "$LABEL4" "$shots/$1.png"
}

counter() {
    start_program "$program"
    # The design text 0.2 sets the counter going every 200 ms.
    # shellcheck disable=SC2086
    click $BUTTON6
    sleep 1.5
    retype_edit1 abc
    # No tick runs while the box is open, so the readout it leaves is the one to compare with.
    wait_window "$BOX" 10 >/dev/null
    label4_crop label4-after-box
    read_box_then_ok "$BOX" "$READING"
    local closed=$BOX_CLOSED_AT

    # Straight to the field. A tick while the text is still bad, or already "0" on the way to
    # "0.5", would open a box: none may come before the typing is done.
    retype_edit1 0.5
    local typed
    typed=$(seconds_since "$closed")
    [ -z "$(find_window "$BOX")" ] || fail "an error box came while the text was corrected, within $typed s after OK"
    at_most "$typed" 1.9 || fail "the correction took $typed s after OK: too slow to show the quiet time"
    note "text corrected $typed s after OK, no box meanwhile"

    # The next tick takes the corrected text and shows the readout; a screenshot finished before
    # the quiet time was over must not show it yet (the close was seen a little after it came).
    local changed_at="" seen n=0
    while [ -z "$changed_at" ]; do
        before_deadline "$closed" 6 || fail "Label4 did not change within 6 s after OK"
        n=$((n + 1))
        label4_crop "label4-$n"
        seen=$(seconds_since "$closed")
        same_pixels "$shots/label4-after-box.png" "$shots/label4-$n.png" || changed_at=$seen
        [ -z "$(find_window "$BOX")" ] || fail "an error box came $(seconds_since "$closed") s after OK"
    done
    note "the readout changed, seen $changed_at s after OK"
    at_least "$changed_at" 1.7 || fail "a tick ran before $changed_at s after OK, within the quiet time of $QUIET s"

    # From then on the counter runs every 500 ms without a box.
    local previous=$shots/label4-$n.png changes=0 start
    start=$(now)
    while [ "$changes" -lt 2 ]; do
        before_deadline "$start" 5 || fail "Label4 changed $changes times in 5 s after the first tick"
        n=$((n + 1))
        label4_crop "label4-$n"
        if ! same_pixels "$previous" "$shots/label4-$n.png"; then
            changes=$((changes + 1))
            previous=$shots/label4-$n.png
        fi
    done
    [ -z "$(find_window "$BOX")" ] || fail "an error box opened though the text was corrected"
    note "the counter runs on with the corrected text"
    leave_now
}

detection() {
    start_program "$program"
    capture_without_camera2
    # shellcheck disable=SC2086
    click $BUTTON3
    read_box_then_ok "$BOX" "$READING"
    local closed=$BOX_CLOSED_AT
    sleep 0.3  # the hand moves to the capture button
    [ -z "$(find_window "$BOX")" ] || fail "an error box came back $(seconds_since "$closed") s after OK"
    # shellcheck disable=SC2086
    click $BUTTON2
    local clicked
    clicked=$(seconds_since "$closed")
    at_most "$clicked" 1.9 || fail "the capture click came $clicked s after OK: too slow to show the quiet time"
    note "capture clicked $clicked s after OK"
    # The capture stops detection first, then fails on camera 2's missing file itself.
    read_box_then_ok "$BOX" "$READING"
    closed=$BOX_CLOSED_AT
    local written
    written=$(stat -c '%i %Y.%y' place1.bmp)
    # Detection is off: no tick writes camera 1's snapshot, and no box comes.
    no_window_yet "$BOX" "$closed" 4
    [ "$(stat -c '%i %Y.%y' place1.bmp)" = "$written" ] || fail "a detection tick ran after the capture click"
    note "no detection tick and no box in 4 s after the capture click's box"
    leave_now
}

leave() {
    start_program "$program"
    capture_without_camera2
    retype_edit1 abc
    # shellcheck disable=SC2086
    click $BUTTON6
    # shellcheck disable=SC2086
    click $BUTTON3
    read_box_then_ok "$BOX" "$READING"
    local closed=$BOX_CLOSED_AT
    sleep 0.3  # the hand moves to the leave button
    [ -z "$(find_window "$BOX")" ] || fail "an error box came back $(seconds_since "$closed") s after OK"
    # shellcheck disable=SC2086
    click $BUTTON5
    wait_exit 3 || fail "the program did not end after clicking Button5 between boxes"
    [ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS, expected 0"
    note "left through Button5 $(seconds_since "$closed") s after OK, with exit status 0"
}

# Ends the program through Button5 when no box is open.
leave_now() {
    [ -z "$(find_window "$BOX")" ] || fail "an error box is open at the end"
    # shellcheck disable=SC2086
    click $BUTTON5
    wait_exit 5 || fail "the program did not end after clicking Button5"
    [ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS, expected 0"
}

case $mode in
    counter) counter ;;
    detection) detection ;;
    leave) leave ;;
    *) fail "unknown mode $mode" ;;
esac
note "escape $mode: passed"
