#!/usr/bin/env bash
# Prints the times of reading, analysing, importing and undoing a 10,000-row workbook into a
# 10,000-track catalogue, beside bare multi-row inserts of the same new rows. Needs the test
# host: build first (scripts/build.sh, or ninja -C build tunewell-testhost).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here/interface"
TUNEWELL_TESTHOST=${TUNEWELL_TESTHOST:-$here/build/src/tools/tunewell-testhost} \
  npx vitest run --config bench/vitest.config.ts --silent=false bench/importEngine.measure.ts
