#!/usr/bin/env bash
# Times the stages of .ci/run in a checkout, each on its own, and appends one line per stage
# to <prefix>.stages (the stage's output goes to <prefix>.<stage>.log). Between the two test
# stages it times what ./run.sh does before the window opens, in the tree ./test.sh built.
#   scripts/measure-ci.sh <checkout> <prefix> [cold|warm]
# cold (the default) compiles without the compiler cache; warm uses it as it is.
# Pin it to the cores to measure with, e.g. taskset -c 6,7 scripts/measure-ci.sh ...
set -uo pipefail
checkout=$(cd "$1" && pwd)
prefix=$2
mode=${3:-cold}
cd "$checkout"
if [ "$mode" = cold ]; then export CCACHE_DISABLE=1; fi
export TRANSVELOR_SANITIZE=1
exec 3>>"$prefix.stages"
echo "# $(date -u +%FT%TZ) $mode, $(nproc) cores, $(git -C "$checkout" rev-parse --short HEAD)" >&3
# CPU seconds (user + system) of the finished children of this shell. On a loaded machine
# the CPU time of a stage, divided by the cores, says more than its wall time.
children_cpu() {
  awk -v hz="$(getconf CLK_TCK)" '{ printf "%d", ($16 + $17) / hz }' /proc/$$/stat
}
stage() {
  local name=$1; shift
  local start cpu; start=$(date +%s); cpu=$(children_cpu)
  "$@" >"$prefix.$name.log" 2>&1
  local rc=$?
  echo "$name $(( $(date +%s) - start )) s cpu=$(( $(children_cpu) - cpu )) s rc=$rc" >&3
  return $rc
}
stage install ./scripts/install-deps.sh &&
stage configure-ci cmake --preset ci &&
stage build-ci cmake --build --preset ci &&
stage test-ci ctest --test-dir build/ci --output-on-failure -j "$(nproc)" &&
stage run-sh bash -c './scripts/install-deps.sh && cmake --preset ci && cmake --build --preset ci --target Transvelor' &&
stage configure-asan cmake --preset asan &&
stage build-asan cmake --build --preset asan &&
stage test-asan ctest --preset asan -j "$(nproc)"
