#!/usr/bin/env bash
# Prints the time of loading a 10,000-track catalogue through the real bridge, beside its
# anchors: a plain scan of the same rows through the SQLite C API, and parsing the answers.
# Needs the test host and the anchor: build first (scripts/build.sh, or
# ninja -C build tunewell-testhost load_tracks_anchor).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here/interface"
TUNEWELL_TESTHOST=${TUNEWELL_TESTHOST:-$here/build/src/tools/tunewell-testhost} \
  npx vitest run --config bench/vitest.config.ts --silent=false bench/loadTracks.measure.ts
