// The v9 profile pages: the gender answer and its cards, the habit outcome's one event, the
// nav-bar choice, the widget mock's prayers, the streak page's pacing and the tracker demo.

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/screens/onboarding_kit/onboarding_provider_v3.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_app_test_support.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_gender_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_outcomes_pages_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_nav_bar_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_widget_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_streak_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_tracker_parts_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_tracker_page_v9.h"
#include "tessarin/screens/onboarding_v9/day/onboarding_prayer_day_v9.h"
#include "tessarin/screens/onboarding_v9/onboarding_v9_london_times.h"
#include "tessarin/testing/prayer_manager_test_support.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_nav_bar_phone_v9.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/painting/asset_bundle.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using testing::inV9App;
using namespace std::chrono_literals;

core::Duration ms(int v) { return core::Duration::milliseconds(v); }

// Shared base for the page tests: it installs in-memory preferences, builds the answers provider
// and records what it reports. Pages are mounted through show() or a derived fixture's own helper,
// then driven by hand-pumped frames, so nothing depends on real time.
class ProfilePagesV9 : public testing::V9Test {
 protected:
  void SetUp() override {
    V9Test::SetUp();
    ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
    prefs = platform::SharedPreferences::inMemory();
    // Installed before the provider is built, so that the process-wide preferences are this test's
    // own from the provider's first use.
    platform::SharedPrefs::setInstance(prefs);
    answers = std::make_shared<OnboardingProviderV3>(
        "v4", OnboardingServices::process(),
        [this](AnalyticsEvent, std::shared_ptr<const AnalyticsProperties> p) {
          // Keeps the properties and drops the event's type, so tests tell events apart by their
          // contents.
          events.push_back(p->toMap());
        });
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the provider goes while its preferences are still installed.
    answers->dispose();
    platform::SharedPrefs::reset();
    V9Test::TearDown();
  }
  ui::WidgetPtr reduced(ui::WidgetPtr page) {
    // The Builder gives a context below the app, so the surrounding media data is copied and one
    // flag changed; a MediaQuery made from nothing would lose the surface size and the rest.
    return ui::Builder([page](ui::BuildContext& c) {
      auto data = ui::MediaQuery::of(c);
      data.disableAnimations = true;
      return ui::MediaQuery({.data = data, .child = page});
    });
  }
  // Reduced motion is wrapped around the page itself, inside the provider and the app.
  void show(ui::WidgetPtr page, bool reduceMotion = false) {
    t.setSurfaceSize({393, 852});
    if (reduceMotion) page = reduced(page);
    t.pumpWidget(inV9App(ui::ChangeNotifierProvider<OnboardingProviderV3>::value(answers, std::move(page))));
    settle();
  }
  // The first pump builds, the loop then finishes pending work such as preference writes, and the
  // second pump draws its result. No duration is passed, so animations need a timed pump of their
  // own.
  void settle() {
    t.pump();
    t.loop().runUntilIdle();
    t.pump();
  }
  bool nextEnabled() { return t.widget<OnboardingButtonV9>(ui::find::byType<OnboardingButtonV9>()).args.enabled; }
  // Frames every 16 ms, as the screen draws them.
  void frames(int total) {
    // The last step takes what is left: frames(100) pumps six times 16 ms and once 4 ms, so the
    // clock advances by exactly the total. Callbacks that depend on frames see a realistic rhythm,
    // unlike one long pump.
    for (int done = 0; done < total; done += 16) t.pump(ms(std::min(16, total - done)));
  }
  // Needs exactly this text on screen with an explicit style and colour, since both are
  // dereferenced.
  ui::Color textColour(const std::string& text) { return *t.widget<ui::Text>(ui::find::text(text)).args.style->color; }

  ui::WidgetTester t;
  std::shared_ptr<platform::SharedPreferences> prefs;
  std::shared_ptr<OnboardingProviderV3> answers;
  std::vector<core::Json> events;
  int nexts = 0;
};

// --- gender ---

TEST_F(ProfilePagesV9, GenderCardsStoreClearAndSwitchTheAnswer) {
  const std::string key = "onboarding_question_gender";
  show(OnboardingGenderPageV9([this] { ++nexts; }, true));
  // Without an answer Next stays disabled.
  EXPECT_FALSE(nextEnabled());
  t.tap(ui::find::text("Sister"));
  settle();
  EXPECT_EQ(prefs->getString(key), "Female");
  EXPECT_TRUE(nextEnabled());
  // Choosing a card reports one event, with the stored value "Female" and not the card's label
  // "Sister".
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["question_key"], "gender");
  EXPECT_EQ(events[0]["response"], "Female");
  EXPECT_EQ(events[0]["onboarding_version"], "v4");
  // Again: removed, Next off, no event.
  t.tap(ui::find::text("Sister"));
  settle();
  EXPECT_EQ(prefs->getString(key), std::nullopt);
  EXPECT_FALSE(nextEnabled());
  EXPECT_EQ(events.size(), 1u);
  t.tap(ui::find::text("Sister"));
  settle();
  // Here the answer changes directly from one card to the other, without being cleared first; the
  // new value replaces the old one under the same key and is reported too.
  t.tap(ui::find::text("Brother"));
  settle();
  EXPECT_EQ(prefs->getString(key), "Male");
  EXPECT_EQ(events.back()["response"], "Male");
  t.tap(ui::find::byType<OnboardingButtonV9>());
  EXPECT_EQ(nexts, 1);
  EXPECT_EQ(t.haptics().front(), ui::HapticFeedbackType::selectionClick);
}

// The stored answer is matched by exact case: "Male" lights the card and enables Next, while
// "male" counts as no answer.
TEST_F(ProfilePagesV9, GenderRestoresTheStoredAnswerAfterTheFirstFrame) {
  struct Case {
    const char* stored;
    bool brotherLit;
  };
  for (const Case c : {Case{"Male", true}, Case{"male", false}}) {
    runtime::unawaited(prefs->setString("onboarding_question_gender", c.stored), "test");
    show(OnboardingGenderPageV9([] {}, true));
    t.pump(ms(500));
    EXPECT_EQ(nextEnabled(), c.brotherLit) << c.stored;
    EXPECT_EQ(textColour("Brother greeting") == OnboardingV9Colors::navy, c.brotherLit) << c.stored;
    // Removes the page so that the next case starts with a new state and reads the stored value
    // again.
    t.pumpWidget(ui::SizedBox({}));
  }
}

