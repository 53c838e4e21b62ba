#!/usr/bin/env bash
# Configures and builds one of the two build trees:
#   scripts/build.sh release   -> build/       (optimised, what the programs run from)
#   scripts/build.sh test      -> build-test/  (AddressSanitizer + UndefinedBehaviorSanitizer)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-release}
case "$kind" in
  release) dir="$top/build"; flags=(-DCMAKE_BUILD_TYPE=Release -DQORN_BUILD_TESTS=OFF -DQORN_BUILD_BENCH=ON) ;;
  test)    dir="$top/build-test"; flags=(-DCMAKE_BUILD_TYPE=Debug -DQORN_SANITIZE=ON -DQORN_BUILD_TESTS=ON) ;;
  *) echo "usage: $0 release|test" >&2; exit 2 ;;
esac
cmake -S "$top" -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)"
