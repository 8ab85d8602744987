#!/usr/bin/env bash
# Prints the cost figures of one run of the test command (CI=true bash
# .ci/run, or scripts/test.sh) from its console log, as the README gives them:
# the test packages' download and disk, the build and test minutes (wall and
# CPU), CTest's summary, the PostgreSQL half of CTest's entry times over the
# SQLite half, the ten slowest suites, the fuzz stage's minutes, and the sizes
# of the build folder and of the compiler cache. Read by scripts/ci-budget.sh
# and scripts/prove-in-chroot.sh.
#
#   budget-figures.sh LOG [BUILD_DIR] [CCACHE_DIR]
set -euo pipefail

log=${1:?log of the test command}
build_dir=${2:-}
ccache_dir=${3:-}

minutes() { awk -v s="$1" 'BEGIN { printf "%.1f", s / 60 }'; }
size() { [[ -n $1 && -d $1 ]] && du -sh "$1" 2>/dev/null | cut -f1 || echo "?"; }

# The apt lines install-deps.sh prints for what it installed.
grep -E '^install-deps \((run|test)\): (download|nothing)' "$log" | sed 's/^/  /' || true

build=$(grep -E '^test.sh: build: ' "$log" | tail -n1 || true)
tests=$(grep -E '^test.sh: tests: ' "$log" | tail -n1 || true)
read -r bw bc <<<"$(sed -E 's/.*: ([0-9]+) s wall, ([0-9]+) s CPU.*/\1 \2/' <<<"${build:-x: 0 s wall, 0 s CPU}")"
read -r tw tc <<<"$(sed -E 's/.*: ([0-9]+) s wall, ([0-9]+) s CPU.*/\1 \2/' <<<"${tests:-x: 0 s wall, 0 s CPU}")"
echo "  test build $(minutes "$bw") min ($bc s CPU), tests $(minutes "$tw") min ($tc s CPU), $(minutes $((bw + tw))) min in all"
fuzz=$(grep -E '^ci: fuzz stage: ' "$log" | tail -n1 | sed -E 's/.*: ([0-9]+) s wall.*/\1/' || true)
[[ -n $fuzz ]] && echo "  fuzz stage $(minutes "$fuzz") min"
echo "  $(grep -E 'tests passed, [0-9]+ tests failed out of' "$log" | tail -n1 || echo "no CTest summary")"

# CTest's entry times: "name seconds" per entry.
times=$(mktemp)
trap 'rm -f "$times"' EXIT
grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: ' "$log" |
  sed -E 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+).* ([0-9.]+) sec$/\1 \2/' >"$times" || true
awk '$1 ~ /\/Postgres(#[0-9]+)?$/ { p += $2; np++ } $1 ~ /\/Sqlite(#[0-9]+)?$/ { s += $2; ns++ }
     END { printf "  CTest entry times: PostgreSQL %d entries %.0f s, SQLite %d entries %.0f s, ratio %.2f\n", np, p, ns, s, (s > 0 ? p / s : 0) }' "$times"
echo "  ten slowest test suites (CTest entry times summed):"
awk '{ n = $1; sub(/#[0-9]+$/, "", n); sub(/\/(Sqlite|Postgres)$/, "", n); sub(/^.*\//, "", n); t[n] += $2; c[n]++ }
     END { for (k in t) printf "%8.1f s %4d entries  %s\n", t[k], c[k], k }' "$times" | sort -rn | sed -n '1,10s/^/  /p'
[[ -n $build_dir ]] && echo "  $(basename "$build_dir")/ $(size "$build_dir"), compiler cache $(size "$ccache_dir")"
exit 0
