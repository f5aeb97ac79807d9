#!/bin/sh
# The benchmarks in one command: installs what is missing (Debian packages),
# builds the program and the benchmarks into build/ (or --build DIR), makes
# bill files of 1,000, 10,000 and 100,000 bills and prints the table of
# ratios. Options go to bench/bench.py (--help lists them); --smoke is the
# test suite's quick run, which neither installs nor builds.
set -eu

cd "$(dirname "$0")/.."

build=build
smoke=no
previous=""
for arg in "$@"; do
    [ "$previous" = --build ] && build="$arg"
    [ "$arg" = --smoke ] && smoke=yes
    previous="$arg"
done

if [ "$smoke" = no ]; then
    # Google Benchmark for the in-process parts, Xvfb for the windows' first
    # paint on a real X server, python3 for the driver, time for peak memory.
    packages="g++ make cmake libgl-dev qt6-base-dev libqt6opengl6-dev qt6-charts-dev libbenchmark-dev xvfb python3 time"
    sh tools/install-packages.sh $packages
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build" --parallel 2 --target kalvinor kalvinor-cli bench_kalvinor bench_empty_window
fi

exec python3 bench/bench.py "$@"
