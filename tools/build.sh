#!/bin/sh
# Installs what is missing (Debian packages), builds, then starts the program
# ("run"), runs every test ("test") or makes the Debian package in build/deb/
# ("deb"). The tests include the package, checked by lintian, and a bounded
# run of the fuzz targets, built with clang under the sanitizers in
# build-fuzz/.
set -eu

usage() {
    echo "usage: sh tools/build.sh run|test|deb" >&2
    exit 2
}
[ $# -eq 1 ] || usage
case "$1" in run | test | deb) ;; *) usage ;; esac

cd "$(dirname "$0")/.."

packages="g++ make cmake libgl-dev qt6-base-dev libqt6opengl6-dev qt6-charts-dev qt6-translations-l10n desktop-file-utils appstream libbenchmark-dev"
if [ "$1" = test ]; then
    # clang for the fuzz run; python3 and time for the benchmarks' smoke run;
    # pdftotext reads the printed year summary back; clang-format checks the
    # layout of the code.
    packages="$packages clang libclang-rt-14-dev python3 time poppler-utils clang-format"
fi
if [ "$1" != run ]; then
    # Debian's own packaging tools, and lintian to check what they made.
    packages="$packages dpkg-dev debhelper"
    [ "$1" = deb ] || packages="$packages lintian"
fi
sh tools/install-packages.sh $packages

if [ "$1" = test ]; then
    # The code keeps the layout of .clang-format; a file that strays fails
    # the run before anything is built.
    find src tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format --dry-run -Werror
fi

jobs="$(nproc 2>/dev/null || echo 2)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
case "$1" in
run)
    # Only what the program needs, not the tests and benchmarks.
    cmake --build build --parallel "$jobs" --target kalvinor kalvinor-cli kalvinor-paper
    exec build/bin/kalvinor
    ;;
deb)
    cmake --build build --parallel "$jobs" --target kalvinor kalvinor-cli kalvinor-paper manpages
    exec sh tools/deb.sh
    ;;
esac
cmake --build build --parallel "$jobs"

# The package from this build, before the tests: tst_package runs what it
# installs.
sh tools/deb.sh
lintian --fail-on error --display-info build/deb/kalvinor_*.deb

(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$jobs")

# Once more as a Hungarian household's machine has it: the C library's
# locale then has a decimal comma, which anything reading numbers through it
# trips over.
sh tools/hungarian-locale.sh
(cd build && LANG=hu_HU.UTF-8 LC_ALL=hu_HU.UTF-8 QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$jobs")

# Only the fuzz targets and the data layer they read through; the rest of
# the program is tested above.
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVINOR_FUZZ=ON
cmake --build build-fuzz --parallel "$jobs" --target fuzz_csv fuzz_settings fuzz_numbers
cd build-fuzz
# All three at once: each runs for a fixed time, so this is a minute of waiting.
ctest --output-on-failure --parallel 3 -R '^fuzz_'

