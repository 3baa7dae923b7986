#!/usr/bin/env bash
# Prints the time of loading a 10,000-track catalogue through the real bridge.
# Needs the test host: build first (scripts/build.sh or ninja -C build tunewell-testhost).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here/interface"
TUNEWELL_TESTHOST=${TUNEWELL_TESTHOST:-$here/build/src/tools/tunewell-testhost} \
  npx vitest run --config bench/vitest.config.ts --silent=false bench/loadTracks.measure.ts
