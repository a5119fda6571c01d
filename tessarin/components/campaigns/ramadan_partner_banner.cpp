/*
 * Chooses the Ramadan donation banners for the stored country, orders them and draws each as a
 * tappable card. RamadanBannerGroup::build asks shownEntries for filtered, sorted copies of the
 * static catalogue and makes one RamadanPartnerBanner from each; that widget's state reports a
 * view when it is created and a tap before it opens the partner's page. Texts, address and
 * switches are read again at each build, with localized strings and a platform setting behind the
 * remote values. The preference store must be ready before shownEntries runs, and until remote
 * config has started the group has no entries.
 */
#include "tessarin/components/campaigns/ramadan_partner_banner.h"

#include <algorithm>
#include <cctype>

#include "core/json.h"
#include "platform/remote_config.h"
#include "platform/settings.h"
#include "platform/shared_preferences.h"
#include "platform/vendors.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/language_manager.h"
#include "tessarin/components/mtn/mtn_partner_page.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

double ramadanBannerSize(double v) { return Dimensions::dynamicSizeOf(v); }

// Null until remote config has started. The three readers below test for that and then give false,
// 0 or the caller's fallback.
const platform::RemoteConfigClient* remote() { return platform::Vendors::remoteConfigIfStarted(); }
bool remoteBool(const std::string& key) { return remote() ? remote()->getBool(key) : false; }
int64_t remoteInt(const std::string& key) { return remote() ? remote()->getInt(key) : 0; }
std::string remoteText(const std::string& key, const std::string& fallback) {
  return remote() ? FeatureFlagManager::getRemoteString(key, fallback) : fallback;
}

class RamadanPartnerBannerState : public ui::State<RamadanPartnerBanner> {
 public:
  // Runs once in the life of a state, so a rebuild, say for another language, sends no second
  // viewed event.
  void initState() override { track(widget().config.viewedEvent); }

  // An empty screen name is sent as "unknown". The send is not waited for, so in onTap the page
  // opens without standing behind analytics.
  void track(AnalyticsEvent event) {
    const std::string& screen = widget().screen;
    runtime::unawaited(AnalyticsService::instance().trackWithMap(
                           event, core::Json{{"screen", screen.empty() ? "unknown" : screen},
                                             {"partner", widget().config.partner}}),
                       "Ramadan banner event");
  }

