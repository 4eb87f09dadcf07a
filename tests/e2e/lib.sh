# shellcheck shell=bash
# Helpers of the end-to-end runs: a user's hands (pointer and keys through xdotool) and eyes
# (screenshots through ImageMagick) on the real window. Every wait polls against a deadline, so
# a program that hangs fails the run instead of stalling it.

# The window sits at the screen's top-left corner and, with no window manager, its client area
# starts there too: screen coordinates below are client coordinates.
readonly WINDOW_WIDTH=788 WINDOW_HEIGHT=571

# Client coordinates of the controls (app/WindowDefinition.h): the centres of what is clicked,
# the rectangles of what is looked at.
# shellcheck disable=SC2034  # read by the scripts that source this file
readonly BUTTON1="64 516" BUTTON2="157 516" BUTTON3="245 516" BUTTON5="453 516"
readonly BUTTON4="61 548" BUTTON6="232 548" EDIT1="136 482"
readonly TRACKBAR1="688 184" TRACKBAR2="691 390"
readonly IMAGE1=313x201+288+8 PANEL1=265x201+16+8 PANEL2=265x185+16+224
readonly LABEL1=44x18+744+470 LABEL4=140x18+264+470

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

note() { echo "e2e: $*"; }

now() { date +%s.%N; }

# seconds_since START: elapsed seconds as a decimal number.
seconds_since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }'; }

# before_deadline START SECONDS: true while fewer than SECONDS have passed since START.
before_deadline() { awk -v a="$1" -v b="$(now)" -v s="$2" 'BEGIN { exit !(b - a < s) }'; }

xdo() { timeout 10 xdotool "$@"; }

# find_window TITLE_REGEX: the id of the first visible window with that title, or nothing.
find_window() { xdo search --onlyvisible --name "$1" 2>/dev/null | head -1 || true; }

count_windows() { xdo search --onlyvisible --name "$1" 2>/dev/null | wc -l || true; }

# wait_window TITLE_REGEX SECONDS [PID]: prints the window id once it shows. With PID: false at
# once when that process ends before the window shows.
wait_window() {
    local start id
    start=$(now)
    while before_deadline "$start" "$2"; do
        id=$(find_window "$1")
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        [ -z "${3:-}" ] || kill -0 "$3" 2>/dev/null || return 1
        sleep 0.05
    done
    fail "no window titled /$1/ within $2 s"
}

# wait_no_window TITLE_REGEX SECONDS
wait_no_window() {
    local start
    start=$(now)
    while before_deadline "$start" "$2"; do
        [ -z "$(find_window "$1")" ] && return 0
        sleep 0.1
    done
    fail "window titled /$1/ still open after $2 s"
}

# wait_closed TITLE_REGEX ID SECONDS: waits until window ID no longer shows, though another of
# the same title may have opened meanwhile.
wait_closed() {
    local start
    start=$(now)
    while before_deadline "$start" "$3"; do
        xdo search --onlyvisible --name "$1" 2>/dev/null | grep -qx "$2" || return 0
        sleep 0.05
    done
    fail "window $2 titled /$1/ still open after $3 s"
}

# click X Y: one left click at client coordinates of the main window.
click() {
    xdo mousemove "$1" "$2"
    xdo click 1
    sleep 0.2
}

# press WINDOW KEY...: keys typed into WINDOW, which gets the keyboard focus first.
press() {
    local window=$1
    shift
    xdo windowfocus "$window" 2>/dev/null || true
    xdo key --delay 40 "$@"
    sleep 0.2
}

# shot FILE: the main window as it shows on screen now (PNG).
shot() {
    timeout 10 import -window root -crop "${WINDOW_WIDTH}x${WINDOW_HEIGHT}+0+0" +repage "$1" \
        || fail "screenshot $1 failed"
}

# crop IMAGE WxH+X+Y OUT
crop() { convert "$1" -crop "$2" +repage "$3"; }

# changes_within SHOOT RECT PREFIX LOOKS: true once the rectangle RECT of a screenshot taken by
# SHOOT FILE differs from the first one's, within LOOKS more looks 0.2 s apart; the screenshots
# are PREFIX-N.png, the rectangle of each PREFIX-panel-N.png.
changes_within() {
    local shoot=$1 rect=$2 prefix=$3 looks
    "$shoot" "$prefix-0.png"
    crop "$prefix-0.png" "$rect" "$prefix-panel-0.png"
    for ((looks = 1; looks <= $4; looks++)); do
        sleep 0.2
        "$shoot" "$prefix-$looks.png"
        crop "$prefix-$looks.png" "$rect" "$prefix-panel-$looks.png"
        same_pixels "$prefix-panel-0.png" "$prefix-panel-$looks.png" || return 0
    done
    return 1
}

