/*
 * Keeps one activity running through the platform bridge and always works out when it is next to
 * be refreshed. A start or an update reads four prayer times, turns them into a map of strings,
 * hands that to the bridge and then schedules the next refresh. That refresh comes back through
 * the channel handler or the in-app timer and takes the same update path, which schedules the one
 * after it. The steps share activityId_, manager_ and startTime_, which forget() clears together.
 * Other calls can run at each co_await, so a step that follows one may have to test the id again.
 */
#include "tessarin/services/ramadan_live_activity/ramadan_live_activity_service.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/json.h"
#include "platform/channels.h"
#include "platform/device.h"
#include "platform/live_activities.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "runtime/loop.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/l10n/app_localization_loader.h"
#include "tessarin/utils/day_key_helper.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/widgets/binding.h"

namespace tessarin {

namespace {

using core::DateTime;
using core::Duration;
using core::Json;

// Owns the single instance. instance() fills the slot and resetForTesting() empties it.
std::unique_ptr<RamadanLiveActivityService>& slot() {
  static std::unique_ptr<RamadanLiveActivityService> s;
  return s;
}

// Holds the dependencies between resetForTesting() and the next instance(), which may come much
// later. The constructor receives a copy, so the defaults it fills in do not end up here.
RamadanLiveActivityService::Dependencies& pendingDependencies() {
  static RamadanLiveActivityService::Dependencies d;
  return d;
}

std::optional<int> integerPart(std::string_view text) {
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be used up: "16" gives 16, while "16x", an empty text and a number too
  // large for int give nothing.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return v;
}

std::string secondsText(const DateTime& t) {
  // Whole seconds, toward zero.
  return std::to_string(t.millisecondsSinceEpoch() / 1000);
}

// True only in the phases listed below; with no binding there is no frame, so work runs at once.
bool framePhase() {
  ui::Binding* b = ui::Binding::maybeInstance();
  if (!b) return false;
  auto p = b->schedulerPhase();
  return p == ui::SchedulerPhase::transientCallbacks || p == ui::SchedulerPhase::midFrameMicrotasks ||
         p == ui::SchedulerPhase::persistentCallbacks;
}

// A new object per call, joined to the others by the channel name alone: the destructor removes
// through one object the handler that the constructor set through another.
platform::MethodChannel channel() { return platform::MethodChannel(RamadanLiveActivityService::kChannel); }

}  // namespace

bool liveActivitiesSystemVersionSupported(std::string_view systemName, std::string_view version) {
  if (systemName != "iOS" && systemName != "iPadOS") return true;
  size_t dot = version.find('.');
  // With no dot, find returns npos and substr takes the whole text, so "17" is read as major 17
  // and the minor keeps its starting value of 0.
  std::optional<int> major = integerPart(version.substr(0, dot));
  std::optional<int> minor = 0;
  if (dot != std::string_view::npos) {
    std::string_view rest = version.substr(dot + 1);
    // Anything after a second dot is ignored: for "16.1.2" the rest is "1.2" and the minor is 1.
    // For "16." the minor is empty, which makes the version unreadable.
    minor = integerPart(rest.substr(0, rest.find('.')));
  }
  if (!major || !minor) return false;
  // The parts are compared as numbers, so 16.10 ranks above 16.1 and 17.0 passes although its
  // minor is below 1.
  return *major > 16 || (*major == 16 && *minor >= 1);
}

std::string liveActivityTimeText(const DateTime& time) {
  DateTime t = time.toLocal();
  char b[40];
  std::snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d:%02d.%03d", int(t.year()), int(t.month()), int(t.day()),
                int(t.hour()), int(t.minute()), int(t.second()), int(t.millisecond()));
  return b;
}

// --- the instance ---

RamadanLiveActivityService& RamadanLiveActivityService::instance() {
  // The constructor is private, which std::make_unique could not reach. The first call also
  // installs the channel handler, so the host's calls are answered only once someone has asked for
  // the instance.
  if (!slot()) slot().reset(new RamadanLiveActivityService(pendingDependencies()));
  return *slot();
}

