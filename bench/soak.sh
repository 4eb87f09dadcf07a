#!/usr/bin/env bash
# Hours unattended in minutes: the real program (the build users get) on a virtual display of
# its own, set up through its dialogs as a user sets it up, then left alone while its cameras
# misbehave. Once a minute its resident memory, descriptors, memory files (memfd) and threads
# are read from /proc, and the X server's mappings of shared memory; the report gives each
# one's growth per hour, fitted over the samples after the first minute.
#
# Usage: bench/soak.sh [--program PATH] [CASE...]
#   cases (both unless named; they run side by side, each with its own display and servers):
#     flap          both cameras on one RTSP camera behind a password, backgrounds captured and
#                   detection running; the camera's server killed and started again on its port
#                   every FLAP_SECONDS
#     unreachable   camera 1 on an RTSP URL, camera 2 on an HTTP one, where nobody listens
#
# Environment:
#   MINUTES=10            how long each case runs (60 for the figures in docs/performance.md)
#   FLAP_SECONDS=10       the flap case's period
#   WARMUP_MINUTES=5      memory growth is fitted from this minute on (caches fill at first)
#   BUILD_TYPE            build type when building (scripts/build.sh's, RelWithDebInfo)
#
# Goals: resident memory grows by less than 5 MB an hour (judged in runs of 30 minutes or
# more); descriptors, memory files and threads stay flat (within a handful). Results: stdout
# and build-bench/results/soak.md, the samples in build-bench/results/soak-CASE.csv, the program's
# threads by name at minute 1 and at the end in build-bench/results/soak-CASE-threads.csv. Exits
# non-zero when a goal is missed.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/build-bench
results=$build/results
program=${PROGRAM:-}
minutes=${MINUTES:-10}
warmup=${WARMUP_MINUTES:-5}
flap_seconds=${FLAP_SECONDS:-10}
if [ "${1:-}" = --program ]; then
    program=$2
    shift 2
fi
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(flap unreachable)

# shellcheck source-path=SCRIPTDIR source=../tests/e2e/lib.sh
. "$here/tests/e2e/lib.sh"
readonly USER_NAME=soak PASSWORD=s0ak-night
readonly DIALOG1='^Video source - My Capture Window$' DIALOG2='^Video source - My Capture Window2$'

say() { echo "soak: $*" >&2; }

"$here/scripts/setup.sh" >&2
if [ -z "$program" ]; then
    say "building the program as users get it (${BUILD_TYPE:-RelWithDebInfo}) in $build"
    BUILD_DIR=$build BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} nice "$here/scripts/build.sh" \
        -DCHANGECAM_BENCH=ON -DBUILD_TESTING=OFF >&2
    program=$build/app/changecam
else
    program=$(realpath "$program")
    [ -f "$build/CMakeCache.txt" ] || cmake -S "$here" -B "$build" -G Ninja \
        -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" -DCHANGECAM_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
    nice cmake --build "$build" --target rtsp_test_server mjpeg_test_server >&2
fi
rtsp_server=$build/tests/servers/rtsp_test_server
mjpeg_server=$build/tests/servers/mjpeg_test_server
revision=$(git -C "$here" describe --always --dirty 2>/dev/null || echo unknown)
mkdir -p "$results"

# ---------------------------------------------------------------------------------------------
# One case, in a subshell of its own: everything it starts is ended on its way out.

# sample PID XVFB_PID MINUTE: one CSV row of what the program holds.
sample() {
    local pid=$1 rss fds memfds threads xshm
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")
    fds=$(find "/proc/$pid/fd" -mindepth 1 2>/dev/null | wc -l)
    memfds=$(find "/proc/$pid/fd" -mindepth 1 -lname '/memfd:*' 2>/dev/null | wc -l)
    threads=$(find "/proc/$pid/task" -mindepth 1 -maxdepth 1 2>/dev/null | wc -l)
    # What the display server has attached of the program's frames and shared buffers.
    xshm=$(grep -c -e '/memfd:' -e 'SYSV' "/proc/$2/maps" || true)
    echo "$3,$rss,$fds,$memfds,$threads,$xshm"
}

# threads_by_name PID: the program's threads counted by name, as "name,count" lines sorted by
# name. A name is cut at its first digit: one pipeline's "multiqueue12:src" and a later one's
# "multiqueue125:s" (the kernel keeps 15 characters of a name) are the same thread. A decoder's
# helper threads take the name of the thread that made them.
threads_by_name() {
    cat /proc/"$1"/task/*/comm 2>/dev/null | sed 's/[0-9].*//' | sort | uniq -c |
        awk '{ n = $1; sub(/^ *[0-9]+ /, ""); print $0 "," n }' | LC_ALL=C sort -t, -k1,1
}

