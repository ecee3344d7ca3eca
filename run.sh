#!/usr/bin/env bash
# Sets everything up, builds Transvelor and starts it with the given arguments.
# Builds in build/ci, the tree ./test.sh builds and tests (optimised, -O2), so a checkout
# compiles its sources once for both.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake --preset ci >/dev/null
cmake --build --preset ci --target Transvelor
exe=build/ci/src/Applications/Ostrane/Transvelor
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display found, starting Transvelor under xvfb-run"
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$exe" "$@"
fi
exec "$exe" "$@"
