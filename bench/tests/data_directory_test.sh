#!/usr/bin/env bash
# Each benchmark that sets a data directory of its own for its run, beside one whose program runs
# on the directory the run was given (BM_ProcessFirstFrameQibla: the host's first frame, which
# writes the mosque service's keys there): run once, in a temporary folder and a data directory of
# the test's own, they pass (none left ZANDREL_HOME elsewhere: bench_main.cpp fails such a
# benchmark), the program writes into the given directory whichever of the two runs first, and
# the temporary folder is left empty.
#   data_directory_test.sh BENCH_PROGRAM
set -euo pipefail
bench="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failures=0
for own in BM_DownloadVerifyAndPlace_2MB BM_WidgetTimelineMain BM_LiveActivityReminderLock BM_MonitorWindowStart \
  BM_BootstrapOnStandIns BM_OldTrackerBuild; do
  rm -rf "$tmp/tmp" "$tmp/data"
  mkdir "$tmp/tmp" "$tmp/data"
  rc=0
  TMPDIR="$tmp/tmp" ZANDREL_HOME="$tmp/data" ZANDREL_BENCH_ONCE=1 \
    "$bench" --benchmark_filter="^($own|BM_ProcessFirstFrameQibla)(/|$)" >"$tmp/log" 2>&1 || rc=$?
  ran="$(grep -cE '^BM_' "$tmp/log" || true)"
  if [ "$rc" -ne 0 ] || [ "$ran" -ne 2 ]; then
    echo "FAIL: $own: the benchmarks ended with $rc, $ran of 2 ran:"; tail -n 20 "$tmp/log"; failures=$((failures + 1))
  fi
  if [ -z "$(find "$tmp/data" -mindepth 1 -print -quit)" ]; then
    echo "FAIL: $own: the program wrote nothing into the data directory the run was given"; failures=$((failures + 1))
  fi
  left="$(find "$tmp/tmp" -mindepth 1 -maxdepth 3 | sed "s|^$tmp/tmp|  \$TMPDIR|" | head -n 20 || true)"
  if [ -n "$left" ]; then
    echo "FAIL: $own: left in the temporary folder:"; echo "$left"; failures=$((failures + 1))
  fi
done
if [ "$failures" -ne 0 ]; then echo "$failures failure(s)"; exit 1; fi
echo "PASS"
