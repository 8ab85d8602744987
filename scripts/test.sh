#!/usr/bin/env bash
# Installs what the tests need, builds everything, starts a throwaway
# PostgreSQL server and a throwaway printer queue, and runs every test with
# CTest. Exits with CTest's status.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TEV_BUILD_DIR:-$root/build}

bash "$root/scripts/install-deps.sh" test
# CI builds with warnings as errors.
TEV_WERROR=ON bash "$root/scripts/build.sh" all

eval "$(bash "$root/scripts/pg-test-server.sh" start)"
trap 'bash "$root/scripts/pg-test-server.sh" stop "$TEV_TEST_PG_DIR"' EXIT
echo "TEV_TEST_PG=$TEV_TEST_PG"
# A printer queue of its own for the printing tests.
eval "$(bash "$root/scripts/cups-test-server.sh" start)"
trap 'bash "$root/scripts/pg-test-server.sh" stop "$TEV_TEST_PG_DIR"; bash "$root/scripts/cups-test-server.sh" stop "$TEV_TEST_CUPS_DIR"' EXIT
echo "CUPS_SERVER=$CUPS_SERVER"

cd "$build"
status=0
ctest --output-on-failure -j"$(nproc)" || status=$?
exit "$status"
