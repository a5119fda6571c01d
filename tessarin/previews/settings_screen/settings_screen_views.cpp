/*
 * Registers the settings tab and six sheets and pages around it as named pictures. Drawing one
 * parses its options, makes a SettingsSheetFixture, applies the asked preferences and flag
 * overrides, and only then builds the scene, with settingsTabProviders around the page. The tab
 * has its own registration because it takes more options; the others share one loop over a table.
 * Flag overrides go through a static call on FeatureFlagManager, so they are not tied to one
 * fixture or scene.
 */
#include "tessarin/previews/settings_screen/settings_screen_views.h"

#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/backend/managers/date_time_manager.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/language_manager.h"
#include "tessarin/components/settings/language_bottom_sheet.h"
#include "tessarin/components/settings/other_bottom_sheet.h"
#include "tessarin/components/settings/privacy_centre_bottom_sheet.h"
#include "tessarin/components/settings/theme_bottom_sheet.h"
#include "tessarin/previews/prayer_settings/prayer_settings_views.h"
#include "tessarin/screens/settings_screen/settings_screen.h"
#include "tessarin/screens/settings_screen/sources_credits.h"
#include "ui/raster/render_registry.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"

namespace tessarin {

// Works through a Builder because the check for a LanguageManager needs a context from the place
// where the child is mounted. The list of providers is made anew in each build, so moving it into
// MultiProvider is fine, while child is captured by value and can be used again.
ui::WidgetPtr settingsTabProviders(ui::WidgetPtr child) {
  return ui::Builder([child](ui::BuildContext& c) -> ui::WidgetPtr {
    ui::WidgetList providers{
        ui::ChangeNotifierProvider<ThemeManager>({.create = [](ui::BuildContext&) { return std::make_shared<ThemeManager>(PrayerPageTheme::AUTO); }}),
        ui::ChangeNotifierProvider<DateTimeManager>({.create = [](ui::BuildContext&) { return std::make_shared<DateTimeManager>(); }}),
        ui::ChangeNotifierProvider<BannerStateManager>({.create = [](ui::BuildContext&) { return std::make_shared<BannerStateManager>(); }})};
    // The preview app's manager of the drawn language, else one that follows the device.
    if (!ui::maybeRead<LanguageManager>(c)) {
      // Added only when no ancestor has one, since a second manager here would hide the outer one,
      // and with it the language chosen by --lang. Without initialised preferences
      // readStoredSelection gets a null pointer, because instance() is not to be asked for before
      // then.
      providers.push_back(ui::ChangeNotifierProvider<LanguageManager>({.create = [](ui::BuildContext&) {
        return std::make_shared<LanguageManager>(LanguageManager::readStoredSelection(
            platform::SharedPrefs::isInitialized() ? &platform::SharedPrefs::instance() : nullptr, false));
      }}));
    }
    return ui::MultiProvider({.providers = std::move(providers), .child = child});
  });
}

// Sets the same value on each listed flag and leaves other flags alone. A new flag that adds a row
// or card to the tab has to join this list, or --flags all will not show it.
void setSettingsTabFlags(bool on) {
  for (FeatureFlag f : {FeatureFlag::mtnBannerSettings, FeatureFlag::smartSpeakerBox, FeatureFlag::labs, FeatureFlag::shortcuts,
                        FeatureFlag::orvessa, FeatureFlag::fajrSmartAlarm, FeatureFlag::quranMushaf, FeatureFlag::mosqueSignUpPage,
                        FeatureFlag::supportBox, FeatureFlag::testFlightDataTools, FeatureFlag::widgetIssueWarningBanner,
                        FeatureFlag::appleWatchSetupBanner, FeatureFlag::themeTransitions, FeatureFlag::trackerLiveActivity,
                        FeatureFlag::weatherThemes, FeatureFlag::fastingLiveActivityEst2026}) {
    FeatureFlagManager::setOverride(f, on);
  }
}

void registerSettingsScreenViews(ui::raster::RenderRegistry& registry) {
  addSettingsSheetView(
      registry, "settings", "the settings tab (--manual-mode, --flags all, --scroll-end)",
      "      --rtl  --lang CODE  --place NAME  --manual-mode  --flags all|none  --scroll-end\n",
      [](const std::vector<std::string>& args) {
        bool manual = false, all = false, end = false;
        // The reader captures the three locals by reference, so it may run only during this parse
        // call. It returns true for an option it has taken and false for one it does not know.
        SettingsViewOptions o = SettingsViewOptions::parse(args, [&](const std::string& a, const std::function<std::string()>& value) {
          if (a == "--manual-mode") {
            manual = true;
          } else if (a == "--scroll-end") {
            end = true;
          } else if (a == "--flags") {
            // Listed with "none" (the default) too, so the every-view check draws both.
            const std::string v = value();
            if (v != "all" && v != "none") throw core::ArgumentError("--flags takes all or none");
            all = v == "all";
          } else {
            return false;
          }
          return true;
        });
        auto fixture = std::make_shared<SettingsSheetFixture>(o);
        // Set before the scene is built, as are the flags below, so the page's first build comes
        // after both.
        if (manual) runtime::unawaited(platform::SharedPrefs::instance().setBool("manualMode", true), "view");
        if (all) setSettingsTabFlags(true);
        // A page is never 1e9 tall, so this offset stands for its end without the height being
        // known beforehand. Without --scroll-end the page starts at 0.
        double offset = end ? 1e9 : 0;
        return settingsSheetScene(fixture, [offset] {
          return settingsTabProviders(ui::SizedBox({.width = ui::kInfinity,
                                                    .height = ui::kInfinity,
                                                    .child = Settings({.initialScrollOffset = offset})}));
        });
      });
  struct Variant {
    const char* name;
    const char* description;
    std::function<ui::WidgetPtr()> view;
  };
  std::vector<Variant> variants = {
      {"languages", "the language sheet", [] { return ui::WidgetPtr(LanguageBottomSheet()); }},
      {"themes", "the theme sheet (--flags all: with the weather and transitions switches)", [] { return ui::WidgetPtr(ThemeBottomSheet()); }},
      {"other-settings", "the other settings sheet (--flags all: with the Live Activity switches)",
       [] { return ui::WidgetPtr(OtherBottomSheet()); }},
      {"privacy-centre", "the privacy centre sheet", [] { return ui::WidgetPtr(PrivacyCentreBottomSheet()); }},
      {"sources-credits", "the sources and credits page",
       [] { return ui::WidgetPtr(ui::SizedBox({.width = ui::kInfinity, .height = ui::kInfinity, .child = SourcesCreditsPage()})); }},
      {"data-credits", "the data sources and licences page",
       [] { return ui::WidgetPtr(ui::SizedBox({.width = ui::kInfinity, .height = ui::kInfinity, .child = DataCreditsPage()})); }},
  };
  for (auto& v : variants) {
    // The closure outlives the table, so it keeps its own copy of the function that makes the
    // page.
    auto view = v.view;
    addSettingsSheetView(registry, v.name, v.description, "      --rtl  --lang CODE  --flags all|none\n",
                         [view](const std::vector<std::string>& args) {
                           bool all = false;
                           SettingsViewOptions o =
                               SettingsViewOptions::parse(args, [&](const std::string& a, const std::function<std::string()>& value) {
                                 if (a != "--flags") return false;
                                 const std::string v = value();
                                 if (v != "all" && v != "none") throw core::ArgumentError("--flags takes all or none");
                                 all = v == "all";
                                 return true;
                               });
                           auto fixture = std::make_shared<SettingsSheetFixture>(o);
                           // Overrides are set only for "all". With "none", or without the option,
                           // no override is written and the flags keep the values they have.
                           if (all) setSettingsTabFlags(true);
                           return settingsSheetScene(fixture, [view] { return settingsTabProviders(view()); });
                         });
  }
}

}  // namespace tessarin
