// The v9 madhab page and the joining loader: the restored choice, the same-side rule, the
// default recorded after Next, the curve's dots, zoom and name label, and the loader's run,
// its one preparation and its one swipe back.

#include <gtest/gtest.h>

#include "core/time_zone.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/components/day_curve/day_curve.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/screens/onboarding_kit/storage/onboarding_v4_answer_storage.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_option_card_v9.h"
#include "tessarin/screens/onboarding_v9/day/onboarding_prayer_day_v9.h"
#include "tessarin/screens/onboarding_v9/onboarding_v9_london_times.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_joining_loader_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_madhab_page_v9.h"
#include "tessarin/testing/prayer_manager_test_support.h"
#include "tessarin/testing/test_environment.h"
#include "tessarin/utils/dimensions.h"
#include "ui/controls/app.h"
#include "ui/testing/finders.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"

namespace tessarin {
namespace {

using core::Duration;
using namespace onboarding_v9;

// Holds the tester, the prayer manager and the test environment for the page tests, and counts the
// page's callbacks. The environment comes first in SetUp and goes last in TearDown, because the
// tester and the manager are used inside it.
class MadhabPagesV9 : public ::testing::Test {
 protected:
  std::unique_ptr<ui::WidgetTester> t;
  runtime::ValueNotifier<int64_t> revision{0};
  std::shared_ptr<PrayerTimeManager> prayers;
  std::optional<tessarin::testing::TestEnvironment> env;
  int nexts = 0, backs = 0;

  void SetUp() override {
    env.emplace();
    OnboardingPrayerDayV9::resetForTesting();
    t = std::make_unique<ui::WidgetTester>();
    tessarin::testing::TestEnvironment::phone(*t, core::DateTime::local(2026, 3, 10, 9, 0));
    prayers = testing::makeLondonPrayerTimeManager(revision);
    // Analytics runs on the tester's loop, so the tester has to exist by now.
    env->startAnalytics(t->loop());
  }
  void TearDown() override {
    // Unmounting and then draining the loop lets the page's last work end before the tester and
    // the manager go.
    t->pumpWidget(ui::SizedBox({}));
    t->loop().runUntilIdle();
    t.reset();
    prayers.reset();
    OnboardingPrayerDayV9::resetForTesting();
    env.reset();
  }

  platform::SharedPreferences& prefs() { return platform::SharedPrefs::instance(); }

