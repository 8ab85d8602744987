#!/usr/bin/env bash
# Proves the README's commands on a plain Debian 12 system and prints every
# cost figure the README gives, from this one run: runs them as root inside a
# debootstrap chroot, on a fresh clone of the committed HEAD, pinned to two
# cores. Not part of CI. Needs root, debootstrap and a Debian mirror.
#
#   prove-in-chroot.sh [--run-only|--test-only] [CHROOT]    (default /work/chroot-proof)
#
# A missing CHROOT is made with `debootstrap --variant=minbase bookworm`; an
# existing one is reused (the packages installed by an earlier proof stay,
# and their download is then not counted again). Checks, in this order:
#   run:  the README's line before the install (git and ca-certificates),
#         then its run command: the install (its download and disk), the
#         build (its minutes, wall and CPU, and the size of build/), and
#         under QT_QPA_PLATFORM=offscreen the application under `timeout
#         20`; passes on exit 124, i.e. the application was still running
#         when the timeout hit. Prints what the application wrote at its start.
#   test: CI=true bash .ci/run (which runs the README's test command);
#         passes on exit 0 with CTest's summary line and the PostgreSQL
#         test server started and stopped; prints the figures of
#         scripts/budget-figures.sh (download and disk of the test packages,
#         build and test minutes, the PostgreSQL ratio, the folders' sizes).
# Logs go to CHROOT.logs/. Environment:
#   TEV_PROOF_REPO    repository to clone (default: the one holding this script)
#   TEV_PROOF_SHARED  shared folder copied read-only beside the clone (default: REPO/../shared)
#   TEV_PROOF_MIRROR  Debian mirror (default: the first one apt uses here)
#   TEV_PROOF_CPUS    the cores the checks are pinned to, as taskset takes
#                     them (default 0,1; "all": no pinning)
set -euo pipefail

checks=(run test)
case ${1:-} in
  --run-only)  checks=(run); shift ;;
  --test-only) checks=(test); shift ;;
  -*)          echo "usage: $0 [--run-only|--test-only] [CHROOT]" >&2; exit 2 ;;
esac

((EUID == 0)) || { echo "prove-in-chroot: run as root" >&2; exit 1; }

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
chroot_dir=$(realpath -m "${1:-/work/chroot-proof}")
repo=${TEV_PROOF_REPO:-$here}
shared=${TEV_PROOF_SHARED:-$(dirname "$repo")/shared}
logs=$chroot_dir.logs
mkdir -p "$logs"

host_mirror() {
  local uri
  uri=$(grep -hsE '^(URIs:|deb) ' /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list /etc/apt/sources.list \
        | grep -oE 'https?://[^ ]*/debian/?( |$)' | head -n1 | tr -d ' ')
  echo "${uri:-http://deb.debian.org/debian}"
}
mirror=${TEV_PROOF_MIRROR:-$(host_mirror)}
mirror=${mirror%/}

if [[ ! -f $chroot_dir/etc/debian_version ]]; then
  command -v debootstrap >/dev/null || { apt-get -qq update; apt-get -qq -y install debootstrap; }
  echo "prove-in-chroot: debootstrap --variant=minbase bookworm $chroot_dir $mirror"
  debootstrap --variant=minbase bookworm "$chroot_dir" "$mirror" >"$logs/debootstrap.log" 2>&1
  # The suites a Debian 12 installation uses.
  cat >"$chroot_dir/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb ${mirror}-security bookworm-security main
EOF
fi
cp -L /etc/resolv.conf "$chroot_dir/etc/resolv.conf"

mounted=()
mount_in() { # fstype-or-bind source target
  local target=$chroot_dir/$3
  mkdir -p "$target"
  if [[ $1 == bind ]]; then mount --bind "$2" "$target"; else mount -t "$1" "$2" "$target"; fi
  mounted+=("$target")
}

