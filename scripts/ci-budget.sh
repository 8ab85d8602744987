#!/usr/bin/env bash
# What the test command costs on a CI machine: clones the committed HEAD (or
# REV) into a temporary folder and runs the test command there (CI=true bash
# .ci/run) pinned to two cores, with a compiler cache of its own that starts
# empty (the cold run); then removes the build folder and runs it once more
# with that cache warm (the warm run). Prints for each run the build and
# test minutes (wall, and CPU), and for the cold run the PostgreSQL-to-SQLite
# ratio of CTest's case times, the ten slowest test suites and the size of
# the build folder and of the cache. The packages must be installed already
# (scripts/install-deps.sh test).
#
#   ci-budget.sh [REV]
#
# TEV_BUDGET_CPUS   the cores to pin to, as taskset takes them (default 0,1;
#                   "all": no pinning)
# TEV_BUDGET_RUNS   "cold warm" (default), or one of them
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
runs=${TEV_BUDGET_RUNS:-cold warm}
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
echo "ci-budget: cores ${cpus}, machine $(nproc --all) cores, $(uptime | sed 's/.*load/load/')"

pin=()
[[ $cpus == all ]] || pin=(taskset -c "$cpus")
export CCACHE_DIR=$work/ccache CCACHE_MAXSIZE=20G
mkdir -p "$CCACHE_DIR"

minutes() { awk -v s="$1" 'BEGIN { printf "%.1f", s / 60 }'; }

# CTest's case times from its console log: "name seconds" per test.
case_times() {
  grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: ' "$1" |
    sed -E 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+).* ([0-9.]+) sec$/\1 \2/' || true
}

for run in $runs; do
  [[ $run == cold ]] && ccache -C -z >/dev/null
  [[ $run == warm ]] && ccache -z >/dev/null
  rm -rf "$TEV_BUILD_DIR"
  log=$work/$run.log
  before=$(uptime | sed 's/.*load average: //')
  status=0
  (cd "$src" && CI=true "${pin[@]}" bash .ci/run) >"$log" 2>&1 || status=$?
  after=$(uptime | sed 's/.*load average: //')
  # A run that stopped early lacks these lines: the figures read as 0 and the
  # run's exit status and log are reported below (no silent end of the script).
  build=$(grep -E '^test.sh: build: ' "$log" | tail -n1 || true)
  tests=$(grep -E '^test.sh: tests: ' "$log" | tail -n1 || true)
  read -r bw bc <<<"$(sed -E 's/.*: ([0-9]+) s wall, ([0-9]+) s CPU.*/\1 \2/' <<<"$build")"
  read -r tw tc <<<"$(sed -E 's/.*: ([0-9]+) s wall, ([0-9]+) s CPU.*/\1 \2/' <<<"$tests")"
  summary=$(grep -E 'tests passed, [0-9]+ tests failed out of' "$log" || echo "no CTest summary")
  echo "ci-budget: $run run: exit $status; build $(minutes "${bw:-0}") min (${bc:-?} s CPU), tests $(minutes "${tw:-0}") min (${tc:-?} s CPU); load before $before, after $after"
  echo "  $summary; ccache $( (ccache -s | grep -E '^ *Hits:' | head -n1 | tr -s ' ') || true)"
  if [[ $run == cold || $runs != *cold* ]]; then
    case_times "$log" >"$work/case-times.txt"
    awk '$1 ~ /\/Postgres(#[0-9]+)?$/ { p += $2; np++ } $1 ~ /\/Sqlite(#[0-9]+)?$/ { s += $2; ns++ }
         END { printf "  CTest times: PostgreSQL %d entries %.0f s, SQLite %d entries %.0f s, ratio %.2f\n", np, p, ns, s, (s > 0 ? p / s : 0) }' \
      "$work/case-times.txt"
    echo "  ten slowest test suites (CTest case times summed):"
    awk '{ n = $1; sub(/#[0-9]+$/, "", n); sub(/\/(Sqlite|Postgres)$/, "", n); sub(/^.*\//, "", n); t[n] += $2; c[n]++ }
         END { for (k in t) printf "%8.1f s %4d entries  %s\n", t[k], c[k], k }' "$work/case-times.txt" | sort -rn | sed -n '1,10s/^/  /p'
    echo "  build folder $(du -sh "$TEV_BUILD_DIR" 2>/dev/null | cut -f1 || true), compiler cache $(du -sh "$CCACHE_DIR" | cut -f1 || true)"
  fi
  if ((status != 0)); then
    echo "ci-budget: the $run run failed; its log: $log (last lines below)" >&2
    tail -n 20 "$log" >&2
    trap - EXIT
    exit "$status"
  fi
done
