#!/usr/bin/env bash
# A throwaway PostgreSQL 15 server for the tests.
#   eval "$(scripts/pg-test-server.sh start)"   start one; sets TEV_TEST_PG and TEV_TEST_PG_DIR
#   scripts/pg-test-server.sh env [DIR]         print those exports again
#   scripts/pg-test-server.sh stop [DIR]        stop it and remove its folder
# The server lives in a new folder /tmp/tevpg.XXXXXX (data, log and socket),
# listens on that folder's unix socket only, trusts local connections and
# runs with fsync off. Its data folder is on tmpfs (/dev/shm) when that has
# room (TEV_TEST_PG_SHM names another, "none" keeps it in the folder): each
# test copies a template database of some 1,500 files and drops it again, and
# making and removing files costs a journaling file system two to three times
# the server CPU it costs tmpfs. It has a superuser role and database, both "tevtest".
# initdb refuses to run as root, so as root the server runs as Debian's
# "postgres" account; as anyone else it runs as the caller.
# TEV_TEST_PG_OPTS adds server options (-c name=value ...) to a new server.
# DIR defaults to $TEV_TEST_PG_DIR, else to the only such server running.
# Messages go to stderr; stdout carries only the export lines.
set -euo pipefail

pgbin=${TEV_PG_BIN:-/usr/lib/postgresql/15/bin}
port=5432
role=tevtest

say() { echo "pg-test-server: $*" >&2; }
die() { say "$*"; exit 1; }

as_owner() {
  if ((EUID == 0)); then
    # From a folder the postgres account can read (the caller's may not be),
    # so that its commands do not complain that they cannot change to it.
    (cd / && runuser -u postgres -- "$@")
  else
    "$@"
  fi
}

exports() {
  local dir=$1
  printf "export TEV_TEST_PG='host=%s port=%s user=%s dbname=%s'\n" "$dir" "$port" "$role" "$role"
  printf "export TEV_TEST_PG_DIR='%s'\n" "$dir"
}

# Removes a server folder and the data folder it links to.
remove_dir() {
  local dir=$1
  if [[ -L $dir/data ]]; then
    local data
    data=$(readlink "$dir/data")
    [[ $data == */tevpg-data.* ]] && rm -rf "$data"
  fi
  rm -rf "$dir"
}

# A data folder on tmpfs, when there is one with room: its path, else nothing.
shm_data_dir() {
  bash "$(dirname "${BASH_SOURCE[0]}")/tmpfs-folder.sh" tevpg-data "${TEV_TEST_PG_SHM:-/dev/shm}"
}

find_dir() {
  local dir=${1:-${TEV_TEST_PG_DIR:-}}
  if [[ -z $dir ]]; then
    local running=()
    for d in /tmp/tevpg.*; do
      [[ -f $d/data/postmaster.pid ]] && running+=("$d")
    done
    ((${#running[@]} == 1)) || die "found ${#running[@]} running test servers; name the folder"
    dir=${running[0]}
  fi
  [[ $dir == /tmp/tevpg.* && -d $dir ]] || die "no test server folder $dir"
  echo "$dir"
}

start() {
  [[ -x $pgbin/initdb ]] || die "$pgbin/initdb missing; run scripts/install-deps.sh test"
  if ((EUID == 0)); then
    id postgres >/dev/null 2>&1 || die "no postgres account; run scripts/install-deps.sh test"
  fi
  local dir
  dir=$(mktemp -d /tmp/tevpg.XXXXXX)
  ((EUID == 0)) && chown postgres:postgres "$dir"
  chmod 0700 "$dir"
  local data
  data=$(shm_data_dir)
  if [[ -n $data ]]; then
    ((EUID == 0)) && chown postgres:postgres "$data"
    chmod 0700 "$data"
    ln -s "$data" "$dir/data"
  fi
  if ! as_owner "$pgbin/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1; then
    cat "$dir/initdb.log" >&2
    remove_dir "$dir"
    die "initdb failed"
  fi
  local opts="-c listen_addresses='' -c unix_socket_directories='$dir' -c unix_socket_permissions=0700"
  opts+=" -c port=$port -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
  # Test programs run side by side, each with a few connections open.
  opts+=" -c max_connections=600"
  # Extra server options for a measuring run, e.g.
  # TEV_TEST_PG_OPTS="-c shared_preload_libraries=pg_stat_statements".
  opts+=" ${TEV_TEST_PG_OPTS:-}"
  if ! as_owner "$pgbin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -o "$opts" -w -t 60 start >/dev/null; then
    cat "$dir/server.log" >&2 || true
    remove_dir "$dir"
    die "server did not start"
  fi
  as_owner "$pgbin/createuser" -h "$dir" -p "$port" -U postgres --superuser "$role"
  as_owner "$pgbin/createdb" -h "$dir" -p "$port" -U postgres -O "$role" "$role"
  # The check also notes how many sessions were opened so far (its own
  # included), so that stop can tell how many the tests opened.
  "$pgbin/psql" "host=$dir port=$port user=$role dbname=$role" -XAtqc \
    'select sum(sessions) from pg_stat_database' >"$dir/sessions-at-start" \
    || die "server in $dir started but does not accept connections"
  say "started in $dir ($("$pgbin/postgres" --version))"
  exports "$dir"
}

stop() {
  local dir
  dir=$(find_dir "${1:-}")
  if [[ -f $dir/data/postmaster.pid ]]; then
    # How many sessions the tests opened (this query's own not counted), so
    # that a test run shows whether it used the server.
    local sessions base
    base=$(cat "$dir/sessions-at-start" 2>/dev/null || echo 0)
    sessions=$("$pgbin/psql" "host=$dir port=$port user=$role dbname=$role" -XAtqc \
      "select sum(sessions) - 1 - $base from pg_stat_database" 2>/dev/null || echo "?")
    as_owner "$pgbin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null || say "pg_ctl stop failed"
    say "stopped $dir after $sessions client sessions"
  fi
  remove_dir "$dir"
}

case ${1:-} in
  start) start ;;
  stop)  stop "${2:-}" ;;
  env)   exports "$(find_dir "${2:-}")" ;;
  *)     echo "usage: $0 start|stop [DIR]|env [DIR]" >&2; exit 2 ;;
esac
