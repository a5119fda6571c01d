// The notification manager's prayer alarms: the per-prayer switches, the rebuild of the whole
// batch (with the Fajr smart alarm's requests), its summary and the checks of implausible
// times, and the drain of the host's record of alarm interactions.

#include <algorithm>
#include <cstdio>
#include <map>

#include "core/json.h"
#include "platform/permissions.h"
#include "platform/shared_preferences.h"
#include "platform/vendors.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/backend/managers/notifications/notification_prefs.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/services/prayer_alarm/pre_fajr_alarm_resolver.h"
#include "tessarin/utils/day_key_helper.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

using core::DateTime;
using core::Duration;

constexpr const char* kAnomalyCategory = "⏰ [ALARM_ANOMALY]";
constexpr const char* kFireAnomalyCategory = "⏰ [ALARM_FIRE_ANOMALY]";
// The prayers that can have an alarm, in day order; sunrise is left out. The loops below follow
// this order, which also decides between requests for the same moment.
constexpr PrayerTime kAlarmPrayers[] = {PrayerTime::fajr, PrayerTime::dhuhr, PrayerTime::asr, PrayerTime::maghrib,
                                        PrayerTime::isha};

using notification_prefs::storedInt;
using notification_prefs::storedString;
using notification_prefs::storedTrue;

platform::SharedPreferences& alarmPrefs() { return platform::SharedPrefs::instance(); }

bool isAlarmPrayer(PrayerTime p) { return std::find(std::begin(kAlarmPrayers), std::end(kAlarmPrayers), p) != std::end(kAlarmPrayers); }

std::optional<DateTime> timeOn(const PrayerTimeManager& prayers, PrayerTime p, int64_t days) {
  return notification_prefs::prayerTimeOn(prayers, p, days);
}

// Positive when `to` is the later one. 90 seconds give 1 and -90 seconds give -1, so anything
// under a full minute counts as 0.
int64_t wholeMinutes(const DateTime& from, const DateTime& to) {
  return (to - from).inMicroseconds() / Duration::minutes(1).inMicroseconds();  // toward zero
}

}  // namespace

// Reads the key that setPrayerAlarmEnabled writes, the notification type followed by "Alarm". A
// time outside kAlarmPrayers, such as sunrise, answers false without a look at the preferences.
bool NotificationManager::isPrayerAlarmEnabled(PrayerTime p) const {
  if (!isAlarmPrayer(p)) return false;
  return storedTrue(getNotificationType(p) + "Alarm");
}

// The index here counts six times of the day: 1 has no alarm and falls to the default, so Dhuhr is
// 2 and Isha 5. It is not the 0-4 slot of the tracker.
bool NotificationManager::isPrayerAlarmEnabledByIndex(int index) const {
  switch (index) {
    case 0: return isPrayerAlarmEnabled(PrayerTime::fajr);
    case 2: return isPrayerAlarmEnabled(PrayerTime::dhuhr);
    case 3: return isPrayerAlarmEnabled(PrayerTime::asr);
    case 4: return isPrayerAlarmEnabled(PrayerTime::maghrib);
    case 5: return isPrayerAlarmEnabled(PrayerTime::isha);
    default: return false;
  }
}

runtime::Future<void> NotificationManager::setPrayerAlarmEnabled(PrayerTime p, bool enabled, std::string source) {
  if (!isAlarmPrayer(p)) co_return;
  std::string type = getNotificationType(p);
  // Read before the write, for afterwards the old value is gone. Writing the same value again
  // still notifies the listeners but is not tracked as a toggle.
  bool old = isPrayerAlarmEnabled(p);
  auto writing = alarmPrefs().setBool(type + "Alarm", enabled);
  co_await writing;
  notifyListeners();
  // Runs on its own, so the switch does not wait for the authorization status or the analytics.
  // This method does not rebuild the alarm batch itself.
  if (old != enabled) trackPrayerAlarmToggled(type, enabled, std::move(source)).onComplete([](const auto&) {});
}

runtime::Future<void> NotificationManager::trackPrayerAlarmToggled(std::string prayer, bool enabled, std::string source) {
  // The caller drops the result, so a failure is logged here instead of being lost.
  try {
    auto asking = alarms_.currentAuthorizationStatus();
    std::string status = co_await asking;
    auto tracking = AnalyticsService::instance().trackWithMap(
        AnalyticsEvent::prayerAlarmToggled,
        core::Json{{"prayer", prayer}, {"enabled", enabled}, {"source", source}, {"auth_status", status}});
    co_await tracking;
  } catch (...) {
    ZandrelLogger::warning("prayer_alarm_toggled tracking failed: " + describeError(std::current_exception()));
  }
}

