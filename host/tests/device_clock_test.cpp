// The surfaces of one phone agree: `today`, the app's widget record and the widget extension
// show the same local times whether the zone comes from --tz, $TZ or the place, and the same
// night.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <sstream>
#include <string>

#include "core/json.h"
#include "core/time_zone.h"
#include "host/tests/host_program.h"

namespace {

using host::testing::zandrel;

class DeviceClockTest : public host::testing::FreshHomeTest {
 protected:
  DeviceClockTest() : FreshHomeTest("device-clock") {}
  void SetUp() override {
    FreshHomeTest::SetUp();
    unsetenv("TZ");
  }
  void TearDown() override {
    unsetenv("TZ");
    FreshHomeTest::TearDown();
  }
  // "HH:MM" of today's Asr as `today` prints it (an ISO time with its offset).
  static std::string todaysAsr(const std::string& options) {
    auto r = zandrel("today --json --date 2026-12-19 " + options);
    EXPECT_EQ(r.code, 0) << r.out;
    return core::Json::parse(r.out)["times"]["asr"].get<std::string>().substr(11, 5);
  }
};

TEST_F(DeviceClockTest, EveryCommandShowsTodaysLocalTimes) {
  auto r = zandrel("app --at 2026-12-19T09:00:00Z --lat 3.139 --lon 101.6869 --onboarded");
  ASSERT_EQ(r.code, 0) << r.out;
  struct Case {
    const char* tz;       // $TZ, or none
    const char* option;   // the commands' --tz
    const char* asr;      // what every surface shows
  } cases[] = {{nullptr, "", "16:35"}, {"UTC", "", "08:35"}, {nullptr, "--tz UTC", "08:35"},
               {"UTC", "--tz Asia/Kuala_Lumpur", "16:35"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tz ? c.tz : "-") + " " + c.option);
    if (c.tz) {
      setenv("TZ", c.tz, 1);
    } else {
      unsetenv("TZ");
    }
    EXPECT_EQ(todaysAsr(c.option), c.asr);
    auto w = zandrel(std::string("widget show Zandrel_Widget systemMedium --at 2026-12-19T09:00:00Z ") + c.option);
    ASSERT_EQ(w.code, 0) << w.out;
    EXPECT_NE(w.out.find(std::string("currentPrayerTime=2026-12-19 ") + c.asr), std::string::npos) << w.out;
  }
}

// The middle and the last third of the night by one rule: what `today` prints is what the
// wave widget counts down to (the Isha reminder and the prayers screen share the rule in their
// own tests).
TEST_F(DeviceClockTest, TodayAndTheWidgetShareTheNight) {
  auto r = zandrel("app --at 2026-12-19T09:00:00Z --lat 21.4225 --lon 39.8262 --onboarded");
  ASSERT_EQ(r.code, 0) << r.out;
  auto today = zandrel("today --json --date 2026-12-19");
  ASSERT_EQ(today.code, 0) << today.out;
  const core::Json times = core::Json::parse(today.out)["times"];
  auto clock = [&](const char* key) { return times[key].get<std::string>().substr(11, 5); };
  auto w = zandrel("widget timeline ZandrelWaveWidget accessoryRectangular --at 2026-12-19T17:00:00Z");
  ASSERT_EQ(w.code, 0) << w.out;
  EXPECT_NE(w.out.find("nextPrayer=Middle of the Night  nextPrayerTime=2026-12-19 " + clock("middleOfTheNight")),
            std::string::npos)
      << clock("middleOfTheNight") << "\n" << w.out;
  EXPECT_NE(w.out.find("nextPrayer=Last Third of the Night  nextPrayerTime=2026-12-20 " + clock("lastThirdOfTheNight")),
            std::string::npos)
      << clock("lastThirdOfTheNight") << "\n" << w.out;
}

