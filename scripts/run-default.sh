#!/usr/bin/env bash
# The main job: builds the native target and plays the default story with the
# stand-in host, printing the host log with the simulated time. Extra
# arguments go to `ue4ss-sim run` (e.g. scenario files; see docs/scenarios.md).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset linux >/dev/null
cmake --build --preset linux --target ue4ss_sim_host mloaf_mod fixture_trellis fixture_trellis_no_export
exec build/linux/bin/ue4ss-sim run --time "$@"
