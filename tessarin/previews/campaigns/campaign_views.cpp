/*
 * Builds the campaign pictures: popups, banners and sheets, each drawn on a navy page. The view
 * functions follow one order: read the options, call usePreviewStore, write what the widgets look
 * up (preferences, remote defaults, a prayer fixture), then return the page. Banners are placed
 * straight on the page through bannerPage, while popups and most sheets are opened from a callback
 * after the first frame, guarded by a flag so that a rebuild does not open a second one.
 * Registration wraps these functions in lambdas that own their parameters, since they run later.
 */
#include "tessarin/previews/campaigns/campaign_views.h"

#include <memory>

#include "core/errors.h"
#include "core/json.h"
#include "platform/remote_config.h"
#include "platform/shared_preferences.h"
#include "platform/vendors.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/banner_config_service.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/components/campaigns/duah_modals.h"
#include "tessarin/components/campaigns/iftar_modal.h"
#include "tessarin/components/campaigns/introducing_badges_modal.h"
#include "tessarin/components/campaigns/partner_banners.h"
#include "tessarin/components/campaigns/partner_campaign_modals.h"
#include "tessarin/components/campaigns/ramadan_partner_banner.h"
#include "tessarin/components/campaigns/welcome_new_country_modal.h"
#include "tessarin/components/campaigns/whats_new_modal.h"
#include "tessarin/components/mtn/mtn_banners.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/previews/prayers/prayer_screen_views.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/raster/render_registry.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_view.h"