void RamadanLiveActivityService::resetForTesting(Dependencies dependencies) {
  // The old instance has to go before another is made: its destructor clears the handler by
  // channel name and would otherwise remove the new instance's handler.
  slot().reset();
  pendingDependencies() = std::move(dependencies);
}

// Each dependency is filled in on its own, so a test can replace one and leave the others to the
// app.
RamadanLiveActivityService::RamadanLiveActivityService(Dependencies d) : deps_(std::move(d)) {
  if (!deps_.isFeatureEnabled) deps_.isFeatureEnabled = [](FeatureFlag f) { return FeatureFlagManager::isEnabled(f); };
  if (!deps_.midFrame) deps_.midFrame = framePhase;
  if (!deps_.unknownLocationText) {
    deps_.unknownLocationText = []() -> runtime::Future<std::string> {
      auto texts = co_await AppLocalizationLoader::load();
      co_return texts->liveActivityUnknownLocation();
    };
  }
  if (!deps_.prayerTime) {
    deps_.prayerTime = [](const PrayerTimeManager& m, PrayerTime p, int days) -> std::optional<DateTime> {
      try {
        return m.getPrayerTime(p, Duration::days(days));
      } catch (...) {
        // A lookup that throws becomes a missing time, so callers have one case to handle rather
        // than two.
        return std::nullopt;
      }
    };
  }
  NamedLogger::forwardToAppLogger();
  logger_.info("RamadanLiveActivityService initialized");
  // The handler holds a plain pointer to this object, so the destructor must take it off the
  // channel.
  channel().setMethodCallHandler([this](const platform::MethodCall& call) { return handleHostCall(call.method()); });
}

RamadanLiveActivityService::~RamadanLiveActivityService() {
  // An exception that leaves a destructor ends the program, so a failure to remove the handler is
  // swallowed.
  try {
    channel().setMethodCallHandler(nullptr);
  } catch (...) {
  }
}

// The future returned mid-frame settles when the step's own future does, not when the posted task
// starts. The completer is shared because the callback that settles it can run after the posted
// task has returned.
template <class T>
runtime::Future<T> RamadanLiveActivityService::outsideFrame(std::function<runtime::Future<T>()> step) {
  if (!deps_.midFrame()) return step();
  // A task after the frame, as the scheduler would run it at animation priority.
  auto done = std::make_shared<runtime::Completer<T>>();
  runtime::Future<T> result = done->future();
  runtime::Loop::current().post([done, step = std::move(step)]() mutable {
    step().onComplete([done](const runtime::Future<T>& f) {
      try {
        // A void future has no value to pass on, so it needs its own branch. get() is still called
        // there, because it raises the step's error, which the catch then hands to the waiting
        // caller.
        if constexpr (std::is_void_v<T>) {
          f.get();
          done->complete();
        } else {
          done->complete(f.get());
        }
      } catch (...) {
        done->completeError(std::current_exception());
      }
    });
  });
  return result;
}

runtime::Future<void> RamadanLiveActivityService::initialize() {
  if (initialised_) co_return;
  try {
    co_await platform::LiveActivityBridge::instance().init(kAppGroup, std::nullopt);
    // Set only after init has succeeded, so a failed attempt is made again by the next operation
    // that needs the bridge.
    initialised_ = true;
  } catch (...) {
    logger_.warning("Failed to initialize Live Activities: " + describeError(std::current_exception()));
  }
}

runtime::Future<bool> RamadanLiveActivityService::isSupported() {
  const auto& info = platform::Device::info();
  // Tested first, so an unsupported system is answered without touching the bridge.
  if (!liveActivitiesSystemVersionSupported(info.systemName, info.systemVersion)) co_return false;
  try {
    if (!initialised_) co_await initialize();
    std::optional<bool> enabled = co_await platform::LiveActivityBridge::instance().areActivitiesEnabled();
    co_return enabled.value_or(false);
  } catch (...) {
    logger_.warning("Failed to check Live Activity support: " + describeError(std::current_exception()));
    co_return false;
  }
}

