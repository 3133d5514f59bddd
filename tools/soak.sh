#!/usr/bin/env bash
# The long run: the monkey over every scene for many seeds, then every fuzzer for minutes, all
# at once; then the whole game in every language with kills spread over them, and a long walk
# over the locations that watches resident memory. Prints the totals and fails when anything
# was found.
# usage: tools/soak.sh GAME FUZZ_BUILD SEEDS STEPS FUZZ_SECONDS JOBS PLAYTHROUGH KILLS SCENE_CHANGES
set -uo pipefail
game=$(realpath "$1") fuzz=$(realpath "$2") seeds=$3 steps=$4 seconds=$5 jobs=$6
playthrough=$(realpath "$7") kills=$8 changes=$9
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

# The whole game in each of the 17 languages, the kills shared out among them, each language
# its own seed; then the walk, with ASan's quarantine of freed memory off so that it measures
# what the game holds.
languages=(en es fr de it nb sv zh_Hans ja ru tr pt nl ko da ar el)
per_language=$(( (kills + ${#languages[@]} - 1) / ${#languages[@]} ))
script="$here/../tests/scripts/full_game.play"
play_dir="$logs/playthrough"
mkdir -p "$play_dir"
seed=1
for language in "${languages[@]}"; do
  echo "$language $seed"
  seed=$((seed + 1))
done | xargs -P "$jobs" -L 1 sh -c '"$0" --language "$4" --seed "$5" --kills "$1" --script "$2" --save-dir "$3/$4" > "$3/$4.log" 2>&1' \
  "$playthrough" "$per_language" "$script" "$play_dir"
played=0 resumed=0 broken_languages=0
for language in "${languages[@]}"; do
  line=$(grep '^playthrough ' "$play_dir/$language.log" | tail -n 1)
  if [ -n "$line" ] && echo "$line" | grep -q 'script played,.* 0 broken$'; then
    played=$((played + 1))
  else
    broken_languages=$((broken_languages + 1))
    echo "FOUND in the whole game in $language:"; grep -E 'FAIL|BROKEN|KILL|AT THE END|ERROR' "$play_dir/$language.log" | head -n 20
  fi
  n=$(echo "$line" | sed -n 's/.* \([0-9]*\) of [0-9]* kills resumed.*/\1/p')
  resumed=$((resumed + ${n:-0}))
done
ASAN_OPTIONS="${ASAN_OPTIONS:-}:quarantine_size_mb=0" "$playthrough" --walk "$changes" --baseline 100 --max-ratio 1.1 \
  --save-dir "$logs/walk" > "$logs/walk.log" 2>&1
walk_status=$?
memory=$(grep '^memory: ' "$logs/walk.log" | sed 's/^memory: //')
[ "$walk_status" -eq 0 ] || { echo "FOUND by the walk:"; tail -n 20 "$logs/walk.log"; }

echo "soak totals: $(tail -n 1 "$logs/monkey.log" | sed 's/^monkey: //'); fuzz: ${#targets[@]} targets x ${seconds} s, $fuzz_found found;" \
  "whole game: $played of ${#languages[@]} languages played, $resumed kills resumed, $broken_languages broken;" \
  "memory: ${memory:-not measured}"
[ "$monkey_status" -eq 0 ] && [ "$fuzz_found" -eq 0 ] && [ "$broken_languages" -eq 0 ] && [ "$walk_status" -eq 0 ]
