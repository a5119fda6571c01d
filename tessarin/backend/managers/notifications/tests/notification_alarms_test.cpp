// The prayer-alarm rebuild at a fixed place and moment against a recording host, its summary and
// anomaly reports, and the drain of alarm interactions.

#include <gtest/gtest.h>

#include "core/json.h"
#include "tessarin/backend/managers/notifications/tests/notification_test_support.h"
#include "tessarin/services/prayer_alarm/prayer_alarm_service.h"

namespace tessarin {
namespace {

using core::DateTime;
using core::Duration;

// Fixture for the alarm tests. A test first fixes place and moment, sets its switches and builds
// the notification manager, then puts a host in place and calls rebuild(). What the host was asked
// and what crash reporting received are the two results the tests compare.
class AlarmTest : public testing::NotificationTest {
 protected:
  // The base set-up comes first because it provides crash; reporting is then enabled so that
  // contexts, breadcrumbs and events are recorded.
  void SetUp() override {
    NotificationTest::SetUp();
    crash->setEnabled(true);
  }
  // A recording host in place of the alarm centre.
  platform::testing::FakeHostChannel& recordingHost(const std::string& status = "authorized") {
    host.emplace(PrayerAlarmService::kChannel);
    host->answer("isAvailable", true);
    host->answer("authorizationStatus", status);
    // Reports as many alarms scheduled as were requested, so a batch of 8 comes back as 8
    // scheduled and 0 failed, and the summary counts follow from the batch size.
    host->handle("scheduleBatch", [](const platform::MethodCall& call) {
      int64_t n = int64_t(call.arguments()["alarms"].size());
      return runtime::Future<core::Json>::value(core::Json{{"requested", n}, {"scheduled", n}, {"failed", 0}});
    });
    host->answer("cancelAll", core::Json{{"failed", 0}, {"remaining", 0}, {"verified", true}});
    return *host;
  }
  // Needs the manager and the notification manager to exist already, since it dereferences both.
  // It runs the alarm part alone, without the local notifications.
  void rebuild() {
    auto l10n = lookupAppLocalizations("en");
    await(notifications->schedulePrayerAlarms(*manager, *l10n));
  }
  std::vector<std::string> hostMethods() { return host->methods(); }
  // The last context set under the name wins, so after several rebuilds the newest summary is
  // read. If none was set the result is null, and comparisons with expected values fail.
  core::Json lastContext(const std::string& name) {
    core::Json found;
    for (const auto& c : crash->callsNamed("setContext")) {
      if (c.args.value("name", "") == name) found = c.args["value"];
    }
    return found;
  }
  // Empty until recordingHost() is called; hostMethods() dereferences it, so tests on the real
  // alarm centre must not use that helper.
  std::optional<platform::testing::FakeHostChannel> host;
};

// The alarm horizon is nine days, today included. At 10:00 today's Fajr has passed, which leaves
// days 1 to 8 and so eight requests. The exact method list also shows that the batch is sent
// without a cancelAll before it.
TEST_F(AlarmTest, AtTenWithOnlyFajrOnOneBatchOfEightFajrRequests) {
  place(21.4225, 39.8262, "Asia/Riyadh", DateTime::local(2026, 3, 1, 10));
  on({"fajrAlarm"});
  notificationManager();
  recordingHost();
  rebuild();
  EXPECT_EQ(hostMethods(), (std::vector<std::string>{"isAvailable", "authorizationStatus", "scheduleBatch"}));
  const core::Json& args = host->calls().back().arguments;
  ASSERT_EQ(args["alarms"].size(), 8u);
  EXPECT_EQ(args["stopLabel"], lookupAppLocalizations("en")->prayerAlarmStopButton());
  EXPECT_EQ(args["openLabel"], lookupAppLocalizations("en")->prayerAlarmOpenButton());
  // Entry d belongs to day d + 1, because today has no entry: index 0 is tomorrow's Fajr and index
  // 7 the one eight days ahead.
  for (size_t d = 0; d < 8; ++d) {
    const core::Json& a = args["alarms"][d];
    EXPECT_EQ(a["kind"], "fajr");
    EXPECT_EQ(a["title"], "Fajr");
    EXPECT_EQ(a["soundName"], "fajr_athan.mp3");
    ASSERT_TRUE(a["fireDate"].is_number_integer());
    DateTime expected = manager->getPrayerTime(PrayerTime::fajr, Duration::days(int64_t(d) + 1));
    // The host takes whole seconds since the epoch, so the microseconds are divided by 1000000 and
    // any fraction is dropped.
    EXPECT_EQ(a["fireDate"].get<int64_t>(), expected.microsecondsSinceEpoch() / 1000000);
  }
  core::Json summary = lastContext("alarm_batch");
  EXPECT_EQ(summary["total"], 8);
  EXPECT_EQ(summary["scheduled"], 8);
  EXPECT_EQ(summary["notif_permission"], "granted");
  EXPECT_EQ(summary["alarm_auth_status"], "authorized");
  EXPECT_EQ(summary["smart_alarm_enabled"], false);
  EXPECT_EQ(summary["entries"][0]["days_ahead"], 1);
  auto crumbs = crash->callsNamed("addBreadcrumb");
  ASSERT_FALSE(crumbs.empty());
  EXPECT_NE(crumbs.back().args.dump().find("Prayer alarm batch scheduled"), std::string::npos);
  EXPECT_TRUE(crash->events().empty()) << "no anomaly";
}

// With no alarm switched on, the host gets cancelAll in place of an empty batch, which clears
// alarms left from earlier runs. The summary is still written, with zeros, so it does not keep the
// counts of an older batch.
TEST_F(AlarmTest, AllOffCancelsAllAndSummarisesZeros) {
  place(21.4225, 39.8262, "Asia/Riyadh", DateTime::local(2026, 3, 1, 10));
  notificationManager();
  recordingHost();
  rebuild();
  EXPECT_EQ(hostMethods(), (std::vector<std::string>{"isAvailable", "authorizationStatus", "cancelAll"}));
  core::Json summary = lastContext("alarm_batch");
  EXPECT_EQ(summary["total"], 0);
  EXPECT_EQ(summary["scheduled"], 0);
  EXPECT_EQ(summary["failed"], 0);
}

// An undecided answer must not be taken for a refusal. An unavailable host ends the run after the
// first question and an unknown status after the second; in both cases nothing is scheduled or
// cancelled and the user's switch stays on.
TEST_F(AlarmTest, UnavailableOrUnknownStatusChangesNothing) {
  place(21.4225, 39.8262, "Asia/Riyadh", DateTime::local(2026, 3, 1, 10));
  on({"fajrAlarm"});
  notificationManager();
  recordingHost().answer("isAvailable", false);
  rebuild();
  EXPECT_EQ(hostMethods(), std::vector<std::string>{"isAvailable"});
  // This fresh host answers isAvailable with true again, so the run gets as far as the status
  // question.
  recordingHost().answer("authorizationStatus", nullptr);  // "unknown"
  rebuild();
  EXPECT_EQ(hostMethods(), (std::vector<std::string>{"isAvailable", "authorizationStatus"}));
  EXPECT_EQ(prefs->getBool("fajrAlarm"), true);
}

// A refusal is final for the stored choices: the prayer switches go to false, while the three
// smart alarm keys are removed altogether. Alarms already set are cancelled once for the whole run
// and not once per switch.
TEST_F(AlarmTest, DeniedSwitchesOffClearsTheSmartAlarmAndCancelsOnce) {
  place(21.4225, 39.8262, "Asia/Riyadh", DateTime::local(2026, 3, 1, 10));
  on({"fajrAlarm", "ishaAlarm", "fajrSmartAlarmEnabled"});
  prefs->setInt("fajrSmartAlarmDuration", 30).onComplete([](const auto&) {});
  prefs->setString("fajrSmartAlarmSound", "system").onComplete([](const auto&) {});
  // Analytics has to be running before the rebuild, or the toggle events checked below would not
  // be captured.
  await(AnalyticsService::instance().initialize(true));
  notificationManager();
  recordingHost("denied");
  int notified = 0;
  notifications->addListener([&] { ++notified; });
  rebuild();
  EXPECT_EQ(prefs->getBool("fajrAlarm"), false);
  EXPECT_EQ(prefs->getBool("ishaAlarm"), false);
  for (const char* k : {"fajrSmartAlarmEnabled", "fajrSmartAlarmDuration", "fajrSmartAlarmSound"}) {
    EXPECT_FALSE(prefs->containsKey(k)) << k;
  }
  auto methods = hostMethods();
  EXPECT_EQ(std::count(methods.begin(), methods.end(), "cancelAll"), 1);
  EXPECT_EQ(std::count(methods.begin(), methods.end(), "scheduleBatch"), 0);
  auto toggles = capturedProperties("prayer_alarm_toggled");
  // Two prayer alarms were on, so there are two events, in prayer order; clearing the smart alarm
  // adds none under this event name.
  ASSERT_EQ(toggles.size(), 2u);
  EXPECT_EQ(toggles[0]["prayer"], "fajr");
  EXPECT_EQ(toggles[0]["source"], "permission_revoked");
  EXPECT_EQ(toggles[0]["enabled"], false);
  EXPECT_EQ(toggles[1]["prayer"], "isha");
  EXPECT_GE(notified, 3);
}

// Without notification permission the ordinary prayer alarms are left out although two of them are
// switched on, and the smart alarm alone remains. It keeps the same horizon, so eight entries are
// expected.
TEST_F(AlarmTest, WithoutNotificationPermissionOnlyTheSmartAlarm) {
  place(21.4225, 39.8262, "Asia/Riyadh", DateTime::local(2026, 3, 1, 10));
  on({"fajrAlarm", "dhuhrAlarm", "fajrSmartAlarmEnabled"});
  prefs->setInt("fajrSmartAlarmDuration", 20).onComplete([](const auto&) {});
  prefs->setString("fajrSmartAlarmSound", "system").onComplete([](const auto&) {});
  permissions->answer("status", "denied");
  notificationManager();
  recordingHost();
  rebuild();
  const core::Json& alarms = host->calls().back().arguments["alarms"];
  ASSERT_EQ(alarms.size(), 8u);  // today's has passed
  for (const auto& a : alarms) {
    EXPECT_EQ(a["kind"], "fajr_smart_alarm");
    EXPECT_EQ(a["title"], "Fajr Smart Alarm");
    // The stored sound "system" is passed on by leaving soundName out, where an ordinary Fajr
    // alarm names its athan file.
    EXPECT_FALSE(a.contains("soundName"));
  }
  // The offset counts back from Fajr: with 20 minutes, a Fajr at 05:20 would ring at 05:00.
  EXPECT_EQ(alarms[0]["fireDate"].get<int64_t>(),
            (manager->getPrayerTime(PrayerTime::fajr, Duration::days(1)) - Duration::minutes(20)).microsecondsSinceEpoch() / 1000000);
  EXPECT_EQ(lastContext("alarm_batch")["notif_permission"], "denied");
  EXPECT_EQ(lastContext("alarm_batch")["smart_alarm_enabled"], true);
}

// An offset of -5 would place the alarm five minutes after Fajr, so it is refused while the
// requests are built. The append method is called directly, and no host is needed.
TEST_F(AlarmTest, ANegativeSmartAlarmOffsetAppendsNothing) {
  place(21.4225, 39.8262, "Asia/Riyadh", DateTime::local(2026, 3, 1, 10));
  on({"fajrSmartAlarmEnabled"});
  prefs->setInt("fajrSmartAlarmDuration", -5).onComplete([](const auto&) {});
  notificationManager();
  std::vector<PrayerAlarmRequest> requests;
  notifications->appendFajrSmartAlarmRequests(requests, *manager, DateTime::now(), *lookupAppLocalizations("en"));
  EXPECT_TRUE(requests.empty());
}

// Covers two rules: an ordinary alarm is measured against its prayer time, the smart alarm against
// the dawn window. detectAlarmAnomaly judges one request; buildAlarmAnomalyReports groups a batch
// and remembers what it has reported.
TEST_F(AlarmTest, DriftIsReportedOncePerKindAndReason) {
  place(21.4225, 39.8262, "Asia/Riyadh", DateTime::local(2026, 3, 1, 10));
  auto& m = notificationManager();
  DateTime reference = DateTime::now();
  DateTime dhuhr = manager->getPrayerTime(PrayerTime::dhuhr);
  // The tolerance is 60 minutes to either side, inclusive, so 61 is the first whole minute
  // reported. A kind that names no known prayer has no expected time and is not judged.
  EXPECT_FALSE(m.detectAlarmAnomaly({dhuhr + Duration::minutes(60), "Dhuhr", "dhuhr", {}}, *manager, reference));
  EXPECT_FALSE(m.detectAlarmAnomaly({dhuhr - Duration::minutes(60), "Dhuhr", "dhuhr", {}}, *manager, reference));
  auto drift = m.detectAlarmAnomaly({dhuhr + Duration::minutes(61), "Dhuhr", "dhuhr", {}}, *manager, reference);
  ASSERT_TRUE(drift);
  EXPECT_EQ((*drift)["reason"], "prayer_time_drift");
  EXPECT_EQ((*drift)["delta_minutes"], 61);
  EXPECT_EQ((*drift)["days_ahead"], 0);
  EXPECT_EQ((*drift)["expected_local"], NotificationManager::formatLocalHm(dhuhr));
  EXPECT_FALSE(m.detectAlarmAnomaly({dhuhr, "x", "unknown_kind", {}}, *manager, reference));

  // The smart alarm must ring strictly before sunrise: at sunrise itself it is an anomaly, one
  // second earlier it is not.
  DateTime sunrise = manager->getPrayerTime(PrayerTime::sunrise, Duration::days(1));
  auto dawn = m.detectAlarmAnomaly({sunrise, "Smart", "fajr_smart_alarm", {}}, *manager, reference);
  ASSERT_TRUE(dawn);
  EXPECT_EQ((*dawn)["reason"], "outside_dawn_window");
  EXPECT_EQ((*dawn)["expected_local"], "before " + NotificationManager::formatLocalHm(sunrise) + " sunrise");
  EXPECT_EQ((*dawn)["max_dawn_hour"], 9);
  EXPECT_FALSE(m.detectAlarmAnomaly({sunrise - Duration::seconds(1), "Smart", "fajr_smart_alarm", {}}, *manager, reference));

  DateTime asr = manager->getPrayerTime(PrayerTime::asr, Duration::days(1));
  std::vector<PrayerAlarmRequest> batch = {{dhuhr + Duration::minutes(61), "Dhuhr", "dhuhr", {}}};
  // The three Asr entries are 90, 91 and 92 minutes late, all past the tolerance. They share kind
  // and reason, so they fall into one report despite their different delays.
  for (int i = 0; i < 3; ++i) batch.push_back({asr + Duration::minutes(90 + i), "Asr", "asr", {}});
  auto reports = m.buildAlarmAnomalyReports(batch, *manager, reference);
  // Four anomalies make two reports. The Dhuhr one appears although the same drift was detected
  // above, so detection alone does not mark a kind as reported.
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0]["message"], "Alarm \"dhuhr\" scheduled outside expected window: fires " +
                                       NotificationManager::formatLocalHm(dhuhr + Duration::minutes(61)) + ", expected " +
                                       NotificationManager::formatLocalHm(dhuhr) + " (Δ 61m, +0d)");
  EXPECT_EQ(reports[1]["count"], 3);
  std::string asrMessage = reports[1]["message"];
  // The first Asr alarm is spelled out and the other two are counted in the suffix, which matches
  // the count of 3.
  EXPECT_TRUE(asrMessage.ends_with("d) [+2 more]")) << asrMessage;
  // The memory lives in the manager, so the same batch given again yields nothing.
  EXPECT_TRUE(m.buildAlarmAnomalyReports(batch, *manager, reference).empty()) << "once per kind and reason";
}

