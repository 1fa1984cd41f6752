#!/usr/bin/env bash
# Runs every benchmark program of a build directory. Each prints its figures
# and then the same figures as ratios against a floor measured in the same
# run; a ratio over its linearity bound makes the run fail.
set -euo pipefail
build=${1:-build}
status=0
for b in "$build"/bench/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  case "$(basename "$b")" in bench_emptywindow) continue ;; esac
  echo "== $(basename "$b")"
  "$b" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true || status=1
  echo
done
exit $status
