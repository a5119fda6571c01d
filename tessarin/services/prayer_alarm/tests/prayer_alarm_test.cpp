// The prayer-alarm channel's app side against a recording host, and the smart alarm's time rule.

#include <gtest/gtest.h>

#include "core/errors.h"
#include "core/json.h"
#include "core/time_zone.h"
#include "platform/testing/fake_host.h"
#include "tessarin/services/prayer_alarm/pre_fajr_alarm_resolver.h"
#include "tessarin/services/prayer_alarm/prayer_alarm_service.h"
#include "tessarin/testing/telemetry_test_support.h"

namespace tessarin {
namespace {

using core::DateTime;
using core::Duration;

// Puts a fake host on the alarm channel and fixes the device zone, so that times built with
// DateTime::local mean the same on every machine. The device zone is shared by the whole process,
// so TearDown must put the saved one back or later tests would run in Riyadh time.
class PrayerAlarmTest : public testing::TelemetryTest {
 protected:
  void SetUp() override {
    TelemetryTest::SetUp();
    saved_ = &core::TimeZone::device();
    core::TimeZone::setDevice(core::TimeZone::get("Asia/Riyadh"));
    host.emplace(PrayerAlarmService::kChannel);
  }
  void TearDown() override {
    // Taken down in the reverse order of SetUp: the host first, the base fixture last.
    host.reset();
    core::TimeZone::setDevice(*saved_);
    TelemetryTest::TearDown();
  }
  std::optional<platform::testing::FakeHostChannel> host;
  PrayerAlarmService service;

