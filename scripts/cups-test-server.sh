#!/usr/bin/env bash
# A throwaway CUPS server with one printer queue for the tests.
#   eval "$(scripts/cups-test-server.sh start)"   start one; sets CUPS_SERVER,
#                                                 TEV_TEST_PRINTER, TEV_TEST_PRINTER_FILE
#                                                 and TEV_TEST_CUPS_DIR
#   scripts/cups-test-server.sh env [DIR]         print those exports again
#   scripts/cups-test-server.sh stop [DIR]        stop it and remove its folder
# The server lives in a new folder /tmp/tevcups.XXXXXX (configuration, spool,
# logs and its socket) and listens on that folder's unix socket only. Its one
# queue "tevtest" is a raw queue whose device is a file: the folder's own
# backend "tevfile" writes every job's data (the PDF a Qt program sends)
# unchanged into TEV_TEST_PRINTER_FILE, under a temporary name renamed when
# whole; each job replaces the file of the one before. (A plain file: device
# of a raw queue gets nothing: with no filter, no process copies the data.)
# DIR defaults to $TEV_TEST_CUPS_DIR, else to the only such server running.
# Messages go to stderr; stdout carries only the export lines.
set -euo pipefail

queue=tevtest

say() { echo "cups-test-server: $*" >&2; }
die() { say "$*"; exit 1; }

exports() {
  local dir=$1
  printf "export CUPS_SERVER='%s'\n" "$dir/cups.sock"
  printf "export TEV_TEST_PRINTER='%s'\n" "$queue"
  printf "export TEV_TEST_PRINTER_FILE='%s'\n" "$dir/out/job.prn"
  printf "export TEV_TEST_CUPS_DIR='%s'\n" "$dir"
}

find_dir() {
  local dir=${1:-${TEV_TEST_CUPS_DIR:-}}
  if [[ -z $dir ]]; then
    local running=()
    for d in /tmp/tevcups.*; do
      [[ -f $d/cupsd.pid ]] && running+=("$d")
    done
    ((${#running[@]} == 1)) || die "found ${#running[@]} running test servers; name the folder"
    dir=${running[0]}
  fi
  [[ $dir == /tmp/tevcups.* && -d $dir ]] || die "no test server folder $dir"
  echo "$dir"
}

start() {
  local cupsd
  cupsd=$(command -v cupsd || true)
  [[ -z $cupsd && -x /usr/sbin/cupsd ]] && cupsd=/usr/sbin/cupsd
  [[ -n $cupsd ]] || die "cupsd missing; run scripts/install-deps.sh test"
  command -v lpadmin >/dev/null || [[ -x /usr/sbin/lpadmin ]] || die "lpadmin missing; run scripts/install-deps.sh test"
  local lpadmin
  lpadmin=$(command -v lpadmin || echo /usr/sbin/lpadmin)
  local dir
  dir=$(mktemp -d /tmp/tevcups.XXXXXX)
  chmod 0755 "$dir"
  mkdir -p "$dir"/{conf,spool,tmp,cache,state,log,out,bin/backend}
  # The server's programs are the system's, but for the folder's backend.
  local sys=/usr/lib/cups part
  for part in filter daemon notifier monitor cgi-bin driver; do
    if [[ -e $sys/$part ]]; then ln -s "$sys/$part" "$dir/bin/$part"; fi
  done
  cat >"$dir/bin/backend/tevfile" <<'BACKEND'
#!/bin/sh
# The job's data into the file the device URI names (tevfile:/path).
if [ $# -eq 0 ]; then
  echo 'file tevfile "Unknown" "Test file"'
  exit 0
fi
out=${DEVICE_URI#tevfile:}
if [ -n "$6" ]; then cat "$6" >"$out.part" || exit 1; else cat >"$out.part" || exit 1; fi
chmod 0644 "$out.part"
mv "$out.part" "$out"
BACKEND
  chmod 0755 "$dir/bin" "$dir/bin/backend" "$dir/bin/backend/tevfile"
  # The backends and filters run as the server's user: as root that is
  # Debian's "lp", which must write the spool and the output file.
  local user group
  if ((EUID == 0)); then
    user=lp
    group=lp
    chown lp:lp "$dir"/{spool,tmp,cache,state,out}
  else
    user=$(id -un)
    group=$(id -gn)
  fi
  chmod 0777 "$dir/out"
  cat >"$dir/conf/cupsd.conf" <<EOF
Listen $dir/cups.sock
LogLevel warn
MaxLogSize 0
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
EOF
  cat >"$dir/conf/cups-files.conf" <<EOF
ServerRoot $dir/conf
RequestRoot $dir/spool
TempDir $dir/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
ServerBin $dir/bin
Sandboxing Relaxed
User $user
Group $group
SystemGroup root
EOF
  chmod 0644 "$dir/conf/cupsd.conf" "$dir/conf/cups-files.conf"
  "$cupsd" -f -c "$dir/conf/cupsd.conf" -s "$dir/conf/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
  echo $! >"$dir/cupsd.pid"
  local i
  for i in $(seq 1 100); do
    [[ -S $dir/cups.sock ]] && break
    if ! kill -0 "$(cat "$dir/cupsd.pid")" 2>/dev/null; then
      cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null || true
      rm -rf "$dir"
      die "cupsd did not start"
    fi
    sleep 0.1
  done
  [[ -S $dir/cups.sock ]] || { stop_dir "$dir"; die "cupsd did not open its socket"; }
  if ! CUPS_SERVER="$dir/cups.sock" "$lpadmin" -p "$queue" -E -v "tevfile:$dir/out/job.prn" -m raw 2>"$dir/log/lpadmin.out"; then
    cat "$dir/log/lpadmin.out" >&2
    stop_dir "$dir"
    die "the queue could not be made"
  fi
  say "started in $dir"
  exports "$dir"
}

stop_dir() {
  local dir=$1
  if [[ -f $dir/cupsd.pid ]]; then
    local pid
    pid=$(cat "$dir/cupsd.pid")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
  fi
  rm -rf "$dir"
}

case ${1:-} in
  start) start ;;
  env) exports "$(find_dir "${2:-}")" ;;
  stop) stop_dir "$(find_dir "${2:-}")" ;;
  *)
    echo "usage: $0 start|env [DIR]|stop [DIR]" >&2
    exit 2
    ;;
esac
