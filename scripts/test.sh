#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh cmake g++ make pkg-config libgtest-dev libvterm-dev libbenchmark-dev \
  dpkg-dev file gzip groff-base locales clang libclang-rt-14-dev emscripten chromium console-data \
  nodejs
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=ON -DBUILD_BENCHMARKS=ON \
  -DWARNINGS_AS_ERRORS=ON
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
# The fuzzers need clang and its sanitizer runtimes: a build of their own, and a short run.
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTS=OFF \
  -DBUILD_FUZZERS=ON -DWARNINGS_AS_ERRORS=ON
cmake --build build-fuzz -j"$(nproc)" --target editor_fuzzer
ctest --test-dir build-fuzz --output-on-failure
# The web edition: built with emscripten, tested in the system's headless Chromium over the
# DevTools protocol. Debian's npm conflicts with a nodejs that brings its own npm.
command -v npm >/dev/null || scripts/install-deps.sh npm
NODE_PATH=/usr/share/nodejs emcmake cmake -S web -B build-web -DBUILD_WEB_TESTS=ON \
  -DWARNINGS_AS_ERRORS=ON
NODE_PATH=/usr/share/nodejs cmake --build build-web -j"$(nproc)"
npm ci --prefix tests/web --no-audit --no-fund
(cd tests/web && node --test)