# same_pixels A B: true when the two pictures are identical pixel for pixel.
same_pixels() {
    local differing
    differing=$(compare -metric AE "$1" "$2" null: 2>&1) || true
    [ "$differing" = "0" ]
}

# fraction IMAGE WxH+X+Y FX: the share of the region's pixels for which FX (on gray 0..1) holds.
fraction() {
    convert "$1" -crop "$2" +repage -colorspace gray -fx "$3" -format '%[fx:mean]' info:
}

# at_least VALUE LIMIT / at_most VALUE LIMIT, for decimal numbers.
at_least() { awk -v v="$1" -v l="$2" 'BEGIN { exit !(v >= l) }'; }
at_most() { awk -v v="$1" -v l="$2" 'BEGIN { exit !(v <= l) }'; }

# check_bmp FILE: a Windows bitmap of 320 x 240 pixels, 24 bits a pixel, uncompressed, whole.
check_bmp() {
    local f=$1
    [ -f "$f" ] || fail "$f is missing"
    # Little-endian fields: signature, file size, pixel offset, header size, width, height,
    # planes, bits a pixel, compression.
    local magic size offset header width height planes bpp compression actual
    magic=$(head -c 2 "$f")
    read -r size < <(od -An -t u4 -j 2 -N 4 "$f")
    read -r offset header width height < <(od -An -t u4 -j 10 -N 16 "$f")
    read -r planes bpp < <(od -An -t u2 -j 26 -N 4 "$f")
    read -r compression < <(od -An -t u4 -j 30 -N 4 "$f")
    actual=$(stat -c %s "$f")
    [ "$magic" = "BM" ] || fail "$f: signature is '$magic', not BM"
    [ "$header" -ge 40 ] || fail "$f: info header of $header bytes"
    [ "$width" -eq 320 ] || fail "$f: width $width, not 320"
    # The height is signed: a top-down bitmap stores -240.
    [ "$height" -eq 240 ] || [ "$height" -eq $((4294967296 - 240)) ] || fail "$f: height field $height, not 240"
    [ "$planes" -eq 1 ] || fail "$f: $planes planes"
    [ "$bpp" -eq 24 ] || fail "$f: $bpp bits a pixel, not 24"
    [ "$compression" -eq 0 ] || fail "$f: compression $compression"
    [ "$actual" -ge $((offset + 320 * 3 * 240)) ] || fail "$f: $actual bytes, too short for its pixels"
    [ "$size" -eq "$actual" ] || [ "$size" -eq 0 ] || fail "$f: header says $size bytes, file has $actual"
    note "$f: valid 320 x 240 24-bit bitmap ($actual bytes)"
}

# write_gray_bmp FILE: a plain mid-gray 320 x 240 24-bit bitmap, as a camera left it behind.
write_gray_bmp() {
    {
        printf 'BM\x36\x84\x03\x00\x00\x00\x00\x00\x36\x00\x00\x00'
        printf '\x28\x00\x00\x00\x40\x01\x00\x00\xf0\x00\x00\x00\x01\x00\x18\x00'
        printf '\x00\x00\x00\x00\x00\x84\x03\x00\x13\x0b\x00\x00\x13\x0b\x00\x00'
        printf '\x00\x00\x00\x00\x00\x00\x00\x00'
        head -c $((320 * 240 * 3)) /dev/zero | tr '\0' '\200'
    } >"$1"
}

# start_program BINARY: runs it in the current folder; sets PROGRAM_PID and MAIN_WINDOW. It runs
# in the locale PROGRAM_LANG (C.UTF-8 unless set), whatever the caller's: the runs find our own
# windows by their English titles.
# A program that could not reach the display is started again (twice at most): the display is
# ours and answered a moment ago, so that is the test bed's hiccup; any other early end fails.
start_program() {
    local attempt
    for attempt in 1 2 3; do
        LANG=${PROGRAM_LANG:-C.UTF-8} LC_ALL='' LC_MESSAGES='' LANGUAGE='' "$1" >program.log 2>&1 &
        PROGRAM_PID=$!
        if MAIN_WINDOW=$(wait_window '^Form1$' 30 "$PROGRAM_PID"); then
            break
        fi
        wait "$PROGRAM_PID" 2>/dev/null || true
        if ! grep -q 'could not connect to display' program.log || [ "$attempt" -eq 3 ]; then
            fail "the program ended before its window showed (see program.log)"
        fi
        note "the program could not reach display $DISPLAY (attempt $attempt); starting it again"
        xdo getdisplaygeometry >/dev/null 2>&1 || true
    done
    xdo windowmove "$MAIN_WINDOW" 0 0
    local start
    start=$(now)
    while before_deadline "$start" 5; do
        xdo getwindowgeometry "$MAIN_WINDOW" | grep -q 'Position: 0,0' && break
        sleep 0.1
    done
    # Let the first paint after the move land before anything is read from the screen.
    sleep 0.5
}

