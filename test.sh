#!/usr/bin/env bash
# Sets everything up, builds everything in build/ci (the tree ./run.sh starts the program
# from; the benchmarks are compiled too, so they keep building) and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake --preset ci >/dev/null
cmake --build --preset ci
ctest --test-dir build/ci --output-on-failure -j "$(nproc)"

# With TRANSVELOR_SANITIZE=1, the libraries without widgets and their tests once more
# under AddressSanitizer and UndefinedBehaviorSanitizer.
if [ "${TRANSVELOR_SANITIZE:-0}" = 1 ]; then
  cmake --preset asan >/dev/null
  cmake --build --preset asan
  ctest --preset asan -j "$(nproc)"
fi