runtime::Future<bool> NotificationManager::reschedulePrayerAlarms(const PrayerTimeManager& prayers) {
  // The task holds `prayers` by reference and may start only after earlier tasks, so the object
  // must live until the returned future completes.
  return enqueueSchedulingTask(prayers, [this, &prayers] { return reschedulePrayerAlarmsTask(prayers); });
}

runtime::Future<bool> NotificationManager::reschedulePrayerAlarmsTask(const PrayerTimeManager& prayers) {
  auto loading = deps_.loadLocalizations();
  // Held by this coroutine for as long as the rebuild runs, because schedulePrayerAlarms keeps a
  // mere reference to the texts across its waits.
  std::shared_ptr<AppLocalizations> l10n = co_await loading;
  auto rebuilding = schedulePrayerAlarms(prayers, *l10n);
  co_await rebuilding;
  // True means the rebuild ran to its end, not that alarms were set: it also returns normally when
  // alarms are unavailable or the batch failed and was logged.
  co_return true;
}

std::string NotificationManager::prayerName(PrayerTime p, const AppLocalizations& l10n) {
  switch (p) {
    case PrayerTime::fajr: return l10n.fajr();
    case PrayerTime::sunrise: return l10n.sunrise();
    case PrayerTime::dhuhr: return l10n.dhuhr();
    case PrayerTime::asr: return l10n.asr();
    case PrayerTime::maghrib: return l10n.maghrib();
    case PrayerTime::isha: return l10n.isha();
    default: return l10n.prayer();
  }
}

// The inverse of getNotificationType for the five alarm prayers, found by trying each; a kind that
// belongs to none of them gives none.
std::optional<PrayerTime> NotificationManager::prayerForKind(const std::string& kind) {
  for (PrayerTime p : kAlarmPrayers) {
    if (getNotificationType(p) == kind) return p;
  }
  return std::nullopt;
}

std::string NotificationManager::formatLocalHm(const DateTime& t) {
  // "HH:MM" takes five characters and the terminator, so 8 bytes are enough; 5:07 becomes "05:07".
  char b[8];
  std::snprintf(b, sizeof b, "%02d:%02d", t.hour(), t.minute());
  return b;
}

void NotificationManager::appendFajrSmartAlarmRequests(std::vector<PrayerAlarmRequest>& requests,
                                                       const PrayerTimeManager& prayers, const DateTime& now,
                                                       const AppLocalizations& l10n) const {
  if (!storedTrue("fajrSmartAlarmEnabled")) return;
  int64_t offset = storedInt("fajrSmartAlarmDuration", 0);
  // A missing duration reads as 0, which is accepted and means no shift from the reference; a
  // negative value adds no requests.
  if (offset < 0) return;
  PreFajrAlarmResolver resolver;
  resolver.offset = offset;
  // Only the exact words "after" and "Sunrise" select those choices. A missing or different value
  // means before, and Fajr.
  resolver.direction = storedString("fajrSmartAlarmDirection") == "after" ? PreFajrDirection::after : PreFajrDirection::before;
  resolver.reference = storedString("fajrSmartAlarmReference") == "Sunrise" ? PreFajrReference::sunrise : PreFajrReference::fajr;
  resolver.lookup = scheduleLookupOf(prayers);
  // A missing sound counts as "adhan" and gets the audio file; any other stored value leaves the
  // request without a sound name.
  std::optional<std::string> sound = storedString("fajrSmartAlarmSound").value_or("adhan") == "adhan"
                                         ? std::optional<std::string>("fajr_athan.mp3")
                                         : std::nullopt;
  // Today and the next eight days, the same span as the prayer alarms in schedulePrayerAlarms.
  for (int d = 0; d < 9; ++d) {
    std::optional<DateTime> a = resolver.fireDateForDay(d);
    // The date is tested first because the floor check dereferences it. A day without a fire date,
    // or one that fails the floor, is skipped and the later days are still tried.
    if (!a || !resolver.passesSunriseFloor(*a, d)) continue;
    if (a->isAfter(now)) requests.push_back({*a, l10n.fajrSmartAlarm(), "fajr_smart_alarm", sound});
  }
}

void NotificationManager::clearFajrSmartAlarmConfig() {
  // The removals are started without waiting, and their outcome is ignored.
  for (const char* key : kFajrSmartAlarmKeys) alarmPrefs().remove(key).onComplete([](const auto&) {});
  notifyListeners();
}