  // Pumping a second time over a mounted page updates it and keeps its state; a test that wants a
  // new page pumps an empty box in between. The 10 ms pumped at the end count towards every delay
  // a test measures afterwards.
  void show(ui::WidgetPtr page, bool reduceMotion = false, bool rtl = false) {
    t->pumpWidget(ui::ChangeNotifierProvider<PrayerTimeManager>::value(
        prayers, ui::App({.home = ui::Directionality({.textDirection = rtl ? ui::TextDirection::rtl : ui::TextDirection::ltr,
                                                      .child = ui::MediaQuery({.data = ui::MediaQueryData{.size = {393, 852},
                                                                                                          .disableAnimations = reduceMotion},
                                                                               .child = page})}),
                          .locale = ui::Locale("en"),
                          .localizationsDelegates = {appLocalizationsDelegate()},
                          .debugShowCheckedModeBanner = false})));
    t->pump(Duration::milliseconds(10));
  }
  void showMadhab(bool settled = true, bool reduceMotion = false) {
    show(OnboardingMadhabPageV9([this] { ++nexts; }, settled), reduceMotion);
  }
  // Reads the flag the page last handed to its card, so it shows the state as built, not as
  // stored.
  bool selected(const char* key) { return t->widget<OnboardingOptionCardV9>(ui::find::byKey(ui::Key(key))).args.selected; }
  AsrCurveState& curve() { return t->state<AsrCurveState>(ui::find::byType<AsrCurve>()); }
  // The band stands at the bottom of the curve's slot.
  ui::Offset bandTopLeft() {
    const auto slot = t->getRect(ui::find::byType<AsrCurve>());
    // The band is 0.329 of the 393 px page width, about 129 px, or the whole slot when that is
    // lower. Its top is measured up from the slot's bottom edge.
    return {slot.left, slot.bottom - std::min(0.329 * 393, slot.height())};
  }
  void tapDot(size_t index) {
    // The dot's place is relative to the band, so the band's own corner is added to get a point on
    // the screen.
    const auto p = curve().dotInBand(index), o = bandTopLeft();
    t->tapAt({o.dx + p.dx, o.dy + p.dy});
    t->pump(Duration::milliseconds(10));
  }
  std::vector<core::Json> captured(const std::string& event) {
    // Flushing only starts the sending; the loop has to run before the environment can hold the
    // events. No time is pumped here, so timers a test is measuring stay where they are.
    runtime::unawaited(AnalyticsService::instance().flush());
    t->loop().runUntilIdle();
    return env->captured(event);
  }
};

TEST_F(MadhabPagesV9, NextUntouchedRecordsTheDefaultAndWritesIt350MsLater) {
  showMadhab();
  EXPECT_TRUE(selected("onboarding-v9-madhab-earlier"));
  EXPECT_FALSE(selected("onboarding-v9-madhab-later"));
  // The manager is put on the other madhab and the key removed first, so that the values checked
  // below can only come from Next.
  prayers->setMadhab(mirvex::Madhab::hanafi, false, false);
  runtime::unawaited(prefs().remove("earlierAsrTime"));
  t->loop().runUntilIdle();
  t->tap(ui::find::text("Next"));
  EXPECT_EQ(nexts, 1);
  EXPECT_EQ(prayers->madhab(), mirvex::Madhab::shafi);  // at once
  auto events = captured("onboarding_v4_madhab_completed");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["source"], "onboarding_v4");
  EXPECT_EQ(events[0]["step_id"], "madhab");
  EXPECT_EQ(events[0]["selected_answer"], "earlier_asr");
  EXPECT_EQ(events[0]["was_explicit_choice"], false);
  EXPECT_EQ(captured("onboarding_viewed_madhab").size(), 1u);
  // setMadhab wrote "earlierAsrTime" already; the answer follows after 350 ms.
  EXPECT_FALSE(prefs().containsKey(kOnboardingV4MadhabKey));
  // 340 ms falls short of the 350 ms delay and the next 20 ms pass it, which pins the write
  // between the two.
  t->pump(Duration::milliseconds(340));
  EXPECT_FALSE(prefs().containsKey(kOnboardingV4MadhabKey));
  t->pump(Duration::milliseconds(20));
  t->loop().runUntilIdle();
  EXPECT_EQ(prefs().getBool("earlierAsrTime"), true);
  EXPECT_EQ(prefs().getString(kOnboardingV4MadhabKey), "Earlier Asr Time - Shafi\u2019i, Maliki & Hanbali");
}

TEST_F(MadhabPagesV9, TheRestoredChoiceAndTheSameSideRule) {
  // The cases show which source wins. A stored answer beats the flag: "stored later" selects later
  // although earlierAsrTime is true, and "stored unsure" shows earlier although it is false. An
  // answer the page doesn't know falls back to the flag, and with neither present the earlier side
  // is selected.
  struct Case {
    const char* name;
    std::optional<std::string> answer;
    std::optional<bool> earlierAsr;
    bool laterSelected;
  };
  for (const auto& c : std::vector<Case>{{"fresh", std::nullopt, std::nullopt, false},
                                         {"earlierAsrTime false", std::nullopt, false, true},
                                         {"stored later", "Later Asr Time - Hanafi", true, true},
                                         {"stored unsure", "I\u2019m not sure", false, false},
                                         {"unknown answer", "Hanafi", false, true}}) {
    SCOPED_TRACE(c.name);
    // An empty store for each case, so a key left by the one before can't decide it.
    platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
    if (c.answer) runtime::unawaited(prefs().setString(kOnboardingV4MadhabKey, *c.answer));
    if (c.earlierAsr) runtime::unawaited(prefs().setBool("earlierAsrTime", *c.earlierAsr));
    t->loop().runUntilIdle();
    // The old page is removed before the new one is shown; otherwise its state would live on with
    // the choice it restored first.
    t->pumpWidget(ui::SizedBox({}));
    showMadhab();
    EXPECT_EQ(selected("onboarding-v9-madhab-later"), c.laterSelected);
    EXPECT_EQ(selected("onboarding-v9-madhab-earlier"), !c.laterSelected);
    // The curve has to highlight the same side as the cards.
    EXPECT_EQ(curve().widget().args.earlierSelected, !c.laterSelected);
  }
  // The restored unsure (the last case but one) switches to an explicit earlier on its own card.
  platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
  runtime::unawaited(prefs().setString(kOnboardingV4MadhabKey, "I\u2019m not sure"));
  t->loop().runUntilIdle();
  t->pumpWidget(ui::SizedBox({}));
  showMadhab();
  t->tap(ui::find::byKey(ui::Key("onboarding-v9-madhab-earlier")));
  t->loop().runUntilIdle();
  EXPECT_EQ(prefs().getString(kOnboardingV4MadhabKey), "Earlier Asr Time - Shafi\u2019i, Maliki & Hanbali");
  // Its own card again: nothing is written.
  runtime::unawaited(prefs().remove(kOnboardingV4MadhabKey));
  t->loop().runUntilIdle();
  // The key was removed just before, so a write by this tap would bring it back and show up in the
  // check.
  t->tap(ui::find::byKey(ui::Key("onboarding-v9-madhab-earlier")));
  t->loop().runUntilIdle();
  EXPECT_FALSE(prefs().containsKey(kOnboardingV4MadhabKey));
  // The later card: explicit later, applied at once; Next then writes nothing more.
  t->tap(ui::find::byKey(ui::Key("onboarding-v9-madhab-later")));
  t->loop().runUntilIdle();
  EXPECT_EQ(prayers->madhab(), mirvex::Madhab::hanafi);
  EXPECT_EQ(prefs().getString(kOnboardingV4MadhabKey), "Later Asr Time - Hanafi");
  runtime::unawaited(prefs().remove(kOnboardingV4MadhabKey));
  t->loop().runUntilIdle();
  t->tap(ui::find::text("Next"));
  // 400 ms is past the 350 ms after which Next writes an untouched default, so a late write would
  // be caught here too.
  t->pump(Duration::milliseconds(400));
  t->loop().runUntilIdle();
  EXPECT_FALSE(prefs().containsKey(kOnboardingV4MadhabKey));
  auto events = captured("onboarding_v4_madhab_completed");
  // Three cards were tapped, yet there is one event: choosing a card reports nothing, and Next
  // reports the final choice.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["selected_answer"], "later_asr");
  EXPECT_EQ(events[0]["was_explicit_choice"], true);
}

TEST_F(MadhabPagesV9, NotSureStoresItsAnswerAndLeaves) {
  showMadhab();
  t->tap(ui::find::text("I'm Not Sure"));
  t->loop().runUntilIdle();
  EXPECT_EQ(nexts, 1);
  // The loop has run but no time was pumped, so this answer is stored without the delay Next uses.
  // Unsure also puts the manager on the earlier side.
  EXPECT_EQ(prefs().getString(kOnboardingV4MadhabKey), "I\u2019m not sure");
  EXPECT_EQ(prayers->madhab(), mirvex::Madhab::shafi);
  auto events = captured("onboarding_v4_madhab_completed");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["selected_answer"], "not_sure");
  EXPECT_EQ(events[0]["was_explicit_choice"], true);
}

