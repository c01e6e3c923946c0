#!/usr/bin/env bash
# Installs what is missing and builds the Debian package; prints its path
# (build/korvalin_VERSION_ARCH.deb). Install it with
#   apt-get install ./build/korvalin_VERSION_ARCH.deb
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup-debian.sh >&2

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVALIN_TESTS=OFF >&2
cmake --build build -j"$(nproc)" --target package >&2
echo "$PWD/build/korvalin_$(build/app/korvalin --version)_$(dpkg --print-architecture).deb"
