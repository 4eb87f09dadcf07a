#!/usr/bin/env bash
# Sets up, builds and runs every test. With --sanitize the same runs under AddressSanitizer
# and UndefinedBehaviorSanitizer in a build folder of its own.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
if [ "${1:-}" = "--sanitize" ]; then
  export BUILD_DIR=$here/build-sanitize BUILD_TYPE=Debug
  "$here/scripts/build.sh" -DCHANGECAM_SANITIZE=ON
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # Qt and fontconfig keep caches alive to the end of the process; those are not our leaks.
  export LSAN_OPTIONS=suppressions=$here/tests/lsan.supp
else
  export BUILD_DIR=$here/build
  "$here/scripts/build.sh"
fi
ctest --test-dir "$BUILD_DIR" --output-on-failure -j2
