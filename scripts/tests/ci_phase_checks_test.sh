#!/usr/bin/env bash
# .ci/run's checks after a phase (.ci/phase_checks.sh) on planted leftovers: a file or a folder
# in the HOME or the phase's temporary folder fails the phase, named; many leftovers fail it as
# well (the list is cut, the failure is not); a clean phase passes; a benchmark phase whose data
# directory stayed empty fails (its programs ran elsewhere).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
source "$root/.ci/phase_checks.sh"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
n=0
# check WANT(pass|fail) WORDS PLANT...: a fresh phase, the plants made (a path ending in / is a
# folder, DIR/*N N files in DIR), then the check; a failure's message must hold WORDS.
check() {
  local want="$1" words="$2" rc=0 out
  shift 2
  n=$((n + 1))
  local home="$tmp/$n/home"
  mkdir -p "$home"
  ci_phase_dirs "$tmp/$n" phase
  for p in "$@"; do
    p="${p//@HOME/$home}" p="${p//@TMP/$TMPDIR}"
    if [[ "$p" == */ ]]; then
      mkdir -p "$p"
    elif [[ "$p" =~ ^(.*)/\*([0-9]+)$ ]]; then  # DIR/*N: N files there
      mkdir -p "${BASH_REMATCH[1]}" && (cd "${BASH_REMATCH[1]}" && touch $(seq -f 'file-%g' 1 "${BASH_REMATCH[2]}"))
    else
      mkdir -p "$(dirname "$p")" && echo x >"$p"
    fi
  done
  # Under .ci/run's own shell options, where a failed step ends the run.
  out="$(TMPDIR="$TMPDIR" bash -c 'set -euo pipefail; source "$0"; ci_phase_left_clean phase "$1"' \
    "$root/.ci/phase_checks.sh" "$home" 2>&1)" || rc=$?
  if [ "$want" = pass ]; then
    [ "$rc" = 0 ] || fail "case $n: a clean phase failed: $out"
  else
    [ "$rc" != 0 ] || fail "case $n: leftovers $* passed"
    [[ "$out" == *"$words"* ]] || fail "case $n: the message does not name '$words': $out"
  fi
}
check pass "" 
check fail 'wrote into the HOME it was given' '@HOME/.local/share/zandrel/config.json'
check fail '$TMPDIR/zandrel-bench-6040/Library' '@TMP/zandrel-bench-6040/Library/tracker.db'
check fail '$TMPDIR/first-frame-bench-77.png' '@TMP/first-frame-bench-77.png'
check fail '$TMPDIR/zandrel-walk-aB3dE9' '@TMP/zandrel-walk-aB3dE9/'
check fail 'left files in its temporary folder' '@TMP/many/*5000'

# The benchmarks' data directory: empty fails, written passes.
ci_phase_dirs "$tmp/bench" bench
if out="$(ci_ran_inside bench 2>&1)"; then fail "an empty data directory passed"; fi
[[ "$out" == *"ran outside it"* ]] || fail "the message does not say where the programs ran: $out"
echo x >"$ZANDREL_HOME/config.json"
ci_ran_inside bench || fail "a written data directory failed"

if [ "$failures" -ne 0 ]; then echo "$failures failure(s)"; exit 1; fi
echo "PASS ($n phases planted)"
