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
#include "tessarin/screens/onboarding_v9/onboarding_v9_added_mosques.h"
#include "tessarin/screens/onboarding_v9/onboarding_v9_london_times.h"

namespace tessarin {
namespace {

using Tab = OnboardingTabV9;

// The mosques room's summary as far as the onboarding needs it.
struct FakeMosque {
  std::string id, name;
  double lat = 0, lng = 0;
  static std::optional<FakeMosque> fromJson(const core::Json& j) {
    if (!j.contains("id") || !j["id"].is_string() || !j.contains("name") || !j["name"].is_string() ||
        !j.contains("lat") || !j["lat"].is_number() || !j.contains("lng") || !j["lng"].is_number())
      return std::nullopt;
    return FakeMosque{j["id"], j["name"], j["lat"], j["lng"]};
  }
  core::Json toJson() const {
    return {{"id", id}, {"legacy_id", nullptr}, {"name", name}, {"lat", lat}, {"lng", lng}, {"address", nullptr},
            {"city", nullptr}, {"state", nullptr}, {"country", nullptr}, {"timezone", nullptr}};
  }
};

class FakeMasjidManager : public runtime::ChangeNotifier {
 public:
  std::optional<int64_t> epoch;
  std::vector<std::string> saved;
  std::optional<int64_t> activeAccessEpoch() const { return epoch; }
  bool addMasjid(const FakeMosque& m, int64_t at) {
    if (at != epoch || std::find(saved.begin(), saved.end(), m.id) != saved.end()) return false;
    saved.push_back(m.id);
    return true;
  }
};

class OnboardingV9RecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prefs = platform::SharedPreferences::inMemory();
    platform::SharedPrefs::setInstance(prefs);
  }
  void TearDown() override {
    OnboardingV9AddedMosques::resetForTesting();
    loop.runUntilIdle();
    platform::SharedPrefs::reset();
  }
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

  run([&]() -> runtime::Future<void> {
    co_await prefs->setStringList(OnboardingTabBarChoiceV9::kTabsKey, {"tasbih", "prayer", "bogus"});
    co_await prefs->setBool(OnboardingTabBarChoiceV9::kShowLabelsKey, false);
  }());
  loaded = OnboardingTabBarChoiceV9::load(*prefs);
  EXPECT_EQ(loaded.tabs(), tabs({Tab::prayer, Tab::qibla, Tab::tasbih, Tab::settings}));
  EXPECT_FALSE(loaded.showLabels());

  std::vector<std::string> all;
  for (auto t : allOnboardingTabsV9()) all.emplace_back(storedName(t));
  run([&]() -> runtime::Future<void> { co_await prefs->setStringList(OnboardingTabBarChoiceV9::kTabsKey, all); }());
  EXPECT_EQ(OnboardingTabBarChoiceV9::load(*prefs), OnboardingTabBarChoiceV9::initial().withLabels(false));
}

TEST_F(OnboardingV9RecordsTest, AddStopsAtFiveTabsAndFixedTabsStay) {
  auto choice = OnboardingTabBarChoiceV9::initial().add(Tab::ramadan);
  EXPECT_EQ(choice.tabs().size(), 5u);
  EXPECT_FALSE(choice.canAdd(Tab::tasbih));
  EXPECT_EQ(choice.add(Tab::tasbih), choice);
  EXPECT_EQ(choice.remove(Tab::prayer), choice);
  EXPECT_EQ(choice.remove(Tab::ramadan).tabs(), OnboardingTabBarChoiceV9::initial().tabs());
  EXPECT_EQ(OnboardingTabBarChoiceV9(tabs({Tab::tasbih, Tab::tasbih}), true).tabs(),
            tabs({Tab::prayer, Tab::qibla, Tab::tasbih, Tab::settings}));

  run(choice.withLabels(false).save(*prefs));
  EXPECT_EQ(prefs->getStringList(OnboardingTabBarChoiceV9::kTabsKey),
            (std::vector<std::string>{"prayer", "qibla", "ramadan", "tracker", "settings"}));
  EXPECT_EQ(prefs->getBool(OnboardingTabBarChoiceV9::kShowLabelsKey), false);
  EXPECT_EQ(parseOnboardingTabV9("quran_habit_builder"), Tab::quranHabitBuilder);
  EXPECT_EQ(parseOnboardingTabV9("Prayer"), std::nullopt);
}

