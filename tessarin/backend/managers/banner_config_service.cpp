/*
 * Decides which remotely configured banner to show and remembers its dismissal in the shared
 * preferences. The remote text takes two paths: loadStartupBanner decodes it into a process-wide
 * slot that the constructor copies, so it has to run before a service is built, while
 * getBannerConfig fetches the text again and hands it to decide. Both paths compare title, body
 * text and url with the stored dismissed content, so an edit to one of these brings the banner
 * back. The decoding helpers throw on malformed input, and the callers turn that into an absent or
 * hidden banner.
 */
#include "tessarin/backend/managers/banner_config_service.h"

#include <algorithm>
#include <variant>
#include <vector>

#include "core/errors.h"
#include "core/json.h"
#include "platform/device.h"
#include "platform/shared_preferences.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

bool readBool(const core::Json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end()) return false;
  if (!it->is_boolean()) throw core::FormatError(std::string("\"") + key + "\" is not a bool");
  return it->get<bool>();
}

std::string readString(const core::Json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end()) return {};
  if (!it->is_string()) throw core::FormatError(std::string("\"") + key + "\" is not a string");
  return it->get<std::string>();
}

// Splits "2.10.3" into 2, 10 and 3. A part needs at least one digit, so "", "1." and "1..2" give
// none, as does a sign, a space or a suffix such as "-beta".
std::optional<std::vector<long long>> dottedNumbers(std::string_view s) {
  std::vector<long long> parts;
  size_t i = 0;
  while (true) {
    size_t start = i;
    long long v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      // The thirteenth digit of a part ends the parse, which keeps v far below the limit of a long
      // long.
      if (i - start >= 12) return std::nullopt;
      v = v * 10 + (s[i] - '0');
      ++i;
    }
    if (i == start) return std::nullopt;
    parts.push_back(v);
    if (i == s.size()) return parts;
    if (s[i] != '.') return std::nullopt;
    ++i;
  }
}

// One slot for the whole process, created on first use, so it outlives the services that copy from
// it.
std::optional<BannerConfig>& startup() {
  static std::optional<BannerConfig> banner;
  return banner;
}

platform::SharedPreferences& bannerPrefs() { return platform::SharedPrefs::instance(); }

std::optional<bool> bannerStoredBool(const std::string& key) {
  auto v = bannerPrefs().get(key);
  // A value stored under the key with another type counts as absent; std::get alone would throw on
  // it.
  if (v && std::holds_alternative<bool>(*v)) return std::get<bool>(*v);
  return std::nullopt;
}

std::optional<std::string> storedString(const std::string& key) {
  auto v = bannerPrefs().get(key);
  if (v && std::holds_alternative<std::string>(*v)) return std::get<std::string>(*v);
  return std::nullopt;
}

// Whether the document's "version" condition holds for the app's version.
bool versionHolds(const core::Json& document, const std::string& appVersion) {
  auto it = document.find("version");
  // A document without a version object sets no condition, so the banner holds for each app
  // version.
  if (it == document.end() || !it->is_object()) return true;
  std::string condition = readString(*it, "condition"), value = readString(*it, "value");
  if (!it->contains("condition") || !it->contains("value")) throw core::FormatError("\"version\" is incomplete");
  int c = compareVersions(appVersion, value);
  // With app version "2.3.0" and value "2.3" the comparison gives 0, so "lte", "eq" and "gte" all
  // hold; a condition with any other text holds for no version.
  if (condition == "lte") return c <= 0;
  if (condition == "eq") return c == 0;
  if (condition == "gte") return c >= 0;
  return false;
}

}  // namespace

