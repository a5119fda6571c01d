/*
 * Shows a developer the stored background-location logs, charts them and lets the tracker's
 * settings be changed. The outer page state only holds the selected tab and builds that tab's
 * widget, whose own state then reads the shared preferences. The two log views take their lists in
 * initState and work from that snapshot, while the settings view starts from built-in defaults and
 * replaces them shortly afterwards with stored values. Parsing and text building sit in static
 * functions outside the states, so they depend on nothing but their arguments. The preference
 * store is the one thing the tabs share, and its exceptions are caught and logged here so that a
 * page still draws.
 */
#include "tessarin/screens/developer_pages/background_location_pages.h"

#include <algorithm>
#include <cstdlib>
#include <cctype>

#include "platform/shared_preferences.h"
#include "platform/sharing.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/components/developer_tools/dev_tools_kit.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "ui/controls/bar_chart.h"
#include "ui/controls/controls.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

using namespace dev_tools;

namespace {

constexpr ui::Color kBox = ZandrelColor::navy;

// Both a missing key and an exception end as an empty list, so callers can draw without a check of
// their own. Only the log tells the two cases apart.
std::vector<std::string> storedList(const char* key) {
  try {
    return platform::SharedPrefs::instance().getStringList(key).value_or(std::vector<std::string>{});
  } catch (const std::exception& e) {
    ZandrelLogger::error(std::string("Background location page: ") + e.what());
    return {};
  }
}

// The wrapper carries the label and the header role and leaves out the semantics of the text below
// it, so a heading is announced once.
ui::WidgetPtr heading(const std::string& text) {
  return ui::Semantics({.label = text, .header = true, .excludeSemantics = true,
                        .child = ui::Text(text, {.style = style(16, kWhite)})});
}

// Keeps the counts worked out in initState, so a rebuild redraws the chart without scanning the
// log lines again.
class LocationDataState final : public ui::State<LocationData> {
 public:
  void initState() override {
    logs_ = storedList("locationFetchScheduleLogs");
    // Depends on logs_ having been filled on the line before. An empty log gives no counts, and
    // build then draws a chart without bars.
    dfCounts_ = LocationData::calculateDFCounts(logs_);
  }

  ui::WidgetPtr build(ui::BuildContext&) override {
    std::vector<ui::BarChartGroup> groups;
    std::string summary;
    // One pass feeds both the bars and the spoken summary, so the two stay in the same order. With
    // the counts 3000 twice and 500 once, the summary becomes "3000: 2, 500: 1".
    for (const auto& [key, count] : dfCounts_) {
      // The key consists of digits only, as calculateDFCounts cuts it, so strtod consumes all of
      // it and the bar's position is the filter value itself, 3000 for "3000".
      groups.push_back({.x = std::strtod(key.c_str(), nullptr), .y = double(count)});
      summary += (summary.empty() ? "" : ", ") + key + ": " + std::to_string(count);
    }
    std::string address;
    // The address is read at each build, unlike the logs, which were taken once. If the read
    // throws, address stays empty and the box is drawn without text, while the chart above it is
    // unaffected.
    try {
      address = LocationData::addressText(platform::SharedPrefs::instance().getString("currentAddress").value_or(""));
    } catch (const std::exception& e) {
      ZandrelLogger::error(std::string("Background location page: ") + e.what());
    }
    return ui::SingleChildScrollView(
        {.child = ui::Column(
             {.children =
                  {ui::SizedBox({.height = 10}), heading("Location Requests Frequency"), ui::SizedBox({.height = 5}),
                   ui::Padding({.padding = ui::EdgeInsets::symmetric(24, 0),
                                .child = ui::Text("The number of times a location request is called per distance filter, "
                                                  "does not necessarily mean your notifications were resecheduled.",
                                                  {.style = style(12, ui::Color(0xFFDFE3E6)), .textAlign = ui::TextAlign::center})}),
                   ui::Container({.padding = ui::EdgeInsets::only(15, 12, 12, 4),
                                  .decoration = ui::BoxDecoration{.color = kBox, .borderRadius = ui::BorderRadius::circular(5)},
                                  .height = 220,
                                  .margin = ui::EdgeInsets::symmetric(24, 10),
                                  .child = ui::BarChart({.groups = std::move(groups),
                                                         .semanticsLabel = "Location requests per distance filter: " +
                                                                           (summary.empty() ? std::string("none") : summary)})}),
                   ui::SizedBox({.height = 10}), heading("Current Address"),
                   ui::Container({.padding = ui::EdgeInsets::all(15),
                                  .decoration = ui::BoxDecoration{.color = kBox, .borderRadius = ui::BorderRadius::circular(5)},
                                  .width = 100000,
                                  .margin = ui::EdgeInsets::symmetric(24, 10),
                                  .child = ui::Text(address, {.style = style(14)})})}})});
  }

