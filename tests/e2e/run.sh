#!/usr/bin/env bash
# End-to-end runs of the real program on a virtual display, driven only through its window.
#
#   run.sh typical PROGRAM           set up both cameras on the test scene, capture, detect,
#                                    move the slider, start the counter, leave
#   run.sh sources PROGRAM           both cameras on one video file, opened once; a repeated
#                                    setup of camera 1, cancelled, keeps the file
#   run.sh missing-snapshot PROGRAM  camera 2's snapshot file vanishes after the capture: one
#                                    error box a tick, two seconds after the last one closed,
#                                    the window still answers, leave
#   run.sh lost PROGRAM SERVER       camera 1 on the MJPEG test camera (SERVER) during detection:
#                                    the camera stopped, the view and the panel say the
#                                    snapshot is not written; started again, they say no more
#   run.sh refused PROGRAM           a FIFO and a folder as camera 1's video file and a udp://
#                                    URL as camera 2's network camera: each refused with the
#                                    dialog left open; capture, leave
#   run.sh fifo PROGRAM              camera 1's video file replaced by a FIFO that nobody
#                                    writes: the camera, trying the file again, never opens it;
#                                    leave, and the process is gone within 2 s
#   run.sh chinese PROGRAM           started with LANG=zh_TW.UTF-8: the window keeps its title,
#                                    both source dialogs come with Chinese titles; leave
#
# CHANGECAM_E2E_SCREENSHOTS=<folder> keeps setup.png and detecting.png of the typical run there.
set -euo pipefail

mode=${1:?mode: typical, sources, missing-snapshot, refused, lost, fifo or chinese}
program=$(realpath "${2:?path of the changecam program}")
here=$(cd "$(dirname "$0")" && pwd)
server=${3:+$(realpath "$3")}

# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$here/lib.sh"

screenshots=${CHANGECAM_E2E_SCREENSHOTS:-}
[ -n "$screenshots" ] && mkdir -p "$screenshots" && screenshots=$(realpath "$screenshots")

begin_run

# set_slider POSITION_XY PAGE_UPS: focuses a slider with a click, then from its left end moves
# it by keys: Home, then Page Up (2 steps each).
set_slider() {
    # shellcheck disable=SC2086
    click $1
    local keys=(Home)
    for ((i = 0; i < $2; i++)); do keys+=(Prior); done
    press "$MAIN_WINDOW" "${keys[@]}"
}

# label_crop RECT NAME: a fresh screenshot's crop of a readout, kept as shots/NAME.png.
label_crop() {
    shot "$shots/$2-full.png"
    crop "$shots/$2-full.png" "$1" "$shots/$2.png"
}

