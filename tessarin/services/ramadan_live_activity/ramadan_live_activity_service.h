#pragma once
// RamadanLiveActivityService: the fasting day's Live Activity. The app starts, updates,
// restarts (the system limits an activity's life, so after 7 hours a new one takes its place)
// and ends it; the widget extension draws it from the values the bridge puts into the app
// group as "<activity id>_<key>". While an activity runs with a manager known, exactly one next
// update is pending: a background task the host schedules, or an in-app timer when it cannot.
// The host calls back on "com.zandrel.liveActivity" ("updateLiveActivity",
// "rescheduleNextUpdate").
//
// One process-wide instance (instance()); loop-bound. Every operation catches its own failures,
// logs them through the named logger "RamadanLiveActivityService" and gives its neutral result.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/date_time.h"
#include "core/duration.h"
#include "core/json_fwd.h"
#include "runtime/future.h"
#include "runtime/timer.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/utils/logging/named_logger.h"

namespace tessarin {

class PrayerTimeManager;
enum class PrayerTime;

// "16.1" or later; a version whose minor is missing reads it as 0, an unreadable one is not
// supported. A system that is not the phone's (the host's own machine) plays the newest.
bool liveActivitiesSystemVersionSupported(std::string_view systemName, std::string_view systemVersion);

class RamadanLiveActivityService {
 public:
  static constexpr const char* kChannel = "com.zandrel.liveActivity";
  static constexpr const char* kActivityIdKey = "ramadanLiveActivityId";
  static constexpr const char* kActivateOnLaunchKey = "shouldActivateLiveActivityOnLaunch";
  static constexpr const char* kAppGroup = "group.com.zandrel";
  static constexpr core::Duration kRestartAfter = core::Duration::hours(7);
  static constexpr core::Duration kAfterMaghrib = core::Duration::minutes(10);

  // What the service reads around it; empty ones take the app's.
  struct Dependencies {
    std::function<bool(FeatureFlag)> isFeatureEnabled;  // FeatureFlagManager::isEnabled
    std::function<bool()> midFrame;                     // the view kit producing a frame
    std::function<runtime::Future<std::string>()> unknownLocationText;  // the catalogue's
    // A prayer time of the manager, whole calendar days from today; none when missing.
    std::function<std::optional<core::DateTime>(const PrayerTimeManager&, PrayerTime, int days)> prayerTime;
  };

  static RamadanLiveActivityService& instance();
  // Drops the instance (its timer, its channel handler); the next instance() makes a new one.
  static void resetForTesting(Dependencies dependencies = {});

  runtime::Future<void> initialize();
  runtime::Future<bool> isSupported();
  bool isActive() const { return activityId_.has_value(); }
  bool shouldActivateLiveActivityOnLaunch();
  void setShouldActivateLiveActivityOnLaunch(bool value);

  runtime::Future<std::optional<std::string>> startLiveActivity(const PrayerTimeManager* manager);
  runtime::Future<bool> updateLiveActivityIfActive(const PrayerTimeManager* manager);
  runtime::Future<bool> endLiveActivity();
  runtime::Future<bool> checkSystemActivityState();
  runtime::Future<bool> updateOnAppStateChange(const PrayerTimeManager* manager);
  runtime::Future<void> scheduleSignificantTimeUpdates();
  // The manager is going away (a host run's own): the next update no longer reads it.
  void releaseManager(const PrayerTimeManager* manager);

  // What it holds (the developer menu, the host).
  const std::optional<std::string>& activityId() const { return activityId_; }
  const std::optional<core::DateTime>& startTime() const { return startTime_; }
  const PrayerTimeManager* manager() const { return manager_; }
  bool fallbackTimerPending() const { return fallbackTimer_.isActive(); }
  const std::optional<core::DateTime>& fallbackTarget() const { return fallbackTarget_; }

  ~RamadanLiveActivityService();

 private:
  explicit RamadanLiveActivityService(Dependencies dependencies);
  struct Times {
    core::DateTime todayFajr, yesterdayMaghrib, todayMaghrib, tomorrowFajr;
  };
  std::optional<Times> times(const PrayerTimeManager& manager) const;
  runtime::Future<core::Json> values(const Times& t);
  runtime::Future<bool> sendUpdate(core::Json values);
  runtime::Future<bool> endNow(const std::string& id);
  runtime::Future<void> scheduleAt(core::DateTime target);
  runtime::Future<void> cancelBackgroundTasks();
  runtime::Future<core::Json> handleHostCall(std::string method);
  void forget();
  // Runs `step` now, or as a task after the frame when the view kit is producing one.
  template <class T>
  runtime::Future<T> outsideFrame(std::function<runtime::Future<T>()> step);

  Dependencies deps_;
  NamedLogger logger_{"RamadanLiveActivityService"};
  bool initialised_ = false;
  std::optional<std::string> activityId_;
  const PrayerTimeManager* manager_ = nullptr;
  std::optional<core::DateTime> startTime_;
  runtime::Timer fallbackTimer_;
  std::optional<core::DateTime> fallbackTarget_;
};

// "2026-03-01 03:00:00.000" (the device zone).
std::string liveActivityTimeText(const core::DateTime& t);

}  // namespace tessarin