TEST_F(ProfilePagesV9, GenderPillsLightOneAfterAnother) {
  // Pill k lights over 70k .. 70k + 300 ms of the 490 ms selection.
  for (int k = 0; k < 3; ++k) {
    EXPECT_DOUBLE_EQ(onboarding_v9::genderPillProgressV9(70.0 * k, k), 0);
    EXPECT_DOUBLE_EQ(onboarding_v9::genderPillProgressV9(70.0 * k + 300, k), 1);
    // Halfway through its 300 ms a pill is already more than half lit, so the progress is eased
    // and runs ahead of a straight line.
    EXPECT_GT(onboarding_v9::genderPillProgressV9(70.0 * k + 150, k), 0.5);
  }
  show(OnboardingGenderPageV9([] {}, true));
  t.tap(ui::find::text("Sister"));
  t.pump();
  // The bare pump above gives the animation its starting frame, so time counts from there. At 300
  // ms the first pill has just finished, while the later ones, which end at 370 and 440 ms, have
  // not.
  t.pump(ms(300));
  EXPECT_EQ(textColour("Sister greeting"), OnboardingV9Colors::navy);
  EXPECT_NE(textColour("Menstruation"), OnboardingV9Colors::navy);
  // 300 + 140 = 440 ms, the end of the last pill: 2 × 70 + 300.
  t.pump(ms(140));
  EXPECT_EQ(textColour("Streak freeze"), OnboardingV9Colors::navy);
  // Brother chosen: the sister's lines go dark, the last first, in a time shortened by nothing.
  t.tap(ui::find::text("Brother"));
  t.pump();
  t.pump(ms(100));
  EXPECT_EQ(textColour("Sister greeting"), OnboardingV9Colors::navy);
  EXPECT_NE(textColour("Streak freeze"), OnboardingV9Colors::navy);
  // 500 ms since the change, longer than the 490 ms selection, so both the fading and the lighting
  // card have finished.
  t.pump(ms(400));
  EXPECT_EQ(textColour("Sister greeting"), ui::Colors::white);
  EXPECT_EQ(textColour("Brother greeting"), OnboardingV9Colors::navy);
}

TEST_F(ProfilePagesV9, AGenderPillAtRestShowsOnlyItsLabelAndLitTheTickFirst) {
  t.setSurfaceSize({393, 852});
  for (double s : {0.0, 1.0}) {
    // Aligned to the top left, so the label's left edge equals its offset inside the pill: 10 at
    // rest and 28 when lit, the extra 18 making room for the tick.
    t.pumpWidget(inV9App(ui::Align({.alignment = ui::Alignment::topLeft(),
                                    .child = ui::SizedBox({.width = 200, .child = onboarding_v9::genderPillV9("Menstruation", s)})})));
    const auto label = t.getRect(ui::find::text("Menstruation"));
    EXPECT_NEAR(label.left, s == 0 ? 10 : 10 + 12 + 6, 1e-6) << s;
    EXPECT_EQ(textColour("Menstruation"), s == 0 ? ui::Colors::white : OnboardingV9Colors::navy);
  }
}

TEST_F(ProfilePagesV9, GenderWithReducedMotionJumps) {
  show(OnboardingGenderPageV9([] {}, true), true);
  t.tap(ui::find::text("Sister"));
  // One frame with no time passed is enough for even the last pill to be lit.
  t.pump();
  EXPECT_EQ(textColour("Streak freeze"), OnboardingV9Colors::navy);
}

// --- habit outcome ---

class HabitOutcomeV9 : public ProfilePagesV9 {
 protected:
  // Mounts the page without the answers provider. Calling it again with other flags updates the
  // same page, which is how tests settle and unsettle it; `play` says whether the graph should run
  // at all.
  void showOutcome(bool settled, bool play, bool reduceMotion = false) {
    ui::WidgetPtr page = OnboardingPrayerHabitOutcomePageV9([this] { ++nexts; }, settled, play);
    if (reduceMotion) page = reduced(page);
    t.setSurfaceSize({393, 852});
    t.pumpWidget(inV9App(page));
    t.pump();  // the graph file loads with the first frame
  }
  onboarding_v9::HabitOutcomeProbe probe() {
    return t.state<onboarding_v9::HabitOutcomeProbed>(ui::find::byType<OnboardingPrayerHabitOutcomePageV9>()).probe();
  }
  bool buttonShown() { return t.any(ui::find::byType<OnboardingButtonV9>()); }
};

TEST_F(HabitOutcomeV9, ABackwardArrivalShowsTheEndAndReportsNotPlayedOnSettling) {
  showOutcome(false, false);
  EXPECT_TRUE(buttonShown());
  EXPECT_DOUBLE_EQ(probe().graph, 1);
  // No outcome is reported while the page is unsettled, even though it already shows its end.
  EXPECT_EQ(probe().outcome, std::nullopt);
  showOutcome(true, false);
  EXPECT_EQ(probe().outcome, "not_played");
  EXPECT_DOUBLE_EQ(probe().graph, 1);
  t.tap(ui::find::byType<OnboardingButtonV9>());
  EXPECT_EQ(nexts, 1);
}

TEST_F(HabitOutcomeV9, ReducedMotionDoesNotPlay) {
  // `play` is true here, yet reduced motion leads to the same "not_played" outcome as a backward
  // arrival.
  showOutcome(true, true, true);
  EXPECT_EQ(probe().outcome, "not_played");
  EXPECT_TRUE(buttonShown());
}

TEST_F(HabitOutcomeV9, TheGraphPlaysOnceThenShowsTheButton) {
  showOutcome(true, true);
  EXPECT_FALSE(buttonShown());
  // Half of the 3 s graph; the wide bounds leave room for easing.
  t.pump(ms(1500));
  EXPECT_GT(probe().graph, 0.3);
  EXPECT_LT(probe().graph, 0.7);
  t.pump(ms(1600));  // the file's 3 s
  // The completion changes the state, and this further frame lets the button be built.
  t.pump();
  EXPECT_EQ(probe().outcome, "completed");
  EXPECT_TRUE(buttonShown());
}

TEST_F(HabitOutcomeV9, ATapMidGraphSkipsOnceAndLaterTapsDoNothing) {
  showOutcome(true, true);
  t.pump(ms(800));
  t.tapAt({200, 300});
  t.pump();
  EXPECT_EQ(probe().outcome, "skipped");
  EXPECT_DOUBLE_EQ(probe().graph, 1);
  EXPECT_TRUE(buttonShown());
  t.tapAt({200, 300});
  // Runs well past the graph's 3 s: the skipped run must not later report "completed", and neither
  // tap may act as Next.
  t.pump(ms(4000));
  EXPECT_EQ(probe().outcome, "skipped");
  EXPECT_EQ(nexts, 0);
}