TEST_F(OnboardingV9RecordsTest, PickedMosquesSkipBadEntriesOneByOne) {
  EXPECT_TRUE(OnboardingV9AddedMosques::read<FakeMosque>().empty());
  run(OnboardingV9AddedMosques::write(std::vector<FakeMosque>{{"m1", "East Mosque", 51.5, -0.06}}));
  auto texts = prefs->getStringList(OnboardingV9AddedMosques::kKey).value();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(core::Json::parse(texts[0]).size(), 10u);

  texts.insert(texts.begin(), {"not json", "[1]", R"({"id":"m0"})"});
  texts.push_back(R"({"id":"m2","name":"Central","lat":51.52,"lng":-0.15,"city":"London"})");
  run([&]() -> runtime::Future<void> { co_await prefs->setStringList(OnboardingV9AddedMosques::kKey, texts); }());
  auto read = OnboardingV9AddedMosques::read<FakeMosque>();
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].id, "m1");
  EXPECT_EQ(read[1].id, "m2");

  run(OnboardingV9AddedMosques::write(std::vector<FakeMosque>{}));
  EXPECT_FALSE(prefs->containsKey(OnboardingV9AddedMosques::kKey));
}

TEST_F(OnboardingV9RecordsTest, AnInactiveCommitLandsAtTheFirstChangeAfterAccess) {
  run(OnboardingV9AddedMosques::write(std::vector<FakeMosque>{{"m1", "East", 51.5, -0.06}, {"m2", "West", 51.5, -0.2}}));
  FakeMasjidManager manager;
  OnboardingV9AddedMosques::commitWhenAccessible<FakeMosque>(manager);
  EXPECT_TRUE(manager.saved.empty());
  EXPECT_TRUE(OnboardingV9AddedMosques::isWatching());
  OnboardingV9AddedMosques::commitWhenAccessible<FakeMosque>(manager);  // already watched
  EXPECT_TRUE(manager.hasListeners());

  manager.notifyListeners();  // still inactive
  EXPECT_TRUE(manager.saved.empty());
  manager.epoch = 7;
  manager.notifyListeners();
  loop.runUntilIdle();
  EXPECT_EQ(manager.saved, (std::vector<std::string>{"m1", "m2"}));
  EXPECT_FALSE(prefs->containsKey(OnboardingV9AddedMosques::kKey));
  EXPECT_FALSE(OnboardingV9AddedMosques::isWatching());
  EXPECT_FALSE(manager.hasListeners());

  // Nothing stored any more: a later call does nothing.
  FakeMasjidManager other;
  other.epoch = 1;
  OnboardingV9AddedMosques::commitWhenAccessible<FakeMosque>(other);
  EXPECT_TRUE(other.saved.empty());
  EXPECT_FALSE(other.hasListeners());
}

TEST_F(OnboardingV9RecordsTest, AnAccessibleManagerTakesTheMosquesAtOnce) {
  run(OnboardingV9AddedMosques::write(std::vector<FakeMosque>{{"m1", "East", 51.5, -0.06}}));
  FakeMasjidManager manager;
  manager.epoch = 3;
  manager.saved = {"m1"};  // already saved: not added twice
  OnboardingV9AddedMosques::commitWhenAccessible<FakeMosque>(manager);
  loop.runUntilIdle();
  EXPECT_EQ(manager.saved, std::vector<std::string>{"m1"});
  EXPECT_FALSE(prefs->containsKey(OnboardingV9AddedMosques::kKey));
  EXPECT_FALSE(manager.hasListeners());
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
  auto direct = mirvex::PrayerTimes(mirvex::Coordinates{51.509865, -0.118092}, mirvex::DateComponents{2026, 6, 21}, params);
  EXPECT_EQ(times.fajr(), direct.fajr());
  EXPECT_EQ(times.isha(), direct.isha());
  EXPECT_LT(times.sunrise(), times.dhuhr());
}

}  // namespace
}  // namespace tessarin