// Beyond the date line (Apia, UTC+13, at 171.8° W: the clock a day ahead of the Sun's day) every
// surface gives the local day's times: `today`, the widget and the watch at 05:17 on 2 March
// 2027 (that morning's Fajr), and the Ramadan Live Activity started then.
TEST_F(DeviceClockTest, BeyondTheDateLineEverySurfaceShowsTheLocalDay) {
  auto r = zandrel("app --at 2027-03-01T16:17:00Z --lat -13.8333 --lon -171.7667 --onboarded");
  ASSERT_EQ(r.code, 0) << r.out;
  auto today = zandrel("today --json --date 2027-03-02");
  ASSERT_EQ(today.code, 0) << today.out;
  const core::Json times = core::Json::parse(today.out)["times"];
  EXPECT_EQ(times["fajr"], "2027-03-02T05:17:00.000+13:00") << today.out;
  EXPECT_EQ(times["dhuhr"], "2027-03-02T12:44:00.000+13:00") << today.out;

  auto w = zandrel("widget timeline Zandrel_Widget systemMedium --at 2027-03-01T16:17:00Z");
  ASSERT_EQ(w.code, 0) << w.out;
  EXPECT_NE(
      w.out.find(
          "2027-03-02 05:17:00  hasData=true  currentPrayer=Fajr  currentPrayerTime=2027-03-02 05:17:00  "
          "nextPrayer=Sunrise  nextPrayerTime=2027-03-02 06:29:00"),
      std::string::npos)
      << w.out;
  ASSERT_EQ(zandrel("watch sync").code, 0);
  auto watch = zandrel("watch timeline NextPrayerTimeWidget accessoryCircular --at 2027-03-01T16:17:00Z");
  ASSERT_EQ(watch.code, 0) << watch.out;
  EXPECT_NE(watch.out.find("2027-03-02T05:17:00  nextPrayer=Sunrise  nextPrayerTime=2027-03-02T06:29:00"),
            std::string::npos)
      << watch.out;

  ASSERT_EQ(zandrel("activities start --at 2027-03-02T05:17:00+13:00").code, 0);
  auto list = zandrel("activities list --json");
  ASSERT_EQ(list.code, 0) << list.out;
  const core::Json values = core::Json::parse(list.out)["activities"][0]["values"];
  const auto& apia = core::TimeZone::get("Pacific/Apia");
  auto seconds = [&](int day, int hour, int minute) {
    return std::to_string(
        core::ZonedDateTime::of(apia, 2027, 3, day, hour, minute).toUtc().microsecondsSinceEpoch() /
        1'000'000);
  };
  EXPECT_EQ(values["todayFajrTime"], seconds(2, 5, 17)) << list.out;
  EXPECT_EQ(values["todayMaghribTime"], seconds(2, 18, 53)) << list.out;
}

