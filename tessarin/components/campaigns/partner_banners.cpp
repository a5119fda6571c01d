/*
 * Shows two kinds of remotely configured banner: a carousel of partner cards and a single
 * announcement. PartnerBannerService parses the partner banners from remote config, filters out
 * hidden and dismissed ones and stores dismissals by partner name in the shared preferences.
 * PartnerBannersState loads that list once, shuffles it, measures a card and then shows the pager,
 * while a PartnerBanner draws its record, opens its link and hands dismissals back.
 * RemoteConfigBannerState loads, shows and dismisses its one banner through BannerConfigService.
 * Neither state creates its service unless the shared preferences are ready, and without a service
 * both stay empty.
 */
#include "tessarin/components/campaigns/partner_banners.h"

#include <algorithm>
#include <cctype>
#include <random>

#include "core/errors.h"
#include "core/json.h"
#include "platform/remote_config.h"
#include "platform/shared_preferences.h"
#include "platform/url_launcher.h"
#include "platform/vendors.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/banner_config_service.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/shared_components.h"
#include "tessarin/widgets/view_helpers.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

double bannerSize(double v) { return Dimensions::dynamicSizeOf(v); }

// A missing key or null counts as false, but any other type throws: "isVisible": "true" is a text,
// not a bool. In getPartnerBannerConfigs one such throw empties the whole list.
bool boolField(const core::Json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return false;
  if (!it->is_boolean())
    throw core::FormatError(std::string("partner banner: \"") + key + "\" is not a bool");
  return it->get<bool>();
}

std::string textField(const core::Json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return "";
  if (!it->is_string()) throw core::FormatError(std::string("partner banner: \"") + key + "\" is not a text");
  return it->get<std::string>();
}

platform::SharedPreferences& prefs() { return platform::SharedPrefs::instance(); }

// The stored names in order of first dismissal; none for anything but a JSON array.
std::vector<std::string> dismissedNamesIn(const std::optional<std::string>& text) {
  std::vector<std::string> out;
  if (!text || text->empty()) return out;
  // With exceptions off, broken text parses to a discarded value, which is no array and so gives
  // an empty list.
  core::Json j = core::Json::parse(*text, nullptr, false);
  if (!j.is_array()) return out;
  for (const auto& e : j) {
    // An entry that is not a string is kept as its JSON text, so the number 5 becomes the name
    // "5".
    std::string name = e.is_string() ? e.get<std::string>() : e.dump();
    // The search keeps the first of equal names in its place; a set would lose the order of
    // dismissal.
    if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(std::move(name));
  }
  return out;
}

std::vector<std::string> dismissedNamesInOrder() { return dismissedNamesIn(prefs().getString(PartnerBannerService::kDismissedKey)); }

// The index is the banner's place in the shuffled list at that moment, not in the remote config.
// banner_json comes from toJson, so it holds the base texts without translations.
core::Json eventProperties(const PartnerBannerConfig& banner, int index) {
  return core::Json{{"partner_name", banner.partnerName},
                    {"banner_index", index},
                    {"screen", "settings"},
                    {"banner_json", banner.toJsonText()}};
}

void trackBanner(AnalyticsEvent event, core::Json properties) {
  runtime::unawaited(AnalyticsService::instance().trackWithMap(event, std::move(properties)), "banner event");
}

std::string languageOf(ui::BuildContext& context) {
  const auto* l10n = AppLocalizations::of(context);
  return l10n ? l10n->localeName : "en";
}

ui::WidgetPtr closeSymbol(std::function<void()> onTap, const std::string& label) {
  return labelledTapTarget(
      label, onTap,
      ui::Padding({.padding = ui::EdgeInsets::all(6),
                   .child = ImageAssetWidget({.assetName = "Close_symbol.png", .height = 20, .width = 20})}));
}

}  // namespace

// --- the record ---

