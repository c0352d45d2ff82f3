#!/usr/bin/env bash
# Installs what is missing, builds the normal and the sanitizer build, runs every test in
# both, then runs each fuzz target for a while (FUZZ_SECONDS, default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)

scripts/build.sh normal
ctest --test-dir build --output-on-failure -j "$jobs"

scripts/build.sh sanitize
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-san --output-on-failure -j "$jobs"

if compgen -G "tests/fuzz/*_fuzz.cpp" >/dev/null; then
    scripts/build.sh fuzz
    scripts/run-fuzzers.sh "${FUZZ_SECONDS:-60}"
fi
echo "All tests passed."