// Uelen in June: the next day's Fajr begins at 23:57, before midnight. At 23:57:30 the app's
// title, the phone's widgets and the watch's current-prayer timelines name that Fajr from its own
// start and that day's sunrise at 00:10, and each current-prayer timeline's entries follow in time
// from that Fajr, each period from its own start.
TEST_F(DeviceClockTest, FromTheNextDaysFajrBeforeMidnightEverySurfaceNamesIt) {
  auto r = zandrel("app --at 2027-06-04T11:40:00Z --lat 66.16 --lon -169.8 --onboarded");
  ASSERT_EQ(r.code, 0) << r.out;
  const char* at = " --at 2027-06-04T11:57:30Z";
  auto app = zandrel(std::string("app --step tap Nothing") + at);
  ASSERT_EQ(app.code, 0) << app.out;
  // The title is the screen's first label.
  EXPECT_NE(app.out.find(R"("labels":["Fajr","Next prayer countdown")"), std::string::npos) << app.out;

  // "DATE  currentPrayer=P  currentPrayerTime=T  nextPrayer=Q  nextPrayerTime=U" lines, after the
  // first (the moment's own entry): dated in order, from that Fajr, each from its own start.
  auto expectInTime = [](const std::string& out, const std::string& fajr) {
    std::istringstream lines(out);
    std::string line, previous;
    int entries = 0;
    for (std::getline(lines, line); std::getline(lines, line);) {
      if (line.rfind("  2027", 0) != 0) continue;
      if (entries++ == 0) continue;
      const std::string date = line.substr(2, 19);
      EXPECT_NE(line.find("currentPrayerTime=" + date), std::string::npos) << line;
      EXPECT_GE(date, fajr) << line;
      EXPECT_GT(date, previous) << line;
      previous = date;
    }
    EXPECT_EQ(entries, 7) << out;
  };
  auto widget = zandrel(std::string("widget timeline Zandrel_Widget systemMedium") + at);
  ASSERT_EQ(widget.code, 0) << widget.out;
  EXPECT_NE(widget.out.find("2027-06-04 23:57:30  hasData=true  currentPrayer=Fajr  currentPrayerTime=2027-06-04 "
                            "23:57:00  nextPrayer=Sunrise  nextPrayerTime=2027-06-05 00:10:00"),
            std::string::npos)
      << widget.out;

  ASSERT_EQ(zandrel("watch sync").code, 0);
  struct Timeline {
    const char* command;
    const char* first;  // the moment's own entry
    const char* fajr;
  } timelines[] = {
      {"widget timeline CurrentPrayerProgressWidget accessoryCircular",
       "  2027-06-04 23:57:30  currentPrayer=Fajr  currentPrayerTime=2027-06-04 23:57:00  nextPrayer=Sunrise  "
       "nextPrayerTime=2027-06-05 00:10:00\n",
       "2027-06-04 23:57:00"},
      {"widget timeline CurrentPrayerCountdownWidget accessoryCircular",
       "  2027-06-04 23:57:30  currentPrayer=Fajr  currentPrayerTime=2027-06-04 23:57:00  nextPrayer=Sunrise  "
       "nextPrayerTime=2027-06-05 00:10:00\n",
       "2027-06-04 23:57:00"},
      {"watch timeline CurrentPrayerProgressWidget accessoryCircular",
       "  2027-06-04T23:57:30  currentPrayer=Fajr  currentPrayerTime=2027-06-04T23:57:00  nextPrayer=Sunrise  "
       "nextPrayerTime=2027-06-05T00:10:00\n",
       "2027-06-04T23:57:00"},
  };
  for (const Timeline& t : timelines) {
    SCOPED_TRACE(t.command);
    auto r = zandrel(std::string(t.command) + at);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find(t.first), std::string::npos) << r.out;
    expectInTime(r.out, t.fajr);
  }
}

// The line of `out` that begins with `prefix` after its indent, none when there is none.
std::string lineFrom(const std::string& out, const std::string& prefix) {
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("  " + prefix, 0) == 0) return line;
  }
  return "";
}

// "2027-07-11 00:05" of an ISO time "2027-07-11T00:05:00.000+05:00", and its prayer "Isha".
std::string wallOf(const core::Json& iso) { return iso.get<std::string>().substr(0, 19).replace(10, 1, " "); }
std::string nameOf(const core::Json& prayer) {
  std::string name = prayer.get<std::string>();
  name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
}

// What every surface names at a moment: `today`'s answer as the widgets' lines print it.
struct Named {
  std::string current, currentTime, next, nextTime;  // "Maghrib", "2027-07-10 23:54:00", ...
  std::string countdown() const {
    return "currentPrayer=" + current + "  currentPrayerTime=" + currentTime + "  nextPrayer=" + next +
           "  nextPrayerTime=" + nextTime;
  }
  static std::string watchClock(std::string t) { return t.replace(10, 1, "T"); }
  std::string watchCountdown() const {
    return "currentPrayer=" + current + "  currentPrayerTime=" + watchClock(currentTime) + "  nextPrayer=" + next +
           "  nextPrayerTime=" + watchClock(nextTime);
  }
  std::string watchNext() const { return "nextPrayer=" + next + "  nextPrayerTime=" + watchClock(nextTime); }
};

