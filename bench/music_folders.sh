#!/usr/bin/env bash
# Prints the Files tab's refresh over 10,000 tracks and a cached index of 100,000 files (rows
# and counts, the whole refresh, reopening with nothing changed) beside its anchor, the found
# dialog's matching of the same data, in the same run. Needs the test host: build first
# (ninja -C build tunewell-testhost).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here/interface"
TUNEWELL_TESTHOST=${TUNEWELL_TESTHOST:-$here/build/src/tools/tunewell-testhost} \
  npx vitest run --config bench/vitest.config.ts --silent=false bench/musicFolders.measure.ts
