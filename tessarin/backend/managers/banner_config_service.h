#pragma once
// The banner the maker configures remotely ("remoteBanner"): its record, its per-language
// copies, the version condition and the dismissal that hides it until its content changes.

#include <optional>
#include <string>
#include <string_view>

#include "core/json_fwd.h"
#include "runtime/future.h"
#include "tessarin/models/localized_copy.h"

namespace tessarin {

struct BannerConfig {
  bool isVisible = false;
  std::string title, bodyText;
  bool isDismissable = false;
  std::string url;
  LocalizedCopy localized;

  // Absent keys take the defaults; a present key of another type throws core::FormatError.
  static BannerConfig fromJson(const core::Json& json);
  // {"title", "bodyText", "url"}: the form stored as the dismissed content.
  core::Json toJson() const;
  bool hasSameContent(const BannerConfig& other) const {
    return title == other.title && bodyText == other.bodyText && url == other.url;
  }
  // The banner in the language, or itself without a copy for it.
  BannerConfig forLanguage(std::string_view languageCode) const;

  static BannerConfig hidden() { return {}; }
};

// Compares the app's version with a condition's value: dotted numbers part by part (a missing
// part counts as 0), else, when either is not dotted digits, as plain texts.
int compareVersions(std::string_view app, std::string_view value);

class BannerConfigService {
 public:
  static constexpr const char* kRemoteKey = "remoteBanner";
  static constexpr const char* kDismissedKey = "isBannerDismissed";
  static constexpr const char* kDismissedContentKey = "dismissedBannerContent";

  // The start-up banner, read once from the remote text (absent when it is empty; a text that
  // does not decode is logged and leaves it absent).
  static void loadStartupBanner();
  static const std::optional<BannerConfig>& startupBanner();
  static void setStartupBannerForTesting(std::optional<BannerConfig> banner);

  // The start-up banner, or the hidden one when the user dismissed that same content.
  BannerConfigService();

  const std::optional<BannerConfig>& current() const { return current_; }

  // The banner to show now; the hidden one on any failure. `remoteText` defaults to the
  // remote-config value and `appVersion` to the platform's.
  runtime::Future<BannerConfig> getBannerConfig();
  BannerConfig decide(const std::string& remoteText, const std::string& appVersion);

  // Stores the dismissal of a visible current banner; the current banner becomes hidden.
  runtime::Future<void> dismissBanner();

 private:
  std::optional<BannerConfig> current_;
};

}  // namespace tessarin