# fill_url DIALOG URL: "Network camera" picked by its first letter, then the URL, the user and
# the password in tab order, then OK.
fill_url() {
    local dialog
    dialog=$(wait_window "$1" 15)
    sleep 0.5
    press "$dialog" n Tab ctrl+a
    xdo type --delay 10 "$2"
    press "$dialog" Tab ctrl+a
    xdo type --delay 10 "$USER_NAME"
    press "$dialog" Tab ctrl+a
    xdo type --delay 10 "$PASSWORD"
    sleep 0.2
    press "$dialog" Return
    wait_no_window "$1" 10
}

# start_server PROGRAM PORT OUT: a test camera on 127.0.0.1 (PORT 0: the system's choice);
# returns once it listens, its pid in server.pid.
start_server() {
    "$1" --port "$2" --user "$USER_NAME" --password "$PASSWORD" >"$3" 2>&1 &
    local pid=$! start
    # Killed on purpose: the shell need not say so.
    disown "$pid" 2>/dev/null || true
    echo "$pid" >server.pid
    start=$(now)
    until grep -q '^listening ' "$3"; do
        kill -0 "$pid" 2>/dev/null || fail "the test server $1 ended: $(cat "$3")"
        before_deadline "$start" 30 || fail "the test server $1 did not listen within 30 s"
        sleep 0.1
    done
}
stop_server() {
    [ -f server.pid ] || return 0
    kill -9 "$(cat server.pid)" 2>/dev/null || true
    rm -f server.pid
}

flapper=""
end_case() {
    local status=$?
    [ -z "$flapper" ] || kill "$flapper" 2>/dev/null || true
    stop_server
    stop_leftover
    [ -z "${XVFB_PID:-}" ] || kill "$XVFB_PID" 2>/dev/null || true
    if [ "$status" -eq 0 ]; then
        rm -rf "$workdir"
    else
        say "kept $workdir for a look (program.log, server.out)"
    fi
}

run_case() {
    local name=$1 csv=$results/soak-$1.csv port minute
    workdir=$(mktemp -d "/tmp/changecam-soak-$name.XXXXXX")
    cd "$workdir"
    XVFB_PID=""
    trap end_case EXIT
    start_virtual_display "$workdir"
    start_server "$rtsp_server" 0 server.out
    port=$(sed -n 's/^listening //p' server.out | head -1)
    # Nobody listens there once it has gone.
    [ "$name" != unreachable ] || stop_server
    start_program "$program"
    local url1=rtsp://127.0.0.1:$port/h264 url2=rtsp://127.0.0.1:$port/h264
    [ "$name" = unreachable ] && url2=http://127.0.0.1:$port/video.mjpg
    # shellcheck disable=SC2086
    click $BUTTON1
    fill_url "$DIALOG1" "$url1"
    # shellcheck disable=SC2086
    click $BUTTON4
    fill_url "$DIALOG2" "$url2"
    if [ "$name" = flap ]; then
        sleep 5
        # shellcheck disable=SC2086
        click $BUTTON2
        sleep 2
        # shellcheck disable=SC2086
        click $BUTTON3
        # The camera goes and comes back on the same port, for as long as the case runs.
        (
            while sleep "$flap_seconds"; do
                stop_server
                sleep 1
                start_server "$rtsp_server" "$port" server.out
            done
        ) &
        flapper=$!
    fi
    say "$name: running $minutes min (program $PROGRAM_PID)"
    echo "minute,rss_kib,descriptors,memfds,threads,x_server_shm_maps" >"$csv"
    for ((minute = 0; minute <= minutes; minute++)); do
        [ "$minute" -eq 0 ] || sleep 60
        kill -0 "$PROGRAM_PID" 2>/dev/null || fail "$name: the program ended at minute $minute"
        sample "$PROGRAM_PID" "$XVFB_PID" "$minute" >>"$csv"
        [ "$minute" -ne 1 ] || threads_by_name "$PROGRAM_PID" >threads-start
    done
    # Which threads there were at minute 1 and at the end: what grew shows by its name.
    threads_by_name "$PROGRAM_PID" >threads-end
    {
        echo "thread,at_minute_1,at_the_end"
        LC_ALL=C join -t, -a1 -a2 -e0 -o 0,1.2,2.2 threads-start threads-end
    } >"$results/soak-$name-threads.csv"
    [ -z "$(find_window 'changecam|Error|錯誤')" ] || shot "$results/soak-$name-box.png"
    shot "$results/soak-$name.png"
}

