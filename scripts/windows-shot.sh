#!/usr/bin/env bash
# Starts the Windows build's restovo.exe under wine on a fresh demo catalogue
# (written by the Linux build's tools/restovo-demo-catalogue) in a virtual X
# display, and saves a picture of the screen once the first screen is up
# (after closing the notice that the update server did not answer).
#   scripts/windows-shot.sh [picture.png]   (default build-windows/wine-first-screen.png)
# RESTOVO_SHOT_WAIT: seconds to wait for the window (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$PWD"
out="$(realpath -m "${1:-build-windows/wine-first-screen.png}")"
exe="$repo/build-windows/bin/restovo.exe"
generator="$repo/build/tools/restovo-demo-catalogue/restovo-demo-catalogue"
[ -x "$exe" ] || { echo "windows-shot: no $exe (scripts/build-windows.sh)" >&2; exit 2; }
[ -x "$generator" ] || { echo "windows-shot: no $generator (scripts/build.sh)" >&2; exit 2; }
CACHE="${RESTOVO_WINDOWS_CACHE:-$HOME/.cache/restovo-windows}"
export WINEPREFIX="${RESTOVO_WINEPREFIX:-$CACHE/wineprefix}" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

home=$(mktemp -d /tmp/restovo-wine-home.XXXXXX)
trap 'rm -rf "$home"' EXIT
QT_QPA_PLATFORM=offscreen "$generator" "$home" --imagens "$home/WinMemoryCache" >/dev/null
# Wine shows the Linux root as drive Z:.
export RESTOVO_HOME="Z:${home//\//\\}" TEMP="Z:${home//\//\\}"
mkdir -p "$(dirname "$out")"
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  wine "$0" >"$1/wine.log" 2>&1 &
  for _ in $(seq "${RESTOVO_SHOT_WAIT:-60}"); do
    sleep 1
    xwininfo -root -tree 2>/dev/null | grep -q "Restovo" && break
  done
  sleep 5
  # No update server answers here: its notice comes first; OK closes it.
  # (The notice sits centred on the 1280x800 screen; its OK button is here.)
  xdotool mousemove 638 494 click 1 2>/dev/null || true
  sleep 3
  import -window root "$2"
  wineserver -k 2>/dev/null || true
' "$exe" "$home" "$out"
echo "windows-shot: $out"