// The clean rebuild comes first to show that an offset of 0 raises no event; the single event
// counted afterwards must therefore come from the late Isha.
TEST_F(AlarmTest, AnomaliesOfABatchGoToTheLogAndCrashReporting) {
  place(21.4225, 39.8262, "Asia/Riyadh", DateTime::local(2026, 3, 1, 10));
  on({"fajrSmartAlarmEnabled"});
  prefs->setInt("fajrSmartAlarmDuration", 0).onComplete([](const auto&) {});
  notificationManager();
  recordingHost();
  rebuild();  // Fajr itself: well before sunrise, no anomaly
  EXPECT_TRUE(crash->events().empty());
  auto& m = *notifications;
  // Three hours are a drift of 180 minutes, well over the tolerance of 60.
  DateTime late = manager->getPrayerTime(PrayerTime::isha, Duration::days(2)) + Duration::hours(3);
  m.reportAlarmAnomalies({{late, "Isha", "isha", {}}}, *manager, DateTime::now());
  ASSERT_EQ(crash->events().size(), 1u);
  const auto& e = crash->events()[0];
  EXPECT_EQ(e.event.level, platform::CrashLevel::warning);
  // The fingerprint carries the kind but no times, so events for the same prayer group together
  // however large the drift is.
  EXPECT_EQ(e.scope.fingerprint, (std::vector<std::string>{"alarm_anomaly", "isha"}));
  EXPECT_TRUE(e.scope.contexts.count("alarm_anomaly"));
  EXPECT_TRUE(loggedContaining(LogLevel::warning, "Alarm \"isha\" scheduled outside expected window"));
}

