#!/usr/bin/env bash
# Installs, builds and starts the wizard (under xvfb-run when there is no display).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" build/src/restovo "$@"
fi
exec build/src/restovo "$@"
