/*
 * Drives the menstruation switch from a mounted view and checks its effects on the tracker store,
 * app blocking, the nudge, the widget refresh and the listeners. make() builds the managers and
 * the widget tree; a test then calls toggle() or reload(), runs the loop until idle and compares
 * what the fake host, the callbacks and the preferences recorded. The tests cover app blocking
 * that is on, off or absent, a store that refuses the write, and reloads with and without a
 * change.
 */
#include "tessarin/testing/prayer_manager_test_support.h"
#include "tessarin/backend/managers/menstruation_state_manager.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/time_zone.h"
#include "platform/channel_registry.h"
#include "platform/shared_preferences.h"
#include "platform/testing/fake_host.h"
#include "tessarin/backend/managers/menstruation_coverage_sync.h"
#include "tessarin/backend/managers/orvessa_state_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/repositories/shared_prefs_tracker_repository.h"
#include "tessarin/services/screen_time/screen_time_service.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/controls/app.h"
#include "ui/testing/finders.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/basic.h"

namespace tessarin {
namespace {

namespace find = ui::find;
using core::DateTime;
using platform::testing::FakeHostChannel;

// A view that asks for the switches.
class Probe : public ui::StatefulWidget {
 public:
  std::unique_ptr<ui::StateBase> createState() const override;
};
class ProbeState : public ui::State<Probe> {
 public:
  // The caller carries the address of this view's context together with its lifetime, so it is
  // fetched anew for each switch and not kept beyond the mounted view.
  MenstruationCaller caller() { return {&context(), lifetime()}; }
  ui::WidgetPtr build(ui::BuildContext&) override { return ui::SizedBox({}); }
};
// Defined here because ProbeState has to be a complete type before it can be made.
std::unique_ptr<ui::StateBase> Probe::createState() const { return std::make_unique<ProbeState>(); }

// Behaves as the ordinary preference-backed store until `failFlag` is set, so one test can make
// its managers normally and refuse only the later write.
class FailingFlagStore : public SharedPrefsTrackerRepository {
 public:
  bool failFlag = false;
  runtime::Future<void> setIsMenstruating(bool value) override {
    // The refusal is thrown by the call itself and does not arrive through the returned future.
    if (failFlag) throw std::runtime_error("store refused");
    return SharedPrefsTrackerRepository::setIsMenstruating(value);
  }
};

class MenstruationStateManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The device zone is global, so the one in place is remembered and put back in TearDown.
    // London is set before the clock, because the noon below is meant as London time.
    saved_ = &core::TimeZone::device();
    core::TimeZone::setDevice(core::TimeZone::get("Europe/London"));
    tester.loop().setWallClock(DateTime::local(2026, 3, 1, 12));  // Dhuhr in London
    platform::SharedPrefs::setInstance(prefs);
    ZandrelLogger::resetForTesting();
    ZandrelLogger::setConsole([](std::string_view) {});
    // Only the address is handed over, so TearDown has to withdraw it before the store member is
    // destroyed.
    MenstruationCoverageSync::setRepositoryForTesting(&store);
    ScreenTimeService::resetForTesting();
    host = std::make_unique<FakeHostChannel>(ScreenTimeService::kChannel);
    // These are the three calls that blockingCalls() looks for; their null answer lets the code
    // under test go on.
    for (const char* m : {"stopBlocking", "schedulePrayerActivities", "stopAllSchedules"}) host->answer(m, nullptr);
    blockingOn(true);

    PrayerTimeManagerSettings s;
    s.latitude = 51.5072;
    s.longitude = -0.1276;
    PrayerTimeManagerDependencies d = tessarin::testing::quietPrayerTimeDependencies();
    prayers = std::make_shared<PrayerTimeManager>(s, d);
    // The hook is static and captures this fixture, which is why TearDown clears it.
    MenstruationManager::setWidgetRefresh([this] {
      ++widgetRefreshes;
      return runtime::Future<void>::done();
    });
  }
  void TearDown() override {
    // Replacing the tree first unmounts the views while the managers they use still exist. The
    // state goes before `orvessa` because it holds a plain pointer to it. The loop then drains
    // what is left while the hooks and the host are still in place.
    tester.pumpWidget(ui::SizedBox({}));
    state.reset();
    orvessa.reset();
    prayers->dispose();
    tester.loop().runUntilIdle();
    MenstruationManager::setWidgetRefresh(nullptr);
    MenstruationCoverageSync::setRepositoryForTesting(nullptr);
    host.reset();
    ScreenTimeService::resetForTesting();
    platform::ChannelRegistry::instance().reset();
    platform::SharedPrefs::reset();
    ZandrelLogger::resetForTesting();
    core::TimeZone::setDevice(*saved_);
  }