 private:
  std::vector<std::string> logs_;
  std::vector<std::pair<std::string, int64_t>> dfCounts_;
};

// Holds one snapshot of both lists. The panels and the export use the same snapshot, so what is
// shared has the same lines as the screen, and lines logged later appear only when a new state is
// created.
class LocationLogsState final : public ui::State<LocationLogs> {
 public:
  void initState() override {
    locationLogs_ = storedList("locationFetchScheduleLogs");
    notificationLogs_ = storedList("notificationScheduleLogs");
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    // Each panel gets half the screen's height as a fixed size and scrolls inside it, so a long
    // log doesn't push the next panel out of reach.
    double half = ui::MediaQuery::sizeOf(context).height / 2;
    ui::WidgetList children{ui::Padding(
        {.padding = ui::EdgeInsets::symmetric(24, 10),
         .child = ui::Center({.child = ui::Semantics({.label = "Export All Logs",
                                                      .button = true,
                                                      .onTap = [this] { exportAllLogs(); },
                                                      .excludeSemantics = true,
                                                      .child = ui::ElevatedButton({.onPressed = [this] { exportAllLogs(); },
                                                                                   .child = ui::Text("Export All Logs")})})})})};
    children.push_back(panel("Location Request Logs", locationLogs_, half));
    // The notification panel is left out when its list is empty, whereas the location panel is
    // always added and then reads "(0)". The export has both headings in either case.
    if (!notificationLogs_.empty()) children.push_back(panel("Notification Schedule Logs", notificationLogs_, half));
    return ui::SingleChildScrollView({.child = ui::Column({.children = std::move(children),
                                                           .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
  }

 private:
  // Builds a titled box with its own scroll view. The number in the title is the full line count,
  // so it also tells how much lies below the visible part.
  static ui::WidgetPtr panel(const std::string& title, const std::vector<std::string>& lines, double height) {
    ui::WidgetList rows{ui::Text(title + " (" + std::to_string(lines.size()) + ")",
                                 {.style = style(14, kWhite, ui::FontWeight::w700)}),
                        ui::SizedBox({.height = 10})};
    // The stored lists run from oldest to newest, so walking them backwards puts the latest line
    // on top without changing the list that the export needs in its original order. Stored lines
    // a, b, c are shown as c, b, a.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
      rows.push_back(ui::Padding({.padding = ui::EdgeInsets::only(0, 0, 0, 8),
                                  .child = ui::Text(*it, {.style = style(12, kWhite.withOpacity(0.8))})}));
    }
    return ui::Container({.padding = ui::EdgeInsets::all(16),
                          .decoration = ui::BoxDecoration{.color = kBox, .borderRadius = ui::BorderRadius::circular(10)},
                          .height = height,
                          .margin = ui::EdgeInsets::symmetric(24, 10),
                          .child = ui::SingleChildScrollView({.child = ui::Column({.children = std::move(rows),
                                                                                   .crossAxisAlignment = ui::CrossAxisAlignment::start})})});
  }

  // Serves both the button's press and the semantic tap, because the wrapper hides the button's
  // own semantics. The analytics event is sent first and not awaited, so sharing doesn't wait for
  // it, and it counts the tap and not a completed share.
  void exportAllLogs() {
    runtime::unawaited(AnalyticsService::instance().trackShareTapped("diagnostics", "background_location_logs", std::nullopt,
                                                                      "background_location_settings"),
                       "share tapped");
    ui::Size size = ui::MediaQuery::sizeOf(context());
    // Not awaited: the outcome of the sheet is not read.
    runtime::unawaited(platform::ShareSheet::instance().share(
                           {.text = LocationLogs::exportText(locationLogs_, notificationLogs_),
                            .subject = "All Logs",
                            .width = size.width,
                            .height = size.height}),
                       "logs share");
  }

  // Filled in initState and not changed afterwards, in stored order with the oldest line first.
  std::vector<std::string> locationLogs_, notificationLogs_;
};

// Keeps the chosen values beside the fixed list of settings. An index means the same setting in
// values_ and in TogglesPage::settings(), and both loading and choosing rely on that.
class TogglesPageState final : public ui::State<TogglesPage> {
 public:
  void initState() override {
    // The defaults go in first so that values_ already has one element per setting when build
    // runs, since setting() indexes it without a check. The stored values replace them later.
    for (const auto& s : TogglesPage::settings()) values_.push_back(s.defaultValue);
    // A weak handle on this state's lifetime. The coroutine below can resume after the state is
    // destroyed, and the handle can be asked without touching the state.
    auto alive = lifetime();
    runtime::unawaited(
        [](TogglesPageState* self, std::weak_ptr<void> alive) -> runtime::Future<void> {
          // Suspends once even though the delay is zero, so the load runs after initState has
          // returned and its setState comes as a separate update. The lambda has no captures and
          // takes self and alive as parameters, because parameters live in the coroutine's frame
          // while captures would vanish with the temporary lambda at the end of the statement.
          auto waiting = runtime::delay(core::Duration::zero());
          co_await waiting;
          // The order of the two tests matters: self may be used only once alive has shown that
          // the object still exists. Swapped, mounted() could be called on a destroyed state.
          if (alive.expired() || !self->mounted()) co_return;
          self->loadSettings();
        }(this, alive),
        "toggles load");
  }

  void loadSettings() {
    try {
      auto& prefs = platform::SharedPrefs::instance();
      const auto& all = TogglesPage::settings();
      // Everything is collected here first and moved into values_ at the end. If a read throws
      // halfway, values_ keeps its earlier contents complete, not a mixture or a list that is too
      // short for setting().
      std::vector<int64_t> loaded;
      for (const auto& s : all) {
        if (s.boolean) {
          auto b = prefs.getBool(s.key);
          // The condition tests whether a value is stored, not what it is. A stored false
          // therefore gives 0 even where the default is 1, as for "startOnBoot", and the default
          // applies only when nothing is stored.
          loaded.push_back(b ? int64_t(*b) : s.defaultValue);
        } else {
          loaded.push_back(prefs.getInt(s.key).value_or(s.defaultValue));
        }
      }
      setState([&] { values_ = std::move(loaded); });
    } catch (const std::exception& e) {
      ZandrelLogger::error(std::string("Background location settings: ") + e.what());
    }
  }

  ui::WidgetPtr build(ui::BuildContext&) override {
    ui::WidgetList children;
    const auto& all = TogglesPage::settings();
    for (size_t i = 0; i < all.size(); ++i) children.push_back(setting(i));
    children.push_back(ui::SizedBox({.height = 40}));
    return ui::SingleChildScrollView({.padding = ui::EdgeInsets::symmetric(20, 12),
                                      .child = ui::Column({.children = std::move(children),
                                                           .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
  }

 private:
  // Builds one heading, description and drop-down. The values list and the entries list run in
  // parallel, so the position the drop-down reports leads straight back to the value to store.
  ui::WidgetPtr setting(size_t index) {
    const auto& s = TogglesPage::settings()[index];
    int64_t current = values_[index];
    std::vector<int64_t> values;
    if (s.boolean) {
      // Booleans have no options of their own, so their two choices are made up here, with
      // "Enabled" first.
      values = {1, 0};
    } else {
      for (const auto& [v, label] : s.options) values.push_back(v);
    }
    // A stored value that is none of the options (a backup from another build) is listed too.
    if (std::find(values.begin(), values.end(), current) == values.end()) values.push_back(current);
    // Each entry begins with its value, so integer entries stay distinct even where several labels
    // are empty. An unlisted distance filter of 750 appears last as "750 - ", which keeps the
    // current text among the entries.
    std::vector<std::string> entries;
    for (int64_t v : values) entries.push_back(TogglesPage::entryText(s, v));
    auto alive = lifetime();
    return ui::Padding(
        {.padding = ui::EdgeInsets::only(0, 8, 0, 12),
         .child = ui::Column(
             {.children = {ui::Text(s.heading, {.style = style(15, kWhite, ui::FontWeight::w700)}), ui::SizedBox({.height = 4}),
                           ui::Text(s.description, {.style = style(12, ui::Color(0xFFBDBDBD))}), ui::SizedBox({.height = 8}),
                           dropdown(s.heading, TogglesPage::entryText(s, current), entries,
                                    [this, alive, index, values](size_t chosen) {
                                      // The drop-down may report its choice after this page has
                                      // gone, so the weak handle is asked before this is used, as
                                      // in initState.
                                      if (alive.expired() || !mounted()) return;
                                      // The lambda owns a copy of values because it outlives the
                                      // function that built the list. The reported position refers
                                      // to the entries of that same build, so it has to be looked
                                      // up in this copy.
                                      choose(index, values[chosen]);
                                    })},
              .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
  }

  // Updates the screen first and the store second. An exception from the store is logged and
  // leaves the new choice on screen, as does a write that fails later.
  void choose(size_t index, int64_t value) {
    const auto& s = TogglesPage::settings()[index];
    setState([&] { values_[index] = value; });
    try {
      auto& prefs = platform::SharedPrefs::instance();
      // Written without waiting; nothing is confirmed.
      if (s.boolean) {
        // The kind of write has to match the kind of read in loadSettings: getBool for boolean
        // settings and getInt for the others. A changed flag in settings() switches both sides
        // together.
        runtime::unawaited(prefs.setBool(s.key, value != 0), "toggle write");
      } else {
        runtime::unawaited(prefs.setInt(s.key, value), "toggle write");
      }
    } catch (const std::exception& e) {
      ZandrelLogger::error(std::string("Background location settings: ") + e.what());
    }
  }

  std::vector<int64_t> values_;
};

// Owns nothing but the tab index. The bodies keep their own data, which goes away with them when
// another tab is selected.
class BackgroundLocationSettingsPageState final : public ui::State<BackgroundLocationSettingsPage> {
 public:
  // A start tab outside the range is moved to the nearest one, so -1 opens the data tab and 7 the
  // settings tab. Later indexes come from the three items of the bar.
  void initState() override { selected_ = std::clamp(widget().args.initialTab, 0, 2); }

  void onItemTapped(int index) { setState([&] { selected_ = index; }); }

  ui::WidgetPtr build(ui::BuildContext&) override {
    ui::WidgetPtr body;
    // The last tab is the default case, so body is set for any index and is never left empty.
    switch (selected_) {
      case 0: body = LocationData(); break;
      case 1: body = LocationLogs(); break;
      default: body = TogglesPage(); break;
    }
    auto bar = ui::BottomNavigationBar({.items = {{.icon = icon(glyphs::dataUsage, kGrey), .activeIcon = icon(glyphs::dataUsage, kAccent), .label = "Data"},
                                                  {.icon = icon(glyphs::list, kGrey), .activeIcon = icon(glyphs::list, kAccent), .label = "Logs"},
                                                  {.icon = icon(glyphs::settings, kGrey), .activeIcon = icon(glyphs::settings, kAccent), .label = "Settings"}},
                                        .currentIndex = selected_,
                                        .onTap = [this](int i) { onItemTapped(i); },
                                        .backgroundColor = ZandrelColor::navy,
                                        .selectedItemColor = kAccent,
                                        .unselectedItemColor = kGrey});
    // The labels name the view as well as the number. The key on the body changes with the tab,
    // which marks each body as a different subtree, so one tab's state isn't carried over to
    // another.
    return ScreenshotScope({.labels = {{"screen", "background_location_settings"},
                                       {"view", BackgroundLocationSettingsPage::viewName(selected_)},
                                       {"page_index", std::to_string(selected_)}},
                            .child = page("Background Location Settings",
                                          ui::KeyedSubtree(body, ui::Key("background_location.tab." + std::to_string(selected_))),
                                          bar)});
  }

 private:
  int selected_ = 0;
};

}  // namespace

// Counts in a vector of pairs and not in a map, because the order of first appearance is part of
// the result. Keys are compared as text, so "0500" and "500" are two entries. Finding a key is a
// linear search, which suits the few different filters a log is likely to hold.
std::vector<std::pair<std::string, int64_t>> LocationData::calculateDFCounts(const std::vector<std::string>& logs) {
  std::vector<std::pair<std::string, int64_t>> counts;
  for (const auto& line : logs) {
    // The first "DF:" followed by blanks and at least one digit.
    std::string key;
    // Goes from one "DF:" to the next until one is followed by digits. In "DF: x DF: 500" the
    // first gives an empty key and the search resumes one character further on, so the line counts
    // for 500. In "DF:3000 DF:500" the loop stops after the first, and the line counts once, for
    // 3000.
    for (size_t at = line.find("DF:"); at != std::string::npos && key.empty(); at = line.find("DF:", at + 1)) {
      // Skips the three characters of "DF:". The casts to unsigned char below are needed because
      // isspace and isdigit are undefined for negative values, which a plain char can have for
      // non-ASCII bytes.
      size_t i = at + 3;
      while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
      size_t start = i;
      while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
      // The digits end at the first other character, so "DF: 3000.5" gives "3000". With no digits
      // the length is zero and the key stays empty, which keeps the loop going.
      key = line.substr(start, i - start);
    }
    if (key.empty()) continue;
    auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == key; });
    if (it == counts.end()) {
      counts.emplace_back(key, 1);
    } else {
      ++it->second;
    }
  }
  return counts;
}

// Drops the brackets wherever they stand, not just at the ends, so "[a, b]" becomes "a, b".
// Everything else, commas and blanks included, is kept.
std::string LocationData::addressText(const std::string& stored) {
  std::string out;
  for (char c : stored)
    if (c != '[' && c != ']') out += c;
  return out;
}

// Writes both headings even when a list is empty, so the receiver can tell an empty log from one
// that was left out. The lists are joined in stored order, which is the reverse of the order in
// the panels.
std::string LocationLogs::exportText(const std::vector<std::string>& locationLogs,
                                     const std::vector<std::string>& notificationLogs) {
  auto join = [](const std::vector<std::string>& lines) {
    std::string out;
    // The line break goes before each line except the first, so there is none at the end. Lines a
    // and b become "a\nb", and an empty list gives an empty string.
    for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return out;
  };
  return "Location Request Logs:\n" + join(locationLogs) + "\n\nNotification Schedule Logs:\n" + join(notificationLogs);
}

// The one table behind the drop-downs, their defaults and their store keys. Changing a key here
// detaches the setting from the value already saved under the old one. A new entry needs no other
// change in this page, since the loading, drawing and writing all follow the table.
const std::vector<TogglesPage::Setting>& TogglesPage::settings() {
  // Built on the first call and kept until the program ends, so the references handed out stay
  // valid and can be held across calls. Each entry gives the heading, key, description, boolean
  // flag, options and default, in that order. A boolean has no options, and its default is 1 or 0.
  static const std::vector<Setting> all{
      {"Distance Filter", "distanceFilter",
       "The minimum distance (measured in meters) a device must move horizontally before an update event is generated.", false,
       {{500, ""}, {1000, ""}, {1500, ""}, {2000, ""}, {3000, ""}, {4000, ""}, {5000, ""}, {10000, ""}}, 3000},
      {"Desired Accuracy", "desiredAccuracy", "Specify the desired-accuracy of the geolocation system.", false,
       {{-2, "Navigation"}, {-1, "High"}, {10, "Medium"}, {100, "Low"}, {1000, "Very Low"}, {3000, "Lowest"}}, 3000},
      {"Authorization Status", "authorizationStatus", "Deprecated", false,
       {{0, "Not Determined"}, {1, "Restricted"}, {2, "Denied"}, {3, "Always"}, {4, "When in Use"}}, 0},
      {"Notification Priority", "notificationPriority",
       "This will control the **priority** of that notification as well as the position of the notificaiton-bar icon.", false,
       {{0, "Default"}, {1, "High"}, {-1, "Low"}, {2, "Max"}, {-2, "Min"}}, 0},
      {"Activity Type", "activityType",
       "Presumably, this affects iOS stop-detect algorithm.  Apple is vague about what exactly this option does.", false,
       {{1, "Other"}, {2, "Automotive Navigation"}, {3, "Fitness"}, {4, "Other Navigation"}, {5, "Airborne"}}, 1},
      {"Persist Mode", "persistMode",
       "Allows you to specify which events to persist to the SDK's internal database:  locations | geofences | all (default).",
       false, {{2, "All"}, {1, "Location"}, {-1, "Geofence"}, {0, "None"}}, 0},
      {"Stationary Radius", "stationaryRadius",
       "The minimum distance the device must move beyond the stationary location for aggressive background-tracking to engage.",
       false, {{100, ""}, {200, ""}, {500, ""}, {1000, ""}, {1500, ""}, {2000, ""}, {3000, ""}, {4000, ""}, {5000, ""}}, 200},
      {"Elasticity", "elasticity", "Set **`true`** to disable automatic, speed-based [distanceFilter] elasticity.", true, {}, 1},
      {"Stop On Terminate", "stopOnTerminate",
       "Controls whether to continue location-tracking after application is **terminated**.", true, {}, 0},
      {"Start On Boot", "startOnBoot", "Controls whether to resume location-tracking after device is **rebooted**.", true, {}, 1},
      {"Use Significant Changes Only", "useSignificantChangesOnly",
       "Set `true` in order to disable constant background-tracking.  Locations will be recorded only periodically.", true, {}, 0},
      {"Shows Background Location Indicator", "showsBackgroundLocationIndicator",
       "A Boolean indicating whether the status bar changes its appearance when an app uses location services in the background.",
       true, {}, 0},
  };
  return all;
}

// The text is used both for the list of entries and for the current choice, so the two match
// exactly. For "desiredAccuracy" the value -1 gives "-1 - High", and a value without a label, or
// one not among the options, ends after the dash.
std::string TogglesPage::entryText(const Setting& setting, int64_t value) {
  if (setting.boolean) return value ? "Enabled" : "Disabled";
  std::string label;
  for (const auto& [v, l] : setting.options)
    if (v == value) label = l;
  return std::to_string(value) + " - " + label;
}

// Gives the name used in the screenshot labels, where the third tab is "toggles" although the bar
// calls it "Settings". The clamp keeps the array access in range for any number passed in.
const char* BackgroundLocationSettingsPage::viewName(int tab) {
  static const char* const names[] = {"data", "logs", "toggles"};
  return names[std::clamp(tab, 0, 2)];
}

std::unique_ptr<ui::StateBase> LocationData::createState() const { return std::make_unique<LocationDataState>(); }
std::unique_ptr<ui::StateBase> LocationLogs::createState() const { return std::make_unique<LocationLogsState>(); }
std::unique_ptr<ui::StateBase> TogglesPage::createState() const { return std::make_unique<TogglesPageState>(); }
std::unique_ptr<ui::StateBase> BackgroundLocationSettingsPage::createState() const {
  return std::make_unique<BackgroundLocationSettingsPageState>();
}

}  // namespace tessarin
