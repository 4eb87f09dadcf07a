#!/usr/bin/env bash
# What the program's previews cost against the bare GStreamer pipelines of the same elements,
# and how soon a chosen source shows after the dialog's OK. The real program runs on a virtual
# display of its own and is worked as a user works it (clicks and keys through xdotool, the
# helpers of tests/e2e/lib.sh); its processor time is read from /proc, then the bare pipeline's
# the same way, round after round, the side that goes first alternating. Each figure goes into a
# file as it is measured; bench/preview/report.py works out the medians, spreads and goals and
# prints the tables that docs/performance.md quotes.
#
# Usage: bench/preview.sh [--program PATH] [CASE...]
#   cases (all unless named):
#     scene                 both cameras on the dialog's default (the built-in test scene here)
#     file2                 camera 1 and camera 2 on two different 320x240 VP8 files
#     file720 file1080      camera 1 on an H.264 (mp4) file, then on an MJPEG (avi) file of that
#                           size; file720-h264, file720-mjpeg, file1080-h264, file1080-mjpeg
#                           run one of them
#     mjpeg720 rtsp720 mjpeg1080 rtsp1080
#                           camera 1 on the test servers (HTTP MJPEG, RTSP H.264) behind a
#                           password typed into the dialog
#     start                 time from the dialog's OK to the source's picture: start-file,
#                           start-mjpeg, start-rtsp run one of them
#     wayland-scene         both cameras on the test scene with the program on Qt's wayland
#                           platform, on a headless weston of its own (no X server), against
#                           two waylandsinks in one process on the same compositor, and two
#                           fakesinks for reference
#
# Environment:
#   PROGRAM=path          measure this program instead of building one (same as --program)
#   ROUNDS=3              rounds of each cost case
#   SECONDS_PER_SIDE=20   processor time is read over this many seconds on each side
#   SETTLE_SECONDS=5      after the program's picture moves, before reading
#   BARE_SETTLE_SECONDS=3 after the bare pipeline's first frames, before reading
#   TRIES=5               tries of each start case
#   BUILD_TYPE            build type when building (scripts/build.sh's, RelWithDebInfo)
#   KEEP=1                keep the working folder (screenshots, the program's output) also
#                         when the run succeeds; a failed run always keeps it
#
# Needs what scripts/setup.sh installs (Xvfb, xdotool, ImageMagick, GStreamer's plugins, weston,
# qt6-wayland, at-spi2-core).
# Results: stdout and build-bench/results/preview.md. Test media are made once, in
# build-bench/preview-media/. Everything started here is ended on the way out.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/build-bench
media=$build/preview-media
results=$build/results
program=${PROGRAM:-}
rounds=${ROUNDS:-3}
seconds_per_side=${SECONDS_PER_SIDE:-20}
settle=${SETTLE_SECONDS:-5}
bare_settle=${BARE_SETTLE_SECONDS:-3}
tries=${TRIES:-5}

# shellcheck source-path=SCRIPTDIR source=../tests/e2e/lib.sh
. "$here/tests/e2e/lib.sh"
# shellcheck source-path=SCRIPTDIR source=../tests/e2e/wayland_lib.sh
. "$here/tests/e2e/wayland_lib.sh"

# The cameras' password, typed into the dialog and given to the bare pipelines' sources.
readonly USER_NAME=bench PASSWORD=pr3view
readonly DIALOG1='^Video source - My Capture Window$' DIALOG2='^Video source - My Capture Window2$'

say() { echo "preview: $*" >&2; }

usage() {
    sed -n '/^# Usage/,/^# Results/p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
}

cases=()
while [ $# -gt 0 ]; do
    case $1 in
        --program) program=${2:?--program needs a path}; shift 2 ;;
        --program=*) program=${1#--program=}; shift ;;
        -h | --help) usage ;;
        -*) say "unknown option $1"; usage ;;
        *) cases+=("$1"); shift ;;
    esac
done
[ ${#cases[@]} -gt 0 ] || cases=(scene file2 file720 file1080 mjpeg720 rtsp720 mjpeg1080 rtsp1080 start wayland-scene)
expanded=()
for c in "${cases[@]}"; do
    case $c in
        file720 | file1080) expanded+=("$c-h264" "$c-mjpeg") ;;
        start) expanded+=(start-file start-mjpeg start-rtsp) ;;
        scene | file2 | file720-h264 | file720-mjpeg | file1080-h264 | file1080-mjpeg | \
            mjpeg720 | rtsp720 | mjpeg1080 | rtsp1080 | start-file | start-mjpeg | start-rtsp | wayland-scene)
            expanded+=("$c") ;;
        *) say "unknown case $c"; usage ;;
    esac
