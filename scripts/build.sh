#!/usr/bin/env bash
# Configures and builds one build tree: scripts/build.sh [normal|sanitize|fuzz]
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-normal}
case "$kind" in
    normal)   cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
              cmake --build build ;;
    sanitize) cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=Debug -DENABLE_SANITIZERS=ON \
                    -DOV_BUILD_BENCH=OFF >/dev/null
              cmake --build build-san ;;
    fuzz)     CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
                    -DOV_BUILD_FUZZERS=ON -DOV_BUILD_BENCH=OFF >/dev/null
              cmake --build build-fuzz --target fuzzers ;;
    *) echo "usage: scripts/build.sh [normal|sanitize|fuzz]" >&2; exit 2 ;;
esac
