#!/usr/bin/env bash
# The font fetch against an npm that always fails: one try per family (Poppins, Kalam), then none
# for a day, then one more for the family whose day has passed.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/bin"
printf '#!/usr/bin/env bash\necho "npm $*" >>"$NPM_CALLS"\nexit 1\n' >"$tmp/bin/npm"
chmod +x "$tmp/bin/npm"
export NPM_CALLS="$tmp/calls" ZANDREL_FONT_DIR="$tmp/fonts/poppins" PATH="$tmp/bin:$PATH"

calls() { if [ -f "$NPM_CALLS" ]; then wc -l <"$NPM_CALLS"; else echo 0; fi; }
expect_calls() {
  "$root/scripts/fetch_fonts" 2>>"$tmp/log" || { echo "FAIL: fetch_fonts failed ($2)"; exit 1; }
  [ "$(calls)" -eq "$1" ] || { echo "FAIL: $2: npm called $(calls) times, expected $1"; cat "$tmp/log"; exit 1; }
}

expect_calls 2 "first try"
[ -e "$ZANDREL_FONT_DIR.failed" ] || { echo "FAIL: the failure was not remembered"; exit 1; }
[ -e "$(dirname "$ZANDREL_FONT_DIR")/kalam.failed" ] || { echo "FAIL: Kalam's failure was not remembered"; exit 1; }
expect_calls 2 "a second run within the day"
touch -d '25 hours ago' "$ZANDREL_FONT_DIR.failed"
expect_calls 3 "a run a day later"
[ ! -e "$ZANDREL_FONT_DIR" ] || { echo "FAIL: a failed fetch left a font folder"; exit 1; }
echo "PASS"
