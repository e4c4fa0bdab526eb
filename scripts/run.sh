#!/usr/bin/env bash
# Installs, builds and starts the wizard (under xvfb-run when there is no display).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
# A new installation has no catalogue yet: write the demo one, with pictures
# in the picture cache folder the program reads (TEMP, else the temp folder).
home="${RESTOVO_HOME:-$HOME/bel-restovo}"
if [ ! -f "$home/restovo.mdb" ]; then
  build/tools/restovo-demo-catalogue/restovo-demo-catalogue "$home" \
    --imagens "${TEMP:-${TMPDIR:-/tmp}}/WinMemoryCache"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" build/src/restovo "$@"
fi
exec build/src/restovo "$@"