TEST_F(MadhabPagesV9, TheCurveZoomsOnce600MsAfterTheSettledEntrance) {
  showMadhab(false);
  // Together with the 10 ms from showing the page, this covers the curve's entrance, which runs
  // whether or not the page has settled.
  t->pump(Duration::milliseconds(900));
  EXPECT_DOUBLE_EQ(curve().entrance(), 1);
  t->pump(Duration::milliseconds(2000));
  EXPECT_DOUBLE_EQ(curve().zoom(), 0);  // not settled: no zoom
  // The same mounted page now settles, and the wait for the zoom starts here. With the 10 ms
  // pumped by show, the 590 ms end at 600 ms, where the zoom is still at 0; 20 ms more get it
  // going and 900 ms more complete it.
  showMadhab(true);
  t->pump(Duration::milliseconds(590));
  EXPECT_DOUBLE_EQ(curve().zoom(), 0);
  t->pump(Duration::milliseconds(20));
  t->pump(Duration::milliseconds(900));
  EXPECT_DOUBLE_EQ(curve().zoom(), 1);
  EXPECT_GE(curve().view().scale, 1.0);
  EXPECT_LE(curve().view().scale, 2.2);
}

TEST_F(MadhabPagesV9, WithAnimationsOffTheCurveIsDrawnAndZoomedFromTheFirstFrame) {
  showMadhab(true, true);
  // Only the 10 ms from show have passed, far less than the entrance or the wait for the zoom
  // would take.
  EXPECT_DOUBLE_EQ(curve().entrance(), 1);
  EXPECT_DOUBLE_EQ(curve().zoom(), 1);
}