std::optional<core::Json> NotificationManager::detectAlarmAnomaly(const PrayerAlarmRequest& r,
                                                                  const PrayerTimeManager& prayers,
                                                                  const DateTime& reference) const {
  DateTime fire = r.fireDate.toLocal();
  // The day offset is counted from the reference's calendar day, so the alarm is compared with the
  // prayer times of the day on which it fires.
  int64_t d = calendarDaysUntil(reference, fire);
  if (r.kind == "fajr_smart_alarm") {
    std::optional<DateTime> sunrise = timeOn(prayers, PrayerTime::sunrise, d);
    // With a known sunrise, firing exactly at sunrise already counts as an anomaly. Without one
    // the hour decides: 09:59 passes and 10:00 does not.
    bool anomaly = sunrise ? !fire.isBefore(*sunrise) : fire.hour() > 9;
    if (!anomaly) return std::nullopt;
    // Fajr is looked up only when sunrise is missing, and serves the wording and the delta; it
    // plays no part in the decision above.
    std::optional<DateTime> fajr = sunrise ? std::nullopt : timeOn(prayers, PrayerTime::fajr, d);
    std::string expected = sunrise ? "before " + formatLocalHm(*sunrise) + " sunrise"
                           : fajr  ? "before " + formatLocalHm(*fajr) + " Fajr"
                                   : "pre-dawn (<= 09:59)";
    // The delta is measured from the time named in the text: sunrise at 06:10 and an alarm at
    // 06:40 give 30. With neither time known it is 0.
    std::optional<DateTime> ref = sunrise ? sunrise : fajr;
    return core::Json{{"kind", r.kind},
                      {"reason", "outside_dawn_window"},
                      {"days_ahead", d},
                      {"actual_local", formatLocalHm(fire)},
                      {"expected_local", expected},
                      {"hour_local", fire.hour()},
                      {"max_dawn_hour", 9},
                      {"delta_minutes", ref ? wholeMinutes(*ref, fire) : 0}};
  }
  std::optional<PrayerTime> prayer = prayerForKind(r.kind);
  if (!prayer) return std::nullopt;
  std::optional<DateTime> p = timeOn(prayers, *prayer, d);
  if (!p) return std::nullopt;
  int64_t delta = wholeMinutes(*p, fire);
  // A drift of up to 60 whole minutes either way is accepted. For a prayer at 13:05, an alarm at
  // 14:05 passes, and one at 14:10 gives 65 and is reported.
  if (std::llabs(delta) <= 60) return std::nullopt;
  return core::Json{{"kind", r.kind},
                    {"reason", "prayer_time_drift"},
                    {"days_ahead", d},
                    {"actual_local", formatLocalHm(fire)},
                    {"expected_local", formatLocalHm(*p)},
                    {"hour_local", fire.hour()},
                    {"expected_hour", p->hour()},
                    {"delta_minutes", delta}};
}

std::vector<core::Json> NotificationManager::buildAlarmAnomalyReports(const std::vector<PrayerAlarmRequest>& requests,
                                                                      const PrayerTimeManager& prayers,
                                                                      const DateTime& reference) {
  // The map sorts by kind, so this list keeps the order in which the kinds first turned up, and
  // the reports follow it.
  std::vector<std::string> order;
  std::map<std::string, std::vector<core::Json>> groups;
  for (const auto& r : requests) {
    auto anomaly = detectAlarmAnomaly(r, prayers, reference);
    if (!anomaly) continue;
    if (!groups.count(r.kind)) order.push_back(r.kind);
    groups[r.kind].push_back(std::move(*anomaly));
  }
  std::vector<core::Json> reports;
  for (const std::string& kind : order) {
    const auto& entries = groups[kind];
    const core::Json& first = entries.front();
    // The entries of one kind share one reason, as detectAlarmAnomaly picks its branch by kind;
    // the first speaks for the group.
    std::string reason = first["reason"].get<std::string>();
    // Building has a side effect: a kind and reason already in the set is skipped, so a second
    // call with the same requests returns no reports for it. This keeps repeated rebuilds from
    // reporting the same thing again.
    if (!reportedAlarmAnomalies_.insert(kind + "|" + reason).second) continue;
    // The text describes the first entry, which is the earliest alarm when the requests come
    // sorted: fires 06:40, expected before 06:10 sunrise (Δ 30m, +1d).
    std::string message = "Alarm \"" + kind + "\" scheduled outside expected window: fires " +
                          first["actual_local"].get<std::string>() + ", expected " +
                          first["expected_local"].get<std::string>() + " (Δ " +
                          std::to_string(first["delta_minutes"].get<int64_t>()) + "m, +" +
                          std::to_string(first["days_ahead"].get<int64_t>()) + "d)";
    // Three entries give " [+2 more]", the first being described already.
    if (entries.size() > 1) message += " [+" + std::to_string(entries.size() - 1) + " more]";
    reports.push_back(core::Json{{"kind", kind},
                                 {"reason", reason},
                                 {"count", int64_t(entries.size())},
                                 {"entries", entries},
                                 {"message", message}});
  }
  return reports;
}

