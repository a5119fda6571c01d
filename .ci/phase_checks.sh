# What .ci/run checks after each phase (sourced; scripts/tests/ci_phase_checks_test.sh plants
# leftovers). A phase runs under a HOME of its own that must stay empty (the compiler cache is
# kept where it was), and with a temporary folder (TMPDIR) and a data directory (ZANDREL_HOME) of
# its own: what a test, benchmark or fuzzer makes in the temporary folder it removes, and what
# runs without a data directory of its own runs in the phase's.

# ci_phase_dirs ROOT PHASE: the phase's temporary folder and data directory, made and exported.
ci_phase_dirs() {
  export TMPDIR="$1/$2/tmp" ZANDREL_HOME="$1/$2/data"
  mkdir -p "$TMPDIR" "$ZANDREL_HOME"
}

# The first 20 of what a folder holds (find ended by head's end is no failure).
ci_left_in() { find "$1" -mindepth 1 -maxdepth 4 | head -n 20 || true; }

# ci_phase_left_clean PHASE HOME: false, naming what is there, when the HOME or the phase's
# temporary folder holds anything.
ci_phase_left_clean() {
  local left
  left="$(ci_left_in "$2")"
  if [ -n "$left" ]; then
    echo "ci: $1 wrote into the HOME it was given, which must stay empty:" >&2
    printf '%s\n' "$left" | sed "s|^$2|  \$HOME|" >&2
    return 1
  fi
  left="$(ci_left_in "$TMPDIR")"
  if [ -n "$left" ]; then
    echo "ci: $1 left files in its temporary folder, which must be empty after it:" >&2
    printf '%s\n' "$left" | sed "s|^$TMPDIR|  \$TMPDIR|" >&2
    return 1
  fi
}

# ci_ran_inside PHASE: false when the phase's data directory is empty: the programs the
# benchmarks start on the one they were given write there, so they ran elsewhere.
ci_ran_inside() {
  [ -n "$(ci_left_in "$ZANDREL_HOME")" ] && return 0
  echo "ci: $1 wrote nothing into the data directory it was given ($ZANDREL_HOME): its programs ran outside it" >&2
  return 1
}