TEST_F(MadhabPagesV9, TappingDotsSelectsAsrAndNamesTheOthers) {
  showMadhab(true, true);
  t->pumpWidget(ui::SizedBox({}));
  showMadhab(false);  // unzoomed: every dot inside the band
  // Lets the entrance finish before any dot is tapped.
  t->pump(Duration::milliseconds(900));
  // Dots are numbered in the order of the day: 0 is Fajr, 3 the earlier Asr, 4 the later Asr and 5
  // Maghrib. The two Asr dots choose a side and show no name; the others tested here show their
  // name and leave the choice alone.
  tapDot(4);  // the later Asr
  EXPECT_TRUE(selected("onboarding-v9-madhab-later"));
  EXPECT_FALSE(curve().nameVisible());
  tapDot(0);  // Fajr
  EXPECT_TRUE(curve().nameVisible());
  EXPECT_EQ(curve().namedDot(), TimelapsePrayer::fajr);
  // 10 + 2480 = 2490 ms keeps the name up, and 20 ms more, 2510 in all, hides it: the label lasts
  // 2500 ms.
  t->pump(Duration::milliseconds(2480));  // tapDot pumped 10 ms
  EXPECT_TRUE(curve().nameVisible());
  t->pump(Duration::milliseconds(20));
  EXPECT_FALSE(curve().nameVisible());
  tapDot(5);  // Maghrib, then again: hidden at once
  EXPECT_TRUE(curve().nameVisible());
  tapDot(5);
  EXPECT_FALSE(curve().nameVisible());
  tapDot(3);  // the earlier Asr
  EXPECT_TRUE(selected("onboarding-v9-madhab-earlier"));
}

TEST(AsrCurveGeometryV9, ReachTiesZoomSpanAndAfterSunriseMinutes) {
  // The nearest point within 22 px; on a tie the later one; beyond reach none.
  const std::vector<ui::Offset> points{{0, 0}, {10, 0}, {20, 0}};
  // 5 px from both the first and the second point, so the later of the two wins.
  EXPECT_EQ(nearestAsrDot(points, {5, 0}), 1u);
  // 4 px from the second point and 6 px from the third.
  EXPECT_EQ(nearestAsrDot(points, {14, 0}), 1u);
  // Exactly 22 px away still counts as within reach; the next check, at 22.1 px, does not.
  EXPECT_EQ(nearestAsrDot(points, {20, 22}), 2u);
  EXPECT_EQ(nearestAsrDot(points, {42.1, 0}), std::nullopt);
  // Two equal Asr times: the dots coincide and the tie goes to the later one (index 4), which
  // the page reads as the earlier side because the points are equal.
  TimelapseDay day;
  // Minutes since midnight in the order of the dots: 400 is sunrise at 6:40, 780 is 13:00 and 960
  // is 16:00.
  day.minutes = {300, 400, 780, 960, 1140, 1230};
  const ui::Size canvas{300, 210};
  auto same = asrDotTargets(day, 960, 960, canvas);
  EXPECT_EQ(same[3].point, same[4].point);
  std::vector<ui::Offset> mapped;
  for (const auto& d : same) mapped.push_back(d.point);
  EXPECT_EQ(nearestAsrDot(mapped, same[3].point), 4u);
  // The span clamps the scale to 1.0-2.2 and centres it.
  auto view = asrZoomTarget(same, canvas, 100);
  EXPECT_GE(view.scale, 1.0);
  EXPECT_LE(view.scale, 2.2);
  // The span runs from dot 2 to dot 5. Dot 4 can be left out because it lies on dot 3 here. The
  // middle of the span has to land on the canvas's middle, x = 150.
  const double minX = std::min({same[2].point.dx, same[3].point.dx, same[5].point.dx});
  const double maxX = std::max({same[2].point.dx, same[3].point.dx, same[5].point.dx});
  EXPECT_NEAR(view.mapX((minX + maxX) / 2), canvas.width / 2, 1e-9);
  // A minute before sunrise counts a day on (never before sunrise on the arc): the Maghrib end.
  EXPECT_EQ(asrCurvePoint(day, 1540, canvas), asrCurvePoint(day, 100, canvas));
  // Minute 400 is this day's sunrise and so the start of the arc. Minute 100 lies before it and is
  // moved on a day, 100 + 1440 = 1540, which is why the two points compared above are equal.
  EXPECT_EQ(asrCurvePoint(day, 400, canvas), PrayerCurveGeometry::day.pointAt(canvas, 0));
}

