#!/usr/bin/env bash
# Builds ZelvoData and starts it in the folder it was called from, so relative
# document paths open; every argument is passed on to the program.
# ZELVO_RUN_BUILD_DIR names another build folder and ZELVO_RUN_CMAKE_ARGS adds
# configure options (the test of this script builds with the test build's).
set -euo pipefail
src=$(cd "$(dirname "$0")" && pwd)
build=${ZELVO_RUN_BUILD_DIR:-$src/build-run}
"$src/scripts/deps.sh"
# shellcheck disable=SC2086 # the options are separate words
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVO_TESTS=OFF \
      -DZELVO_BENCH=OFF ${ZELVO_RUN_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" --target zelvodata
# The build writes down where it put the program.
exec "$(cat "$build/zelvodata-path")" "$@"