done
for n in "$rounds" "$seconds_per_side" "$settle" "$bare_settle" "$tries"; do
    if ! [[ $n =~ ^[0-9]+$ ]] || [ "$n" -eq 0 ]; then
        say "ROUNDS, TRIES and the seconds must be whole numbers above 0"
        exit 2
    fi
done

# ---------------------------------------------------------------------------------------------
# Everything started here, ended on any way out: the program, the bare pipelines, the servers,
# the screen watcher and the virtual displays, each by its own process id.
# A process is forgotten once it has been reaped, so that its id, which the system may give
# to another process later, is never signalled.
declare -A started=()
tmp=""
track() { started[$1]=1; }
untrack() { unset "started[$1]"; }
end_all() {
    local status=$? pid
    trap - EXIT INT TERM
    for pid in "${!started[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    [ ${#started[@]} -eq 0 ] || sleep 0.5
    for pid in "${!started[@]}"; do
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    if [ -n "$tmp" ]; then
        if [ "$status" -eq 0 ] && [ "${KEEP:-0}" != 1 ]; then
            rm -rf "$tmp"
        else
            say "kept $tmp for a look (program.log, shots)"
        fi
    fi
    exit "$status"
}
trap end_all EXIT
trap 'exit 130' INT TERM

# stop PID: ends one process started here and reaps it.
stop() {
    kill "$1" 2>/dev/null || true
    local start
    start=$(now)
    while kill -0 "$1" 2>/dev/null && before_deadline "$start" 3; do sleep 0.1; done
    kill -9 "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
    untrack "$1"
}

# ---------------------------------------------------------------------------------------------
# The program and the helpers.
"$here/scripts/setup.sh" >&2
if [ -z "$program" ]; then
    build_type=${BUILD_TYPE:-RelWithDebInfo}
    say "building the program as users get it ($build_type) in $build"
    BUILD_DIR=$build BUILD_TYPE=$build_type nice "$here/scripts/build.sh" -DCHANGECAM_BENCH=ON \
        -DBUILD_TESTING=OFF >&2
    program=$build/app/changecam
    revision=$(git -C "$here" describe --always --dirty 2>/dev/null || echo unknown)
else
    [ -x "$program" ] || { say "$program is not a program"; exit 2; }
    program=$(realpath "$program")
    # The build folder around a given program says how it was built.
    build_type=unknown
    dir=$(dirname "$program")
    while [ "$dir" != / ]; do
        if [ -f "$dir/CMakeCache.txt" ]; then
            build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$dir/CMakeCache.txt")
            revision=$(git -C "$dir" describe --always --dirty 2>/dev/null || echo unknown)
            break
        fi
        dir=$(dirname "$dir")
    done
    revision=${revision:-unknown}
    say "building the helpers only (a program was given)"
    [ -f "$build/CMakeCache.txt" ] || cmake -S "$here" -B "$build" -G Ninja \
        -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" -DCHANGECAM_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
    nice cmake --build "$build" --target bare_pipeline panel_watch mjpeg_test_server rtsp_test_server \
        accessible_probe >&2
fi
bare=$build/bench/preview/bare_pipeline
watch=$build/bench/preview/panel_watch
mjpeg_server=$build/tests/servers/mjpeg_test_server
rtsp_server=$build/tests/servers/rtsp_test_server
probe=$build/tests/e2e/probe/accessible_probe
for tool in "$program" "$bare" "$watch" "$mjpeg_server" "$rtsp_server" "$probe"; do
    [ -x "$tool" ] || { say "missing $tool"; exit 1; }
done
say "measuring $program (build type $build_type, $revision)"

tmp=$(mktemp -d /tmp/changecam-preview.XXXXXX)
mkdir -p "$results" "$media"

