#!/usr/bin/env bash
# Prints the time of turning a 100,000-file music folder's index into scan findings and the
# scan model, and the heap after, beside its anchor: index_place of the same tree through
# the test host. Needs the test host: build first (ninja -C build tunewell-testhost).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here/interface"
TUNEWELL_TESTHOST=${TUNEWELL_TESTHOST:-$here/build/src/tools/tunewell-testhost} \
  npx vitest run --config bench/vitest.config.ts --pool=forks --execArgv=--expose-gc --silent=false bench/scanModel.measure.ts
