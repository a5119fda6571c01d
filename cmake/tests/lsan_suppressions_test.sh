#!/usr/bin/env bash
# LeakSanitizer's verdict under the tests' options and suppressions (ui/raster/lsan.supp) is the
# same with glibc's debug symbols as without them: the set-up installs none, so a suppression
# that only those symbols can name (a glibc function the library does not export) would pass
# here and fail on a machine set up by scripts/setup. The symbolizer is pointed away from the
# debug files (/usr/lib/debug) by a wrapper; where none are installed both runs read the same.
#   lsan_suppressions_test.sh PROBE SUPPRESSIONS SYMBOLIZER ASAN_OPTIONS
set -euo pipefail
probe="$1" supp="$2" symbolizer="$3" options="$4"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
# The sanitizer speaks to a symbolizer by its name: the wrapper is called llvm-symbolizer.
mkdir "$tmp/no-debug-symbols"
printf '#!/bin/sh\nexec "%s" --debug-file-directory=/nonexistent "$@"\n' "$symbolizer" >"$tmp/no-debug-symbols/llvm-symbolizer"
chmod +x "$tmp/no-debug-symbols/llvm-symbolizer"
if [ -d /usr/lib/debug/.build-id ]; then echo "glibc's debug symbols may be here (/usr/lib/debug): hidden for the second run"; fi

verdict() {  # symbolizer, log
  local rc=0
  ASAN_OPTIONS="$options" ASAN_SYMBOLIZER_PATH="$1" \
    LSAN_OPTIONS="suppressions=$supp:print_suppressions=0" "$probe" >"$2" 2>&1 || rc=$?
  echo "$rc"
}
with="$(verdict "$symbolizer" "$tmp/with.log")"
without="$(verdict "$tmp/no-debug-symbols/llvm-symbolizer" "$tmp/without.log")"
echo "a starting thread's attributes dropped: exit $with with the debug symbols there are, $without without"
if [ "$with" != "$without" ]; then
  echo "FAIL: the suppressions hold only where glibc's debug symbols are installed"
  echo "--- with them:"; cat "$tmp/with.log"
  echo "--- without them:"; cat "$tmp/without.log"
  exit 1
fi
# The probe's leak is a real one, and the tests' exit code for a leak says so.
if [ "$without" != 23 ]; then
  echo "FAIL: the dropped attributes were not reported (exit $without, a leak is 23)"
  cat "$tmp/without.log"
  exit 1
fi
echo "PASS"
