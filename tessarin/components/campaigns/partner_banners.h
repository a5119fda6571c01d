#pragma once
// The settings tab's remote banners: the partner carousel (PartnerBanners, from the remote JSON
// "partnerBanner": visible, not dismissed, shuffled on every load, the first card measured at
// opacity 0 before a pager of its height; all viewed events then one flush) and the
// announcement (RemoteConfigBanner over BannerConfigService).

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_fwd.h"
#include "runtime/future.h"
#include "tessarin/models/localized_copy.h"
#include "ui/foundation/color.h"
#include "ui/widgets/framework.h"

namespace tessarin {

struct PartnerBannerConfig {
  bool isVisible = false;
  std::string partnerName, title, bodyText, tagText;
  bool isDismissable = false;
  std::string url;
  LocalizedCopy localized;

  // Absent or null keys take the defaults; a key of another type throws core::FormatError, and
  // so does an element that is not an object.
  static PartnerBannerConfig fromJson(const core::Json& json);
  static PartnerBannerConfig empty() { return {}; }
  // The seven fields in order ("isVisible", "partnerName", "title", "bodyText", "tagText",
  // "isDismissable", "url"); the copies are not written.
  core::Json toJson() const;
  std::string toJsonText() const;
  PartnerBannerConfig forLanguage(std::string_view languageCode) const;
};

struct PartnerStyles {
  ui::Color backgroundColor;
  std::string iconPath;
  ui::Color titleColor, bodyColor, tagBackgroundColor, tagTextColor;
  // Looked up by the lower-cased name; any other name the default style.
  static PartnerStyles forPartner(std::string_view partnerName);
};

class PartnerBannerService {
 public:
  static constexpr const char* kRemoteKey = "partnerBanner";
  static constexpr const char* kDismissedKey = "dismissedPartnerBanners";

  // The visible, not dismissed banners in the array's order; empty on any failure.
  runtime::Future<std::vector<PartnerBannerConfig>> getPartnerBannerConfigs();
  runtime::Future<std::set<std::string>> getDismissedPartnerNames();
  // Stores the name (in order of first dismissal); that partner's banners of the last list
  // become not visible.
  runtime::Future<void> dismissBanner(std::string partnerName);
  // The whole list of the last successful parse, before filtering.
  const std::optional<std::vector<PartnerBannerConfig>>& lastParsed() const { return all_; }

 private:
  std::optional<std::vector<PartnerBannerConfig>> all_;
};

class PartnerBanner : public ui::StatelessWidget {
 public:
  PartnerBanner(PartnerBannerConfig config, std::function<void(const std::string&)> onDismiss,
                int bannerIndex)
      : config(std::move(config)), onDismiss(std::move(onDismiss)), bannerIndex(bannerIndex) {}
  PartnerBannerConfig config;
  std::function<void(const std::string&)> onDismiss;
  int bannerIndex;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class PartnerBanners : public ui::StatefulWidget {
 public:
  explicit PartnerBanners(ui::Key key = {}) : StatefulWidget(std::move(key)) {}
  std::unique_ptr<ui::StateBase> createState() const override;
  // Each load shuffles the banners afresh; a seed makes every load's order the same (a picture
  // drawn twice alike). None: the system's random source.
  static void setShuffleSeed(std::optional<uint32_t> seed);
};

class RemoteConfigBanner : public ui::StatefulWidget {
 public:
  explicit RemoteConfigBanner(ui::Key key = {}) : StatefulWidget(std::move(key)) {}
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