namespace tessarin {
namespace {

// One row of the popup table. `view` is the name the picture is registered under, while `name` is
// the one passed to showCampaignPopup, so the two cannot be swapped.
struct Popup {
  const char* view;
  const char* name;
  const char* description;
};

// registerCampaignViews makes one view from each row, so a new popup needs only a row here, with a
// `name` that showCampaignPopup knows.
constexpr Popup kPopups[] = {
    {"mtn-laylatul-qadr-main", "MtnLaylatulQadrPopupMain",
     "My Ten Nights: never miss Laylatul Qadr, the three steps"},
    {"mtn-laylatul-qadr-calculator", "MtnLaylatulQadrPopupCalculator",
     "My Ten Nights: the reward calculator"},
    {"mtn-gaza", "MtnGazaPopUpBottomSheet", "My Ten Nights: emergency medical aid for Gaza"},
    {"mtn-ramadan-done-right", "MtnRamadanDoneRightPopUpBottomSheet",
     "My Ten Nights: Ramadan done right, every night"},
    {"launchgood-30-days", "LaunchGood30DaysModal", "LaunchGood: 30 days, 30 causes"},
    {"launchgood-ramadan-challenge", "LaunchGoodRamadanChallengeModal", "LaunchGood: the Ramadan challenge"},
    {"launchgood-donate-last-10", "LaunchGoodDonateLast10Modal",
     "LaunchGood: donate across the last 10 nights"},
    {"launchgood-rewarded-every-night", "LaunchGoodRewardedEveryNightModal",
     "LaunchGood: rewarded every night"},
    {"nzf-give-locally", "NZFGiveLocallyModal", "NZF (Charity Right): purify your wealth, feed children"},
    {"nzf-support-neighbours", "NZFSupportNeighboursModal", "NZF (Charity Right): support your neighbours"},
};

// The remote configuration's in-app defaults, with `extra` laid over them (the views' stand-in for
// the server).
void useRemoteDefaults(std::map<std::string, core::Json> extra = {}) {
  // The map is a parameter of the coroutine, not a capture. The lambda object is a temporary that
  // is gone once this statement ends, and captures would go with it at the first suspension, while
  // parameters are kept in the coroutine's own frame.
  runtime::unawaited(
      [](std::map<std::string, core::Json> extra) -> runtime::Future<void> {
        // The remote configuration is asked for only after this wait, because it is available only
        // once the services have started.
        co_await platform::Vendors::startRemoteServices();
        auto defaults = FeatureFlagManager::inAppDefaults(false);
        // An entry in `extra` replaces the in-app default with the same key, and a new key is
        // added. All other defaults stay as they are.
        for (auto& [k, v] : extra) defaults[k] = v;
        // The pointer is null when no remote configuration was started. The defaults are then
        // dropped without an error.
        if (auto* remote = platform::Vendors::remoteConfigIfStarted())
          co_await remote->setDefaults(std::move(defaults));
      }(std::move(extra)),
      "remote defaults");
}

// The popup is a route shown over the page, so it cannot simply be returned as a widget. The page
// is an empty navy box whose first build schedules the popup by name.
ui::WidgetPtr popupView(const std::string& name, const std::vector<std::string>& args) {
  PreviewLanguage lang = readPreviewOptions(args);
  usePreviewStore();
  useRemoteDefaults();
  auto opened = std::make_shared<bool>(false);
  auto home = ui::Builder([name, opened](ui::BuildContext& c) -> ui::WidgetPtr {
    // The builder runs again on each rebuild. The flag lives outside it in shared memory, so the
    // popup is scheduled only the first time.
    if (!*opened) {
      *opened = true;
      // The callback keeps the context by address, so the builder's element must still be mounted
      // when the frame ends.
      ui::BuildContext* context = &c;
      ui::Binding::instance().addPostFrameCallback([context, name](core::Duration) {
        runtime::unawaited(showCampaignPopup(*context, name), "campaign popup");
      });
    }
    return ui::ColoredBox({.color = ZandrelColor::deepNavy});
  });
  // An empty language means none was given. It becomes nullopt, so the app is not handed an empty
  // string as a language code.
  return previewApp(home, {.lang = lang.lang.empty() ? std::nullopt : std::optional<std::string>(lang.lang),
                           .rtl = lang.rtl});
}

// A banner on the app's navy, 20 points in from the sides, in the upper part of the screen.
ui::WidgetPtr bannerPage(ui::WidgetPtr banner, const PreviewLanguage& lang, double side = 20) {
  // `side` sets only the left and right padding, and top and bottom stay at 40. The scroll view
  // lets a banner taller than the screen keep its full height instead of overflowing.
  auto home = ui::ColoredBox({.color = ZandrelColor::deepNavy,
                              .child = ui::SafeArea({.child = ui::SingleChildScrollView(
                                                         {.padding = ui::EdgeInsets::only(side, 40, side, 40),
                                                          .child = std::move(banner)})})});
  return previewApp(home, {.lang = lang.lang.empty() ? std::nullopt : std::optional<std::string>(lang.lang),
                           .rtl = lang.rtl});
}

// Two partners that differ on purpose-relevant points: the first can be dismissed and has Arabic
// texts, the second cannot be dismissed and has no `localized` block. The whole text is passed as
// one string value under the "partnerBanner" key.
const char* kSampleBanners = R"({"banners": [
  {"isVisible": true, "partnerName": "Jibreel", "title": "Jibreel: your Quran companion", "bodyText": "Recite, learn and reflect with a guided daily plan.", "tagText": "Partner", "isDismissable": true, "url": "https://partner.test/jibreel",
   "localized": {"ar": {"title": "جبريل: رفيقك مع القرآن", "bodyText": "اقرأ وتعلّم وتدبّر مع خطة يومية.", "tagText": "شريك"}}},
  {"isVisible": true, "partnerName": "Sadaqa", "title": "Give a little every day", "bodyText": "Automate your daily charity in a minute.", "tagText": "Sponsored", "isDismissable": false, "url": "https://partner.test/sadaqa"}]})";

