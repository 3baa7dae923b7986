#!/usr/bin/env bash
# Prints the files check's times on 10,000 linked tracks of five files in three music folders
# (a light and a full check with nothing to change) beside gathering the disk state of the
# same catalogue in the same run: minimum and median of RUNS runs (default 3) with the load
# average. Needs the test host: build first (ninja -C build tunewell-testhost).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here/interface"
TUNEWELL_TESTHOST=${TUNEWELL_TESTHOST:-$here/build/src/tools/tunewell-testhost} \
  npx vitest run --config bench/vitest.config.ts --silent=false bench/filesCheck.measure.ts
