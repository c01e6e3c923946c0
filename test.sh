#!/usr/bin/env bash
# Installs what is missing, builds the program and a sanitizer build
# (AddressSanitizer + UBSan), and runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup-debian.sh
./scripts/check-format.sh

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVALIN_TESTS=OFF
cmake --build build -j"$jobs"
version=$(build/app/korvalin --version)

# The installed form: the Debian package (left in build/), installed into a
# throw-away root and run there as an ordinary user with a fresh home.
cmake --build build --target package
tests/install/package_install_test.sh "build/korvalin_${version}_$(dpkg --print-architecture).deb" \
    "$version"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVALIN_SANITIZE=ON -DKORVALIN_TESTS=ON
cmake --build build-asan -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd build-asan
ctest --output-on-failure -j"$jobs" --timeout 600

# The tests that start threads (the archive writer's) once more under
# ThreadSanitizer, in a build of their target only (one process per test,
# as ctest runs them).
cd ..
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVALIN_TSAN=ON -DKORVALIN_TESTS=ON
cmake --build build-tsan -j"$jobs" --target archive_tests
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp"
ctest --test-dir build-tsan --output-on-failure -j"$jobs" --timeout 600 -L archive
# And once in a single process, as a program runs them: archives written on
# a thread that has started tools before must still be checked soundly.
QT_QPA_PLATFORM=offscreen build-tsan/tests/archive/archive_tests