// Of the three interactions one is reported. Fajr at 04:30 is in the morning, and Asr at 15:30 is
// not a pre-dawn kind, so its afternoon hour is normal; Fajr at 16:30 is the anomaly.
TEST_F(AlarmTest, AfternoonFajrFiresAreReported) {
  place(21.4225, 39.8262, "Asia/Riyadh", DateTime::local(2026, 3, 1, 18));
  notificationManager();
  recordingHost();
  auto epoch = [](DateTime t) { return t.microsecondsSinceEpoch() / 1000000; };
  host->answer("consumeAlarmInteractions",
               core::Json::array({{{"kind", "fajr"}, {"scheduledFireDate", epoch(DateTime::local(2026, 3, 1, 4, 30))},
                                   {"interactedAt", epoch(DateTime::local(2026, 3, 1, 4, 31))}},
                                  {{"kind", "fajr"}, {"scheduledFireDate", epoch(DateTime::local(2026, 3, 1, 16, 30))},
                                   {"interactedAt", epoch(DateTime::local(2026, 3, 1, 16, 42))}},
                                  {{"kind", "asr"}, {"scheduledFireDate", epoch(DateTime::local(2026, 3, 1, 15, 30))},
                                   {"interactedAt", epoch(DateTime::local(2026, 3, 1, 15, 31))}}}));
  await(notifications->drainAndReportAlarmFires());
  ASSERT_EQ(crash->events().size(), 1u);
  const auto& e = crash->events()[0];
  EXPECT_EQ(e.event.message, "Pre-dawn alarm \"fajr\" confirmed fired in the PM: rang 16:30, user acted 16:42");
  EXPECT_EQ(e.scope.fingerprint, (std::vector<std::string>{"alarm_fire_anomaly", "fajr"}));
  const core::Json& context = *e.scope.contexts.at("alarm_fire_anomaly");
  EXPECT_EQ(context["scheduled_hour_local"], 16);
  EXPECT_EQ(context["interacted_hour_local"], 16);
  // From ringing at 16:30 to the user's action at 16:42.
  EXPECT_EQ(context["delta_minutes"], 12);
}

