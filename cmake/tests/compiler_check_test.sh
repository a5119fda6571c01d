#!/usr/bin/env bash
# A configure with g++ is refused at once, with the reason and the way out.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
if ! command -v g++ >/dev/null; then echo "SKIP: no g++ here"; exit 0; fi
if cmake -S "$root" -B "$tmp/build" -G Ninja -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ >"$tmp/log" 2>&1; then
  echo "FAIL: a configure with g++ succeeded"
  exit 1
fi
grep -q "Zandrel builds with clang 19 or later, not GNU" "$tmp/log" || { echo "FAIL: no clear message"; cat "$tmp/log"; exit 1; }
grep -q "clang++-19" "$tmp/log" || { echo "FAIL: the message names no way out"; cat "$tmp/log"; exit 1; }
echo "PASS"