// Each surface at `at` ("2027-07-10T19:00:30Z", local "2027-07-11 00:00:30") names `named`: the
// prayers screen's title, the three current-prayer widgets (the countdown's two families and
// the progress ring), the main widget, the watch's next-prayer and current-prayer complications
// and the shield.
void expectEverySurfaceNames(const std::string& at, const std::string& local, const Named& named) {
  SCOPED_TRACE(local);
  const std::string moment = " --at " + at;
  auto app = zandrel("app --step tap Nothing" + moment);
  ASSERT_EQ(app.code, 0) << app.out;
  EXPECT_NE(app.out.find(R"("labels":[")" + named.current + "\""), std::string::npos) << app.out.substr(0, 400);
  for (const char* widget : {"CurrentPrayerCountdownWidget accessoryCircular", "CurrentPrayerCountdownWidget accessoryInline",
                             "CurrentPrayerProgressWidget accessoryCircular"}) {
    auto r = zandrel(std::string("widget timeline ") + widget + moment);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(lineFrom(r.out, local), "  " + local + "  " + named.countdown()) << widget << "\n" << r.out;
  }
  auto main = zandrel("widget timeline Zandrel_Widget systemMedium" + moment);
  ASSERT_EQ(main.code, 0) << main.out;
  EXPECT_NE(lineFrom(main.out, local).find("  hasData=true  " + named.countdown() + "  "), std::string::npos)
      << main.out;
  ASSERT_EQ(zandrel("watch sync").code, 0);
  const std::string watchLocal = Named::watchClock(local);
  auto watchNext = zandrel("watch timeline NextPrayerTimeWidget accessoryCircular" + moment);
  ASSERT_EQ(watchNext.code, 0) << watchNext.out;
  EXPECT_EQ(lineFrom(watchNext.out, watchLocal), "  " + watchLocal + "  " + named.watchNext()) << watchNext.out;
  auto watchCurrent = zandrel("watch timeline CurrentPrayerCountdownWidget accessoryCircular" + moment);
  ASSERT_EQ(watchCurrent.code, 0) << watchCurrent.out;
  EXPECT_EQ(lineFrom(watchCurrent.out, watchLocal), "  " + watchLocal + "  " + named.watchCountdown())
      << watchCurrent.out;
  auto shield = zandrel("screentime shield" + moment);
  ASSERT_EQ(shield.code, 0) << shield.out;
  EXPECT_EQ(core::Json::parse(shield.out)["title"]["text"], "Time to Pray " + named.current) << shield.out;
}

// `today`'s answer at `at`, as the surfaces name it.
Named todayAt(const std::string& at) {
  auto r = zandrel("today --json --at " + at);
  EXPECT_EQ(r.code, 0) << r.out;
  const core::Json j = core::Json::parse(r.out);
  return {nameOf(j["current"]["prayer"]), wallOf(j["current"]["time"]) , nameOf(j["next"]["prayer"]),
          wallOf(j["next"]["time"])};
}

}  // namespace

// Salekhard (66.5° N), 10 July 2027: that day's Isha begins after midnight, at 00:05 with the
// default method (on 8 nights of 2027) and at 00:39 with Umm al-Qura's 90 minutes after Maghrib
// (on 68). From midnight until it, `today` and every surface name that day's Maghrib and that
// Isha next; from it, that Isha and the 11th's Fajr.
TEST_F(DeviceClockTest, UntilAnIshaBegunAfterMidnightEverySurfaceNamesMaghribThenIsha) {
  struct Case {
    const char* method;
    const char* maghrib;  // the 10th's, local
    const char* isha;     // the 10th's, on the 11th
    const char* fajr;     // the 11th's
    const char* afterIsha;       // half a minute after it, UTC
    const char* afterIshaLocal;
  } cases[] = {{"5", "2027-07-10 23:54:00", "2027-07-11 00:05:00", "2027-07-11 01:11:00", "2027-07-10T19:05:30Z",
                "2027-07-11 00:05:30"},
               {"3", "2027-07-10 23:52:00", "2027-07-11 00:39:00", "2027-07-11 00:54:00", "2027-07-10T19:39:30Z",
                "2027-07-11 00:39:30"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("method ") + c.method);
    auto r = zandrel(std::string("app --at 2027-07-10T17:00:00Z --lat 66.5299 --lon 66.6019 --onboarded --pref paramInt=") +
                     c.method + " --pref autoMethodChange=false");
    ASSERT_EQ(r.code, 0) << r.out;
    const Named maghrib{"Maghrib", c.maghrib, "Isha", c.isha}, isha{"Isha", c.isha, "Fajr", c.fajr};
    for (const char* at : {"2027-07-10T19:00:00Z", "2027-07-10T19:00:30Z"}) {
      const Named today = todayAt(at);
      EXPECT_EQ(today.countdown(), maghrib.countdown()) << at;
    }
    expectEverySurfaceNames("2027-07-10T19:00:30Z", "2027-07-11 00:00:30", maghrib);
    EXPECT_EQ(todayAt(c.afterIsha).countdown(), isha.countdown());
    expectEverySurfaceNames(c.afterIsha, c.afterIshaLocal, isha);
  }
}

