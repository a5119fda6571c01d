#pragma once
// Identifiers of official-times authorities and the text patterns that guard every name the
// service hands us before it reaches a key or a file name.

#include <optional>
#include <string>
#include <string_view>

namespace tessarin {

struct AuthorityId {
  AuthorityId() = delete;

  // The authority built into the app (the Malaysian JAKIM zones).
  static constexpr std::string_view kBundled = "jakim";

  static bool isBundled(std::string_view id) { return id == kBundled; }
  // ^[a-z]{2}-[a-z0-9]+(-[a-z0-9]+)*$ : a country code, then hyphen-separated runs. "jakim"
  // never matches, so the manifest can never name the built-in authority.
  static bool isPublished(std::string_view text);
  static std::optional<std::string> parsePublished(std::string_view text);
  // "jakim", or a published identifier.
  static std::optional<std::string> parse(std::string_view text);
};

// ^[0-9a-f]{64}$ : a SHA-256 in the form the timetable files are named by. Nothing read from
// storage or the network becomes part of a file name unless it passes this.
bool isArtifactHash(std::string_view text);

// ^/v1/artifacts/<published id>/<hash>\.ott$
bool isArtifactPath(std::string_view text);

// A country code as the authorities compare it: trimmed and lower-cased.
std::string normalisedCountryCode(std::string_view code);

}  // namespace tessarin
