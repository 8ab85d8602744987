#!/usr/bin/env bash
# The fuzz stage of CI: builds every libFuzzer target of fuzz/ with clang
# (AddressSanitizer and UndefinedBehaviorSanitizer) in a folder of its own,
# then runs each target: first over its seed corpus alone (every seed must
# pass the target's checks), then for TEV_FUZZ_SECONDS seconds (default 60)
# from a copy of that corpus. Targets run side by side, as many at once as
# there are cores (TEV_FUZZ_JOBS). Exits non-zero when a build fails or a
# target finds an input that breaks a check, crashes or runs out of memory;
# the input is kept as crash-… / oom-… / timeout-… in the target's folder
# under $TEV_FUZZ_DIR/runs and its log is printed.
#
# Run by .ci/run after the test command. The packages (clang and its fuzzer
# runtime) are in scripts/packages-test.txt.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TEV_FUZZ_DIR:-$root/build-fuzz}
seconds=${TEV_FUZZ_SECONDS:-60}
jobs=${TEV_FUZZ_JOBS:-$(nproc)}
start=$SECONDS

for tool in clang clang++; do
  if ! command -v "$tool" >/dev/null; then
    echo "fuzz-stage: $tool is missing (Debian package clang, see scripts/packages-test.txt)" >&2
    exit 1
  fi
done

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTEV_FUZZ=ON -DTEV_BUILD_TESTS=OFF -DTEV_BUILD_BENCH=OFF >"$build.configure.log" 2>&1 ||
  { cat "$build.configure.log" >&2; exit 1; }
targets=(archive_fuzz archive_place_fuzz digitiser_fuzz formula_fuzz jetcopy_fuzz joint_fuzz jx_preread_fuzz
         ocr_text_fuzz record_file_fuzz sekisan_fuzz std_csv_fuzz tategu_formula_fuzz text_table_fuzz v2_kind_fuzz
         v5_formula_fuzz vantorix_fuzz vxm_fuzz work_types_fuzz workbook_fuzz)
ninja -C "$build" -j"$jobs" "${targets[@]}"
echo "fuzz-stage: build: $((SECONDS - start)) s wall"

runs=$build/runs
rm -rf "$runs"
mkdir -p "$runs"

# One target: the seeds alone, then the timed run. Its log is runs/<t>/log.
run_target() {
  local t=$1 dir=$runs/$1 seeds=$root/fuzz/${1%_fuzz}_seeds
  local opts=(-rss_limit_mb=2048 -timeout=20 -print_final_stats=1)
  [[ $t == formula_fuzz ]] && opts+=(-dict="$root/fuzz/formula.dict")
  mkdir -p "$dir/corpus"
  [[ -d $seeds ]] && cp -r "$seeds/." "$dir/corpus/"
  cd "$dir"
  {
    if [[ -d $seeds ]]; then
      "$build/fuzz/$t" "${opts[@]}" -runs=0 "$seeds" || return 1
    fi
    "$build/fuzz/$t" "${opts[@]}" -max_total_time="$seconds" corpus
  } >log 2>&1
}

pids=() names=() failed=()
wait_one() { # waits for the oldest running target
  if ! wait "${pids[0]}"; then failed+=("${names[0]}"); fi
  pids=("${pids[@]:1}") names=("${names[@]:1}")
}
for t in "${targets[@]}"; do
  while ((${#pids[@]} >= jobs)); do wait_one; done
  run_target "$t" &
  pids+=($!) names+=("$t")
done
while ((${#pids[@]} > 0)); do wait_one; done

for t in "${targets[@]}"; do
  echo "fuzz-stage: $t: $(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$runs/$t/log" | tail -n1 | grep -Eo '[0-9]+$' || echo 0) runs"
done
if ((${#failed[@]} > 0)); then
  for t in "${failed[@]}"; do
    echo "fuzz-stage: $t FAILED; its log (last 60 lines):" >&2
    tail -n 60 "$runs/$t/log" >&2
    ls "$runs/$t" | grep -E '^(crash|oom|timeout|leak)-' >&2 || true
  done
  exit 1
fi
echo "fuzz-stage: every target passed: $((SECONDS - start)) s wall"
