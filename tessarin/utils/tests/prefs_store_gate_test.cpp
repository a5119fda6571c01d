/*
 * Drives PrefsStoreGate on the test loop's clock through the ways its wait can end: keys are
 * there, the container is fresh, keys turn up later, or the time runs out. An empty store is held
 * back only when the tracker database file shows that the container was used before. The app's
 * lifecycle state then sets the patience, eight seconds in the foreground and ten minutes in the
 * background. The outcome is also kept as a static last result, which the trust check is tested
 * against.
 */
#include "tessarin/utils/prefs_store_gate.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/app_lifecycle.h"
#include "platform/paths.h"
#include "tessarin/testing/telemetry_test_support.h"

namespace tessarin {
namespace {

class PrefsStoreGateTest : public testing::TelemetryTest {
 protected:
  void SetUp() override {
    TelemetryTest::SetUp();
    // The last result is static and would carry over from one test to the next, so it is cleared
    // on both sides of each test.
    PrefsStoreGate::setLastResultForTesting(std::nullopt);
  }
  void TearDown() override {
    PrefsStoreGate::setLastResultForTesting(std::nullopt);
    TelemetryTest::TearDown();
  }
  // The file's presence is what counts as use; its content is no real database. Without this call
  // an empty store passes at once as a fresh container.
  void markUsedContainer() {
    auto docs = platform::Paths::documentsDirectory();
    std::filesystem::create_directories(docs);
    std::ofstream(docs / PrefsStoreGate::kTrackerDatabaseFile) << "db";
  }
  // A store on the standard file that a second writer (the host) can fill.
  std::shared_ptr<platform::SharedPreferences> fileStore() {
    auto opening = platform::SharedPreferences::open();
    loop.runUntilIdle();
    return opening.get();
  }
};

TEST_F(PrefsStoreGateTest, AStoreWithKeysPassesAtOnce) {
  prefs->setBool("a", true).onComplete([](auto&) {});
  prefs->setInt("b", 2).onComplete([](auto&) {});
  auto result = await(PrefsStoreGate::waitForStore(*prefs));
  // The fields are key count, container freshness, milliseconds waited and whether the gate gave
  // up. Freshness stays unset because a store with keys answers before that question matters.
  EXPECT_EQ(result, (PrefsStoreGateResult{2, std::nullopt, 0, false}));
  EXPECT_EQ(PrefsStoreGate::lastResult(), result);
  EXPECT_TRUE(PrefsStoreGate::isStoreTrusted());
}

TEST_F(PrefsStoreGateTest, AnEmptyStoreOnAFreshContainerIsTrusted) {
  auto result = await(PrefsStoreGate::waitForStore(*prefs));
  EXPECT_EQ(result, PrefsStoreGateResult::freshContainer());
  EXPECT_TRUE(PrefsStoreGate::isStoreTrusted());
  EXPECT_EQ(loop.elapsed(), core::Duration());
}

TEST_F(PrefsStoreGateTest, InTheForegroundItGivesUpAfterThreeThreeAndTwoSeconds) {
  markUsedContainer();
  platform::AppLifecycle::instance().setState(platform::AppLifecycleState::resumed);
  auto waiting = PrefsStoreGate::waitForStore(*prefs);
  // The waits are 3, 3 and 2 seconds. At 6 s two have passed, at 7999 ms the third still runs, and
  // at 8000 ms the gate gives up.
  loop.advance(core::Duration::seconds(6));
  EXPECT_FALSE(waiting.isDone());
  loop.advance(core::Duration::milliseconds(1999));
  EXPECT_FALSE(waiting.isDone());
  loop.advance(core::Duration::milliseconds(1));
  ASSERT_TRUE(waiting.isDone());
  EXPECT_EQ(waiting.get(), (PrefsStoreGateResult{0, false, 8000, true}));
  EXPECT_FALSE(PrefsStoreGate::isStoreTrusted());
  EXPECT_TRUE(logged(LogLevel::warning,
                     "Preferences store is empty on a used container; holding bootstrap until it can be read"));
  EXPECT_TRUE(logged(LogLevel::warning, "Preferences store still empty after 8000ms; bootstrapping anyway"));
}

TEST_F(PrefsStoreGateTest, InTheBackgroundItPollsUntilKeysAppear) {
  markUsedContainer();
  auto store = fileStore();
  platform::AppLifecycle::instance().setState(platform::AppLifecycleState::paused);
  auto waiting = PrefsStoreGate::waitForStore(*store);
  // Background polls come every 3 seconds, so the one at 39 s has found nothing and the next is
  // due at 42 s.
  loop.advance(core::Duration::seconds(41));
  EXPECT_FALSE(waiting.isDone());
  // The host's copy of the store becomes readable.
  auto host = fileStore();
  auto writing = host->setString("onboardingComplete", "true");
  // The write has to finish before the clock moves on, so that the poll at 42 s finds the key.
  loop.runUntilIdle();
  ASSERT_TRUE(writing.get());
  loop.advance(core::Duration::seconds(1));
  ASSERT_TRUE(waiting.isDone());
  auto result = waiting.get();
  EXPECT_FALSE(result.prefsStoreGaveUp);
  EXPECT_EQ(result.prefsContainerFresh, false);
  EXPECT_EQ(result.prefsKeyCount, 1);
  EXPECT_EQ(result.prefsStoreWaitedMs, 42000);
  EXPECT_TRUE(logged(LogLevel::warning, "Preferences store became readable after 42000ms (1 keys)"));
}

TEST_F(PrefsStoreGateTest, InTheBackgroundItGivesUpAtTenMinutes) {
  markUsedContainer();
  platform::AppLifecycle::instance().setState(platform::AppLifecycleState::paused);
  auto waiting = PrefsStoreGate::waitForStore(*prefs);
  // With 3-second polls the limit falls on the two hundredth, at exactly 600 s.
  loop.advance(core::Duration::seconds(599));
  EXPECT_FALSE(waiting.isDone());
  loop.advance(core::Duration::seconds(1));
  ASSERT_TRUE(waiting.isDone());
  EXPECT_EQ(waiting.get(), (PrefsStoreGateResult{0, false, 600000, true}));
}

TEST_F(PrefsStoreGateTest, AWaitThatEndsInTheForegroundCountsWhole) {
  markUsedContainer();
  auto& lifecycle = platform::AppLifecycle::instance();
  lifecycle.setState(platform::AppLifecycleState::paused);
  auto waiting = PrefsStoreGate::waitForStore(*prefs);
  loop.advance(core::Duration::seconds(10));  // three background waits, the fourth under way
  lifecycle.setState(platform::AppLifecycleState::resumed);
  // 9 s in the background, then the fourth wait (3 s, ending at 12 s) counts whole, the fifth
  // too (15 s), and the sixth is cut to the 2 s left of the 8.
  loop.advance(core::Duration::seconds(6));
  EXPECT_FALSE(waiting.isDone());
  loop.advance(core::Duration::seconds(1));
  ASSERT_TRUE(waiting.isDone());
  // The 9 s from the background do not use up the foreground's 8 s; the two add up to 17.
  EXPECT_EQ(waiting.get().prefsStoreWaitedMs, 17000);
}

}  // namespace
}  // namespace tessarin