  // The LanguageManager's value is dropped: it is watched so that a change of language rebuilds
  // the card, while the words themselves come from AppLocalizations.
  ui::WidgetPtr build(ui::BuildContext& context) override {
    (void)ui::maybeWatch<LanguageManager>(context);
    const auto& l10n = *AppLocalizations::of(context);
    const auto& c = widget().config;
    const bool large = Device::get().isLargeScreen;
    std::string url = remoteText(c.urlKey(), "");
    // The empty fallback above leads here both before remote config has started and when it yields
    // no address, so the setting is the last source of a page.
    if (url.empty()) url = platform::Settings::get(c.defaultUrlSetting);
    const bool decoration = remoteBool(c.decorationVisibleKey());
    std::string heading = remoteText(c.headingKey(), c.heading(l10n));
    // The line breaks shape the heading beside the picture. Without the picture the full width is
    // free, so each break becomes one space: "A\nB" is drawn as "A B". A remote heading is treated
    // like the built-in one.
    if (!decoration) std::replace(heading.begin(), heading.end(), '\n', ' ');
    const std::string body = remoteText(c.bodyKey(), c.body(l10n));
    const std::string cta = remoteText(c.ctaKey(), c.cta(l10n));

    auto poppins = [](double size, ui::FontWeight w, ui::Color colour) {
      return ui::TextStyle{
          .color = colour, .fontSize = size, .fontWeight = w, .height = 1.2, .fontFamily = "Poppins"};
    };
    // The right padding is 90 with the decoration and 18 without, before scaling. It covers the
    // logo and heading only; the body below keeps 18 on both sides, so the decoration's room is
    // reserved in this upper part alone.
    ui::WidgetPtr upper = ui::Padding(
        {.padding = ui::EdgeInsets::only(ramadanBannerSize(18), ramadanBannerSize(18), decoration ? ramadanBannerSize(90) : ramadanBannerSize(18), 0),
         .child = ui::Column(
             {.children = {ui::Align(
                               {.alignment = ui::AlignmentDirectional::centerStart(),
                                .child = ui::Image(c.logoAsset, {.height = ramadanBannerSize(c.logoHeight.value_or(12))})}),
                           ui::SizedBox({.height = ramadanBannerSize(18)}),
                           ui::Text(heading,
                                    {.style = poppins(ramadanBannerSize(20), ui::FontWeight::w600, ui::Color(0xFFFFFFFF)),
                                     .directionFromText = true})},
              .mainAxisSize = ui::MainAxisSize::min,
              .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
    ui::WidgetPtr column = ui::Column(
        {.children = {upper, ui::SizedBox({.height = ramadanBannerSize(8)}),
                      ui::Padding({.padding = ui::EdgeInsets::symmetric(ramadanBannerSize(18), 0),
                                   .child = ui::Text(body, {.style = poppins(ramadanBannerSize(14), ui::FontWeight::w500,
                                                                             ui::Color(0xFF9FB3C8)),
                                                            .directionFromText = true})}),
                      ui::SizedBox({.height = ramadanBannerSize(16)}),
                      ui::Container(
                          {.alignment = ui::Alignment::center(),
                           .padding = ui::EdgeInsets::symmetric(ramadanBannerSize(12), ramadanBannerSize(12)),
                           .color = ZandrelColor::coral,
                           .width = ui::kInfinity,
                           .child = ui::Text(cta, {.style = poppins(ramadanBannerSize(15), ui::FontWeight::w600, kMtnNavy),
                                                   .textAlign = ui::TextAlign::center,
                                                   .directionFromText = true})})},
         .mainAxisSize = ui::MainAxisSize::min,
         .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
    // The column is the one child that is not Positioned, so it gives the stack its size; the
    // decoration is added after it and so is painted on top without making the card taller.
    ui::WidgetList layers{column};
    // Top and height come from the entry. In unscaled units launchGood has no height of its own,
    // takes 70 and spans 18 to 88, while charity_right spans 55 to 105.
    if (decoration) {
      // On the top-right corner in either direction, over the 90 the heading leaves on its right
      // (mirrored, it covered the start of an Arabic screen's heading).
      layers.push_back(ui::Positioned(
          {.top = ramadanBannerSize(c.decorationTop),
           .right = ramadanBannerSize(12),
           .child = ui::ExcludeSemantics(
               {.child = ui::Image(c.decorationAsset, {.height = ramadanBannerSize(c.decorationHeight.value_or(70))})})}));
    }
    // The address and the screen size are captured by value, so a tap opens the address this build
    // read, even if the remote value has changed since.
    auto onTap = [this, url, large] {
      track(widget().config.tappedEvent);
      openPartnerPage(url, large, true);
    };
    // The same handler serves assistive technology through Semantics and touch through the
    // detector. Opaque hit testing makes the gaps between the texts tappable too, and the clip
    // rounds the corners of the background and decoration together.
    return ui::Semantics(
        {.button = true,
         .onTap = onTap,
         .child = ui::GestureDetector(
             {.onTap = onTap,
              .behavior = ui::HitTestBehavior::opaque,
              .child = ui::ClipRRect(
                  {.borderRadius = ui::BorderRadius::circular(ramadanBannerSize(15)),
                   .child = ui::ColoredBox({.color = ZandrelColor::sheetNavy,
                                            .child = ui::Stack({.children = std::move(layers)})})})})});
  }
};

}  // namespace

const std::vector<RamadanPartnerBannerConfig>& RamadanPartnerBannerConfig::catalogue() {
  // Built on the first call and kept for the life of the program. The texts are functions, not
  // strings, so each build can ask in its own language. The order here settles equal priorities,
  // and the country codes must be lower case to match what shownEntries compares. Designated
  // initializers have to follow the order of the struct's fields.
  static const std::vector<RamadanPartnerBannerConfig> entries{
      {.partner = "launchGood",
       .remoteConfigPrefix = "ramadan2026LaunchGood",
       .defaultUrlSetting = "ZANDREL_LAUNCHGOOD_CAMPAIGN_URL",
       .heading = [](const AppLocalizations& l) { return l.campaignThirtyDaysBanner(); },
       .body = [](const AppLocalizations& l) { return l.campaignMeaningfulCauses(); },
       .cta = [](const AppLocalizations& l) { return l.campaignScheduleGiving(); },
       .logoAsset = "assets/ramadan_2026/launch_good_logo.png",
       .decorationAsset = "assets/ramadan_2026/finding_crescent.png",
       .decorationTop = 18,
       .viewedEvent = AnalyticsEvent::launchGoodBannerViewed,
       .tappedEvent = AnalyticsEvent::launchGoodBannerTapped},
      {.partner = "charity_right",
       .remoteConfigPrefix = "ramadan2026NZF",
       .defaultUrlSetting = "ZANDREL_NZF_CAMPAIGN_URL",
       .heading = [](const AppLocalizations& l) { return l.campaignFeedChildrenTitle(); },
       .body = [](const AppLocalizations& l) { return l.campaignFeedChildrenBody(); },
       .cta = [](const AppLocalizations& l) { return l.campaignGiveZakatGiftAid(); },
       .logoAsset = "assets/ramadan_2026/charity_right.png",
       .logoHeight = 28,
       .decorationAsset = "assets/share_the_app_heart.png",
       .decorationHeight = 50,
       .decorationTop = 55,
       .viewedEvent = AnalyticsEvent::nzfBannerViewed,
       .tappedEvent = AnalyticsEvent::nzfBannerTapped,
       .countries = std::vector<std::string>{"gb"}},
  };
  return entries;
}

std::unique_ptr<ui::StateBase> RamadanPartnerBanner::createState() const {
  return std::make_unique<RamadanPartnerBannerState>();
}

std::vector<RamadanPartnerBannerConfig> RamadanBannerGroup::shownEntries() {
  auto& prefs = platform::SharedPrefs::instance();
  std::optional<std::string> country = prefs.getString("countryCode");
  // "GB" becomes "gb" to match the catalogue. The unsigned char parameter matters because tolower
  // is undefined for negative values other than EOF.
  if (country)
    std::transform(country->begin(), country->end(), country->begin(),
                   [](unsigned char ch) { return char(std::tolower(ch)); });
  std::vector<RamadanPartnerBannerConfig> kept;
  for (const auto& e : RamadanPartnerBannerConfig::catalogue()) {
    // An entry without countries passes for everyone. One with countries needs a stored match, so
    // a missing country code drops charity_right and leaves launchGood to its switch.
    if (e.countries &&
        (!country || std::find(e.countries->begin(), e.countries->end(), *country) == e.countries->end()))
      continue;
    if (!remoteBool(e.visibilityKey())) continue;
    kept.push_back(e);
  }
  // The lowest number comes first: priorities 3 and 5 put the 3 on top. Equal numbers keep the
  // catalogue's order, which an unstable sort would not promise.
  std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
    return remoteInt(a.priorityKey()) < remoteInt(b.priorityKey());
  });
  return kept;
}

// Goes through the same filter as build instead of keeping an answer, so it follows the current
// country and remote switches.
bool RamadanBannerGroup::hasBanners(std::string_view) { return !shownEntries().empty(); }

ui::WidgetPtr RamadanBannerGroup::build(ui::BuildContext&) const {
  auto entries = shownEntries();
  if (entries.empty()) return ui::SizedBox({});
  ui::WidgetList column;
  for (size_t i = 0; i < entries.size(); ++i) {
    // The gap goes before each banner except the first, so two banners make three children and no
    // space trails the last.
    if (i) column.push_back(ui::SizedBox({.height = Dimensions::dynamicSizeOf(24)}));
    column.push_back(RamadanPartnerBanner(entries[i], screen));
  }
  return ui::Column({.children = std::move(column), .mainAxisSize = ui::MainAxisSize::min});
}

}  // namespace tessarin
