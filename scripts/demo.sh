#!/usr/bin/env bash
# Installs what is missing, builds, creates the demo site folder when it does not exist
# (settings, page templates, images, translations, print templates, demo database) and
# serves it on http://localhost:8080 until Ctrl+C.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh normal
site=${OV_SITE:-$PWD/site}
if [ ! -d "$site" ]; then
    mkdir -p "$site"/cache
    cp -r dist/html dist/img dist/languages dist/templates "$site"/
    [ -d dist/help ] && cp -r dist/help "$site"/
    build/ovdemo "$site"/demo.fdb
    build/ovwebserv settings --root "$site" Database=demo.fdb Port=8080 >/dev/null
fi
exec build/ovwebserv serve --root "$site"