TEST_F(MadhabPagesV9, AtZeroCoordinatesBothAsrTimesAreLondonsWithTheUserAngles) {
  PrayerTimeManagerSettings s;
  auto zero = std::make_shared<PrayerTimeManager>(s, testing::quietPrayerTimeDependencies(&revision));
  // Latitude and longitude of 0 count as no place at all, so the page falls back to London's
  // times.
  zero->setCoordinates(mirvex::Coordinates{0, 0});
  const auto [earlier, later] = todaysAsrTimes(*zero);
  // London's times are worked out with the manager's own Fajr and Isha angles, as the page does.
  // The madhab is left as it starts for the earlier time and switched to Hanafi only for the later
  // one.
  mirvex::CalculationParameters p(zero->fajrAngle());
  p.ishaAngle = zero->ishaAngle();
  EXPECT_EQ(earlier, onboardingV9LondonTimes(core::DateTime::now(), p).asr());
  p.madhab = mirvex::Madhab::hanafi;
  EXPECT_EQ(later, onboardingV9LondonTimes(core::DateTime::now(), p).asr());
  const auto [e2, l2] = todaysAsrTimes(*prayers);
  EXPECT_EQ(e2, prayers->getAsrTimeByMadhab(mirvex::Madhab::shafi));
  EXPECT_EQ(l2, prayers->getAsrTimeByMadhab(mirvex::Madhab::hanafi));
  EXPECT_LT(e2, l2);
}

// Uelen on 1 December 2027 (the later Asr, the default method): the one-shadow Sun's descent
// comes before the method's Dhuhr, yet the place's day has both Asr times (the earliest minute in
// order for the earlier one), the earlier first: the page shows the place's pair, not London's.
TEST_F(MadhabPagesV9, WhereTheSunBarelyClearsTheAsrAltitudesBothAsrTimesAreThePlaces) {
  const core::TimeZone& saved = core::TimeZone::device();
  core::TimeZone::setDevice(core::TimeZone::get("Asia/Anadyr"));
  // The zone is switched first, because 9:00 on that day is read in the device's zone and then
  // turned into UTC for the clock.
  t->loop().setWallClock(core::ZonedDateTime::of(core::TimeZone::device(), 2027, 12, 1, 9).toUtc());
  PrayerTimeManagerSettings s;
  s.latitude = 66.16;
  s.longitude = -169.8;
  s.madhab = mirvex::Madhab::hanafi;
  auto uelen = std::make_shared<PrayerTimeManager>(s, testing::quietPrayerTimeDependencies(&revision));
  const auto earlier = uelen->getAsrTimeByMadhab(mirvex::Madhab::shafi);
  const auto later = uelen->getAsrTimeByMadhab(mirvex::Madhab::hanafi);
  // Either time can be missing, so both are checked before they are dereferenced.
  ASSERT_TRUE(earlier && later);
  // Not before, rather than after, so the two times may also be equal.
  EXPECT_FALSE(later->isBefore(*earlier));
  ASSERT_TRUE(placeAsrTimes(*uelen));
  EXPECT_EQ(todaysAsrTimes(*uelen), std::pair(*earlier, *later));
  // London would give a full pair as well; only this comparison shows that the fallback was not
  // used.
  EXPECT_NE(todaysAsrTimes(*uelen), londonAsrTimes(*uelen));
  uelen.reset();
  core::TimeZone::setDevice(saved);
}

// --- the joining loader ---

class JoiningLoaderV9 : public MadhabPagesV9 {
 protected:
  void showLoader(bool settled, bool reduceMotion = false, bool rtl = false) {
    show(OnboardingJoiningLoaderPageV9([this] { ++nexts; }, [this] { ++backs; }, settled), reduceMotion, rtl);
  }
  // The loader's state is found as a plain StateBase, and probeJoiningLoader reads the started
  // flag, the progress and the left flag out of it.
  JoiningLoaderProbe probe() { return probeJoiningLoader(t->state<ui::StateBase>(ui::find::byType<OnboardingJoiningLoaderPageV9>())); }
};