int compareVersions(std::string_view app, std::string_view value) {
  auto a = dottedNumbers(app), b = dottedNumbers(value);
  if (a && b) {
    size_t n = std::max(a->size(), b->size());
    for (size_t i = 0; i < n; ++i) {
      long long x = i < a->size() ? (*a)[i] : 0, y = i < b->size() ? (*b)[i] : 0;
      if (x != y) return x < y ? -1 : 1;
    }
    return 0;
  }
  // Text order is not number order: "1.10-beta" against "1.9" gives -1, since '1' sorts before
  // '9', while "1.10" against "1.9" takes the branch above and gives 1.
  int c = app.compare(value);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

BannerConfig BannerConfig::fromJson(const core::Json& json) {
  if (!json.is_object()) throw core::FormatError("a banner is an object");
  BannerConfig b;
  b.isVisible = readBool(json, "isVisible");
  b.title = readString(json, "title");
  b.bodyText = readString(json, "bodyText");
  b.isDismissable = readBool(json, "isDismissable");
  b.url = readString(json, "url");
  b.localized = LocalizedCopy::parse(json, {"title", "bodyText"});
  return b;
}

// Leaves out isVisible, so a stored copy reads back as not visible; that does no harm because
// hasSameContent does not look at it.
core::Json BannerConfig::toJson() const { return core::Json{{"title", title}, {"bodyText", bodyText}, {"url", url}}; }

BannerConfig BannerConfig::forLanguage(std::string_view languageCode) const {
  return localized.resolve<BannerConfig>(languageCode, *this, [](const core::Json& j) { return fromJson(j); });
}

void BannerConfigService::loadStartupBanner() {
  // Clearing first means that an empty or undecodable text leaves no banner from an earlier load
  // behind.
  startup().reset();
  std::string text = FeatureFlagManager::getRemoteString(kRemoteKey, "");
  if (text.empty()) return;
  try {
    startup() = BannerConfig::fromJson(core::Json::parse(text));
  } catch (const std::exception& e) {
    ZandrelLogger::error(std::string("Error initializing banner config: ") + e.what());
  }
}

const std::optional<BannerConfig>& BannerConfigService::startupBanner() { return startup(); }
void BannerConfigService::setStartupBannerForTesting(std::optional<BannerConfig> banner) { startup() = std::move(banner); }

BannerConfigService::BannerConfigService() {
  const auto& banner = startup();
  if (!banner) return;
  current_ = banner;
  auto stored = storedString(kDismissedContentKey);
  // A dismissal counts only when both the flag and the content are stored; with one of them
  // missing the start-up banner stays current.
  if (stored && bannerStoredBool(kDismissedKey).value_or(false)) {
    try {
      if (BannerConfig::fromJson(core::Json::parse(*stored)).hasSameContent(*banner)) current_ = BannerConfig::hidden();
    } catch (const std::exception&) {
      // An unreadable stored content hides nothing.
    }
  }
}

BannerConfig BannerConfigService::decide(const std::string& remoteText, const std::string& appVersion) {
  try {
    core::Json document = core::Json::parse(remoteText);
    // From here on the nested object stands for the whole document, so the banner fields and
    // "version" are both read from it.
    if (document.is_object() && document.contains("isPremium")) document = document["isPremium"];
    BannerConfig banner = BannerConfig::fromJson(document);
    auto stored = storedString(kDismissedContentKey);
    if (!bannerStoredBool(kDismissedKey).value_or(false) || !stored) {
      if (!versionHolds(document, appVersion)) return BannerConfig::hidden();
      current_ = banner;
      return banner;
    }
    if (BannerConfig::fromJson(core::Json::parse(*stored)).hasSameContent(banner)) return BannerConfig::hidden();
    current_ = banner;
    return banner;
  } catch (const std::exception& e) {
    ZandrelLogger::debug(std::string("Remote banner hidden: ") + e.what());
    return BannerConfig::hidden();
  }
}

runtime::Future<BannerConfig> BannerConfigService::getBannerConfig() {
  co_return decide(FeatureFlagManager::getRemoteString(kRemoteKey, ""), platform::Device::info().appVersion);
}

runtime::Future<void> BannerConfigService::dismissBanner() {
  if (current_ && current_->isVisible) {
    // The content is taken before the first wait, so a change of current_ during the writes cannot
    // alter what is stored as dismissed.
    auto content = current_->toJson().dump();
    co_await bannerPrefs().setBool(kDismissedKey, true);
    co_await bannerPrefs().setString(kDismissedContentKey, content);
  }
  current_ = BannerConfig::hidden();
}

}  // namespace tessarin