PartnerBannerConfig PartnerBannerConfig::fromJson(const core::Json& json) {
  // Throws for anything but an object. Absent fields fall back to false or the empty text, so a
  // banner without isVisible stays hidden.
  if (!json.is_object()) throw core::FormatError("partner banner: not an object");
  PartnerBannerConfig c;
  c.isVisible = boolField(json, "isVisible");
  c.partnerName = textField(json, "partnerName");
  c.title = textField(json, "title");
  c.bodyText = textField(json, "bodyText");
  c.tagText = textField(json, "tagText");
  c.isDismissable = boolField(json, "isDismissable");
  c.url = textField(json, "url");
  // Only the three displayed texts are read per language. The partner name has to stay the same in
  // all of them, because dismissals are stored under it.
  c.localized = LocalizedCopy::parse(json, {"title", "bodyText", "tagText"});
  return c;
}

// Writes the base fields only. localized is left out, so a record read back from this JSON has no
// translations.
core::Json PartnerBannerConfig::toJson() const {
  core::Json j = core::Json::object();
  j["isVisible"] = isVisible;
  j["partnerName"] = partnerName;
  j["title"] = title;
  j["bodyText"] = bodyText;
  j["tagText"] = tagText;
  j["isDismissable"] = isDismissable;
  j["url"] = url;
  return j;
}

std::string PartnerBannerConfig::toJsonText() const { return toJson().dump(); }

PartnerBannerConfig PartnerBannerConfig::forLanguage(std::string_view languageCode) const {
  return localized.resolve<PartnerBannerConfig>(languageCode, *this, &PartnerBannerConfig::fromJson);
}

// The name is matched without regard to case, and a name not listed gets the placeholder icon and
// the default colours.
PartnerStyles PartnerStyles::forPartner(std::string_view partnerName) {
  std::string key(partnerName);
  // tolower is undefined for negative values other than EOF, which a plain char can hold for
  // non-ASCII bytes, hence the unsigned char.
  std::transform(key.begin(), key.end(), key.begin(),
                 [](unsigned char ch) { return char(std::tolower(ch)); });
  if (key == "jibreel") {
    return {ui::Color(0xFF29603E), "assets/jibreel_logo.png", ui::Color(0xFFFFFFFF),
            ui::Color(0x99FFFFFF), ui::Color(0x0DFFFFFF),     ui::Color(0xFFA9BFB2)};
  }
  return {ui::Color(0xFF29603E), "assets/placeholder_partner_icon.svg",
          ui::Color(0xFFFFFFFF), ui::Color(0xFFFFFFFF),
          ui::Color(0x33FFFFFF), ui::Color(0xFFA9BFB2)};
}

// --- the service ---

runtime::Future<std::set<std::string>> PartnerBannerService::getDismissedPartnerNames() {
  auto names = dismissedNamesInOrder();
  co_return std::set<std::string>(names.begin(), names.end());
}

runtime::Future<std::vector<PartnerBannerConfig>> PartnerBannerService::getPartnerBannerConfigs() {
  std::vector<PartnerBannerConfig> parsed;
  try {
    // Remote config that has not started counts like an empty value: no banners and no error.
    const auto* remote = platform::Vendors::remoteConfigIfStarted();
    const std::string text = remote ? remote->getString(kRemoteKey) : "";
    if (text.empty()) co_return std::vector<PartnerBannerConfig>{};
    core::Json j = core::Json::parse(text);
    if (!j.is_object() || !j.contains("banners") || !j["banners"].is_array())
      co_return std::vector<PartnerBannerConfig>{};
    for (const auto& e : j["banners"]) parsed.push_back(PartnerBannerConfig::fromJson(e));
  } catch (...) {
    // Broken JSON or one malformed banner ends here with an empty list. all_ is then left as the
    // last good load set it.
    co_return std::vector<PartnerBannerConfig>{};
  }
  all_ = parsed;
  std::vector<PartnerBannerConfig> shown;
  for (const auto& b : parsed) {
    if (!b.isVisible) continue;
    auto dismissed = co_await getDismissedPartnerNames();  // afresh for every banner
    if (!dismissed.count(b.partnerName)) shown.push_back(b);
  }
  co_return shown;
}

