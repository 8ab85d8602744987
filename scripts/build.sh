#!/usr/bin/env bash
# Configures and builds the project into build/ (Ninja, all cores).
#   build.sh       the application, the tests and the benchmarks
#   build.sh app   the application and its two helper programs only (needs
#                  only scripts/packages-run.txt); a build folder that
#                  already has the tests keeps them
# TEV_BUILD_DIR    build folder (default: build/ in the source tree)
# TEV_BUILD_TYPE   CMake build type for a new build folder (default: Release,
#                  optimised without debug information, for `app`;
#                  RelWithDebInfo for `all`); RelWithDebInfo or Debug give a
#                  program to debug
# TEV_WERROR       ON: compiler warnings in the project's code are errors; OFF:
#                  they are not (unset: as the build folder has it, else OFF)
# TEV_CI_BUILD     ON: the build of the test command (scripts/test.sh): the
#                  libraries without debug information, the tests and
#                  benchmarks also without optimisation; OFF: as the build
#                  type gives (unset: as the build folder has it, else OFF)
# TEV_UNITY_TESTS  ON: the test programs compiled in batches of 32 sources
#                  (unset: as TEV_CI_BUILD, else as the build folder has it)
# TEV_UNITY_LIBS   ON: the libraries likewise, but for the sources listed in
#                  src/unity_separate.cmake (unset: as TEV_UNITY_TESTS; a new
#                  build folder of `app` has it ON)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# The compiler cache keys paths inside the checkout relative to it, so a
# second checkout (another folder, a fresh clone) reuses the same entries.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
build=${TEV_BUILD_DIR:-$root/build}
what=${1:-all}

config=(-S "$root" -B "$build" -G Ninja)
if [[ ! -f $build/CMakeCache.txt ]]; then
  # What a user runs: optimised, without debug information, which is most
  # of the objects' and libraries' size; a developer's full build keeps it.
  default_type=RelWithDebInfo
  [[ $what == app ]] && default_type=Release
  config+=(-DCMAKE_BUILD_TYPE="${TEV_BUILD_TYPE:-$default_type}")
fi
if [[ -n ${TEV_WERROR:-} ]]; then
  config+=(-DTEV_WERROR="$TEV_WERROR")
fi
if [[ -n ${TEV_CI_BUILD:-} ]]; then
  config+=(-DTEV_CI_BUILD="$TEV_CI_BUILD")
fi
# The test programs in unity batches: as TEV_CI_BUILD unless told otherwise
# (also in a build folder configured before the option had that default).
if [[ -n ${TEV_UNITY_TESTS:-${TEV_CI_BUILD:-}} ]]; then
  config+=(-DTEV_UNITY_TESTS="${TEV_UNITY_TESTS:-$TEV_CI_BUILD}")
fi
if [[ -n ${TEV_UNITY_LIBS:-${TEV_UNITY_TESTS:-${TEV_CI_BUILD:-}}} ]]; then
  config+=(-DTEV_UNITY_LIBS="${TEV_UNITY_LIBS:-${TEV_UNITY_TESTS:-$TEV_CI_BUILD}}")
fi
case $what in
  all)
    config+=(-DTEV_BUILD_TESTS=ON -DTEV_BUILD_BENCH=ON)
    targets=()
    ;;
  app)
    if [[ ! -f $build/CMakeCache.txt ]]; then
      config+=(-DTEV_BUILD_TESTS=OFF -DTEV_BUILD_BENCH=OFF)
      # The libraries in the unity groups the tests run on (a group's shared
      # headers parsed once), which builds in far less time than one source
      # at a time.
      if [[ -z ${TEV_UNITY_LIBS:-${TEV_UNITY_TESTS:-${TEV_CI_BUILD:-}}} ]]; then
        config+=(-DTEV_UNITY_LIBS=ON)
      fi
    fi
    targets=(--target tevqz)
    ;;
  *)
    echo "usage: $0 [all|app]" >&2
    exit 2
    ;;
esac

cmake "${config[@]}"
cmake --build "$build" --parallel "$(nproc)" "${targets[@]}"
