#!/usr/bin/env bash
# Installs what the tests need, builds everything, starts a throwaway
# PostgreSQL server and a throwaway printer queue, and runs every test with
# CTest. Exits with CTest's status.
# Prints the wall and CPU seconds of the build and of the tests
# ("test.sh: build: ..."), which scripts/ci-budget.sh reads.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# A build folder of its own: its build options are not those of the
# program's build (scripts/build.sh app, in build/).
build=${TEV_BUILD_DIR:-$root/build-test}
export TEV_BUILD_DIR=$build

# CPU seconds used so far by the processes this script waited for (the
# children's user and system time of /proc/PID/stat, in clock ticks).
ticks=$(getconf CLK_TCK)
cpu() { sed 's/.*) //' "/proc/$$/stat" | awk -v t="$ticks" '{ printf "%d", ($14 + $15) / t }'; }
phase() { # name start-seconds start-cpu
  echo "test.sh: $1: $((SECONDS - $2)) s wall, $(($(cpu) - $3)) s CPU"
}

bash "$root/scripts/install-deps.sh" test
# CI builds with warnings as errors, and for speed of building (see
# TEV_CI_BUILD in scripts/build.sh).
start=$SECONDS
start_cpu=$(cpu)
TEV_WERROR=ON TEV_CI_BUILD=${TEV_CI_BUILD:-ON} bash "$root/scripts/build.sh" all
phase build "$start" "$start_cpu"

# What the run started, stopped and removed when it ends however it ends.
pg_dir="" cups_dir="" tests_tmp=""
cleanup() {
  if [[ -n $pg_dir ]]; then bash "$root/scripts/pg-test-server.sh" stop "$pg_dir"; fi
  if [[ -n $cups_dir ]]; then bash "$root/scripts/cups-test-server.sh" stop "$cups_dir"; fi
  if [[ -n $tests_tmp ]]; then rm -rf "$tests_tmp"; fi
}
trap cleanup EXIT
eval "$(bash "$root/scripts/pg-test-server.sh" start)"
pg_dir=$TEV_TEST_PG_DIR
echo "TEV_TEST_PG=$TEV_TEST_PG"
# A printer queue of its own for the printing tests.
eval "$(bash "$root/scripts/cups-test-server.sh" start)"
cups_dir=$TEV_TEST_CUPS_DIR
echo "CUPS_SERVER=$CUPS_SERVER"
# The tests' own files on tmpfs when it has room (TEV_TEST_SHM names another
# tmpfs, "none" keeps them in /tmp): their temporary folders with the data
# and config roots in them (TMPDIR), the databases made once and the fixture
# snapshots (TEV_TEST_DATABASES). SQLite syncs its journals and every case
# makes and removes files; on a journaling file system that costs the
# SQLite suites about half their wall time. A killed child's writes are in
# the page cache either way, so the kill tests still check recovery.
tests_tmp=$(bash "$root/scripts/tmpfs-folder.sh" tevtest "${TEV_TEST_SHM:-/dev/shm}")
if [[ -n $tests_tmp ]]; then
  export TMPDIR=$tests_tmp
  export TEV_TEST_DATABASES=${TEV_TEST_DATABASES:-$tests_tmp/test-databases}
  echo "TMPDIR=$TMPDIR"
fi

cd "$build"
status=0
start=$SECONDS
start_cpu=$(cpu)
# Four times as many cases as cores, at most 32: a case waits now and then
# (for a file, a lock, the printer queue, the database server), and another
# one runs meanwhile (on two cores the whole run took 744 s at -j4 and 622 s
# at -j8); the cap keeps the database server's sessions within its limit.
# A PostgreSQL entry counts as two of them, the test program and its server
# process (cmake/TevTestGroups.cmake).
jobs=$(($(nproc) * 4))
if ((jobs > 32)); then jobs=32; fi
ctest --output-on-failure -j"$jobs" || status=$?
phase tests "$start" "$start_cpu"
exit "$status"
