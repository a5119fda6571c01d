// The developer menu's build, device and debug-toggle sections, and its onboarding,
// menstruation and feature-flag sections.

#include <sstream>

#include "core/utf8.h"
#include "platform/app_store.h"
#include "platform/push_messaging.h"
#include "platform/sharing.h"
#include "platform/shared_preferences.h"
#include "platform/vendors.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/utils/environment_manager.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/migrations/preference_migrations.h"
#include "tessarin/screens/onboarding/post_onboarding_splash_screen.h"
#include "tessarin/screens/settings_screen/debug_menu/debug_menu_state.h"
#include "tessarin/screens/settings_screen/sources_credits.h"
#include "tessarin/utils/startup_debug_options.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/screenshot_context.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/controls/controls.h"
#include "ui/controls/dropdown.h"
#include "ui/controls/list_tile.h"
#include "ui/controls/selectable_text.h"
#include "ui/painting/asset_bundle.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

// Builds the rows of several menu sections and runs the actions behind their buttons. Section
// methods read preferences and manager values afresh when they build, so many actions change the
// stored value and then call setState, often with an empty body, to show the result. The
// TestFlight notes and the install source work differently: loaders put them into members that the
// sections display. Actions that touch the state after waiting take a lifetime token before the
// first co_await and check it afterwards, because the sheet may have closed meanwhile.
extern "C" const unsigned char zandrel_beta_notes[];
// The array is declared without a length, so sizeof cannot give its size and it comes as a symbol
// of its own. The C linkage keeps both names unmangled, as the definitions must have them too.
extern "C" const unsigned long zandrel_beta_notes_size;

