#!/usr/bin/env bash
# Builds the tree with sanitizers and runs the suites under them:
#   scripts/sanitize.sh address   AddressSanitizer + UndefinedBehaviorSanitizer, every suite
#   scripts/sanitize.sh thread    ThreadSanitizer, the suites that run worker threads
# (no argument: both). Build folders: build-asan, build-tsan.
set -euo pipefail
cd "$(dirname "$0")/.."
# Paths relative to the checkout, so another clone hits the same compiler cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
export QT_QPA_PLATFORM=offscreen

# The suites whose code runs worker threads (child processes followed from
# a worker's own loop, downloads, digests, unpacking,
# telemetry and update calls, the responsiveness probe, the rewrite flows
# that end a run, the adb observer, the Spreadtrum downloader's worker with
# the lab's simulated tools).
THREADED='tst_(childprocess|segmenteddownloader|simpledownloader|downloadscreen|md5|unpack|responsiveness|dispatcher|selfupdate|picturecache|protocol|labflows|usbaccess|adbobserver|customization|collectionpoint|spdtthread)$'

# The instrumented code runs several times slower: the suites that race a
# scaled program clock speed it up less (tests/support/TestClockScale.h).
configure_and_build() { # dir sanitizers [targets...]
  local dir=$1 sanitizers=$2
  shift 2
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRESTOVO_SANITIZE="$sanitizers" -DRESTOVO_WERROR=ON \
    -DRESTOVO_PROBE_MAX_GAP_MS=1000
  if [ $# -gt 0 ]; then
    cmake --build "$dir" -j2 --target "$@"
  else
    cmake --build "$dir" -j2
  fi
}

run_address() {
  configure_and_build build-asan address,undefined
  (cd build-asan &&
    RESTOVO_TEST_CLOCK_DIVISOR=4 \
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:strict_string_checks=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --output-on-failure -j2)
}

run_thread() {
  local targets
  targets=$(echo "$THREADED" | sed -E 's/^tst_\(//; s/\)\$$//; s/\|/ /g' | sed -E 's/([a-z]+)/tst_\1/g')
  # shellcheck disable=SC2086
  configure_and_build build-tsan thread $targets restovo-diag restovo-fake-tool restovo-lab
  (cd build-tsan &&
    RESTOVO_TEST_CLOCK_DIVISOR=8 \
    TSAN_OPTIONS="halt_on_error=1 ignore_noninstrumented_modules=1 second_deadlock_stack=1 die_after_fork=0 suppressions=$PWD/../scripts/tsan.supp" \
    ctest --output-on-failure -j2 -R "$THREADED")
}

case "${1:-all}" in
  address) run_address ;;
  thread) run_thread ;;
  all) run_address; run_thread ;;
  *) echo "uso: $0 [address|thread]" >&2; exit 2 ;;
esac