TEST_F(HabitOutcomeV9, UnsettledMidGraphStopsAndSettledAgainReplaysFromTheStart) {
  showOutcome(true, true);
  t.pump(ms(900));
  showOutcome(false, true);
  // The graph freezes where it was when the page lost its settled state, with no outcome and no
  // button.
  const double held = probe().graph;
  EXPECT_GT(held, 0);
  t.pump(ms(1000));
  EXPECT_DOUBLE_EQ(probe().graph, held);
  EXPECT_FALSE(buttonShown());
  showOutcome(true, true);
  EXPECT_LT(probe().graph, held);
  // A full run is needed again. Continuing from 900 ms would have taken only about 2,100 ms more,
  // but the check above shows that the graph went back.
  t.pump(ms(3100));
  t.pump();
  EXPECT_EQ(probe().outcome, "completed");
}

TEST_F(HabitOutcomeV9, TheGraphFitsTheWidthOrMostOfTheHeight) {
  EXPECT_DOUBLE_EQ(onboarding_v9::habitGraphHeightV9(182, 1000), 209);
  // At the 182 to 209 proportion, a width of 345 would need a height of about 396. That is more
  // than 290, which is 58 % of the 500 available, so here the height sets the limit.
  EXPECT_DOUBLE_EQ(onboarding_v9::habitGraphHeightV9(345, 500), 290);
}

// --- nav bar ---

class NavBarV9 : public ProfilePagesV9 {
 protected:
  void showNavBar() {
    show(OnboardingNavBarPageV9([this] { ++nexts; }, true));
    t.pump(ms(700));
  }
  // Reads what the phone mock is drawing, while stored() reads what was saved; tests compare both
  // because the two can differ until a choice is made.
  std::vector<OnboardingTabV9> barTabs() { return t.widget<OnboardingNavBarPhoneV9>(ui::find::byType<OnboardingNavBarPhoneV9>()).choice.tabs(); }
  // This is the opacity the row is heading for, not the one currently painted, so it can be
  // checked without waiting for the fade.
  double rowOpacity(const char* wire) {
    return t.widget<ui::AnimatedOpacity>(ui::find::byKey(ui::Key(std::string("onboarding-v9-nav-row-") + wire))).args.opacity;
  }
  void tapRow(const char* wire) { t.tap(ui::find::byKey(ui::Key(std::string("onboarding-v9-nav-row-") + wire))); }
  std::optional<std::vector<std::string>> stored() { return prefs->getStringList(OnboardingTabBarChoiceV9::kTabsKey); }
};

TEST_F(NavBarV9, NothingStoredOpensOnTheInitialBarWithRoomForOne) {
  using enum OnboardingTabV9;
  // Starts as false so that the later check proves that making a choice writes true.
  runtime::unawaited(prefs->setBool(OnboardingTabBarChoiceV9::kShowLabelsKey, false), "test");
  showNavBar();
  EXPECT_EQ(barTabs(), (std::vector{prayer, qibla, tracker, settings}));
  // The bar holds at most five tabs and opens with four, so every row is still available.
  for (const char* wire : {"ramadan", "tracker", "quran_reader", "quran_habit_builder", "tasbih"}) EXPECT_EQ(rowOpacity(wire), 1) << wire;
  tapRow("tasbih");
  settle();
  t.pump(ms(300));
  // The new tab goes in before settings, which stays last, and the bar is now full.
  EXPECT_EQ(barTabs(), (std::vector{prayer, qibla, tracker, tasbih, settings}));
  EXPECT_EQ(stored(), (std::vector<std::string>{"prayer", "qibla", "tracker", "tasbih", "settings"}));
  EXPECT_EQ(prefs->getBool(OnboardingTabBarChoiceV9::kShowLabelsKey), true);
  // The rows already in the bar, tracker and tasbih, are left out: they can still be removed.
  for (const char* wire : {"ramadan", "quran_reader", "quran_habit_builder"}) EXPECT_EQ(rowOpacity(wire), 0.4) << wire;
  // Full: a dimmed row gives a light haptic and changes nothing.
  const auto before = t.haptics().size();
  tapRow("ramadan");
  settle();
  EXPECT_EQ(t.haptics().size(), before + 1);
  EXPECT_EQ(t.haptics().back(), ui::HapticFeedbackType::lightImpact);
  EXPECT_EQ(barTabs().size(), 5u);
  // Removing one brings the others back.
  tapRow("tracker");
  settle();
  t.pump(ms(300));
  EXPECT_EQ(t.haptics().back(), ui::HapticFeedbackType::selectionClick);
  EXPECT_EQ(rowOpacity("ramadan"), 1);
  // Removing a tab closes the gap and keeps the order of the others.
  EXPECT_EQ(stored(), (std::vector<std::string>{"prayer", "qibla", "tasbih", "settings"}));
}

TEST_F(NavBarV9, LeavingWritesNothingAndNextStoresTheChoice) {
  showNavBar();
  // The initial bar is displayed but not saved, so leaving at this point stores no choice.
  EXPECT_EQ(stored(), std::nullopt);
  t.tap(ui::find::byType<OnboardingButtonV9>());
  settle();
  EXPECT_EQ(nexts, 1);
  // Next saves the bar as shown, even when the user changed nothing.
  EXPECT_EQ(stored(), (std::vector<std::string>{"prayer", "qibla", "tracker", "settings"}));
}

// --- widget ---

