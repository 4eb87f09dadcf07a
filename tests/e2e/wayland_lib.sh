# shellcheck shell=bash
# Helpers for runs of the real program on a Wayland compositor of the run's own: a headless
# weston, drawing with pixman so that its screenshooter has pixels to read. A Wayland
# compositor takes input from its own devices only, so the program is worked over AT-SPI
# (tests/e2e/probe --press) and looked at through weston-screenshooter. Sourced after lib.sh
# (fail, now, before_deadline, crop, same_pixels, fraction, at_most) and, for the presses,
# start_accessibility_bus. Screenshots go into the folder $shots.
# shellcheck disable=SC2154  # shots is the caller's

# A screen of its own colour: with the shell's background plain black and no panel, what is not
# black on a screenshot is a window.
readonly WESTON_INI='[core]
idle-time=0
[shell]
background-color=0xff000000
panel-position=none
locking=false'

# start_compositor WORKDIR: weston on a socket of its own in a runtime folder of its own (mode
# 700, as Wayland clients demand); exports WAYLAND_DISPLAY and XDG_RUNTIME_DIR for the clients
# started after it (the accessibility bus's launcher too, which puts its socket there), drops DISPLAY so that none of them can reach an X server instead, and sets
# WESTON_PID. --debug exposes the screenshooter.
start_compositor() {
    local workdir=$1 start
    WESTON_RUNTIME=$workdir/runtime
    mkdir -p "$WESTON_RUNTIME"
    chmod 700 "$WESTON_RUNTIME"
    echo "$WESTON_INI" >"$workdir/weston.ini"
    export XDG_RUNTIME_DIR=$WESTON_RUNTIME WAYLAND_DISPLAY=changecam-$$
    weston --config="$workdir/weston.ini" --backend=headless-backend.so --use-pixman \
        --socket="$WAYLAND_DISPLAY" --width=1024 --height=768 --idle-time=0 --debug \
        >>"$workdir/weston.log" 2>&1 &
    WESTON_PID=$!
    start=$(now)
    until [ -S "$WESTON_RUNTIME/$WAYLAND_DISPLAY" ] && grep -q 'launching.*desktop-shell' "$workdir/weston.log"; do
        kill -0 "$WESTON_PID" 2>/dev/null || fail "weston ended at its start (see weston.log)"
        before_deadline "$start" 20 || fail "weston did not start within 20 s"
        sleep 0.1
    done
    unset DISPLAY XAUTHORITY
    export QT_QPA_PLATFORM=wayland
    # The shell's first frame of background, so that the first screenshot has it.
    sleep 0.5
}

# wl_shot FILE: the whole output as it shows now (PNG). The screenshooter writes a file named
# by the time into its current folder, so it runs in a folder of its own.
wl_shot() {
    local dir
    dir=$(mktemp -d "$WESTON_RUNTIME/../shot.XXXXXX")
    (cd "$dir" && timeout 10 weston-screenshooter >/dev/null 2>&1) || { rm -rf "$dir"; fail "screenshot $1 failed"; }
    mv "$dir"/wayland-screenshot-*.png "$1" || fail "screenshot $1: the screenshooter wrote nothing"
    rm -rf "$dir"
}