namespace tessarin {

using namespace debug_menu;

namespace {

constexpr const char* kCat = "🔍 [DEBUG]";

platform::SharedPreferences& prefs() { return platform::SharedPrefs::instance(); }

// Counts UTF-8 characters instead of bytes for the log lines, by skipping continuation bytes: "é"
// is two bytes but adds one.
size_t characters(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// A key that was never written reads as false, so the toggles and the onboarding flags below treat
// "absent" and "off" alike.
bool stored(const char* key) { return prefs().getBool(key).value_or(false); }

// A text asset read as UTF-8, malformed sequences replaced; none when it is missing.
std::optional<std::string> readTextAsset(const std::string& key) {
  // The static runs this once per process, on the first call for whichever file, and before the
  // load below, which could not find the embedded notes otherwise. Its value carries no meaning;
  // it gives the initializer something to store.
  static const bool packed = [] {
    // The beta notes made at build time, unless a folder of assets brings its own.
    if (!ui::hasAsset("assets/testflight/GeneratedBetaWhatToTest.txt")) {
      ui::registerEmbeddedAsset("assets/testflight/GeneratedBetaWhatToTest.txt", zandrel_beta_notes, size_t(zandrel_beta_notes_size));
    }
    return true;
  }();
  (void)packed;
  auto bytes = ui::loadAsset(key);
  // A missing asset ends in an exception. loadTestFlightNotes catches it separately for its two
  // files, so its optional stays empty there.
  if (!bytes) throw std::runtime_error("Unable to load asset: \"" + key + "\"");
  return core::utf8Repaired(*bytes);
}

// The push token with "Copy Token", which copies it, says so and closes the dialog; the dialog
// closed while the clipboard is busy is left alone.
class FcmTokenDialog : public ui::StatefulWidget {
 public:
  // The token may be none, when fetching it failed or gave nothing; the dialog then opens with an
  // empty value after its label.
  explicit FcmTokenDialog(std::optional<std::string> token) : token(std::move(token)) {}
  std::optional<std::string> token;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class FcmTokenDialogState : public ui::State<FcmTokenDialog> {
 public:
  // Needs a token, since the optional is dereferenced without a check; the button's callback makes
  // that check before it starts the copy.
  runtime::Future<void> copy() {
    auto alive = lifetime();
    co_await platform::Clipboard::instance().setText(*widget().token);
    // The weak pointer must be tested first: once the state is destroyed, calling mounted() would
    // itself read freed memory. If the dialog was closed during the wait, neither the message nor
    // the pop may run, as the pop could close whatever route is on top by then.
    if (alive.expired() || !mounted()) co_return;
    snack(context(), "Token copied to clipboard");
    // Popped last, because the message above still needs this dialog's context.
    ui::Navigator::pop(context());
  }
  ui::WidgetPtr build(ui::BuildContext&) override {
    return ui::Dialog(
        {.child = ui::Container(
             {.padding = ui::EdgeInsets::all(16),
              .color = ZandrelColor::navy,
              .child = ui::Column({.children = {ui::SelectableText("FCM Token: " + widget().token.value_or(""),
                                                                   {.style = ui::TextStyle{.color = kWhite, .fontSize = 12},
                                                                    .textAlign = ui::TextAlign::center}),
                                                ui::SizedBox({.height = 16}),
                                                actionButton("Copy Token",
                                                             [this] {
                                                               // Without a token the button does nothing and the
                                                               // dialog stays open.
                                                               if (widget().token) runtime::unawaited(copy(), "copy token");
                                                             })},
                                   .mainAxisAlignment = ui::MainAxisAlignment::spaceEvenly,
                                   .mainAxisSize = ui::MainAxisSize::min})})});
  }
};

std::unique_ptr<ui::StateBase> FcmTokenDialog::createState() const { return std::make_unique<FcmTokenDialogState>(); }

}  // namespace

// Reads the two note files independently: each has its own inner try, so a missing file is logged
// and the other one still loads. The results are gathered in locals and handed to the state in one
// setState, which spares a rebuild with half of them.
runtime::Future<void> DebugMenuState::loadTestFlightNotes() {
  ZandrelLogger::debug("_loadTestFlightNotes called", kCat);
  // Taken before the wait, while this state certainly exists. After the wait it is what tells
  // whether the members may still be touched.
  auto token = lifetime();
  std::optional<std::string> current, generated;
  try {
    try {
      current = readTextAsset("assets/testflight/WhatToTest.txt");
      ZandrelLogger::debug("Successfully read PR file from assets (" + std::to_string(characters(*current)) + " chars)", kCat);
    } catch (const std::exception& e) {
      ZandrelLogger::error(std::string("Error reading current PR WhatToTest.txt from assets: ") + e.what(), kCat);
    }
    try {
      generated = readTextAsset("assets/testflight/GeneratedBetaWhatToTest.txt");
      ZandrelLogger::debug("Successfully read Beta file from assets (" + std::to_string(characters(*generated)) + " chars)", kCat);
    } catch (const std::exception& e) {
      ZandrelLogger::error(std::string("Error reading generated beta WhatToTest.txt from assets: ") + e.what(), kCat);
    }
    // The assets are read on a later turn, as the platform's bundle answers.
    co_await runtime::delay(core::Duration::zero());
    // If the sheet closed during the delay the notes are dropped; writing to the members then
    // would touch a destroyed object.
    if (alive(this, token)) {
      setState([&] {
        currentNotes_ = current;
        generatedNotes_ = generated;
      });
    }
  } catch (const std::exception& e) {
    ZandrelLogger::error(std::string("Error loading TestFlight notes: ") + e.what(), kCat);
  }
  ZandrelLogger::debug("_loadTestFlightNotes completed", kCat);
}

ui::WidgetList DebugMenuState::testFlightNotesSection() {
  ui::WidgetList out;
  for (auto [name, text] : {std::pair{"Current PR WhatToTest.txt", &currentNotes_}, std::pair{"Generated Beta WhatToTest.txt", &generatedNotes_}}) {
    std::string n = name;
    // The callback keeps a pointer to the member, not a copy of its text, so a tap shows what has
    // been loaded by then even if the tile was built earlier. The pointer is good for as long as
    // this state is, which the callback needs anyway.
    auto* t = text;
    out.push_back(tile({.title = n, .trailing = iconButton(Glyph::document, [this, n, t] { showTestFlightNotesModal(n, *t); })}));
  }
  return out;
}

void DebugMenuState::showTestFlightNotesModal(const std::string& name, const std::optional<std::string>& text) {
  // A file that was read but is empty gets the same text as one that could not be read, so the
  // dialog is never blank.
  showTextDialog(context(), name, text && !text->empty() ? *text : "File not found or empty", "testflight_notes_modal",
                 "Content copied to clipboard");
}

runtime::Future<std::string> DebugMenuState::getReferrer() {
  auto source = co_await platform::AppStore::installSource();
  if (!source) co_return "Unknown Source";
  switch (*source) {
    case platform::InstallSource::appStore: co_return "Apple App Store";
    case platform::InstallSource::testFlight: co_return "TestFlight";
    case platform::InstallSource::debug: co_return "iOS Debug/Simulator";
  }
  // Reached when the source is a value that the switch does not name; it ends in the same label as
  // an absent source.
  co_return "Unknown Source";
}

// Until this finishes, installSource_ is none and its tile reads "Loading...". An exception is
// logged and leaves the member as it was.
runtime::Future<void> DebugMenuState::loadInstallSource() {
  auto token = lifetime();
  try {
    std::string label = co_await getReferrer();
    if (alive(this, token)) setState([&] { installSource_ = label; });
  } catch (const std::exception& e) {
    ZandrelLogger::error(std::string("Error reading the install source: ") + e.what(), kCat);
  }
}

ui::WidgetList DebugMenuState::deviceInfoSection() {
  ui::WidgetList out;
  std::string id = prefs().getString("deviceID").value_or("Not found");
  out.push_back(tile({.title = "Device ID: " + id,
                      .trailing = iconButton(deviceIdCopied_ ? Glyph::check : Glyph::copy, [this, id] {
                        runtime::unawaited(platform::Clipboard::instance().setText(id), "copy");
                        setState([&] { deviceIdCopied_ = true; });
                        showPopup(context());
                        auto token = lifetime();
                        // The coroutine lambda captures nothing and takes its values as parameters
                        // on purpose. Parameters are copied into the coroutine's frame and survive
                        // the wait, while captures would live in the temporary lambda object,
                        // which is gone after this statement. The other background tasks in these
                        // sections use the same form.
                        runtime::unawaited(
                            [](DebugMenuState* self, std::weak_ptr<void> token) -> runtime::Future<void> {
                              co_await runtime::delay(core::Duration::seconds(1));
                              // The flag is cleared a second later only if the state still exists;
                              // self is a plain pointer and says nothing about that by itself.
                              if (alive(self, token)) self->setState([&] { self->deviceIdCopied_ = false; });
                            }(this, token),
                            "copied mark");
                      })}));
  out.push_back(tile({.title = "Install Source",
                      .trailing = ui::Text(installSource_.value_or("Loading..."), {.style = ui::TextStyle{.color = kAction, .fontSize = 13}})}));
  // The order must match the dropdown's items, because the position is the link between them:
  // staging is index 1 and shows as "TestFlight", and choosing item 2, "Release", overrides with
  // production.
  const std::vector<Environment> envs{Environment::development, Environment::staging, Environment::production};
  Environment now = EnvironmentManager::instance().environment();
  int index = int(std::find(envs.begin(), envs.end(), now) - envs.begin());
  // Runs the flag manager's init again after a change of environment. The empty setState then
  // rebuilds the menu, so that sections reading flags show what init brought.
  auto reinit = [this] {
    auto token = lifetime();
    runtime::unawaited(
        [](DebugMenuState* self, std::weak_ptr<void> token) -> runtime::Future<void> {
          co_await FeatureFlagManager::init();
          if (alive(self, token)) self->setState([] {});
        }(this, token),
        "remote configuration");
  };
  out.push_back(tile(
      {.title = "Environment",
       .trailing = ui::Row({.children = {ui::DropdownButton({.items = {"Development", "TestFlight", "Release"},
                                                              .value = index,
                                                              .onChanged =
                                                                  [this, envs, reinit](int i) {
                                                                    // The override is set before reinit is called, so
                                                                    // init starts with the new environment already in
                                                                    // place. Swapping the two would start it under the
                                                                    // previous one.
                                                                    setState([&] { EnvironmentManager::instance().overrideEnvironment(envs[i]); });
                                                                    reinit();
                                                                  },
                                                              .dropdownColor = ZandrelColor::navy,
                                                              .style = ui::TextStyle{.color = kWhite, .fontSize = 13},
                                                              .iconColor = kWhite,
                                                              .menuName = "environment_menu"}),
                                         iconButton(Glyph::restore,
                                                    [this, reinit] {
                                                      // Drops the override in the same order: environment
                                                      // first, then the flags. The rebuild reads
                                                      // environment() again and moves the dropdown to the
                                                      // result.
                                                      setState([] { EnvironmentManager::instance().resetEnvironment(); });
                                                      reinit();
                                                    })},
                            .mainAxisSize = ui::MainAxisSize::min})}));
  out.push_back(tile({.title = "FCM Token", .trailing = iconButton(Glyph::document, [this] {
                        runtime::unawaited(showFCMTokenDialog(), "token dialog");
                      })}));
  return out;
}

// Opens the dialog whether or not a token was obtained: a failed fetch is logged and passes none
// on, which the dialog can show.
runtime::Future<void> DebugMenuState::showFCMTokenDialog() {
  auto token = lifetime();
  std::optional<std::string> fcm;
  try {
    fcm = co_await platform::Vendors::push().getToken();
  } catch (const std::exception& e) {
    ZandrelLogger::error(std::string("Error fetching the push token: ") + e.what(), kCat);
  }
  // The fetch may outlast the sheet, and context() below may not be used once the state is gone.
  if (!alive(this, token)) co_return;
  co_await ui::showDialog(
      context(),
      {.builder = [fcm](ui::BuildContext&) -> ui::WidgetPtr { return FcmTokenDialog(fcm); },
       .routeSettings = screenshotRouteSettings("fcm_token_dialog", {{"view", "fcm_token_dialog"}})});
}

ui::WidgetList DebugMenuState::debugTogglesSection() {
  ui::WidgetList out;
  struct Toggle {
    const char* key;
    const char* label;
    std::optional<std::string> subtitle;
  };
  // The first member is the preference key, the second the visible label. A new plain on/off
  // preference needs just a row here, as the loop below both reads and writes it by its key.
  const Toggle toggles[] = {{"debugMode", "Debug Mode", std::nullopt},
                            {"enableTrackerDebugging", "Enable Tracker Debugging", "Shows debug buttons on Habits/Tracker page"},
                            {"enableProductionLogging", "Enable Production Logging", "Enables log storage in production builds"},
                            {"backgroundLocationMode", "Background Location Mode", std::nullopt}};
  for (const auto& t : toggles) {
    bool value = stored(t.key);
    // The switch callback runs long after this method and its local array are gone, so it captures
    // its own copy of the key instead of a reference to the row.
    std::string key = t.key;
    out.push_back(tile({.title = std::string(t.label) + ": " + onOff(value),
                        .subtitle = t.subtitle,
                        .trailing = switchControl(value, [this, key](bool v) {
                          // The write is started without waiting for it, and the rebuild that
                          // follows takes the title and the switch position from the store, not
                          // from v.
                          setState([&] { runtime::unawaited(prefs().setBool(key, v), "debug toggle"); });
                        })}));
  }
  bool slow = StartupDebugOptions::shouldSlowStartupSplash();
  out.push_back(tile({.title = "Slow Startup Splash: " + onOff(slow),
                      .subtitle = "Adds a " + std::to_string(StartupDebugOptions::kSlowSplashWait.inSeconds()) +
                                  "s delay on next launch so the splash animation can fully play.",
                      .trailing = switchControl(slow, [this](bool v) {
                        auto token = lifetime();
                        runtime::unawaited(
                            [](DebugMenuState* self, std::weak_ptr<void> token, bool v) -> runtime::Future<void> {
                              // Unlike the toggles above, this one rebuilds after the setter has
                              // finished, so the title and switch are read from the completed
                              // change.
                              co_await StartupDebugOptions::setSlowStartupSplash(v);
                              if (alive(self, token)) self->setState([] {});
                            }(this, token, v),
                            "slow splash");
                      })}));
  // Runs parallel to the dropdown's items below, so a duration must be added to both at the same
  // position. None stands first for "no override", which is different from 0, an override that
  // turns the minimum off.
  const std::vector<std::optional<int64_t>> splashValues{std::nullopt, 0, 1500, 3000, 5500, 8000};
  auto splash = FeatureFlagManager::splashMinDurationOverrideMs();
  int splashIndex = 0;
  // Finds the dropdown position of the current override: 3000 gives 3, and no override matches the
  // none at 0.
  for (size_t i = 0; i < splashValues.size(); ++i) if (splashValues[i] == splash) splashIndex = int(i);
  out.push_back(tile({.title = "Splash Min Duration Override",
                      .subtitle = "Overrides the minimum splash duration. Applies on next launch.",
                      .trailing = ui::DropdownButton(
                          {.items = {"Use remote (default)", "0 ms (off)", "1500 ms", "3000 ms", "5500 ms (full loop)", "8000 ms"},
                           .value = splashIndex,
                           .onChanged =
                               [this, splashValues](int i) {
                                 auto token = lifetime();
                                 runtime::unawaited(
                                     [](DebugMenuState* self, std::weak_ptr<void> token, std::optional<int64_t> v) -> runtime::Future<void> {
                                       // Passing none here is what removes the override when "Use
                                       // remote (default)" is chosen.
                                       co_await FeatureFlagManager::setSplashMinDurationOverride(v);
                                       if (alive(self, token)) self->setState([] {});
                                     }(this, token, splashValues[i]),
                                     "splash override");
                               },
                           .dropdownColor = ZandrelColor::navy,
                           .style = ui::TextStyle{.color = kWhite, .fontSize = 12},
                           .iconColor = kWhite,
                           .menuName = "splash_override_menu"})}));
  // The same order as the items "User Setting", "Force 24h" and "Force 12h": none leaves the
  // user's setting in charge, true forces 24h and false forces 12h.
  const std::vector<std::optional<bool>> timeValues{std::nullopt, true, false};
  auto time = PrayerTimeManager::militaryTimeDebugOverride();
  // The reverse of timeValues: none gives 0, true gives 1, false gives 2. The outer test asks
  // whether an override exists, the inner one for its value; mixing them up would show a forced
  // 12h as "User Setting".
  int timeIndex = time ? (*time ? 1 : 2) : 0;
  out.push_back(tile({.title = "Military Time Override",
                      .subtitle = "Force 24h/12h format for testing (does not affect user setting)",
                      .trailing = ui::DropdownButton({.items = {"User Setting", "Force 24h", "Force 12h"},
                                                      .value = timeIndex,
                                                      .onChanged =
                                                          [this, timeValues](int i) {
                                                            setState([&] { PrayerTimeManager::setMilitaryTimeDebugOverride(timeValues[i]); });
                                                            // setState rebuilds this menu but not other screens
                                                            // that show times. The manager's listeners are told
                                                            // and the widget data refreshed so that these pick
                                                            // up the new format too. If no manager is provided
                                                            // above this context, both steps are skipped.
                                                            if (auto prayers = ui::maybeRead<PrayerTimeManager>(context())) {
                                                              prayers->notifyListeners();
                                                              runtime::unawaited(prayers->refreshWidget(), "widget data");
                                                            }
                                                          },
                                                      .dropdownColor = ZandrelColor::navy,
                                                      .style = ui::TextStyle{.color = kWhite, .fontSize = 12},
                                                      .iconColor = kWhite,
                                                      .menuName = "military_time_menu"})}));
  return out;
}

ui::WidgetList DebugMenuState::malaysiaSection() {
  return {tile({.title = "Data sources and licences",
                .subtitle = "Credits for JAKIM, OpenStreetMap, geoBoundaries and GeoNames",
                .trailing = iconButton(Glyph::openInNew, [this] {
                  // The push's future completes when the page is left; nothing here depends on
                  // that, so it is not awaited.
                  runtime::unawaited(ui::Navigator::push(context(), std::make_unique<ui::MaterialPageRoute>(
                                                                        [](ui::BuildContext&) -> ui::WidgetPtr { return DataCreditsPage(); },
                                                                        ui::RouteSettings{.name = "DataCreditsPage"})),
                                     "data credits");
                })})};
}

ui::WidgetList DebugMenuState::postOnboardingSplashSection() {
  // Shows the splash as a route over the menu. The argument has three states: true and false force
  // night or day, while none hands the choice to the splash screen, as the "Preview Current
  // Resolver" tile does.
  auto preview = [this](std::optional<bool> night) {
    auto* nav = ui::Navigator::maybeOf(context());
    if (!nav) return;
    // The navigator itself is captured because the completion callback belongs to the pushed
    // screen and may not rely on this menu's context.
    ui::NavigatorState* navigator = nav;
    runtime::unawaited(
        nav->push(std::make_unique<ui::PageRouteBuilder>(ui::PageRouteBuilder::Args{
            .settings = {.name = "post_onboarding_splash_preview"},
            .pageBuilder = [night, navigator](ui::BuildContext&, ui::AnimationPtr<double>, ui::AnimationPtr<double>) -> ui::WidgetPtr {
              return PostOnboardingSplashScreen({.isNight = night, .onComplete = [navigator] {
                                                   // Asking canPop first keeps the end of the animation
                                                   // from popping when there is no route left to pop.
                                                   if (navigator->canPop()) navigator->pop();
                                                 }});
            },
            .transitionsBuilder = [](ui::BuildContext&, ui::AnimationPtr<double> a, ui::AnimationPtr<double>, ui::WidgetPtr child) -> ui::WidgetPtr {
              return ui::FadeTransition({.opacity = a, .child = child});
            },
            .transitionDuration = core::Duration::milliseconds(150)})),
        "splash preview");
  };
  // This reading feeds the first tile's subtitle and is not passed to the preview. Without a theme
  // manager the subtitle says "Day".
  auto theme = ui::maybeRead<ThemeManager>(context());
  bool night = theme && theme->isNight();
  return {tile({.title = "Preview Current Resolver", .subtitle = night ? "Night" : "Day",
                .trailing = iconButton(Glyph::play, [preview] { preview(std::nullopt); })}),
          tile({.title = "Day", .subtitle = PostOnboardingSplashScreen::assetPathFor(false), .rawSubtitle = true,
                .trailing = iconButton(Glyph::play, [preview] { preview(false); })}),
          tile({.title = "Night", .subtitle = PostOnboardingSplashScreen::assetPathFor(true), .rawSubtitle = true,
                .trailing = iconButton(Glyph::play, [preview] { preview(true); })})};
}

ui::WidgetList DebugMenuState::onboardingVersionOverrideSection() {
  std::optional<std::string> completed;
  bool legacy = false;
  // Derives the finished version from the stored flags, highest first, because several may be set
  // together: applyOverride("v5") also sets the V3 flag, and testing V3 first would report v3. If
  // onboarding is complete with none of the three flags, it counts as legacy; if it is not
  // complete, the other flags are ignored.
  if (stored("onboardingComplete")) {
    if (stored("hasCompletedOnboardingV5")) completed = "v5";
    else if (stored("hasCompletedOnboardingV4")) completed = "v4";
    else if (stored("hasCompletedOnboardingV3")) completed = "v3";
    else legacy = true, completed = "legacy";
  }
  std::optional<std::string> selected;
  if (legacy) {
    // The flags cannot tell v1 from v2, so the exact choice comes from the key that applyOverride
    // writes. With no such choice stored, no chip is selected.
    auto choice = prefs().getString("debug_onboarding_version_override_choice");
    if (choice == "v1" || choice == "v2") selected = choice;
  } else if (completed) {
    // From v3 on a chip lights up only when the stored decision agrees with the flags. With the V4
    // flag set but the decision "v3", no chip is selected and the tile reads "v4 · no decision".
    if (prefs().getString("onboardingVersionDecision") == completed) selected = completed;
  }
  // Four outcomes: "none" before onboarding is finished, "v1/v2" for legacy, the bare version when
  // flags and decision agree, and the version with "no decision" otherwise. The first test must
  // stay first, as the later branches dereference completed.
  std::string trailing = !completed ? "none" : legacy ? "v1/v2" : selected ? *completed : *completed + " · no decision";
  ui::WidgetList chips;
  const std::pair<const char*, const char*> versions[] = {{"v1", "original"}, {"v2", "legacy"}, {"v3", "classic"}, {"v4", "current"}, {"v5", "personalized"}};
  for (auto [v, name] : versions) {
    // An empty optional equals no string, so without a selection every chip is drawn as
    // unselected.
    bool on = selected == v;
    std::string version = v;
    chips.push_back(ui::ChoiceChip({.label = ui::Text(version + " · " + name),
                                    .selected = on,
                                    .onSelected = [this, version](bool) { runtime::unawaited(applyOverride(version), "onboarding override"); },
                                    .selectedColor = kGreen,
                                    .backgroundColor = ui::Color(0x1FFFFFFF),
                                    .labelStyle = on ? ui::TextStyle{.color = ui::Color(0xFF000000), .fontSize = 12, .fontWeight = ui::FontWeight::w600}
                                                     : ui::TextStyle{.color = kWhite, .fontSize = 12}}));
  }
  return {tile({.title = "Completed onboarding version",
                .subtitle = "Features gated on the finished onboarding depend on this (the Fajr smart alarm and the full athan need v4 or "
                            "later). Restart the app after a change.",
                .trailing = ui::Text(trailing, {.style = ui::TextStyle{.color = kAction, .fontSize = 13}}),
                .dense = true}),
          ui::Padding({.padding = ui::EdgeInsets::symmetric(16, 4),
                       .child = ui::Wrap({.children = std::move(chips), .spacing = 8, .runSpacing = 8})})};
}

// Writes the combination of flags that onboardingVersionOverrideSection reads back as the given
// version. For "v4" that is complete, V3 and V4 true, V5 false, decision "v4"; for "v1" it is
// complete alone, no decision, and the choice "v1". The version is taken by value because it is
// used again after several waits.
runtime::Future<void> DebugMenuState::applyOverride(std::string version) {
  auto token = lifetime();
  bool legacy = version == "v1" || version == "v2";
  co_await prefs().setBool("onboardingComplete", true);
  // Set for v4 and v5 as well as v3, whereas the next two flags are set for their own version
  // alone. False values are written too, so that switching down from v5 leaves no higher flag
  // behind to win the section's check.
  co_await prefs().setBool("hasCompletedOnboardingV3", !legacy);
  co_await prefs().setBool("hasCompletedOnboardingV4", version == "v4");
  co_await prefs().setBool("hasCompletedOnboardingV5", version == "v5");
  if (legacy) {
    // An old decision would contradict the legacy flags, so it is removed rather than set to "v1"
    // or "v2".
    co_await prefs().remove("onboardingVersionDecision");
  } else {
    co_await prefs().setString("onboardingVersionDecision", version);
  }
  // Stored for any version, though the section consults it just for legacy, where it is the sole
  // way to tell v1 from v2.
  co_await prefs().setString("debug_onboarding_version_override_choice", version);
  // Stands after the writes, so that closing the menu skips the rebuild and the message but not
  // the remaining preferences.
  if (!alive(this, token)) co_return;
  setState([] {});
  snack(context(), "Completed onboarding set to " + version + " — restart the app to apply everywhere");
}


// Shows the stored entries and checks the rule that ties their count to the flag: an odd count
// belongs with isMenstruating true, an even count with false. Three entries with the flag off are
// reported as corrupted, three with it on as OK, and two with it on as corrupted again.
ui::WidgetList DebugMenuState::menstruationSection() {
  auto state = prefs().getInt("migration_state");
  auto menstruating = prefs().getBool("isMenstruating");
  std::string dates = prefs().getString("menstruationDates").value_or("");
  // An empty string is handled here and gives zero entries, without going through the parser.
  auto entries = dates.empty() ? std::vector<std::string>{} : menstruationEntries(dates);
  size_t n = entries.size();
  std::string count = n == 0 ? "0 (empty)" : std::to_string(n) + (n % 2 ? " (ODD ⚠️)" : " (even ✓)");
  std::string list;
  for (const auto& e : entries) list += (list.empty() ? "" : "\n") + e;
  // An absent flag counts as false for the check, as its tile's "null (→ false)" says.
  bool on = menstruating.value_or(false);
  // The empty case is decided first, so with no dates the verdict is OK whatever the flag says.
  // The two mismatches follow, and what remains is consistent.
  std::string verdict = dates.empty()        ? "Parity: OK (no data)"
                        : (n % 2 && !on)     ? "Parity: CORRUPTED ⚠️ — odd count + isMenstruating=false"
                        : (n % 2 == 0 && on) ? "Parity: CORRUPTED ⚠️ — even count + isMenstruating=true"
                                             : "Parity: OK ✓";
  // Calls the migration's up() directly instead of going through the launch-time runner, so this
  // code leaves migration_state alone. The rebuild afterwards parses the dates again and shows the
  // new count and verdict at once.
  auto repair = [this](bool active) {
    auto token = lifetime();
    runtime::unawaited(
        [](DebugMenuState* self, std::weak_ptr<void> token, bool active) -> runtime::Future<void> {
          if (active) {
            co_await MigrateMenstruationParityActivePeriod().up();
          } else {
            co_await MigrateMenstruationParity().up();
          }
          // Needed before both the rebuild and the message, since each uses self and the migration
          // may finish after the sheet has closed.
          if (!alive(self, token)) co_return;
          self->setState([] {});
          snack(self->context(), active ? "Active period parity repair ran. Check entries above." : "Parity repair ran. Check entries above.", kAction);
        }(this, token, active),
        "parity repair");
  };
  return {
      tile({.title = "migration_state: " + (state ? std::to_string(*state) : std::string("null (→ 0)")),
            .subtitle = "Goose runs migrations from this index up. 4 = all done (both parity migrations already ran).",
            .trailing = iconButton(Glyph::refresh, [this] { setState([] {}); })}),
      tile({.title = "isMenstruating: " + (menstruating ? std::string(*menstruating ? "true" : "false") : std::string("null (→ false)"))}),
      tile({.title = "menstruationDates entries: " + count, .subtitle = list.empty() ? "(no data)" : list, .rawSubtitle = true}),
      tile({.title = verdict}),
      tile({.title = "Run Parity Repair (inactive)",
            .subtitle = "Runs MigrateMenstruationParity — trims dangling entry when isMenstruating=false and count is odd. Does NOT update migration_state.",
            .trailing = actionButton("Run", [repair] { repair(false); })}),
      tile({.title = "Run Parity Repair (active period)",
            .subtitle = "Runs MigrateMenstruationParityActivePeriod — trims corrupt historical entry when isMenstruating=true and count is even. Does NOT "
                        "update migration_state.",
            .trailing = actionButton("Run", [repair] { repair(true); })}),
      tile({.title = "Reset migration_state to 2",
            .subtitle = "Forces Goose to re-run both parity migrations on next app launch. Use this to test the automatic migrations.",
            .trailing = actionButton("Reset", [this] {
              // Lowers the stored index so that the next launch starts from 2. Nothing is migrated
              // at this point; the rebuild just shows the number again.
              runtime::unawaited(prefs().setInt("migration_state", 2), "migration state");
              setState([] {});
              snack(context(), "migration_state set to 2. Restart the app to trigger both parity migrations.", kOrange);
            }, kOrange)}),
  };
}

// Lists the known flags with two separate values: the remote one and an optional local override.
// Turning a switch writes an override, and the clear button or "Reset All Overrides" takes it away
// again.
ui::WidgetList DebugMenuState::featureFlagsSection() {
  ui::WidgetList out;
  out.push_back(ui::Padding({.padding = ui::EdgeInsets::symmetric(16, 4),
                             .child = ui::Row({.children = {ui::Expanded({.child = ui::Text("Reset All Overrides", {.style = ui::TextStyle{.color = kWhite, .fontSize = 14}})}),
                                                            actionButton("Reset", [this] {
                                                              FeatureFlagManager::clearAllOverrides();
                                                              // Empty because the overrides are already cleared;
                                                              // the rebuild below asks the manager for each flag
                                                              // again.
                                                              setState([] {});
                                                              snack(context(), "All feature flag overrides cleared", kAction);
                                                            }, kAction, ZandrelColor::navy)}})}));
  out.push_back(divider());
  for (FeatureFlag flag : allFeatureFlags()) {
    auto override = FeatureFlagManager::getOverride(flag);
    bool remote = FeatureFlagManager::getRemoteValue(flag);
    auto onOffCaps = [](bool v) { return std::string(v ? "ON" : "OFF"); };
    // With an override of on over a remote off this reads "Override: ON | Remote: OFF"; without
    // one it is "Remote: OFF". Both are shown because the switch alone does not reveal where its
    // position comes from.
    std::string subtitle = override ? "Override: " + onOffCaps(*override) + " | Remote: " + onOffCaps(remote) : "Remote: " + onOffCaps(remote);
    // The switch shows the effective value, and moving it stores an override even when the new
    // position equals the remote value. Moving it back therefore does not restore the remote
    // value; clearing does.
    ui::WidgetList trailing{switchControl(FeatureFlagManager::isEnabled(flag), [this, flag](bool v) {
      setState([&] { FeatureFlagManager::setOverride(flag, v); });
    })};
    // Tests for the presence of an override, not its value, so one that forces a flag off can be
    // cleared too.
    if (override) {
      trailing.push_back(iconButton(Glyph::clear, [this, flag] { setState([&] { FeatureFlagManager::setOverride(flag, std::nullopt); }); },
                                    kAccent, "Clear override"));
    }
    out.push_back(tile({.title = std::string(FeatureFlagManager::featureAsString(flag)),
                        .subtitle = subtitle,
                        .subtitleColor = override ? std::optional<ui::Color>(kAction) : std::nullopt,
                        .trailing = ui::Row({.children = std::move(trailing), .mainAxisSize = ui::MainAxisSize::min})}));
  }
  return out;
}

}  // namespace tessarin