bool RamadanLiveActivityService::shouldActivateLiveActivityOnLaunch() {
  auto& prefs = platform::SharedPrefs::instance();
  std::optional<bool> stored = prefs.getBool(kActivateOnLaunchKey);
  if (!stored) {
    // The first read stores the default, so later reads find a value and the preference exists
    // from then on.
    setShouldActivateLiveActivityOnLaunch(true);
    return true;
  }
  logger_.info(std::string("get shouldActivateLiveActivityOnLaunch: ") + (*stored ? "true" : "false"));
  return *stored;
}

void RamadanLiveActivityService::setShouldActivateLiveActivityOnLaunch(bool value) {
  // The write is not awaited: the caller goes on at once and gets no word of its outcome.
  runtime::unawaited(platform::SharedPrefs::instance().setBool(kActivateOnLaunchKey, value));
  logger_.info(std::string("set shouldActivateLiveActivityOnLaunch: ") + (value ? "true" : "false"));
}

// --- values ---

std::optional<RamadanLiveActivityService::Times> RamadanLiveActivityService::times(const PrayerTimeManager& m) const {
  auto todayFajr = deps_.prayerTime(m, PrayerTime::fajr, 0);
  auto yesterdayMaghrib = deps_.prayerTime(m, PrayerTime::maghrib, -1);
  auto todayMaghrib = deps_.prayerTime(m, PrayerTime::maghrib, 0);
  auto tomorrowFajr = deps_.prayerTime(m, PrayerTime::fajr, 1);
  // All four or nothing: one missing time stops a start or an update, so incomplete values are not
  // sent.
  if (!todayFajr || !yesterdayMaghrib || !todayMaghrib || !tomorrowFajr) return std::nullopt;
  // The order must match the fields of Times. All four have the same type, so the compiler would
  // not notice two of them swapped.
  return Times{*todayFajr, *yesterdayMaghrib, *todayMaghrib, *tomorrowFajr};
}

// The times are taken by reference and read after a co_await, so the caller must keep them alive
// until the future is done. Both callers do so by awaiting it with the times in their own frame.
runtime::Future<Json> RamadanLiveActivityService::values(const Times& t) {
  auto& prefs = platform::SharedPrefs::instance();
  std::optional<std::string> city = prefs.getString("cityName");
  // The fallback text is loaded only when no city is stored, which spares the usual case a wait.
  if (!city) city = co_await deps_.unknownLocationText();
  int64_t hijriOffset = prefs.getInt("hijri_offset").value_or(0);
  Json v = Json::object();
  v["todayFajrTime"] = secondsText(t.todayFajr);
  v["yesterdayMaghribTime"] = secondsText(t.yesterdayMaghrib);
  v["todayMaghribTime"] = secondsText(t.todayMaghrib);
  v["tomorrowFajrTime"] = secondsText(t.tomorrowFajr);
  v["cityName"] = *city;
  v["hijriOffset"] = std::to_string(hijriOffset);
  co_return v;
}

void RamadanLiveActivityService::releaseManager(const PrayerTimeManager* manager) {
  // Compared by address, so releasing an earlier manager leaves a newer one in place. After a
  // match the activity stays, but nothing more is scheduled until a start or an update brings a
  // manager again.
  if (manager_ == manager) manager_ = nullptr;
}

// Clears memory only; the code that ends an activity removes the stored id itself. A timer still
// pending finds no manager when it fires and does nothing.
void RamadanLiveActivityService::forget() {
  activityId_.reset();
  startTime_.reset();
  manager_ = nullptr;
}

// --- start, update, end ---

