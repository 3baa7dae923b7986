#!/usr/bin/env bash
# End to end: the real program under Xvfb, driven by WebKitWebDriver (see e2e.mjs).
# BUILD_DIR names the build folder (default: build/). Prints "N passed, N failed".
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$here/build}
if [ ! -x "$build/src/app/tunewell-automation" ]; then
  echo "e2e: $build/src/app/tunewell-automation is missing (configure with -DTUNEWELL_GUI=ON and build)" >&2
  exit 1
fi
for tool in xvfb-run WebKitWebDriver sqlite3 node identify xdotool; do
  command -v "$tool" >/dev/null || { echo "e2e: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
export NO_AT_BRIDGE=1
exec timeout 600 xvfb-run -a -s "-screen 0 1440x900x24" node "$here/tests/e2e/e2e.mjs" "$build"
