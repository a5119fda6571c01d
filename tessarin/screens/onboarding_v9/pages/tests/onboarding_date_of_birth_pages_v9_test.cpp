// The date-of-birth and Hijri age pages: ages and brackets, the cut day jumped after the frame,
// what Next stores and reports, what Skip removes, the fact clauses and the body's condition.

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_properties.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/screens/onboarding_kit/onboarding_provider_v3.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_v9/hijri_age_facts.h"
#include "tessarin/screens/onboarding_v9/onboarding_v9_page_rules.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_date_of_birth_pages_v9.h"
#include "tessarin/screens/onboarding_v9/pages/tests/onboarding_profile_pages_v9_test_support.h"
#include "ui/controls/wheel_picker.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/provider.h"

namespace tessarin {
namespace {

using core::civil::Ymd;

// Checks the age rules and fact texts as plain functions, then drives the two pages through their
// wheels and buttons. The page tests store a date first, show the page and compare the
// preferences, the events and the callback count. Where an age matters, the loop's wall clock is
// set before the page is shown, so results don't depend on the day the tests run.
TEST(DateOfBirthV9, AgesFollowTheMonthDayRuleAndFallIntoBrackets) {
  // The day before the birthday the year isn't complete: 2025 - 1990 - 1 = 34. On the day itself
  // it counts, giving 35.
  EXPECT_EQ(onboardingV9AgeOn({1990, 6, 1}, {2025, 5, 31}), 34);
  EXPECT_EQ(onboardingV9AgeOn({1990, 6, 1}, {2025, 6, 1}), 35);
  struct Case {
    int age;
    const char* bracket;
  };
  // Takes both sides of several edges, such as 15/16, 30/31 and 45/46. Age 9 shows that the lowest
  // bracket also takes in ages below its name.
  for (const Case& c : {Case{9, "10-15"}, Case{15, "10-15"}, Case{16, "16-20"}, Case{21, "21-25"}, Case{30, "26-30"}, Case{31, "31-45"},
                        Case{45, "31-45"}, Case{46, "46+"}})
    EXPECT_EQ(onboardingV9AgeBracket(c.age), c.bracket) << c.age;
}

TEST(DateOfBirthV9, TheFactCarriesItsClause) {
  auto owned = lookupAppLocalizations("en");
  const AppLocalizations& l10n = *owned;
  // A fact two years ahead, one ahead, at the age itself, and above 75 the sentence alone.
  std::optional<int> two, one, same;
  // Finds an example of each offset by search, keeping the first age for each, so the test doesn't
  // depend on which ages have facts of their own.
  for (int age = 1; age <= 75; ++age) {
    const auto pick = pickHijriAgeFact(age);
    if (pick.offset == 2 && !two) two = age;
    if (pick.offset == 1 && !one) one = age;
    if (pick.offset == 0 && !same) same = age;
  }
  // An assertion that stops the test, because the optionals are dereferenced below.
  ASSERT_TRUE(two && one && same);
  // The length check comes first because the sizes are unsigned: with a shorter text the
  // subtraction would wrap round to a huge position.
  auto endsWith = [](const std::string& s, const std::string& end) { return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0; };
  EXPECT_TRUE(endsWith(onboardingV9HijriAgeFactText(l10n, *two), "You’ll reach that age in 2 Hijri years."));
  EXPECT_TRUE(endsWith(onboardingV9HijriAgeFactText(l10n, *one), "You’ll reach that age in 1 Hijri year."));
  EXPECT_TRUE(endsWith(onboardingV9HijriAgeFactText(l10n, *same), "That’s your Hijri age now."));
  EXPECT_EQ(onboardingV9HijriAgeFactText(l10n, 76), pickHijriAgeFact(76).sentence(l10n));
}

class DateOfBirthPagesV9 : public testing::ProfilePageTest {
 protected:
  void show(ui::WidgetPtr page) {
    t.setSurfaceSize({393, 852});
    t.pumpWidget(testing::inV9App(ui::ChangeNotifierProvider<OnboardingProviderV3>::value(answers, std::move(page))));
    settle();
  }
  void settle() {
    t.pump();
    t.loop().runUntilIdle();
    t.pump(core::Duration::milliseconds(300));
  }
  // The page has several wheels of the same type, so the semantics label picks one. Look it up
  // again after each pump, as a rebuild can replace the widget and its items.
  ui::WheelPicker const& wheel(const std::string& name) {
    return t.widget<ui::WheelPicker>(ui::find::byWidgetPredicate([name](const ui::Widget& w) {
      const auto* p = dynamic_cast<const ui::WheelPicker*>(&w);
      return p && p->args.semanticsLabel == name;
    }));
  }
  // at() also guards the range: a selection left past the end of a shortened day list throws
  // instead of reading beyond it.
  std::string shown(const std::string& name) {
    const auto& w = wheel(name);
    return w.args.items.at(size_t(w.args.controller->selectedItem()));
  }
  // Turns a wheel as a finger would, each item it passes reported.
  void turn(const std::string& name, int item) {
    // The five 50 ms pumps outlast the 200 ms animation, so the wheel has come to rest when this
    // returns.
    wheel(name).args.controller->animateToItem(item, core::Duration::milliseconds(200), ui::Curves::linear);
    for (int i = 0; i < 5; ++i) t.pump(core::Duration::milliseconds(50));
  }
  void store(const std::string& date) { runtime::unawaited(prefs->setString(OnboardingDateOfBirthPageV9::kDateKey, date), "test"); }
  ui::WidgetTester t{};
  int nexts = 0;
};

TEST_F(DateOfBirthPagesV9, NothingStoredShowsTheFirstOfJanuary2000AndACutDayJumps) {
  show(OnboardingDateOfBirthPageV9([this] { ++nexts; }));
  EXPECT_EQ(shown("Day"), "1");
  EXPECT_EQ(shown("Month"), "January");
  EXPECT_EQ(shown("Year"), "2000");
  turn("Year", 2001 - OnboardingDateOfBirthPageV9::kFirstYear);
  // Items count from zero, so item 30 is the 31st.
  turn("Day", 30);
  EXPECT_EQ(shown("Day"), "31");
  // The day list shrinks from 31 items to 28 while item 30 is selected. The selection has to move
  // to item 27, the 28th.
  turn("Month", 1);  // February of a common year
  EXPECT_EQ(wheel("Day").args.items.size(), 28u);
  EXPECT_EQ(shown("Day"), "28");
}

TEST_F(DateOfBirthPagesV9, NextStoresTheDateAndTheBracket) {
  // The day before the 35th birthday, so the age is 34 and the bracket "31-45".
  t.loop().setWallClock(core::DateTime::local(2025, 5, 31, 12));
  store("1990-06-01");
  show(OnboardingDateOfBirthPageV9([this] { ++nexts; }));
  EXPECT_EQ(shown("Year"), "1990");
  t.tap(ui::find::byType<OnboardingButtonV9>());
  settle();
  EXPECT_EQ(nexts, 1);
  EXPECT_EQ(prefs->getString(OnboardingDateOfBirthPageV9::kDateKey), "1990-06-01");
  EXPECT_EQ(prefs->getString("onboarding_question_age"), "31-45");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["question_key"], "age");
  EXPECT_EQ(events[0]["response"], "31-45");
  EXPECT_EQ(events[0]["onboarding_version"], "v4");
  EXPECT_EQ(events[0]["$set_once"], (core::Json{{"onboarding_age", "31-45"}}));
}

// The page reads and writes the store handed down to it, not the process's.
TEST_F(DateOfBirthPagesV9, TheHandedDownStoreIsTheOneReadAndWritten) {
  store("1990-06-01");
  // The two stores hold different dates, so the year shown tells which one was read.
  auto handed = platform::SharedPreferences::inMemory({{OnboardingDateOfBirthPageV9::kDateKey, std::string("1985-03-10")}});
  auto services = OnboardingServices::process();
  services.prefs = [handed]() -> platform::SharedPreferences& { return *handed; };
  show(OnboardingServices::provide(services, OnboardingDateOfBirthPageV9([this] { ++nexts; })));
  EXPECT_EQ(shown("Year"), "1985");
  // Only the year is turned; the month and day must come through from the handed-down date, giving
  // 1986-03-10.
  turn("Year", 1986 - OnboardingDateOfBirthPageV9::kFirstYear);
  t.tap(ui::find::byType<OnboardingButtonV9>());
  settle();
  EXPECT_EQ(nexts, 1);
  EXPECT_EQ(handed->getString(OnboardingDateOfBirthPageV9::kDateKey), "1986-03-10");
  EXPECT_EQ(prefs->getString(OnboardingDateOfBirthPageV9::kDateKey), "1990-06-01");
}

TEST_F(DateOfBirthPagesV9, SkipRemovesBothBeforeMovingOn) {
  store("1990-06-01");
  runtime::unawaited(prefs->setString("onboarding_question_age", "31-45"), "test");
  show(OnboardingDateOfBirthPageV9([this] {
    ++nexts;
    // Checked inside the callback, because a check after settle() would also pass if the date were
    // removed only after moving on.
    EXPECT_EQ(savedDateOfBirthV9(*prefs), std::nullopt);
  }));
  t.tap(ui::find::text("Skip"));
  settle();
  EXPECT_EQ(nexts, 1);
  EXPECT_EQ(prefs->getString("onboarding_question_age"), std::nullopt);
  EXPECT_EQ(sent("onboarding_v9_date_of_birth_skipped").size(), 1u);
}

TEST_F(DateOfBirthPagesV9, TheHijriBodyShowsOnlyWhenTheAgesDiffer) {
  // From 1 June 1990 to this day is 12,783 days: 34 full Gregorian years, but about 36.07 Hijri
  // years of some 354.37 days. The ages are therefore 34 and 36, and the body shows.
  t.loop().setWallClock(core::DateTime::local(2025, 5, 31, 12));
  store("1990-06-01");
  show(OnboardingHijriAgeRevealPageV9([] {}, true));
  t.pump(core::Duration::seconds(2));
  EXPECT_TRUE(t.any(ui::find::textContaining("Each Hijri year is about 11 days shorter")));
  EXPECT_TRUE(t.any(ui::find::text("Did You Know?")));
  // Born five days ago: no year has passed in either calendar.
  store("2025-05-26");
  // A new tester builds the page afresh with the newly stored date. It has its own loop, so the
  // wall clock must be set again before the page is pumped.
  ui::WidgetTester fresh;
  fresh.loop().setWallClock(core::DateTime::local(2025, 5, 31, 12));
  fresh.setSurfaceSize({393, 852});
  fresh.pumpWidget(testing::inV9App(OnboardingHijriAgeRevealPageV9([] {}, true)));
  fresh.pump(core::Duration::seconds(2));
  // Both ages are 0 here, so there is no difference to explain.
  EXPECT_FALSE(fresh.any(ui::find::textContaining("Each Hijri year is about 11 days shorter")));
}

}  // namespace
}  // namespace tessarin
