/*
 * Hands the app's data to the home-screen widgets and the watch. An export gathers tracker text,
 * streak and Hijri offset, has the prayer-time manager build the record, writes it, syncs the
 * location and finally asks for a reload, so the widgets are not reloaded before the new data is
 * in place. In the other direction, it collects the errors the widgets left in the app group,
 * reports them by type and empties the list. Developer methods write deliberately odd records
 * along the same write-then-reload path. The watch checks turn failures into a plain false or an
 * unknown answer.
 */
#include "tessarin/backend/managers/widget_data_manager.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "core/json.h"
#include "platform/app_group_items.h"
#include "platform/channels.h"
#include "platform/crash_reporter.h"
#include "platform/shared_preferences.h"
#include "platform/vendors.h"
#include "platform/watch_connectivity.h"
#include "platform/widget_center.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/date_time_manager.h"
#include "tessarin/backend/managers/language_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/utils/widget/widget_app_group_sync.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

namespace {

using core::Json;

// A text to look for in an error entry and the type name reported for it.
struct ErrorRule {
  std::string_view needle, type;
};
// Searched from top to bottom, and the first match wins. The type names also form the stored time
// keys and crash fingerprints, so renaming one starts a new group and a new report interval.
constexpr ErrorRule kErrorRules[] = {
    {"Invalid Host data", "invalid_host_data"},
    {"Invalid PrayerTimeManager", "invalid_prayer_time_manager"},
    {"Invalid prayer times", "invalid_prayer_times"},
    {"Timeline is empty", "empty_timeline"},
    {"Task cancelled", "task_cancelled"},
};

// The text form of one element of the error list.
std::string textOf(const Json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

// The stored list as strings: absent, unreadable or of another shape gives none.
std::vector<std::string> errorEntries(const Json& item) {
  // Accepts a JSON list, a text holding one, or a text holding a single JSON string, which becomes
  // a one-entry list. The text ["a", 5] gives "a" and "5".
  std::vector<std::string> out;
  Json list;
  if (item.is_string()) {
    // Parsing without exceptions: broken text comes back as a discarded value and yields no
    // entries.
    Json decoded = Json::parse(item.get<std::string>(), nullptr, false);
    if (decoded.is_discarded()) return out;
    if (decoded.is_string()) return {decoded.get<std::string>()};
    list = std::move(decoded);
  } else {
    list = item;
  }
  if (!list.is_array()) return out;
  for (const Json& e : list) out.push_back(textOf(e));
  return out;
}

// Turns a refused write into an exception, so callers do not go on to reload the widgets over a
// record that was not stored.
runtime::Future<void> writeWidgetDataItem(std::string text) {
  if (!co_await platform::AppGroupItemWriter::instance().setItem("widgetData", std::move(text))) {
    throw std::runtime_error("The widget data could not be written");
  }
}

// The developer records: the keys in the record's order, broken or extreme values.
Json testRecord(Json latitude, Json longitude, Json earlierAsr, Json paramNum, Json militaryTime, Json highLatitudeRule,
                Json autoAngleSet, Json fajrAngle, Json ishaAngle, Json cityName) {
  // Only the ten parameters vary, and they are untyped so that a record can carry a wrong type in
  // any of them. The remaining fields keep ordinary values.
  Json j = Json::object();
  j["latitude"] = std::move(latitude);
  j["longitude"] = std::move(longitude);
  j["earlierAsr"] = std::move(earlierAsr);
  j["paramNum"] = std::move(paramNum);
  j["militaryTime"] = std::move(militaryTime);
  j["highLatitudeRule"] = std::move(highLatitudeRule);
  j["autoAngleSet"] = std::move(autoAngleSet);
  j["fajrAngle"] = std::move(fajrAngle);
  j["ishaAngle"] = std::move(ishaAngle);
  j["autoAdjustmentSet"] = true;
  for (const char* k : {"fajrAdjustment", "sunriseAdjustment", "dhuhrAdjustment", "asrAdjustment", "maghribAdjustment",
                        "ishaAdjustment"}) {
    j[k] = 0;
  }
  j["prayerPageTheme"] = 0;
  // A text containing JSON, not a nested object; trackerData below has the same form.
  j["featureToggles"] = "{}";
  j["cityName"] = std::move(cityName);
  j["trackerData"] = "{}";
  j["hijriOffset"] = 0;
  j["schemaVersion"] = 2;
  return j;
}

// Plausible settings around a chosen latitude, with longitude 0, so that the coordinates are what
// sets the record apart.
Json polarRecord(double latitude, std::string cityName) {
  return testRecord(latitude, 0.0, true, 0, false, 0, true, 18.0, 17.0, std::move(cityName));
}

// Takes its texts by value, since they must survive the awaits after the caller's temporaries are
// gone. A failed write skips both the reload and the log line.
runtime::Future<void> writeDebugRecord(std::string text, std::string logLine) {
  co_await writeWidgetDataItem(std::move(text));
  co_await WidgetDataManager::requestWidgetReload();
  ZandrelLogger::debug(std::move(logLine));
}

}  // namespace

// The result points into the constant table or a literal, so it stays valid after the entry is
// gone.
std::string_view widgetKitErrorType(std::string_view entry) {
  for (const ErrorRule& r : kErrorRules) {
    if (entry.find(r.needle) != std::string_view::npos) return r.type;
  }
  return "unknown";
}

// Fills in missing callbacks, so the export can call both without a check. Without a tracker the
// record gets "{}" and a streak of 0.
WidgetDataManager::WidgetDataManager(WidgetTrackerSource tracker) : tracker_(std::move(tracker)) {
  if (!tracker_.prayerValuesForWidget) {
    tracker_.prayerValuesForWidget = [](core::DateTime) { return runtime::Future<std::string>::value("{}"); };
  }
  if (!tracker_.currentPrayerStreak) {
    tracker_.currentPrayerStreak = [](core::DateTime) { return runtime::Future<int64_t>::value(0); };
  }
}

// --- the record ---

runtime::Future<void> WidgetDataManager::saveWidgets(const WidgetExportContext& context) {
  co_await setIOSWidgetData(context, getPrayerAdjustments(context));
}

// Throws without a manager, which ends saveWidgets before anything is written.
mirvex::PrayerAdjustments WidgetDataManager::getPrayerAdjustments(const WidgetExportContext& context) const {
  if (!context.prayerTimeManager) throw std::invalid_argument("The widget export needs the prayer-time manager");
  return context.prayerTimeManager->widgetDefaultAdjustments();
}

double WidgetDataManager::ishaAngleForWidget(const PrayerTimeManager& manager) { return manager.ishaAngleForWidget(); }

runtime::Future<void> WidgetDataManager::setIOSWidgetData(const WidgetExportContext& context,
                                                          mirvex::PrayerAdjustments defaults) {
  if (!context.prayerTimeManager) throw std::invalid_argument("The widget export needs the prayer-time manager");
  // The context is read only before the first await, but the manager is used by reference to the
  // end, so it must stay alive until the returned future completes.
  PrayerTimeManager& manager = *context.prayerTimeManager;
  manager.storeDeviceTimeZone();
  // Without a date manager the offset comes from the stored preferences instead.
  int64_t hijriOffset = context.dateTimeManager ? context.dateTimeManager->hijriOffset()
                                                : DateTimeManager::storedOffset(platform::SharedPrefs::instance());
  std::string trackerData = co_await tracker_.prayerValuesForWidget(core::DateTime::now());
  int64_t streak = co_await tracker_.currentPrayerStreak(core::DateTime::now());
  PrayerTimeManager::WidgetRecordInputs inputs{
      .trackerData = std::move(trackerData), .prayerStreak = streak, .hijriOffset = hijriOffset, .defaultAdjustments = defaults};
  // The builder runs when the store asks for the map, so the manager's values are those of that moment.
  co_await OfficialTimesStore::writeWidgetData(manager.officialTimesReader(), [&manager, inputs] {
    return runtime::Future<Json>::value(manager.widgetRecord(inputs));
  });
  co_await syncSharedAppGroupLocation(manager.coordinates().latitude, manager.coordinates().longitude);
  co_await requestWidgetReload();
}

// The hooks capture nothing and call only static functions, so they stay valid without any
// WidgetDataManager object.
void WidgetDataManager::installManagerHooks(PrayerTimeManagerDependencies& d) {
  d.appLanguageCode = [] { return LanguageManager::nativeLanguageCode(); };
  d.syncSharedLocation = [](double latitude, double longitude) { return syncSharedAppGroupLocation(latitude, longitude); };
  d.requestWidgetReload = [] { return requestWidgetReload(); };
}

// --- the host ---

runtime::Future<void> WidgetDataManager::requestWidgetReload() {
  // A missing host handler and an error from it both lead to the fallback below. Other exceptions
  // pass to the caller, and no reload is started.
  bool fallback = false;
  try {
    co_await platform::MethodChannel(kReloadChannel).invokeMethod("requestWidgetReload");
  } catch (const platform::MissingPluginException&) {
    fallback = true;
  } catch (const platform::PlatformException&) {
    fallback = true;
  }
  // Started, not awaited: the widget centre's reload of every timeline.
  if (fallback) platform::WidgetCenter::reloadAllTimelines();
}

runtime::Future<void> WidgetDataManager::rerenderLiveActivities() {
  try {
    // A host without this channel is passed over silently, whereas an error from the host is
    // logged as a warning. Neither reaches the caller.
    co_await platform::MethodChannel(kLiveActivityChannel).invokeMethod("rerenderActivities");
  } catch (const platform::MissingPluginException&) {
  } catch (const platform::PlatformException& e) {
    ZandrelLogger::warning("Live Activity re-render failed: " + e.message().value_or(""));
  }
}

runtime::Future<void> WidgetDataManager::syncOnboardingState(bool complete) {
  co_await platform::AppGroupItemWriter::instance().setItem("onboardingComplete", complete ? "true" : "false");
}

// Sends at most one message per error type and interval, then clears the list. Two "Timeline is
// empty" entries and one "Task cancelled" give two messages, with counts 2 and 1.
runtime::Future<void> WidgetDataManager::reportAndClearWidgetKitErrors() {
  std::vector<std::string> entries;
  try {
    // A failed read is treated as an empty list, so nothing is reported or cleared.
    entries = errorEntries(co_await platform::AppGroupItemWriter::instance().getItem(kErrorsItem));
  } catch (...) {
    entries.clear();
  }
  if (entries.empty()) co_return;
  try {
    std::vector<std::pair<std::string, std::vector<std::string>>> groups;
    for (std::string& e : entries) {
      // The type is copied out before the entry is moved into its group further down.
      std::string type(widgetKitErrorType(e));
      // A linear search over a small vector keeps the groups in the order in which their types
      // first appear.
      auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == type; });
      if (it == groups.end()) {
        groups.emplace_back(type, std::vector<std::string>{});
        it = groups.end() - 1;
      }
      it->second.push_back(std::move(e));
    }
    auto& prefs = platform::SharedPrefs::instance();
    int64_t now = core::DateTime::now().millisecondsSinceEpoch();
    for (const auto& [type, items] : groups) {
      std::string key = kLastReportedPrefix + type;
      std::optional<int64_t> last = prefs.getInt(key);
      // The interval runs separately for each type. Entries of a type skipped here are still
      // removed when the list is cleared below.
      if (last && now - *last < kReportIntervalMs) continue;
      runtime::unawaited(prefs.setInt(key, now));
      platform::CrashScope scope;
      scope.fingerprint = {"widgetkit_error", type};
      scope.tags = {{"widgetkit_error", "true"}, {"widgetkit_error_type", type}};
      Json samples = Json::array();
      // Takes up to three entries from the end of the group, last one first: of five entries,
      // indices 4, 3 and 2. The count beside them covers the whole group.
      for (size_t i = 0; i < items.size() && i < 3; ++i) samples.push_back(items[items.size() - 1 - i]);
      scope.setContext("widgetkit_error", Json{{"count", items.size()}, {"samples", std::move(samples)}});
      runtime::unawaited(platform::Vendors::crashReporter().captureMessage("WidgetKit error: " + type,
                                                                           platform::CrashLevel::warning, scope));
    }
    if (!co_await platform::AppGroupItemWriter::instance().setItem(kErrorsItem, "[]")) {
      throw std::runtime_error("The widget error list could not be cleared");
    }
  } catch (...) {
    // Failures end here as a crash report and do not reach the caller, including the one thrown
    // just above when the list could not be cleared.
    std::exception_ptr error = std::current_exception();
    runtime::unawaited(platform::Vendors::crashReporter().captureException(describeErrorType(error), describeError(error), ""));
  }
}

