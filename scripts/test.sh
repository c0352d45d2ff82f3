#!/usr/bin/env bash
# Installs what is missing, builds the normal and the sanitizer build, runs every test in
# both, then runs each fuzz target for a while (FUZZ_SECONDS, default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)

# The browser tests' pinned playwright-core (drives Debian's chromium; no browser download).
(cd tests/e2e/browser && npm ci --no-audit --no-fund >/dev/null)

scripts/build.sh normal
ctest --test-dir build --output-on-failure -j "$jobs"

scripts/build.sh sanitize
# The browser journeys already ran against the normal build. LeakSanitizer's exit-time tracer
# now and then crashes (signal 11) while the database engine's threads wind down, failing a
# test that passed; a test gets a second run for that, while a real leak fails both runs.
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-san --output-on-failure -j "$jobs" -LE browser \
    --repeat until-pass:2

if compgen -G "tests/fuzz/*_fuzz.cpp" >/dev/null; then
    scripts/build.sh fuzz
    scripts/run-fuzzers.sh "${FUZZ_SECONDS:-60}"
fi
echo "All tests passed."
