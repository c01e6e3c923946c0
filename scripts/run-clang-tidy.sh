#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) over the core folders with the compile
# commands of a configured build (build-asan unless named). It takes some
# minutes, so test.sh does not run it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-asan}
run-clang-tidy -p "$build" -quiet "$PWD/(app|state|list|analysis|encoder|jobs|audio)/.*\.cpp\$"
