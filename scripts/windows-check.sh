#!/usr/bin/env bash
# Builds the Windows programs (scripts/build-windows.sh) and runs the
# device-free suites (platform, catalogue, state, protocol, transfers) under
# wine, through ctest. Suites named in tests/wine-known-failing fail under
# wine for gaps of wine's own: they run as well, but their result is only
# reported. Needs the dependency cache of scripts/windows-deps.sh.
#   scripts/windows-check.sh            build, then run the suites
#   scripts/windows-check.sh -R regex   only the suites matching (ctest -R)
set -euo pipefail
cd "$(dirname "$0")/.."
CACHE="${RESTOVO_WINDOWS_CACHE:-$HOME/.cache/restovo-windows}"
scripts/build-windows.sh

# A wine prefix of its own, made on first use (about 20 s), quiet.
export WINEPREFIX="${RESTOVO_WINEPREFIX:-$CACHE/wineprefix}" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot --init >/dev/null 2>&1 || true
fi

known=()
while read -r suite _; do
  case "$suite" in '' | '#'*) continue ;; esac
  known+=("$suite")
done <tests/wine-known-failing
known_regex="^($(
  IFS='|'
  echo "${known[*]:-none}"
))\$"

status=0
ctest --test-dir build-windows --output-on-failure --timeout 300 -E "$known_regex" "$@" || status=$?
if [ ${#known[@]} -gt 0 ]; then
  echo "windows-check: suites with known wine gaps (tests/wine-known-failing), not counted:"
  # Reported only; their shorter limit is set in tests/CMakeLists.txt.
  ctest --test-dir build-windows -R "$known_regex" 2>&1 | grep -E 'Test +#' || true
fi
# Wine's background server lives on after the suites; end this prefix's.
wineserver -k 2>/dev/null || true
exit $status
