#pragma once
// The Ramadan donation banners (LaunchGood everywhere, Charity Right, "NZF" in remote keys and
// events, in the United Kingdom): the built-in catalogue, each switched, ordered and reworded by
// remote keys made from its prefix; the group a screen places ("ramadan", "iftar_modal").

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tessarin/analytics/analytics_event.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class AppLocalizations;

struct RamadanPartnerBannerConfig {
  std::string partner{};
  std::string remoteConfigPrefix{};
  std::string defaultUrlSetting{};  // the setting holding the default page
  std::function<std::string(const AppLocalizations&)> heading{}, body{}, cta{};
  std::string logoAsset{};
  std::optional<double> logoHeight{};
  std::string decorationAsset{};
  std::optional<double> decorationHeight{};
  double decorationTop = 0;
  AnalyticsEvent viewedEvent{}, tappedEvent{};
  std::optional<std::vector<std::string>> countries{};

  std::string headingKey() const { return remoteConfigPrefix + "BannerHeading"; }
  std::string bodyKey() const { return remoteConfigPrefix + "BannerBody"; }
  std::string ctaKey() const { return remoteConfigPrefix + "BannerCTA"; }
  std::string urlKey() const { return remoteConfigPrefix + "URL"; }
  std::string decorationVisibleKey() const { return remoteConfigPrefix + "BannerDecorationVisible"; }
  std::string visibilityKey() const { return remoteConfigPrefix + "BannerVisible"; }
  std::string priorityKey() const { return remoteConfigPrefix + "BannerPriority"; }

  // The catalogue, LaunchGood first.
  static const std::vector<RamadanPartnerBannerConfig>& catalogue();
};

class RamadanPartnerBanner : public ui::StatefulWidget {
 public:
  RamadanPartnerBanner(RamadanPartnerBannerConfig config, std::string screen, ui::Key key = {})
      : StatefulWidget(std::move(key)), config(std::move(config)), screen(std::move(screen)) {}
  RamadanPartnerBannerConfig config;
  std::string screen;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class RamadanBannerGroup : public ui::StatelessWidget {
 public:
  explicit RamadanBannerGroup(std::string screen, ui::Key key = {})
      : StatelessWidget(std::move(key)), screen(std::move(screen)) {}
  std::string screen;
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  // The entries shown now: the stored country's (lower-cased "countryCode") among those with
  // countries, remotely visible, by remote priority (a stable sort). Fails with "SharedPrefs not
  // initialized" before the store is ready.
  static std::vector<RamadanPartnerBannerConfig> shownEntries();
  // Whether the group draws anything (the screens put a heading over it only then).
  static bool hasBanners(std::string_view screen);
};

}  // namespace tessarin
