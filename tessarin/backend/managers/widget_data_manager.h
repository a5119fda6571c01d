#pragma once
// WidgetDataManager: keeps the native side in step with the app. It builds the widget-data
// record through the prayer-time manager's one builder and writes it through the official-times
// store, mirrors the location items, asks the host to reload the widgets (or the widget centre
// when the host has no such method), asks the host to re-render the Live Activities, imports
// and reports the errors the widget extensions log, mirrors the onboarding state, and writes
// the developer menu's broken records. It holds no state: any instance will do.
//
// The watch's two calls are here too: sendDataToWatch and ProductionWatchConnectivityChecker.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/date_time.h"
#include "mirvex/src/calculation_vocabulary.h"
#include "runtime/future.h"

namespace tessarin {

class PrayerTimeManager;
class DateTimeManager;
struct PrayerTimeManagerDependencies;

// What the app's view context provides to the export: the managers it reads.
struct WidgetExportContext {
  PrayerTimeManager* prayerTimeManager = nullptr;    // required
  const DateTimeManager* dateTimeManager = nullptr;  // none: the preference "hijri_offset"
};

// The tracker's two values of the record, for the moment given: the 14-day snapshot's JSON
// text and the current prayer streak. Empty ones give "{}" and 0.
struct WidgetTrackerSource {
  std::function<runtime::Future<std::string>(core::DateTime now)> prayerValuesForWidget;
  std::function<runtime::Future<int64_t>(core::DateTime now)> currentPrayerStreak;
};

// The error types of the extensions' error list, in the order they are tested.
std::string_view widgetKitErrorType(std::string_view entry);

class WidgetDataManager {
 public:
  static constexpr const char* kReloadChannel = "com.zandrel.widget_reload_tracker";
  static constexpr const char* kLiveActivityChannel = "com.zandrel.liveActivity";
  static constexpr const char* kWatchChannel = "com.tessarin.tessarin/watch";
  static constexpr const char* kErrorsItem = "widgetErrors";
  static constexpr const char* kLastReportedPrefix = "widgetKitErrorLastReported.";
  static constexpr int64_t kReportIntervalMs = 86'400'000;

  explicit WidgetDataManager(WidgetTrackerSource tracker = {});

  // The full refresh: setIOSWidgetData with getPrayerAdjustments.
  runtime::Future<void> saveWidgets(const WidgetExportContext& context);
  // The manager's widget default adjustments.
  mirvex::PrayerAdjustments getPrayerAdjustments(const WidgetExportContext& context) const;
  // Builds and writes the record, mirrors the location, requests a reload. A failure stops the
  // sequence and reaches the caller.
  runtime::Future<void> setIOSWidgetData(const WidgetExportContext& context, mirvex::PrayerAdjustments defaults);
  static double ishaAngleForWidget(const PrayerTimeManager& manager);

  // The host's reload; the widget centre's when the host has no such method or answers with
  // an error (not awaited). Any other failure reaches the caller.
  static runtime::Future<void> requestWidgetReload();
  static runtime::Future<void> rerenderLiveActivities();
  static runtime::Future<void> syncOnboardingState(bool complete);
  // Never fails.
  static runtime::Future<void> reportAndClearWidgetKitErrors();

  // The developer menu's records.
  runtime::Future<void> debugRestoreNormalData(const WidgetExportContext& context);
  static runtime::Future<void> debugSetWrongTypes();
  static runtime::Future<void> debugSetCorruptedData();
  static runtime::Future<void> debugSetPolarCoordinates();
  static runtime::Future<void> debugSetInvalidCoordinates();
  static runtime::Future<void> debugClearWidgetData();

  // Refreshes the record through the manager (when the app has a view context) and asks the
  // host to pass it to the watch. Never fails.
  static runtime::Future<void> sendDataToWatch(PrayerTimeManager* managerOfViewContext);

  // Fills the manager's hooks of the record with this export's: the app language the user
  // chose, and what follows every write (the location items and the reload).
  static void installManagerHooks(PrayerTimeManagerDependencies& dependencies);

 private:
  WidgetTrackerSource tracker_;
};

// Whether a watch is paired and the watch app installed.
class ProductionWatchConnectivityChecker {
 public:
  static constexpr int64_t kInstalledTimeoutSeconds = 3;
  // False when unknown or on failure.
  runtime::Future<bool> isPaired() const;
  // Null when unknown, on failure or after 3 seconds.
  runtime::Future<std::optional<bool>> isWatchAppInstalled() const;
};

}  // namespace tessarin
