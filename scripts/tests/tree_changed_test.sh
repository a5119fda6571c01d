#!/usr/bin/env bash
# The warm build's question (steps.sh zandrel_tree_changed): whether anything of a clone changed
# after the last good build's stamp, asked of build/tree_newer and, when that cannot answer, of
# find. A file edited in place, a file added or removed, a folder added: changed; anything under
# build/ or .git/ alone: not.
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
# A stamp that cannot be read is no answer from the tool (find then sees everything as newer).
if "$clone/build/tree_newer" "$clone" "$clone/build/none" 2>/dev/null; [ $? != 2 ]; then
  echo "FAIL: a missing stamp was answered"; failures=$((failures + 1))
fi
exit $((failures > 0))