runtime::Future<void> PartnerBannerService::dismissBanner(std::string partnerName) {
  // Added to the names as the store holds them now, under its lock: a dismissal made elsewhere stays.
  auto storing = prefs().updateValue(kDismissedKey, [partnerName](std::optional<platform::PrefValue> current) {
    auto names = dismissedNamesIn(platform::stringIn(current));
    // A name already stored is not added again, so it keeps its first place and repeated
    // dismissals leave the list unchanged.
    if (std::find(names.begin(), names.end(), partnerName) == names.end()) names.push_back(partnerName);
    return std::optional<platform::PrefValue>(core::Json(names).dump());
  });
  co_await storing;
  // Reached only when the write did not throw, so memory does not run ahead of the store. all_ is
  // unset until a load has succeeded.
  if (all_) {
    for (auto& b : *all_) {
      if (b.partnerName == partnerName) b.isVisible = false;
    }
  }
}

// --- one card ---

ui::WidgetPtr PartnerBanner::build(ui::BuildContext& context) const {
  if (!config.isVisible) return ui::SizedBox({});
  const auto& l10n = *AppLocalizations::of(context);
  const PartnerStyles style = PartnerStyles::forPartner(config.partnerName);
  // Used for the displayed texts alone. Visibility, partner name, link and dismissability are read
  // from config, so they do not depend on the language.
  const PartnerBannerConfig shown = config.forLanguage(languageOf(context));

  ui::WidgetPtr icon;
  const std::string& path = style.iconPath;
  const double side = bannerSize(44);
  auto endsWith = [&](std::string_view suffix) {
    return path.size() >= suffix.size() &&
           path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
  };
  if (endsWith(".svg")) {
    icon = ui::Image(path, {.width = side, .height = side});
  } else if (endsWith(".png")) {
    // ImageAssetWidget is given the bare file name: in "assets/x.png" the last slash is at 6, so
    // the name starts at 7. Without a slash, npos + 1 is 0 and the whole path is passed.
    icon = ImageAssetWidget({.assetName = path.substr(path.rfind('/') + 1), .height = side, .width = side});
  } else {
    icon = ui::Container({.color = ui::Color(0xFF9E9E9E), .width = side, .height = side});
  }

  auto poppins = [](double size, ui::FontWeight w, ui::Color c) {
    return ui::TextStyle{.color = c, .fontSize = size, .fontWeight = w, .fontFamily = "Poppins"};
  };
  // The texts come from remote config, so each takes its direction from its own content and is cut
  // with an ellipsis after 2, 3 and 1 lines, which bounds the card's height.
  ui::WidgetPtr column = ui::Column(
      {.children = {ui::Text(shown.title,
                             {.style = poppins(bannerSize(16), ui::FontWeight::w600, ui::Color(0xFFFFFFFF)),
                              .directionFromText = true,
                              .overflow = ui::TextOverflow::ellipsis,
                              .maxLines = 2}),
                    ui::SizedBox({.height = bannerSize(4)}),
                    ui::Text(shown.bodyText, {.style = poppins(bannerSize(13), ui::FontWeight::w400, style.bodyColor),
                                              .directionFromText = true,
                                              .overflow = ui::TextOverflow::ellipsis,
                                              .maxLines = 3}),
                    ui::SizedBox({.height = bannerSize(8)}),
                    ui::Align({.alignment = ui::AlignmentDirectional::centerStart(),
                               .child = ui::Container(
                                   {.padding = ui::EdgeInsets::symmetric(bannerSize(8), bannerSize(3)),
                                    .decoration =
                                        ui::BoxDecoration{.color = style.tagBackgroundColor,
                                                          .borderRadius = ui::BorderRadius::circular(bannerSize(6))},
                                    .child = ui::Text(shown.tagText, {.style = poppins(
                                                                          bannerSize(11),
                                                                          ui::FontWeight::w500, ui::Color(0xFFA9BFB2)),
                                                                      .directionFromText = true,
                                                                      .overflow = ui::TextOverflow::ellipsis,
                                                                      .maxLines = 1})})})},
       .mainAxisSize = ui::MainAxisSize::min,
       .crossAxisAlignment = ui::CrossAxisAlignment::start});
  // A dismissable card leaves 36 instead of 16 at its end side, so that the text does not run
  // under the close symbol laid over that corner.
  ui::WidgetPtr card = ui::Container(
      {.padding =
           ui::EdgeInsetsDirectional::only(bannerSize(16), bannerSize(16), config.isDismissable ? bannerSize(36) : bannerSize(16), bannerSize(16)),
       .decoration = ui::BoxDecoration{.color = ui::Color(0xFF29603E),
                                       .borderRadius = ui::BorderRadius::circular(bannerSize(14))},
       .width = ui::kInfinity,
       .child = ui::Row({.children = {icon, ui::SizedBox({.width = bannerSize(12)}), ui::Expanded({.child = column})},
                         .crossAxisAlignment = ui::CrossAxisAlignment::start})});

  // Copies for the tap handler, which runs after build and may outlive this widget object. They
  // are taken from config and not from shown, so events carry the base texts whatever the
  // language.
  const PartnerBannerConfig base = config;
  const int index = bannerIndex;
  auto onTap = [base, index] {
    trackBanner(AnalyticsEvent::partnerBannerClicked, eventProperties(base, index));
    // Started before the link opens, because leaving for another app may suspend this one. A tap
    // on a banner without a link is still counted.
    runtime::unawaited(AnalyticsService::instance().flush(), "banner flush");
    if (base.url.empty()) return;
    // The url is a parameter and not a capture: a coroutine copies its parameters into its frame,
    // while captures live in the lambda object, which is destroyed at the end of this statement
    // although the launch may still be waiting.
    runtime::unawaited(
        [](std::string url) -> runtime::Future<void> {
          try {
            co_await platform::UrlLauncher::instance().launch(url, platform::LaunchMode::externalApplication);
          } catch (const std::exception& e) {
            ZandrelLogger::error("Could not launch " + url + ": " + e.what());
          }
        }(base.url),
        "partner link");
  };
  ui::WidgetList layers{ui::Semantics(
      {.label = shown.title,
       .button = true,
       .onTap = onTap,
       .child =
           ui::GestureDetector({.onTap = onTap, .behavior = ui::HitTestBehavior::opaque, .child = card})})};
  if (config.isDismissable) {
    auto dismiss = [cb = onDismiss, name = config.partnerName] {
      if (cb) cb(name);
    };
    // Pushed after the card, so it lies on top and receives the taps in that corner. The position
    // is directional: right in left-to-right languages, left in the others.
    layers.push_back(ui::Positioned::directional({.textDirection = ui::Directionality::of(context),
                                                  .top = 0,
                                                  .end = 0,
                                                  .child = closeSymbol(dismiss, l10n.campaignClose())}));
  }
  return ui::Stack({.children = std::move(layers)});
}

