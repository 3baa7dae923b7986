#!/usr/bin/env bash
# Prints the time of the found dialog's apply for 1,000 new tracks of five WAV files each,
# beside its anchor (the same tracks made and their files written directly) in the same run.
# Needs the test host: build first (ninja -C build tunewell-testhost).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here/interface"
TUNEWELL_TESTHOST=${TUNEWELL_TESTHOST:-$here/build/src/tools/tunewell-testhost} \
  npx vitest run --config bench/vitest.config.ts --silent=false bench/foundApply.measure.ts
