/*
 * Turns the user's answer to a prayer notification into a tracker entry and, for a Maghrib
 * notification in the Ramadan window, into a jump to the Iftar sheet. Both entry points parse the
 * payload, read the action number and settle the prayer day in the same way. The foreground path
 * then writes through setPrayerStatus, syncs and goes on to the navigation checks, while the
 * background path writes through recordPrayerHabit and stops. Their collaborators are one
 * process-wide set of callbacks, copied while a response is handled, so it has to be filled before
 * the response arrives.
 */
#include "tessarin/backend/managers/notifications/notification_tap_handler.h"

#include <algorithm>

#include "core/errors.h"
#include "platform/shared_preferences.h"
#include "tessarin/utils/onboarding_guard.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

using core::DateTime;

// Works on a copy, so defaults are not stored in the shared set and a callback assigned later is
// seen by the next response. Callbacks without a default stay empty, and callers must test them
// before calling.
NotificationTapTargets withDefaults() {
  NotificationTapTargets t = NotificationTapTargets::current();
  if (!t.pendingRequests) t.pendingRequests = [] { return platform::LocalNotifications::instance().pendingNotificationRequests(); };
  if (!t.isFeatureEnabled) t.isFeatureEnabled = [](FeatureFlag f) { return FeatureFlagManager::isEnabled(f); };
  if (!t.onboardingComplete) {
    t.onboardingComplete = [] { return OnboardingGuard::isOnboardingComplete(platform::SharedPrefs::instance()); };
  }
  return t;
}

// The failure is a future and not a throw, so it can stand as the other branch of the conditional
// in the foreground handler; the StateError surfaces at the co_await.
runtime::Future<void> missing(const char* what) {
  return runtime::Future<void>::error(std::make_exception_ptr(core::StateError(std::string(what) + " is not available")));
}

}  // namespace

NotificationTapTargets& NotificationTapTargets::current() {
  static NotificationTapTargets targets;
  return targets;
}

// The number must take up the whole text: "1" gives on time, "2" late, and "1x" stops after one of
// two characters and throws. Text without digits, or a number too large for long long, makes stoll
// throw, which ends in the same ArgumentError.
int64_t statusOfAction(const std::string& actionId) {
  size_t used = 0;
  long long n = 0;
  try {
    n = std::stoll(actionId, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != actionId.size()) throw core::ArgumentError("Invalid action identifier", "actionId", actionId);
  return n == 1 ? kStatusOnTime : kStatusLate;
}

DateTime normalizePrayerDate(const DateTime& time) {
  DateTime local = time.toLocal();
  return DateTime::local(local.year(), local.month(), local.day());
}

// The reference to targets is used across the co_await, so the caller must keep the set alive
// until this future completes; both handlers hold it in their own frame while they wait.
runtime::Future<DateTime> prayerDayOfNotification(const NotificationTapTargets& targets, PrayerName prayer,
                                                  DateTime time) {
  if (targets.prayerDayOf) {
    try {
      auto finding = targets.prayerDayOf(prayer, time);
      co_return co_await finding;
    } catch (...) {
      // Without the times the calendar day is the best answer: the tap is still recorded.
      ZandrelLogger::notification("The prayer day of " + std::string(name(prayer)) +
                                  " was not found; its calendar day is taken: " + describeError(std::current_exception()));
    }
  }
  co_return normalizePrayerDate(time);
}

// Maghrib at 18:10 on 18 February passes, and so does the one on the evening of 19 March; on 20
// March it fails, as it does in any other year.
bool isWithinIftarModalRamadanWindow(const DateTime& time) {
  DateTime t = time.toLocal();
  return t.isAfter(DateTime::local(2026, 2, 18)) && t.isBefore(DateTime::local(2026, 3, 20));
}

bool isIftarModalEligibleNotification(const NotificationPayload& payload) {
  return payload.isMaghrib() && isWithinIftarModalRamadanWindow(payload.time);
}

bool isIftarModalEligibleNotificationPayload(const std::optional<std::string>& payload) {
  auto p = NotificationPayload::parse(payload);
  return p && isIftarModalEligibleNotification(*p);
}

std::optional<platform::PendingNotificationRequest> pendingIshaForIftar(
    const std::vector<platform::PendingNotificationRequest>& pending, const DateTime& maghribTime) {
  struct Item {
    const platform::PendingNotificationRequest* request;
    std::optional<NotificationPayload> payload;
  };
  // Items point into pending, which outlives them, so sorting leaves the requests in place and the
  // match is copied out on return.
  std::vector<Item> items;
  for (const auto& r : pending) items.push_back({&r, NotificationPayload::parse(r.payload)});
  // A payload that does not parse compares equal to any other: it keeps its place.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return a.payload && b.payload && a.payload->time.isBefore(b.payload->time);
  });
  // Compared in local time: for Maghrib at 18:20, Isha at 19:35 that day matches, while tomorrow's
  // Isha, pending too, fails on the day.
  DateTime maghrib = maghribTime.toLocal();
  for (const Item& i : items) {
    if (!i.payload || i.payload->prayerName != "isha") continue;
    DateTime t = i.payload->time.toLocal();
    if (t.year() == maghrib.year() && t.month() == maghrib.month() && t.day() == maghrib.day() && t.isAfter(maghrib)) {
      return *i.request;
    }
  }
  return std::nullopt;
}