// --- the carousel ---

namespace {

class CarouselDots : public ui::StatelessWidget {
 public:
  CarouselDots(int count, int currentIndex) : count(count), currentIndex(currentIndex) {}
  int count, currentIndex;
  ui::WidgetPtr build(ui::BuildContext&) const override {
    ui::WidgetList dots;
    for (int i = 0; i < count; ++i) {
      // The current dot settles at 1 and the others at 0. The builder makes a dot 8 + 12 * t wide,
      // so 20 or 8, with an opacity of 1 or 0.3.
      const double target = i == currentIndex ? 1.0 : 0.0;
      dots.push_back(ui::TweenAnimationBuilder<double>(
          {.tween = ui::Tween<double>(target, target),
           .duration = core::Duration::milliseconds(200),
           .builder = [](ui::BuildContext&, const double& t, const ui::WidgetPtr&) -> ui::WidgetPtr {
             return ui::Container(
                 {.decoration = ui::BoxDecoration{.color = ui::Color(0xFFFFFFFF).withOpacity(0.3 + 0.7 * t),
                                                  .borderRadius = ui::BorderRadius::circular(4)},
                  .width = 8 + 12 * t,
                  .height = 8,
                  .margin = ui::EdgeInsets::symmetric(3, 0)});
           }}));
    }
    return ui::Row({.children = std::move(dots), .mainAxisAlignment = ui::MainAxisAlignment::center});
  }
};

// One seed for the whole process, read at each load. While it is empty the order is random.
std::optional<uint32_t>& shuffleSeed() {
  static std::optional<uint32_t> seed;
  return seed;
}

// Goes through up to three looks: nothing while loading or empty, an invisible card to measure
// when there are several banners, then the pager with its dots. A single banner skips the last
// two.
class PartnerBannersState : public ui::State<PartnerBanners> {
 public:
  std::unique_ptr<PartnerBannerService> service;
  std::unique_ptr<ui::PageController> pageController;
  bool isLoading = true;
  std::vector<PartnerBannerConfig> banners;
  int currentIndex = 0;
  ui::GlobalKey<> measureKey;
  std::optional<double> measuredHeight;

