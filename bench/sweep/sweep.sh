#!/usr/bin/env bash
# The PostgreSQL save-path sweep: every bench of bench/ that measures a
# database write on both SQLite and PostgreSQL, run once in one sweep.
#   sweep.sh BUILD_DIR OUT_DIR CORES
#     BUILD_DIR  a Release build with the bench programs (BUILD_DIR/bench/bench_*)
#     OUT_DIR    made if missing; one NAME.out (stdout+stderr) per bench, NAME.json
#                for the Google Benchmark programs, times.txt (wall time and exit
#                status of each bench), uptime.txt (load at start and end)
#     CORES      a taskset list, e.g. 14 or 12-14: every bench and the
#                PostgreSQL server of the sweep run pinned to these cores
# Environment:
#   SWEEP_ONLY     a regex: only the benches whose name matches (e.g. 'roomlist|summary')
#   SWEEP_TIMEOUT  seconds a bench may run before it is stopped (default 240: the
#                  calculation and summary benches take their bars in rounds)
# At the end parse.py writes the table to OUT_DIR/table.md (python3 parse.py OUT_DIR prints it again).
set -uo pipefail

if (($# != 3)); then
  echo "usage: $0 BUILD_DIR OUT_DIR CORES" >&2
  exit 2
fi
build=$(cd "$1" && pwd) || exit 2
out=$2
cores=$3
mkdir -p "$out"
out=$(cd "$out" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
main=${SWEEP_REPO:-$(cd "$here/../.." && pwd)}
only=${SWEEP_ONLY:-.}
limit=${SWEEP_TIMEOUT:-240}

# NAME;ARGUMENTS;ENVIRONMENT (ARGUMENTS and ENVIRONMENT split on blanks).
# Google Benchmark programs get --benchmark_out NAME.json besides. A filter
# keeps to the save cases (and the reading cases are left out); the minimum
# time only matters where a case does not fix its iterations.
gbmin=--benchmark_min_time=0.3
benches=(
  "buisum_dialogs_bench;;"
  "buisum_editor_bench;;"
  "buisum_rooms_bench;;"
  "cadlink_bench;--benchmark_filter=^BM_Digitiser_Import(_Postgres)?(/|\$) $gbmin;"
  "calc_run_bench;;"
  "conditions_bench;--benchmark_filter=^BM_CloseWithCut/;"
  "docking_bench;--benchmark_filter=^BM_DockingRun(Pg)?/;"
  "docking_fittings_timber;--benchmark_filter=^BM_(DockFittingsTimber|DetailRowsThroughSaimokuRecUpd)(Pg)?/;"
  "exchange_files_bench;--benchmark_filter=^BM_LoadExtended/;"
  "export_byroom_bench;;"
  "file_journal_bench;;"
  "finish_overview_bench;--benchmark_filter=^BM_(ViewChange|Create200)/;"
  "finishlist_bench;--benchmark_filter=^BM_(Save1000|StaleCleanup10000)/;"
  "finishlist_s1new_bench;--benchmark_filter=^BM_LeaveEdit50Of2000Rooms/;"
  "finishlist_tools_bench;--benchmark_filter=^BM_SaimokuCopy50000;"
  "fittings_aids_bench;;"
  "fittings_calc_bench;;"
  "fittings_commands_bench;;"
  "fittings_editor_bench;;"
  "fittings_import_bench;;"
  "fittings_store_bench;;"
  "jx_transfer_bench;--benchmark_filter=^BM_(Import|CreateEmpty|BareTables)(Pg)?/;"
  "kamsum_editor_bench;;"
  "legacy_conversion_bench;--benchmark_filter=^BM_(OcrRead|OcrSteps|V2Conversion)(Pg)?/;"
  "name_master_save_bench;--benchmark_filter=^BM_Save/(sqlite|pg)_save $gbmin;"
  "office_load_bench;;TEV_OFFICE_SECONDS=8 TEV_OFFICE_SAVERS=1"
  "older_fittings_bench;;"
  "outline_bench;--benchmark_filter=^Outline(TwoClose|ThreeSaves)/;"
  "outside_imports_bench;--benchmark_filter=^BM_(VxImport|SekiImport)(Pg)?/;"
  "presteps_bench;;"
  "roomlist_bench;--benchmark_filter=^BM_RoomList_(Save500|SaveNew500)(_Postgres)?(/|\$) $gbmin;"
  "saimoku_bench;;"
  "summary_bench;--benchmark_filter=^BM_SummaryStep(/1000|Pg);"
  "takeoff_rooms_bench;--benchmark_filter=^BM_(NextRoom300|SaveOpen300|Register500)(_Postgres)?/;"
  "takeoff_save_bench;--benchmark_filter=^BM_TakeoffSave300(_New20)?(_Postgres)?(/|\$) $gbmin;"
  "timber_screens_bench;;"
  "type_takeoff_bench;--benchmark_filter=^BM_TypeFinish_Save(_Postgres)?\$ $gbmin;"
)

{ echo "start $(date -u +%FT%TZ) cores $cores build $build (repo head $(git -C "$main" rev-parse --short HEAD 2>/dev/null))"; uptime; } >"$out/uptime.txt"
: >"$out/times.txt"

# The sweep's own server, on the same cores as the benches.
eval "$(taskset -c "$cores" bash "$main/scripts/pg-test-server.sh" start)" || { echo "no PostgreSQL server" >&2; exit 1; }
stop_server() { bash "$main/scripts/pg-test-server.sh" stop "$TEV_TEST_PG_DIR" || true; }
trap stop_server EXIT
export TEV_TEST_PG TEV_TEST_PG_DIR
export QT_QPA_PLATFORM=offscreen

for entry in "${benches[@]}"; do
  IFS=';' read -r name args envs <<<"$entry"
  [[ $name =~ $only ]] || continue
  bin=$build/bench/bench_$name
  if [[ ! -x $bin ]]; then
    echo "$name missing" | tee -a "$out/times.txt"
    continue
  fi
  read -ra argv <<<"$args"
  read -ra envv <<<"$envs"
  if [[ $args == *--benchmark_* ]]; then
    argv+=("--benchmark_out=$out/$name.json" "--benchmark_out_format=json" "--benchmark_color=false")
  fi
  # Each bench in a fresh working folder (some write files beside them).
  work=$(mktemp -d /tmp/sweep-work.XXXXXX)
  start=$(date +%s.%N)
  (cd "$work" && env "${envv[@]}" timeout --signal=TERM --kill-after=10 "$limit" \
      taskset -c "$cores" "$bin" "${argv[@]}") >"$out/$name.out" 2>&1
  rc=$?
  end=$(date +%s.%N)
  rm -rf "$work"
  printf '%-28s %7.1f s  exit %d%s  load %s\n' "$name" "$(echo "$end - $start" | bc)" "$rc" \
    "$( ((rc == 124 || rc == 137)) && echo ' (timed out)')" "$(cut -d' ' -f1-3 /proc/loadavg)" | tee -a "$out/times.txt"
done

{ echo "end $(date -u +%FT%TZ)"; uptime; } >>"$out/uptime.txt"
python3 "$here/parse.py" "$out" >"$out/table.md" && echo "table: $out/table.md (python3 $here/parse.py $out)" >&2