runtime::Future<std::optional<std::string>> RamadanLiveActivityService::startLiveActivity(const PrayerTimeManager* manager) {
  if (activityId_) {
    logger_.info("Live Activity is already active, updating instead of starting a new one");
    co_await updateLiveActivityIfActive(manager);
    // Read again after the update, which may have ended the activity (no id) or restarted it (a
    // new id).
    co_return activityId_;
  }
  try {
    std::optional<Times> t = manager ? times(*manager) : std::nullopt;
    if (!t) {
      logger_.warning("Can't start Live Activity: some prayer times are missing");
      co_return std::nullopt;
    }
    Json v = co_await values(*t);
    if (!initialised_) co_await initialize();
    std::optional<std::string> id =
        co_await platform::LiveActivityBridge::instance().createActivity(std::move(v), false, std::nullopt);
    // The id and the manager must be set before scheduleSignificantTimeUpdates(), which returns at
    // once without either. If the bridge gives no id, nothing is stored or scheduled and the
    // caller gets none.
    activityId_ = id;
    manager_ = manager;
    startTime_ = DateTime::now();
    if (id) runtime::unawaited(platform::SharedPrefs::instance().setString(kActivityIdKey, *id));
    co_await scheduleSignificantTimeUpdates();
    logger_.info("Live Activity started with ID: " + id.value_or("null"));
    co_return id;
  } catch (...) {
    logger_.warning("Failed to start Ramadan Live Activity: " + describeError(std::current_exception()));
    co_return std::nullopt;
  }
}

runtime::Future<bool> RamadanLiveActivityService::updateLiveActivityIfActive(const PrayerTimeManager* manager) {
  if (!activityId_) co_return false;
  try {
    manager_ = manager;
    if (!initialised_) co_await initialize();
    // inHours() counts whole hours, so an activity started at 12:00 is updated at 18:59 (6 hours)
    // and replaced at 19:00 (7 hours).
    if (startTime_ && (DateTime::now() - *startTime_).inHours() >= kRestartAfter.inHours()) {
      logger_.info("Live Activity approaching time limit, restarting...");
      // The end comes first because startLiveActivity(), finding an id, would turn back into an
      // update. Ending also clears manager_, so the restart is given the parameter.
      co_await endLiveActivity();
      co_await startLiveActivity(manager);
      co_return true;
    }
    std::optional<Times> t = manager ? times(*manager) : std::nullopt;
    if (!t) {
      logger_.warning("Cannot update Live Activity: one or more prayer times are missing");
      co_return false;
    }
    Json v = co_await values(*t);
    co_return co_await outsideFrame<bool>([this, v = std::move(v)]() { return sendUpdate(v); });
  } catch (...) {
    logger_.warning("Failed to update Live Activity: " + describeError(std::current_exception()));
    co_return false;
  }
}

runtime::Future<bool> RamadanLiveActivityService::sendUpdate(Json v) {
  // The flag is read at the moment of sending, after any wait for the frame, so switching it off
  // ends the activity at its next update.
  if (!deps_.isFeatureEnabled(FeatureFlag::fastingLiveActivityEst2026)) {
    logger_.info("Ramadan Live Activity feature disabled, ending active activity, skipping updates");
    co_await endLiveActivity();
    co_return false;
  }
  // Tested again because the activity may have ended while the values were loading or the task was
  // waiting.
  if (!activityId_) co_return false;
  logger_.info("Updating live activity");
  co_await platform::LiveActivityBridge::instance().updateActivity(*activityId_, std::move(v));
  // Each update sent schedules its successor; without this the chain of refreshes would stop here.
  co_await scheduleSignificantTimeUpdates();
  co_return true;
}

runtime::Future<bool> RamadanLiveActivityService::endLiveActivity() {
  if (!activityId_) {
    logger_.warning("Cannot end Live Activity: iOS check failed or no active ID");
    co_return false;
  }
  // A copy, because forget() clears activityId_ while the id is still needed.
  std::string id = *activityId_;
  try {
    if (!initialised_) co_await initialize();
    logger_.info("Attempting to end Live Activity with ID: " + id);
    // The pending refresh is dropped before the end, so that neither the timer nor a host task
    // comes back for an activity that is going away.
    fallbackTimer_.cancel();
    fallbackTarget_.reset();
    co_await cancelBackgroundTasks();
    // outsideFrame() makes the same test itself; here it picks the path that has its own log line
    // and its own catch.
    if (deps_.midFrame()) {
      co_return co_await outsideFrame<bool>([this, id]() -> runtime::Future<bool> {
        logger_.info("Ending Live Activity on scheduled task");
        try {
          co_return co_await endNow(id);
        } catch (...) {
          logger_.warning("Inner error ending Live Activity: " + describeError(std::current_exception()));
          forget();
          runtime::unawaited(platform::SharedPrefs::instance().remove(kActivityIdKey));
          co_return false;
        }
      });
    }
    logger_.info("Ending Live Activity directly");
    co_return co_await endNow(id);
  } catch (...) {
    logger_.warning("Failed to end Ramadan Live Activity: " + describeError(std::current_exception()));
    // Forgotten all the same: the app never stays stuck on an id the system refuses to end.
    forget();
    // The removal can throw before it gives a future; that must not replace the false this
    // function returns.
    try {
      runtime::unawaited(platform::SharedPrefs::instance().remove(kActivityIdKey));
    } catch (...) {
    }
    co_return false;
  }
}