 private:
  const core::TimeZone* saved_ = nullptr;
};

TEST_F(PrayerAlarmTest, NullAnswersGiveTheDefaults) {
  for (const char* m : {"isAvailable", "authorizationStatus", "requestAuthorization", "scheduleBatch", "cancelAll",
                        "currentAlarms", "lastBatchResult", "consumeAlarmInteractions", "checkNavigateToHome"}) {
    // Each method answers null here, so what follows checks the fallback of each call and not a
    // parsed value.
    host->answer(m, nullptr);
  }
  EXPECT_FALSE(await(service.isAvailable()));
  EXPECT_EQ(await(service.currentAuthorizationStatus()), "unknown");
  EXPECT_EQ(await(service.requestAuthorization()), "unknown");
  EXPECT_EQ(await(service.scheduleBatch({}, "Stop", "Open")), PrayerAlarmBatchResult{});
  auto cancelled = await(service.cancelAll());
  EXPECT_EQ(cancelled.failed, 0);
  // A null answer gives -1, which cannot be mistaken for a real count of 0 alarms left, and the
  // cancellation does not count as verified.
  EXPECT_EQ(cancelled.remaining, -1);
  EXPECT_FALSE(cancelled.verified);
  EXPECT_TRUE(await(service.currentAlarms()).empty());
  EXPECT_FALSE(await(service.lastBatchResult()).has_value());
  EXPECT_TRUE(await(service.consumeAlarmInteractions()).empty());
  EXPECT_FALSE(await(service.checkNavigateToHome()));
}

TEST_F(PrayerAlarmTest, WireFormsEntriesDroppedAndWrongTypesFail) {
  // The 999999 spare microseconds are cut off, not rounded up: 1772330400999999 becomes 1772330400
  // seconds on the wire.
  PrayerAlarmRequest r{DateTime::fromMicrosecondsSinceEpoch(1772330400999999), "Fajr", "fajr", "fajr_athan.mp3"};
  EXPECT_EQ(r.toMap(), (core::Json{{"fireDate", 1772330400}, {"title", "Fajr"}, {"kind", "fajr"}, {"soundName", "fajr_athan.mp3"}}));
  // An absent sound leaves its key out of the map altogether instead of sending null.
  r.soundName.reset();
  EXPECT_FALSE(r.toMap().contains("soundName"));
  EXPECT_EQ(prayerAlarmSoundFor("asr"), "athan_full_velmori.mp3");

  // The second entry has no fireDate and is dropped, so alarms[1] below is the third one, whose
  // missing kind reads as "unknown".
  host->answer("currentAlarms", core::Json::array({{{"fireDate", 1772330400}, {"kind", "fajr"}, {"title", "Fajr"}},
                                                   {{"kind", "isha"}},
                                                   {{"fireDate", 1772330500}}}));
  auto alarms = await(service.currentAlarms());
  ASSERT_EQ(alarms.size(), 2u);
  EXPECT_EQ(alarms[1].kind, "unknown");
  EXPECT_EQ(alarms[0].fireDate.microsecondsSinceEpoch(), 1772330400000000);
  // The second interaction lacks interactedAt and is dropped, which leaves one.
  host->answer("consumeAlarmInteractions",
               core::Json::array({{{"kind", "fajr"}, {"scheduledFireDate", 100}, {"interactedAt", 160}},
                                  {{"kind", "fajr"}, {"scheduledFireDate", 100}}}));
  EXPECT_EQ(await(service.consumeAlarmInteractions()).size(), 1u);

  // A value of the wrong type is not treated like a missing one: the text "3" for a count, 1.5 for
  // a whole number and 7 for a title each fail the call. The loop is run by hand so that get()
  // finds a finished future and rethrows its error.
  host->answer("lastBatchResult", core::Json{{"requested", "3"}});
  auto wrong = service.lastBatchResult();
  loop.runUntilIdle();
  EXPECT_THROW(wrong.get(), core::FormatError);
  host->answer("cancelAll", core::Json{{"attempted", 1.5}});
  auto cancel = service.cancelAll();
  loop.runUntilIdle();
  EXPECT_THROW(cancel.get(), core::FormatError);
  host->answer("currentAlarms", core::Json::array({{{"fireDate", 1}, {"title", 7}}}));
  auto titled = service.currentAlarms();
  loop.runUntilIdle();
  EXPECT_THROW(titled.get(), core::FormatError);

  // Only the drain of interactions catches failures.
  host->fail("consumeAlarmInteractions", "boom");
  EXPECT_TRUE(await(service.consumeAlarmInteractions()).empty());
  host->fail("isAvailable", "boom");
  auto available = service.isAvailable();
  loop.runUntilIdle();
  EXPECT_THROW(available.get(), platform::PlatformException);
  host.reset();  // no host at all
  EXPECT_TRUE(await(service.consumeAlarmInteractions()).empty());
}

// A day d from 2026-03-01 with Fajr and sunrise at the given clock times (none when negative).
PrayerScheduleLookup schedule(int fajrMinutes, int sunriseMinutes) {
  // The minutes are captured by value because the lambda outlives this call. They count from
  // midnight: 370 / 60 is 6 and 370 % 60 is 10, so 06:10. Prayers other than Fajr and sunrise have
  // no time.
  return [=](PrayerTime p, Duration offset) -> std::optional<DateTime> {
    int m = p == PrayerTime::fajr ? fajrMinutes : p == PrayerTime::sunrise ? sunriseMinutes : -1;
    if (m < 0) return std::nullopt;
    return DateTime::local(2026, 3, 1 + offset.inDays(), m / 60, m % 60);
  };
}

PreFajrAlarmResolver resolver(int64_t offset, PreFajrDirection direction, PreFajrReference reference,
                              PrayerScheduleLookup lookup) {
  return PreFajrAlarmResolver{offset, direction, reference, std::move(lookup)};
}

TEST_F(PrayerAlarmTest, SmartAlarmTimes) {
  using D = PreFajrDirection;
  using R = PreFajrReference;
  // One setting with its expected time on day 0 and whether that time clears the sunrise floor.
  struct Case {
    const char* what;
    PreFajrAlarmResolver r;
    std::optional<DateTime> fire;  // day 0
    bool passes;
  };
  // Minutes 300, 20 and 370 are 05:00, 00:20 and 06:10. A sunrise at 06:10 puts the floor at
  // 06:09, so an alarm at 06:08 passes and one at exactly 06:09 does not. In the last row the
  // alarm time exists, but without a sunrise the floor cannot be checked and the answer is false.
  const Case cases[] = {
      {"Fajr 05:00, 30 before", resolver(30, D::before, R::fajr, schedule(300, 370)), DateTime::local(2026, 3, 1, 4, 30), true},
      {"Fajr 00:20, 45 before: midnight, not the day before", resolver(45, D::before, R::fajr, schedule(20, 370)),
       DateTime::local(2026, 3, 1), true},
      {"sunrise 06:10, 1 before: not strictly before 06:09", resolver(1, D::before, R::sunrise, schedule(300, 370)),
       DateTime::local(2026, 3, 1, 6, 9), false},
      {"sunrise 06:10, 2 before", resolver(2, D::before, R::sunrise, schedule(300, 370)), DateTime::local(2026, 3, 1, 6, 8), true},
      {"sunrise, after", resolver(5, D::after, R::sunrise, schedule(300, 370)), DateTime::local(2026, 3, 1, 6, 15), false},
      {"Fajr 05:00, 40 after, sunrise 06:10", resolver(40, D::after, R::fajr, schedule(300, 370)), DateTime::local(2026, 3, 1, 5, 40), true},
      {"Fajr 05:00, 70 after, sunrise 06:10", resolver(70, D::after, R::fajr, schedule(300, 370)), DateTime::local(2026, 3, 1, 6, 10), false},
      {"no sunrise", resolver(30, D::before, R::fajr, schedule(300, -1)), DateTime::local(2026, 3, 1, 4, 30), false},
  };
  for (const auto& c : cases) {
    auto fire = c.r.fireDateForDay(0);
    EXPECT_EQ(fire, c.fire) << c.what;
    if (fire) EXPECT_EQ(c.r.passesSunriseFloor(*fire, 0), c.passes) << c.what;
  }
}

TEST_F(PrayerAlarmTest, ResolveNext) {
  // The alarm is at 04:30 and Fajr at 05:00 on each day.
  auto r = resolver(30, PreFajrDirection::before, PreFajrReference::fajr, schedule(300, 370));
  struct Case {
    DateTime now;
    PreFajrTimeResult result;
  };
  // At 03:00 today's alarm is still ahead. At 04:40 it has gone while Fajr is still to come, so
  // tomorrow's is given with slippedPast set. At 05:30 Fajr has gone as well, so the same alarm
  // comes without the mark.
  const Case cases[] = {
      {DateTime::local(2026, 3, 1, 3), PreFajrValidTime{DateTime::local(2026, 3, 1, 4, 30), false}},
      {DateTime::local(2026, 3, 1, 4, 40), PreFajrValidTime{DateTime::local(2026, 3, 2, 4, 30), true}},
      {DateTime::local(2026, 3, 1, 5, 30), PreFajrValidTime{DateTime::local(2026, 3, 2, 4, 30), false}},
  };
  for (const auto& c : cases) EXPECT_EQ(r.resolveNext(c.now), c.result) << c.now.toString();
  // The first later day decides even when a later one would pass.
  auto tight = resolver(1, PreFajrDirection::before, PreFajrReference::sunrise,
                        [](PrayerTime p, Duration offset) -> std::optional<DateTime> {
                          // Sunrise alone is enough, since it is both the reference and the floor.
                          // One minute before it is 06:09 on each day, which is never strictly
                          // before the 06:09 floor.
                          if (p != PrayerTime::sunrise) return std::nullopt;
                          return DateTime::local(2026, 3, 1 + offset.inDays(), 6, 10);
                        });
  EXPECT_EQ(tight.resolveNext(DateTime::local(2026, 3, 1)), PreFajrTimeResult(PreFajrInvalidTime{PreFajrInvalidReason::tooCloseToSunrise}));
  // No day has a Fajr, so the search runs through all its days and reports missing data.
  auto none = resolver(30, PreFajrDirection::before, PreFajrReference::fajr, schedule(-1, -1));
  EXPECT_EQ(none.resolveNext(DateTime::local(2026, 3, 1)),
            PreFajrTimeResult(PreFajrInvalidTime{PreFajrInvalidReason::prayerDataUnavailable}));
}

TEST_F(PrayerAlarmTest, SmartAlarmAccess) {
  auto flagOff = [](FeatureFlag) { return false; };
  // Answers true for this one flag only, so the test also shows that canShow asks for the right
  // flag.
  auto flagOn = [](FeatureFlag f) { return f == FeatureFlag::fajrSmartAlarm; };
  EXPECT_FALSE(FajrSmartAlarmAccessPolicy::canShow(std::nullopt, flagOff));
  EXPECT_TRUE(FajrSmartAlarmAccessPolicy::canShow(std::nullopt, flagOn));
  // From here the stored preference is true, which opens access even with the flag off.
  prefs->setBool("fajrSmartAlarmEnabled", true).onComplete([](const auto&) {});
  EXPECT_TRUE(FajrSmartAlarmAccessPolicy::canShow(std::nullopt, flagOff));
  EXPECT_TRUE(FajrSmartAlarmAccessPolicy::canShow(true, flagOff));
  // A platform known not to be iOS is refused although both the preference and the flag say yes.
  EXPECT_FALSE(FajrSmartAlarmAccessPolicy::canShow(false, flagOn));
}

}  // namespace
}  // namespace tessarin
