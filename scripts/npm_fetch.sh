# npm_fetch PACKAGE@VERSION INTEGRITY DIR (sourced by the fetch scripts): fetches the pinned
# package's tarball from the npm registry into DIR, checks its sha512 integrity and sets
# $npm_fetch_tgz to its path. On failure it returns 1 with one line in $npm_fetch_error naming the cause (npm's own
# error code and message, read as no network, an unreachable registry, a certificate problem
# or a missing package) and what to do. A registry that does not answer fails within a minute:
# each request gives up after 20 s without an answer, one retry, no back-off of minutes, and the
# whole fetch (a large package on a slow line included) is bounded at 4 minutes.
npm_fetch_error="" npm_fetch_tgz=""

npm_fetch() {
  local pkg="$1" integrity="$2" dir="$3"
  if ! command -v npm >/dev/null 2>&1; then
    npm_fetch_error="npm not found (scripts/setup installs it: apt-get install npm)"
    return 1
  fi
  local err="$dir/npm-error.log" rc=0
  (cd "$dir" && timeout 240 npm pack "$pkg" --loglevel=error --cache "$dir/cache" \
     --fetch-timeout=20000 --fetch-retries=1 --fetch-retry-mintimeout=1000 --fetch-retry-maxtimeout=3000 \
     >/dev/null 2>"$err") || rc=$?
  local tgz
  tgz="$(ls "$dir"/*.tgz 2>/dev/null | head -1)"
  if ((rc != 0)) || [ -z "$tgz" ]; then
    local registry code message
    registry="${npm_config_registry:-the npm registry}"
    code="$(sed -n 's/^npm \(error\|ERR!\) code \(.*\)$/\2/p' "$err" | head -1)"
    message="$(grep -v '^npm \(error\|ERR!\) \(code\|errno\|syscall\|A complete log\|network \(This\|In most\|If you\|.*proxy\)\)' "$err" |
               sed -n 's/^npm \(error\|ERR!\) //p' | head -1)"
    [ -n "$message" ] || message="$(head -1 "$err")"
    local cause todo="check the connection, then run scripts/setup again"
    case "$code" in
      ENOTFOUND|EAI_AGAIN) cause="no network: the registry's name does not resolve" ;;
      ECONNREFUSED|ECONNRESET|ETIMEDOUT|ETIMEOUT|ENETUNREACH|EHOSTUNREACH|ESOCKETTIMEDOUT|ERR_SOCKET_TIMEOUT)
        cause="the registry cannot be reached" ;;
      *CERT*|*SELF_SIGNED*|UNABLE_TO_*|ERR_TLS*)
        cause="a certificate problem" todo="a proxy with its own certificate needs npm config set cafile FILE" ;;
      FETCH_ERROR) case "$message" in
          *timeout*) cause="the registry gave no answer within 20 seconds, twice" ;;
          *) cause="the registry's answer broke off" ;;
        esac ;;
      E404) cause="the registry has no $pkg" todo="the registry must serve the pinned version" ;;
      E401|E403) cause="the registry refused the request" todo="check the registry's credentials (npm config)" ;;
      "") if ((rc == 124)); then cause="the fetch did not finish in 4 minutes"; else cause="npm failed"; fi ;;
      *) cause="npm failed ($code)" ;;
    esac
    npm_fetch_error="could not fetch $pkg from $registry: $cause (${message:-npm said nothing}); $todo"
    return 1
  fi
  local got
  got="sha512-$(openssl dgst -sha512 -binary "$tgz" | base64 -w0)"
  if [ "$got" != "$integrity" ]; then
    npm_fetch_error="$pkg from the registry does not match its pinned checksum (a proxy that rewrites it, or a changed package)"
    return 1
  fi
  npm_fetch_tgz="$tgz"
}