# shellcheck disable=SC2317  # called from the EXIT trap
cleanup() {
  # Processes still running inside the chroot were started by this proof.
  local proc pid
  for proc in /proc/[0-9]*; do
    pid=${proc#/proc/}
    if [[ $(readlink "/proc/$pid/root" 2>/dev/null) == "$chroot_dir" ]]; then
      echo "prove-in-chroot: ending leftover process $pid ($(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null))"
      kill "$pid" 2>/dev/null || true
    fi
  done
  sleep 1
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" || true
  done
}
trap cleanup EXIT

mount_in proc proc proc
mount_in sysfs sys sys
mount_in bind /dev dev
mount_in bind /dev/pts dev/pts
mount_in tmpfs tmpfs dev/shm

# A fresh clone of the committed HEAD, with shared/ read-only beside it.
rm -rf "$chroot_dir/proof"
mkdir -p "$chroot_dir/proof"
git clone -q "$repo" "$chroot_dir/proof/tevqz"
if [[ -d $shared ]]; then
  cp -a "$shared" "$chroot_dir/proof/shared"
  chmod -R a-w "$chroot_dir/proof/shared"
fi
head=$(git -C "$chroot_dir/proof/tevqz" log -1 --format='%h %s')
echo "prove-in-chroot: clone at $head"

cpus=${TEV_PROOF_CPUS:-0,1}
pin=()
[[ $cpus == all ]] || pin=(taskset -c "$cpus")
echo "prove-in-chroot: cores ${cpus}, machine $(getconf _NPROCESSORS_ONLN) cores, $(uptime | sed 's/.*load/load/')"

in_chroot() { # log-name command (appends to the log)
  local log=$logs/$1.log
  shift
  local status=0
  "${pin[@]}" chroot "$chroot_dir" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    bash -c "cd /proof/tevqz && $*" </dev/null >>"$log" 2>&1 || status=$?
  echo "$status"
}
minutes() { awk -v s="$1" 'BEGIN { printf "%.1f", s / 60 }'; }
# A step of the run check, timed: its exit status, wall seconds and the CPU
# seconds of its processes (bash's `times` inside the chroot).
step() { # name command
  local name=$1 start=$SECONDS status
  shift
  echo "== $name" >>"$logs/run.log"
  # (times into a file: in a pipeline it would run in a subshell of its own,
  # which has no children)
  status=$(in_chroot run "( $* ); s=\$?; times >/tmp/.proof-times; tail -n1 /tmp/.proof-times | sed 's/^/cpu: /'; exit \$s")
  local cpu
  cpu=$(grep -E '^cpu: ' "$logs/run.log" | tail -n1 | awk '{ n = 0; for (i = 2; i <= 3; i++) { split($i, a, /[ms]/); n += a[1] * 60 + a[2] } printf "%d", n }')
  echo "$status $((SECONDS - start)) ${cpu:-0}"
}

failed=0
for check in "${checks[@]}"; do
  start=$(date +%s)
  case $check in
    run)
      : >"$logs/run.log"
      read -r s1 w1 _ <<<"$(step git "apt-get -q update && apt-get -q -y --no-install-recommends install git ca-certificates")"
      gitline=$(grep -oE 'Need to get [^ ]+ [kMG]?B(/[^ ]+ [kMG]?B)? of archives|After this operation, [^ ]+ [kMG]?B of additional disk space' "$logs/run.log" | tr '\n' ';' || true)
      read -r s2 w2 _ <<<"$(step install "bash scripts/install-deps.sh run")"
      read -r s3 w3 c3 <<<"$(step build "bash scripts/build.sh app")"
      read -r status _ _ <<<"$(step start "QT_QPA_PLATFORM=offscreen timeout 20 build/src/tevqz")"
      if [[ $s1 == 0 && $s2 == 0 && $s3 == 0 && $status == 124 ]]; then verdict=PASS; else verdict=FAIL; failed=1; fi
      echo "prove-in-chroot: run check: exit $s1/$s2/$s3/$status (0/0/0/124 expected: the program still running at the timeout) $verdict, $(($(date +%s) - start)) s, log $logs/run.log"
      echo "  git and ca-certificates: ${gitline:-nothing installed} ($(minutes "$w1") min)"
      grep -E '^install-deps \(run\): download' "$logs/run.log" | sed "s/\$/ ($(minutes "$w2") min)/; s/^/  /" || true
      steps=$(grep -oE '^\[[0-9]+/[0-9]+\]' "$logs/run.log" | tail -n1 | tr -d '[]' | cut -d/ -f2 || true)
      build=$chroot_dir/proof/tevqz/build
      echo "  run build $(minutes "$w3") min ($c3 s CPU, ${steps:-?} steps); build/ $(du -sh "$build" | cut -f1) (objects $(find "$build" -name '*.o' -printf '%s\n' | awk '{ s += $1 } END { printf "%.2f GB", s / 1e9 }'), static libraries $(find "$build" -name '*.a' -printf '%s\n' | awk '{ s += $1 } END { printf "%.2f GB", s / 1e9 }'), precompiled headers $(find "$build" -name '*.gch' -printf '%s\n' | awk '{ s += $1 } END { printf "%.2f GB", s / 1e9 }'), tevqz $(du -h "$build/src/tevqz" | cut -f1))"
      echo "  what the program wrote at its start:"
      sed -n '/^== start$/,$p' "$logs/run.log" | grep -vE '^(== start|cpu: )' | sed 's/^/    /'
      ;;
    test)
      : >"$logs/test.log"
      status=$(in_chroot test "CI=true bash .ci/run")
      summary=$(grep -E 'tests passed, [0-9]+ tests failed out of' "$logs/test.log" || echo "no CTest summary line")
      pg=$(grep -E '^pg-test-server: (started|stopped)' "$logs/test.log" || echo "no PostgreSQL test server lines")
      if [[ $status == 0 && $summary != no* && $pg == *started*stopped* ]]; then verdict=PASS; else verdict=FAIL; failed=1; fi
      echo "prove-in-chroot: test check: exit $status $verdict, $(($(date +%s) - start)) s, log $logs/test.log"
      echo "  ${pg//$'\n'/$'\n'  }"
      bash "$here/scripts/budget-figures.sh" "$logs/test.log" "$chroot_dir/proof/tevqz/build-test" "$chroot_dir/root/.cache/ccache"
      ;;
  esac
done
exit "$failed"
