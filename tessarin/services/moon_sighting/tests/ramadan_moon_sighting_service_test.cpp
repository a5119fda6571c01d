#include "tessarin/services/moon_sighting/ramadan_moon_sighting_service.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/time_zone.h"
#include "platform/defaults_file.h"
#include "platform/shared_preferences.h"
#include "platform/testing/test_home.h"
#include "runtime/loop.h"
#include "tessarin/backend/managers/feature_flag_manager.h"

namespace tessarin {
namespace {

using core::DateTime;
using Service = RamadanMoonSightingService;

// Umm al-Qura: 27 Sha'ban 1447 is 15 February 2026, 29 Sha'ban the 17th, 1 Ramadan the 18th.
class MoonSightingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = &core::TimeZone::device();
    core::TimeZone::setDevice(core::TimeZone::get("Asia/Riyadh"));
    platform::SharedPrefs::setInstance(prefs);
    FeatureFlagManager::resetForTesting();
    FeatureFlagManager::setOverride(FeatureFlag::ramadanMoonSighting, true);
    at(17, 14);
  }
  void TearDown() override {
    loop.runUntilIdle();
    FeatureFlagManager::resetForTesting();
    platform::SharedPrefs::reset();
    core::TimeZone::setDevice(*saved_);
  }
  void at(int day, int hour, int month = 2) { loop.setWallClock(DateTime::local(2026, month, day, hour)); }
  template <class T>
  T await(runtime::Future<T> f) {
    loop.runUntilIdle();
    EXPECT_TRUE(f.isDone());
    if constexpr (std::is_void_v<T>) {
      f.get();
    } else {
      return f.get();
    }
  }

  runtime::TestLoop loop;
  std::shared_ptr<platform::SharedPreferences> prefs = platform::SharedPreferences::inMemory();

 private:
  const core::TimeZone* saved_ = nullptr;
};

TEST_F(MoonSightingTest, AYesFindsTheOffsetThatMakesToday1Ramadan) {
  auto result = await(Service::markMoonSighted(0, false));
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, (MoonSightingResult{1447, 1}));
  EXPECT_EQ(prefs->getBool("ramadan_moon_sighted_1447"), true);
  EXPECT_EQ(prefs->getString("ramadan_moon_sighted_date_1447"), "2026-02-17");
  EXPECT_FALSE(Service::shouldShowModal(1, false));
  EXPECT_FALSE(Service::shouldShowBanner(1, false));

  // After Maghrib the evening already counts as tomorrow: no change needed.
  (void)prefs->clear();
  EXPECT_EQ(await(Service::markMoonSighted(0, true)), (MoonSightingResult{1447, 0}));
  // From offset −1 the radius of 2 still reaches +1.
  (void)prefs->clear();
  EXPECT_EQ(await(Service::markMoonSighted(-1, false)), (MoonSightingResult{1447, 1}));
  // On 27 Sha'ban by day +3 would be needed: nothing is stored.
  (void)prefs->clear();
  at(15, 10);
  EXPECT_EQ(await(Service::markMoonSighted(0, false)), std::nullopt);
  EXPECT_FALSE(prefs->containsKey("ramadan_moon_sighted_1447"));
  EXPECT_FALSE(prefs->containsKey("ramadan_moon_sighted_date_1447"));
  // The developer switch widens the search to ±10.
  await(Service::setDebugForceShow(true));
  EXPECT_EQ(await(Service::markMoonSighted(0, false)), (MoonSightingResult{1447, 3}));
}

TEST_F(MoonSightingTest, TheWindowFollowsTheHijriDayThatBeginsAtMaghrib) {
  struct Case {
    int day;
    bool evening, open;
  };
  const Case cases[] = {
      {14, true, false},   // 26 Sha'ban's evening
      {15, false, false},  // 27 Sha'ban
      {15, true, true},    // its evening is 28 Sha'ban
      {16, false, true},
      {17, true, true},    // 29 Sha'ban's evening is 1 Ramadan
      {18, false, true},   // 1 Ramadan
      {18, true, false},   // its evening is 2 Ramadan
      {19, false, false},
  };
  for (const auto& c : cases) {
    at(c.day, c.evening ? 19 : 12);
    EXPECT_EQ(Service::isInSightingWindow(0, c.evening), c.open) << c.day << (c.evening ? " evening" : "");
    EXPECT_EQ(Service::shouldShowModal(0, c.evening), c.open) << c.day;
  }
  // The offset moves the window: with −1, 18 February is still 29 Sha'ban.
  at(19, 12);
  EXPECT_TRUE(Service::isInSightingWindow(-1, false));
  // The developer switch opens it on any day; the flag still rules.
  at(1, 12, 6);
  await(Service::setDebugForceShow(true));
  EXPECT_TRUE(Service::shouldShowModal(0, false));
  FeatureFlagManager::setOverride(FeatureFlag::ramadanMoonSighting, false);
  EXPECT_FALSE(Service::shouldShowModal(0, false));
  EXPECT_FALSE(Service::shouldShowBanner(0, false));
}

