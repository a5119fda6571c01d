// The v9 flow's records: the tab-bar choice and its keys, the picked mosques and their commit
// to a mosque manager that becomes accessible later, the Hijri age fact pick, London's times.

#include <gtest/gtest.h>

#include <cmath>

#include "core/json.h"
#include "mirvex/src/calculation_parameters.h"
#include "platform/shared_preferences.h"
#include "runtime/loop.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_v9/hijri_age_facts.h"
#include "tessarin/screens/onboarding_v9/onboarding_tab_bar_choice_v9.h"
#include "tessarin/screens/onboarding_v9/onboarding_v9_london_times.h"

namespace tessarin {
namespace {

using Tab = OnboardingTabV9;

// Each test gets a fresh in-memory store, which is also installed as the process's own, and a loop
// that moves only when the test drives it.
class OnboardingV9RecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prefs = platform::SharedPreferences::inMemory();
    platform::SharedPrefs::setInstance(prefs);
  }
  void TearDown() override {
    // Work a test left queued runs here, while the store is still installed; after the reset it
    // would find none.
    loop.runUntilIdle();
    platform::SharedPrefs::reset();
  }
  // Drives the loop until nothing is queued, then expects the future to be done. The final get()
  // rethrows what the coroutine threw, so a failed write fails the test instead of passing unseen.
  void run(runtime::Future<void> f) {
    loop.runUntilIdle();
    ASSERT_TRUE(f.isDone());
    f.get();
  }
  static std::vector<Tab> tabs(std::initializer_list<Tab> t) { return t; }

  runtime::TestLoop loop;
  std::shared_ptr<platform::SharedPreferences> prefs;
};

TEST_F(OnboardingV9RecordsTest, TheTabChoiceLoadsWhatWasStored) {
  auto loaded = OnboardingTabBarChoiceV9::load(*prefs);
  EXPECT_EQ(loaded.tabs(), tabs({Tab::prayer, Tab::qibla, Tab::tracker, Tab::settings}));
  EXPECT_TRUE(loaded.showLabels());

  // The lambda is a temporary whose captures live until the end of this statement. The coroutine
  // reads them, so it has to finish inside run().
  run([&]() -> runtime::Future<void> {
    co_await prefs->setStringList(OnboardingTabBarChoiceV9::kTabsKey, {"tasbih", "prayer", "bogus"});
    co_await prefs->setBool(OnboardingTabBarChoiceV9::kShowLabelsKey, false);
  }());
  loaded = OnboardingTabBarChoiceV9::load(*prefs);
  // The stored "tasbih", "prayer", "bogus" becomes four tabs: the unknown name is dropped, the
  // fixed qibla and settings are put back, and the order is the bar's, not the stored one. Tracker
  // is a default but not fixed, so it stays out.
  EXPECT_EQ(loaded.tabs(), tabs({Tab::prayer, Tab::qibla, Tab::tasbih, Tab::settings}));
  EXPECT_FALSE(loaded.showLabels());

  std::vector<std::string> all;
  for (auto t : allOnboardingTabsV9()) all.emplace_back(storedName(t));
  run([&]() -> runtime::Future<void> { co_await prefs->setStringList(OnboardingTabBarChoiceV9::kTabsKey, all); }());
  // A stored list of every tab gives the initial choice, not its first five. The labels stay off
  // because only the tabs key was written again.
  EXPECT_EQ(OnboardingTabBarChoiceV9::load(*prefs), OnboardingTabBarChoiceV9::initial().withLabels(false));
}

TEST_F(OnboardingV9RecordsTest, AddStopsAtFiveTabsAndFixedTabsStay) {
  // The initial four tabs plus ramadan make five, so tasbih is then refused and add() returns an
  // equal choice.
  auto choice = OnboardingTabBarChoiceV9::initial().add(Tab::ramadan);
  EXPECT_EQ(choice.tabs().size(), 5u);
  EXPECT_FALSE(choice.canAdd(Tab::tasbih));
  EXPECT_EQ(choice.add(Tab::tasbih), choice);
  EXPECT_EQ(choice.remove(Tab::prayer), choice);
  EXPECT_EQ(choice.remove(Tab::ramadan).tabs(), OnboardingTabBarChoiceV9::initial().tabs());
  // A repeated tab counts once, and the fixed tabs are added around it.
  EXPECT_EQ(OnboardingTabBarChoiceV9(tabs({Tab::tasbih, Tab::tasbih}), true).tabs(),
            tabs({Tab::prayer, Tab::qibla, Tab::tasbih, Tab::settings}));

  run(choice.withLabels(false).save(*prefs));
  EXPECT_EQ(prefs->getStringList(OnboardingTabBarChoiceV9::kTabsKey),
            (std::vector<std::string>{"prayer", "qibla", "ramadan", "tracker", "settings"}));
  EXPECT_EQ(prefs->getBool(OnboardingTabBarChoiceV9::kShowLabelsKey), false);
  EXPECT_EQ(parseOnboardingTabV9("quran_habit_builder"), Tab::quranHabitBuilder);
  EXPECT_EQ(parseOnboardingTabV9("Prayer"), std::nullopt);
}

TEST_F(OnboardingV9RecordsTest, TheHijriAgeFactForAnAge) {
  const auto& facts = hijriAgeFacts();
  ASSERT_EQ(facts.size(), 51u);
  EXPECT_TRUE(std::is_sorted(facts.begin(), facts.end(), [](auto& a, auto& b) { return a.age < b.age; }));
  auto l10n = lookupAppLocalizations("en");
  auto factOf = [&](int age) -> std::string {
    for (const auto& f : facts) {
      if (f.age == age) return f.sentence(*l10n);
    }
    return "";
  };
  struct Case {
    int age;
    int factAge;  // 0: the over-70 sentence
    std::optional<int> offset;
  };
  // The offset is the fact's age minus the age asked for: 36 takes the fact for 37, so 1, and 5
  // takes the one for 7, so 2. From 76 on there is no offset.
  for (const auto& c : {Case{36, 37, 1}, Case{41, 40, -1}, Case{5, 7, 2}, Case{75, 74, -1}, Case{76, 0, std::nullopt},
                        Case{40, 40, 0}, Case{62, 62, 0}, Case{64, 63, -1}, Case{65, 66, 1}}) {
    auto pick = pickHijriAgeFact(c.age);
    EXPECT_EQ(pick.offset, c.offset) << c.age;
    std::string expected = c.factAge ? factOf(c.factAge) : l10n->onboardingHijriAgeFactOver70();
    EXPECT_EQ(pick.sentence(*l10n), expected) << c.age;
  }
}

TEST_F(OnboardingV9RecordsTest, LondonTimesAreTheDayOfTheDate) {
  auto params = mirvex::getParameters(mirvex::CalculationMethod::muslim_world_league);
  auto times = onboardingV9LondonTimes(core::DateTime::utc(2026, 6, 21, 12), params);
  // The same day worked out directly from London's coordinates, as the reference for the times
  // above.
  auto direct = mirvex::PrayerTimes(mirvex::Coordinates{51.509865, -0.118092}, mirvex::DateComponents{2026, 6, 21}, params);
  EXPECT_EQ(times.fajr(), direct.fajr());
  EXPECT_EQ(times.isha(), direct.isha());
  EXPECT_LT(times.sunrise(), times.dhuhr());
}

}  // namespace
}  // namespace tessarin
