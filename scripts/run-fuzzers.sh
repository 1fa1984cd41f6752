#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while, starting
# from its seed corpus. New interesting inputs go to build-fuzz/corpus-*;
# a crash leaves its input in build-fuzz/findings-* and fails the run.
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-60}
src=$(cd "$(dirname "$0")/.." && pwd)
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DVELMORA_BUILD_BENCH=OFF
fi
cmake --build "$build" -j 2 --target fuzz_poreader fuzz_inidocument fuzz_savedgame fuzz_gamereaders
status=0
for pair in poreader:po:po inidocument:ini:ini savedgame:savedgame:savedgame gamereaders:gamereaders:savedgame; do
  target=fuzz_${pair%%:*}
  rest=${pair#*:}
  corpus=${rest%%:*}
  dictname=${rest##*:}
  mkdir -p "$build/corpus-$corpus" "$build/findings-$corpus"
  dict=()
  [ -f "$src/fuzz/$dictname.dict" ] && dict=(-dict="$src/fuzz/$dictname.dict")
  echo "== $target for ${seconds}s"
  (cd "$build/findings-$corpus" && "../fuzz/$target" "${dict[@]}" -max_total_time="$seconds" -print_final_stats=1 \
      "../corpus-$corpus" "$src/fuzz/corpus/$corpus") || status=1
done
exit $status
