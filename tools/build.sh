#!/bin/sh
# Installs what is missing (Debian packages), builds, then starts the program
# ("run") or runs every test ("test").
set -eu

usage() {
    echo "usage: sh tools/build.sh run|test" >&2
    exit 2
}
[ $# -eq 1 ] || usage
case "$1" in run | test) ;; *) usage ;; esac

cd "$(dirname "$0")/.."

packages="g++ make cmake libgl-dev qt6-base-dev libqt6opengl6-dev qt6-charts-dev qt6-translations-l10n desktop-file-utils appstream libbenchmark-dev"
missing=""
for package in $packages; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $package"
    fi
done
if [ -n "$missing" ]; then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    echo "Installing:$missing"
    $sudo apt-get update
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
fi

jobs="$(nproc 2>/dev/null || echo 2)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$jobs"

if [ "$1" = run ]; then
    exec build/bin/kalvinor
fi
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$jobs"