runtime::Future<bool> RamadanLiveActivityService::endNow(const std::string& id) {
  // If this throws, the clean-up below is skipped and the caller's catch does it instead.
  Json result = co_await platform::LiveActivityBridge::instance().endActivity(id);
  logger_.info("End activity result: " + (result.is_null() ? std::string("null") : result.dump()));
  forget();
  runtime::unawaited(platform::SharedPrefs::instance().remove(kActivityIdKey));
  // Only an explicit false counts as a refusal; a null or any other reply is taken as ended.
  co_return result.is_boolean() ? result.get<bool>() : true;
}

// --- the system's list ---

runtime::Future<bool> RamadanLiveActivityService::checkSystemActivityState() {
  try {
    if (!initialised_) co_await initialize();
    auto listed = co_await platform::LiveActivityBridge::instance().getAllActivities();
    // An ended or dismissed activity is over: it is neither adopted nor kept. Unknown ones
    // count, so that none starts beside an activity the system still shows.
    auto counts = [](platform::LiveActivityState s) {
      return s == platform::LiveActivityState::active || s == platform::LiveActivityState::stale ||
             s == platform::LiveActivityState::unknown;
    };
    if (!activityId_) {
      // With several to choose from, the first in the system's order is adopted.
      auto it = std::find_if(listed.begin(), listed.end(), [&](const auto& a) { return counts(a.second); });
      if (it == listed.end()) co_return false;
      activityId_ = it->first;
      // The true start is not known here, so the seven hours are counted from the adoption.
      // manager_ is left as it was.
      startTime_ = DateTime::now();
      co_return true;
    }
    auto it = std::find_if(listed.begin(), listed.end(), [&](const auto& a) { return a.first == *activityId_; });
    if (it != listed.end() && counts(it->second)) co_return true;
    forget();
    co_return false;
  } catch (...) {
    logger_.warning("Failed to check system Live Activity state: " + describeError(std::current_exception()));
    // When the list cannot be read, the previous belief stands: a failed lookup does not drop a
    // running activity.
    co_return activityId_.has_value();
  }
}

runtime::Future<bool> RamadanLiveActivityService::updateOnAppStateChange(const PrayerTimeManager* manager) {
  co_await initialize();
  // The system is asked first, so an activity the user has dismissed is forgotten instead of
  // updated.
  if (co_await checkSystemActivityState()) {
    logger_.info("Updating Live Activity due to app state change");
    co_return co_await updateLiveActivityIfActive(manager);
  }
  logger_.info("No active Live Activity found during app state change");
  co_return false;
}

// --- the next update ---

