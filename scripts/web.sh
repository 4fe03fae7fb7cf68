#!/usr/bin/env bash
# Builds the web edition, one HTML file, into build-web/skormandubelizor.html and serves it
# on 127.0.0.1 (port 8080, or PORT); --no-serve only builds.
set -euo pipefail
cd "$(dirname "$0")/.."
serve=1
case "${1:-}" in
  "") ;;
  --no-serve) serve=0 ;;
  *) echo "usage: scripts/web.sh [--no-serve]" >&2; exit 2 ;;
esac
scripts/install-deps.sh cmake make emscripten console-data nodejs python3
# emscripten's tools find their node modules (acorn) in Debian's place only through this.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S web -B build-web >/dev/null
cmake --build build-web -j"$(nproc)" >/dev/null
echo "built build-web/skormandubelizor.html"
[ "$serve" -eq 1 ] || exit 0
port="${PORT:-8080}"
echo "serving http://127.0.0.1:$port/skormandubelizor.html (Ctrl+C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web
