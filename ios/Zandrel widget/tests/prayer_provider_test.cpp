/*
 * Drives the widget timeline providers through a host record and a set clock, then compares the
 * entries and the reload moment they return with times taken from the prayer schedule. The usual
 * path is to write a record into the shared suite, set the zone or the time, ask for a timeline,
 * find the entry dated now and check it. Tests that build a single entry directly skip the
 * timeline call, so they have to refresh the shared schedule themselves first. The record, the
 * error log and that schedule are shared state, which is why the order of these steps matters.
 */
#include "ios/Zandrel widget/Providers/zandrel_widget_provider.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "core/json.h"
#include "ios/Shared/Style/day_helpers.h"
#include "ios/Shared/WidgetViews/wave_widget_views.h"
#include "ios/Zandrel widget/tests/widget_test_support.h"

namespace ios {
namespace {

using test::kMakkahRecord;
// A fixed span, not a calendar day: added to a local midnight it reaches the next one only when no
// clock change lies between.
constexpr auto kDay = core::Duration::seconds(86400);
constexpr auto kHour = core::Duration::seconds(3600);

class PrayerProviderTest : public test::WidgetTest {
 protected:
  // Not const, because the preview test switches isPreview on; gtest builds a new fixture for each
  // test, so the change does not carry over.
  TimelineContext context{WidgetFamily::systemMedium, {364, 170}, false};
  ZandrelWidgetProvider main;
  ExtraPrayersWidgetProvider wave;
  // Computed while the fixture is built, before a test body can call setDeviceZone. Tests that
  // change the zone therefore leave this and at() alone and build their moments with local()
  // afterwards.
  const core::DateTime day = local(2026, 6, 10, 0, 0);
  core::DateTime at(Prayer p) const { return timeOf(p, day); }
};

// Equal neighbours pass, since the comparison is strict; a repeated date shows up only through the
// entry counts checked beside this.
bool sortedByDate(const std::vector<PrayerTimeEntry>& entries) {
  return std::is_sorted(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.date < b.date; });
}

TEST_F(PrayerProviderTest, TheTimelineHoldsNowAndTheSixTimesOfTwoDaysAndReloadsAtTheFirstChange) {
  writeRecord(kMakkahRecord);
  struct Case {
    const char* name;
    core::DateTime now;
    Prayer current, next;
    core::DateTime currentTime, nextTime, reload;
  };
  const auto fajr = at(Prayer::fajr), dhuhr = at(Prayer::dhuhr);
  const auto tomorrowFajr = timeOf(Prayer::fajr, day + kDay);
  // The reloads show the bounds at work: at 03:00 it is the earlier of Fajr and one hour on, and
  // ten minutes before Dhuhr it is Dhuhr itself. At 23:00 one hour on and the next midnight are
  // the same moment.
  const Case cases[] = {
      {"23:00 after Isha", local(2026, 6, 10, 23, 0), Prayer::isha, Prayer::fajr, at(Prayer::isha), tomorrowFajr,
       local(2026, 6, 11, 0, 0)},
      // Before Fajr the current Isha is last night's, not this evening's.
      {"03:00 before Fajr", local(2026, 6, 10, 3, 0), Prayer::isha, Prayer::fajr, timeOf(Prayer::isha, day - kDay), fajr,
       std::min(fajr, local(2026, 6, 10, 4, 0))},
      {"ten minutes before Dhuhr", dhuhr - core::Duration::seconds(600), Prayer::sunrise, Prayer::dhuhr,
       at(Prayer::sunrise), dhuhr, dhuhr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setNow(c.now);
    const auto t = main.getTimeline(context);
    // One entry for now plus six times for each of two days: 1 + 2 * 6 = 13. None of the chosen
    // moments falls on a prayer time.
    ASSERT_EQ(t.entries.size(), 13u);
    EXPECT_TRUE(sortedByDate(t.entries));
    // The timeline also holds times already past, so the entry for now is looked up by its date
    // instead of being taken as the first.
    const auto e0 = std::find_if(t.entries.begin(), t.entries.end(), [&](const auto& e) { return e.date == c.now; });
    ASSERT_NE(e0, t.entries.end());
    EXPECT_EQ(e0->currentPrayer, c.current);
    EXPECT_EQ(e0->currentPrayerTime, c.currentTime);
    EXPECT_EQ(e0->nextPrayer, c.next);
    EXPECT_EQ(e0->nextPrayerTime, c.nextTime);
    EXPECT_TRUE(e0->hasData);
    EXPECT_EQ(e0->cityName, "Makkah");
    EXPECT_TRUE(e0->hasLocationPermissions);
    EXPECT_EQ(t.policy, TimelineReloadPolicy::after(c.reload));
  }
  EXPECT_TRUE(widgetErrors().empty());
}

// New York, 1 November 2026, clocks back at 02:00: at 00:30 the day that holds now + 24 h is
// this same 25-hour day, and its start lay behind, so each timeline asked to reload at once.
TEST_F(PrayerProviderTest, OnTheLongDayTheReloadIsTheNextMidnight) {
  setDeviceZone("America/New_York");
  writeRecord(R"({"latitude": 40.7128, "longitude": -74.006, "paramNum": 2, "cityName": "New York"})");
  // The March night is the opposite case: 8 March has 23 hours, so 24 hours after 23:30 on the 7th
  // is 00:30 on the 9th, a whole date too far. The upper bound below would catch a reload taken
  // from that day. The June night is an ordinary one.
  for (const auto& now : {local(2026, 11, 1, 0, 30), local(2026, 3, 7, 23, 30), local(2026, 6, 10, 23, 30)}) {
    SCOPED_TRACE(now.toIso8601String());
    setNow(now);
    const auto t = main.getTimeline(context);
    ASSERT_EQ(t.policy.kind, TimelineReloadPolicy::Kind::after);
    EXPECT_GT(t.policy.date, now);
    EXPECT_LE(t.policy.date, startOfTomorrow(now));
  }
  // Here midnight is 24.5 hours away, so adding a fixed 24 hours to now would still give 1
  // November.
  setNow(local(2026, 11, 1, 0, 30));
  EXPECT_EQ(startOfDayAfter(now()), local(2026, 11, 2, 0, 0));
}

// Reykjavik in June 2026: Isha comes after midnight (with Umm al-Qura's 90 minutes from 1 June
// at 00:01, as the year showed). Until it comes the prayer in force is the evening before's Maghrib, not the Isha of a night
// that has not begun.
TEST_F(PrayerProviderTest, FarNorthTheEveningBeforeHoldsPastMidnight) {
  setDeviceZone("Atlantic/Reykjavik");
  // A method and a June day whose Isha falls after midnight and before the next Fajr.
  std::string record;
  std::optional<core::DateTime> maghrib, isha;
  // Methods are tried in this order and the first with a fitting day wins. The break leaves record
  // holding that method, so the record written below matches the times found.
  for (int method : {3, 0, 2}) {
    record = R"({"latitude": 64.1466, "longitude": -21.9426, "cityName": "Reykjavik", "paramNum": )" +
             std::to_string(method) + "}";
    const auto schedule = makePrayerTimeManager(std::get<HostData>(decodeHostData(record)));
    // Stops at 29 so that day + 1 is still a date in June.
    for (int day = 1; day <= 29 && !isha; ++day) {
      const auto evening = schedule.getAllPrayerTimes(local(2026, 6, day, 12, 0));
      const auto morning = schedule.getAllPrayerTimes(local(2026, 6, day + 1, 12, 0));
      const auto i = evening[index(Prayer::isha)], f = morning[index(Prayer::fajr)];
      // A time can be absent this far north, so both are tested before being dereferenced.
      if (i && f && *i >= local(2026, 6, day + 1, 0, 0) && *i < *f) {
        maghrib = evening[index(Prayer::maghrib)];
        isha = i;
      }
    }
    if (isha) break;
  }
  writeRecord(record);
  const auto schedule = makePrayerTimeManager(std::get<HostData>(decodeHostData(record)));
  // Without a fitting evening the test fails here instead of dereferencing empty optionals below.
  ASSERT_TRUE(isha && maghrib);
  struct Case {
    core::DateTime now;
    Prayer current, next;
  };
  const core::Duration second = core::Duration::seconds(1);
  // One second apart on either side of the change: a prayer is in force from its exact moment, not
  // from just after it.
  for (const auto& c : {Case{*isha - second, Prayer::maghrib, Prayer::isha}, Case{*isha, Prayer::isha, Prayer::fajr}}) {
    SCOPED_TRACE(c.now.toIso8601String());
    setNow(c.now);
    // (At Isha the slot may be a night one: this Isha comes after the night's middle.)
    if (c.current == Prayer::maghrib) EXPECT_EQ(schedule.getPrayer(c.now), Prayer::maghrib);
    const auto t = main.getTimeline(context);
    const auto e0 = std::find_if(t.entries.begin(), t.entries.end(), [&](const auto& e) { return e.date == c.now; });
    ASSERT_NE(e0, t.entries.end());
    EXPECT_EQ(e0->currentPrayer, c.current);
    EXPECT_EQ(e0->nextPrayer, c.next);
    if (c.current == Prayer::maghrib) EXPECT_EQ(e0->currentPrayerTime, maghrib);
    ASSERT_TRUE(e0->nextPrayerTime);
    EXPECT_GT(*e0->nextPrayerTime, c.now);
    if (c.next == Prayer::isha) EXPECT_EQ(e0->nextPrayerTime, isha);
    ASSERT_EQ(t.policy.kind, TimelineReloadPolicy::Kind::after);
    EXPECT_LE(t.policy.date, *e0->nextPrayerTime);
  }
}

// Uelen in June (UTC+12 at 169.8° W): the 5th's Fajr comes on the evening of the 4th. Until it
// the next prayer is that Fajr; from it the prayer in force is that Fajr and the next the 5th's
// sunrise, never a moment gone, with the 5th's times beside them and the 5th's periods in the
// timeline; the wave's night is still the 4th's Maghrib to the 5th's sunrise.
TEST_F(PrayerProviderTest, TheNextDaysFajrBegunBeforeMidnightIsInForce) {
  setDeviceZone("Asia/Anadyr");
  const std::string record =
      R"({"latitude": 66.16, "longitude": -169.8, "cityName": "Uelen", "paramNum": 5, "highLatitudeRule": 2})";
  writeRecord(record);
  const auto schedule = makePrayerTimeManager(std::get<HostData>(decodeHostData(record)));
  // Noon serves only to name the date; the times returned belong to that calendar day even when
  // one of them falls on the evening before, as this Fajr does.
  const auto fifth = schedule.getAllPrayerTimes(local(2027, 6, 5, 12, 0));
  const auto fourth = schedule.getAllPrayerTimes(local(2027, 6, 4, 12, 0));
  ASSERT_TRUE(fifth[index(Prayer::fajr)] && fifth[index(Prayer::sunrise)]);
  const auto fajr = *fifth[index(Prayer::fajr)];
  // Confirms the premise: if the 5th's Fajr came after midnight, the checks below would prove
  // nothing about this situation.
  ASSERT_LT(fajr, local(2027, 6, 5, 0, 0));
  struct Case {
    core::DateTime now;
    Prayer current, next;
    // An empty currentTime means the case does not check that field.
    std::optional<core::DateTime> currentTime, nextTime;
  };
  const auto minute = core::Duration::seconds(60);
  for (const auto& c : {Case{fajr - minute, Prayer::isha, Prayer::fajr, std::nullopt, fajr},
                        Case{fajr + minute, Prayer::fajr, Prayer::sunrise, fajr, fifth[index(Prayer::sunrise)]}}) {
    SCOPED_TRACE(c.now.toIso8601String());
    setNow(c.now);
    const auto t = main.getTimeline(context);
    const auto e0 = std::find_if(t.entries.begin(), t.entries.end(), [&](const auto& e) { return e.date == c.now; });
    ASSERT_NE(e0, t.entries.end());
    EXPECT_EQ(e0->currentPrayer, c.current);
    if (c.currentTime) EXPECT_EQ(e0->currentPrayerTime, c.currentTime);
    EXPECT_EQ(e0->nextPrayer, c.next);
    EXPECT_EQ(e0->nextPrayerTime, c.nextTime);
    EXPECT_TRUE(e0->hasData);
    // What follows holds only once the 5th's Fajr has begun, so the earlier case ends here.
    if (c.current != Prayer::fajr) continue;
    ASSERT_GE(e0->prayerTimes.size(), 6u);
    for (size_t p = 0; p < 6; ++p) EXPECT_EQ(e0->prayerTimes[p], fifth[p]) << p;
    // Includes the Fajr that passed a minute ago: times already gone stay in the timeline.
    for (size_t p = 0; p < 6; ++p) {
      EXPECT_TRUE(std::any_of(t.entries.begin(), t.entries.end(), [&](const auto& e) { return e.date == fifth[p]; }))
          << p;
    }
    const auto window = WaveWindow::of(*e0, core::Duration::seconds(0));
    EXPECT_EQ(window.openingMaghrib, fourth[index(Prayer::maghrib)]);
    // The night wave runs on for one hour past sunrise.
    EXPECT_EQ(window.nightWaveEnd, *fifth[index(Prayer::sunrise)] + kHour);
  }
}

TEST_F(PrayerProviderTest, ARecordThatCannotBeReadGivesOneEntryWithoutDataAndARetryInFiveMinutes) {
  struct Case {
    const char* name;
    std::optional<std::string> record;
    bool logged;
  };
  // Only the cut-off JSON counts as an error. No record, a blank one and coordinates of 0, 0 give
  // the same empty entry but log nothing.
  const Case cases[] = {{"missing", std::nullopt, false},
                        {"empty", "  \n", false},
                        {"no location", R"({"latitude": 0, "longitude": 0})", false},
                        {"malformed", R"({"latitude": 21.4)", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one suite, so the last record and its logged errors, including those under
    // prefixed keys, must go first or they would decide the next case.
    appSuite().remove("widgetData");
    appSuite().remove("widgetErrors");
    for (const auto& k : appSuite().keys()) {
      if (k.starts_with("widgetErrors.")) appSuite().remove(k);
    }
    if (c.record) writeRecord(*c.record);
    // The casts give both elements one type; a braced list of two different pointer types would
    // not compile in a range-for.
    for (const PrayerTimelineProvider* p : {static_cast<const PrayerTimelineProvider*>(&main),
                                            static_cast<const PrayerTimelineProvider*>(&wave)}) {
      const auto t = p->getTimeline(context);
      ASSERT_EQ(t.entries.size(), 1u);
      EXPECT_FALSE(t.entries[0].hasData);
      EXPECT_EQ(t.policy, TimelineReloadPolicy::after(now() + core::Duration::seconds(300)));
      // A failed snapshot has no data either; only the placeholder (drawn redacted) has.
      EXPECT_FALSE(p->getSnapshot(context).hasData);
      EXPECT_TRUE(p->placeholder(context).hasData);
    }
    const auto errors = widgetErrors();
    if (c.logged) {
      ASSERT_EQ(errors.size(), 1u);  // one per kind per 900 s
      // Matches fragments only, so the byte count and the rest of the message can vary.
      EXPECT_NE(errors[0].find("Invalid Host data - backgroundRefreshStatus: unknown - "), std::string::npos);
      EXPECT_NE(errors[0].find("bytes"), std::string::npos) << errors[0];
    } else {
      EXPECT_TRUE(errors.empty());
    }
  }
}

TEST_F(PrayerProviderTest, WithoutAScheduleAnEntryHasNoData) {
  // A valid record is stored and loaded, but nothing here builds the shared schedule. Passing
  // hostData is not enough: the entry methods depend on that schedule, and the three calls leave
  // one message between them.
  writeRecord(kMakkahRecord);
  const auto hostData = std::get<HostData>(loadHostData());
  EXPECT_FALSE(main.getPrayerTimeEntry(now() + kHour, hostData, context, false).hasData);
  EXPECT_FALSE(wave.getPrayerTimeEntry(now(), hostData, context, false).hasData);
  EXPECT_TRUE(main.getPrayerEntries(now(), hostData, context, false).empty());
  const auto errors = widgetErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Invalid PrayerTimeManager"), std::string::npos);
}

TEST_F(PrayerProviderTest, ThePreviewNeverReadsTheRecordAndNeverReloads) {
  // Deliberately malformed: had the preview read it, the error log checked below would not be
  // empty.
  writeRecord("{");
  context.isPreview = true;
  const auto t = main.getTimeline(context);
  ASSERT_EQ(t.entries.size(), 1u);
  EXPECT_TRUE(t.entries[0].isPreview);
  EXPECT_EQ(t.entries[0].cityName, "London");
  EXPECT_EQ(t.entries[0].prayerTimes.size(), 6u);
  EXPECT_EQ(t.policy, TimelineReloadPolicy::never());
  EXPECT_TRUE(widgetErrors().empty());
  EXPECT_TRUE(appSuite().getDate("widgetHeartbeats.lastPreviewAt").has_value());
}

TEST_F(PrayerProviderTest, TheWaveTimelineHasNineTimesAndTwoFifteenMinuteEntriesADay) {
  writeRecord(kMakkahRecord);
  // One minute past Asr keeps now apart from the scheduled times, so it adds an entry of its own.
  setNow(at(Prayer::asr) + core::Duration::seconds(60));
  const auto t = wave.getTimeline(context);
  // Nine times and two extra entries for each of two days, plus now: 2 * (9 + 2) + 1 = 23.
  ASSERT_EQ(t.entries.size(), 23u);
  EXPECT_TRUE(sortedByDate(t.entries));
  auto entryAt = [&](const core::DateTime& d) {
    auto it = std::find_if(t.entries.begin(), t.entries.end(), [&](const auto& e) { return e.date == d; });
    EXPECT_NE(it, t.entries.end());
    return *it;
  };
  const auto maghrib = at(Prayer::maghrib);
  // At Maghrib itself the day wave is still drawn; the extra entry 900 seconds later exists so
  // that the switch to night has a moment to happen.
  EXPECT_FALSE(entryAt(maghrib).isNight);
  EXPECT_TRUE(entryAt(maghrib + core::Duration::seconds(900)).isNight);
  // The result is dropped on purpose: the lookup itself checks that the second extra entry, 15
  // minutes after Fajr, is there.
  entryAt(at(Prayer::fajr) + core::Duration::seconds(900));
  // The nine-cycle: after sunrise comes Duha, after Isha the middle of the night.
  const auto sunrise = entryAt(at(Prayer::sunrise));
  EXPECT_EQ(sunrise.nextPrayer, Prayer::duha);
  EXPECT_EQ(sunrise.nextPrayerTime, at(Prayer::sunrise) + core::Duration::seconds(900));
  const auto isha = entryAt(at(Prayer::isha));
  EXPECT_EQ(isha.nextPrayer, Prayer::midnight);
  const auto duha = entryAt(at(Prayer::duha));
  EXPECT_EQ(duha.currentPrayer, Prayer::duha);
  EXPECT_EQ(duha.nextPrayer, Prayer::dhuhr);
}

TEST_F(PrayerProviderTest, TheNightWaveTakesOverFifteenMinutesAfterMaghrib) {
  writeRecord(kMakkahRecord);
  // Needed before calling getPrayerTimeEntry directly; without a schedule the entry would come
  // back with no data.
  refreshSharedPrayerTimeManager(std::get<HostData>(loadHostData()));
  const auto hostData = std::get<HostData>(loadHostData());
  const auto maghrib = at(Prayer::maghrib);
  EXPECT_FALSE(main.getPrayerTimeEntry(maghrib + core::Duration::seconds(600), hostData, context, false).isNight);
  const auto night = main.getPrayerTimeEntry(maghrib + core::Duration::seconds(900), hostData, context, false);
  ASSERT_TRUE(night.isNight);
  ASSERT_EQ(night.waveBreakpoints.size(), 6u);
  // The night window opens one hour before Maghrib and closes one hour after the next sunrise.
  const auto windowEnd = timeOf(Prayer::sunrise, day + kDay) + kHour;
  const double length = double((windowEnd - (maghrib - kHour)).inMicroseconds());
  EXPECT_TRUE(night.waveBreakpoints[0].isFilled);
  // A location is a fraction of the window. Maghrib lies one hour, 3600e6 microseconds, after the
  // start, so in a window of 12 hours it would sit at 1/12, about 0.083.
  EXPECT_NEAR(night.waveBreakpoints[0].location, 3600e6 / length, 1e-12);
  EXPECT_FALSE(night.waveBreakpoints[2].isFilled);  // the middle of the night
  // By day: sunrise (a ring), Dhuhr, Asr, Maghrib.
  const auto noon = main.getPrayerTimeEntry(local(2026, 6, 10, 12, 0), hostData, context, false);
  ASSERT_EQ(noon.waveBreakpoints.size(), 4u);
  EXPECT_FALSE(noon.waveBreakpoints[0].isFilled);
  // The day window mirrors the night one, from an hour before sunrise to an hour after Maghrib,
  // which again puts the first point one hour in.
  EXPECT_NEAR(noon.waveBreakpoints[0].location, 3600e6 / double(((maghrib + kHour) - (at(Prayer::sunrise) - kHour)).inMicroseconds()), 1e-12);
}

TEST_F(PrayerProviderTest, TheCityFallsBackToTheSuitesCity) {
  writeRecord(R"({"latitude": 21.4225, "longitude": 39.8262, "paramNum": 4})");
  refreshSharedPrayerTimeManager(std::get<HostData>(loadHostData()));
  const auto hostData = std::get<HostData>(loadHostData());
  auto e = main.getPrayerTimeEntry(now(), hostData, context, false);
  EXPECT_EQ(e.cityName, "");
  EXPECT_FALSE(e.hasLocationPermissions);
  // hostData is not loaded again, so the new name can only appear if the suite's city is looked up
  // each time an entry is built.
  appSuite().set("City", platform::DefaultsValue(std::string("Jeddah")));
  e = main.getPrayerTimeEntry(now(), hostData, context, false);
  EXPECT_EQ(e.cityName, "Jeddah");
}

TEST_F(PrayerProviderTest, TheEntryRoundTripsThroughItsJsonForm) {
  writeRecord(kMakkahRecord);
  const auto e = main.getSnapshot(context);
  const auto back = prayerTimeEntryFromJson(toJson(e));
  EXPECT_EQ(toJson(back), toJson(e));
  // Comparing the two JSON forms would not reveal a time rounded on the way out, as both would
  // show the same rounded value; this compares the moment itself.
  EXPECT_EQ(back.nextPrayerTime, e.nextPrayerTime);
  // Well-formed JSON whose content is no valid entry must throw rather than yield a half-filled
  // one.
  EXPECT_THROW(prayerTimeEntryFromJson(core::Json::parse(R"({"date": "x"})")), core::FormatError);
}

}  // namespace
}  // namespace ios
