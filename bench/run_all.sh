#!/usr/bin/env bash
# Builds the benchmarks in the build type that scripts/build.sh makes (RelWithDebInfo unless
# BUILD_TYPE says otherwise), so that the figures are those of the build users run, and runs
# them all, one after the other, in one run on this machine. The figures in
# docs/performance.md come from this script.
# Usage: bench/run_all.sh [output-folder]   (default: build-bench/results)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/build-bench
out=${1:-$build/results}
"$here/scripts/setup.sh"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} -DCHANGECAM_BENCH=ON \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target detect_bench sampling_bench bench_bmp_load video_bench preview_bench tick_bench soak responsiveness
mkdir -p "$out"
export QT_QPA_PLATFORM=offscreen
run() {
  local name=$1; shift
  echo "== $name" >&2
  "$@" | tee "$out/$name.txt"
}
# Each set's run against the plain loop is a ratio within one run: three repetitions, medians.
run pixel_work "$build/bench/detect/detect_bench" --benchmark_min_time=1 --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true
run preview_sampling "$build/bench/activity/sampling_bench" --benchmark_min_time=1 --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true
run bmp_load "$build/bench/graphics/bench_bmp_load" --benchmark_min_time=1
run tick "$build/bench/app/tick_bench" --benchmark_min_time=2
run sources "$build/bench/video/video_bench"
run previews "$build/bench/capture/preview_bench" 10
run responsiveness_mjpeg "$build/bench/app/responsiveness" 6 mjpeg
run responsiveness_rtsp "$build/bench/app/responsiveness" 6 rtsp
echo "results in $out" >&2