leave() {
    # An error box may open between the check and the click, and a modal box swallows the
    # click; so close what is open and try again, a few times.
    for _ in 1 2 3 4 5; do
        local box
        box=$(find_window '^changecam$')
        if [ -n "$box" ]; then
            # shellcheck disable=SC2086
            xdo windowfocus "$box" key Return sleep 0.1 mousemove $BUTTON5 click 1 || true
        else
            # shellcheck disable=SC2086
            click $BUTTON5
        fi
        wait_exit 3 && break
    done
    [ -n "${EXIT_STATUS:-}" ] || fail "the program did not end after clicking Button5"
    [ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS, expected 0"
    note "left through Button5 with exit status 0"
}

typical() {
    start_program "$program"
    label_crop "$LABEL1" label1-start

    # shellcheck disable=SC2086
    click $BUTTON1
    accept_source_dialog '^Video source - My Capture Window$' "${screenshots:+$screenshots/setup.png}"
    # shellcheck disable=SC2086
    click $BUTTON4
    accept_source_dialog '^Video source - My Capture Window2$' ""
    note "both cameras set up on the default source"
    # Each preview draws into an X window of its own; the other controls need none, and every
    # native window more is one more the X server clips and stacks.
    local native
    native=$(xwininfo -tree -id "$MAIN_WINDOW" | grep -cE '^ +0x') || true
    note "$native X windows below the main window"
    # The two previews and the panels that hold them.
    [ "$native" -le 4 ] || fail "$native X windows below the main window, more than the previews need (4)"

    # Thresholds above the test scene's sensor noise, so that only the moving object shows.
    set_slider "$TRACKBAR1" 10
    label_crop "$LABEL1" label1-at-20
    same_pixels "$shots/label1-start.png" "$shots/label1-at-20.png" && fail "Label1 did not change when TrackBar1 moved to 20"
    set_slider "$TRACKBAR2" 10

    # shellcheck disable=SC2086
    click $BUTTON2
    wait_files 10 place1.bmp place2.bmp
    local start
    check_bmp place1.bmp
    check_bmp place2.bmp

    # shellcheck disable=SC2086
    click $BUTTON3
    # Each tick writes camera 1's snapshot anew: three rewrites are three ticks.
    wait_rewrites place1.bmp 3 10
    sleep 0.5
    shot "$shots/detecting.png"
    if [ -n "$screenshots" ]; then
        # Small enough to keep in the repository: a palette is plenty for these pictures.
        convert "$shots/detecting.png" -strip -colors 128 "PNG8:$screenshots/detecting.png"
        convert "$screenshots/setup.png" -strip -colors 128 "PNG8:$screenshots/setup.png"
    fi
    [ -z "$(find_window '^changecam$')" ] || fail "an error box opened during the detection"

    # The mask: black where the scene stood still, white where its object moved.
    local black white
    black=$(fraction "$shots/detecting.png" "$IMAGE1" 'u<0.1')
    white=$(fraction "$shots/detecting.png" "$IMAGE1" 'u>0.9')
    note "Image1: $black black, $white white"
    at_least "$black" 0.85 || fail "Image1 is black in only $black of its area"
    at_least "$white" 0.003 || fail "Image1 is white in only $white of its area: no moving object"
    at_least "$(awk -v b="$black" -v w="$white" 'BEGIN { print b + w }')" 0.97 \
        || fail "Image1 is not black and white: $black black, $white white"
    check_bmp place1.bmp

    # The readout follows the slider: the same position shows the same pixels, another
    # position other pixels. (Its text cannot be read from outside; see README.md here.)
    set_slider "$TRACKBAR1" 0
    label_crop "$LABEL1" label1-at-0
    same_pixels "$shots/label1-start.png" "$shots/label1-at-0.png" || fail "Label1 at position 0 differs from its first look (0)"
    press "$MAIN_WINDOW" End
    label_crop "$LABEL1" label1-at-255
    same_pixels "$shots/label1-at-0.png" "$shots/label1-at-255.png" && fail "Label1 did not change on End"
    same_pixels "$shots/label1-at-20.png" "$shots/label1-at-255.png" && fail "Label1 shows the same at 255 as at 20"
    press "$MAIN_WINDOW" Home Prior Prior Prior Prior Prior Right Right Right Right Right Right Right Right Right Right
    label_crop "$LABEL1" label1-again-20
    same_pixels "$shots/label1-at-20.png" "$shots/label1-again-20.png" || fail "Label1 at 20 again differs from Label1 at 20"
    note "Label1 follows TrackBar1 (0, 255, 20 by keys)"

    # The interval counter: Label4 starts blank and changes from tick to tick.
    label_crop "$LABEL4" label4-before
    # shellcheck disable=SC2086
    click $BUTTON6
    local previous=$shots/label4-before.png changes=0 n=0
    start=$(now)
    while [ "$changes" -lt 3 ]; do
        before_deadline "$start" 6 || fail "Label4 changed $changes times in 6 s after Button6, expected 3"
        n=$((n + 1))
        label_crop "$LABEL4" "label4-$n"
        if ! same_pixels "$previous" "$shots/label4-$n.png"; then
            changes=$((changes + 1))
            previous=$shots/label4-$n.png
        fi
        sleep 0.1
    done
    note "Label4 changed $changes times after Button6 in $(seconds_since "$start") s"

    leave
    check_bmp place1.bmp
    check_bmp place2.bmp
    # The two snapshots are all the program leaves behind (program.log and shots/ are ours).
    local f
    for f in * .*; do
        case $f in
            . | .. | place1.bmp | place2.bmp | program.log | xvfb.log | shots | '*' | '.*') ;;
            *) fail "the program left more in its folder: $f" ;;
        esac
    done
}

