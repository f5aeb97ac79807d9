#!/bin/sh
# Makes the Debian package kalvinor_VERSION_ARCH.deb in build/deb/ from the
# program already built in build/ (tools/build.sh deb and test configure and
# build first). debhelper packs what the build's install rules put under
# /usr (component "system"); nothing is compiled a second time.
set -eu

cd "$(dirname "$0")/.."
build="$(pwd)/build"
out="$build/deb"
work="$out/work"

version="$("$build/bin/kalvinor-cli" --version | sed 's/^kalvinor-cli //')"
changelog_version="$(dpkg-parsechangelog -l packaging/debian/changelog -S Version)"
if [ "$version" != "$changelog_version" ]; then
    echo "deb: the program is version $version, packaging/debian/changelog's newest entry $changelog_version" >&2
    exit 1
fi

rm -rf "$work" "$out"/*.deb
mkdir -p "$work"
cp -R packaging/debian "$work/debian"
(cd "$work" && KALVINOR_BUILD="$build" KALVINOR_DEB_OUT="$out" debian/rules binary)
rm -rf "$work"
ls "$out"/kalvinor_"$version"_*.deb