# growth CSV COLUMN: least-squares slope per hour of a column from minute WARMUP_MINUTES (or 1,
# for a run shorter than twice that) to the end.
growth() {
    local from=$warmup last
    last=$(tail -1 "$1" | cut -d, -f1)
    [ "$last" -ge $((2 * warmup)) ] || from=1
    awk -F, -v c="$2" -v w="$from" 'NR > 1 && $1 >= w { n++; x = $1; y = $c; sx += x; sy += y; sxx += x * x; sxy += x * y }
        END { d = n * sxx - sx * sx; printf "%.1f", (d > 0 ? 60 * (n * sxy - sx * sy) / d : 0) }' "$1"
}
# change CSV COLUMN: the median of the last three samples less that of minutes 1 to 3 (in a run
# of under five minutes, the last sample less minute 1's); a sample taken during a reconnect
# holds that attempt's few extra descriptors and threads for a moment.
change() {
    awk -F, -v c="$2" 'function med(a, b, d) { return a < b ? (b < d ? b : (a < d ? d : a)) : (a < d ? a : (b < d ? d : b)) }
        NR > 1 { v[NR - 1] = $c; n = NR - 1 }
        END { if (n >= 6) print med(v[n], v[n - 1], v[n - 2]) - med(v[2], v[3], v[4])
              else print (v[n] - v[(n > 1) ? 2 : 1]) }' "$1"
}
value_at() { awk -F, -v c="$2" -v r="$3" 'NR > 1 { v[NR] = $c; last = NR } END { print r == "first" ? v[3] : v[last] }' "$1"; }

pids=()
for c in "${cases[@]}"; do
    case $c in flap | unreachable) ;; *) say "no case $c"; exit 2 ;; esac
    (run_case "$c") &
    pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
[ "$status" -eq 0 ] || { say "a case failed"; exit 1; }

report=$results/soak.md
{
    echo "Soak: $minutes min a case, revision $revision, $(date -u '+%Y-%m-%d %H:%M UTC'), program $program"
    # GStreamer's H.264 decoder starts a thread for each processor the machine has, up to 16,
    # whichever of them the program may run on: the count of threads depends on the machine.
    echo "Machine: $(getconf _NPROCESSORS_CONF) processors; threads by name in soak-CASE-threads.csv"
    echo
    echo "| case | what | at minute 1 | at the end | growth | goal |"
    echo "|---|---|---|---|---|---|"
    for c in "${cases[@]}"; do
        csv=$results/soak-$c.csv
        rss_growth=$(awk -v k="$(growth "$csv" 2)" 'BEGIN { printf "%.1f", k / 1024 }')
        echo "| $c | RSS (MB) | $(awk -v k="$(value_at "$csv" 2 first)" 'BEGIN { printf "%.1f", k / 1024 }') | $(awk -v k="$(value_at "$csv" 2 last)" 'BEGIN { printf "%.1f", k / 1024 }') | $rss_growth MB an hour | < 5 MB an hour |"
        for col in 3:descriptors 4:memfds 5:threads 6:x_server_shm_maps; do
            echo "| $c | ${col#*:} | $(value_at "$csv" "${col%%:*}" first) | $(value_at "$csv" "${col%%:*}" last) | $(change "$csv" "${col%%:*}") over the run | within 5 |"
        done
    done
} >"$report"
cat "$report"
# The goals: resident memory grows by less than 5 MB an hour, fitted after the warm-up;
# descriptors, memory files and threads end within 5 of where they started.
missed=0
for c in "${cases[@]}"; do
    csv=$results/soak-$c.csv
    for col in 3:descriptors 4:memfds 5:threads; do
        [ "$(change "$csv" "${col%%:*}")" -le 5 ] || { say "$c: ${col#*:} grew by more than 5"; missed=1; }
    done
    # A few megabytes come and go between samples: a shorter run cannot tell 5 MB an hour.
    if [ "$minutes" -lt 30 ]; then
        say "$c: memory growth not judged in a run under 30 minutes"
    elif awk -v g="$(growth "$csv" 2)" 'BEGIN { exit !(g / 1024 >= 5) }'; then
        say "$c: memory grew by 5 MB an hour or more"
        missed=1
    fi
done
exit "$missed"