# find_main_window FILE: where the main window's client area is on the screenshot: sets
# CLIENT_X and CLIENT_Y. Weston places a window where it likes, and Qt draws its own frame
# around it (the same width left, right and below, the title bar above); the client area is
# found from the box of all that is not background, which must then be one main window's size:
# false (and nothing set) when the screen holds anything else, or nothing.
find_main_window() {
    local box w h x y side
    box=$(convert "$1" -format '%@' info: 2>/dev/null) || return 1
    [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
    w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
    side=$(((w - WINDOW_WIDTH) / 2))
    [ "$w" -ge "$WINDOW_WIDTH" ] && [ "$side" -le 10 ] && [ $((w - WINDOW_WIDTH)) -eq $((2 * side)) ] || return 1
    [ $((h - WINDOW_HEIGHT - side)) -ge 0 ] && [ $((h - WINDOW_HEIGHT - side)) -le 60 ] || return 1
    CLIENT_X=$((x + side)) CLIENT_Y=$((y + h - WINDOW_HEIGHT - side))
}

# wait_main_window_alone SECONDS LABEL: until a screenshot shows the main window and nothing
# else, as far as the box tells (a window lying wholly inside the main one is not seen here;
# the dialogs are also watched over AT-SPI); sets CLIENT_X and CLIENT_Y.
wait_main_window_alone() {
    local start n=0
    start=$(now)
    while true; do
        n=$((n + 1))
        wl_shot "$shots/$2-$n.png"
        find_main_window "$shots/$2-$n.png" && return 0
        before_deadline "$start" "$1" || fail "the screen does not show the main window alone after $1 s (shots/$2-$n.png)"
        sleep 0.3
    done
}

# on_screen WxH+X+Y: a rectangle of the client area in screen coordinates.
on_screen() {
    [[ $1 =~ ^([0-9]+x[0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "not a rectangle: $1"
    echo "${BASH_REMATCH[1]}+$((BASH_REMATCH[2] + CLIENT_X))+$((BASH_REMATCH[3] + CLIENT_Y))"
}

# wl_press PROBE NAME SECONDS: the button of that accessible name pressed over AT-SPI, tried
# again until it can be (a dialog's buttons show up on the bus a moment after the dialog).
wl_press() {
    local start
    start=$(now)
    until timeout 20 "$1" --press "$2" changecam 2>/dev/null; do
        before_deadline "$start" "$3" || fail "nothing named '$2' could be pressed within $3 s; on screen: $(timeout 20 "$1" --showing changecam | cut -f1 | tr '\n' '|'); on the bus: $(timeout 20 "$1" | wc -l) objects"
        sleep 0.25
    done
}

# wl_dialog_showing PROBE: true while a video-source dialog is on screen.
wl_dialog_showing() { timeout 20 "$1" --showing changecam | grep -q '^Video source - '; }

# wl_scene_on_both_cameras PROBE: each camera's source dialog opened by its button and
# accepted with its default, the built-in test scene, as a user of a screen reader would; the
# main window alone on screen after each.
wl_scene_on_both_cameras() {
    local button start
    for button in "攝影機設定" "攝影機2設定"; do
        wl_press "$1" "$button" 20
        start=$(now)
        until wl_dialog_showing "$1"; do
            before_deadline "$start" 10 || fail "no source dialog showed within 10 s of $button"
            sleep 0.2
        done
        wl_press "$1" OK 10
        start=$(now)
        while wl_dialog_showing "$1"; do
            before_deadline "$start" 10 || fail "the source dialog of $button was still open 10 s after its OK"
            sleep 0.2
        done
        wait_main_window_alone 10 "closed-$((++WL_DIALOGS))"
    done
}
WL_DIALOGS=0

# wl_panels_move LABEL: both panels show a picture, not the window's background, and each
# changes between screenshots within a few seconds (the scene's ball leaves a panel's visible
# part now and then, hence several looks). Sets CLIENT_X and CLIENT_Y from the first look.
wl_panels_move() {
    local first=$shots/$1.png rect i=0 plain
    wl_shot "$first"
    find_main_window "$first" || fail "$1: the screen does not show the main window alone ($first)"
    for rect in "$PANEL1" "$PANEL2"; do
        i=$((i + 1))
        rect=$(on_screen "$rect")
        # Qt's window background is #efefef.
        plain=$(convert "$first" -crop "$rect" +repage -fx 'r==g && g==b && abs(r-0.937)<0.004' -format '%[fx:mean]' info:)
        at_most "$plain" 0.3 || fail "$1: panel $i ($rect) is ${plain} window background ($first)"
        changes_within wl_shot "$rect" "$shots/$1-$i" 15 || fail "$1: panel $i ($rect) stood still (shots/$1-$i-*.png)"
    done
}
