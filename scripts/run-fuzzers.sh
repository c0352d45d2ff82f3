#!/usr/bin/env bash
# Runs every built fuzz target for the given number of seconds, seeded from its corpus
# folder tests/fuzz/<target>_corpus when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
# The same sanitizer runtime setting as the sanitizer tests (see scripts/test.sh).
export ASAN_OPTIONS=${ASAN_OPTIONS:-intercept_tls_get_addr=0}
for fuzzer in build-fuzz/*_fuzz; do
    name=$(basename "$fuzzer")
    work=$(mktemp -d)
    corpus=tests/fuzz/${name}_corpus
    [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
    echo "== $name for ${seconds}s"
    "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$work"
    rm -rf "$work"
done
