// The launch and completion bookkeeping, and the installed-widgets check against a played host.

#include <gtest/gtest.h>

#include "core/date_time.h"
#include "core/json.h"
#include "platform/shared_preferences.h"
#include "platform/testing/fake_host.h"
#include "runtime/future_utils.h"
#include "runtime/loop.h"
#include "tessarin/services/post_onboarding/installed_widgets_checker.h"
#include "tessarin/services/post_onboarding/post_onboarding_experience_gate.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

using Gate = PostOnboardingExperienceGate;

// Puts an in-memory store behind the global one and runs everything on virtual time. The fixture
// keeps its own pointer to the store, so a test can still inspect it after the global has been
// reset.
class PostOnboardingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prefs = platform::SharedPreferences::inMemory();
    platform::SharedPrefs::setInstance(prefs);
    ZandrelLogger::resetForTesting();
    // Silences the console only; entries still reach logs(), which the last test reads.
    ZandrelLogger::setConsole([](std::string_view) {});
  }
  // The store and the logger are global, so they are reset here to keep one test's state out of
  // the next.
  void TearDown() override {
    platform::SharedPrefs::reset();
    ZandrelLogger::resetForTesting();
  }
  // Runs the work that is due but does not advance the clock, so it suits futures that wait on no
  // timer. A failed future throws from get(), which the EXPECT_THROW checks rely on.
  template <class T>
  T run(runtime::Future<T> f) {
    loop.runUntilIdle();
    if constexpr (!std::is_void_v<T>) return f.get();
    else f.get();
  }
  runtime::TestLoop loop{core::DateTime::utc(2026, 3, 1, 9, 30)};
  std::shared_ptr<platform::SharedPreferences> prefs;
};

TEST_F(PostOnboardingTest, LaunchesCountFromOneAndCompletionDefersToTheNextLaunch) {
  EXPECT_EQ(run(Gate::recordAppLaunch()), 1);
  run(Gate::markOnboardingCompleted());
  // Launch 1 was recorded, so the deferral is 2, the very number the next launch returns at the
  // end of this test.
  EXPECT_EQ(prefs->getInt(Gate::kWhatsNewDeferKey), 2);
  std::string at = prefs->getString(Gate::kCompletedAtKey).value();
  // A trailing Z would mark the text as UTC; without it the text parses back as a local time.
  EXPECT_EQ(at.find('Z'), std::string::npos) << at;
  auto parsed = core::DateTime::tryParse(at);
  ASSERT_TRUE(parsed);
  EXPECT_FALSE(parsed->isUtc());
  EXPECT_EQ(run(Gate::recordAppLaunch()), 2);
}

TEST_F(PostOnboardingTest, CompletionWithoutACounterDefersToLaunchOne) {
  run(Gate::markOnboardingCompleted());
  EXPECT_EQ(prefs->getInt(Gate::kWhatsNewDeferKey), 1);
  // Completing onboarding reads the counter but must not create it, or the first recorded launch
  // would no longer be 1.
  EXPECT_FALSE(prefs->containsKey(Gate::kAppLaunchCountKey));
}

TEST_F(PostOnboardingTest, WithoutTheStoreBothFailAndWriteNothing) {
  platform::SharedPrefs::reset();
  EXPECT_THROW(run(Gate::recordAppLaunch()), core::StateError);
  EXPECT_THROW(run(Gate::markOnboardingCompleted()), core::StateError);
  // The deferral is the first thing completion writes, so its absence shows that the failure came
  // before any write.
  EXPECT_FALSE(prefs->containsKey(Gate::kWhatsNewDeferKey));
}

