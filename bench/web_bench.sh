#!/usr/bin/env bash
# Builds the web edition, installs the browser driver of the tests and prints the web
# edition's figures beside their targets (RUNS=9 start-ups by default).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh chromium
scripts/web.sh --no-serve
npm ci --prefix tests/web --no-audit --no-fund >/dev/null
exec node bench/web_bench.mjs
