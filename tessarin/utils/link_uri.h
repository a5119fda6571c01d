#pragma once
// One reader of URIs for the app's links and the push messages' links.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessarin {

// An absolute URI split into what the links use. parse throws core::FormatError for a text
// that is not a URI (no scheme, spaces or controls, a bad percent escape, a bad port).
struct LinkUri {
  std::string scheme;  // lower case
  bool hasAuthority = false;
  bool hasUserInfo = false;
  std::string host;                   // lower case, percent-decoded
  std::vector<std::string> segments;  // the path's non-empty segments, percent-decoded
  std::vector<std::pair<std::string, std::string>> query;  // in order, decoded ('+' is a blank)

  static LinkUri parse(std::string_view text);
  // The same, but a reference without a scheme ("/path", "//host/x") is taken too, its scheme
  // empty.
  static LinkUri parseReference(std::string_view text);
  static std::optional<LinkUri> tryParse(std::string_view text);
  // The first path segment, else the host, else none.
  std::optional<std::string> target() const;
  std::optional<std::string> queryValue(std::string_view key) const;

 private:
  static LinkUri parseText(std::string_view text, bool schemeRequired);
};

}  // namespace tessarin
