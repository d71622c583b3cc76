#!/usr/bin/env bash
# Builds ZelvoData and starts it; any arguments are documents to open.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVO_TESTS=OFF -DZELVO_BENCH=OFF >/dev/null
cmake --build build-run --target zelvodata
exec build-run/zelvodata "$@"