// The placement decides three things: the banner type, the close button and the side margin.
// "prayer" gives MtnBannerAlt with a close button and 20 points, "tracker" and "qibla" give the
// Laylatul Qadr banner with a close button and 24 points, and "settings" gives the same banner
// without the button.
ui::WidgetPtr mtnBannerView(const std::string& placement, const std::vector<std::string>& args) {
  PreviewLanguage lang = readPreviewOptions(args);
  usePreviewStore();
  // Both branches are wrapped in WidgetPtr because the conditional operator needs one common type
  // for the two different banners.
  ui::WidgetPtr banner = placement == "prayer"
                             ? ui::WidgetPtr(MtnBannerAlt({.showCloseButton = true, .placement = "prayer"}))
                             : ui::WidgetPtr(MtnBannerLaylatulQadr(
                                   {.showCloseButton = placement != "settings", .placement = placement}));
  return bannerPage(banner, lang, placement == "prayer" ? 20 : 24);
}

ui::WidgetPtr ramadanBannersView(const std::vector<std::string>& args) {
  std::string country = "gb";
  PreviewLanguage lang =
      readPreviewOptions(args, [&](const std::string& option, const std::function<std::string()>& value) {
        // False hands the option back as unknown here. `value` is called only for an option that
        // was recognised, since it fetches the argument that belongs to it.
        if (option != "--country") return false;
        country = value();
        return true;
      });
  usePreviewStore();
  // The country is passed through the preferences, not through the banner group, which receives
  // only the placement. The code is stored exactly as typed.
  runtime::unawaited(platform::SharedPrefs::instance().setString("countryCode", country), "view");
  useRemoteDefaults();
  return bannerPage(RamadanBannerGroup("ramadan"), lang, 24);
}

