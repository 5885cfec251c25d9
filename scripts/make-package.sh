#!/usr/bin/env bash
# Builds the Debian package and the .tar.gz in a Release build folder (default build/package),
# with SOURCE_DATE_EPOCH from the last commit unless it is set, so that the build is repeatable.
# Usage: scripts/make-package.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/package}

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || true)
fi
if [ -n "$SOURCE_DATE_EPOCH" ]; then
    export SOURCE_DATE_EPOCH
else
    unset SOURCE_DATE_EPOCH
    echo "make-package: no commit to date the build from; the library tells the build's own time" >&2
fi

cmake --preset package -B "$build" >/dev/null
cmake --build "$build" -j "${JOBS:-$(./scripts/jobs.sh)}" --target package
ls -1 "$build"/*.deb "$build"/*.tar.gz