# wait_exit SECONDS: waits for the program to end; sets EXIT_STATUS, false on time-out.
# shellcheck disable=SC2034  # EXIT_STATUS is read by the caller
wait_exit() {
    local start
    start=$(now)
    while before_deadline "$start" "$1"; do
        if ! kill -0 "$PROGRAM_PID" 2>/dev/null; then
            EXIT_STATUS=0
            wait "$PROGRAM_PID" || EXIT_STATUS=$?
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# stop_leftover: on any way out, a program still running is ended (only the one we started),
# and so is a test camera.
stop_leftover() {
    [ -z "${CAMERA_PID:-}" ] || kill "$CAMERA_PID" 2>/dev/null || true
    if [ -n "${PROGRAM_PID:-}" ] && kill -0 "$PROGRAM_PID" 2>/dev/null; then
        kill "$PROGRAM_PID" 2>/dev/null || true
        sleep 1
        kill -9 "$PROGRAM_PID" 2>/dev/null || true
    fi
}

# accept_source_dialog TITLE_REGEX SCREENSHOT: answers the video-source dialog with its default
# choice by pressing Return, as a user without a camera would.
accept_source_dialog() {
    local dialog
    dialog=$(wait_window "$1" 15)
    sleep 0.5
    [ -n "$2" ] && shot "$2"
    press "$dialog" Return
    wait_no_window "$1" 10
}

# fill_file_source TITLE_REGEX FILE: in the video-source dialog, "Video file" picked by its first
# letter and FILE typed into the file field (the fourth after the source list); OK is left to
# the caller. Sets FILLED_DIALOG to the dialog's window.
# shellcheck disable=SC2034  # FILLED_DIALOG is read by the caller
fill_file_source() {
    local dialog
    dialog=$(wait_window "$1" 15)
    sleep 0.5
    press "$dialog" v Tab Tab Tab Tab ctrl+a
    xdo type --delay 20 "$2"
    sleep 0.2
    FILLED_DIALOG=$dialog
}

# wait_rewrites FILE COUNT SECONDS: waits until FILE has been written anew COUNT times.
wait_rewrites() {
    local f=$1 count=$2 seconds=$3 start last seen=0 stamp
    start=$(now)
    last=$(stat -c '%i %Y.%y' "$f" 2>/dev/null || true)
    while before_deadline "$start" "$seconds"; do
        stamp=$(stat -c '%i %Y.%y' "$f" 2>/dev/null || true)
        if [ -n "$stamp" ] && [ "$stamp" != "$last" ]; then
            seen=$((seen + 1))
            last=$stamp
            [ "$seen" -ge "$count" ] && return 0
        fi
        sleep 0.05
    done
    fail "$f written $seen times in $seconds s, expected $count"
}

# start_virtual_display WORKDIR: an Xvfb display of our own, so that no desktop or window
# manager of the caller gets in the way; exports DISPLAY and sets XVFB_PID.
# The server picks a free display number itself (-displayfd): no race with other servers
# starting at the same time, which xvfb-run -a has. Still, the display is tried before use, and
# a new server started when it does not answer. -noreset: by default the server resets when its
# last client leaves (here the probe below), and refuses connections while it does, so the
# program could start into a display that is not there for a moment.
start_virtual_display() {
    local workdir=$1 attempt start
    unset XAUTHORITY
    XVFB_PID=""
    for attempt in 1 2 3; do
        rm -f "$workdir/display"
        Xvfb -displayfd 3 -screen 0 "${CHANGECAM_E2E_SCREEN:-1024x768x24}" -nolisten tcp -noreset 3>"$workdir/display" 2>>"$workdir/xvfb.log" &
        XVFB_PID=$!
        start=$(now)
        until [ -s "$workdir/display" ]; do
            before_deadline "$start" 30 || fail "Xvfb did not start within 30 s"
            sleep 0.05
        done
        DISPLAY=:$(cat "$workdir/display")
        export DISPLAY
        sleep 0.2
        xdo getdisplaygeometry >/dev/null 2>&1 && break
        echo "e2e: display $DISPLAY does not answer (attempt $attempt)" >&2
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=""
        [ "$attempt" -lt 3 ] || fail "no virtual display answered"
    done
    rm -f "$workdir/display"
    unset WAYLAND_DISPLAY
    export QT_QPA_PLATFORM=xcb
}

# read_box_then_ok TITLE_REGEX SECONDS: waits for a box, leaves it open for SECONDS as a person
# reading it, then presses Return; sets BOX_CLOSED_AT once the box has gone.
# shellcheck disable=SC2034  # BOX_CLOSED_AT is read by the caller
read_box_then_ok() {
    local box
    box=$(wait_window "$1" 10)
    [ "$(count_windows "$1")" -eq 1 ] || fail "more than one window titled /$1/ open at once"
    sleep "$2"
    xdo windowfocus "$box" key Return
    wait_closed "$1" "$box" 3
    BOX_CLOSED_AT=$(now)
}

# no_window_yet TITLE_REGEX START SECONDS: fails when a window of that title shows before
# SECONDS have passed since START; returns when they have.
no_window_yet() {
    while before_deadline "$2" "$3"; do
        [ -z "$(find_window "$1")" ] || fail "a window titled /$1/ came $(seconds_since "$2") s after the start, sooner than $3 s"
        sleep 0.05
    done
}

# begin_folder: a fresh working folder (workdir, with shots/ for screenshots) made the current
# one. On any way out the program and the display server the run started are ended and the
# folder removed, or kept with the program's output when the run failed.
begin_folder() {
    workdir=$(mktemp -d "${CHANGECAM_E2E_TMP:-/tmp}/changecam-e2e.XXXXXX")
    shots=$workdir/shots
    mkdir "$shots"
    XVFB_PID="" WESTON_PID=""
    trap end_run EXIT
    cd "$workdir"
}

# begin_run: begin_folder, and a display of our own.
begin_run() {
    begin_folder
    start_virtual_display "$workdir"
}

# start_accessibility_bus: a session bus of the run's own, and on it the accessibility bus
# that AT-SPI readers and Qt's bridge meet on; ended with the run. Returns once it answers.
start_accessibility_bus() {
    local address start
    { read -r address; read -r SESSION_BUS_PID; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1)
    [ -n "$address" ] || fail "no session bus"
    export DBUS_SESSION_BUS_ADDRESS=$address
    /usr/libexec/at-spi-bus-launcher --launch-immediately >>"$workdir/xvfb.log" 2>&1 &
    A11Y_LAUNCHER_PID=$!
    start=$(now)
    until dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1; do
        before_deadline "$start" 10 || fail "the accessibility bus did not start within 10 s"
        sleep 0.1
    done
}

end_run() {
    local status=$?
    stop_leftover
    [ -z "${A11Y_LAUNCHER_PID:-}" ] || kill "$A11Y_LAUNCHER_PID" 2>/dev/null || true
    [ -z "${SESSION_BUS_PID:-}" ] || kill "$SESSION_BUS_PID" 2>/dev/null || true
    [ -z "${XVFB_PID:-}" ] || kill "$XVFB_PID" 2>/dev/null || true
    [ -z "${WESTON_PID:-}" ] || kill "$WESTON_PID" 2>/dev/null || true
    if [ "$status" -eq 0 ]; then
        rm -rf "$workdir"
    else
        echo "e2e: kept $workdir for a look (program.log, shots/)" >&2
        [ -f "$workdir/program.log" ] && sed 's/^/program: /' "$workdir/program.log" >&2
        [ -s "$workdir/xvfb.log" ] && sed 's/^/xvfb: /' "$workdir/xvfb.log" >&2
        [ -s "$workdir/weston.log" ] && tail -20 "$workdir/weston.log" | sed 's/^/weston: /' >&2
    fi
}

# wait_files SECONDS FILE...: waits until every FILE exists.
wait_files() {
    local seconds=$1 start f
    shift
    start=$(now)
    for f in "$@"; do
        until [ -f "$f" ]; do
            before_deadline "$start" "$seconds" || fail "no $f $seconds s after the background capture"
            sleep 0.1
        done
    done
}

# capture_without_camera2: camera 1 on the test scene, camera 2 never set up: its background is
# a gray file a camera left here earlier, which goes once the backgrounds are captured, so that
# each detection tick fails on it.
capture_without_camera2() {
    write_gray_bmp place2.bmp
    # shellcheck disable=SC2086
    click $BUTTON1
    accept_source_dialog '^Video source - My Capture Window$' ""
    # shellcheck disable=SC2086
    click $BUTTON2
    wait_files 10 place1.bmp
    sleep 0.5
    [ -z "$(find_window '^changecam$')" ] || fail "the background capture failed with an error box"
    rm place2.bmp
}