// Shows two widgets in one column: the announcement from "remoteBanner" and the carousel from
// "partnerBanner". Both get their content through the remote defaults set here, not through
// constructor arguments.
ui::WidgetPtr partnerBannersView(const std::vector<std::string>& args) {
  PreviewLanguage lang = readPreviewOptions(args);
  usePreviewStore();
  useRemoteDefaults(
      {{"partnerBanner", kSampleBanners},
       {"remoteBanner",
        R"({"isVisible": true, "title": "Ramadan times are ready", "bodyText": "Check the fasting times for your city before the first night.", "isDismissable": true, "url": "https://news.test"})"}});
  runtime::unawaited(
      []() -> runtime::Future<void> {
        // The startup banner is loaded only after this wait, so the remote services are running by
        // then. The lambda captures nothing, so it does not matter that it is gone when the
        // coroutine resumes.
        co_await platform::Vendors::startRemoteServices();
        BannerConfigService::loadStartupBanner();
      }(),
      "remote banner");
  return bannerPage(ui::Column({.children = {RemoteConfigBanner(), PartnerBanners()},
                                .mainAxisSize = ui::MainAxisSize::min}),
                    lang);
}

// A sheet opened over the app's navy after the first frame.
ui::WidgetPtr sheetView(const PreviewLanguage& lang, std::function<void(ui::BuildContext&)> open) {
  // Does for any sheet what popupView does for a named popup: `open` receives the page's context
  // and is called once, after the first frame. What the sheet needs must be captured by `open`
  // itself.
  auto opened = std::make_shared<bool>(false);
  auto home = ui::Builder([open, opened](ui::BuildContext& c) -> ui::WidgetPtr {
    if (!*opened) {
      *opened = true;
      ui::BuildContext* context = &c;
      // `open` is copied into the callback, so it does not depend on the builder's own copy. The
      // context is held by address and has to be still mounted when the callback runs.
      ui::Binding::instance().addPostFrameCallback([context, open](core::Duration) { open(*context); });
    }
    return ui::ColoredBox({.color = ZandrelColor::deepNavy});
  });
  return previewApp(home, {.lang = lang.lang.empty() ? std::nullopt : std::optional<std::string>(lang.lang),
                           .rtl = lang.rtl});
}

ui::WidgetPtr iftarView(const std::vector<std::string>& args) {
  std::string country = "gb";
  PreviewLanguage lang =
      readPreviewOptions(args, [&](const std::string& option, const std::function<std::string()>& value) {
        if (option != "--country") return false;
        country = value();
        return true;
      });
  usePreviewStore();
  // Written before the sheet is opened, since the country is not among the arguments of
  // showIftarModal.
  runtime::unawaited(platform::SharedPrefs::instance().setString("countryCode", country), "view");
  useRemoteDefaults();
  return sheetView(lang,
                   [](ui::BuildContext& c) { runtime::unawaited(showIftarModal(c, "debug_menu"), "iftar"); });
}

// One function serves the list and the detail view. `--index` counts from 1 for the user and from
// 0 in the code, and without it the first dua is shown.
ui::WidgetPtr duahView(const std::vector<std::string>& args, bool details) {
  int index = 0;
  PreviewLanguage lang =
      readPreviewOptions(args, [&](const std::string& option, const std::function<std::string()>& value) {
        // The list view has no use for an index, so there the option is reported as unknown
        // instead of being silently accepted.
        if (!details || option != "--index") return false;
        const std::string v = value();
        // Only a single character from '1' to '9' passes, so "0", "10" and an empty value throw.
        // "3" becomes index 2, and the result stays within 0 to 8.
        if (v.size() != 1 || v[0] < '1' || v[0] > '9') throw core::ArgumentError("--index needs 1 to 9");
        index = v[0] - '1';
        return true;
      });
  usePreviewStore();
  return sheetView(lang, [details, index](ui::BuildContext& c) {
    if (!details) {
      runtime::unawaited(showDuahListModal(c), "duas");
      return;
    }
    // The detail is opened directly as a bottom sheet, with isScrollControlled set so that it may
    // grow past the default height limit of a modal sheet.
    runtime::unawaited(ui::showModalBottomSheet(c, {.builder = [index](ui::BuildContext&) -> ui::WidgetPtr {
                                                      // The index is not checked again here, so the
                                                      // catalogue must hold at least nine entries,
                                                      // matching the range the parser accepts.
                                                      return DuahDetailsModal(duahCatalogue()[size_t(index)]);
                                                    },
                                                    .backgroundColor = ui::Colors::transparent,
                                                    .isScrollControlled = true}),
                       "dua");
  });
}

}  // namespace

// Each view gets two entry points, `build` for no arguments and `buildWithOptions`, and both lead
// to the same function, so an empty argument list gives the same picture as `build`. A view is
// moved into the registry, so it has to be filled in completely before the add.
void registerCampaignViews(ui::raster::RenderRegistry& registry) {
  for (const auto& p : kPopups) {
    ui::raster::RenderableView view;
    view.name = p.view;
    view.description = std::string("the campaign popup ") + p.name + ": " + p.description;
    view.optionsUsage = "      --rtl  --lang CODE\n";
    // The lambdas run after this loop has ended, so they capture their own copy of the name and
    // not the loop variable.
    const std::string name = p.name;
    view.build = [name] { return popupView(name, {}); };
    view.buildWithOptions = [name](const std::vector<std::string>& args) { return popupView(name, args); };
    onPhone(view.defaults);
    view.defaults.advance = core::Duration::milliseconds(400);  // the sheet's rise
    registry.add(std::move(view));
  }
  struct Banner {
    const char* view;
    const char* placement;
    const char* description;
  };
  constexpr Banner kBanners[] = {
      {"mtn-banner-prayer", "prayer", "the prayers screen's My Ten Nights banner (MtnBannerAlt)"},
      {"mtn-banner-tracker", "tracker", "the tracker tab's Laylatul Qadr banner"},
      {"mtn-banner-qibla", "qibla", "the Qibla screen's Laylatul Qadr banner with its share button"},
      {"mtn-banner-settings", "settings", "the settings tab's Laylatul Qadr banner (no close button)"},
  };
  for (const auto& b : kBanners) {
    ui::raster::RenderableView view;
    view.name = b.view;
    view.description = b.description;
    view.optionsUsage = "      --rtl  --lang CODE\n";
    // Copied for the same reason as the popup names: the table is local to this function, and the
    // lambdas outlive it.
    const std::string placement = b.placement;
    view.build = [placement] { return mtnBannerView(placement, {}); };
    view.buildWithOptions = [placement](const std::vector<std::string>& args) {
      return mtnBannerView(placement, args);
    };
    onPhone(view.defaults);
    registry.add(std::move(view));
  }
  {
    ui::raster::RenderableView view;
    view.name = "ramadan-partner-banners";
    view.description =
        "the Ramadan tab's partner banners with the in-app remote defaults (Charity Right, then LaunchGood, "
        "in the UK)";
    view.optionsUsage = "      --country CODE (default gb)  --rtl  --lang CODE\n";
    view.build = [] { return ramadanBannersView({}); };
    view.buildWithOptions = [](const std::vector<std::string>& args) { return ramadanBannersView(args); };
    onPhone(view.defaults);
    view.defaults.advance = core::Duration::milliseconds(50);
    registry.add(std::move(view));
  }
  {
    ui::raster::RenderableView view;
    view.name = "iftar";
    view.description =
        "the Iftar sheet: the athan button, the two duas, the tracker row and the partner banners (UK)";
    view.optionsUsage = "      --country CODE (default gb)  --rtl  --lang CODE\n";
    view.build = [] { return iftarView({}); };
    view.buildWithOptions = [](const std::vector<std::string>& args) { return iftarView(args); };
    onPhone(view.defaults);
    view.defaults.advance = core::Duration::milliseconds(400);
    registry.add(std::move(view));
  }
  // The flag is captured by value, so each of the two views keeps its own setting after the loop.
  for (bool details : {false, true}) {
    ui::raster::RenderableView view;
    view.name = details ? "duah-detail" : "duah-list";
    view.description = details ? "one Ramadan dua: its title, the Arabic card and its source"
                               : "the list of the nine Ramadan duas";
    view.optionsUsage = details ? "      --index 1..9  --rtl  --lang CODE\n" : "      --rtl  --lang CODE\n";
    view.build = [details] { return duahView({}, details); };
    view.buildWithOptions = [details](const std::vector<std::string>& args) {
      return duahView(args, details);
    };
    onPhone(view.defaults);
    view.defaults.advance = core::Duration::milliseconds(400);
    registry.add(std::move(view));
  }
  {
    ui::raster::RenderableView view;
    view.name = "welcome-new-country";
    view.description = "the welcome after a country change (its flag from the host's flag image service)";
    view.optionsUsage =
        "      --country NAME (default United Kingdom)  --code CODE (default gb)  --autopilot  --rtl  --lang "
        "CODE\n";
    // The lambda captures nothing, so it can be copied freely: one copy goes into `build` with an
    // empty list and another becomes `buildWithOptions`.
    auto build = [](const std::vector<std::string>& args) {
      std::string country = "United Kingdom", code = "gb";
      bool autopilot = false;
      PreviewLanguage lang =
          readPreviewOptions(args, [&](const std::string& option, const std::function<std::string()>& value) {
            // `--autopilot` is a plain switch, so `value` is not called for it and the next
            // argument is left to be read as an option.
            if (option == "--country")
              country = value();
            else if (option == "--code")
              code = value();
            else if (option == "--autopilot")
              autopilot = true;
            else
              return false;
            return true;
          });
      usePreviewStore();
      // The fixture needs a definite language, so an empty one becomes "en" here, while sheetView
      // turns the same empty string into nullopt for the app.
      auto fixture = std::make_shared<PrayerScreenFixture>(
          PrayersViewOptions{.lang = lang.lang.empty() ? std::string("en") : lang.lang, .rtl = lang.rtl});
      // Set before the tree is built, so the sheet finds the manager already in this mode.
      fixture->prayers->setAutoPilot(autopilot);
      // The provider sits above the whole app and not just the page, so a sheet opened as a
      // separate route can still find the manager. The callback's capture of the fixture keeps it
      // alive meanwhile.
      return ui::ChangeNotifierProvider<PrayerTimeManager>::value(
          fixture->prayers, sheetView(lang, [fixture, country, code](ui::BuildContext& c) {
            // An empty `--code` is passed on as nullopt, so the sheet can be drawn without a
            // country code.
            runtime::unawaited(
                showWelcomeNewCountryModal(c, country,
                                           code.empty() ? std::nullopt : std::optional<std::string>(code)),
                "welcome");
          }));
    };
    view.build = [build] { return build({}); };
    view.buildWithOptions = build;
    onPhone(view.defaults);
    view.defaults.advance = core::Duration::milliseconds(400);
    registry.add(std::move(view));
  }
  {
    ui::raster::RenderableView view;
    view.name = "whats-new";
    view.description = "the what's-new sheet (drawn in its first frame, at the bottom of the screen)";
    view.optionsUsage = "      --rtl  --lang CODE\n";
    auto build = [](const std::vector<std::string>& args) {
      PreviewLanguage lang = readPreviewOptions(args);
      usePreviewStore();
      auto fixture = std::make_shared<PrayerScreenFixture>(
          PrayersViewOptions{.lang = lang.lang.empty() ? std::string("en") : lang.lang, .rtl = lang.rtl});
      // The fixture lives with the view (its manager is disposed with it).
      auto home = ui::Builder([fixture](ui::BuildContext&) -> ui::WidgetPtr {
        return ui::ColoredBox(
            {.color = ZandrelColor::deepNavy,
             .child = ui::Align({.alignment = ui::Alignment::bottomCenter(), .child = WhatsNewModal()})});
      });
      return ui::ChangeNotifierProvider<PrayerTimeManager>::value(
          fixture->prayers,
          previewApp(home, {.lang = lang.lang.empty() ? std::nullopt : std::optional<std::string>(lang.lang),
                            .rtl = lang.rtl}));
    };
    view.build = [build] { return build({}); };
    view.buildWithOptions = build;
    onPhone(view.defaults);
    registry.add(std::move(view));
  }
  {
    ui::raster::RenderableView view;
    view.name = "introducing-badges";
    view.description = "the streak badges' introduction sheet";
    view.optionsUsage = "      --rtl  --lang CODE\n";
    auto build = [](const std::vector<std::string>& args) {
      PreviewLanguage lang = readPreviewOptions(args);
      usePreviewStore();
      // The sheet needs nothing beyond the context, so there is no fixture or remote default to
      // prepare.
      return sheetView(
          lang, [](ui::BuildContext& c) { runtime::unawaited(showIntroducingBadgesModal(c), "badges"); });
    };
    view.build = [build] { return build({}); };
    view.buildWithOptions = build;
    onPhone(view.defaults);
    view.defaults.advance = core::Duration::milliseconds(400);
    registry.add(std::move(view));
  }
  {
    ui::raster::RenderableView view;
    view.name = "partner-banners";
    view.description = "the settings tab's announcement and partner carousel over two sample partners";
    view.optionsUsage = "      --rtl  --lang CODE\n";
    view.build = [] { return partnerBannersView({}); };
    view.buildWithOptions = [](const std::vector<std::string>& args) { return partnerBannersView(args); };
    onPhone(view.defaults);
    view.defaults.advance = core::Duration::milliseconds(100);
    registry.add(std::move(view));
  }
}

// The seed belongs to the PartnerBanners class and not to one widget, so it is not limited to a
// single view.
void usePictureShuffleSeed(uint32_t seed) { PartnerBanners::setShuffleSeed(seed); }

}  // namespace tessarin