TEST_F(ProfilePagesV9, TheWidgetMockNamesTheNextPrayerAndMarksTheCurrentOne) {
  using mirvex::Prayer;
  const auto date = core::DateTime::local(2026, 3, 10, 12, 0);
  runtime::ValueNotifier<int64_t> revision{0};
  const PrayerTimeManager manager(PrayerTimeManagerSettings{}, testing::quietPrayerTimeDependencies(&revision));
  const auto params = manager.params();
  const auto times = onboardingV9LondonTimes(date, params);
  const auto tomorrow = onboardingV9LondonTimes(date.add(core::Duration::days(1)), params);
  // Tomorrow's Fajr is passed separately because after Isha the next prayer lies outside today's
  // times.
  const OnboardingPrayerDayV9 day("London", times, tomorrow.fajr(), true);
  const auto minute = core::Duration::minutes(1);
  struct Case {
    const char* when;
    core::DateTime now;
    Prayer next;
    core::DateTime nextAt;
    Prayer marked;
  };
  // Sunrise can be the next time but is not marked as a prayer, so nothing is marked between
  // sunrise and Dhuhr. Before Fajr nothing is marked either: the mock does not reach back to the
  // previous Isha.
  const Case cases[] = {
      {"before Fajr", times.fajr().subtract(minute), Prayer::fajr, times.fajr(), Prayer::none},
      {"after Fajr", times.fajr().add(minute), Prayer::sunrise, times.sunrise(), Prayer::fajr},
      {"after sunrise", times.sunrise().add(minute), Prayer::dhuhr, times.dhuhr(), Prayer::none},
      {"after Asr", times.asr().add(minute), Prayer::maghrib, times.maghrib(), Prayer::asr},
      {"after Isha", times.isha().add(minute), Prayer::fajr, tomorrow.fajr(), Prayer::isha},
  };
  for (const auto& c : cases) {
    const auto f = onboarding_v9::widgetTileFactsV9(day, c.now);
    EXPECT_EQ(f.next, c.next) << c.when;
    EXPECT_EQ(f.nextAt, c.nextAt) << c.when;
    EXPECT_EQ(f.marked, c.marked) << c.when;
  }
  EXPECT_EQ(onboarding_v9::widgetTimeTextV9(core::DateTime::local(2026, 3, 10, 4, 52), true), "04:52");
  // The 12-hour form drops the leading zero and carries no AM or PM; half past midnight reads
  // 12:30, not 0:30.
  EXPECT_EQ(onboarding_v9::widgetTimeTextV9(core::DateTime::local(2026, 3, 10, 4, 52), false), "4:52");
  EXPECT_EQ(onboarding_v9::widgetTimeTextV9(core::DateTime::local(2026, 3, 10, 13, 5), false), "1:05");
  EXPECT_EQ(onboarding_v9::widgetTimeTextV9(core::DateTime::local(2026, 3, 10, 0, 30), false), "12:30");
  EXPECT_EQ(onboarding_v9::widgetWaveAssetV9(Prayer::maghrib), "assets/onboarding/widget_free_maghrib_wave.svg");
}

TEST_F(ProfilePagesV9, TheWidgetPageShowsTheBarOnlyOnTheCurrentPrayerAndBothButtonsMoveOn) {
  runtime::ValueNotifier<int64_t> revision{0};
  auto manager = std::make_shared<PrayerTimeManager>(PrayerTimeManagerSettings{}, testing::quietPrayerTimeDependencies(&revision));
  // The day is kept in shared state, so one left by another test would hide the clock set below.
  OnboardingPrayerDayV9::resetForTesting();
  const auto evening = onboardingV9LondonTimes(core::DateTime::local(2026, 3, 10, 12, 0), manager->params()).isha();
  // 30 minutes after Isha, which makes Isha the current prayer and its cell the one that gets the
  // bar.
  t.loop().setWallClock(evening.add(core::Duration::minutes(30)));
  show(ui::ChangeNotifierProvider<PrayerTimeManager>::value(manager, OnboardingWidgetPageV9([this] { ++nexts; }, true)));
  t.pump(ms(900));
  ASSERT_TRUE(t.any(ui::find::byKey(ui::Key("onboarding-v9-widget-bar"))));
  EXPECT_TRUE(t.any(ui::find::descendant(ui::find::byKey(ui::Key("onboarding-v9-widget-cell-isha")),
                                         ui::find::byKey(ui::Key("onboarding-v9-widget-bar")))));
  t.tap(ui::find::byType<OnboardingButtonV9>());
  t.tap(ui::find::text("Not Now"));
  // Both buttons call the same callback. It just counts here, so the page stays mounted for the
  // second tap.
  EXPECT_EQ(nexts, 2);
  // `manager` and `revision` are locals while the tester is a fixture member, so the tree has to
  // let go of them before the test returns.
  t.pumpWidget(ui::SizedBox({}));
  OnboardingPrayerDayV9::resetForTesting();
}

// --- the tracker's parts ---

TEST_F(ProfilePagesV9, TheWaveClipIsEmptyFullOrSampledEvery2Px) {
  using onboarding_v9::waveClipPath;
  EXPECT_TRUE(waveClipPath({40, 30}, 0, 0.3, 2.1, false).verbs().empty());
  ui::Path box;
  box.addRect(ui::Rect::fromLTWH(0, 0, 40, 30));
  // At full level the clip is the plain rectangle, with no wave left at the top.
  EXPECT_EQ(waveClipPath({40, 30}, 1, 0.3, 2.1, false).verbs(), box.verbs());
  const auto half = waveClipPath({40, 30}, 0.5, 0, 2.1, false);
  // (0, h), (0, h·d), 21 samples, (w, h), close.
  ASSERT_EQ(half.verbs().size(), 1u + 1 + 21 + 1 + 1);
  // Verbs 0 and 1 are the left edge, so index 2 is the first sample. Half full at height 30 gives
  // a surface at 15.
  EXPECT_DOUBLE_EQ(half.verbs()[2].p1.dy, 15);  // sin 0 at x = 0, phase 0
  // Tapered near full: the crest shrinks to 12 % of the amplitude.
  const auto tapered = waveClipPath({40, 30}, 0.999999, 0.25, 10, true);
  double lowest = 1e9;
  for (size_t i = 2; i < tapered.verbs().size() - 2; ++i) lowest = std::min(lowest, tapered.verbs()[i].p1.dy);
  // With an amplitude of 10, an untapered crest could reach -10; 12 % of it is -1.2, just inside
  // the bound. The loop skips the two verbs at each end because they are corners, not samples.
  EXPECT_GT(lowest, -1.3);
}

TEST_F(ProfilePagesV9, ATrackerBurstArrivesAt1710MsAndEndsAt2220Ms) {
  int arrived = 0, done = 0;
  t.setSurfaceSize({393, 852});
  t.pumpWidget(inV9App(onboarding_v9::StreakMotes({.origin = {200, 700}, .target = {300, 100}, .count = 4,
                                                   .arrive = [&] { ++arrived; }, .done = [&] { ++done; }})));
  // 106 frames of 16 ms, the last one before 1,710 ms; the 32 ms that follow step over it to 1,728
  // ms.
  frames(1696);
  EXPECT_EQ(arrived, 0);
  frames(32);
  EXPECT_EQ(arrived, 1);
  frames(272);  // 2,000 ms
  // The four motes land one after another, all by 2,000 ms, but `done` waits for the burst's end
  // at 2,220 ms.
  EXPECT_EQ(arrived, 4);
  frames(200);
  EXPECT_EQ(done, 0);
  frames(32);  // past 2,220 ms
  EXPECT_EQ(done, 1);
  // The motes' own paths: a curved mote rises first, a straight one heads for the target.
  std::mt19937 random(7);
  const auto curved = onboarding_v9::burstMotes({0, 0}, {100, -200}, 2, 1, {-56, 24}, false, random);
  // y grows downwards, so a positive difference means that the mote first rises, by 26 to 34 px.
  EXPECT_GE(curved[0].start.dy - curved[0].lift.dy, 26);
  EXPECT_LE(curved[0].start.dy - curved[0].lift.dy, 34);
  // Whatever the curve does in between, the mote ends exactly on the target and starts exactly at
  // its start.
  EXPECT_EQ(curved[0].at(1), (ui::Offset{100, -200}));
  EXPECT_EQ(curved[0].at(0), curved[0].start);
}