  void initState() override {
    // service stays null and isLoading true, so build keeps returning an empty box and no handler
    // that needs the service can be reached.
    if (!platform::SharedPrefs::isInitialized()) return;
    service = std::make_unique<PartnerBannerService>();
    pageController = std::make_unique<ui::PageController>(0, true, 1.0);
    runtime::unawaited(load(), "partner banners");
  }

  void dispose() override { pageController.reset(); }

  runtime::Future<void> load() {
    auto alive = lifetime();
    if (!mounted()) co_return;
    auto list = co_await service->getPartnerBannerConfigs();
    // The widget may have gone during the wait. The lifetime is asked first because mounted()
    // needs a living state.
    if (alive.expired() || !mounted()) co_return;
    // Shuffled once per load, so the order holds until the state is made anew. A set seed makes it
    // repeatable.
    std::shuffle(list.begin(), list.end(), std::mt19937(shuffleSeed().value_or(std::random_device{}())));
    setState([&] {
      banners = list;
      isLoading = false;
    });
    // Runs after the frame that lays out the invisible card. Its height, that of the first card
    // after shuffling, becomes the height of every page. With one banner or none the key has no
    // context and the height stays unset.
    ui::Binding::instance().addPostFrameCallback([this, alive](core::Duration) {
      if (alive.expired() || !mounted()) return;
      auto* c = measureKey.currentContext();
      if (!c) return;
      if (auto size = c->size()) setState([&] { measuredHeight = size->height; });
    });
    // One view event for each loaded banner, sent at load and not when its page is swiped to.
    for (size_t i = 0; i < banners.size(); ++i)
      trackBanner(AnalyticsEvent::partnerBannerViewed, eventProperties(banners[i], int(i)));
    runtime::unawaited(AnalyticsService::instance().flush(), "banner flush");
  }

