# The steps the scripts share (sourced, not run): set-up when it changed, configure when it is
# needed, and a build that says how far it is. Warm calls cost a few file tests and Ninja's own
# check.
#   zandrel_setup                  scripts/setup, when it or what it fetched changed
#   zandrel_configure PRESET       cmake --preset PRESET, when the tree has no build yet or the
#                                  presets changed (Ninja re-runs CMake itself for its inputs)
#   zandrel_build PRESET TARGET... the build, with "[n/N]" on a terminal, else a line a minute

# Parameter expansions rather than dirname and basename: a warm run counts its processes.
# The clone's path by cd and back rather than a $(…) subshell: a fork is a millisecond here.
cd "${BASH_SOURCE[0]%/*}/.." && zandrel_root=$PWD && cd "$OLDPWD"
zandrel_name="${0##*/}"
# ccache keys on paths relative to the clone, so another clone reuses what this one built.
export CCACHE_BASEDIR="$zandrel_root"
# Debug builds hash the working directory unless told not to, which would keep each clone to itself.
export CCACHE_NOHASHDIR=1

# The set-up's scripts (in scripts/), the places its fetches may be moved to, and the files it
# leaves there: it runs again when one of these scripts is newer than its stamp or one of the
# files is missing or empty. The design font's comes last: it is optional.
zandrel_setup_scripts=(setup fetch_npm_data fetch_tz_boundaries fetch_gazetteer fetch_land_outline fetch_flags fetch_fonts)
zandrel_setup_places=(ZANDREL_TZ_DATA_DIR ZANDREL_GAZETTEER_DATA_DIR ZANDREL_LAND_OUTLINE_DATA_DIR ZANDREL_FLAG_DATA_DIR ZANDREL_FONT_DIR)
zandrel_setup_files() {
  zandrel_setup_data=("${ZANDREL_TZ_DATA_DIR:-$zandrel_root/build/data/geo-tz}/VERSION"
                      "${ZANDREL_GAZETTEER_DATA_DIR:-$zandrel_root/build/data/all-the-cities}/VERSION"
                      "${ZANDREL_LAND_OUTLINE_DATA_DIR:-$zandrel_root/build/data/world-atlas}/VERSION"
                      "${ZANDREL_FLAG_DATA_DIR:-$zandrel_root/build/data/flag-icons}/VERSION"
                      "${ZANDREL_FONT_DIR:-$zandrel_root/build/fonts/poppins}/OFL.txt")
}

# Whether the set-up is done and none of its scripts changed since.
zandrel_setup_fresh() {
  local stamp="$zandrel_root/build/setup.stamp" f
  [ -e "$stamp" ] || return 1
  for f in "${zandrel_setup_scripts[@]}"; do [ "$zandrel_root/scripts/$f" -nt "$stamp" ] && return 1; done
  zandrel_setup_files
  for f in "${zandrel_setup_data[@]:0:4}"; do [ -s "$f" ] || return 1; done
}

zandrel_setup() {
  if zandrel_setup_fresh; then
    # The design font is optional and retried once a day by its own script.
    [ -s "${zandrel_setup_data[4]}" ] || "$zandrel_root/scripts/fetch_fonts" >&2 || true
    return 0
  fi
  "$zandrel_root/scripts/setup" >&2
}

# build/tree_newer from scripts/tree_newer.c, when it is missing or older than its source.
zandrel_tree_tool() {
  local tool="$zandrel_root/build/tree_newer" source="$zandrel_root/scripts/tree_newer.c"
  if ! [ -x "$tool" ] || [ "$source" -nt "$tool" ]; then
    mkdir -p "$zandrel_root/build"
    # Static where the C library allows it: a dynamic one spends about half a millisecond loading.
    { cc -O2 -static -pthread -o "$tool.new.$$" "$source" 2>/dev/null ||
      cc -O2 -pthread -o "$tool.new.$$" "$source" 2>/dev/null; } && mv -f "$tool.new.$$" "$tool" || rm -f "$tool.new.$$"
  fi
}