// Runs against the alarm centre itself, so the counts are alarms really held there and not the
// requests of one call.
TEST_F(AlarmTest, SwitchesAndTheFullRunOnTheHostsAlarmService) {
  place(21.4225, 39.8262, "Asia/Riyadh", DateTime::local(2026, 3, 1, 10));
  on({"fajrAlarm", "dhuhrAlarm", "asrAlarm", "maghribAlarm", "ishaAlarm", "sunriseNotifications"});
  prefs->setBool("sunriseAlarm", true).onComplete([](const auto&) {});
  auto& m = notificationManager();
  // Index 1 is sunrise, which has no alarm: the stored true is ignored when read, and the later
  // attempt to switch it off leaves the key untouched.
  EXPECT_FALSE(m.isPrayerAlarmEnabledByIndex(1));
  EXPECT_TRUE(m.isPrayerAlarmEnabledByIndex(0));
  EXPECT_FALSE(m.isPrayerAlarmEnabled(PrayerTime::sunrise));
  alarmCentre->setAuthorization("authorized");
  ASSERT_TRUE(await(m.resetAndScheduleNotifications(*manager)));
  auto alarms = alarmCentre->alarms();
  // 5 times 9 is 45, less today's Fajr, gives 44. The first one is then today's Dhuhr.
  EXPECT_EQ(alarms.size(), 44u);  // five prayers over nine days, today's Fajr passed
  EXPECT_EQ(alarms.front().kind, "dhuhr");
  EXPECT_EQ(alarmCentre->lastBatch().value()["scheduled"], 44);
  await(m.setPrayerAlarmEnabled(PrayerTime::dhuhr, false, "notification_modal"));
  await(m.setPrayerAlarmEnabled(PrayerTime::sunrise, false, "notification_modal"));
  EXPECT_EQ(prefs->getBool("sunriseAlarm"), true);
  ASSERT_TRUE(await(m.reschedulePrayerAlarms(*manager)));
  // Dhuhr had all nine days ahead at 10:00, so switching it off takes 44 down to 35.
  EXPECT_EQ(alarmCentre->alarms().size(), 35u);
  // The local run alone leaves the alarms as they are.
  await(m.setPrayerAlarmEnabled(PrayerTime::asr, false, "notification_modal"));
  ASSERT_TRUE(await(m.resetAndScheduleLocalNotifications(*manager)));
  // Rebuilding the alarms without Asr would have left 26; the unchanged 35 shows that the local
  // run did not touch them.
  EXPECT_EQ(alarmCentre->alarms().size(), 35u);
}

