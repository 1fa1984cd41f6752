#!/usr/bin/env bash
# Starts Velmora from its run directory, where the shipped catalogues, the
# help page and the settings file sit beside the program (the program looks
# for them in its working directory). A game named on the command line keeps
# its meaning from there.
set -euo pipefail
build=${1:-build}
shift || true
args=()
for a in "$@"; do
  if [ -e "$a" ]; then args+=("$(realpath "$a")"); else args+=("$a"); fi
done
cd "$build/run"
exec ./velmora "${args[@]+"${args[@]}"}"