# ---------------------------------------------------------------------------------------------
# Test media, made once. Every picture is a ball on black, so that a panel showing it is told
# from one showing the built-in test scene (bright texture) by how much of it is dark.
# make_media NAME SOURCE ENCODE: 10 s at 30 fps of SOURCE (a videotestsrc with its settings),
# through the ENCODE elements into NAME; written aside and renamed, so that a run stopped
# half-way leaves no half file to be taken for a whole one next time.
make_media() {
    local file=$media/$1 source=$2 encode=$3
    [ -s "$file" ] && return 0
    say "making $file"
    # shellcheck disable=SC2086  # the element chains are word lists
    timeout 600 gst-launch-1.0 -q $source num-buffers=300 ! $encode ! filesink location="$file.part" >&2 \
        || { rm -f "$file.part"; say "could not make $file"; exit 1; }
    mv "$file.part" "$file"
}
# Two different 320x240 files: the same file in both cameras would be one shared source.
ball_a="videotestsrc pattern=ball"
ball_b="videotestsrc pattern=ball foreground-color=0xffffd040 background-color=0xff000030"
raw() { echo "video/x-raw,format=I420,width=$1,height=$2,framerate=30/1"; }
need_media() {
    case $1 in
        file2 | start-file)
            make_media ball-white-320x240.webm "$ball_a" "$(raw 320 240) ! vp8enc deadline=1 ! webmmux"
            make_media ball-yellow-navy-320x240.webm "$ball_b" "$(raw 320 240) ! vp8enc deadline=1 ! webmmux" ;;
        file720-h264 | file1080-h264)
            local w=1280 h=720
            [ "$1" = file1080-h264 ] && w=1920 h=1080
            make_media "ball-${w}x$h-h264.mp4" "$ball_a" \
                "$(raw $w $h) ! x264enc speed-preset=ultrafast key-int-max=60 ! h264parse ! mp4mux" ;;
        file720-mjpeg | file1080-mjpeg)
            local w=1280 h=720
            [ "$1" = file1080-mjpeg ] && w=1920 h=1080
            make_media "ball-${w}x$h-mjpeg.avi" "$ball_a" "$(raw $w $h) ! jpegenc ! avimux" ;;
    esac
}
media_file() {
    case $1 in
        file720-h264) echo "$media/ball-1280x720-h264.mp4" ;;
        file720-mjpeg) echo "$media/ball-1280x720-mjpeg.avi" ;;
        file1080-h264) echo "$media/ball-1920x1080-h264.mp4" ;;
        file1080-mjpeg) echo "$media/ball-1920x1080-mjpeg.avi" ;;
    esac
}

# ---------------------------------------------------------------------------------------------
# The test servers, on 127.0.0.1 with the password. Their own processor time counts for
# neither side; they serve both alike.
server_pid="" server_port=""
# start_server mjpeg|rtsp WIDTH HEIGHT
start_server() {
    local tool=$mjpeg_server out=$tmp/server.out start
    [ "$1" = rtsp ] && tool=$rtsp_server
    "$tool" --port 0 --user "$USER_NAME" --password "$PASSWORD" --width "$2" --height "$3" \
        --fps 30 >"$out" 2>"$tmp/server.err" &
    server_pid=$!
    track "$server_pid"
    start=$(now)
    until grep -q '^listening ' "$out"; do
        kill -0 "$server_pid" 2>/dev/null || { cat "$tmp/server.err" >&2; say "the $1 server ended"; exit 1; }
        before_deadline "$start" 60 || { say "the $1 server did not listen within 60 s"; exit 1; }
        sleep 0.1
    done
    server_port=$(sed -n 's/^listening //p' "$out" | head -1)
    say "$1 server ${2}x$3 at 30 fps on 127.0.0.1:$server_port"
}
stop_server() {
    [ -z "$server_pid" ] || stop "$server_pid"
    server_pid="" server_port=""
}
server_url() {
    case $1 in
        mjpeg) echo "http://127.0.0.1:$server_port/" ;;
        rtsp) echo "rtsp://127.0.0.1:$server_port/h264" ;;
    esac
}

# ---------------------------------------------------------------------------------------------
# The program's side: a user's hands on the video-source dialog.

# fill_url_source DIALOG_TITLE URL: "Network camera" picked by its first letter, then the URL,
# User and Password fields in tab order.
fill_url_source() {
    local dialog
    dialog=$(wait_window "$1" 15)
    sleep 0.5
    press "$dialog" n Tab ctrl+a
    xdo type --delay 20 "$2"
    press "$dialog" Tab ctrl+a
    xdo type --delay 20 "$USER_NAME"
    press "$dialog" Tab ctrl+a
    xdo type --delay 20 "$PASSWORD"
    sleep 0.2
    FILLED_DIALOG=$dialog
}

