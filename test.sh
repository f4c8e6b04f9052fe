#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps
# The formatter config holds for every file.
scripts/format --check
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 600

# Every fuzz target for 20 seconds, then the whole suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer.
scripts/fuzz 20
scripts/sanitize
