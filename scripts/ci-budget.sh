#!/usr/bin/env bash
# What the README's two commands cost on a CI machine: clones the committed
# HEAD (or REV) into a temporary folder and, pinned to two cores with a
# compiler cache of its own that starts empty each time, runs the run
# command's build (scripts/build.sh app: the run run) and the test command
# (CI=true bash .ci/run: the cold run); then removes the test build folder
# and runs the test command once more with that cache warm (the warm run).
# Prints the run build's minutes (wall, and CPU) and the size of build/, and
# for each test run the figures of scripts/budget-figures.sh: build and test
# minutes, the PostgreSQL-to-SQLite ratio of CTest's entry times, the ten
# slowest suites, the fuzz stage, the sizes of build-test/ and of the cache.
# The packages must be installed already (scripts/install-deps.sh test); what
# their install downloads and takes on disk a fresh system tells
# (scripts/prove-in-chroot.sh, which prints the same figures and those).
#
#   ci-budget.sh [REV]
#
# TEV_BUDGET_CPUS   the cores to pin to, as taskset takes them (default 0,1;
#                   "all": no pinning)
# TEV_BUDGET_RUNS   "run cold warm" (default), or some of them
# TEV_BUDGET_DIR    the temporary folder (default: a new one under /tmp);
#                   it is removed at the end unless TEV_BUDGET_KEEP=1
# TEV_BUDGET_REPO   the repository to clone (default: the one holding this script)
# TEV_BUDGET_TEST_SCRIPT  a test.sh to run in place of the clone's own (for
#                   the figures of a revision whose test.sh prints no times)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
repo=${TEV_BUDGET_REPO:-$here}
rev=${1:-HEAD}
cpus=${TEV_BUDGET_CPUS:-0,1}
runs=${TEV_BUDGET_RUNS:-run cold warm}
work=${TEV_BUDGET_DIR:-$(mktemp -d /tmp/tev-budget.XXXXXX)}
mkdir -p "$work"
if [[ ${TEV_BUDGET_KEEP:-0} != 1 ]]; then
  trap 'rm -rf "$work"' EXIT
fi

src=$work/tevqz
rm -rf "$src"
git clone -q "$repo" "$src"
git -C "$src" checkout -q "$rev"
echo "ci-budget: $(git -C "$src" log -1 --format='%h %s' | cut -c1-100)"
if [[ -n ${TEV_BUDGET_TEST_SCRIPT:-} ]]; then
  cp "$TEV_BUDGET_TEST_SCRIPT" "$src/scripts/test.sh"
fi
export TEV_BUILD_DIR=$src/build-test
echo "ci-budget: cores ${cpus}, machine $(getconf _NPROCESSORS_ONLN) cores, $(uptime | sed 's/.*load/load/')"

pin=()
[[ $cpus == all ]] || pin=(taskset -c "$cpus")
export CCACHE_DIR=$work/ccache CCACHE_MAXSIZE=20G
mkdir -p "$CCACHE_DIR"

minutes() { awk -v s="$1" 'BEGIN { printf "%.1f", s / 60 }'; }
# The children's CPU seconds (user and system) from bash's `times`.
# (times into a file: in a pipeline it would run in a subshell of its own,
# which has no children)
child_cpu() { times >"$work/times"; tail -n1 "$work/times" | awk '{ n = 0; for (i = 1; i <= 2; i++) { split($i, a, /[ms]/); n += a[1] * 60 + a[2] } printf "%d", n }'; }

for run in $runs; do
  ccache -z >/dev/null
  [[ $run == warm ]] || ccache -C >/dev/null
  log=$work/$run.log
  before=$(uptime | sed 's/.*load average: //')
  status=0
  if [[ $run == run ]]; then
    rm -rf "$src/build"
    start=$SECONDS
    cpu=$( (cd "$src" && TEV_BUILD_DIR=$src/build "${pin[@]}" bash scripts/build.sh app >"$log" 2>&1; s=$?; child_cpu; exit $s) ) || status=$?
    wall=$((SECONDS - start))
    after=$(uptime | sed 's/.*load average: //')
    steps=$(grep -oE '^\[[0-9]+/[0-9]+\]' "$log" | tail -n1 | tr -d '[]' | cut -d/ -f2 || true)
    echo "ci-budget: run build (scripts/build.sh app, cold cache): exit $status; $(minutes "$wall") min (${cpu:-?} s CPU, ${steps:-?} steps); load before $before, after $after"
    echo "  build/ $(du -sh "$src/build" | cut -f1) (objects $(find "$src/build" -name '*.o' -printf '%s\n' | awk '{ s += $1 } END { printf "%.2f GB", s / 1e9 }'), static libraries $(find "$src/build" -name '*.a' -printf '%s\n' | awk '{ s += $1 } END { printf "%.2f GB", s / 1e9 }'), precompiled headers $(find "$src/build" -name '*.gch' -printf '%s\n' | awk '{ s += $1 } END { printf "%.2f GB", s / 1e9 }'), tevqz $(du -h "$src/build/src/tevqz" 2>/dev/null | cut -f1))"
  else
    rm -rf "$TEV_BUILD_DIR"
    (cd "$src" && CI=true "${pin[@]}" bash .ci/run) >"$log" 2>&1 || status=$?
    after=$(uptime | sed 's/.*load average: //')
    echo "ci-budget: $run run (CI=true bash .ci/run): exit $status; load before $before, after $after"
    bash "$here/scripts/budget-figures.sh" "$log" "$TEV_BUILD_DIR" "$CCACHE_DIR"
    echo "  ccache $( (ccache -s | grep -E '^ *Hits:' | head -n1 | tr -s ' ') || true)"
  fi
  if ((status != 0)); then
    echo "ci-budget: the $run run failed; its log: $log (last lines below)" >&2
    tail -n 20 "$log" >&2
    trap - EXIT
    exit "$status"
  fi
done
