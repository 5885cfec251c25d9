#!/usr/bin/env bash
# Runs clang-tidy with the checked-in .clang-tidy over the library's sources (the extension and
# the platform stand-in). Usage: scripts/run-clang-tidy.sh [BUILD_DIR]   (default build/default)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
[ -f "$build/compile_commands.json" ] || { echo "run-clang-tidy: no $build/compile_commands.json; build first" >&2; exit 2; }
mapfile -t sources < <(git ls-files 'platform/*.cxx' 'seq/*.cxx' 'tables/*.cxx' 'ingress/*.cxx' \
                                     'egress/*.cxx' 'status/*.cxx' 'ext/*.cxx')
log=$(mktemp)
trap 'rm -f "$log"' EXIT
runner=$(command -v run-clang-tidy-14 || command -v run-clang-tidy)
"$runner" -quiet -p "$build" -j "$(nproc)" "${sources[@]/#/$PWD/}" >"$log" 2>&1 || {
    grep -E 'warning:|error:' "$log" | sort -u >&2
    echo "run-clang-tidy: findings above" >&2
    exit 1
}
echo "clang-tidy: ${#sources[@]} sources clean"