// --- developer records ---

runtime::Future<void> WidgetDataManager::debugRestoreNormalData(const WidgetExportContext& context) {
  // Overwrites whatever developer record is stored with a regular export.
  co_await saveWidgets(context);
  ZandrelLogger::debug("DEBUG: Restored normal widget data");
}

runtime::Future<void> WidgetDataManager::debugSetWrongTypes() {
  // Each argument has a type other than the one polarRecord uses in its place, except the city
  // name, which stays a string.
  Json w = testRecord("not_a_number", "also_wrong", "yes", "zero", 1, nullptr, Json::array(), Json::object(), true, "");
  return writeDebugRecord(w.dump(), "DEBUG: Set wrong types - decoder should fall back to defaults (0,0 coords)");
}

runtime::Future<void> WidgetDataManager::debugSetCorruptedData() {
  return writeDebugRecord("{invalid json here...", "DEBUG: Set corrupted JSON - widget should show noDataView");
}

runtime::Future<void> WidgetDataManager::debugSetPolarCoordinates() {
  return writeDebugRecord(polarRecord(89.9, "North Pole").dump(),
                          "DEBUG: Set polar coordinates (89.9, 0) - may cause calculation failures");
}

runtime::Future<void> WidgetDataManager::debugSetInvalidCoordinates() {
  return writeDebugRecord(polarRecord(0.0, "").dump(), "DEBUG: Set invalid coordinates (0,0) - prayer times should fail");
}

