#!/usr/bin/env bash
# The warm build's question (steps.sh zandrel_tree_changed): whether anything of a clone changed
# after the last good build's stamp, asked of build/tree_newer and, when that cannot answer, of
# find. A file edited in place, a file added or removed, a folder added: changed; anything under
# build/ or .git/ alone: not. With the stamp's list of paths (zandrel_record_paths, from Ninja's
# inputs and deps log), only the folders and the files the build reads count.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
clone="$tmp/clone"
mkdir -p "$clone/scripts" "$clone/src/deep/er" "$clone/build/release" "$clone/.git"
cp "$root/scripts/steps.sh" "$root/scripts/tree_newer.c" "$clone/scripts/"
echo 'int a;' >"$clone/src/deep/er/a.cpp"
echo 'old' >"$clone/src/b.h"

failures=0
# $1: the case, $2: 0 when the clone counts as changed, 1 when not; $3: a shell that breaks the tool
check() {
  local got=0
  (cd "$clone" && source scripts/steps.sh && eval "${3:-:}" && zandrel_tree_changed build/release/.built) || got=$?
  if [ "$got" != "$2" ]; then
    echo "FAIL: $1: $([ "$2" = 0 ] && echo "a change went unseen" || echo "nothing changed, yet a change was seen")"
    failures=$((failures + 1))
  fi
}
restamp() {
  touch -d '-1 minute' $(find "$clone" -path "$clone/build" -prune -o -print)
  touch -d '-30 seconds' "$clone/build/release/.built"
}
for tool in find built; do
  # find answers when the tool cannot be built (no compiler).
  breaks=""
  [ "$tool" = find ] && breaks='cc() { return 1; }; rm -f build/tree_newer'
  restamp
  check "$tool: nothing changed" 1 "$breaks"
  touch "$clone/build/release/new.o" "$clone/.git/index"
  check "$tool: build/ and .git/ changed" 1 "$breaks"
  printf 'int a = 1;' | dd of="$clone/src/deep/er/a.cpp" conv=notrunc status=none
  check "$tool: a file edited in place, deep" 0 "$breaks"
  restamp
  echo 'new' >"$clone/src/c.h"
  check "$tool: a file added" 0 "$breaks"
  restamp
  rm "$clone/src/c.h"
  check "$tool: a file removed" 0 "$breaks"
  restamp
  mkdir "$clone/src/empty"
  check "$tool: a folder added" 0 "$breaks"
  rmdir "$clone/src/empty"
done
[ -x "$clone/build/tree_newer" ] || { echo "FAIL: the tool was not built"; failures=$((failures + 1)); }

# The list of a build: a tiny Ninja build whose one step reads src/deep/er/a.cpp and, through its
# depfile, src/b.h; its manifest is remade from CMakeLists.txt.
echo 'project' >"$clone/CMakeLists.txt"
echo 'notes' >"$clone/notes.md"
mkdir -p "$clone/build/tiny"
cat >"$clone/build/tiny/build.ninja" <<'NINJA'
rule copy
  command = cp $in $out && printf '%s: %s %s\n' $out $in ../../src/b.h > $out.d
  depfile = $out.d
  deps = gcc
rule remake
  command = touch $out
  generator = 1
build build.ninja: remake ../../CMakeLists.txt
build out.o: copy ../../src/deep/er/a.cpp
build all: phony out.o
NINJA
touch -d '-2 minutes' $(find "$clone" -path "$clone/build" -prune -o -print)
if ! (cd "$clone" && source scripts/steps.sh && ninja -C build/tiny all >/dev/null &&
      zandrel_record_paths "$clone/build/tiny" build/release/.built.paths all); then
  echo "FAIL: no list was recorded"; failures=$((failures + 1))
fi
expected=$(printf '%s\n' CMakeLists.txt scripts src src/b.h src/deep src/deep/er src/deep/er/a.cpp)
if [ "$(cat "$clone/build/release/.built.paths" 2>/dev/null)" != "$expected" ]; then
  echo "FAIL: the list holds $(tr '\n' ' ' <"$clone/build/release/.built.paths" 2>/dev/null)"
  failures=$((failures + 1))
fi
listed() {
  touch -d '-1 minute' $(find "$clone" -path "$clone/build" -prune -o -print)
  touch -d '-30 seconds' "$clone/build/release/.built"
  touch "$clone/build/release/.built.paths"
}
listed
check "list: nothing changed" 1
echo 'more notes' >>"$clone/notes.md"
check "list: a file the build does not read edited" 1
printf 'int a = 2;' | dd of="$clone/src/deep/er/a.cpp" conv=notrunc status=none
check "list: a listed file edited in place, deep" 0
listed
printf 'new' | dd of="$clone/src/b.h" conv=notrunc status=none
check "list: a header from the deps log edited" 0
listed
echo 'new' >"$clone/src/deep/c.h"
check "list: a file added" 0
rm "$clone/src/deep/c.h"
listed
mv "$clone/src/b.h" "$clone/src/b.h.x" && touch -d '-1 minute' "$clone/src/b.h.x" "$clone/src"
check "list: a listed file gone (its folder's time put back)" 0
mv "$clone/src/b.h.x" "$clone/src/b.h"
listed
touch -d '-45 seconds' "$clone/build/release/.built.paths"
echo 'more notes' >>"$clone/notes.md"
check "list: a list older than the stamp is not used" 0
# A stamp that cannot be read is no answer from the tool (find then sees everything as newer).
if "$clone/build/tree_newer" "$clone" "$clone/build/none" 2>/dev/null; [ $? != 2 ]; then
  echo "FAIL: a missing stamp was answered"; failures=$((failures + 1))
fi
exit $((failures > 0))