TEST(InstalledWidgetsSnapshotTest, FamiliesKindsAndStreakSupport) {
  struct Case {
    const char* name;
    core::Json reply;
    size_t count;
    bool home, lock, streak, supported;
  };
  // The supported column holds the less obvious cases: a missing version counts as 17 and gives
  // true, and version 16 gives true only with a streak widget placed. In the last row the map
  // without a family is counted and the 5 is dropped, hence 2.
  const Case cases[] = {
      {"no widgets", {{"iosMajorVersion", 16}}, 0, false, false, false, false},
      {"no version", {{"widgets", core::Json::array()}}, 0, false, false, false, true},
      {"16 with a streak widget",
       {{"widgets", {{{"kind", "Prayer_Tracker_Streaks_Widget"}, {"family", "accessoryCircular"}}}}, {"iosMajorVersion", 16}},
       1, false, true, true, true},
      {"home, odd family, not a map",
       {{"widgets", {{{"kind", "Zandrel_Widget"}, {"family", "systemSmall"}}, {{"kind", "Zandrel_Widget"}}, 5}},
        {"iosMajorVersion", 18}},
       2, true, false, false, true},
  };
  for (const auto& c : cases) {
    auto s = parseInstalledWidgets(c.reply);
    ASSERT_TRUE(s) << c.name;
    EXPECT_EQ(s->widgets.size(), c.count) << c.name;
    EXPECT_EQ(s->hasHomeScreenWidget(), c.home) << c.name;
    EXPECT_EQ(s->hasLockScreenWidget(), c.lock) << c.name;
    EXPECT_EQ(s->hasStreakWidget(), c.streak) << c.name;
    EXPECT_EQ(s->supportsStreakWidget(), c.supported) << c.name;
  }
  // Null means no snapshot at all, unlike the map without widgets in the table, which gives an
  // empty one.
  EXPECT_FALSE(parseInstalledWidgets(nullptr));
  EXPECT_THROW(parseInstalledWidgets({{"widgets", "x"}}), core::FormatError);
  // A single kind of the wrong type rejects the whole reply.
  EXPECT_THROW(parseInstalledWidgets({{"widgets", {{{"kind", 3}}}}}), core::FormatError);
  EXPECT_THROW(parseInstalledWidgets({{"iosMajorVersion", "17"}}), core::FormatError);
}

TEST_F(PostOnboardingTest, TheCheckGivesNoneOnEveryFailureAndLogsIt) {
  ProductionInstalledWidgetsChecker checker;
  // No handler on the host side.
  EXPECT_FALSE(run(checker.fetch()));
  // From here on the host answers on the channel; the fetch before it ran with no handler.
  platform::testing::FakeHostChannel host(ProductionInstalledWidgetsChecker::kChannel);
  host.answer("getInstalledWidgets", {{"widgets", {{{"kind", "Zandrel_Widget"}, {"family", "systemMedium"}}}}});
  auto ok = run(checker.fetch());
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->widgets, (std::vector<InstalledWidgetInfo>{{"Zandrel_Widget", "systemMedium"}}));
  // The call itself succeeds this time; the failure comes from parsing, and the caller sees the
  // same none.
  host.answer("getInstalledWidgets", {{"widgets", 7}});
  EXPECT_FALSE(run(checker.fetch()));
  // An answer after 3 s comes too late.
  host.handle("getInstalledWidgets", [](const platform::MethodCall&) -> runtime::Future<core::Json> {
    // 3200 ms lies just past the checker's limit of 3 s.
    co_await runtime::delay(core::Duration::milliseconds(3200));
    co_return core::Json{{"widgets", core::Json::array()}};
  });
  auto late = checker.fetch();
  // At 3100 ms the limit has passed and the host has not answered yet, so the future must already
  // be done, with none.
  loop.advance(core::Duration::milliseconds(3100));
  ASSERT_TRUE(late.isDone());
  EXPECT_FALSE(late.get());
  // Moves on to 3600 ms, past the host's answer at 3200 ms, so the late reply arrives within the
  // test, after the result was given.
  loop.advance(core::Duration::milliseconds(500));
  bool logged = false;
  // Matches the prefix only, because the rest of the message depends on the error.
  for (const auto& e : ZandrelLogger::logs())
    if (e.message.starts_with("Installed widgets check failed: ")) logged = true;
  EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace tessarin