  // Permission and the two selected apps stay the same in both cases, so the feature and blocking
  // answers alone make the difference. Call it before make(), so that the app-blocking state
  // starts from these answers.
  void blockingOn(bool on) {
    host->answer("isAuthorized", true);
    host->answer("isFeatureEnabled", on);
    host->answer("hasSelectedApps", true);
    host->answer("getSelectedAppsCount", 2);
    host->answer("isBlocking", on);
    host->answer("isBypassActive", false);
  }

  // `withAppBlocking` false: the manager made without the app-blocking state.
  MenstruationStateManager& make(bool withAppBlocking = true) {
    OrvessaStateManagerDependencies od;
    od.tracker = [this]() -> TrackerRepository& { return store; };
    od.reloadStore = [] { return runtime::Future<void>::done(); };
    if (withAppBlocking) orvessa = std::make_shared<OrvessaStateManager>(od);
    MenstruationStateDependencies md;
    md.repository = &store;
    md.setNudgeSuppressed = [this](bool s) {
      nudge.push_back(s);
      return runtime::Future<void>::done();
    };
    // A null pointer is a supported argument and means that there is no app-blocking state to
    // pause or restore.
    state = std::make_shared<MenstruationStateManager>(withAppBlocking ? orvessa.get() : nullptr, md);
    // The caller's context sits below the provider and an English app, so the prayer manager and
    // the message texts can be found from it.
    tester.pumpWidget(ui::ChangeNotifierProvider<PrayerTimeManager>::value(
        prayers, ui::App({.home = Probe(),
                          .locale = ui::Locale("en"),
                          .supportedLocales = {ui::Locale("en")},
                          .localizationsDelegates = {ArabicDigitLocalizations::delegate()}})));
    tester.loop().runUntilIdle();
    // Calls made while starting up are dropped, so a test sees only those that its own switches
    // cause.
    host->clearCalls();
    return *state;
  }
  template <class T>
  T await(runtime::Future<T> f) {
    tester.loop().runUntilIdle();
    // This has to be an EXPECT, since an ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_TRUE(f.isDone());
    if constexpr (std::is_void_v<T>) {
      f.get();
    } else {
      return f.get();
    }
  }
  // Looks up the mounted Probe, so make() has to come first.
  MenstruationCaller caller() { return tester.state<ProbeState>(find::byType<Probe>()).caller(); }
  // Keeps the order of the calls and drops the status queries, so a comparison also checks which
  // call came first.
  std::vector<std::string> blockingCalls() {
    std::vector<std::string> out;
    for (const auto& m : host->methods()) {
      if (m == "stopBlocking" || m == "stopAllSchedules" || m == "schedulePrayerActivities") out.push_back(m);
    }
    return out;
  }

  ui::WidgetTester tester;
  std::shared_ptr<platform::SharedPreferences> prefs = platform::SharedPreferences::inMemory();
  FailingFlagStore store;
  std::unique_ptr<FakeHostChannel> host;
  std::shared_ptr<PrayerTimeManager> prayers;
  std::shared_ptr<OrvessaStateManager> orvessa;
  std::shared_ptr<MenstruationStateManager> state;
  std::vector<bool> nudge;
  int widgetRefreshes = 0;

 private:
  const core::TimeZone* saved_ = nullptr;
};

TEST_F(MenstruationStateManagerTest, SwitchingOnPausesAppBlockingAndASecondTapIsDropped) {
  auto& m = make();
  // Without this precondition the expected stop calls would prove nothing.
  ASSERT_TRUE(orvessa->enabled());
  int notified = 0;
  m.addListener([&] { ++notified; });

  auto first = m.toggle(caller());
  // The toggling flag is up before the loop has run at all; that is how the second tap is seen as
  // an overlap and answered with false.
  EXPECT_TRUE(m.isToggling());
  auto second = m.toggle(caller());  // while the first runs
  tester.loop().runUntilIdle();
  EXPECT_TRUE(first.get());
  EXPECT_FALSE(second.get());
  EXPECT_FALSE(m.isToggling());
  EXPECT_TRUE(m.isEnabled());
  EXPECT_TRUE(await(store.getIsMenstruating()));
  // What app blocking was before the switch is kept in the preferences; true here goes with the
  // schedule request on switching off.
  EXPECT_EQ(prefs->getBool(MenstruationStateManager::kOrvessaEnabledBeforeKey), true);
  EXPECT_EQ(blockingCalls(), (std::vector<std::string>{"stopBlocking", "stopAllSchedules"}));
  EXPECT_EQ(nudge, std::vector<bool>{true});
  // Two taps, but one change: the dropped tap neither notifies nor refreshes.
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(widgetRefreshes, 1);
  // The period opened at the current prayer (Dhuhr).
  auto periods = await(store.getMenstruationPeriods());
  ASSERT_EQ(periods.size(), 1u);
  EXPECT_EQ(periods[0].startPrayer, 1);

  // Switching off asks for the prayer windows again.
  host->clearCalls();
  // Two days on, so that the whole of 2 March lies inside the period and its Isha must read 3, the
  // excused status.
  tester.loop().setWallClock(DateTime::local(2026, 3, 3, 12));
  auto off = m.toggle(caller());
  tester.loop().runUntilIdle();
  EXPECT_TRUE(off.get());
  EXPECT_FALSE(m.isEnabled());
  EXPECT_EQ(blockingCalls(), std::vector<std::string>{"schedulePrayerActivities"});
  EXPECT_EQ(nudge, (std::vector<bool>{true, false}));
  EXPECT_EQ(await(store.getPrayerStatus(DateTime::local(2026, 3, 2), PrayerName::isha)), 3);
}

