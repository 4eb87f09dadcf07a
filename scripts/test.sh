#!/usr/bin/env bash
# Sets up, builds and runs every test. With --sanitize the same runs under AddressSanitizer
# and UndefinedBehaviorSanitizer in a build folder of its own.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
if [ "${1:-}" = "--sanitize" ]; then
  export BUILD_DIR=$here/build-sanitize BUILD_TYPE=Debug
  "$here/scripts/build.sh" -DCHANGECAM_SANITIZE=ON
  # Whole stacks for every allocation: the suppressions name functions deep inside GLib and
  # GStreamer, which a fast unwind does not reach.
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:fast_unwind_on_malloc=0
  # GObjects and GStreamer's messages and buffers come from GLib's slice allocator, whose slabs
  # would hide a leaked pipeline from the leak checker; plain malloc shows it.
  export G_SLICE=always-malloc
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # Only what is not ours is suppressed (see the file).
  export LSAN_OPTIONS=suppressions=$here/tests/lsan.supp
else
  export BUILD_DIR=$here/build
  "$here/scripts/build.sh"
fi
ctest --test-dir "$BUILD_DIR" --output-on-failure -j2
