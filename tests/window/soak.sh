#!/usr/bin/env bash
# The window tests again and again on a loaded machine: RUNS runs in a row while twice as many
# busy processes as the processors this process may use (nproc; taskset narrows it) keep
# them all busy. The busy processes start and stop with it. Prints each run's result and the
# counts; exits 1 when a run failed.
#   usage: soak.sh VORANEX SOURCE_DIR RUNS [CASE]...
set -uo pipefail
voranex=$1 source_dir=$2 runs=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
log_dir=$(mktemp -d "${TMPDIR:-/tmp}/voranex-soak.XXXXXX")

busy=()
stop_busy() {
  [ ${#busy[@]} -gt 0 ] && kill "${busy[@]}" 2>/dev/null
  wait 2>/dev/null
}
trap stop_busy EXIT
for _ in $(seq $((2 * $(nproc)))); do
  sh -c 'while :; do :; done' &
  busy+=($!)
done
echo "soak: $runs runs of the window tests beside ${#busy[@]} busy processes on $(nproc) processors"

passed=0 failed=0
for run in $(seq "$runs"); do
  started=$SECONDS
  if "$here/run-window-tests.sh" "$voranex" "$source_dir" "$log_dir/output" "$@" >"$log_dir/run-$run.txt" 2>&1; then
    passed=$((passed + 1))
    echo "run $run: passed ($((SECONDS - started)) s)"
    grep "(attempt" "$log_dir/run-$run.txt" | sed 's/^/  note: /'  # a start tried again
  else
    failed=$((failed + 1))
    echo "run $run: FAILED ($((SECONDS - started)) s)"
    grep -E "^(FAIL|  the last)" "$log_dir/run-$run.txt" | sed 's/^/  /'
  fi
done
stop_busy
echo "soak: $passed passed, $failed failed (logs in $log_dir)"
[ "$failed" = 0 ] && rm -rf "$log_dir"
exit $((failed > 0))