void NotificationManager::reportAlarmAnomalies(const std::vector<PrayerAlarmRequest>& requests,
                                               const PrayerTimeManager& prayers, const DateTime& reference) {
  for (const core::Json& report : buildAlarmAnomalyReports(requests, prayers, reference)) {
    std::string message = report["message"].get<std::string>();
    std::string kind = report["kind"].get<std::string>();
    ZandrelLogger::log(message, kAnomalyCategory, LogLevel::warning);
    platform::CrashScope scope;
    // Holds the kind but not the message, whose times differ from one report to the next.
    scope.fingerprint = {"alarm_anomaly", kind};
    scope.setContext("alarm_anomaly", core::Json{{"kind", kind},
                                                 {"reason", report["reason"]},
                                                 {"count", report["count"]},
                                                 {"entries", report["entries"]}});
    platform::Vendors::crashReporter().captureMessage(message, platform::CrashLevel::warning, scope).onComplete([](const auto&) {});
  }
}

core::Json NotificationManager::buildAlarmBatchSummary(platform::PermissionStatus permission, const DateTime& reference,
                                                       const std::vector<PrayerAlarmRequest>& requests,
                                                       const std::optional<PrayerAlarmBatchResult>& result) const {
  core::Json entries = core::Json::array();
  // At most twelve requests are listed, while the total below still counts the whole batch.
  for (size_t i = 0; i < requests.size() && i < 12; ++i) {
    DateTime fire = requests[i].fireDate.toLocal();
    entries.push_back({{"kind", requests[i].kind},
                       {"hour_local", fire.hour()},
                       {"minute", fire.minute()},
                       {"days_ahead", calendarDaysUntil(reference, fire)}});
  }
  // Without a result, after a failure or a cancelled empty batch, the total falls back to the
  // number of requests: a failed batch of 40 shows 40 total, 0 scheduled and 0 failed. The
  // authorization is a constant because schedulePrayerAlarms gets this far only when it is
  // "authorized".
  return core::Json{{"total", result ? result->requested : int64_t(requests.size())},
                    {"scheduled", result ? result->scheduled : 0},
                    {"failed", result ? result->failed : 0},
                    {"notif_permission", std::string(platform::toString(permission))},
                    {"alarm_auth_status", "authorized"},
                    {"smart_alarm_enabled", storedTrue("fajrSmartAlarmEnabled")},
                    {"entries", entries}};
}

