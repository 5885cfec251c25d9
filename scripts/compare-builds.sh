#!/usr/bin/env bash
# Compares two package builds of one source (scripts/make-package.sh DIR): the extension, the
# platform stand-in and tarvo byte for byte, and the two Debian packages by their unpacked
# contents. Prints each difference and exits 1 when there is one.
# Usage: scripts/compare-builds.sh BUILD_DIR_A BUILD_DIR_B
set -euo pipefail
a=${1:?usage: compare-builds.sh BUILD_DIR_A BUILD_DIR_B}
b=${2:?usage: compare-builds.sh BUILD_DIR_A BUILD_DIR_B}
status=0

# The build tree keeps the stand-in where an installation does, in lib/<multiarch>.
platform=$(cd "$a" && ls lib/*/libtarvoplatform.so)
for file in bin/oxTarvoExt.so "$platform" bin/tarvo; do
    if cmp "$a/$file" "$b/$file"; then
        echo "compare-builds: $file is the same in both builds"
    else
        status=1
    fi
done

debs_a=("$a"/*.deb)
debs_b=("$b"/*.deb)
if [ ${#debs_a[@]} -ne 1 ] || [ ${#debs_b[@]} -ne 1 ]; then
    echo "compare-builds: expected one .deb in each build folder" >&2
    exit 1
fi
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -R "${debs_a[0]}" "$unpacked/a"
dpkg-deb -R "${debs_b[0]}" "$unpacked/b"
# Contents, then what diff leaves out: modes, owners and link targets.
listing() { (cd "$1" && find . -printf '%M %u %g %l %p\n' | LC_ALL=C sort); }
if diff -r --no-dereference "$unpacked/a" "$unpacked/b" &&
    diff <(listing "$unpacked/a") <(listing "$unpacked/b"); then
    echo "compare-builds: the two .deb packages unpack to the same files"
else
    status=1
fi
if cmp -s "${debs_a[0]}" "${debs_b[0]}"; then
    echo "compare-builds: the two .deb packages are the same byte for byte"
else
    echo "compare-builds: the two .deb packages differ byte for byte as archives"
fi
exit $status
