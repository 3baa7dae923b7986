#!/usr/bin/env bash
# Builds everything and runs every test: native (CTest), interface (Vitest) and end to end
# (the real program under Xvfb). Prints each runner's summary; exits non-zero on any failure.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
export BUILD_DIR=$build
status=0

"$here/scripts/build.sh" -DTUNEWELL_TESTS=ON -DTUNEWELL_FUZZ=ON || exit 1

echo "== native tests (ctest)"
(cd "$build" && ctest -j"$(nproc)" --output-on-failure --timeout 600) || status=1

echo "== interface tests (vitest)"
(cd "$here/interface" && TUNEWELL_TESTHOST="$build/src/tools/tunewell-testhost" npx vitest run) || status=1

if [ -x "$here/tests/e2e/run.sh" ]; then
  echo "== end to end (Xvfb + WebKitWebDriver)"
  "$here/tests/e2e/run.sh" || status=1
fi

exit $status
