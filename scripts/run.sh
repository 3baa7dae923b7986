#!/usr/bin/env bash
# Builds Tunewell and starts it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/build.sh"
exec "${BUILD_DIR:-$here/build}/src/app/tunewell"
