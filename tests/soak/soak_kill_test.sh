#!/usr/bin/env bash
# Kills a soak from outside, with SIGKILL, at random moments, again and again over one
# data directory. Each start checks the saved state it finds against the commit journal
# the killed runs left: it must be a state committed before the kill. Fails on the first
# run whose start finds another state, or that ends in any other way than the kill. The
# other faults the soak finds on the way are counted here; the plain soak test judges them.
#
#   soak_kill_test.sh UNPARK [KILLS [SEED]]
set -euo pipefail
unpark=$1
kills=${2:-200}
seed=${3:-1}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
RANDOM=$seed

for ((i = 1; i <= kills; i++)); do
  # From 0.05 s (still starting up) to 1.2 s (well into a level).
  delay=$(printf '0.%03d' $((50 + RANDOM % 950)))
  ((RANDOM % 5 == 0)) && delay=1.2
  status=0
  "$unpark" --headless --soak 1000000 --seed $((seed * 1000 + i)) --data-dir "$dir/data" \
    >"$dir/out.txt" 2>&1 &
  pid=$!
  sleep "$delay"
  kill -KILL "$pid" 2>/dev/null || true
  # The shell announces a killed job where it waits for it.
  { wait "$pid"; } 2>/dev/null || status=$?
  others=$((${others:-0} + $(grep -c '^violation' "$dir/out.txt" || true)))
  if grep -qE '^violation.*: (at the start|after a restart)' "$dir/out.txt" || [[ $status -ne 137 ]]; then
    echo "run $i, killed after ${delay} s, ended with status $status:"
    cat "$dir/out.txt"
    exit 1
  fi
done
# The last kill is checked by one more start, which plays a level and ends by itself.
"$unpark" --headless --soak 1 --seed "$seed" --data-dir "$dir/data" >"$dir/out.txt" 2>&1 || true
if grep -qE '^violation.*: (at the start|after a restart)' "$dir/out.txt" || ! grep -q '^soak: ' "$dir/out.txt"; then
  echo "the start after the last kill failed:"
  cat "$dir/out.txt"
  exit 1
fi
echo "$kills kills, every start found a committed state; $(grep -c '^F' "$dir/data/soak-journal.txt") states committed; ${others:-0} other violations on the way"
