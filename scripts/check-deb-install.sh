#!/usr/bin/env bash
# Installs a built Debian package of tarvo on this machine, runs the installed tarvo on the
# installed example board, and removes (purges) the package again, also when a step fails.
# Usage: scripts/check-deb-install.sh PACKAGE.deb   (as root)
set -euo pipefail
deb=$(realpath "${1:?usage: check-deb-install.sh PACKAGE.deb}")
package=$(dpkg-deb -f "$deb" Package)
version=$(dpkg-deb -f "$deb" Version)

export DEBIAN_FRONTEND=noninteractive
remove() { apt-get purge -y -qq "$package" >/dev/null; }
trap remove EXIT
# The package lists may be stale on a fresh machine: refresh them when the dependencies are
# not found.
if ! apt-get install -y -qq "$deb" >/dev/null 2>&1; then
    apt-get update -qq
    apt-get install -y -qq "$deb" >/dev/null
fi

set -x
[ "$(command -v tarvo)" = /usr/bin/tarvo ]
tarvo --version
[ "$(tarvo --version | head -n 1)" = "tarvo $version" ]
tarvo check /usr/share/doc/tarvo/examples/board.json
set +x
echo "check-deb-install: $package $version installed, ran and is being removed"