missing_snapshot() {
    start_program "$program"
    label_crop "$LABEL1" label1-start
    capture_without_camera2

    # shellcheck disable=SC2086
    click $BUTTON3
    local box first_at="" last_at="" closed_at="" gap span boxes=0 responsive=no
    while [ "$boxes" -lt 5 ] || [ "$responsive" = no ]; do
        [ "$boxes" -lt 20 ] || fail "the window never took the slider keys between $boxes error boxes"
        box=$(wait_window '^changecam$' 5)
        boxes=$((boxes + 1))
        last_at=$(now)
        [ -n "$first_at" ] || first_at=$last_at
        if [ -n "$closed_at" ]; then
            gap=$(seconds_since "$closed_at")
            note "error box $boxes came $gap s after the previous one closed"
            # The next tick comes two seconds after a box closed. The gap is counted from the
            # moment Return was sent, a little before the box closed, so that a busy machine
            # that is slow to show the close makes it longer, never shorter.
            at_least "$gap" 1.5 || fail "error box $boxes came $gap s after the last one closed, within the quiet time"
            at_most "$gap" 4 || fail "error box $boxes came $gap s after the last one closed"
        fi
        [ "$(count_windows '^changecam$')" -eq 1 ] || fail "more than one error box open at once"
        if [ "$boxes" -eq 2 ]; then
            # While the box is open the window keeps painting: the live preview moves.
            shot "$shots/preview-a.png"
            sleep 0.5
            shot "$shots/preview-b.png"
            crop "$shots/preview-a.png" "$PANEL1" "$shots/panel-a.png"
            crop "$shots/preview-b.png" "$PANEL1" "$shots/panel-b.png"
            same_pixels "$shots/panel-a.png" "$shots/panel-b.png" && fail "the preview stood still behind the error box"
        fi
        closed_at=$(now)
        if [ "$responsive" = no ]; then
            # Between two boxes the window takes input: the slider goes to its right end and
            # its readout follows. A box swallows clicks and keys; should one come back at
            # once, the hands try again after the next box.
            # shellcheck disable=SC2086
            xdo windowfocus "$box" key Return sleep 0.1 mousemove $TRACKBAR1 click 1 sleep 0.1 key End
        else
            xdo windowfocus "$box" key Return
        fi
        wait_closed '^changecam$' "$box" 3
        if [ "$boxes" -ge 4 ] && [ "$responsive" = no ]; then
            label_crop "$LABEL1" "label1-after-box-$boxes"
            same_pixels "$shots/label1-start.png" "$shots/label1-after-box-$boxes.png" || responsive=yes
        fi
    done
    # Ticks falling due while a box is open are dropped: never more boxes than ticks.
    span=$(awk -v a="$first_at" -v b="$last_at" 'BEGIN { printf "%.2f", b - a }')
    at_least "$span" "$(awk -v n="$boxes" 'BEGIN { print n - 1.5 }')" \
        || fail "$boxes error boxes within $span s: more than one a tick"
    note "one error box a tick, $boxes in $span s; the window took the slider keys between them"
    [ ! -e place2.bmp ] || fail "place2.bmp came back though camera 2 was never set up"
    leave
}

# choose_file_source TITLE_REGEX FILE: the video-source dialog answered with FILE, and OK.
choose_file_source() {
    fill_file_source "$1" "$2"
    press "$FILLED_DIALOG" Return
    wait_no_window "$1" 10
}