TEST_F(MenstruationStateManagerTest, WithAppBlockingOffNothingIsStoppedOrScheduled) {
  blockingOn(false);
  auto& m = make();
  auto on = m.toggle(caller());
  tester.loop().runUntilIdle();
  EXPECT_TRUE(on.get());
  EXPECT_EQ(prefs->getBool(MenstruationStateManager::kOrvessaEnabledBeforeKey), false);
  auto off = m.toggle(caller());
  tester.loop().runUntilIdle();
  EXPECT_TRUE(off.get());
  // Covers both switches: with false recorded as the earlier state, switching off does not
  // schedule anything either.
  EXPECT_TRUE(blockingCalls().empty());
}

TEST_F(MenstruationStateManagerTest, WithoutTheAppBlockingStateTheModeStillSwitchesBothWays) {
  auto& m = make(false);
  // The first pass switches on and the second off, on the same manager.
  for (bool expected : {true, false}) {
    SCOPED_TRACE(expected);
    auto toggling = m.toggle(caller());
    tester.loop().runUntilIdle();
    EXPECT_TRUE(toggling.get());
    EXPECT_EQ(m.isEnabled(), expected);
    EXPECT_FALSE(m.isToggling());
    EXPECT_EQ(await(store.getIsMenstruating()), expected);
  }
  EXPECT_EQ(prefs->getBool(MenstruationStateManager::kOrvessaEnabledBeforeKey), false);
  // The nudge does not depend on app blocking and follows both switches.
  EXPECT_EQ(nudge, (std::vector<bool>{true, false}));
  EXPECT_TRUE(blockingCalls().empty());
}

TEST_F(MenstruationStateManagerTest, ASwitchThatIsNotStoredChangesNothing) {
  auto& m = make();
  int notified = 0;
  m.addListener([&] { ++notified; });
  store.failFlag = true;
  auto toggling = m.toggle(caller());
  EXPECT_TRUE(m.isEnabled());  // shown at once
  tester.loop().runUntilIdle();
  EXPECT_FALSE(toggling.get());
  EXPECT_FALSE(m.isEnabled());  // and back once the store refused
  EXPECT_FALSE(m.isToggling());
  // The mode showed true for a moment and went back, yet listeners hear of neither step; they are
  // told only of a stored change.
  EXPECT_EQ(notified, 0);
  EXPECT_TRUE(blockingCalls().empty());
  EXPECT_TRUE(nudge.empty());
  EXPECT_EQ(widgetRefreshes, 0);
  // No earlier app-blocking state is left behind that a later switch could take for real.
  EXPECT_FALSE(prefs->containsKey(MenstruationStateManager::kOrvessaEnabledBeforeKey));
  bool logged = false;
  for (const auto& e : ZandrelLogger::logs()) logged |= e.message == "Failed to toggle menstruation: store refused";
  EXPECT_TRUE(logged);
  // The message appears only once a further frame is built.
  tester.pump();
  EXPECT_TRUE(tester.any(find::text("Failed to update menstruation status")));
}

TEST_F(MenstruationStateManagerTest, AReloadNotifiesOnlyWhenTheStoredModeChanged) {
  auto& m = make();
  int notified = 0;
  m.addListener([&] { ++notified; });
  auto same = m.reload();
  tester.loop().runUntilIdle();
  EXPECT_EQ(notified, 0);
  // Written straight to the store, behind the manager, so that the next reload finds a mode that
  // differs from its own.
  await(store.setIsMenstruating(true));
  auto changed = m.reload();
  tester.loop().runUntilIdle();
  EXPECT_TRUE(m.isEnabled());
  EXPECT_EQ(notified, 1);
}

}  // namespace
}  // namespace tessarin