  runtime::Future<void> dismissBanner(std::string name) {
    auto alive = lifetime();
    // The iterator is used only before the co_await, since banners may change while the store is
    // written.
    auto it =
        std::find_if(banners.begin(), banners.end(), [&](const auto& b) { return b.partnerName == name; });
    const PartnerBannerConfig banner = it == banners.end() ? PartnerBannerConfig::empty() : *it;
    // A banner with an empty partner name sends no event, but is still stored and removed under
    // that name.
    if (!banner.partnerName.empty()) {
      trackBanner(AnalyticsEvent::partnerBannerDismissed, eventProperties(banner, int(it - banners.begin())));
      runtime::unawaited(AnalyticsService::instance().flush(), "banner flush");
    }
    co_await service->dismissBanner(name);
    if (alive.expired() || !mounted()) co_return;
    setState([&] {
      // Takes out every banner of that partner, so the list may shrink by more than one.
      std::erase_if(banners, [&](const auto& b) { return b.partnerName == name; });
      if (banners.empty()) {
        currentIndex = 0;
      } else if (currentIndex >= int(banners.size())) {
        // The shown index fell off the end, so it moves to the new last banner and the pager has
        // to follow: with three banners and the one at index 2 dismissed, two remain and both go
        // to 1.
        currentIndex = int(banners.size()) - 1;
        pageController->jumpToPage(currentIndex);
      }
    });
  }

  ui::WidgetPtr card(size_t i) {
    return PartnerBanner(
        banners[i], [this](const std::string& name) { runtime::unawaited(dismissBanner(name), "dismiss"); },
        int(i));
  }

  ui::WidgetPtr build(ui::BuildContext&) override {
    if (isLoading || banners.empty()) return ui::SizedBox({});
    if (banners.size() == 1) {
      return ui::Column(
          {.children = {ui::SizedBox({.height = 20}), card(0)}, .mainAxisSize = ui::MainAxisSize::min});
    }
    // Opacity 0 hides the card but still lays it out, which is what the measurement needs. The gap
    // of 20 above it is the same as the pager's, so the content below does not shift by it.
    if (!measuredHeight) {
      return ui::Column(
          {.children = {ui::SizedBox({.height = 20}),
                        ui::KeyedSubtree(ui::Opacity({.opacity = 0, .child = card(0)}), measureKey)},
           .mainAxisSize = ui::MainAxisSize::min});
    }
    ui::WidgetList pages;
    for (size_t i = 0; i < banners.size(); ++i) pages.push_back(card(i));
    return ui::Column(
        {.children = {ui::SizedBox({.height = 20}),
                      ui::SizedBox(
                          {.height = *measuredHeight,
                           .child = ui::PageView(
                               {.controller = pageController.get(),
                                .onPageChanged = [this](int page) { setState([&] { currentIndex = page; }); },
                                .children = std::move(pages)})}),
                      ui::SizedBox({.height = bannerSize(8)}), CarouselDots(int(banners.size()), currentIndex)},
         .mainAxisSize = ui::MainAxisSize::min});
  }
};

// --- the announcement ---

class RemoteConfigBannerState : public ui::State<RemoteConfigBanner> {
 public:
  std::unique_ptr<BannerConfigService> service;
  bool isLoading = true;
  std::optional<BannerConfig> banner;
  bool viewTracked = false;

  void initState() override {
    if (!platform::SharedPrefs::isInitialized()) return;
    service = std::make_unique<BannerConfigService>();
    runtime::unawaited(load(), "remote banner");
  }

  runtime::Future<void> load() {
    auto alive = lifetime();
    if (!mounted()) co_return;
    auto config = co_await service->getBannerConfig();
    if (alive.expired() || !mounted()) co_return;
    setState([&] {
      banner = config;
      isLoading = false;
    });
  }

  // Also usable before a banner is loaded, when title and url are empty texts. They come from the
  // base record, not from the translation on screen.
  core::Json properties() const {
    return core::Json{
        {"surface", "settings"}, {"title", banner ? banner->title : ""}, {"url", banner ? banner->url : ""}};
  }

  void trackViewedOnce() {
    if (viewTracked) return;
    viewTracked = true;
    trackBanner(AnalyticsEvent::remoteConfigBannerViewed, properties());
  }