accept() {
    press "$FILLED_DIALOG" Return
    wait_no_window "$1" 10
}

# setup_case CASE: sets the cameras up for CASE, as a user would.
setup_case() {
    case $1 in
        scene)
            # shellcheck disable=SC2086
            click $BUTTON1
            accept_source_dialog "$DIALOG1" ""
            # shellcheck disable=SC2086
            click $BUTTON4
            accept_source_dialog "$DIALOG2" "" ;;
        file2)
            # shellcheck disable=SC2086
            click $BUTTON1
            fill_file_source "$DIALOG1" "$media/ball-white-320x240.webm"
            accept "$DIALOG1"
            # shellcheck disable=SC2086
            click $BUTTON4
            fill_file_source "$DIALOG2" "$media/ball-yellow-navy-320x240.webm"
            accept "$DIALOG2" ;;
        file*)
            # shellcheck disable=SC2086
            click $BUTTON1
            fill_file_source "$DIALOG1" "$(media_file "$1")"
            accept "$DIALOG1" ;;
        mjpeg* | rtsp*)
            # shellcheck disable=SC2086
            click $BUTTON1
            fill_url_source "$DIALOG1" "$(server_url "${1%%[0-9]*}")"
            accept "$DIALOG1" ;;
    esac
}

# The panels a case shows its picture in.
panels_of() {
    case $1 in
        scene | file2) echo "$PANEL1 $PANEL2" ;;
        *) echo "$PANEL1" ;;
    esac
}

# dark_share PNG RECT
dark_share() { fraction "$1" "$2" 'u<0.1'; }

# wait_picture CASE SECONDS LABEL: until each panel shows the source's picture: a ball on black;
# the default source only has to be there (it is checked to move next).
wait_picture() {
    [ "$1" = scene ] && return 0
    local start rect dark ok n=0
    start=$(now)
    while true; do
        n=$((n + 1))
        shot "$tmp/shots/$3-wait-$n.png"
        ok=yes
        for rect in $(panels_of "$1"); do
            dark=$(dark_share "$tmp/shots/$3-wait-$n.png" "$rect")
            at_least "$dark" 0.8 || ok=no
        done
        [ "$ok" = yes ] && return 0
        before_deadline "$start" "$2" || fail "$1: the panel does not show the source's picture after $2 s (only $dark of it dark; shots/$3-wait-$n.png)"
        sleep 0.3
    done
}

# check_moving CASE LABEL: every panel of the case changes within a few seconds of looks, and
# no error box is open. A program showing nothing, or a frozen "no signal" picture, fails here.
# (The ball leaves the panel's visible part now and then, hence several looks.)
check_moving() {
    [ -z "$(find_window '^changecam$')" ] || fail "$1: an error box is open ($2)"
    local rect i=0
    for rect in $(panels_of "$1"); do
        i=$((i + 1))
        changes_within shot "$rect" "$tmp/shots/$2-$i" 25 \
            || fail "$1: panel $i ($rect) stood still $2 (shots/$2-$i-*.png): nothing to measure"
    done
}

# ticks PID: processor time of the whole process so far (user + system, all its threads), in
# clock ticks. The command name in the second field may hold spaces: fields are counted after
# its closing parenthesis.
ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }

# alive PID: running, not ended (an ended child that is not reaped yet still answers kill -0).
alive() { [ -r "/proc/$1/stat" ] && [ "$(sed 's/^.*) //' "/proc/$1/stat" | cut -d' ' -f1)" != Z ]; }

# bare_fps FROM TO STREAMS: frames a second through each of the bare pipeline's sinks, by its
# first and last reports between the times FROM and TO.
bare_fps() {
    awk -v from="$1" -v to="$2" -v n="$3" '
        $1 == "frames" && $3 >= from && $3 <= to { if (!seen++) { f0 = $2; t0 = $3 } f1 = $2; t1 = $3 }
        END { printf "%.1f", (t1 > t0 ? (f1 - f0) / (t1 - t0) / n : 0) }' "$tmp/bare.out"
}
clock_tick=$(getconf CLK_TCK)

