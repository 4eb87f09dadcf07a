#!/usr/bin/env bash
# End-to-end runs of the activity window, read the way a screen reader reads it: over AT-SPI,
# on a session bus and an accessibility bus of the run's own, through tests/e2e/probe.
#
#   activity.sh shortcut PROGRAM PROBE  Ctrl+Shift+A in the main window opens the activity
#                                       window, which says that nothing has been measured yet
#   activity.sh menu PROGRAM PROBE      both cameras on the test scene, detecting: a right click
#                                       on Image1 opens the window from its menu; the chart and
#                                       the event list fill as the scene's object moves (its
#                                       rows read one by one, newest first), a slider move
#                                       redraws the preview, and leaving still ends the program
#
# CHANGECAM_E2E_SCREENSHOTS=<folder> keeps activity.png of the menu run there, after half a
# minute of detection; the screen must then hold both windows: CHANGECAM_E2E_SCREEN=1800x900x24.
set -euo pipefail

mode=${1:?mode: shortcut or menu}
program=$(realpath "${2:?path of the changecam program}")
probe=$(realpath "${3:?path of accessible_probe}")
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$here/lib.sh"

screenshots=${CHANGECAM_E2E_SCREENSHOTS:-}
[ -n "$screenshots" ] && mkdir -p "$screenshots" && screenshots=$(realpath "$screenshots")

readonly ACTIVITY='^changecam activity$'

begin_run
start_accessibility_bus
# Qt speaks AT-SPI only when asked or when a screen reader is known to run.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# said NAME: the description of the program's object of that accessible name, as read now.
said() {
    timeout 20 "$probe" changecam | awk -F '\t' -v name="$1" '$1 == name { print $2; exit }'
}

# wait_said NAME EXTENDED_REGEX SECONDS: waits until the object's description matches; prints it.
wait_said() {
    local start text
    start=$(now)
    while before_deadline "$start" "$3"; do
        text=$(said "$1")
        if [[ $text =~ $2 ]]; then
            echo "$text"
            return 0
        fi
        sleep 0.3
    done
    fail "'$1' said '$text' after $3 s, not /$2/"
}

# rows_read SECONDS: waits until a screen reader finds the event list's rows, newest first: the
# first row read is the newest event that the list's description names, and there are several.
rows_read() {
    local start objects description first count
    start=$(now)
    while before_deadline "$start" "$1"; do
        objects=$(timeout 20 "$probe" changecam)
        description=$(awk -F '\t' '$1 == "Change events" { print $2; exit }' <<<"$objects")
        first=$(awk -F '\t' '$1 ~ /^[0-9:]+  camera [12]  [0-9.]+ %$/ { print $1; exit }' <<<"$objects")
        count=$(awk -F '\t' '$1 ~ /^[0-9:]+  camera [12]  [0-9.]+ %$/' <<<"$objects" | wc -l)
        if [ -n "$first" ] && [ "$count" -ge 4 ] && [[ $description == *"newest $first" ]]; then
            note "a screen reader reads $count rows, the first '$first'"
            return 0
        fi
        sleep 0.3
    done
    fail "the event list's rows read '${first:-nothing}' first ($count of them), the list says '$description'"
}

leave_program() {
    # shellcheck disable=SC2086
    click $BUTTON5
    wait_exit 5 || fail "the program did not end within 5 s of Button5 with the activity window open"
    [ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS, expected 0"
    note "left through Button5 with exit status 0"
}

shortcut() {
    start_program "$program"
    [ -z "$(find_window "$ACTIVITY")" ] || fail "the activity window is open before it was asked for"
    press "$MAIN_WINDOW" ctrl+shift+a
    wait_window "$ACTIVITY" 10 >/dev/null
    note "Ctrl+Shift+A opened the activity window"
    wait_said "Change events" '^no events$' 10 >/dev/null
    wait_said "Camera 1 changed" '^Changed: –$' 5 >/dev/null
    note "the window says that no tick has been measured yet"
    leave_program
}

menu() {
    start_program "$program"
    # shellcheck disable=SC2086
    click $BUTTON1
    accept_source_dialog '^Video source - My Capture Window$' ""
    # shellcheck disable=SC2086
    click $BUTTON4
    accept_source_dialog '^Video source - My Capture Window2$' ""
    # Thresholds of 20, above the scene's sensor noise: Home, then ten Page Ups.
    local slider
    for slider in "$TRACKBAR1" "$TRACKBAR2"; do
        # shellcheck disable=SC2086
        click $slider
        press "$MAIN_WINDOW" Home Prior Prior Prior Prior Prior Prior Prior Prior Prior Prior
    done
    # shellcheck disable=SC2086
    click $BUTTON2
    wait_files 10 place1.bmp place2.bmp
    # shellcheck disable=SC2086
    click $BUTTON3

    # The view's context menu: a right click, then its one entry.
    local x y
    read -r x y < <(echo "$IMAGE1" | awk -F '[x+]' '{ print $3 + $1 / 2, $4 + $2 / 2 }')
    xdo mousemove "$x" "$y" click 3
    sleep 0.5
    xdo key Down Return
    local window
    window=$(wait_window "$ACTIVITY" 10)
    note "the context menu of Image1 opened the activity window"
    # It opens beside the main window, not over it.
    local left
    left=$(xdo getwindowgeometry "$window" | awk '/Position:/ { split($2, p, ","); print p[1] }')
    at_least "$left" "$WINDOW_WIDTH" || fail "the activity window opened at x $left, over the main window"

    # The scene's object moves: both cameras change by more than the 1 % level, at every tick.
    local chart events
    chart=$(wait_said "Change over the last 10 minutes" \
        'camera 1: [1-9][0-9.]* % changed, level 1.00 %, [3-9] samples; camera 2: [1-9][0-9.]* % changed' 15)
    note "chart: $chart"
    events=$(wait_said "Change events" '^[4-9][0-9]* events, newest [0-9:]+  camera [12]  [0-9.]+ %$' 10)
    note "event list: $events"
    rows_read 10
    wait_said "Camera 1 threshold" '^Threshold: 20$' 5 >/dev/null

    # The preview follows TrackBar1 at once, between ticks: at 255 nothing shows as changed.
    # shellcheck disable=SC2086
    click $TRACKBAR1
    press "$MAIN_WINDOW" End
    wait_said "Camera 1 mask at the slider's threshold" '^At threshold 255: 0.00 % changed$' 3 >/dev/null
    note "the preview of camera 1 follows its slider to 255"

    if [ -n "$screenshots" ]; then
        press "$MAIN_WINDOW" Home Prior Prior Prior Prior Prior Prior Prior Prior Prior Prior
        sleep 30
        xdo mousemove "$((left + 300))" 640 click 1
        sleep 0.5
        timeout 10 import -window "$window" "$shots/activity.png" || fail "screenshot of the activity window failed"
        convert "$shots/activity.png" -strip -colors 128 "PNG8:$screenshots/activity.png"
        note "kept $screenshots/activity.png"
    fi
    [ -z "$(find_window '^changecam$')" ] || fail "an error box opened"
    leave_program
}

case $mode in
    shortcut) shortcut ;;
    menu) menu ;;
    *) fail "unknown mode $mode" ;;
esac
note "activity $mode: passed"