runtime::Future<void> onDidReceiveNotificationResponse(platform::NotificationResponse response) {
  NotificationTapTargets targets = withDefaults();
  std::optional<NotificationPayload> payload = NotificationPayload::parse(response.payload);
  // Comes before the onboarding and flag checks, so an action is recorded even when no navigation
  // may follow.
  if (response.actionId && payload) {
    // A failure of the write ends the handling of this response: no navigation.
    int64_t status = statusOfAction(*response.actionId);
    std::string prayerText = payload->capitalizedPrayerName();
    PrayerName prayer = prayerNameFromString(prayerText);
    auto finding = prayerDayOfNotification(targets, prayer, payload->time);
    DateTime day = co_await finding;
    auto writing = targets.setPrayerStatus ? targets.setPrayerStatus(day, prayer, status, PrayerSource::notificationForeground)
                                           : missing("The tracker repository");
    co_await writing;
    // Waits for the tracker write, so the sync is not told of a prayer that failed to be stored. A
    // failure here also ends the handling.
    if (targets.syncPrayerCompletion) {
      auto syncing = targets.syncPrayerCompletion(prayerText, status, day);
      co_await syncing;
    }
  }
  if (!response.payload || response.payload->empty()) co_return;
  if (!targets.onboardingComplete()) {
    ZandrelLogger::debug("Ignoring notification tap navigation because onboarding is incomplete");
    co_return;
  }
  if (!targets.isFeatureEnabled(FeatureFlag::iftarModalNotification2026)) co_return;
  // From here on failures are logged and swallowed, unlike those of the writes above.
  try {
    if (!payload) co_return;
    if (!isIftarModalEligibleNotification(*payload)) {
      ZandrelLogger::debug("Ignoring non-Maghrib or out-of-window notification tap: " + payload->prayerName);
      co_return;
    }
    auto reading = targets.pendingRequests();
    std::vector<platform::PendingNotificationRequest> pending = co_await reading;
    // Once Isha has been delivered it is no longer pending, so a late tap on the Maghrib
    // notification opens nothing.
    if (pendingIshaForIftar(pending, payload->time) && targets.openIftarOverMainTabs) {
      targets.openIftarOverMainTabs(2);
    }
  } catch (...) {
    ZandrelLogger::error("Error handling notification tap: " + describeError(std::current_exception()));
  }
}

runtime::Future<void> handleNotificationResponse(platform::NotificationResponse response) {
  if (!response.payload) co_return;
  // A substring search over the whole payload: these three letters anywhere in a local payload
  // would drop it too.
  if (response.payload->find("fcm") != std::string::npos) co_return;  // the push service's own
  auto handling = onDidReceiveNotificationResponse(std::move(response));
  co_await handling;
}

runtime::Future<bool> notificationTapBackground(platform::NotificationResponse response) {
  std::optional<NotificationPayload> payload = NotificationPayload::parse(response.payload);
  if (!response.actionId || !payload) co_return false;
  try {
    // A background worker has its own memory: the preference holder is set up here.
    auto initializing = platform::SharedPrefs::init();
    co_await initializing;
    int64_t status = statusOfAction(*response.actionId);
    NotificationTapTargets targets = NotificationTapTargets::current();
    if (!targets.recordPrayerHabit) throw core::StateError("The habit service is not available");
    // A name the tracker does not know is the habit service's to refuse (and log).
    DateTime day = normalizePrayerDate(payload->time);
    // Set and read only when the name is recognised; otherwise day keeps the calendar day from
    // above.
    PrayerName prayer;
    if (tryPrayerNameFromString(payload->prayerName, prayer)) {
      auto finding = prayerDayOfNotification(targets, prayer, payload->time);
      day = co_await finding;
    }
    auto recording = targets.recordPrayerHabit(
        day, payload->prayerName,
        status == kStatusOnTime ? PrayerHabitStatus::prayedOnTime : PrayerHabitStatus::prayedLate);
    co_await recording;
    co_return true;
  } catch (...) {
    ZandrelLogger::background("Notification action not recorded: " + describeError(std::current_exception()));
    co_return false;
  }
}

}  // namespace tessarin
