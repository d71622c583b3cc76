#!/usr/bin/env bash
# ./run.sh as a new user types it, on a fresh build folder: from another
# working folder with a relative document path, under the offscreen platform,
# with --quit-after-paint so that the program ends by itself once the
# document's records are painted. Fails unless it got that far.
# Arguments: the checkout, the build folder to make afresh, configure options.
set -euo pipefail
src=$1
build=$2
options=$3
rm -rf "$build"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/docs"
cp "$src/tests/storage/data/small06.zd" "$work/docs/small.zd"
cd "$work"
export QT_QPA_PLATFORM=offscreen ZELVO_RUN_BUILD_DIR=$build ZELVO_RUN_CMAKE_ARGS=$options
status=0
"$(realpath --relative-to=. "$src")/run.sh" --quit-after-paint docs/small.zd || status=$?
if [ "$status" -ne 0 ]; then
    echo "run.sh ended with status $status" >&2
    exit 1
fi
program=$(cat "$build/zelvodata-path")
case "$program" in
"$build"/*) ;;
*)
    echo "run.sh started $program, not the program built in $build" >&2
    exit 1
    ;;
esac
rm -rf "$build"
