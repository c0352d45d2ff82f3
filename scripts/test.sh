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
# The browser journeys already ran against the normal build. intercept_tls_get_addr=0: the
# sanitizer runtime of GCC 12 and clang 14 mistakes some dynamic TLS blocks for the header of
# pre-2.25 glibc and reads bogus bounds from them, so LeakSanitizer's exit-time tracer crashes
# (signal 11) after a test passed. Leaks are still checked; the runtime only stops tracking
# the blocks that __tls_get_addr hands out.
ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 \
    ctest --test-dir build-san --output-on-failure -j "$jobs" -LE browser

if compgen -G "tests/fuzz/*_fuzz.cpp" >/dev/null; then
    scripts/build.sh fuzz
    scripts/run-fuzzers.sh "${FUZZ_SECONDS:-60}"
fi
echo "All tests passed."