# measure WHAT PID [OTHER_PID]: reads PID's processor time over SECONDS_PER_SIDE; sets SPENT (its
# processor seconds per second of wall time), OTHER_SPENT the same for OTHER_PID (the display
# server), WALL the seconds it took.
measure() {
    local what=$1 t0 t1 a0 a1 b0=0 b1=0
    shift
    t0=$(now)
    a0=$(ticks "$1")
    [ -z "${2:-}" ] || b0=$(ticks "$2")
    sleep "$seconds_per_side"
    if ! alive "$1"; then
        [ ! -s "$tmp/bare.err" ] || [[ $what != *"bare pipeline" ]] || cat "$tmp/bare.err" >&2
        fail "$what ended during the measurement"
    fi
    a1=$(ticks "$1")
    [ -z "${2:-}" ] || b1=$(ticks "$2")
    t1=$(now)
    WALL=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }')
    SPENT=$(awk -v a="$a0" -v b="$a1" -v w="$WALL" -v hz="$clock_tick" 'BEGIN { printf "%.5f", (b - a) / hz / w }')
    OTHER_SPENT=$(awk -v a="$b0" -v b="$b1" -v w="$WALL" -v hz="$clock_tick" 'BEGIN { printf "%.5f", (b - a) / hz / w }')
}

# program_side CASE ROUND: the program started fresh in a folder of its own, the case's cameras set
# up through the dialog; sets PROGRAM_SPENT and XVFB_SPENT.
program_side() {
    local dir
    dir=$(mktemp -d "$tmp/program.XXXXXX")
    cd "$dir"
    start_program "$program"
    track "$PROGRAM_PID"
    setup_case "$1"
    wait_picture "$1" 20 "$1-$2"
    check_moving "$1" "$1-$2-settled"
    sleep "$settle"
    measure "$1: the program" "$PROGRAM_PID" "$XVFB_PID"
    check_moving "$1" "$1-$2-measured"
    PROGRAM_SPENT=$SPENT XVFB_SPENT=$OTHER_SPENT
    stop "$PROGRAM_PID"
    cd "$tmp"
}

# The bare pipelines: the same elements as the program's preview, scaled first and converted
# to 32-bit BGRx at the panel's 320x240, into a fakesink synced to the clock.
tail_bgrx="videoscale ! videoconvert ! video/x-raw,format=BGRx,width=320,height=240 ! fakesink sync=true"
bare_args() {
    local file_chain="filesrc location=%s ! decodebin3 ! $tail_bgrx"
    case $1 in
        scene)
            # is-live paces videotestsrc at its frame rate, as the program's own scene runs;
            # without it the bare source would make frames as fast as it can.
            local one="videotestsrc is-live=true ! video/x-raw,width=320,height=240,framerate=30/1 ! videoconvert ! video/x-raw,format=BGR ! fakesink"
            BARE_ARGS=("$one" "$one")
            BARE_TEXT="2 × \`videotestsrc is-live=true ! 320x240 30 fps ! videoconvert ! BGR ! fakesink\`" ;;
        wayland-scene | wayland-scene-fakesink)
            # Each shown in a window of its own on the compositor, or dropped for reference.
            local sink=waylandsink
            [ "$1" = wayland-scene ] || sink=fakesink
            local one="videotestsrc is-live=true ! video/x-raw,width=320,height=240,framerate=30/1 ! videoconvert ! $sink"
            BARE_ARGS=("$one" "$one")
            BARE_TEXT="2 × \`videotestsrc is-live=true ! 320x240 30 fps ! videoconvert ! $sink\` in one process" ;;
        file2)
            # shellcheck disable=SC2059  # the chain is the format
            BARE_ARGS=(--loop "$(printf "$file_chain" "$media/ball-white-320x240.webm")"
                "$(printf "$file_chain" "$media/ball-yellow-navy-320x240.webm")")
            BARE_TEXT="2 × \`filesrc ! decodebin3 ! videoscale ! videoconvert ! BGRx 320x240 ! fakesink sync=true\`, looped" ;;
        file*)
            # shellcheck disable=SC2059
            BARE_ARGS=(--loop "$(printf "$file_chain" "$(media_file "$1")")")
            BARE_TEXT="\`filesrc ! decodebin3 ! videoscale ! videoconvert ! BGRx 320x240 ! fakesink sync=true\`, looped" ;;
        mjpeg*)
            # The source gets what the program gives it: the login, and live rather than a
            # download to buffer ahead.
            BARE_ARGS=(--source-property "user-id=$USER_NAME" --source-property "user-pw=$PASSWORD"
                --source-property is-live=true "uridecodebin3 uri=$(server_url mjpeg) ! $tail_bgrx")
            BARE_TEXT="\`uridecodebin3 uri=http://… ! videoscale ! videoconvert ! BGRx 320x240 ! fakesink sync=true\` (souphttpsrc user-id, user-pw, is-live)" ;;
        rtsp*)
            # As the program: the login, interleaved over TCP, a short jitter buffer.
            BARE_ARGS=(--source-property "user-id=$USER_NAME" --source-property "user-pw=$PASSWORD"
                --source-property protocols=tcp --source-property latency=150
                "uridecodebin3 uri=$(server_url rtsp) ! $tail_bgrx")
            BARE_TEXT="\`uridecodebin3 uri=rtsp://…/h264 ! videoscale ! videoconvert ! BGRx 320x240 ! fakesink sync=true\` (rtspsrc user-id, user-pw, protocols=tcp, latency=150)" ;;
    esac
}