TEST_F(ProfilePagesV9, ACheckRingLogsOnceWithinItsSweepAndUnlogsAtOnce) {
  bool done = false;
  int taps = 0, completes = 0;
  // `done` is copied into the ring when this runs, so a tap that flips the variable reaches the
  // widget only with the next pumpWidget(ring()).
  auto ring = [&] {
    return inV9App(ui::Center({.child = onboarding_v9::CheckRing({.label = "Asr",
                                                                 .done = done,
                                                                 .tap = [&] { ++taps; done = !done; },
                                                                 .complete = [&](ui::Offset) { ++completes; }})}));
  };
  t.setSurfaceSize({393, 852});
  t.pumpWidget(ring());
  t.tap(ui::find::byType<onboarding_v9::CheckRing>());
  frames(160);
  // At 160 ms the first tap's sweep is still running, so this one must not log a second time or
  // cancel the first.
  t.tap(ui::find::byType<onboarding_v9::CheckRing>());  // dropped mid-sweep
  frames(240);
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(completes, 1);
  // The click answers the tap and the heavy impact marks the end of the sweep.
  EXPECT_EQ(t.haptics(), (std::vector{ui::HapticFeedbackType::selectionClick, ui::HapticFeedbackType::heavyImpact}));
  // Hands the ring its new `done` value; without it the next tap would be treated as logging
  // again.
  t.pumpWidget(ring());
  t.tap(ui::find::byType<onboarding_v9::CheckRing>());
  // No frame has passed since the tap: unlogging has no sweep, calls `tap` straight away and does
  // not call `complete`.
  EXPECT_EQ(taps, 2);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(t.haptics().back(), ui::HapticFeedbackType::lightImpact);
}

// --- streak ---

TEST_F(ProfilePagesV9, TheStreakPacesItsDesignTimes) {
  // Each played time is two thirds of the design time, rounded to the nearest millisecond: 1,100
  // gives 733.3, so 733, and 220 gives 146.7, so 147.
  const std::pair<int, int> cases[] = {{1100, 733}, {220, 147}, {1150, 767}, {1900, 1267}, {715, 477}, {455, 303}, {450, 300}};
  for (auto [design, played] : cases) EXPECT_EQ(onboarding_v9::streakPacedMs(design), played) << design;
  using onboarding_v9::BoardTrack;
  EXPECT_DOUBLE_EQ(onboarding_v9::boardTrack(BoardTrack::y, 0), -1);
  // Positions on the track are fractions of the 715 ms design time, and these checks sit on its
  // keyframes: the drop reaches its place at 210 ms and the width overshoots to 1.07 at 250 ms.
  EXPECT_DOUBLE_EQ(onboarding_v9::boardTrack(BoardTrack::y, 210.0 / 715), 0);
  EXPECT_DOUBLE_EQ(onboarding_v9::boardTrack(BoardTrack::sx, 250.0 / 715), 1.07);
  EXPECT_DOUBLE_EQ(onboarding_v9::boardTrack(BoardTrack::sy, 1), 1);
}

class StreakV9 : public ProfilePagesV9 {
 protected:
  void TearDown() override {
    // The tester belongs to the base class and outlives this class's `revision`. The tree is
    // emptied first so that its hold on the manager, which was given that address, ends in time.
    t.pumpWidget(ui::SizedBox({}));
    manager.reset();
    ProfilePagesV9::TearDown();
  }
  void showStreak(bool settled, bool vibrate = true, bool reduceMotion = false) {
    PrayerTimeManagerSettings s;
    s.vibrateEnabled = vibrate;
    // The manager is created on the first call and kept, so `vibrate` has no effect on later calls
    // in the same test.
    if (!manager) manager = std::make_shared<PrayerTimeManager>(s, testing::quietPrayerTimeDependencies(&revision));
    ui::WidgetPtr page = OnboardingStreakPageV9([this] { ++nexts; }, settled);
    if (reduceMotion) page = reduced(page);
    t.setSurfaceSize({393, 852});
    t.pumpWidget(inV9App(ui::ChangeNotifierProvider<PrayerTimeManager>::value(manager, page)));
  }
  onboarding_v9::StreakProbe probe() { return t.state<onboarding_v9::StreakProbed>(ui::find::byType<OnboardingStreakPageV9>()).probe(); }
  int count(ui::HapticFeedbackType kind) {
    const auto h = t.haptics();
    return int(std::count(h.begin(), h.end(), kind));
  }
  runtime::ValueNotifier<int64_t> revision{0};
  std::shared_ptr<PrayerTimeManager> manager;
};

TEST_F(StreakV9, TheSequenceFillsDropsTheOneAndShowsTheButton) {
  using enum ui::HapticFeedbackType;
  showStreak(false);
  // The same tap on a settled, running page would skip to the end.
  t.tapAt({200, 400});  // before settling: nothing
  t.pump(ms(1000));
  EXPECT_FALSE(probe().played);
  showStreak(true);
  frames(320);
  EXPECT_TRUE(probe().launched);
  // The 15th mote lands at about 300 + 2,754 ms; the icon is full a fill step later.
  frames(3100);
  EXPECT_EQ(probe().arrived, 15);
  EXPECT_TRUE(probe().full);
  // `launched` is true while motes are under way and falls back once the last has landed.
  EXPECT_FALSE(probe().launched);
  // -1 stands for no digit on the board yet; the 1 drops after the icon is full.
  EXPECT_EQ(probe().shownNumber, -1);
  frames(800);
  EXPECT_EQ(probe().shownNumber, 1);
  frames(1500);
  EXPECT_DOUBLE_EQ(probe().cta, 1);
  // The arrivals give 5 light, 5 medium and 4 heavy impacts, 14 for 15 motes; the last mote's
  // place is taken by the heavy impact for the full icon. The digit then adds one of each kind.
  EXPECT_EQ(count(lightImpact), 5 + 1);      // the arrivals, then the digit's second rebound
  EXPECT_EQ(count(mediumImpact), 5 + 1);     // and its first
  EXPECT_EQ(count(heavyImpact), 4 + 1 + 1);  // arrivals 11-14, full, the digit's landing
  // A tap after the button does nothing; Next moves on.
  const auto before = t.haptics().size();
  t.tapAt({200, 300});
  EXPECT_EQ(t.haptics().size(), before);
  // `finished` marks an end reached by a skip or by reduced motion. A sequence that played through
  // leaves it false, though its button is fully shown.
  EXPECT_FALSE(probe().finished);
  t.tap(ui::find::byType<OnboardingButtonV9>());
  EXPECT_EQ(nexts, 1);
}

