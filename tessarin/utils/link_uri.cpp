/*
 * Splits a link text into scheme, host, path segments and query pairs. All entry points lead to
 * parseText, which first checks every character and escape, then cuts pieces off the text from the
 * outside in: scheme, fragment, query, authority, path. Decoding comes last, on the separate
 * pieces, so an escaped delimiter never splits anything. target() and queryValue() then read the
 * finished parts.
 */
#include "tessarin/utils/link_uri.h"

#include <algorithm>
#include <cctype>

#include "core/errors.h"

namespace tessarin {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Relies on parseText having checked the escapes: hexValue's -1 is not tested here. Only query
// text passes plusIsSpace, so "a+b" becomes "a b" in a query and stays "a+b" in a path.
std::string decode(std::string_view s, bool plusIsSpace) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      out.push_back(char(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2])));
      i += 2;
    } else if (plusIsSpace && s[i] == '+') {
      out.push_back(' ');
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

[[noreturn]] void notAUri(std::string_view why) { throw core::FormatError("Not a URI: " + std::string(why)); }

}  // namespace

LinkUri LinkUri::parse(std::string_view s) { return parseText(s, true); }

LinkUri LinkUri::parseReference(std::string_view s) { return parseText(s, false); }

LinkUri LinkUri::parseText(std::string_view s, bool schemeRequired) {
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = s[i];
    // Everything up to 0x20 covers the controls and the blank; bytes above 0x7f are accepted as
    // they are.
    if (c <= 0x20 || c == 0x7f || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' || c == '`' ||
        c == '{' || c == '|' || c == '}') {
      notAUri("a character that cannot stand in a URI");
    }
    // Both digits must lie inside the text: "%4" at the end fails, because i + 2 equals the size.
    if (c == '%' && (i + 2 >= s.size() || hexValue(s[i + 1]) < 0 || hexValue(s[i + 2]) < 0)) {
      notAUri("a bad percent escape");
    }
  }
  LinkUri u;
  size_t colon = s.find(':');
  size_t firstDelimiter = s.find_first_of("/?#");
  std::string_view rest = s;
  // A colon after the first '/', '?' or '#' is ordinary text, so "/a:b" has no scheme while "a:/b"
  // has the scheme "a".
  if (colon == std::string_view::npos || (firstDelimiter != std::string_view::npos && firstDelimiter < colon)) {
    if (schemeRequired) notAUri("no scheme");
  } else {
    std::string_view scheme = s.substr(0, colon);
    if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme[0]))) notAUri("a bad scheme");
    for (char c : scheme) {
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') notAUri("a bad scheme");
    }
    u.scheme = lower(std::string(scheme));
    rest = s.substr(colon + 1);
  }
  // The fragment goes before the query is looked for, so the '?' in "/p#x?y=1" starts no query.
  // The fragment is not kept.
  if (size_t hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
  std::string_view query;
  if (size_t q = rest.find('?'); q != std::string_view::npos) {
    query = rest.substr(q + 1);
    rest = rest.substr(0, q);
  }
  if (rest.substr(0, 2) == "//") {
    u.hasAuthority = true;
    rest = rest.substr(2);
    size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    // The last '@' ends the user information, so "a@b@host" leaves "host". Only its presence is
    // recorded, not its text.
    if (size_t at = authority.rfind('@'); at != std::string_view::npos) {
      u.hasUserInfo = true;
      authority = authority.substr(at + 1);
    }
    std::string_view host = authority, port;
    // A bracketed address has colons of its own, so its port is sought after the ']': "[::1]:80"
    // gives the host "[::1]", brackets kept, and the port "80".
    if (!host.empty() && host[0] == '[') {
      size_t close = host.find(']');
      if (close == std::string_view::npos) notAUri("an unclosed address");
      port = host.substr(close + 1);
      host = host.substr(0, close + 1);
      if (!port.empty() && port[0] != ':') notAUri("a bad port");
      if (!port.empty()) port = port.substr(1);
    } else if (size_t c = host.rfind(':'); c != std::string_view::npos) {
      port = host.substr(c + 1);
      host = host.substr(0, c);
    }
    // The port is checked for digits and then dropped. An empty one passes, so "host:" is
    // accepted.
    if (!std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })) notAUri("a bad port");
    // Decoding precedes lowering so that escaped capitals are lowered too: "%41bc" becomes "abc".
    u.host = lower(decode(host, false));
  }
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = rest.find('/', start);
    std::string_view seg = rest.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // Empty pieces are skipped, so "/a//b/" gives "a" and "b". An escaped slash stays inside its
    // segment: "a%2Fb" is the one segment "a/b".
    if (!seg.empty()) u.segments.push_back(decode(seg, false));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  start = 0;
  while (!query.empty() && start <= query.size()) {
    size_t end = query.find('&', start);
    std::string_view pair = query.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!pair.empty()) {
      // Only the first '=' separates: "a=b=c" gives "a" with "b=c", and a lone "a" gets an empty
      // value.
      size_t eq = pair.find('=');
      std::string key = decode(pair.substr(0, eq), true);
      std::string value = eq == std::string_view::npos ? std::string() : decode(pair.substr(eq + 1), true);
      u.query.emplace_back(std::move(key), std::move(value));
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return u;
}

std::optional<LinkUri> LinkUri::tryParse(std::string_view text) {
  try {
    return parse(text);
  } catch (const core::FormatError&) {
    return std::nullopt;
  }
}

std::optional<std::string> LinkUri::target() const {
  if (!segments.empty()) return segments.front();
  if (!host.empty()) return host;
  return std::nullopt;
}

std::optional<std::string> LinkUri::queryValue(std::string_view key) const {
  for (const auto& [k, v] : query) {
    // With a repeated key the first pair wins; the later ones are reachable only through the query
    // list.
    if (k == key) return v;
  }
  return std::nullopt;
}

}  // namespace tessarin
