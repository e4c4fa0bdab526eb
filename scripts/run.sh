#!/usr/bin/env bash
# Installs, builds and starts the wizard (under xvfb-run when there is no display).
#
#   scripts/run.sh          the wizard on this machine's device lab and the
#                           local server stand-in (scripts/standin.sh), with
#                           the lab panel beside it; working folder
#                           RESTOVO_HOME (default ~/bel-restovo-lab)
#   scripts/run.sh --real   the configured servers and real hardware; working
#                           folder RESTOVO_HOME (default ~/bel-restovo)
#
# Ctrl+C or closing the wizard stops everything this script started.
# RESTOVO_CLOCK_SCALE=20 makes the program and the simulated tools run 20
# times faster (a 12-minute rewrite in 36 s). The stand-in serves each
# connection at RESTOVO_STANDIN_RATE (default 32k here, so the download
# screens can be followed; 0 for no limit). RESTOVO_RUN_NO_BUILD=1 skips
# the installation and build steps (scripts/acceptance.sh has done them).
# RESTOVO_BIN=/usr/bin/restovo runs an installed program (the Debian package)
# instead of the build's, with the same stand-in and lab, which still come
# from the build.
# "Voltar ao início" restarts the wizard in its own process, so this script
# keeps following it and the stand-in and the panel stay up.
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$(pwd)"
wizard="${RESTOVO_BIN:-build/src/restovo}"
real=0
if [ "${1:-}" = "--real" ]; then real=1; shift; fi
if [ "${RESTOVO_RUN_NO_BUILD:-0}" != 1 ]; then
  scripts/install-deps.sh
  scripts/build.sh
fi

no_display=0
[ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && no_display=1

if [ $real -eq 1 ]; then
  # A new installation has no catalogue yet: write the demo one, with pictures
  # in the picture cache folder the program reads (TEMP, else the temp folder).
  home="${RESTOVO_HOME:-$HOME/bel-restovo}"
  if [ ! -f "$home/restovo.mdb" ]; then
    build/tools/restovo-demo-catalogue/restovo-demo-catalogue "$home" \
      --imagens "${TEMP:-${TMPDIR:-/tmp}}/WinMemoryCache"
  fi
  unset RESTOVO_LAB_ROOT
  # Our diskpart work-alike (UDisks2 on a real desktop) for the recovery pendrives.
  export PATH="$repo/build/tools/diskpart:$PATH"
  if [ $no_display -eq 1 ]; then
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$wizard" "$@"
  fi
  exec "$wizard" "$@"
fi

# The lab: its own working folder, the stand-in's content and settings, the
# simulated machine.
export RESTOVO_HOME="${RESTOVO_HOME:-$HOME/bel-restovo-lab}"
export RESTOVO_LAB_ROOT="${RESTOVO_LAB_ROOT:-$repo/build/lab}"
export RESTOVO_STANDIN_DIR="${RESTOVO_STANDIN_DIR:-$repo/build/standin}"
export RESTOVO_STANDIN_RATE="${RESTOVO_STANDIN_RATE:-32k}"
mkdir -p "$RESTOVO_HOME"
build/tools/lab/restovo-lab init > /dev/null
# The lab's adb and diskpart stand in for the installed helpers (the program
# never takes its helpers from the working folder when they are installed).
build/tools/lab/restovo-lab install-adb "$RESTOVO_LAB_ROOT/bin" > /dev/null
export RESTOVO_HELPER_DIRS="$RESTOVO_LAB_ROOT/bin"
# The simulated machine has the USB access rules installed, so the rewrite
# flows go straight on; remove this file to see the program ask for them.
mkdir -p "$RESTOVO_LAB_ROOT/etc/udev/rules.d"
cp resources/udev/70-restovo-usb.rules "$RESTOVO_LAB_ROOT/etc/udev/rules.d/"

standin_pid=""
panel_pid=""
cleanup() {
  [ -n "$panel_pid" ] && kill "$panel_pid" 2>/dev/null || true
  if [ -n "$standin_pid" ]; then
    scripts/standin.sh stop > /dev/null 2>&1 || true
    kill "$standin_pid" 2>/dev/null || true
    wait "$standin_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

out="$(mktemp)"
RESTOVO_STANDIN_WATCH_PID=$$ scripts/standin.sh start > "$out" 2>&1 &
standin_pid=$!
for _ in $(seq 600); do
  grep -q "pronto" "$out" && break
  kill -0 "$standin_pid" 2>/dev/null || { cat "$out" >&2; rm -f "$out"; exit 1; }
  sleep 0.2
done
grep -q "pronto" "$out" || { cat "$out" >&2; rm -f "$out"; exit 1; }
printf 'servidor local: %s (arquivos e registros em %s)\n' "$(head -n1 "$out")" "$RESTOVO_STANDIN_DIR"
printf 'laboratório: %s (build/tools/lab/restovo-lab status)\n' "$RESTOVO_LAB_ROOT"
rm -f "$out"

panel=build/tools/lab-panel/restovo-lab-panel
if [ $no_display -eq 1 ]; then
  xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
    panel="$1"; shift
    [ -x "$panel" ] && { "$panel" & p=$!; }
    "$@"; rc=$?
    [ -n "${p:-}" ] && kill "$p" 2>/dev/null
    exit $rc' run "$panel" "$wizard" "$@" || exit $?
else
  if [ -x "$panel" ]; then "$panel" & panel_pid=$!; fi
  "$wizard" "$@" || exit $?
fi
