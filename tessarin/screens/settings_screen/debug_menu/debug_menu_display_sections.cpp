// The developer menu's sections of what the app shows: Qibla, weather and themes, diagnostics,
// location, the Ramadan launchers and the banners.

#include <cstdio>

#include "platform/crash_reporter.h"
#include "platform/shared_preferences.h"
#include "platform/vendors.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/components/campaigns/iftar_modal.h"
#include "tessarin/components/campaigns/partner_campaign_modals.h"
#include "tessarin/components/city_search/city_search_dialog.h"
#include "tessarin/components/log_viewer/log_viewer_modal.h"
#include "tessarin/components/mtn/mtn_popups.h"
#include "tessarin/screens/settings_screen/debug_menu/debug_menu_state.h"
#include "tessarin/screens/settings_screen/settings_screen.h"
#include "tessarin/services/location/zandrel_location_manager.h"
#include "tessarin/services/weather/weather_service.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/viewmodels/qibla_viewmodel.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/controls/controls.h"
#include "ui/controls/dropdown.h"
#include "ui/controls/expansion_tile.h"
#include "ui/controls/list_tile.h"
#include "ui/controls/text_field.h"
#include "ui/widgets/async.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "tessarin/backend/managers/widget_data_manager.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

using namespace debug_menu;

