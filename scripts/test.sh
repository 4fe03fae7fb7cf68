#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh cmake g++ make pkg-config libgtest-dev libvterm-dev libbenchmark-dev \
  dpkg-dev file gzip groff-base locales clang libclang-rt-14-dev tmux screen ncurses-bin \
  ncurses-term foot-terminfo
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=ON -DBUILD_BENCHMARKS=ON \
  -DWARNINGS_AS_ERRORS=ON
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
# The fuzzers need clang and its sanitizer runtimes: a build of their own, and a short run.
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTS=OFF \
  -DBUILD_FUZZERS=ON -DWARNINGS_AS_ERRORS=ON
cmake --build build-fuzz -j"$(nproc)" --target editor_fuzzer
ctest --test-dir build-fuzz --output-on-failure
