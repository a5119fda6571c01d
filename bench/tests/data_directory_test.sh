#!/usr/bin/env bash
# The benchmarks that set a data directory (or a zone) of their own for their run, each followed
# by ones that run on the one the run was given: run once each, in a temporary folder and a data
# directory of the test's own, they pass (none left ZANDREL_HOME elsewhere: bench_main.cpp fails
# such a benchmark) and leave nothing in the temporary folder (what ran in a benchmark's own
# directory went with it; nothing ran on in it after).
#   data_directory_test.sh BENCH_PROGRAM
set -euo pipefail
bench="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/tmp" "$tmp/data"
filter='BM_DownloadVerifyAndPlace_2MB|BM_TrackerReadOneMonth|BM_SettingsTabFirstFrame|BM_WidgetTimelineMain|BM_LiveActivityReminderLock|BM_MonitorWindowStart$|BM_BootstrapOnStandIns|BM_PrayersScreenFirstFrame$'
rc=0
TMPDIR="$tmp/tmp" ZANDREL_HOME="$tmp/data" ZANDREL_BENCH_ONCE=1 "$bench" --benchmark_filter="$filter" >"$tmp/log" 2>&1 || rc=$?
failures=0
if [ "$rc" -ne 0 ]; then
  echo "FAIL: the benchmarks ended with $rc:"; tail -n 20 "$tmp/log"; failures=1
fi
left="$(find "$tmp/tmp" -mindepth 1 -maxdepth 3 | sed "s|^$tmp/tmp|  \$TMPDIR|" | head -n 20 || true)"
if [ -n "$left" ]; then
  echo "FAIL: the benchmarks left in the temporary folder:"; echo "$left"; failures=1
fi
ran="$(grep -cE '^BM_' "$tmp/log" || true)"
if [ "$ran" -lt 8 ]; then echo "FAIL: $ran of the 8 benchmarks ran"; failures=1; fi
[ "$failures" -eq 0 ] || exit 1
echo "PASS ($ran benchmarks)"