runtime::Future<void> RamadanLiveActivityService::scheduleSignificantTimeUpdates() {
  if (!activityId_ || !manager_) co_return;
  // Whatever was pending goes before a new time is chosen; otherwise two refreshes could be
  // waiting at once.
  fallbackTimer_.cancel();
  fallbackTarget_.reset();
  co_await cancelBackgroundTasks();
  DateTime now = DateTime::now();
  std::vector<DateTime> candidates;
  auto fajr = deps_.prayerTime(*manager_, PrayerTime::fajr, 0);
  auto maghrib = deps_.prayerTime(*manager_, PrayerTime::maghrib, 0);
  auto tomorrowFajr = deps_.prayerTime(*manager_, PrayerTime::fajr, 1);
  if (fajr) candidates.push_back(*fajr);
  if (maghrib) {
    candidates.push_back(*maghrib);
    candidates.push_back(*maghrib + kAfterMaghrib);
  }
  if (tomorrowFajr) candidates.push_back(*tomorrowFajr);
  std::optional<DateTime> next;
  for (const DateTime& c : candidates) {
    // The comparison is strict so that a refresh firing exactly at Maghrib, say 18:00, does not
    // pick 18:00 again but moves on to 18:10. The smallest later time wins, whatever the order of
    // the candidates.
    if (c > now && (!next || c < *next)) next = c;
  }
  if (next) {
    logger_.info("Scheduling Live Activity update at " + liveActivityTimeText(*next) + " (in " +
                 std::to_string((*next - now).inMinutes()) + " minutes)");
    co_await scheduleAt(*next);
    co_return;
  }
  // Reached when every known time has passed, such as 21:00 with tomorrow's Fajr missing. The
  // target is built from calendar fields, not by adding hours, so it is 00:05 on the local clock
  // even when that night is longer or shorter than usual.
  DateTime tomorrow = addCalendarDays(DateTime::local(now.year(), now.month(), now.day()), 1);
  DateTime target = DateTime::local(tomorrow.year(), tomorrow.month(), tomorrow.day(), 0, 5);
  logger_.info("Scheduling fallback update at " + liveActivityTimeText(target) + " (in " +
               std::to_string((target - now).inMinutes()) + " minutes)");
  co_await scheduleAt(target);
}

runtime::Future<void> RamadanLiveActivityService::scheduleAt(DateTime target) {
  bool scheduled = false;
  try {
    // The host gets seconds as a double, with the milliseconds as the fraction: 1500 ms is sent as
    // 1.5.
    Json reply = co_await channel().invokeMethod(
        "scheduleBackgroundTask", Json{{"timestamp", double(target.millisecondsSinceEpoch()) / 1000.0}});
    if (reply.is_boolean() && reply.get<bool>()) {
      logger_.info("Successfully scheduled native background task");
      scheduled = true;
    } else {
      logger_.warning("Failed to schedule native background task, falling back to timer");
    }
  } catch (...) {
    logger_.warning("Error scheduling background task: " + describeError(std::current_exception()) +
                    ", falling back to timer");
  }
  // Tested after the try block, so a refusal and an exception both lead to the same timer.
  if (scheduled) co_return;
  fallbackTarget_ = target;
  fallbackTimer_ = runtime::Timer::run(target - DateTime::now(), [this] {
    // Cleared before the update starts, since the update may set a new target that a later reset
    // would wipe out.
    fallbackTarget_.reset();
    if (manager_) runtime::unawaited(updateLiveActivityIfActive(manager_), "Ramadan Live Activity update");
  });
}

// A failure is only logged, so ending and rescheduling carry on when the host has no scheduler.
runtime::Future<void> RamadanLiveActivityService::cancelBackgroundTasks() {
  try {
    co_await channel().invokeMethod("cancelBackgroundTasks");
  } catch (...) {
    logger_.warning("Error cancelling background tasks: " + describeError(std::current_exception()));
  }
}

// The method name is taken by value so that it lives in the coroutine and can still be read after
// the waits.
runtime::Future<Json> RamadanLiveActivityService::handleHostCall(std::string method) {
  if (method == "updateLiveActivity" || method == "rescheduleNextUpdate") {
    // After a cold start the host can call before any id is known; this adopts an activity the
    // system still shows.
    if (!activityId_) co_await checkSystemActivityState();
    // Adoption brings no manager, so a call that comes before the app has supplied one changes
    // nothing further.
    if (manager_ && activityId_) {
      if (method == "updateLiveActivity") {
        co_await updateLiveActivityIfActive(manager_);
      } else {
        co_await scheduleSignificantTimeUpdates();
      }
    }
  }
  // The answer is null in every case, for unknown method names too.
  co_return Json();
}

}  // namespace tessarin