  runtime::Future<void> openUrl() {
    co_await AnalyticsService::instance().trackWithMap(AnalyticsEvent::remoteConfigBannerTapped,
                                                       properties());
    co_await AnalyticsService::instance().flush();
    const std::string url = banner ? banner->url : "";
    if (url.empty()) co_return;
    auto& launcher = platform::UrlLauncher::instance();
    // A link that the platform reports it cannot open is dropped without a message.
    if (co_await launcher.canLaunch(url))
      co_await launcher.launch(url, platform::LaunchMode::externalApplication);
  }

  runtime::Future<void> dismiss() {
    auto alive = lifetime();
    // Sent before the banner is replaced below, since properties() reads its title and url.
    trackBanner(AnalyticsEvent::remoteConfigBannerDismissed, properties());
    co_await service->dismissBanner();
    if (alive.expired() || !mounted()) co_return;
    setState([&] { banner = BannerConfig::hidden(); });
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    if (isLoading || !banner || !banner->isVisible) return ui::SizedBox({});
    // Called after the check above, so a banner that is hidden or still loading is not counted as
    // viewed. build can run many times, hence the flag inside.
    trackViewedOnce();
    const auto& l10n = *AppLocalizations::of(context);
    const BannerConfig shown = banner->forLanguage(languageOf(context));
    auto style = [](double size, ui::FontWeight w, ui::Color c) {
      return ui::TextStyle{.color = c, .fontSize = size, .fontWeight = w, .fontFamily = "Poppins"};
    };
    ui::WidgetPtr card = ui::Container(
        {.padding =
             ui::EdgeInsetsDirectional::only(bannerSize(16), bannerSize(14), banner->isDismissable ? bannerSize(36) : bannerSize(16), bannerSize(14)),
         .decoration = ui::BoxDecoration{.color = ZandrelColor::peach,
                                         .borderRadius = ui::BorderRadius::circular(bannerSize(14))},
         .width = ui::kInfinity,
         .child = ui::Column(
             {.children =
                  {ui::Row(
                       {.children = {ui::Image("assets/warning_symbol_blue.png", {.height = bannerSize(20)}),
                                     ui::SizedBox({.width = bannerSize(10)}),
                                     ui::Expanded({.child = ui::Text(
                                                       shown.title,
                                                       {.style = style(bannerSize(15), ui::FontWeight::w600,
                                                                       ZandrelColor::sheetNavy),
                                                        .directionFromText = true})})}}),
                   ui::SizedBox({.height = bannerSize(6)}),
                   ui::Text(shown.bodyText,
                            {.style = style(bannerSize(13), ui::FontWeight::w400, ui::Color(0xCC062447)),
                             .directionFromText = true})},
              .mainAxisSize = ui::MainAxisSize::min,
              .crossAxisAlignment = ui::CrossAxisAlignment::start})});
    auto onTap = [this] { runtime::unawaited(openUrl(), "remote banner tap"); };
    ui::WidgetList layers{ui::Semantics(
        {.label = shown.title,
         .button = true,
         .onTap = onTap,
         .child =
             ui::GestureDetector({.onTap = onTap, .behavior = ui::HitTestBehavior::opaque, .child = card})})};
    if (banner->isDismissable) {
      layers.push_back(ui::Positioned::directional(
          {.textDirection = ui::Directionality::of(context),
           .top = 0,
           .end = 0,
           .child = closeSymbol([this] { runtime::unawaited(dismiss(), "remote banner dismissal"); },
                                l10n.campaignClose())}));
    }
    return ui::Stack({.children = std::move(layers)});
  }
};

}  // namespace

// Takes effect at the next load; nullopt brings back the random order.
void PartnerBanners::setShuffleSeed(std::optional<uint32_t> seed) { shuffleSeed() = seed; }

std::unique_ptr<ui::StateBase> PartnerBanners::createState() const {
  return std::make_unique<PartnerBannersState>();
}
std::unique_ptr<ui::StateBase> RemoteConfigBanner::createState() const {
  return std::make_unique<RemoteConfigBannerState>();
}

}  // namespace tessarin
