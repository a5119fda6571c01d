#include "tessarin/previews/feature_sheets/feature_sheet_views.h"

#include <map>

#include "core/errors.h"
#include "platform/shared_preferences.h"
#include "platform/watch_connectivity.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/components/settings/apple_watch_sheets.h"
#include "tessarin/components/settings/labs_bottom_sheet.h"
#include "tessarin/components/settings/settings_setup_carousel.h"
#include "tessarin/components/settings/shortcuts_bottom_sheet.h"
#include "tessarin/components/settings/widget_setup_bottom_sheet.h"
#include "tessarin/previews/prayer_settings/prayer_settings_views.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"

namespace tessarin {
namespace {

// The watch as a picture needs it: paired, reachable as asked.
class PictureWatch : public platform::WatchConnectivity {
 public:
  // Both answers are ready-made futures, so the widgets that ask do not wait on a device. Pairing
  // is fixed and only reachability varies.
  explicit PictureWatch(bool reachable) : reachable_(reachable) {}
  runtime::Future<std::optional<bool>> isPaired() override {
    return runtime::Future<std::optional<bool>>::value(true);
  }
  runtime::Future<std::optional<bool>> isReachable() override {
    return runtime::Future<std::optional<bool>>::value(reachable_);
  }

 private:
  bool reachable_;
};

// A view with one "--NAME VALUE" option of `allowed` values.
void addOptionView(ui::raster::RenderRegistry& registry, std::string name, std::string description,
                   std::string option, std::vector<std::string> allowed,
                   std::function<ui::WidgetPtr(const std::string& value)> make) {
  // Builds the help line from the same list that the parser checks: {"home", "lock"} under "--tab"
  // ends in "--tab home|lock".
  std::string usage = "      --rtl  --lang CODE  " + option + " ";
  for (size_t i = 0; i < allowed.size(); ++i) usage += (i ? "|" : "") + allowed[i];
  // `name` is moved into the registration below, and setChoices still needs it afterwards.
  const std::string viewName = name;
  addSettingsSheetView(
      registry, std::move(name), std::move(description), usage + "\n",
      [option, allowed, make](const std::vector<std::string>& args) {
        // The first allowed value is the default, so the list must not be empty and its order
        // matters.
        std::string value = allowed.front();
        SettingsViewOptions options = SettingsViewOptions::parse(
            args, [&](const std::string& a, const std::function<std::string()>& next) {
              if (a != option) return false;
              value = next();
              // The comparison is exact, so a value in other letters or an empty one throws.
              if (std::find(allowed.begin(), allowed.end(), value) == allowed.end())
                throw core::ArgumentError(option + " must be one of the listed values", option, value);
              return true;
            });
        auto fixture = std::make_shared<SettingsSheetFixture>(options);
        // One manager serves both the provider around the widget and the scene, which gets it as
        // its last argument, so both see the same banner state.
        auto banners = std::make_shared<BannerStateManager>();
        return settingsSheetScene(
            fixture,
            [banners, make, value] {
              return ui::WidgetPtr(
                  ui::ChangeNotifierProvider<BannerStateManager>::value(banners, make(value)));
            },
            banners);
      });
  // The usage, the parsing and the every-view check's choices all read `allowed`; one value is
  // the default, drawn already.
  if (allowed.size() > 1) registry.setChoices(viewName, {{option, allowed}});
}

// A banner of the settings tab's list as the list shows it: in the safe area, under its top, not
// at the foot of the screen where the sheets stand (it has no bottom inset of its own).
ui::WidgetPtr asInSettingsList(ui::WidgetPtr banner) {
  return ui::SafeArea(
      {.child = ui::Align({.alignment = ui::Alignment::topCenter(), .child = std::move(banner)})});
}

}  // namespace

void registerFeatureSheetViews(ui::raster::RenderRegistry& registry) {
  // "none" comes first and is therefore the default. It sets no override, so flags already
  // overridden in the process stay as they are.
  addOptionView(registry, "labs", "the labs sheet (--tiles all: every feature's tile)", "--tiles",
                {"none", "all"}, [](const std::string& tiles) {
                  if (tiles == "all") {
                    for (auto f : {FeatureFlag::fastingLiveActivityEst2026, FeatureFlag::orvessa,
                                   FeatureFlag::themeTransitions, FeatureFlag::trackerLiveActivity,
                                   FeatureFlag::fajrSmartAlarm, FeatureFlag::weatherThemes})
                      FeatureFlagManager::setOverride(f, true);
                  }
                  return ui::WidgetPtr(LabsBottomSheet());
                });
  // One allowed value: the option is still parsed, but no choices are registered for it.
  addOptionView(registry, "shortcuts", "the shortcuts sheet (the four built-ins)", "--list", {"built-in"},
                [](const std::string&) { return ui::WidgetPtr(ShortcutsBottomSheet()); });
  addOptionView(registry, "shortcuts-banner", "the shortcuts set-up banner", "--state", {"shown"},
                [](const std::string&) { return asInSettingsList(ui::WidgetPtr(ShortcutsSetupBanner())); });
  addOptionView(
      registry, "widget-setup", "the widget set-up sheet on a tab", "--tab", {"home", "lock"},
      [](const std::string& tab) { return ui::WidgetPtr(WidgetSetupBottomSheet(tab == "lock" ? 1 : 0)); });
  addOptionView(registry, "streak-widget-setup", "the streak widget set-up sheet", "--state",
                {"open", "confirmed"}, [](const std::string& state) {
                  // Only "confirmed" writes the key; "open" does not clear one that is already
                  // stored.
                  if (state == "confirmed")
                    runtime::unawaited(platform::SharedPrefs::instance().setBool("isStreakWidgetSetup", true),
                                       "view");
                  return ui::WidgetPtr(StreakWidgetSetupBottomSheet());
                });
  // The keys must match the allowed list of "watch-setup" just below. at() throws for a name that
  // is missing here, even though the parser has let it through.
  static const std::map<std::string, AppleWatchSetupState> states = {
      {"not-installed", AppleWatchSetupState::notInstalled},
      {"not-opened", AppleWatchSetupState::notOpened},
      {"opened", AppleWatchSetupState::opened},
      {"syncing", AppleWatchSetupState::syncing},
      {"error", AppleWatchSetupState::error},
      {"complete", AppleWatchSetupState::complete}};
  addOptionView(
      registry, "watch-setup", "the Apple Watch set-up sheet in a state", "--state",
      {"not-installed", "not-opened", "opened", "syncing", "error", "complete"},
      [](const std::string& state) { return ui::WidgetPtr(AppleWatchSetupSheet(states.at(state))); });
  addOptionView(
      registry, "watch-settings", "the Apple Watch settings sheet (a paired watch)", "--status",
      {"closed", "connected"}, [](const std::string& status) {
        // The watch is installed before the sheet is constructed, so the sheet finds it from its
        // first question on. "connected" makes it reachable and "closed" does not; it is paired in
        // both cases.
        platform::WatchConnectivity::setInstance(std::make_shared<PictureWatch>(status == "connected"));
        runtime::unawaited(
            platform::SharedPrefs::instance().setString("apple_watch_last_sync", "11th June 2025, 08:00:00"),
            "view");
        return ui::WidgetPtr(AppleWatchSettingsSheet());
      });
  addOptionView(registry, "setup-carousel", "the settings set-up carousel (a paired watch; --cards one: the widgets card alone)",
                "--cards", {"all", "one"}, [](const std::string& cards) {
                  // The flags are written for both values, unlike in "labs": "all" turns the three
                  // on and "one" turns them off, so the result does not depend on what was drawn
                  // before.
                  for (auto f : {FeatureFlag::appleWatchSetupBanner, FeatureFlag::fajrSmartAlarm, FeatureFlag::orvessa})
                    FeatureFlagManager::setOverride(f, cards == "all");
                  // Paired but not reachable, as the "watch-banner" view has it too.
                  platform::WatchConnectivity::setInstance(std::make_shared<PictureWatch>(false));
                  return ui::WidgetPtr(SettingsSetupCarousel(nullptr));
                });
  addOptionView(registry, "watch-banner", "the Apple Watch set-up banner (a paired watch)", "--state",
                {"shown"}, [](const std::string&) {
                  platform::WatchConnectivity::setInstance(std::make_shared<PictureWatch>(false));
                  return asInSettingsList(ui::WidgetPtr(AppleWatchSetupBanner(nullptr)));
                });
}

}  // namespace tessarin