namespace {

// Log category for the location section's messages, the only ones written here.
constexpr const char* kDisplayCat = "🔍 [DEBUG]";

// The settings store shared by these sections. The flags and location values kept here have no
// copy in the menu state: each build reads them again, so a bare setState is enough to show a
// changed value.
platform::SharedPreferences& displayPrefs() { return platform::SharedPrefs::instance(); }
// A key that was never written reads as false, so a debug flag counts as off until its switch is
// first turned on.
bool storedFlag(const char* key) { return displayPrefs().getBool(key).value_or(false); }

// Asks the prayer-time manager to refresh the widget data without waiting for the result. When no
// manager is provided above this context, the call does nothing, so callers need no check of their
// own.
void refreshWidget(ui::BuildContext& context) {
  if (auto prayers = ui::maybeRead<PrayerTimeManager>(context)) runtime::unawaited(prayers->refreshWidget(), "widget data");
}

// Formats one coordinate for display. A missing value becomes "N/A", and 39.82617 becomes
// "39.8262". The buffer has ample room for a latitude or longitude, and snprintf would cut a
// longer number short rather than write past the end.
std::string fourDecimals(std::optional<double> v) {
  if (!v) return "N/A";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4f", *v);
  return buf;
}

// The crash reporter's user-feedback form: a name, an e-mail address and the required
// description, sent to the crash-reporting service.
class CrashFeedbackPage : public ui::StatefulWidget {
 public:
  std::unique_ptr<ui::StateBase> createState() const override;
};

// Holds the typed text and the error flag between rebuilds. Cancel closes the page without
// sending. The send button either turns missing_ on and stays, or hands the text to the crash
// reporter and closes the page.
class CrashFeedbackPageState final : public ui::State<CrashFeedbackPage> {
 public:
  ui::WidgetPtr build(ui::BuildContext&) override {
    // Builds one labelled input. It takes a pointer because the controller has to be the one owned
    // by this state: a controller made during build would lose the typed text at the next rebuild.
    auto field = [](ui::TextEditingController* c, const char* label, int lines) {
      return ui::Padding({.padding = ui::EdgeInsets::symmetric(16, 6),
                          .child = ui::TextField({.controller = c,
                                                  .decoration = {.labelText = std::string(label), .hintText = std::string(label)},
                                                  .style = ui::TextStyle{.color = kWhite, .fontSize = 14},
                                                  .maxLines = lines})});
    };
    ui::WidgetList column{
        ui::Padding({.padding = ui::EdgeInsets::fromLTRB(16, 60, 16, 8),
                     .child = ui::Text("Report a Bug", {.style = ui::TextStyle{.color = kWhite, .fontSize = 20, .fontWeight = ui::FontWeight::w600}})}),
        field(&name_, "Name", 1), field(&email_, "Email", 1), field(&message_, "Description (required)", 5)};
    // The hint is absent when the page opens and appears only after an attempt to send without a
    // description.
    if (missing_) column.push_back(note("A description is required."));
    column.push_back(ui::Padding(
        {.padding = ui::EdgeInsets::all(16),
         .child = ui::Row({.children = {ui::TextButton({.onPressed = [this] { ui::Navigator::pop(context()); },
                                                        .style = ui::ButtonStyle{.foregroundColor = kAccent},
                                                        .child = ui::Text("Cancel")}),
                                        ui::Spacer(),
                                        actionButton("Send Bug Report", [this] {
                                          std::string text = message_.text();
                                          // A description made only of spaces, tabs and newlines
                                          // counts as empty: " \n" finds no other character, gives
                                          // npos and is refused. Text that passes is sent as
                                          // typed, with its outer blanks kept. Name and e-mail are
                                          // not checked and may be empty.
                                          if (text.find_first_not_of(" \t\n") == std::string::npos) {
                                            setState([&] { missing_ = true; });
                                            return;
                                          }
                                          // The report is sent without being awaited, so the page
                                          // closes at once and shows nothing about the outcome.
                                          // The strings have to be copied out of the controllers
                                          // before the pop, since the controllers belong to this
                                          // page.
                                          runtime::unawaited(platform::Vendors::crashReporter().captureFeedback(
                                                                 {.name = name_.text(), .email = email_.text(), .message = text}),
                                                             "bug report");
                                          ui::Navigator::pop(context());
                                        })}})}));
    return ui::ColoredBox({.color = ZandrelColor::navy, .child = ui::SingleChildScrollView({.child = ui::Column({.children = std::move(column),
                                                                                                      .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})});
  }

 private:
  // Owned by the state rather than by the widget, so the text survives the rebuild that shows the
  // error.
  ui::TextEditingController name_, email_, message_;
  bool missing_ = false;
};

// Defined down here because make_unique needs the complete state class, which is declared after
// the page.
std::unique_ptr<ui::StateBase> CrashFeedbackPage::createState() const { return std::make_unique<CrashFeedbackPageState>(); }

// A tile of the banners section whose look follows a dismissal state.
ui::WidgetPtr eyeTitle(bool visible, const std::string& title, ui::Color hidden = kGrey) {
  // A visible banner gets the filled eye in green, a hidden one the crossed circle in the colour
  // the caller passes. The partner tile passes orange for that, the other tiles keep the grey
  // default.
  return ui::Row({.children = {ui::Text(visible ? "\u25C9" : "\u2298", {.style = ui::TextStyle{.color = visible ? kGreen : hidden, .fontSize = 20,
                                                                                                .fontFamily = "DejaVu Sans"}}),
                               ui::SizedBox({.width = 8}),
                               ui::Flexible({.child = ui::Text(title, {.style = ui::TextStyle{.color = kWhite, .fontSize = 16}})})}});
}

// The caller passes both colours because "yes" is not good news in every row: "Dismissed: Yes" is
// orange as it keeps a banner away, while "Watch Paired: Yes" is green as the banner needs it.
ui::WidgetPtr statusRow(const std::string& label, bool yes, ui::Color yesColor, ui::Color noColor) {
  return ui::ListTile({.title = ui::Text(label, {.style = ui::TextStyle{.color = kWhite, .fontSize = 13}}),
                       .trailing = ui::Row({.children = {ui::Text(yes ? "\u25CF" : "\u25CB", {.style = ui::TextStyle{.color = yes ? yesColor : noColor,
                                                                                                                   .fontSize = 14, .fontFamily = "DejaVu Sans"}}),
                                                         ui::SizedBox({.width = 6}),
                                                         ui::Text(yes ? "Yes" : "No", {.style = ui::TextStyle{.color = kWhite, .fontSize = 13}})},
                                            .mainAxisSize = ui::MainAxisSize::min}),
                       .dense = true,
                       .contentPadding = ui::EdgeInsets::only(32, 0, 16, 0)});
}

// A row with a label and a restore button that runs the given reset. The menu's context is held as
// a pointer and used at the tap, so it must outlive the row. The row's own builder context would
// be a poor choice, as a reset can rebuild the tiles.
ui::WidgetPtr resetRow(ui::BuildContext* menu, const std::string& label, std::function<runtime::Future<void>()> reset, std::string done) {
  return ui::ListTile({.title = ui::Text(label, {.style = ui::TextStyle{.color = kOrange, .fontSize = 13}}),
                       .trailing = iconButton(Glyph::restore, [menu, reset, done] {
                         // The reset is started and not awaited. The message after it appears
                         // straight away and says nothing about a reset that fails later.
                         runtime::unawaited(reset(), "banner reset");
                         snack(*menu, done, kGreen, 2000);
                       }, kOrange),
                       .dense = true,
                       .contentPadding = ui::EdgeInsets::only(32, 0, 16, 0)});
}

}  // namespace

ui::WidgetList DebugMenuState::qiblaSection() {
  ui::WidgetList out;
  // Read at each build, so the titles and the switches show the same stored value.
  bool verbose = storedFlag("verboseQiblaLogging"), diag = storedFlag("debugShowQiblaDiagnostics");
  out.push_back(tile({.title = "Verbose Qibla Logging: " + onOff(verbose), .trailing = switchControl(verbose, [this](bool v) {
                        // The new value goes to the preferences and not to a field. setState then
                        // rebuilds the section, which reads the flag back through storedFlag.
                        setState([&] { runtime::unawaited(displayPrefs().setBool("verboseQiblaLogging", v), "qibla logging"); });
                      })}));
  out.push_back(tile({.title = "Show Qibla Diagnostics: " + onOff(diag),
                      .subtitle = "Shows the Qibla diagnostics button on the Qibla screen.",
                      .trailing = switchControl(diag, [this](bool v) {
                        setState([&] { runtime::unawaited(displayPrefs().setBool("debugShowQiblaDiagnostics", v), "qibla diagnostics"); });
                      })}));
  // The override row exists only where a QiblaViewModel is provided. Without one there is nothing
  // to switch, and the section ends after the two stored flags.
  if (auto qibla = ui::maybeRead<QiblaViewModel>(context())) {
    // Listens to the view model, so this row also follows changes made to the override elsewhere,
    // without a rebuild of the whole menu.
    out.push_back(ui::ListenableBuilder({.listenable = ui::Listenable(*qibla), .builder = [this, qibla](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
                                           // Has to be read inside the builder: a value taken
                                           // outside would be frozen at the last build of the
                                           // section, and the row would not follow the view model.
                                           bool on = qibla->locationOverrideEnabled();
                                           return tile({.title = "Override Location to Kaaba: " + onOff(on),
                                                        .subtitle = "Sets location to Kaaba (21.4225, 39.8262) for testing",
                                                        .trailing = switchControl(on, [this, qibla](bool v) {
                                                          qibla->setLocationOverride(v);
                                                          // The override lives in the view model, so there is
                                                          // no menu state to change here. The empty call only
                                                          // asks for a rebuild of the menu.
                                                          setState([] {});
                                                        })});
                                         }}));
  }
  return out;
}

ui::WidgetList DebugMenuState::weatherSection() {
  auto& weather = WeatherService::instance();
  ui::WidgetList out;
  // Shared path for the changes below: apply the setter, rebuild the menu, then refresh the widget
  // data. The refresh comes last so that it starts with the new setting in place. The callers'
  // inner lambdas capture their argument by reference, which relies on setState running its
  // callback before it returns; storing the callback for later would leave those references
  // dangling.
  auto change = [this](std::function<void()> set) {
    setState([&] { set(); });
    refreshWidget(context());
  };
  out.push_back(tile({.title = "Override Weather", .subtitle = "Override weather data with debug values for testing",
                      .trailing = switchControl(weather.weatherOverrideEnabled(), [change, &weather](bool v) { change([&] { weather.setWeatherOverrideEnabled(v); }); })}));
  out.push_back(tile({.title = "Override Fajr Theme", .subtitle = "Force Fajr theme regardless of current prayer time",
                      .trailing = switchControl(ThemeManager::fajrThemeOverrideEnabled(), [change](bool v) { change([&] { ThemeManager::setFajrThemeOverrideEnabled(v); }); })}));
  out.push_back(tile({.title = "Weather Animations", .subtitle = "Enable or disable weather-related animations on the prayer screen",
                      .trailing = switchControl(weather.weatherAnimationsEnabled(), [change, &weather](bool v) { change([&] { weather.setWeatherAnimationsEnabled(v); }); })}));
  // The picker is shown only while the override is on. Turning the switch above goes through
  // setState, which makes this row appear or vanish.
  if (weather.weatherOverrideEnabled()) {
    // The order here is the order of the menu, and the dropdown reports a position in this list.
    // The list is static because onChanged uses it long after this build has returned.
    static const std::vector<WeatherCondition> kConditions{
        WeatherCondition::clear, WeatherCondition::cloudy, WeatherCondition::mostlyCloudy, WeatherCondition::partlyCloudy,
        WeatherCondition::scatteredThunderstorms, WeatherCondition::breezy, WeatherCondition::windy, WeatherCondition::drizzle,
        WeatherCondition::heavyRain, WeatherCondition::isolatedThunderstorms, WeatherCondition::rain, WeatherCondition::thunderstorms,
        WeatherCondition::tropicalStorm, WeatherCondition::snow, WeatherCondition::strongStorms};
    std::vector<std::string> names;
    // Stays empty when the current debug condition is not in the list, so the dropdown gets no
    // selected entry. Otherwise it is the position in kConditions: rain gives 10.
    std::optional<int> index;
    for (size_t i = 0; i < kConditions.size(); ++i) {
      names.emplace_back(weatherConditionName(kConditions[i]));
      if (kConditions[i] == weather.debugWeatherCondition()) index = int(i);
    }
    // Names and conditions run in parallel, so the index from the dropdown can be used directly:
    // picking entry 13 sets snow. The restore button does not turn the override off; it puts the
    // condition back to thunderstorms. Both go through change and so also refresh the widget data.
    out.push_back(tile({.title = "Weather Condition",
                        .trailing = ui::Row({.children = {ui::DropdownButton({.items = names,
                                                                              .value = index,
                                                                              .onChanged = [change, &weather](int i) { change([&] { weather.setDebugWeatherCondition(kConditions[i]); }); },
                                                                              .dropdownColor = ZandrelColor::navy,
                                                                              .style = ui::TextStyle{.color = kWhite, .fontSize = 13},
                                                                              .iconColor = kWhite,
                                                                              .menuName = "weather_condition_menu"}),
                                                          iconButton(Glyph::restore, [change, &weather] { change([&] { weather.setDebugWeatherCondition(WeatherCondition::thunderstorms); }); })},
                                             .mainAxisSize = ui::MainAxisSize::min})}));
  }
  // The text stays "No valid cache" in two cases: when there is no prayer-time manager to give
  // coordinates, and when the weather service has no cached condition for those coordinates.
  std::string condition = "No valid cache";
  if (auto prayers = ui::maybeRead<PrayerTimeManager>(context())) {
    const auto& c = prayers->coordinates();
    if (auto cached = weather.getCachedWeatherCondition(c.latitude, c.longitude)) condition = std::string(weatherConditionName(*cached));
  }
  // Shows what is already stored. The refresh button only rebuilds the menu to read the values
  // again; it makes no weather request.
  out.push_back(tile({.title = "Last Fetched Weather",
                      .subtitle = "Condition: " + condition + "\nLast API call: " + displayPrefs().getString(WeatherService::kLastCallKey).value_or("Never") +
                                  "\nTotal API Calls: " + std::to_string(weather.totalApiCallCount()),
                      .trailing = iconButton(Glyph::refresh, [this] { setState([] {}); })}));
  out.push_back(tile({.title = "Reset Rate Limits", .subtitle = "Clear all weather rate limit timestamps to force a fresh API call",
                      .trailing = iconButton(Glyph::restore, [this] {
                        // Taken before the first suspension, so that the coroutine can tell later
                        // whether the menu still exists.
                        auto token = lifetime();
                        // The lambda captures nothing and gets the state and the token as
                        // parameters on purpose. Parameters are copied into the coroutine frame,
                        // whereas captures would stay in the temporary lambda, which is gone once
                        // this statement ends while the coroutine may still be suspended.
                        runtime::unawaited(
                            [](DebugMenuState* self, std::weak_ptr<void> token) -> runtime::Future<void> {
                              // The running total of calls stays: only the limits go.
                              for (const char* key : {WeatherService::kLastCallKey, WeatherService::kLastAvailabilityCheckKey, WeatherService::kDailyCountKey,
                                                      WeatherService::kDailyDateKey}) {
                                // The keys are removed one after another, and the menu can be
                                // closed during any of these waits. The removals go on regardless,
                                // since they do not touch the menu.
                                co_await displayPrefs().remove(key);
                              }
                              // Must come before setState and context(), which need a living menu.
                              // If it was closed, the limits are still cleared and only the
                              // feedback is skipped.
                              if (!alive(self, token)) co_return;
                              // The rebuild makes the tile above read "Last API call: Never", as
                              // its key has just been removed, while the total of calls is
                              // unchanged.
                              self->setState([] {});
                              snack(self->context(), "Weather rate limits reset");
                              refreshWidget(self->context());
                            }(this, token),
                            "weather rate limits");
                      }, kOrange)}));
  return out;
}

ui::WidgetList DebugMenuState::diagnosticsSection() {
  // A read-only row: it has a marker in place of a switch, since these two values are only
  // reported here.
  auto stateRow = [](const char* label, bool value) {
    return tile({.title = std::string(label) + (value ? "true" : "false"),
                 .trailing = ui::Text(value ? "\u25CF" : "\u25CB", {.style = ui::TextStyle{.color = kAccent, .fontSize = 20, .fontFamily = "DejaVu Sans"}})});
  };
  return {
      tile({.title = "Report a bug", .trailing = iconButton(Glyph::document, [this] {
              // The future of the pushed route is not awaited, because the form returns no result
              // that the menu uses.
              runtime::unawaited(ui::Navigator::push(context(), std::make_unique<ui::MaterialPageRoute>(
                                                                    [](ui::BuildContext&) -> ui::WidgetPtr { return CrashFeedbackPage(); },
                                                                    ui::RouteSettings{.name = "crash_feedback_form"})),
                                 "feedback form");
            })}),
      stateRow("Sentry Enabled: ", crashReportingEnabled_),
      stateRow("Analytics Enabled: ", analyticsEnabled_),
      tile({.title = "View Logs (" + std::to_string(ZandrelLogger::logCount()) + ")",
            .trailing = iconButton(Glyph::document, [this] { runtime::unawaited(LogViewerModal::show(context()), "log viewer"); })}),
  };
}

ui::WidgetList DebugMenuState::locationSection() {
  // Read once per build and used for both the title and the switch of the last tile, so the two
  // agree.
  bool override = storedFlag("debugLocationOverride");
  return {
      tile({.title = "Current Location",
            .subtitle = "City: " + displayPrefs().getString("cityName").value_or("Not set") + "\nCountry: " + displayPrefs().getString("countryName").value_or("Not set") +
                        "\nCoordinates: " + fourDecimals(displayPrefs().getDouble("latitude")) + ", " + fourDecimals(displayPrefs().getDouble("longitude")),
            .trailing = iconButton(Glyph::refresh, [this] { setState([] {}); })}),
      tile({.title = "Change Location", .subtitle = "Search and select a city to override location",
            .trailing = iconButton(Glyph::openInNew, [this] { runtime::unawaited(showCitySearchDialog(), "city search"); })}),
      tile({.title = "Debug Location Override: " + onOff(override),
            .subtitle = "When enabled, prevents automatic location updates from overriding the debug location",
            .trailing = switchControl(override, [this](bool v) {
              // This only stores the flag; the location itself is left as it is. Switching the
              // flag off is logged, switching it on is not.
              setState([&] { runtime::unawaited(displayPrefs().setBool("debugLocationOverride", v), "location override"); });
              if (!v) ZandrelLogger::debug("Debug location override disabled - automatic location will resume", kDisplayCat);
            })}),
  };
}

// Lets the developer pick a city and applies it through the location manager. The menu can be
// closed at each wait, so the token is checked after each one before the state or its context is
// used. Failures end up in the log, not on the screen.
runtime::Future<void> DebugMenuState::showCitySearchDialog() {
  auto token = lifetime();
  std::any chosen = co_await ui::showDialog(context(), {.builder = [](ui::BuildContext&) -> ui::WidgetPtr { return CitySearchDialog(); },
                                                        .routeSettings = {.name = "city_search_dialog"}});
  // The pointer form of any_cast gives null instead of throwing when the dialog was dismissed
  // without a result or returned another type. Both cases count as "nothing chosen".
  const auto* city = std::any_cast<CityData>(&chosen);
  if (!city || !alive(this, token)) co_return;
  CityData c = *city;
  // Covers the whole update, including the errors thrown below for a missing manager and for the
  // time limit, so that they are all logged in one place.
  try {
    auto prayers = ui::maybeRead<PrayerTimeManager>(context());
    if (!prayers) throw std::runtime_error("no prayer-time manager");
    auto manager = std::make_shared<ZandrelLocationManager>();
    std::weak_ptr<void> t = token;
    DebugMenuState* self = this;
    // The mounted callback answers from the weak token, not from the state itself, so the update
    // can go on asking after the menu has been closed.
    auto update = manager->updateLocationFromCoordinates({.manager = prayers, .mounted = [self, t] { return alive(self, t); }}, c.name, c.country,
                                                         c.latitude, c.longitude);
    // The update keeps running past the limit; the menu stops waiting for it.
    bool timedOut = false;
    // Only the timeout is caught here, to give it a clearer message. Other errors from the update
    // pass straight to the outer handler with their own text.
    try {
      co_await runtime::withTimeout(std::move(update), core::Duration::seconds(30));
    } catch (const runtime::TimeoutError&) {
      timedOut = true;
    }
    if (timedOut) throw std::runtime_error("Location update timed out. Please try again.");
    // Up to 30 seconds can pass in the wait above, so the menu may be gone even when the update
    // succeeded. In that case the steps below are skipped.
    if (!alive(this, token)) co_return;
    // Runs only after the update has finished, so the widget data is refreshed for the new city.
    // The listeners are told next, and the menu redraws last.
    runtime::unawaited(prayers->refreshWidget(), "widget data");
    prayers->notifyListeners();
    // The rebuild waits until the frame is done, so it does not fall into the work that the
    // notification has just set off. The menu can close before the callback runs, hence one more
    // check of the token.
    ui::Binding::instance().addPostFrameCallback([self, t](core::Duration) {
      if (alive(self, t)) self->setState([] {});
    });
  } catch (const std::exception& e) {
    ZandrelLogger::error(std::string("Error updating location: ") + e.what(), kDisplayCat);
  }
}

ui::WidgetList DebugMenuState::ramadanSection() {
  // Opened on the app's root context, not the menu's, past the campaigns' rules.
  auto open = [this](std::string name, std::function<ui::WidgetPtr()> sheet) {
    // The flag asks for the outermost navigator, so the sheet lies above any nested one. Without a
    // navigator the tap does nothing.
    auto* root = ui::Navigator::maybeOf(context(), true);
    if (!root) return;
    // This modal has its own show function, which does not use the sheet passed in. The choice is
    // made by name, so the string must stay equal to the one in the launcher below; otherwise the
    // modal would open as an ordinary settings sheet.
    if (name == "IftarModal") {
      runtime::unawaited(showIftarModal(root->context(), "debug_menu"), "ramadan launcher");
      return;
    }
    runtime::unawaited(showSettingsSheet(root->context(), std::move(sheet), std::move(name)), "ramadan launcher");
  };
  // Builds one tile that opens a sheet. The tap handler keeps its own name and sheet and passes
  // copies to open, which moves from its parameters; that way the tile works again on the next
  // tap. Without the icon the tile can still be tapped, and dim fades the subtitle.
  auto launcher = [open](std::string title, std::string slogan, std::string name, std::function<ui::WidgetPtr()> sheet, bool icon = true,
                         bool dim = false) {
    return tile({.title = std::move(title),
                 .subtitle = std::move(slogan),
                 .rawSubtitle = dim,
                 .subtitleColor = dim ? std::optional<ui::Color>(kGrey.withOpacity(0.7)) : std::nullopt,
                 .trailing = icon ? glyph(Glyph::openInNew) : ui::WidgetPtr(),
                 .onTap = [open, name, sheet] { open(name, sheet); }});
  };
  // Wraps a ready-made widget in a builder. The widget is stored once and copied into a new
  // pointer at each opening, so repeated taps start from the same configuration.
  auto make = [](auto widget) { return std::function<ui::WidgetPtr()>([widget] { return ui::WidgetPtr(widget); }); };
  return {
      launcher("Show Iftar Modal", "Opens the Iftar modal with duas and athan", "IftarModal", [] { return ui::WidgetPtr(IftarModal("debug_menu")); }),
      divider(),
      heading("MTN (My Ten Nights)"),
      launcher("MTN: Gaza Popup", "\"Emergency Medical Aid for Gaza\"", "MtnGazaPopUpBottomSheet", make(MtnGazaPopUpBottomSheet())),
      launcher("MTN: Ramadan Done Right", "\"Ramadan done right, every night\"", "MtnRamadanDoneRightPopUpBottomSheet", make(MtnRamadanDoneRightPopUpBottomSheet())),
      launcher("MTN: Laylatul Qadr", "\"Never Miss Laylatul Qadr\"", "MtnLaylatulQadrPopupMain", make(MtnLaylatulQadrPopupMain())),
      divider(),
      heading("LaunchGood"),
      launcher("LaunchGood: 30 Days", "\"30 Days. 30 Causes. Endless Rewards.\"", "LaunchGood30DaysModal", make(LaunchGood30DaysModal())),
      launcher("LaunchGood: Ramadan Challenge", "\"Join the Ramadan Challenge\"", "LaunchGoodRamadanChallengeModal", make(LaunchGoodRamadanChallengeModal())),
      launcher("LaunchGood: Finding Crescent", "\"Donate Across the Last 10 Nights\"", "LaunchGoodDonateLast10Modal", make(LaunchGoodDonateLast10Modal())),
      launcher("LaunchGood: Crescent Dua", "\"Get Rewarded Every Night\"", "LaunchGoodRewardedEveryNightModal", make(LaunchGoodRewardedEveryNightModal())),
      divider(),
      heading("Charity Right"),
      launcher("Charity Right: Feed Children", "\"Purify your wealth. Feed Children.\"", "NZFGiveLocallyModal", make(NZFGiveLocallyModal()), false, true),
      launcher("Charity Right: Give Locally", "\"Support Your Neighbours. Give Zakat Locally\"", "NZFSupportNeighboursModal", make(NZFSupportNeighboursModal()), false, true),
  };
}

ui::WidgetPtr DebugMenuState::bannersSection() {
  // Taken from the menu rather than from the builder, because the tiles show their messages in it
  // after a reset may already have rebuilt them.
  ui::BuildContext* menu = &context();
  return ui::Consumer<BannerStateManager>({.builder = [menu](ui::BuildContext&, BannerStateManager& banners, const ui::WidgetPtr&) -> ui::WidgetPtr {
    using Flag = BannerStateManager::Flag;
    // The tap handlers below keep this pointer, so the manager has to outlive the tiles.
    auto* b = &banners;
    // The full tile: the watch check (a new one at each build) decides "Will show" for the watch banner.
    auto full = [menu, b](bool dismissed, bool second, std::function<runtime::Future<void>()> reset, bool wouldShow, std::string title, bool checkWatchPaired) {
      // A banner that does not depend on a watch gets a future that already holds true. The result
      // then never holds that banner back, and both kinds can share the builder below.
      runtime::Future<bool> check = checkWatchPaired ? ProductionWatchConnectivityChecker().isPaired() : runtime::Future<bool>::value(true);
      // The builder runs after this lambda has returned, so it captures everything by value. The
      // key contains the manager's revision, such as "banner_Shortcuts Setup Banner_3" for
      // revision 3: a new revision gives a new key and therefore a fresh builder instead of an
      // updated one.
      return ui::WidgetPtr(ui::FutureBuilder<bool>(
          {.future = check,
           .builder = [=](ui::BuildContext&, const ui::AsyncSnapshot<bool>& s) -> ui::WidgetPtr {
             // No data counts as not paired. The watch tile therefore says "Hidden" until the
             // check answers, even with both flags false, and changes to "Will show" only on an
             // answer of true. A check that fails leaves it hidden.
             bool paired = s.hasData() && *s.data;
             bool willShow = wouldShow && paired;
             // The second flag has a different meaning for each banner: setup completed for the
             // watch, modal opened for the shortcuts. For both, "yes" is orange because it keeps
             // the banner from showing.
             ui::WidgetList rows{statusRow("Dismissed", dismissed, kOrange, kGreen),
                                 statusRow(checkWatchPaired ? "Setup Complete" : "Modal Opened", second, kOrange, kGreen)};
             // Left out for the shortcuts banner, where paired is only the constant true from
             // above and would tell the reader nothing.
             if (checkWatchPaired) rows.push_back(statusRow("Watch Paired", paired, kGreen, kOrange));
             rows.push_back(resetRow(menu, "Reset This Banner", reset, title + " state reset"));
             return ui::ExpansionTile({.title = ui::Column({.children = {eyeTitle(willShow, title),
                                                                          ui::Text(willShow ? "Will show" : "Hidden",
                                                                                   {.style = ui::TextStyle{.color = willShow ? kGreen : kGrey, .fontSize = 12}})},
                                                             .crossAxisAlignment = ui::CrossAxisAlignment::start}),
                                       .children = std::move(rows),
                                       .iconColor = kAccent,
                                       .collapsedIconColor = kWhite});
           },
           .key = ui::Key("banner_" + title + "_" + std::to_string(b->revision()))}));
    };
    // The plain tile for banners that depend on one condition. It expects "dismissed", so a flag
    // that means "show" has to be negated by the caller.
    auto simpleTile = [menu](bool dismissed, std::function<runtime::Future<void>()> reset, std::string title) {
      return ui::WidgetPtr(ui::ListTile({.title = eyeTitle(!dismissed, title),
                                         .subtitle = ui::Text(dismissed ? "Dismissed" : "Visible", {.style = ui::TextStyle{.color = dismissed ? kGrey : kGreen, .fontSize = 12}}),
                                         .trailing = iconButton(Glyph::restore, [menu, reset, title] {
                                           runtime::unawaited(reset(), "banner reset");
                                           snack(*menu, title + " state reset", kGreen, 2000);
                                         }, kOrange),
                                         .contentPadding = ui::EdgeInsets::symmetric(16, 2)}));
    };
    bool watchDismissed = b->value(Flag::appleWatchSetupBannerDismissed), watchDone = b->value(Flag::isWatchSetupComplete);
    bool shortcutsDismissed = b->value(Flag::shortcutsSetupBannerDismissed), shortcutsOpened = b->value(Flag::shortcutsModalOpened);
    // The three setup cards share one tile, and a single dismissed card is enough to mark it: Fajr
    // dismissed with the other two still visible reads "Dismissed". The tile does not tell which
    // card it was.
    bool carouselDismissed = b->value(Flag::fajrSmartAlarmSetupCardDismissed) || b->value(Flag::orvessaSetupCardDismissed) ||
                             b->value(Flag::premiumWidgetSetupCardDismissed);
    const auto& partners = b->dismissedPartnerBanners();
    ui::WidgetList partnerRows;
    for (const auto& p : partners) {
      partnerRows.push_back(ui::ListTile({.title = ui::Text(p, {.style = ui::TextStyle{.color = kWhite, .fontSize = 13}}),
                                          .trailing = glyph(Glyph::block, kOrange, 18),
                                          .dense = true,
                                          .contentPadding = ui::EdgeInsets::only(32, 0, 16, 0)}));
    }
    // Gives the opened tile a line of explanation when the list is empty. The reset row is added
    // in either case.
    if (partners.empty()) partnerRows.push_back(ui::ListTile({.title = ui::Text("No dismissed partner banners", {.style = ui::TextStyle{.color = kGrey, .fontSize = 13}}),
                                                              .dense = true,
                                                              .contentPadding = ui::EdgeInsets::only(32, 0, 16, 0)}));
    partnerRows.push_back(resetRow(menu, "Reset All Partner Banners", [b] { return b->resetPartnerBannersState(); }, "Partner banners state reset"));
    // Taken from the manager's list, not from partnerRows, which also holds the placeholder or the
    // reset row. Two dismissed partners make three rows, but the header says "2 partner(s)
    // dismissed".
    bool anyPartner = !partners.empty();
    // The first two tiles get their wish to show as "neither flag set": a shortcuts modal that was
    // opened but not dismissed still reads "Hidden". The widget warning passes its flag negated,
    // because that flag means "show" while simpleTile expects "dismissed".
    ui::WidgetList column{
        full(watchDismissed, watchDone, [b] { return b->resetWatchBannerState(); }, !watchDismissed && !watchDone, "Apple Watch Setup Banner", true),
        full(shortcutsDismissed, shortcutsOpened, [b] { return b->resetShortcutsBannerState(); }, !shortcutsDismissed && !shortcutsOpened, "Shortcuts Setup Banner", false),
        simpleTile(b->value(Flag::isBannerDismissed), [b] { return b->resetRemoteConfigBannerState(); }, "Remote Config Banner"),
        ui::ExpansionTile({.title = ui::Column({.children = {eyeTitle(!anyPartner, "Partner Banners", kOrange),
                                                              ui::Text(anyPartner ? std::to_string(partners.size()) + " partner(s) dismissed" : "No partners dismissed",
                                                                       {.style = ui::TextStyle{.color = anyPartner ? kOrange : kGreen, .fontSize = 12}})},
                                                 .crossAxisAlignment = ui::CrossAxisAlignment::start}),
                           .children = std::move(partnerRows),
                           .iconColor = kAccent,
                           .collapsedIconColor = kWhite}),
        simpleTile(!b->value(Flag::showWidgetIssueWarningBanner), [b] { return b->resetWidgetIssueWarningBannerState(); }, "Widget Issue Warning Banner"),
        simpleTile(carouselDismissed, [b] { return b->resetSetupCarouselState(); }, "Setup Carousel Cards (Fajr/Orvessa/Widget)"),
        divider(),
        tile({.title = "Reset All Banner States", .subtitle = "Clears dismissed and seen states for all banners",
              .trailing = iconButton(Glyph::restore, [b] { runtime::unawaited(b->resetAllBannerStates(), "banner reset"); }, kOrange)}),
    };
    return ui::Column({.children = std::move(column), .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
  }});
}

}  // namespace tessarin