// The onboarding athan choice of one prayer: with the alarm it takes over the call to prayer;
// without, the athan plays and the prayer is allowed. Each alarm change is reported once.
TEST_F(AlarmTest, TheOnboardingAthanChoiceSetsTheAlarmOrTheAthan) {
  await(AnalyticsService::instance().initialize(true));
  recordingHost();
  auto& m = notificationManager();
  struct Case {
    AthanUpsellPrayerOption option;
    bool enabled, useAlarm;
    std::map<std::string, bool> expected;  // stored switches
    bool adhan, allowed;                   // the fields
  };
  // The order matters, because the cases share one manager and one store. The third needs the
  // alarm that the first switched on, and its allowed field is still true from that case.
  const std::vector<Case> cases = {
      {{nullptr, PrayerTime::fajr, "fajr"}, true, true,
       {{"fajrAlarm", true}, {"fajrAdhan", false}, {"fajrNotifications", true}}, false, true},
      {{nullptr, PrayerTime::asr, "asr"}, true, false,
       {{"asrAlarm", false}, {"asrAdhan", true}, {"asrNotifications", true}}, true, true},
      {{nullptr, PrayerTime::fajr, "fajr"}, false, false, {{"fajrAlarm", false}, {"fajrAdhan", false}}, false, true},
  };
  for (const auto& c : cases) {
    await(m.applyOnboardingAthanPreference(c.option, c.enabled, c.useAlarm));
    // Only the listed keys are compared; the third case leaves out fajrNotifications.
    for (const auto& [key, value] : c.expected) EXPECT_EQ(prefs->getBool(key), value) << c.option.key << " " << key;
    bool adhan = c.option.prayer == PrayerTime::fajr ? m.fajrAdhan() : m.asrAdhan();
    bool allowed = c.option.prayer == PrayerTime::fajr ? m.fajrAllowed() : m.asrAllowed();
    EXPECT_EQ(adhan, c.adhan) << c.option.key;
    EXPECT_EQ(allowed, c.allowed) << c.option.key;
  }
  // Captures may still be queued after the last await, so the loop is drained before they are
  // read.
  loop.runUntilIdle();
  // Fajr's alarm went on, then off; Asr's stayed off.
  std::vector<std::string> toggles;
  for (const auto& call : analytics->callsNamed("capture")) {
    if (call.args["event"] != "prayer_alarm_toggled") continue;
    const auto& p = call.args["properties"];
    toggles.push_back(p["prayer"].get<std::string>() + (p["enabled"].get<bool>() ? " on " : " off ") +
                      p["source"].get<std::string>());
  }
  EXPECT_EQ(toggles, (std::vector<std::string>{"fajr on onboarding_athan_upsell", "fajr off onboarding_athan_upsell"}));
}

}  // namespace
}  // namespace tessarin