TEST_F(JoiningLoaderV9, WaitsForTheLandingThenRunsTo085AndMovesOnAt4250Ms) {
  showLoader(false);
  // Longer than the loader's whole 4250 ms run, so a timer started before the landing would have
  // fired by now.
  t->pump(Duration::seconds(5));
  EXPECT_FALSE(probe().started);
  EXPECT_DOUBLE_EQ(probe().progress, 0);
  showLoader(true);
  showLoader(true);  // rebuilt: still one start
  EXPECT_TRUE(probe().started);
  // Each of the two settled shows pumped 10 ms, so this ends at 4220 ms, short of 4250; the next
  // 60 ms reach 4280.
  t->pump(Duration::milliseconds(4200));
  EXPECT_EQ(nexts, 0);
  t->pump(Duration::milliseconds(60));
  EXPECT_EQ(nexts, 1);
  EXPECT_DOUBLE_EQ(probe().progress, 0.85);
  // Without coordinates the prepared day is London's sample.
  EXPECT_EQ(OnboardingPrayerDayV9::forToday(platform::SharedPrefs::instance(), *prayers).city, "London");
  EXPECT_TRUE(OnboardingPrayerDayV9::forToday(platform::SharedPrefs::instance(), *prayers).isDefault);
}

TEST_F(JoiningLoaderV9, ReduceMotionStandsAt085AndMovesOnByTimer) {
  showLoader(true, true);
  EXPECT_DOUBLE_EQ(probe().progress, 0.85);
  // 10 + 4230 = 4240 ms is just short of the 4250 ms, and 20 ms more pass it. The timer alone
  // moves the page on, since the progress already stands at its end.
  t->pump(Duration::milliseconds(4230));
  EXPECT_EQ(nexts, 0);
  t->pump(Duration::milliseconds(20));
  EXPECT_EQ(nexts, 1);
}

TEST_F(JoiningLoaderV9, OneSwipeTowardsTheReadingEndGoesBack) {
  // Distance and speed each suffice: 61 px goes back at any pace and 59 px moved slowly doesn't,
  // while a 50 px flick at 1000 px/s does. The sign of dx is the direction on the screen, so the
  // direction that goes back flips with rtl.
  struct Case {
    const char* name;
    bool rtl;
    double dx;
    double speed;  // 0: slow steps
    int backs;
  };
  for (const auto& c : std::vector<Case>{{"61 px rightwards", false, 61, 0, 1},
                                         {"59 px rightwards, slowly", false, 59, 0, 0},
                                         {"a 50 px flick", false, 50, 1000, 1},
                                         {"leftwards", false, -200, 2000, 0},
                                         {"61 px leftwards in Arabic", true, -61, 0, 1},
                                         {"rightwards in Arabic", true, 200, 2000, 0}}) {
    SCOPED_TRACE(c.name);
    // The counters belong to the fixture and would otherwise carry over from the case before.
    backs = nexts = 0;
    t->pumpWidget(ui::SizedBox({}));
    showLoader(true, false, c.rtl);
    if (c.speed > 0) {
      t->flingFrom({196, 400}, {c.dx, 0}, c.speed);
    } else {
      auto g = t->startGesture({196, 400});
      // Twenty steps of 100 ms take 2 s, so 61 px move at about 30 px/s: too slow for a flick, and
      // finished before the loader moves on by itself.
      for (int i = 0; i < 20; ++i) g.moveBy({c.dx / 20, 0}, Duration::milliseconds(100));
      g.up();
    }
    t->pump(Duration::milliseconds(10));
    EXPECT_EQ(backs, c.backs);
    EXPECT_EQ(probe().left, c.backs == 1);
    // Runs past the loader's end. After a swipe back, Next must not be called as well; after a
    // swipe that didn't count, the run goes on and calls it once.
    t->pump(Duration::seconds(5));
    EXPECT_EQ(nexts, c.backs == 1 ? 0 : 1);
    EXPECT_EQ(backs, c.backs);  // once only
  }
}

}  // namespace
}  // namespace tessarin
