#!/usr/bin/env bash
# Prints the time the catalogue table spends filtering and ordering 10,000 tracks on each key
# of a query typed letter by letter, with two facets set. Needs only the interface's packages.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here/interface"
npx vitest run --config bench/vitest.config.ts --silent=false bench/filterKeystrokes.measure.ts