# bare_side CASE [DISPLAY_PID]: sets BARE_SPENT and BARE_FPS (frames a second through each of
# its sinks), and BARE_DISPLAY_SPENT, the display server's time meanwhile, when it is given.
# A bare pipeline that ended or stalled fails the run: its low figure would flatter nothing.
bare_side() {
    local out=$tmp/bare.out start pid streams=1 from
    bare_args "$1"
    case $1 in scene | file2 | wayland-scene*) streams=2 ;; esac
    "$bare" --seconds $((bare_settle + seconds_per_side + 120)) "${BARE_ARGS[@]}" >"$out" 2>"$tmp/bare.err" &
    pid=$!
    track "$pid"
    start=$(now)
    until grep -q '^fed' "$out"; do
        alive "$pid" || { cat "$tmp/bare.err" >&2; fail "$1: the bare pipeline ended before its first frames"; }
        before_deadline "$start" 30 || fail "$1: the bare pipeline had no frames within 30 s"
        sleep 0.1
    done
    sleep "$bare_settle"
    from=$(now)
    measure "$1: the bare pipeline" "$pid" "${2:-}"
    BARE_SPENT=$SPENT BARE_DISPLAY_SPENT=$OTHER_SPENT
    BARE_FPS=$(bare_fps "$from" "$(now)" "$streams")
    at_least "$BARE_FPS" 24 || fail "$1: the bare pipeline passed only $BARE_FPS frames a second through each sink, not 30"
    stop "$pid"
}

# ---------------------------------------------------------------------------------------------
# Figures: one line each in $figures as it is measured (the fields are in report.py).
report=$here/bench/preview/report.py
figures=$tmp/figures.tsv
record() { (IFS=$'\t'; echo "$*") >>"$figures"; }

describe_program() {
    case $1 in
        scene) echo "both cameras on the dialog's default (built-in test scene, no camera here)" ;;
        file2) echo "camera 1 and camera 2 on two different 320x240 VP8 files (webm)" ;;
        file720-h264) echo "camera 1 on a 1280x720 H.264 file (mp4)" ;;
        file720-mjpeg) echo "camera 1 on a 1280x720 MJPEG file (avi)" ;;
        file1080-h264) echo "camera 1 on a 1920x1080 H.264 file (mp4)" ;;
        file1080-mjpeg) echo "camera 1 on a 1920x1080 MJPEG file (avi)" ;;
        mjpeg720) echo "camera 1 on the HTTP MJPEG test server, 1280x720, user and password" ;;
        rtsp720) echo "camera 1 on the RTSP H.264 test server, 1280x720, user and password" ;;
        mjpeg1080) echo "camera 1 on the HTTP MJPEG test server, 1920x1080, user and password" ;;
        rtsp1080) echo "camera 1 on the RTSP H.264 test server, 1920x1080, user and password" ;;
    esac
}
# cost_case CASE
describe_start() {
    case $1 in
        file) echo "320x240 VP8 file (webm)" ;;
        mjpeg) echo "HTTP MJPEG test server, 320x240 at 30 fps, user and password" ;;
        rtsp) echo "RTSP H.264 test server, 320x240 at 30 fps, a key frame every 0.5 s, user and password" ;;
    esac
}

