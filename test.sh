#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps
# The formatter config holds for every file.
scripts/format --check
# The build ./run.sh uses (build/, the same flags, so neither rebuilds the
# other's work), less the benchmarks, which no test runs: scripts/bench
# builds them.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDAYBROOK_BUILD_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)"
# Most tests wait on other processes, files and timers more than they
# compute, so more of them run at once than there are cores.
ctest --test-dir build --output-on-failure -j"$(scripts/test-jobs)" --timeout 600

# Every fuzz target for 20 seconds, then the whole suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer.
scripts/fuzz 20
scripts/sanitize
