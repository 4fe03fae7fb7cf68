#!/usr/bin/env bash
# Installs what the pty benchmark needs, then runs it; the arguments go to pty_bench.py.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh cmake g++ gcc make python3 libncurses-dev
exec python3 bench/pty_bench.py "$@"
