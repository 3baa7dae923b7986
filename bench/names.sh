#!/usr/bin/env bash
# Prints the speed of the music files' name analysis on 100,000 file names against its
# anchor (NFKC, lower case, split), cold and warm, and the heap after 200,000 and
# 1,000,000 distinct names. Needs no build; the interface's npm packages only.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here/interface"
npx vitest run --config bench/vitest.config.ts --silent=false bench/names.measure.ts
