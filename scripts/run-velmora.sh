#!/usr/bin/env bash
# Starts Velmora from its run directory, where the shipped catalogues, the
# help page and the settings file sit beside the program (the program looks
# for them in its working directory).
set -euo pipefail
build=${1:-build}
shift || true
cd "$build/run"
exec ./velmora "$@"
