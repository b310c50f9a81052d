#!/usr/bin/env bash
# The build of `make run` on a machine with only the compiler, CMake and
# ncurses: configured with GoogleTest, Google Benchmark and pkg-config
# (hence PulseAudio) all hidden, the project must configure, and the sound
# library, the one part with an optional system library, must build. A
# find_package(... REQUIRED) or an unguarded include of such a library
# fails here.
set -euo pipefail

source_dir=${RADIO_SOURCE_DIR:?RADIO_SOURCE_DIR names the source tree}
work=$(mktemp -d "${TMPDIR:-/tmp}/radio_light_build.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cmake -S "$source_dir" -B "$work" -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON >"$work/configure.log" 2>&1 ||
  fail "the light configuration failed: $(cat "$work/configure.log")"
grep -q 'RADIO_TESTS:BOOL=OFF' "$work/CMakeCache.txt" || fail "tests were configured without GoogleTest"
cmake --build "$work" -j 2 --target platform_sound >"$work/build.log" 2>&1 ||
  fail "the sound library did not build without PulseAudio: $(tail -20 "$work/build.log")"
cmake --build "$work" --target help | grep -w bravik >/dev/null || fail "no bravik target"
echo "configured and built the sound library without the optional libraries"
