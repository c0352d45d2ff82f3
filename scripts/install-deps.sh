#!/usr/bin/env bash
# Installs every Debian package the build, the demo and the tests need. Idempotent.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git ca-certificates
    firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils
    libcpp-httplib-dev libssl-dev libexpat1-dev libzip-dev
    libcairo2-dev libstb-dev libicu-dev libcli11-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
    curl chromium
)
# Browser tests run under Node.js; use the machine's own when it has one.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    packages+=(nodejs npm)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
