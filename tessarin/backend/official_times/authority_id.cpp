/*
 * Matches text by hand-written scans over ASCII ranges, so the locale has no influence and the
 * whole text must fit. isArtifactPath and parse build on the smaller checks; normalisedCountryCode
 * alone alters its text and validates nothing.
 */
#include "tessarin/backend/official_times/authority_id.h"

namespace tessarin {

namespace {

bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f'); }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

bool AuthorityId::isPublished(std::string_view t) {
  // Four characters is the shortest form, as in "my-a"; testing the size first keeps the three
  // index reads in range.
  if (t.size() < 4 || !isLower(t[0]) || !isLower(t[1]) || t[2] != '-') return false;
  bool runStarted = false;
  for (size_t i = 3; i < t.size(); ++i) {
    char c = t[i];
    if (c == '-') {
      // A hyphen needs a character before it in its run, so "my--a" fails here and "my-a-" at the
      // final return.
      if (!runStarted) return false;
      runStarted = false;
    } else if (isLower(c) || isDigit(c)) {
      runStarted = true;
    } else {
      return false;
    }
  }
  return runStarted;
}

std::optional<std::string> AuthorityId::parsePublished(std::string_view text) {
  if (!isPublished(text)) return std::nullopt;
  return std::string(text);
}

std::optional<std::string> AuthorityId::parse(std::string_view text) {
  if (isBundled(text)) return std::string(kBundled);
  return parsePublished(text);
}

bool isArtifactHash(std::string_view text) {
  if (text.size() != 64) return false;
  for (char c : text) {
    if (!isHex(c)) return false;
  }
  return true;
}

bool isArtifactPath(std::string_view text) {
  constexpr std::string_view prefix = "/v1/artifacts/";
  constexpr std::string_view suffix = ".ott";
  if (!text.starts_with(prefix) || !text.ends_with(suffix)) return false;
  // The suffix's dot does not occur in the prefix, so the two cannot overlap and the length cannot
  // wrap below zero.
  std::string_view rest = text.substr(prefix.size(), text.size() - prefix.size() - suffix.size());
  // Splitting at the last slash leaves any extra one in the identifier, which isPublished refuses.
  size_t slash = rest.rfind('/');
  if (slash == std::string_view::npos) return false;
  return AuthorityId::isPublished(rest.substr(0, slash)) && isArtifactHash(rest.substr(slash + 1));
}

std::string normalisedCountryCode(std::string_view code) {
  while (!code.empty() && isSpace(code.front())) code.remove_prefix(1);
  while (!code.empty() && isSpace(code.back())) code.remove_suffix(1);
  std::string out(code);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace tessarin