cost_case() {
    local c=$1 round line
    need_media "$c"
    case $c in
        mjpeg720) start_server mjpeg 1280 720 ;;
        rtsp720) start_server rtsp 1280 720 ;;
        mjpeg1080) start_server mjpeg 1920 1080 ;;
        rtsp1080) start_server rtsp 1920 1080 ;;
    esac
    bare_args "$c"
    record text "$c" "$(describe_program "$c")" "$BARE_TEXT"
    mkdir -p "$tmp/shots"
    start_virtual_display "$tmp"
    track "$XVFB_PID"
    for ((round = 1; round <= rounds; round++)); do
        if ((round % 2)); then
            program_side "$c" "$round"
            bare_side "$c"
        else
            bare_side "$c"
            program_side "$c" "$round"
        fi
        record cost "$c" "$round" "$PROGRAM_SPENT" "$BARE_SPENT" "$XVFB_SPENT" "$BARE_FPS"
        line=$("$report" round "$figures" "$c" "$round") || fail "$c: the bare pipeline took no processor time at all"
        say "$line"
    done
    stop "$XVFB_PID"
    stop_server
    say "$("$report" case "$figures" "$c")"
}

# start_case start-file|start-mjpeg|start-rtsp: from the Return that accepts the dialog to the
# source's picture in the panel, and on to that picture moving, TRIES times, each in a fresh
# program.
start_case() {
    local c=$1 try kind=${1#start-}
    need_media "$c"
    record text "$c" "$(describe_start "$kind")"
    case $kind in
        mjpeg) start_server mjpeg 320 240 ;;
        rtsp) start_server rtsp 320 240 ;;
    esac
    mkdir -p "$tmp/shots"
    start_virtual_display "$tmp"
    track "$XVFB_PID"
    for ((try = 1; try <= tries; try++)); do
        local dir watch_pid sent start shown moving span
        dir=$(mktemp -d "$tmp/program.XXXXXX")
        cd "$dir"
        start_program "$program"
        track "$PROGRAM_PID"
        # shellcheck disable=SC2086
        click $BUTTON1
        if [ "$kind" = file ]; then
            fill_file_source "$DIALOG1" "$media/ball-white-320x240.webm"
        else
            fill_url_source "$DIALOG1" "$(server_url "$kind")"
        fi
        "$watch" "$PANEL1" 20 >watch.out 2>watch.err &
        watch_pid=$!
        track "$watch_pid"
        start=$(now)
        until grep -q '^ready' watch.out; do
            kill -0 "$watch_pid" 2>/dev/null || { cat watch.err >&2; fail "the screen watcher ended"; }
            before_deadline "$start" 10 || fail "the screen watcher did not start within 10 s"
            sleep 0.05
        done
        xdo windowfocus "$FILLED_DIALOG" 2>/dev/null || true
        sleep 0.3
        sent=$(now)
        xdo key Return
        wait "$watch_pid" || { untrack "$watch_pid"; fail "$c: $(tail -1 watch.out) 20 s after OK"; }
        untrack "$watch_pid"
        # Seconds after the Return: when the look that saw it ended (an upper bound), and the
        # width of the interval it came in (from the start of the look before).
        shown=$(awk -v t="$sent" '$1 == "shown" { printf "%.3f", $2 - t }' watch.out)
        moving=$(awk -v t="$sent" '$1 == "moving" { printf "%.3f", $2 - t }' watch.out)
        span=$(awk -v t="$sent" '$1 == "moving" { b = $3 < t ? t : $3; printf "%.3f", $2 - b }' watch.out)
        record start "$c" "$try" "$shown" "$moving" "$span"
        check_moving "$c" "$c-try-$try"
        say "$c try $try: the picture showed ${shown} s and moved ${moving} s after OK (each within ${span} s)"
        stop "$PROGRAM_PID"
        cd "$tmp"
    done
    stop "$XVFB_PID"
    stop_server
    say "$("$report" case "$figures" "$c")"
}

# ---------------------------------------------------------------------------------------------
# On Wayland: the program on Qt's wayland platform on a headless weston of the case's own, with
# no X server; its buttons pressed over AT-SPI (no keys reach a Wayland client from outside),
# its panels looked at through weston's screenshooter. The compositor's own time is read on
# each side apart and kept out of the ratio.