TEST_F(StreakV9, ATapMidSequenceSkipsToTheEndAndVibrateOffIsSilent) {
  showStreak(true, false);
  // Far enough for some motes to have landed and others to be still in the air when the tap comes.
  frames(1200);
  EXPECT_GT(probe().arrived, 0);
  t.tapAt({200, 300});
  t.pump();
  EXPECT_TRUE(probe().finished);
  EXPECT_EQ(probe().shownNumber, 1);
  EXPECT_DOUBLE_EQ(probe().cta, 1);
  // Longer than the rest of the sequence, so a haptic or step left over from before the skip would
  // be caught.
  t.pump(ms(5000));
  EXPECT_TRUE(t.haptics().empty());
}

TEST_F(StreakV9, ReducedMotionShowsTheEndWithOneHeavyHaptic) {
  showStreak(true, true, true);
  t.pump();
  EXPECT_TRUE(probe().finished);
  EXPECT_DOUBLE_EQ(probe().fill, 1);
  // The end state appears without a tap, and the whole run of impacts is reduced to one.
  EXPECT_EQ(t.haptics(), std::vector{ui::HapticFeedbackType::heavyImpact});
}

// --- tracker ---

using onboarding_v9::CoachPlacement;
using onboarding_v9::LiveWindow;
using onboarding_v9::TrackerDemo;
using onboarding_v9::TrackerPrayer;

TEST_F(ProfilePagesV9, WithoutAPlaceTheLiveCardShowsTheDemoAsrWindow) {
  const auto now = core::DateTime::utc(2026, 3, 10, 15, 0);
  // A null manager stands for no chosen place. The window is then built around `now` itself, so
  // the countdown reads the same at whatever moment it is resolved.
  const auto w = onboarding_v9::resolveLiveWindow(OnboardingServices::process(), nullptr, now);
  EXPECT_EQ(w.prayer, TrackerPrayer::asr);
  EXPECT_EQ(onboarding_v9::liveCountdown(w.remainingAt(now)), "1:47:12");
  EXPECT_EQ((w.end - w.start).inMilliseconds(), 9458824);
  // The bar counts in whole seconds: 1:47:12 is 6,432 s, and 9,458 - 6,432 = 3,026 s have passed.
  EXPECT_DOUBLE_EQ(w.fractionAt(now), 3026.0 / 9458.0);
  // The clock rests at zero once the window has ended.
  EXPECT_EQ(onboarding_v9::liveCountdown(w.remainingAt(w.end.add(core::Duration::minutes(5)))), "0:00:00");
  EXPECT_EQ(onboarding_v9::liveCountdown(core::Duration::seconds(309)), "0:05:09");
  EXPECT_DOUBLE_EQ(w.fractionAt(w.end.add(core::Duration::minutes(5))), 1);
}

TEST_F(ProfilePagesV9, WithAPlaceTheLiveWindowFollowsTheDay) {
  runtime::ValueNotifier<int64_t> revision{0};
  PrayerTimeManagerSettings s;
  s.latitude = 51.509865;
  s.longitude = -0.118092;
  const PrayerTimeManager manager(s, testing::quietPrayerTimeDependencies(&revision));
  runtime::unawaited(prefs->setDouble("latitude", 51.509865), "test");
  runtime::unawaited(prefs->setDouble("longitude", -0.118092), "test");
  // The coordinates are given to both the manager and the preferences and must agree; the loop
  // finishes the writes before any window is resolved.
  t.loop().runUntilIdle();
  const auto noon = core::DateTime::local(2026, 3, 10, 12, 0);
  const auto today = manager.getPrayerTimes(noon);
  const auto yesterday = manager.getPrayerTimes(noon, core::Duration::days(-1));
  const auto tomorrow = manager.getPrayerTimes(noon, core::Duration::days(1));
  const auto minute = core::Duration::minutes(1);
  struct Case {
    const char* when;
    core::DateTime now;
    TrackerPrayer prayer;
    core::DateTime start, end;
  };
  // A window can reach into a neighbouring day: before Fajr it is still yesterday's Isha, and
  // after Isha it ends at tomorrow's Fajr. After sunrise no prayer is running, so the window is
  // Dhuhr's, which has not started yet.
  const Case cases[] = {
      {"before Fajr", today.fajr().subtract(minute), TrackerPrayer::isha, yesterday.isha(), today.fajr()},
      {"after sunrise", today.sunrise().add(minute), TrackerPrayer::dhuhr, today.dhuhr(), today.asr()},
      {"after Maghrib", today.maghrib().add(minute), TrackerPrayer::maghrib, today.maghrib(), today.isha()},
      {"after Isha", today.isha().add(minute), TrackerPrayer::isha, today.isha(), tomorrow.fajr()},
  };
  for (const auto& c : cases) {
    const auto w = onboarding_v9::resolveLiveWindow(OnboardingServices::process(), &manager, c.now);
    EXPECT_EQ(w.prayer, c.prayer) << c.when;
    EXPECT_EQ(w.start, c.start) << c.when;
    EXPECT_EQ(w.end, c.end) << c.when;
  }
  // Ahead of its window the bar is only its dot and the clock counts to the start.
  const auto ahead = onboarding_v9::resolveLiveWindow(OnboardingServices::process(), &manager, today.sunrise().add(minute));
  EXPECT_EQ(ahead.fractionAt(today.sunrise().add(minute)), 0);
  EXPECT_EQ(ahead.remainingAt(today.sunrise().add(minute)), today.dhuhr() - today.sunrise().add(minute));
}

