#!/usr/bin/env bash
# The long run: the monkey over every scene for many seeds, then every fuzzer for minutes, all
# at once; prints the totals and fails when anything was found.
# usage: tools/soak.sh GAME FUZZ_BUILD SEEDS STEPS FUZZ_SECONDS JOBS
set -uo pipefail
game=$(realpath "$1") fuzz=$(realpath "$2") seeds=$3 steps=$4 seconds=$5 jobs=$6
here=$(cd "$(dirname "$0")" && pwd)
logs=$fuzz/soak-logs
rm -rf "$logs" && mkdir -p "$logs"

# The fuzzers take one core each beside the monkey's jobs.
targets=()
for target in "$fuzz"/fuzz_*; do
  [ -f "$target" ] && [ -x "$target" ] && targets+=("$target")
done
pids=()
for target in "${targets[@]}"; do
  name=$(basename "$target")
  mkdir -p "$logs/$name"
  (cd "$logs/$name" && exec "$target" -max_total_time="$seconds" >"$logs/$name.log" 2>&1) &
  pids+=($!)
done

monkey_jobs=$(( jobs > ${#targets[@]} + 1 ? jobs - ${#targets[@]} : 1 ))
python3 "$here/monkey" --game "$game" --seeds "$seeds" --first-seed 1000 --steps "$steps" --jobs "$monkey_jobs" \
  --timeout 600 | tee "$logs/monkey.log"
monkey_status=${PIPESTATUS[0]}

fuzz_found=0
for i in "${!targets[@]}"; do
  name=$(basename "${targets[$i]}")
  if ! wait "${pids[$i]}"; then
    fuzz_found=$((fuzz_found + 1))
    echo "FOUND by $name:"; tail -n 40 "$logs/$name.log"
  fi
  echo "$name: $(grep -E '^(#[0-9]+|Done)' "$logs/$name.log" | tail -n 1)"
done

echo "soak totals: $(tail -n 1 "$logs/monkey.log" | sed 's/^monkey: //'); fuzz: ${#targets[@]} targets x ${seconds} s, $fuzz_found found"
[ "$monkey_status" -eq 0 ] && [ "$fuzz_found" -eq 0 ]