runtime::Future<void> WidgetDataManager::debugClearWidgetData() {
  return writeDebugRecord("", "DEBUG: Cleared widget data - widget should show noDataView");
}

// --- the watch ---

runtime::Future<void> WidgetDataManager::sendDataToWatch(PrayerTimeManager* manager) {
  try {
    // The refresh comes before the message, so the watch is told only after the new data is
    // written. Without a manager the message is still sent; if the refresh throws, it is not.
    if (manager) {
      co_await manager->refreshWidget();
    } else {
      ZandrelLogger::debug("Watch widget refresh skipped: no view context yet");
    }
    co_await platform::MethodChannel(kWatchChannel).invokeMethod("sendUpdateToWatch");
  } catch (...) {
    ZandrelLogger::error("Error sending data to watch: " + describeError(std::current_exception()));
  }
}

// No answer and a failure both count as not paired.
runtime::Future<bool> ProductionWatchConnectivityChecker::isPaired() const {
  try {
    std::optional<bool> paired = co_await platform::WatchConnectivity::instance().isPaired();
    co_return paired.value_or(false);
  } catch (...) {
    co_return false;
  }
}

// Three outcomes: true, false, or empty for unknown. A failure, an answer that is not a boolean
// and a timeout all give the empty one, so callers can tell "not installed" from "could not find
// out".
runtime::Future<std::optional<bool>> ProductionWatchConnectivityChecker::isWatchAppInstalled() const {
  try {
    // Its own failures are an unknown answer, so a late one has nowhere else to go.
    auto ask = []() -> runtime::Future<std::optional<bool>> {
      try {
        Json answer = co_await platform::MethodChannel(WidgetDataManager::kWatchChannel).invokeMethod("isWatchAppInstalled");
        if (answer.is_boolean()) co_return answer.get<bool>();
      } catch (...) {
      }
      co_return std::nullopt;
    };
    co_return co_await runtime::withTimeout(ask(), core::Duration::seconds(kInstalledTimeoutSeconds),
                                            std::optional<bool>());
  } catch (...) {
    co_return std::nullopt;
  }
}

}  // namespace tessarin
