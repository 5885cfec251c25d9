#!/usr/bin/env bash
# Installs the Debian packages that the build needs and that are not installed yet.
# Usage: scripts/install-deps.sh [PACKAGE...]   (no arguments: the packages of a normal build)
set -euo pipefail

# help2man makes the man page; pkgconf serves the install test; dpkg-dev and file let CPack
# find the Debian package's dependencies.
base=(cmake ninja-build g++ make binutils libgtest-dev libgmock-dev libbenchmark-dev
      nlohmann-json3-dev libcli11-dev libfmt-dev help2man pkgconf dpkg-dev file git)
wanted=("$@")
[ ${#wanted[@]} -eq 0 ] && wanted=("${base[@]}")

missing=()
for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    as_root=(sudo)
else
    echo "install-deps: these Debian packages are missing: ${missing[*]}" >&2
    echo "install-deps: installing them needs root; run as root or with sudo, or install them yourself:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
    exit 1
fi

echo "install-deps: installing ${#missing[@]} packages: ${missing[*]}" >&2
echo "install-deps: this may take some minutes; apt-get's lines below show how far it is" >&2
export DEBIAN_FRONTEND=noninteractive
# One line per package as apt-get unpacks and sets it up, on standard error, so that a long
# install is not minutes of silence.
apt() {
    "${as_root[@]}" apt-get -q -o Dpkg::Use-Pty=0 "$@" >&2
}
# The package lists may be absent or stale on a fresh machine: refresh them when an install
# cannot find what it needs.
if ! apt install -y --no-install-recommends "${missing[@]}"; then
    echo "install-deps: refreshing the package lists, then trying again" >&2
    apt update
    apt install -y --no-install-recommends "${missing[@]}"
fi
echo "install-deps: done" >&2
