#!/usr/bin/env bash
# A bounded soak on a throwaway data directory: LEVELS levels from SEED, every frame
# checked. Prints the soak's summary; fails on any violation.
#
#   soak_test.sh UNPARK LEVELS SEED
set -euo pipefail
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$1" --headless --soak "$2" --seed "$3" --data-dir "$dir"