TEST_F(MoonSightingTest, DismissalsAndNoAnswersLastOneHijriDay) {
  EXPECT_TRUE(Service::shouldShowModal(0, false));
  EXPECT_FALSE(Service::shouldShowBanner(0, false));  // the sheet was never closed this year
  await(Service::markDismissedToday(0, false));
  EXPECT_EQ(prefs->getString("ramadan_moon_sighting_dismissed_1447"), "8-29");
  EXPECT_FALSE(Service::shouldShowModal(0, false));
  EXPECT_TRUE(Service::shouldShowBanner(0, false));
  // From Maghrib it is 1 Ramadan: asked again.
  at(17, 19);
  EXPECT_TRUE(Service::shouldShowModal(0, true));

  // A no hides both for the rest of that Hijri day, and both come back the next day.
  await(Service::markNoAnsweredToday(0, true));
  EXPECT_EQ(prefs->getString("ramadan_moon_sighting_no_answered_1447"), "9-1");
  EXPECT_FALSE(Service::shouldShowModal(0, true));
  EXPECT_FALSE(Service::shouldShowBanner(0, true));
  at(18, 10);
  EXPECT_FALSE(Service::shouldShowModal(0, false));  // still 1 Ramadan until Maghrib
  at(16, 10);
  EXPECT_TRUE(Service::shouldShowModal(0, false));
  EXPECT_TRUE(Service::shouldShowBanner(0, false));

  // The banner's close lasts the year; the sheet is unaffected.
  await(Service::dismissBanner(0, false));
  EXPECT_TRUE(Service::isBannerDismissed(0, false));
  EXPECT_FALSE(Service::shouldShowBanner(0, false));
  EXPECT_TRUE(Service::shouldShowModal(0, false));
}

TEST_F(MoonSightingTest, ResetAllRemovesTheDaytimeYearsKeys) {
  await(Service::markDismissedToday(0, false));
  await(Service::dismissBanner(0, false));
  await(Service::markNoAnsweredToday(0, false));
  (void)await(Service::markMoonSighted(0, false));
  await(Service::setDebugForceShow(true));
  (void)await(prefs->setString("ramadan_moon_sighting_dismissed_1446", "8-29"));
  at(17, 20);  // the evening: still the daytime year's keys
  await(Service::resetAll(0));
  for (const auto& key : prefs->getKeys()) {
    EXPECT_TRUE(key == "ramadan_moon_sighting_dismissed_1446" || key.rfind("feature_flag_override_", 0) == 0) << key;
  }
  EXPECT_TRUE(prefs->containsKey("ramadan_moon_sighting_dismissed_1446"));
}

TEST_F(MoonSightingTest, ASightingThatCannotBeStoredWholeLeavesNeitherKey) {
  platform::testing::ScopedDataDir dir("moon");
  auto file = await(platform::SharedPreferences::open(dir.path() / "prefs.json"));
  platform::SharedPrefs::setInstance(file);
  FeatureFlagManager::resetForTesting();
  int writes = 0;
  platform::DefaultsFile::setFaultHook([&](std::string_view stage) {
    if (stage == "rename" && ++writes == 2) throw std::runtime_error("disk full");
  });
  EXPECT_EQ(await(Service::markMoonSighted(0, false)), std::nullopt);
  platform::DefaultsFile::setFaultHook(nullptr);
  EXPECT_FALSE(file->containsKey("ramadan_moon_sighted_1447"));
  EXPECT_FALSE(file->containsKey("ramadan_moon_sighted_date_1447"));
  auto reread = await(platform::SharedPreferences::open(dir.path() / "prefs.json"));
  EXPECT_FALSE(reread->containsKey("ramadan_moon_sighted_1447"));
  platform::SharedPrefs::setInstance(prefs);
}

}  // namespace
}  // namespace tessarin