// On a day the Sun gives no times beyond 65°, which the app clamps to 65° (Uelen's 9 June, with
// its Fajr and sunrise the evening before, Vorkuta's 5 June, whose Fajr begins at 23:47 on the
// 4th, Vostok's polar day in October), every extension names what `today` names, with the app's
// times: never the stand-in "Dhuhr" of a day without times.
TEST_F(DeviceClockTest, OnASixtyFiveDegreeDayEveryExtensionShowsTheAppsTimes) {
  struct Case {
    const char* place;
    const char* start;  // the app started, UTC
    const char* at;     // the moment, UTC
    const char* local;
  } cases[] = {{"--lat 66.16 --lon -169.8", "2027-06-08T20:00:00Z", "2027-06-09T00:00:00Z", "2027-06-09 12:00:00"},
               {"--lat 67.4974 --lon 64.0611", "2027-06-04T17:00:00Z", "2027-06-04T20:50:00Z", "2027-06-04 23:50:00"},
               {"--lat -78.4645 --lon 106.834", "2027-10-19T00:00:00Z", "2027-10-19T05:00:00Z", "2027-10-19 10:00:00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    auto r = zandrel(std::string("app --onboarded ") + c.place + " --at " + c.start);
    ASSERT_EQ(r.code, 0) << r.out;
    expectEverySurfaceNames(c.at, c.local, todayAt(c.at));
  }
}

// Both reckonings of Asr are listed, each once and named, whichever madhab is in force; the
// moment of the closing line says whether it is now or the clock's time moved onto --date.
TEST_F(DeviceClockTest, TodayListsTheEarlierAndTheLaterAsrOnce) {
  auto count = [](const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  struct Case {
    const char* name;
    const char* setUp;  // an app start that stores the madhab, or none (the Hanafi default)
    const char* marked;
  } cases[] = {{"hanafi by default", nullptr, "Asr, 2 Mithl (hanafi)"},
               {"shafi chosen", "app --lat 21.4225 --lon 39.8262 --onboarded --pref earlierAsrTime=true",
                "Asr, 1 Mithl (shafi)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.setUp) ASSERT_EQ(zandrel(c.setUp).code, 0);
    auto r = zandrel("today --lat 21.4225 --lon 39.8262 --method 3 --date 2026-03-01 --tz Asia/Riyadh");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(count(r.out, "Asr, 1 Mithl (shafi)"), 1u) << r.out;
    EXPECT_EQ(count(r.out, "Asr, 2 Mithl (hanafi)"), 1u) << r.out;
    EXPECT_EQ(count(r.out, "two shadows"), 0u) << r.out;
    const size_t row = r.out.find(c.marked);
    ASSERT_NE(row, std::string::npos);
    EXPECT_NE(r.out.substr(row, r.out.find('\n', row) - row).find("(madhab)"), std::string::npos) << r.out;
    EXPECT_EQ(count(r.out, "(madhab)"), 1u) << r.out;
    EXPECT_NE(r.out.find("on 2026-03-01 (the present clock time on the given day)"), std::string::npos) << r.out;
    // The earlier Asr comes first and is earlier.
    auto json = core::Json::parse(zandrel("today --json --lat 21.4225 --lon 39.8262 --date 2026-03-01 --tz Asia/Riyadh").out);
    EXPECT_LT(json["asrByMadhab"]["shafi"].get<std::string>(), json["asrByMadhab"]["hanafi"].get<std::string>());
  }
}