# Whether a file or folder of the clone (build/ and .git/ aside) changed after the file $1:
# build/tree_newer, else find. With $1.paths (zandrel_record_paths) the tool asks only what the
# list names.
zandrel_tree_changed() {
  local tool="$zandrel_root/build/tree_newer" status=2
  zandrel_tree_tool
  if [ -x "$tool" ]; then
    "$tool" "$zandrel_root" "$1" "$1.paths" && status=0 || status=$?
    # no list it can use: the whole clone
    if [ "$status" = 2 ]; then "$tool" "$zandrel_root" "$1" && status=0 || status=$?; fi
  fi
  case "$status" in
    0) return 0 ;;
    1) return 1 ;;
  esac
  [ -n "$(find "$zandrel_root" \( -path "$zandrel_root/build" -o -path "$zandrel_root/.git" \) -prune \
            -o -newer "$1" -print -quit)" ]
}

# The folders a glob of build dir $1 lists (CMake's VerifyGlobs.cmake, which Ninja runs when it
# checks), one a line: the pattern's fixed part and the folders below it down to the pattern's
# depth (every one for a recursive glob), so that a file or folder added or removed where the
# glob would see it changes one of them. A line this cannot read: every folder of the clone.
zandrel_glob_folders() {
  local globs="$1/CMakeFiles/VerifyGlobs.cmake" folder depth
  [ -f "$globs" ] || return 0
  awk '
    /^file\(GLOB/ {
      # the pattern is the last quoted word
      n = split($0, word, "\"")
      if (n < 3 || index($0, "\\") || substr(word[n - 1], 1, 1) != "/") { print "/\t-1"; next }
      k = split(word[n - 1], part, "/"); fixed = ""; i = 2
      while (i < k && part[i] !~ /[*?[]/) { fixed = fixed "/" part[i]; i++ }
      print (fixed == "" ? "/" : fixed) "\t" ($0 ~ /^file\(GLOB_RECURSE/ ? -1 : k - i)
    }' "$globs" | while IFS=$'\t' read -r folder depth; do
    if [ "$folder" = / ]; then folder=$zandrel_root depth=-1; fi
    case "$folder/" in "$zandrel_root/"*) ;; *) continue ;; esac
    # a folder not there yet: the nearest one that is, whose own list its making changes
    while [ ! -d "$folder" ] && [ "${folder%/*}" != "$folder" ]; do folder=${folder%/*} depth=0; done
    if [ "$depth" = -1 ]; then
      find "$folder" \( -path "$zandrel_root/build" -o -path "$zandrel_root/.git" \) -prune -o -type d -print
    else
      find "$folder" -maxdepth "$depth" -type d
    fi
  done
}

# Writes $2: what a warm call of build dir $1's targets (the rest of the arguments) depends on,
# one a line: each file of the clone that Ninja reads for them (their inputs, the headers in its
# deps log) or for its manifest (CMake's files), the folders its globs list (build/ and .git/
# aside), and the files the set-up's and the configuration's checks compare and these scripts,
# so that a change to any of them sends the next call through the checks and Ninja.
zandrel_record_paths() {
  local dir="$1" list="$2"
  shift 2
  {
    zandrel_glob_folders "$dir" &&
      ninja -C "$dir" -t inputs "${@:-all}" build.ninja &&
      # the deps log: a target's line, then its inputs indented by four; only the clone's kept
      ninja -C "$dir" -t deps | awk -v mine="    $zandrel_root/" \
        'substr($0, 1, 4) == "    " && (substr($0, 5, 1) != "/" || index($0, mine) == 1) { print substr($0, 5) }'
  } | sort -u | awk -v root="$zandrel_root/" -v dir="$dir/" '
    {
      if ($0 == "") next
      # -t inputs quotes a path with a space as a shell would
      if (length($0) > 1 && substr($0, 1, 1) == "\047" && substr($0, length($0)) == "\047")
        $0 = substr($0, 2, length($0) - 2)
      p = substr($0, 1, 1) == "/" ? $0 : dir $0
      # ninja writes its own paths relative to the build folder: fold their "..", "."
      n = split(p, part, "/"); depth = 0
      for (i = 1; i <= n; i++) {
        if (part[i] == "" || part[i] == ".") continue
        if (part[i] == "..") { if (depth > 0) depth--; continue }
        kept[++depth] = part[i]
      }
      p = ""
      for (i = 1; i <= depth; i++) p = p "/" kept[i]
      if (p "/" == root) { print "."; next }
      if (substr(p "/", 1, length(root)) != root) next
      p = substr(p, length(root) + 1)
      if (p == "build" || p == ".git" || p ~ /^(build|\.git)\//) next
      print p
    }' | sort -u >"$list.new.$$" && [ "${PIPESTATUS[0]}" = 0 ] &&
    printf '%s\n' "${zandrel_setup_scripts[@]/#/scripts/}" scripts/run scripts/steps.sh scripts/tree_newer.c \
      CMakePresets.json build/setup.stamp "${dir#"$zandrel_root/"}/.configured" >>"$list.new.$$" &&
    mv -f "$list.new.$$" "$list" || {
    rm -f "$list.new.$$" "$list"
    return 1
  }
}

# Writes $2.warm: when a warm call may be answered from stamp $2's list of paths alone, without
# the set-up's and the configuration's checks (scripts/run): while the set-up's places are as they
# are now (=NAME=VALUE, and the folder the call started in when one is relative) and the files
# the checks want there and not empty (?PATH: the set-up's, the design font's, build dir $1's
# manifest). When the set-up or the configuration is not up to date now, or the design font is
# missing (each call tries it again), there is none.
zandrel_record_warm() {
  local dir="$1" warm="$2.warm" name text="" kept=""
  if ! zandrel_setup_fresh || ! [ -s "${zandrel_setup_data[4]}" ] || ! [ -e "$dir/.configured" ] ||
     [ "$zandrel_root/CMakePresets.json" -nt "$dir/.configured" ]; then
    rm -f "$warm"
    return 0
  fi
  for name in "${zandrel_setup_places[@]}"; do
    text+="=$name=${!name:-}"$'\n'
    case "${!name:-/}" in /*) ;; *) text+="=PWD=$PWD"$'\n' ;; esac
  done
  for name in "${zandrel_setup_data[@]}" "$dir/build.ninja"; do
    case "$name" in /*) ;; *) name="$PWD/$name" ;; esac
    text+="?${name#"$zandrel_root/"}"$'\n'
  done
  # The same as it holds, and not older than the stamp (a warm call that came here for another
  # reason): left as it is.
  if [ -f "$warm" ] && ! [ "$2" -nt "$warm" ]; then IFS= read -r -d '' kept <"$warm" || true; fi
  [ "$text" = "$kept" ] && return 0
  # Written whole or not at all: without it a warm call only takes the checks.
  { printf '%s' "$text" >"$warm.new.$$" && mv -f "$warm.new.$$" "$warm"; } 2>/dev/null || rm -f "$warm.new.$$" "$warm"
}

zandrel_configure() {
  local preset="$1" dir="$zandrel_root/build/$1"
  local stamp="$dir/.configured"
  if [ -f "$dir/build.ninja" ] && [ -e "$stamp" ] && ! [ "$zandrel_root/CMakePresets.json" -nt "$stamp" ]; then
    return 0
  fi
  if [ ! -f "$dir/build.ninja" ]; then
    case "$preset" in
      ci) echo "$zandrel_name: first build of the tests with the sanitizers (build/ci): 35-70 CPU-minutes" \
               "(some 18-35 minutes on 2 cores, 5-9 on 8) and 12 GB of disk; later runs build only what changed" >&2 ;;
      release) echo "$zandrel_name: first build of the host program (build/release): 55-75 CPU-minutes" \
                    "(some 28-38 minutes on 2 cores, 7-10 on 8) and 0.8 GB of disk; later runs build only what changed" >&2 ;;
      *) echo "$zandrel_name: first build of build/$preset: several minutes" >&2 ;;
    esac
  fi
  local log="$zandrel_root/build/configure-$preset.log"
  mkdir -p "$zandrel_root/build"
  if ! (cd "$zandrel_root" && cmake --preset "$preset") >"$log" 2>&1; then
    cat "$log" >&2
    echo "$zandrel_name: configuring build/$preset failed (the output above, also in $log)" >&2
    return 1
  fi
  # A stamp of its own: touching CMake's files would make Ninja configure again.
  : >"$stamp"
}

# Ninja's lines go to a log; a terminal sees the current one, anything else one a minute. What
# is not a status line (a compiler's error or warning) is shown as it comes. When no file of the
# clone (build/ and .git/ aside) is newer than the last good build of the same targets, Ninja is
# not asked: its check (a 5 MB manifest, every header) is most of a warm run.
zandrel_build() {
  local preset="$1" dir="$zandrel_root/build/$1"
  shift
  local targets="${*:-all}"
  targets="${targets// /+}"
  local stamp="$dir/.built-${targets//\//_}"
  if [ -e "$stamp" ] && ! [ "$zandrel_root/build/setup.stamp" -nt "$stamp" ] && ! [ "$dir/.configured" -nt "$stamp" ] &&
     ! zandrel_tree_changed "$stamp"; then
    # what sent this call here may be the set-up's (a place told, a font fetched)
    zandrel_record_warm "$dir" "$stamp"
    return 0
  fi
  # Made before the build, so a file saved while it runs is seen next time.
  : >"$stamp.new"
  local log="$dir/build.log" tty=0
  [ -t 2 ] && tty=1
  local status
  set +e
  # CMAKE_BUILD_PARALLEL_LEVEL caps the compiles, as it does for cmake --build.
  ninja -C "$dir" ${CMAKE_BUILD_PARALLEL_LEVEL:+-j "$CMAKE_BUILD_PARALLEL_LEVEL"} "$@" 2>&1 | {
    local last=-60 shown=0 line
    : >"$log"
    while IFS= read -r line; do
      printf '%s\n' "$line" >>"$log"
      case "$line" in
        # CMake's own report when Ninja configures again (its errors still show).
        "ninja: no work to do."|"ninja: Entering directory"*|*"Re-checking globbed directories"*|"-- "*) ;;
        \[*/*\]*)
          if ((tty)); then
            printf '\r\033[K%s' "${line:0:$((${COLUMNS:-100} - 1))}" >&2
            shown=1
          elif ((SECONDS - last >= 60)); then
            echo "$zandrel_name: building build/$preset ${line%%]*}]" >&2
            last=$SECONDS
          fi ;;
        *)
          if ((shown)); then printf '\r\033[K' >&2; shown=0; fi
          printf '%s\n' "$line" >&2 ;;
      esac
    done
    if ((shown)); then printf '\r\033[K' >&2; fi
  }
  status=("${PIPESTATUS[@]}")
  set -e
  if [ "${status[0]}" != 0 ]; then
    echo "$zandrel_name: building build/$preset failed (the errors above; Ninja's whole output in $log)" >&2
    rm -f "$stamp.new"
    return 1
  fi
  mv -f "$stamp.new" "$stamp"
  # Without the list the next warm check walks the whole clone; without the tool, find does.
  zandrel_record_paths "$dir" "$stamp.paths" "$@" && zandrel_record_warm "$dir" "$stamp" || rm -f "$stamp.warm"
  zandrel_tree_tool
}
