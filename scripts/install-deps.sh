#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs.
#   install-deps.sh run    what building and running the application needs
#   install-deps.sh test   the above plus what the tests and benchmarks need
# The package names live in scripts/packages-run.txt and scripts/packages-test.txt.
# Packages already installed are not asked for again, so a second run is
# quick and needs no network.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mode=${1:-run}
case $mode in
  run)  lists=("$here/packages-run.txt") ;;
  test) lists=("$here/packages-run.txt" "$here/packages-test.txt") ;;
  *)    echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

mapfile -t packages < <(sed -e 's/#.*//' "${lists[@]}" | tr -s '[:space:]' '\n' | grep -v '^$' | sort -u)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [[ $status == installed ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  echo "install-deps ($mode): nothing to install (all ${#packages[@]} packages installed)"
  exit 0
fi

sudo=()
if ((EUID != 0)); then
  if command -v sudo >/dev/null; then
    sudo=(sudo)
  else
    echo "install-deps: not root and no sudo; install these packages: ${missing[*]}" >&2
    exit 1
  fi
fi

echo "install-deps ($mode): installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp "${TMPDIR:-/tmp}/tev-install-deps.XXXXXX.log")
apt_opts=(-o Dpkg::Use-Pty=0 -o DPkg::Lock::Timeout=600)
# apt's progress lines (what it fetches, unpacks and sets up) go to the
# console as they come and into the log.
logged() { "$@" 2>&1 | tee -a "$log"; }
# A source that cannot be reached only warns; a package it should have
# provided then fails the install below with apt's own message.
logged "${sudo[@]}" apt-get "${apt_opts[@]}" -q update || echo "install-deps: apt-get update reported errors (see $log)" >&2
if ! logged "${sudo[@]}" apt-get "${apt_opts[@]}" -q -y --no-install-recommends install "${missing[@]}"; then
  echo "install-deps: apt-get install failed (apt log in $log)" >&2
  exit 1
fi
# What the install cost, in apt's own figures ("Need to get 211 MB of
# archives", "After this operation, 867 MB of additional disk space will be
# used"): read by scripts/budget-figures.sh for the README.
get=$(grep -oE 'Need to get [^ ]+ [kMG]?B(/[^ ]+ [kMG]?B)? of archives' "$log" | tail -n1 | sed -E 's/Need to get (.*) of archives/\1/' || true)
disk=$(grep -oE 'After this operation, [^ ]+ [kMG]?B of additional disk space' "$log" | tail -n1 | sed -E 's/After this operation, (.*) of additional.*/\1/' || true)
echo "install-deps ($mode): download ${get:-?}, disk ${disk:-?} (${#missing[@]} packages asked for)"
echo "install-deps ($mode): done (${#packages[@]} packages; apt log in $log)"
