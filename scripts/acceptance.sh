#!/usr/bin/env bash
# The acceptance walks (tests/acceptance/walks.py): the real wizard, started
# by scripts/run.sh on the stand-in and the device lab, walked through the
# desktop accessibility tree on a virtual display with its own session bus.
#
#   scripts/acceptance.sh [walk ...]     all walks when none is named
#
# Installs what is missing and builds first. Exits non-zero when a walk not
# listed in tests/acceptance/known-failing fails. Screens of each end are
# saved in build/acceptance/. RESTOVO_ACCEPTANCE_SCALE sets the program
# clock's speed-up (default 40); RESTOVO_BUILD_LOCK names a file to hold
# with flock while building (machines shared by several builds).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
if [ -n "${RESTOVO_BUILD_LOCK:-}" ]; then
  flock "$RESTOVO_BUILD_LOCK" scripts/build.sh
else
  scripts/build.sh
fi
mkdir -p build/acceptance
rm -f build/acceptance/*.png

# Qt joins the accessibility bus without a desktop's settings; the session
# bus starts the AT-SPI bus and its registry when first asked.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export NO_AT_BRIDGE=0
unset QT_QPA_PLATFORM
start=$(date +%s)
rc=0
timeout --kill-after=30 "${RESTOVO_ACCEPTANCE_TIMEOUT:-2700}" \
  xvfb-run -a -s "-screen 0 1920x1080x24" \
  dbus-run-session -- /usr/bin/python3 tests/acceptance/walks.py "$@" || rc=$?
printf 'caminhadas: %d s no total\n' "$(( $(date +%s) - start ))"
exit $rc