# wayland_program_side ROUND: sets PROGRAM_SPENT and WESTON_SPENT.
wayland_program_side() {
    local dir
    dir=$(mktemp -d "$tmp/program.XXXXXX")
    cd "$dir"
    LANG=C.UTF-8 LC_ALL='' QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >program.log 2>&1 &
    PROGRAM_PID=$!
    track "$PROGRAM_PID"
    wait_main_window_alone 30 "wayland-$1-started"
    wl_scene_on_both_cameras "$probe"
    wl_panels_move "wayland-$1-settled"
    sleep "$settle"
    measure "wayland-scene: the program" "$PROGRAM_PID" "$WESTON_PID"
    PROGRAM_SPENT=$SPENT WESTON_SPENT=$OTHER_SPENT
    wl_panels_move "wayland-$1-measured"
    stop "$PROGRAM_PID"
    cd "$tmp"
}

# wayland_bare_sides: both bare rows, the waylandsink one first.
wayland_bare_sides() {
    bare_side wayland-scene "$WESTON_PID"
    WL_BARE_SPENT=$BARE_SPENT WL_BARE_FPS=$BARE_FPS WL_BARE_WESTON=$BARE_DISPLAY_SPENT
    bare_side wayland-scene-fakesink "$WESTON_PID"
    FAKE_BARE_SPENT=$BARE_SPENT FAKE_BARE_FPS=$BARE_FPS FAKE_BARE_WESTON=$BARE_DISPLAY_SPENT
}

wayland_case() {
    local c=wayland-scene round line runtime=${XDG_RUNTIME_DIR-} session=${DBUS_SESSION_BUS_ADDRESS-}
    bare_args wayland-scene
    record text "$c" "both cameras on the dialog's default (built-in test scene), on Qt's wayland platform" "$BARE_TEXT"
    bare_args wayland-scene-fakesink
    record text "$c-fakesink" "the same program runs, for reference" "$BARE_TEXT"
    mkdir -p "$tmp/shots"
    shots=$tmp/shots workdir=$tmp
    # The compositor first, so that the accessibility bus's socket goes into its runtime folder.
    start_compositor "$tmp"
    track "$WESTON_PID"
    start_accessibility_bus
    track "$SESSION_BUS_PID"
    track "$A11Y_LAUNCHER_PID"
    for ((round = 1; round <= rounds; round++)); do
        if ((round % 2)); then
            wayland_program_side "$round"
            wayland_bare_sides
        else
            wayland_bare_sides
            wayland_program_side "$round"
        fi
        record cost "$c" "$round" "$PROGRAM_SPENT" "$WL_BARE_SPENT" "$WESTON_SPENT" "$WL_BARE_FPS" "$WL_BARE_WESTON"
        record cost "$c-fakesink" "$round" "$PROGRAM_SPENT" "$FAKE_BARE_SPENT" "$WESTON_SPENT" "$FAKE_BARE_FPS" "$FAKE_BARE_WESTON"
        for line in "$c" "$c-fakesink"; do
            line=$("$report" round "$figures" "$line" "$round") || fail "$c: a bare pipeline took no processor time at all"
            say "$line"
        done
    done
    stop "$WESTON_PID"
    stop "$A11Y_LAUNCHER_PID"
    stop "$SESSION_BUS_PID"
    unset WAYLAND_DISPLAY
    if [ -n "$runtime" ]; then export XDG_RUNTIME_DIR=$runtime; else unset XDG_RUNTIME_DIR; fi
    if [ -n "$session" ]; then export DBUS_SESSION_BUS_ADDRESS=$session; else unset DBUS_SESSION_BUS_ADDRESS; fi
    say "$("$report" case "$figures" "$c")"
}

# ---------------------------------------------------------------------------------------------
record meta started_at "$(date -u '+%Y-%m-%d %H:%M UTC')"
record meta load_before "$(cut -d' ' -f1-3 /proc/loadavg)"
record meta processors "$(nproc)"
record meta program "$program"
record meta build_type "$build_type"
record meta revision "$revision"
record meta clock_tick "$clock_tick"
record meta seconds_per_side "$seconds_per_side"
record meta rounds "$rounds"
record meta settle "$settle"
record meta bare_settle "$bare_settle"
cd "$tmp"
for c in "${expanded[@]}"; do
    say "== $c"
    case $c in
        start-*) start_case "$c" ;;
        wayland-scene) wayland_case ;;
        *) cost_case "$c" ;;
    esac
done
record meta load_after "$(cut -d' ' -f1-3 /proc/loadavg)"

"$report" table "$figures" | tee "$results/preview.md"
say "results in $results/preview.md"