runtime::Future<void> NotificationManager::schedulePrayerAlarms(const PrayerTimeManager& prayers,
                                                                const AppLocalizations& l10n) {
  auto checking = alarms_.isAvailable();
  bool available = co_await checking;
  if (!available) co_return;
  auto asking = alarms_.currentAuthorizationStatus();
  std::string status = co_await asking;
  // A refusal turns the stored switches off as well, so the settings do not show alarms that
  // cannot ring. Each change is tracked with "permission_revoked" as its source, and the smart
  // alarm's settings are removed too.
  if (status == "denied") {
    for (PrayerTime p : kAlarmPrayers) {
      if (!isPrayerAlarmEnabled(p)) continue;
      auto switching = setPrayerAlarmEnabled(p, false, "permission_revoked");
      co_await switching;
    }
    clearFajrSmartAlarmConfig();
    auto cancelling = alarms_.cancelAll();
    co_await cancelling;
    co_return;
  }
  // Any other status, such as one not decided yet, leaves the switches and the alarms already set
  // as they are.
  if (status != "authorized") co_return;

  // One moment serves the whole rebuild, so the past-time tests, the day offsets and the anomaly
  // checks agree even if the waits below take a while.
  DateTime now = DateTime::now().toLocal();
  std::vector<PrayerAlarmRequest> requests;
  auto reading = platform::Permissions::status(platform::Permission::notification);
  platform::PermissionStatus permission = co_await reading;
  // The notification permission governs the prayer alarms alone; the smart alarm's requests are
  // added below without it.
  if (permission == platform::PermissionStatus::granted) {
    for (PrayerTime p : kAlarmPrayers) {
      if (!isPrayerAlarmEnabled(p)) continue;
      std::string title = prayerName(p, l10n);
      std::string kind = getNotificationType(p);
      // Five prayers over nine days make at most 45 requests, and the smart alarm can add 9 more,
      // 54 before the cut to kMaxAlarms.
      for (int d = 0; d < 9; ++d) {
        std::optional<DateTime> t = timeOn(prayers, p, d);
        // Today's prayers that have already passed, or start exactly now, are left out, as is a
        // day without a known time.
        if (!t || !t->isAfter(now)) continue;
        requests.push_back({*t, title, kind, prayerAlarmSoundFor(kind)});
      }
    }
  }
  appendFajrSmartAlarmRequests(requests, prayers, now, l10n);
  // Sorting has to come before the cut, so that the alarms dropped are the most distant ones. It
  // is stable: at equal times a prayer alarm stays ahead of the smart alarm, which was appended
  // later.
  std::stable_sort(requests.begin(), requests.end(),
                   [](const PrayerAlarmRequest& a, const PrayerAlarmRequest& b) { return a.fireDate < b.fireDate; });
  if (requests.size() > kMaxAlarms) requests.resize(kMaxAlarms);

  std::optional<PrayerAlarmBatchResult> result;
  try {
    if (!requests.empty()) {
      auto scheduling = alarms_.scheduleBatch(requests, l10n.prayerAlarmStopButton(), l10n.prayerAlarmOpenButton());
      result = co_await scheduling;
    } else {
      // With nothing to schedule, the alarms of an earlier batch are cancelled explicitly;
      // otherwise switching off the last alarm would leave them set.
      auto cancelling = alarms_.cancelAll();
      co_await cancelling;
    }
  } catch (...) {
    ZandrelLogger::warning("Prayer alarm scheduling failed: " + describeError(std::current_exception()));
    // Makes the summary below report nothing scheduled. The failure ends here, so the context, the
    // breadcrumb and the anomaly checks still follow.
    result.reset();
  }
  core::Json summary = buildAlarmBatchSummary(permission, now, requests, result);
  auto& crash = platform::Vendors::crashReporter();
  crash.setContext("alarm_batch", summary);
  crash.addBreadcrumb({"Prayer alarm batch scheduled",
                       "alarm",
                       platform::CrashLevel::info,
                       {{"total", std::to_string(summary["total"].get<int64_t>())},
                        {"scheduled", std::to_string(summary["scheduled"].get<int64_t>())},
                        {"failed", std::to_string(summary["failed"].get<int64_t>())}}});
  // Checks the list after the cut, so requests beyond kMaxAlarms are not reported.
  reportAlarmAnomalies(requests, prayers, now);
}

runtime::Future<void> NotificationManager::drainAndReportAlarmFires() {
  auto consuming = alarms_.consumeAlarmInteractions();
  std::vector<AlarmInteraction> interactions = co_await consuming;
  for (const auto& i : interactions) {
    // The noon test below makes sense only for the two dawn kinds; a Dhuhr or Isha alarm is
    // expected in the afternoon or evening.
    if (i.kind != "fajr" && i.kind != "fajr_smart_alarm") continue;
    DateTime scheduled = i.scheduledFireDate.toLocal();
    DateTime acted = i.interactedAt.toLocal();
    // Judged by the scheduled time, not by when the user reacted: an alarm for 05:10 answered at
    // 13:00 is passed over, while one for 17:10 is reported.
    if (scheduled.hour() < 12) continue;
    std::string message = "Pre-dawn alarm \"" + i.kind + "\" confirmed fired in the PM: rang " + formatLocalHm(scheduled) +
                          ", user acted " + formatLocalHm(acted);
    ZandrelLogger::log(message, kFireAnomalyCategory, LogLevel::warning);
    platform::CrashScope scope;
    scope.fingerprint = {"alarm_fire_anomaly", i.kind};
    // The delta runs from the scheduled time to the reaction: 17:10 and 17:25 give 15. Unlike the
    // scheduling anomalies, these are not limited to one report per kind.
    scope.setContext("alarm_fire_anomaly", core::Json{{"kind", i.kind},
                                                      {"scheduled_hour_local", scheduled.hour()},
                                                      {"interacted_hour_local", acted.hour()},
                                                      {"delta_minutes", wholeMinutes(scheduled, acted)}});
    platform::Vendors::crashReporter().captureMessage(message, platform::CrashLevel::warning, scope).onComplete([](const auto&) {});
  }
}

}  // namespace tessarin
