#!/usr/bin/env bash
# Prints the times of the CSV export of 10,000 tracks on 30 platforms (preset "Everything"):
# reading, the table, the writer and the whole export with the save, beside Python's csv
# module writing the same rows. Needs the test host: build first (scripts/build.sh, or
# ninja -C build tunewell-testhost) and python3.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here/interface"
TUNEWELL_TESTHOST=${TUNEWELL_TESTHOST:-$here/build/src/tools/tunewell-testhost} \
  npx vitest run --config bench/vitest.config.ts --silent=false bench/exportCsv.measure.ts