# openings FILE: how many times the program holds FILE open.
openings() {
    local n=0 fd
    for fd in /proc/"$PROGRAM_PID"/fd/*; do
        [ "$(readlink "$fd" 2>/dev/null)" = "$1" ] && n=$((n + 1))
    done
    echo "$n"
}

# wait_panel_dark RECT NAME SECONDS: waits until the panel shows the ball video (a black field).
wait_panel_dark() {
    local start dark
    start=$(now)
    while before_deadline "$start" "$3"; do
        shot "$shots/$2-full.png"
        dark=$(fraction "$shots/$2-full.png" "$1" 'u<0.1')
        at_least "$dark" 0.8 && return 0
        sleep 0.3
    done
    fail "$2: the panel does not show the video file ($dark dark) after $3 s"
}

# make_ball_video: a short video of a ball moving over black, unlike the textured test scene;
# prints its path.
make_ball_video() {
    gst-launch-1.0 -q videotestsrc pattern=ball num-buffers=90 \
        ! video/x-raw,width=320,height=240,framerate=30/1 ! jpegenc ! avimux \
        ! filesink location="$workdir/ball.avi" >&2 || fail "could not make the test video"
    echo "$workdir/ball.avi"
}

sources() {
    local video
    video=$(make_ball_video)
    start_program "$program"

    # shellcheck disable=SC2086
    click $BUTTON1
    choose_file_source '^Video source - My Capture Window$' "$video"
    wait_panel_dark "$PANEL1" panel1-file 10
    # shellcheck disable=SC2086
    click $BUTTON4
    choose_file_source '^Video source - My Capture Window2$' "$video"
    wait_panel_dark "$PANEL2" panel2-file 10
    [ "$(openings "$video")" -eq 1 ] || fail "both cameras on one file: it is open $(openings "$video") times"
    note "both cameras on one video file, opened once"

    # A repeated setup that the user cancels keeps the camera: the same file, still opened once,
    # still moving.
    # shellcheck disable=SC2086
    click $BUTTON1
    local dialog
    dialog=$(wait_window '^Video source - My Capture Window$' 15)
    sleep 1
    press "$dialog" Escape
    wait_no_window '^Video source - My Capture Window$' 10
    sleep 2.5
    wait_panel_dark "$PANEL1" panel1-after-cancel 5
    # The ball leaves the panel's visible part now and then: it moves within a few looks.
    local looks=0 moved=no
    shot "$shots/moving-0.png"
    crop "$shots/moving-0.png" "$PANEL1" "$shots/panel1-0.png"
    while [ "$looks" -lt 15 ] && [ "$moved" = no ]; do
        sleep 0.3
        looks=$((looks + 1))
        shot "$shots/moving-$looks.png"
        crop "$shots/moving-$looks.png" "$PANEL1" "$shots/panel1-$looks.png"
        same_pixels "$shots/panel1-0.png" "$shots/panel1-$looks.png" || moved=yes
    done
    [ "$moved" = yes ] || fail "camera 1 stood still after the cancelled setup"
    [ "$(openings "$video")" -eq 1 ] || fail "after the cancelled setup the file is open $(openings "$video") times"
    [ -z "$(find_window '^changecam$')" ] || fail "an error box opened"
    note "a cancelled setup kept the video file, opened once and moving"

    # Both snapshots come from the one file.
    # shellcheck disable=SC2086
    click $BUTTON2
    wait_files 10 place1.bmp place2.bmp
    check_bmp place1.bmp
    check_bmp place2.bmp
    leave
}

# still_open TITLE_REGEX WHAT: a second after OK the dialog is still there: it refused WHAT.
still_open() {
    sleep 1
    [ -n "$(find_window "$1")" ] || fail "the source dialog took $2"
    [ -z "$(find_window '^changecam$')" ] || fail "an error box opened over the dialog"
}

refused() {
    mkfifo "$workdir/pipe" || fail "could not make a FIFO"
    start_program "$program"

    # A FIFO, then a folder, as camera 1's video file: each refused, the dialog stays open.
    # shellcheck disable=SC2086
    click $BUTTON1
    local title='^Video source - My Capture Window$'
    fill_file_source "$title" "$workdir/pipe"
    press "$FILLED_DIALOG" Return
    still_open "$title" "a FIFO as a video file"
    shot "$shots/fifo-refused.png"
    press "$FILLED_DIALOG" ctrl+a
    xdo type --delay 20 "$workdir"
    press "$FILLED_DIALOG" Return
    still_open "$title" "a folder as a video file"
    press "$FILLED_DIALOG" Escape
    wait_no_window "$title" 10
    note "a FIFO and a folder refused as video files; the dialog stayed open until Escape"

    # A udp:// URL as camera 2's network camera ("n" picks it; the URL field comes next).
    # shellcheck disable=SC2086
    click $BUTTON4
    title='^Video source - My Capture Window2$'
    local dialog
    dialog=$(wait_window "$title" 15)
    sleep 0.5
    press "$dialog" n Tab ctrl+a
    xdo type --delay 20 "udp://127.0.0.1:5000"
    press "$dialog" Return
    still_open "$title" "a udp:// URL as a network camera"
    press "$dialog" Escape
    wait_no_window "$title" 10
    note "a udp:// URL refused as a network camera"

    # Both cameras kept the test scene: the snapshots are written, and the program leaves, with
    # no worker left waiting on the FIFO.
    # shellcheck disable=SC2086
    click $BUTTON2
    wait_files 10 place1.bmp place2.bmp
    check_bmp place1.bmp
    check_bmp place2.bmp
    leave
}

# red_share IMAGE WxH+X+Y: the share of the region's pixels that are plainly red, the colour
# in which the program says that something is wrong.
red_share() {
    convert "$1" -crop "$2" +repage -fx 'r > 0.7 && g < 0.3 && b < 0.3' -format '%[fx:mean]' info:
}

# The top rows of camera 1's view (where it says its picture is of an old frame) and the
# bottom rows of its panel (the status line).
readonly IMAGE1_TOP=313x16+288+8 PANEL1_FOOT=265x16+16+193

# wait_said YES_OR_NO SECONDS: waits until both the view and the panel say (or no longer say)
# that the snapshot is not written; fails after SECONDS.
wait_said() {
    local start view panel
    start=$(now)
    while before_deadline "$start" "$2"; do
        shot "$shots/said.png"
        view=$(red_share "$shots/said.png" "$IMAGE1_TOP")
        panel=$(red_share "$shots/said.png" "$PANEL1_FOOT")
        if [ "$1" = yes ] && at_least "$view" 0.02 && at_least "$panel" 0.02; then return 0; fi
        if [ "$1" = no ] && at_most "$view" 0 && at_most "$panel" 0; then return 0; fi
        sleep 0.3
    done
    cp "$shots/said.png" "$shots/said-$1.png"
    fail "after $2 s the view's red share is $view and the panel's $panel (wanted: said $1)"
}

# start_camera PORT: the MJPEG test camera on 127.0.0.1, on PORT (0: the system chooses);
# sets CAMERA_PID and CAMERA_PORT.
start_camera() {
    "$camera_server" --port "$1" --user cam --password s3cret >"$workdir/camera.log" 2>&1 &
    CAMERA_PID=$!
    local start
    start=$(now)
    until grep -q '^listening ' "$workdir/camera.log"; do
        before_deadline "$start" 10 || fail "the test camera did not listen within 10 s"
        sleep 0.05
    done
    CAMERA_PORT=$(awk '/^listening / { print $2; exit }' "$workdir/camera.log")
}

lost() {
    camera_server=${server:?path of the mjpeg test server}
    start_camera 0
    start_program "$program"

    # shellcheck disable=SC2086
    click $BUTTON1
    local title='^Video source - My Capture Window$' dialog
    dialog=$(wait_window "$title" 15)
    sleep 0.5
    press "$dialog" n Tab ctrl+a
    xdo type --delay 20 "http://127.0.0.1:$CAMERA_PORT/video.mjpg"
    press "$dialog" Tab
    xdo type --delay 20 cam
    press "$dialog" Tab
    xdo type --delay 20 s3cret
    press "$dialog" Return
    wait_no_window "$title" 10
    wait_panel_dark "$PANEL1" panel1-camera 15
    # shellcheck disable=SC2086
    click $BUTTON4
    accept_source_dialog '^Video source - My Capture Window2$' ""
    # shellcheck disable=SC2086
    click $BUTTON2
    wait_files 10 place1.bmp place2.bmp
    # shellcheck disable=SC2086
    click $BUTTON3
    wait_rewrites place1.bmp 2 5
    wait_said no 3
    note "detecting on the network camera, nothing said"

    # The camera goes: within its 3 s to count as lost and a tick, both say so; the file
    # stays as it was, and no box comes.
    kill "$CAMERA_PID"
    wait "$CAMERA_PID" 2>/dev/null || true
    wait_said yes 8
    local before
    before=$(stat -c '%i %Y.%y' place1.bmp)
    sleep 2.5
    [ "$(stat -c '%i %Y.%y' place1.bmp)" = "$before" ] || fail "place1.bmp was written while the camera was lost"
    [ -z "$(find_window '^changecam$')" ] || fail "an error box opened"
    note "camera lost: the view and the panel say so, the file stays, no box"

    # Back on its port: tried again within a few seconds, and nothing more is said.
    start_camera "$CAMERA_PORT"
    wait_said no 15
    note "camera back: nothing said any more"
    kill "$CAMERA_PID"
    wait "$CAMERA_PID" 2>/dev/null || true
    leave
}

# stuck_in_fifo_open: true when a thread of the program waits in open() for a FIFO's writer.
stuck_in_fifo_open() {
    grep -qx wait_for_partner /proc/"$PROGRAM_PID"/task/*/wchan 2>/dev/null
}

