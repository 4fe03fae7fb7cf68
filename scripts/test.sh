#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh cmake g++ make pkg-config libgtest-dev libvterm-dev libbenchmark-dev \
  dpkg-dev file gzip groff-base lintian locales clang libclang-rt-14-dev tmux screen \
  ncurses-bin ncurses-term foot-terminfo emscripten chromium console-data nodejs
# Most end-to-end tests spend their time in the program's pauses: more of them than there
# are processors run side by side.
jobs="$(nproc)"
tests=$((jobs + 4))
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=ON -DBUILD_BENCHMARKS=ON \
  -DWARNINGS_AS_ERRORS=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$tests"
# The unit and end-to-end tests again, program included, under AddressSanitizer and
# UndefinedBehaviorSanitizer: a build of their own, optimised a little and without debug
# information, which halves its time. The package is built once, above.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O1 \
  -DBUILD_TESTS=ON -DSANITIZE=ON -DWARNINGS_AS_ERRORS=ON
cmake --build build-asan -j"$jobs" --target unit_tests e2e_tests skormandubelizor
ctest --test-dir build-asan --output-on-failure -j"$tests" -E '^Package\.'
# The fuzzers need clang and its sanitizer runtimes: a build of their own, and a short run.
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTS=OFF \
  -DBUILD_FUZZERS=ON -DWARNINGS_AS_ERRORS=ON
cmake --build build-fuzz -j"$jobs" --target editor_fuzzer parse_number_fuzzer picture_fuzzer
ctest --test-dir build-fuzz --output-on-failure -j"$tests"
# The web edition: built with emscripten, tested in the system's headless Chromium over the
# DevTools protocol. Debian's npm conflicts with a nodejs that brings its own npm.
command -v npm >/dev/null || scripts/install-deps.sh npm
NODE_PATH=/usr/share/nodejs emcmake cmake -S web -B build-web -DBUILD_WEB_TESTS=ON \
  -DWARNINGS_AS_ERRORS=ON
NODE_PATH=/usr/share/nodejs cmake --build build-web -j"$jobs"
npm ci --prefix tests/web --no-audit --no-fund
(cd tests/web && node --test)