// Uelen, 4 June 2027 at 23:57:30, after the 5th's Fajr begun before midnight: the live card's
// window is that Fajr to the 5th's sunrise, and the widget mock marks that Fajr, names the 5th's
// sunrise next and shows the 5th's times beside them (not the 4th's Isha with a Fajr begun).
TEST_F(ProfilePagesV9, AfterTheNextDaysFajrBegunBeforeMidnightThePagesShowThatDay) {
  using mirvex::Prayer;
  const core::TimeZone& saved = core::TimeZone::device();
  core::TimeZone::setDevice(core::TimeZone::get("Asia/Anadyr"));
  const auto now = core::DateTime::parse("2027-06-04T11:57:30Z");
  t.loop().setWallClock(now);
  runtime::ValueNotifier<int64_t> revision{0};
  PrayerTimeManagerSettings s;
  s.latitude = 66.16;
  s.longitude = -169.8;
  auto manager = std::make_shared<PrayerTimeManager>(s, testing::quietPrayerTimeDependencies(&revision));
  runtime::unawaited(prefs->setDouble("latitude", 66.16), "test");
  runtime::unawaited(prefs->setDouble("longitude", -169.8), "test");
  t.loop().runUntilIdle();
  const auto fifth = manager->prayerTimesOn({2027, 6, 5});
  // These two checks confirm the premise: by local date the 5th's Fajr falls on the 4th, and it
  // has already begun at `now`. Without them the rest could pass on an ordinary evening.
  ASSERT_EQ(fifth.fajr().toLocal().day(), 4);
  ASSERT_FALSE(now.isBefore(fifth.fajr()));

  const auto w = onboarding_v9::resolveLiveWindow(OnboardingServices::process(), manager.get(), now);
  EXPECT_EQ(w.prayer, TrackerPrayer::fajr);
  EXPECT_EQ(w.start, fifth.fajr());
  EXPECT_EQ(w.end, fifth.sunrise());

  // This overload takes the manager's schedule for the moment, which has already settled which day
  // applies.
  const auto f = onboarding_v9::widgetTileFactsV9(manager->daySchedule(now));
  EXPECT_EQ(f.marked, Prayer::fajr);
  EXPECT_EQ(f.next, Prayer::sunrise);
  EXPECT_EQ(f.nextAt, fifth.sunrise());

  OnboardingPrayerDayV9::resetForTesting();
  show(ui::ChangeNotifierProvider<PrayerTimeManager>::value(manager, OnboardingWidgetPageV9([] {}, true)));
  t.pump(ms(900));
  EXPECT_TRUE(t.any(ui::find::descendant(ui::find::byKey(ui::Key("onboarding-v9-widget-cell-fajr")),
                                         ui::find::byKey(ui::Key("onboarding-v9-widget-bar")))));
  // The debug override wins over the manager's setting, so the expected texts are built in the
  // same 12- or 24-hour form as the cells.
  const bool h24 = PrayerTimeManager::militaryTimeDebugOverride().value_or(manager->militaryTime());
  // Sunrise is left out of the loop, which covers the five prayer cells.
  for (Prayer p : {Prayer::fajr, Prayer::dhuhr, Prayer::asr, Prayer::maghrib, Prayer::isha}) {
    const auto cell = ui::Key(std::string("onboarding-v9-widget-cell-") + std::string(mirvex::name(p)));
    EXPECT_TRUE(t.any(ui::find::descendant(ui::find::byKey(cell),
                                           ui::find::text(onboarding_v9::widgetTimeTextV9(*fifth.timeForPrayer(p), h24)))))
        << mirvex::name(p);
  }
  // The page goes first, then the shared day and the manager, and the device's time zone is put
  // back last because it is global to the process.
  t.pumpWidget(ui::SizedBox({}));
  OnboardingPrayerDayV9::resetForTesting();
  manager.reset();
  core::TimeZone::setDevice(saved);
}