fifo() {
    local video
    video=$(make_ball_video)
    start_program "$program"
    # shellcheck disable=SC2086
    click $BUTTON1
    choose_file_source '^Video source - My Capture Window$' "$video"
    wait_panel_dark "$PANEL1" panel1-file 10
    note "camera 1 shows the video file"

    # Another program empties the file and leaves a FIFO of the same name in its place, say a
    # recorder that streams into it. The camera loses its picture and tries the file again: it
    # must look before it opens, since opening a FIFO waits for a writer, and nobody will write.
    : >"$video"
    rm "$video"
    mkfifo "$video"
    local start
    start=$(now)
    while before_deadline "$start" 8; do
        ! stuck_in_fifo_open || fail "camera 1 opened the FIFO and waits in open()"
        sleep 0.2
    done
    note "camera 1 did not open the FIFO in the 8 s after the swap"

    # Leave as a person would, then time the end from the moment the window is gone.
    # shellcheck disable=SC2086
    click $BUTTON5
    local clicked closed_at="" gone_at="" lasted
    clicked=$(now)
    while before_deadline "$clicked" 10; do
        if [ -z "$closed_at" ] && [ -z "$(find_window '^Form1$')" ]; then closed_at=$(now); fi
        if ! kill -0 "$PROGRAM_PID" 2>/dev/null; then
            gone_at=$(now)
            break
        fi
        sleep 0.05
    done
    [ -n "$closed_at" ] || fail "the window did not close within 10 s of clicking Button5"
    [ -n "$gone_at" ] || fail "the process was still there 10 s after clicking Button5"
    lasted=$(awk -v a="$closed_at" -v b="$gone_at" 'BEGIN { printf "%.2f", b - a }')
    note "window closed $(awk -v a="$clicked" -v b="$closed_at" 'BEGIN { printf "%.2f", b - a }') s after the click; the process ended $lasted s after that"
    at_most "$lasted" 2 || fail "the process ended $lasted s after its window closed, later than 2 s"
    EXIT_STATUS=0
    wait "$PROGRAM_PID" || EXIT_STATUS=$?
    [ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS, expected 0"
}

# Our texts in Chinese, the window's own as designed: the window is found by its title "Form1"
# (start_program), the dialogs only by their Chinese titles.
# xdotool matches its patterns against titles as bytes of ASCII only: a dialog is found by the
# window's name after " - " and its whole title then compared.
titled_dialog() {
    local start id
    start=$(now)
    while before_deadline "$start" 15; do
        for id in $(xdo search --onlyvisible --name " - ${1#* - }\$" 2>/dev/null || true); do
            if [ "$(xdo getwindowname "$id")" = "$1" ]; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.1
    done
    fail "no window titled '$1' within 15 s (English: $(find_window '^Video source'))"
}

# accept_titled BUTTON_XY TITLE: the button opens the dialog titled TITLE, which Return accepts.
accept_titled() {
    # shellcheck disable=SC2086
    click $1
    local dialog
    dialog=$(titled_dialog "$2")
    sleep 0.5
    press "$dialog" Return
    wait_closed "${2#* - }\$" "$dialog" 10
}

chinese() {
    PROGRAM_LANG=zh_TW.UTF-8 start_program "$program"
    accept_titled "$BUTTON1" '視訊來源 - My Capture Window'
    accept_titled "$BUTTON4" '視訊來源 - My Capture Window2'
    [ -n "$(find_window '^Form1$')" ] || fail "the window's title changed under LANG=zh_TW.UTF-8"
    note "both source dialogs in Chinese, the window still Form1"
    leave
}

case $mode in
    typical) typical ;;
    chinese) chinese ;;
    lost) lost ;;
    refused) refused ;;
    sources) sources ;;
    missing-snapshot) missing_snapshot ;;
    fifo) fifo ;;
    *) fail "unknown mode $mode" ;;
esac
note "$mode: passed"