TEST_F(ProfilePagesV9, TheRoutineAnswerDecidesTheBarAndThePills) {
  struct Case {
    std::optional<std::string> routine;
    bool setting, bar;
  };
  // No answer is treated like the strongest one, with bar and setting pills both shown. The middle
  // answer loses the pills and the weakest loses the bar as well.
  const Case cases[] = {{std::nullopt, true, true},
                        {"I pray 5x a day on time, every day", true, true},
                        {"I pray 5x daily, but not always on time", false, true},
                        {"I pray occasionally", false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(onboarding_v9::trackerShowsSetting(c.routine), c.setting) << c.routine.value_or("none");
    EXPECT_EQ(onboarding_v9::trackerShowsBar(c.routine), c.bar) << c.routine.value_or("none");
  }
}

TEST_F(ProfilePagesV9, TheCoachPointsAtTheNextPrayerFromTheRightSide) {
  using enum TrackerPrayer;
  TrackerDemo d(asr);
  // Until the coach is activated there is no tag, even though Fajr is already waiting to be
  // logged.
  EXPECT_EQ(d.placement(), std::nullopt);  // waiting
  d.activateCoach();
  struct Step {
    std::vector<TrackerPrayer> log;
    CoachPlacement expected;
  };
  // n is the index of the first unlogged prayer and l that of the live one, here Asr at 2. The
  // steps build on each other: Dhuhr is n = 1 = l - 1, and by the last step four prayers are
  // logged and Isha is n = 4.
  const Step steps[] = {
      {{}, {.above = true, .prayer = fajr}},               // n = 0
      {{fajr}, {.above = false, .prayer = dhuhr}},         // n = l − 1: under it
      {{dhuhr}, {.above = true, .prayer = asr}},           // n = l
      {{asr}, {.above = false, .prayer = asr, .setting = true}},  // the live one logged: where was it prayed?
      {{maghrib}, {.above = false, .prayer = isha}},  // another toggle decides the setting; n = 4: under the last row
  };
  for (const auto& s : steps) {
    for (auto p : s.log) d.toggle(p);
    ASSERT_TRUE(d.placement());
    EXPECT_EQ(*d.placement(), s.expected);
  }
  // Unlogging the live prayer resets the setting, the decision stays.
  EXPECT_TRUE(d.choose(onboarding_v9::TrackerSetting::mosque));
  d.toggle(asr);
  EXPECT_EQ(d.setting(), onboarding_v9::TrackerSetting::solo);
  EXPECT_TRUE(d.settingDecided());
  // All five and the motes landed: complete, no tag.
  d.toggle(asr);
  d.toggle(isha);
  // Five bursts of four motes make 20 in flight. All five prayers are logged, but the day
  // completes on the twentieth arrival and not on the nineteenth.
  for (int i = 0; i < 5; ++i) d.burstLaunched();
  EXPECT_FALSE(d.complete());
  for (int i = 0; i < 19; ++i) d.moteArrived();
  EXPECT_FALSE(d.complete());
  d.moteArrived();
  EXPECT_TRUE(d.complete());
  EXPECT_DOUBLE_EQ(d.fill(), 1);
  EXPECT_EQ(d.placement(), std::nullopt);
}

class TrackerV9 : public ProfilePagesV9 {
 protected:
  // No PrayerTimeManager is provided, so the live card shows the demo Asr window. The 1,700 ms
  // carry the page past its entrance, after which the coach's first tag is up.
  void showTracker(bool female) {
    t.setSurfaceSize({393, 852});
    t.pumpWidget(inV9App(OnboardingTrackerPageV9([this] { ++nexts; }, true, female)));
    frames(1700);
  }
  const TrackerDemo& demo() { return t.state<onboarding_v9::TrackerProbed>(ui::find::byType<OnboardingTrackerPageV9>()).demo(); }
  // The live prayer has no such row in these tests: Asr sits in the card keyed "tracker-live" and
  // is tapped through that key.
  void tapRing(const std::string& prayer) {
    t.tap(ui::find::descendant(ui::find::byKey(ui::Key("tracker-row-" + prayer)), ui::find::byType<onboarding_v9::CheckRing>()));
  }
};

TEST_F(TrackerV9, ALoggedPrayerSendsMotesAndTheDayCompletesOnlyWhenTheyLand) {
  showTracker(false);
  EXPECT_TRUE(t.any(ui::find::text("Tap the circle to log Fajr")));
  // The demo clock starts at 1:47:12 and 1.7 s have passed, so either of two readings is right,
  // depending on where the second turns over.
  EXPECT_TRUE(t.any(ui::find::text("1:47:11")) || t.any(ui::find::text("1:47:10")));
  for (const char* p : {"fajr", "dhuhr", "maghrib", "isha"}) {
    tapRing(p);
    // Gives each ring time to finish its sweep, since a prayer is logged at the end of it.
    frames(400);
  }
  t.tap(ui::find::descendant(ui::find::byKey(ui::Key("tracker-live")), ui::find::byType<onboarding_v9::CheckRing>()));
  frames(400);
  EXPECT_EQ(demo().marked().size(), 5u);
  // All five are marked, but the last burst is still in the air: a mote needs about 1,710 ms and
  // only 400 have passed.
  EXPECT_FALSE(demo().complete());
  EXPECT_TRUE(t.any(ui::find::text("Choose where you prayed")));
  // 2,600 ms after the last tap, enough for the sweep and for the final mote to land.
  frames(2200);
  EXPECT_TRUE(demo().complete());
  t.tap(ui::find::byType<OnboardingButtonV9>());
  EXPECT_EQ(nexts, 1);
}

TEST_F(TrackerV9, PeriodModeSweepsTheRestInTurnAndOffRestoresTheMarks) {
  showTracker(true);
  tapRing("dhuhr");
  // Lets Dhuhr's sweep and motes finish, so that the marks saved when period mode starts hold just
  // Dhuhr.
  frames(2600);
  ASSERT_EQ(demo().marked(), std::set{TrackerPrayer::dhuhr});
  t.tap(ui::find::byKey(ui::Key("onboarding-v9-period-switch")));
  struct Due {
    int atMs;
    TrackerPrayer prayer;
  };
  int elapsed = 0;
  // Turns come every 380 ms from 420 ms on, in prayer order. Dhuhr is already marked but keeps its
  // slot at 800 ms, so Asr comes at 1,180 ms and not earlier.
  for (const Due due : {Due{420, TrackerPrayer::fajr}, Due{1180, TrackerPrayer::asr}, Due{1560, TrackerPrayer::maghrib}}) {
    // Stops 8 ms before the turn, and the 16 ms below step 8 ms past it. For Fajr that is 412 and
    // then 428 ms, which becomes `elapsed` for the next round.
    frames(due.atMs - 8 - elapsed);
    EXPECT_FALSE(demo().excused().contains(due.prayer)) << due.atMs;
    frames(16);
    EXPECT_TRUE(demo().excused().contains(due.prayer)) << due.atMs;
    elapsed = due.atMs + 8;
  }
  // Off before Isha's turn at 1,940 ms: exactly the marks from before.
  frames(300);
  t.tap(ui::find::byKey(ui::Key("onboarding-v9-period-switch")));
  // Runs past Isha's 1,940 ms, so a turn that was still scheduled when the mode went off would
  // show here.
  frames(1000);
  EXPECT_EQ(demo().marked(), std::set{TrackerPrayer::dhuhr});
  EXPECT_TRUE(demo().excused().empty());
  EXPECT_FALSE(demo().period());
}

TEST_F(TrackerV9, WithVibrateOffTheDemoPlaysNoHaptic) {
  runtime::ValueNotifier<int64_t> revision{0};
  PrayerTimeManagerSettings s;
  s.vibrateEnabled = false;
  auto manager = std::make_shared<PrayerTimeManager>(s, testing::quietPrayerTimeDependencies(&revision));
  t.setSurfaceSize({393, 852});
  t.pumpWidget(inV9App(ui::ChangeNotifierProvider<PrayerTimeManager>::value(manager, OnboardingTrackerPageV9([] {}, true, true))));
  frames(1700);
  tapRing("fajr");
  frames(2600);
  // The second tap unlogs Fajr, so logging, the motes' arrivals, unlogging and the period sweep
  // are all covered by the one check for silence.
  tapRing("fajr");
  t.tap(ui::find::byKey(ui::Key("onboarding-v9-period-switch")));
  frames(2600);
  EXPECT_TRUE(demo().period());
  EXPECT_TRUE(t.haptics().empty());
  // Releases the page's hold on the local manager before `manager` and `revision` go out of scope.
  t.pumpWidget(ui::SizedBox({}));
}

TEST_F(TrackerV9, ReducedMotionShowsAtOnceLogsWithoutSweepOrMotesAndExcusesAllFive) {
  t.setSurfaceSize({393, 852});
  t.pumpWidget(inV9App(reduced(OnboardingTrackerPageV9([] {}, true, true))));
  t.pump();
  t.pump();
  EXPECT_TRUE(demo().coachActive());
  // The halo may be absent or laid out with no width; either way nothing pulses.
  EXPECT_FALSE(t.any(ui::find::byType<onboarding_v9::PulseHalo>()) &&
               t.getSize(ui::find::byType<onboarding_v9::PulseHalo>().first()).width > 0);
  tapRing("fajr");
  EXPECT_TRUE(demo().marked().contains(TrackerPrayer::fajr));  // at once
  EXPECT_EQ(t.haptics(), std::vector{ui::HapticFeedbackType::heavyImpact});
  EXPECT_DOUBLE_EQ(demo().inFlight(), 0);  // no motes: the fill moves at once
  // One prayer of five gives 0.2. With motes the fill would wait for them to land.
  EXPECT_DOUBLE_EQ(demo().fill(), 0.2);
  t.tap(ui::find::byKey(ui::Key("onboarding-v9-period-switch")));
  t.pump();
  EXPECT_EQ(demo().marked().size(), 5u);
  // One frame replaces the whole sweep, and Fajr, logged by hand just before, counts among the
  // excused too.
  EXPECT_EQ(demo().excused().size(), 5u);
}

}  // namespace
}  // namespace tessarin
