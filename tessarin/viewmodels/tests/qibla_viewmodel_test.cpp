/*
 * Runs QiblaViewModel against a heading host, a scripted position source and a fake view, with
 * time moved by hand through a TestLoop. Most tests call start() and then feed samples with
 * heading(), which delivers the event before it runs the facing check. Restarts are seen as a
 * growing listen count on the host or position source, and feedback as the list of recorded
 * haptics. Preferences read while the view model is built must be set before make() or start().
 */
#include "tessarin/viewmodels/qibla_viewmodel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "platform/channel_registry.h"
#include "platform/haptics.h"
#include "platform/heading_host.h"
#include "platform/shared_preferences.h"
#include "runtime/loop.h"
#include "tessarin/testing/qibla_test_support.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

using core::Duration;
using platform::HapticKind;
using platform::HeadingStep;
using testing::FakeQiblaView;
using testing::ScriptedPositionSource;

class QiblaViewModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ChannelRegistry::instance().reset();
    platform::Haptics::instance().reset();
    ZandrelLogger::resetForTesting();
    ZandrelLogger::setConsole([](std::string_view) {});
    // These two accessors hand out references to flags that outlive a test, and one test below
    // changes both.
    qiblaFeedbackEnabled() = true;
    locationJustUpdated() = false;
    platform::SharedPrefs::setInstance(prefs);
    // Made after the registry reset, so that the reset cannot wipe the channels the host uses.
    host = std::make_unique<platform::HeadingHost>();
  }
  void TearDown() override {
    // The view model goes first, so its streams are let go while the host is still there.
    vm.reset();
    host.reset();
    platform::ChannelRegistry::instance().reset();
    platform::SharedPrefs::reset();
    ZandrelLogger::resetForTesting();
  }

  // Makes the view model; the bearing is 290 unless a test says otherwise.
  void make(double bearing = 290) {
    qibla = std::make_shared<QiblaManager>(bearing);
    vm = std::make_unique<QiblaViewModel>(CompassManager{}, *prefs, qibla, std::make_shared<NativeQiblaSensorService>(),
                                          positions);
  }
  void start() {
    // Keeps a view model that a test has already made, so it can be inspected before initialize.
    if (!vm) make();
    auto f = vm->initialize(view);
    loop.runUntilIdle();
  }
  // A heading event now, as the host sends it.
  void heading(double h, double accuracy = 5) {
    // The loop runs before the facing check, so the check sees this heading and not the previous
    // one.
    host->emitRaw(core::Json{{"heading", h}, {"accuracy", accuracy}});
    loop.runUntilIdle();
    vm->checkDeviceIsFacingQibla(view);  // the screen's rebuild
  }
  std::vector<HapticKind> haptics() { return platform::Haptics::instance().kinds(); }

  // Declared first and therefore destroyed last, after the members that may still hold timers or
  // futures on it.
  runtime::TestLoop loop;
  std::shared_ptr<platform::SharedPreferences> prefs = platform::SharedPreferences::inMemory();
  std::unique_ptr<platform::HeadingHost> host;
  std::shared_ptr<ScriptedPositionSource> positions = std::make_shared<ScriptedPositionSource>();
  std::shared_ptr<FakeQiblaView> view = std::make_shared<FakeQiblaView>();
  std::shared_ptr<QiblaManager> qibla;
  std::unique_ptr<QiblaViewModel> vm;
};

TEST_F(QiblaViewModelTest, ASilentStreamRestartsEveryThreeSecondsUntilASampleComes) {
  start();
  EXPECT_TRUE(host->isListening());
  EXPECT_EQ(host->listenCount(), 1);
  // Each round passes one full three-second wait. The listen count is one ahead of the retry count
  // because start() already listened once, so four retries give five listens.
  for (int retry = 1; retry <= 4; ++retry) {
    loop.advance(Duration::seconds(3));
    EXPECT_EQ(vm->compassStreamRetryCount(), retry);
    EXPECT_EQ(host->listenCount(), retry + 1);
    EXPECT_EQ(vm->lastCompassStreamError(), "Compass stream produced no first sample within 3s");
  }
  heading(100);
  // The first sample clears both the retry count and the stored error.
  EXPECT_EQ(vm->compassStreamRetryCount(), 0);
  EXPECT_FALSE(vm->lastCompassStreamError().has_value());
  // Ten seconds is longer than three of the waits above, so a timer left armed would show up as
  // another listen.
  loop.advance(Duration::seconds(10));
  EXPECT_EQ(host->listenCount(), 5);  // a stream that delivered is left alone
}

TEST_F(QiblaViewModelTest, TicksOnceForEachWholeDegreeCrossedWithinTwentyDegrees) {
  start();
  heading(300.2);  // diff 10.2: first sample, previous heading 0 is far away
  // Discards anything played for the first sample, so that the checks below start from an empty
  // list.
  platform::Haptics::instance().clear();
  heading(300.9);  // same whole degree
  EXPECT_TRUE(haptics().empty());
  heading(301.0);  // 300 → 301, previous heading 300.9 is within 20°
  EXPECT_EQ(haptics(), std::vector<HapticKind>({HapticKind::lightImpact}));
  heading(301.5);
  EXPECT_EQ(haptics().size(), 1u);

  // At the edge: a previous heading exactly 20° away ticks, 20.01° does not.
  heading(310);
  // The jump from 301.5 to 310 may tick by itself, so it is cleared before the edge is tested.
  platform::Haptics::instance().clear();
  heading(311);  // previous 310 → diff 20
  EXPECT_EQ(haptics(), std::vector<HapticKind>({HapticKind::lightImpact}));
  platform::Haptics::instance().clear();
  // Both steps cross a whole degree, yet both stay silent: the previous headings are 311 and then
  // 310.01, which lie 21° and 20.01° from the bearing of 290.
  heading(310.01);
  heading(309.0);  // previous 310.01 → diff 20.01
  EXPECT_TRUE(haptics().empty());
}

TEST_F(QiblaViewModelTest, EnteringTheFacingConePlaysThreeHeavyImpactsOnce) {
  start();
  // 90° off the bearing, so the next step enters the cone from far outside and no light tick can
  // mix with the heavy impacts.
  heading(200);
  platform::Haptics::instance().clear();
  heading(294.5);  // 4.5° off: facing
  std::vector<HapticKind> heavy(3, HapticKind::heavyImpact);
  EXPECT_EQ(haptics(), heavy);
  EXPECT_TRUE(vm->isFacing());
  // 294.5 to 291 crosses whole degrees close to the bearing, but inside the cone the ticks are
  // silent too.
  heading(291);
  heading(289);
  EXPECT_EQ(haptics(), heavy);  // staying inside plays nothing more
  // 40° off, which leaves the cone and arms the three impacts again. This step starts near the
  // bearing and may tick, hence the clear that follows.
  heading(250);
  platform::Haptics::instance().clear();
  heading(285);  // entering again
  EXPECT_EQ(haptics(), heavy);
}

TEST_F(QiblaViewModelTest, TheFacingEdgeIsFiveDegreesInclusive) {
  start();
  // With the bearing at 290, 295 and 285 are exactly 5° away on either side and count as facing;
  // 295.01 does not.
  heading(295);
  EXPECT_TRUE(vm->isFacing());
  heading(295.01);
  EXPECT_FALSE(vm->isFacing());
  heading(285);
  EXPECT_TRUE(vm->isFacing());
}

TEST_F(QiblaViewModelTest, NoHapticsWithVibrationOffManualModeOrTheFeedbackSwitchOff) {
  struct Case {
    const char* name;
    bool vibrate, automatic, justUpdated, feedback, expectHaptics;
  };
  // Vibration and the feedback switch must both be on, and the location must be automatic or just
  // updated. The third case shows that the just-updated flag makes up for manual mode.
  for (Case c : {Case{"vibration off", false, true, false, true, false},
                 Case{"manual mode", true, false, false, true, false},
                 Case{"manual, but just updated", true, false, true, true, true},
                 Case{"feedback off", true, true, false, false, false}}) {
    SCOPED_TRACE(c.name);
    view->vibrate = c.vibrate;
    view->automaticLocation = c.automatic;
    locationJustUpdated() = c.justUpdated;
    qiblaFeedbackEnabled() = c.feedback;
    // Dropping the old view model makes start() build a new one, so the heading history of one
    // case cannot affect the next.
    vm.reset();
    start();
    heading(275.5);
    heading(280);   // tick: 275 → 280 with the previous heading 14.5° away
    heading(290);   // facing
    // Only whether something played is checked here; the kinds are covered by the tests above.
    EXPECT_EQ(!haptics().empty(), c.expectHaptics);
    platform::Haptics::instance().clear();
  }
}

TEST_F(QiblaViewModelTest, ANonFiniteHeadingIsAStreamErrorRestartedTwoSecondsLater) {
  start();
  heading(100);
  host->emitRaw(core::Json{{"heading", std::numeric_limits<double>::quiet_NaN()}, {"accuracy", 5}});
  loop.runUntilIdle();
  EXPECT_EQ(vm->lastCompassStreamError(), "Invalid sensor event: non-finite \"heading\".");
  // A refused event leaves the last good heading in place.
  EXPECT_EQ(vm->heading(), 100);
  int listens = host->listenCount();
  // One millisecond short of the delay and then exactly on it, which pins the restart to two
  // seconds.
  loop.advance(Duration::milliseconds(1999));
  EXPECT_EQ(host->listenCount(), listens);
  loop.advance(Duration::milliseconds(1));
  EXPECT_EQ(host->listenCount(), listens + 1);
  EXPECT_EQ(vm->compassStreamRetryCount(), 1);
}

TEST_F(QiblaViewModelTest, DecodingErrorsArriveAsStreamErrorsWithTheirText) {
  start();
  host->emitRaw(core::Json{{"heading", 10}});
  loop.runUntilIdle();
  // The decoder's own text is kept unchanged, without a prefix.
  EXPECT_EQ(vm->lastCompassStreamError(), "Invalid sensor event: missing numeric \"accuracy\".");
}

TEST_F(QiblaViewModelTest, AnErrorJustBeforeLeavingTheTabRestartsNothing) {
  // The sample at 0 ms satisfies the first-sample wait, so the failure at 500 ms is the only
  // reason for a restart.
  host->setScript({HeadingStep::sample(0, 100, 5), HeadingStep::failure(500, "compass")});
  start();
  loop.advance(Duration::seconds(1));  // the error came at 0.5 s
  EXPECT_TRUE(vm->lastCompassStreamError().has_value());
  vm->disposeResources();  // leaving the tab 1 s before the restart is due
  loop.runUntilIdle();
  EXPECT_FALSE(vm->compassStreamActive());
  // Counted after disposal. The ten seconds that follow run well past the two-second restart
  // delay, so a timer that survived disposal would add a listen.
  int listens = host->listenCount();
  loop.advance(Duration::seconds(10));
  EXPECT_EQ(host->listenCount(), listens);
  EXPECT_FALSE(host->isListening());
}

TEST_F(QiblaViewModelTest, TheStreamsEndRestartsAfterTwoSeconds) {
  host->setScript({HeadingStep::sample(0, 100, 5), HeadingStep::endOfStream(100)});
  start();
  loop.advance(Duration::milliseconds(200));
  EXPECT_EQ(vm->lastCompassStreamError(), "Compass stream completed unexpectedly");
  // The stream ended at 100 ms, so the restart falls due at 2.1 s, and the clock now reaches 2.2
  // s.
  loop.advance(Duration::seconds(2));
  EXPECT_EQ(host->listenCount(), 2);
  // The script plays again for the new subscription, which supplies this heading.
  EXPECT_EQ(vm->heading(), 100);
}

TEST_F(QiblaViewModelTest, RestartsAreSerialisedAndClearTheHeading) {
  host->setScript({HeadingStep::sample(0, 100, 5)});
  start();
  EXPECT_TRUE(vm->hasCompassHeading());
  vm->onScreenBecameVisible(view);  // debounced? the first call always restarts
  // The heading is cleared at once, before the loop has run, so the old value is not shown during
  // the restart.
  EXPECT_FALSE(vm->hasCompassHeading());
  loop.runUntilIdle();
  EXPECT_TRUE(vm->hasCompassHeading());
  EXPECT_EQ(host->listenCount(), 2);
  // One cancel for two listens: the old subscription is closed once and a single new one takes its
  // place.
  EXPECT_EQ(host->cancelCount(), 1);
  // Within the same two whole seconds: one restart only.
  loop.advance(Duration::milliseconds(2900));
  vm->onScreenBecameVisible(view);
  loop.runUntilIdle();
  EXPECT_EQ(host->listenCount(), 2);
  // The gap is compared in whole seconds and has to exceed two. 2.9 s counts as 2 and is ignored;
  // these last 100 ms make it 3.
  loop.advance(Duration::milliseconds(100));
  vm->onScreenBecameVisible(view);
  loop.runUntilIdle();
  EXPECT_EQ(host->listenCount(), 3);
}

TEST_F(QiblaViewModelTest, EventsWhileInactiveAreDroppedAndResumeRestartsAfter100ms) {
  start();
  heading(100);
  vm->onAppLifecycleStateChanged(platform::AppLifecycleState::paused, view);
  heading(150);
  EXPECT_EQ(vm->heading(), 100);
  // The sample sent while paused is neither stored nor counted, so only the one at 100 remains.
  EXPECT_EQ(vm->compassUpdateCount(), 1);
  int listens = host->listenCount();
  vm->onAppLifecycleStateChanged(platform::AppLifecycleState::resumed, view);
  // 99 ms must not restart the stream; the next millisecond must.
  loop.advance(Duration::milliseconds(99));
  EXPECT_EQ(host->listenCount(), listens);
  loop.advance(Duration::milliseconds(1));
  EXPECT_EQ(host->listenCount(), listens + 1);
}

TEST_F(QiblaViewModelTest, PositionsMoveTheBearingAndTheReferenceLocation) {
  start();
  EXPECT_EQ(positions->lastDistanceFilter, 10);
  auto london = ScriptedPositionSource::at(51.5072, -0.1276);
  london.timestamp = core::DateTime::fromMicrosecondsSinceEpoch(-1500, true);
  positions->send(london);
  loop.runUntilIdle();
  // The bearing computed from London replaces the 290 that the fixture started with.
  EXPECT_NEAR(qibla->qiblaDirection(), 118.99, 0.01);
  auto ref = host->lastReferenceLocation();
  EXPECT_EQ(ref["latitude"], 51.5072);
  // The -1500 µs timestamp set above reaches the host rounded down to -2 ms.
  EXPECT_EQ(ref["timestampMillisecondsSinceEpoch"], -2);
  EXPECT_EQ(vm->positionUpdateCount(), 1);
  EXPECT_FALSE(vm->isNearKaaba());

  // An error restarts the position stream 2 s later.
  positions->fail("gps");
  loop.runUntilIdle();
  EXPECT_EQ(vm->lastPositionStreamError(), "gps");
  loop.advance(Duration::seconds(2));
  // Counts the first listen and the one made by the restart.
  EXPECT_EQ(positions->listens, 2);
}

TEST_F(QiblaViewModelTest, NearTheKaabaNoHapticsPlay) {
  start();
  positions->send(ScriptedPositionSource::at(21.4225 + 0.004, 39.8262));  // about 0.45 km north
  loop.runUntilIdle();
  EXPECT_TRUE(vm->isNearKaaba());
  double bearing = qibla->qiblaDirection();
  // 30° off is outside the facing cone, so the move onto the bearing would normally play three
  // heavy impacts. The fmod keeps the sum below 360.
  heading(std::fmod(bearing + 30, 360));
  heading(bearing);
  EXPECT_TRUE(haptics().empty());
}

TEST_F(QiblaViewModelTest, TheKaabaOverridePinsThePositionAndStopsThePositionStream) {
  (void)prefs->setBool("qiblaLocationOverride", true);
  // Lets the preference write finish before the view model is built, because the override is
  // already expected to be on straight after make().
  loop.runUntilIdle();
  positions->lastKnown = ScriptedPositionSource::at(51.5, -0.12, 7);
  make();
  EXPECT_TRUE(vm->locationOverrideEnabled());
  // Building the view model only reads the setting; the coordinates are pinned during initialize,
  // after which this turns true.
  EXPECT_EQ(vm->qiblaDiagnosticsSnapshot()["kaaba_override_latitude_set"], false);
  start();
  EXPECT_EQ(positions->listens, 0);
  EXPECT_TRUE(vm->isNearKaaba());
  ASSERT_TRUE(vm->position().has_value());
  EXPECT_EQ(vm->position()->latitude, 21.4225);
  // Latitude is replaced by the pinned value, while accuracy still comes from the last known
  // position.
  EXPECT_EQ(vm->position()->accuracy, 7);
  EXPECT_EQ(vm->qiblaDiagnosticsSnapshot()["kaaba_override_latitude_set"], true);
  // Turning the override off starts the position stream within this call, and the preference is
  // updated too.
  vm->setLocationOverride(false);
  EXPECT_EQ(positions->listens, 1);
  EXPECT_EQ(prefs->getBool("qiblaLocationOverride"), false);
}

TEST_F(QiblaViewModelTest, TheDeviationPreferenceIsOnlyLowered) {
  start();
  heading(10, 12);
  EXPECT_FALSE(prefs->getInt("deviation").has_value());  // never created here
  (void)prefs->setInt("deviation", 10);
  // 12 is worse than the stored 10, so nothing is written.
  heading(11, 12);
  EXPECT_EQ(prefs->getInt("deviation"), 10);
  heading(12, 4);
  EXPECT_EQ(prefs->getInt("deviation"), 4);
  // Zero is lower than 4 but is ignored, so it cannot replace a real reading.
  heading(13, 0);
  EXPECT_EQ(prefs->getInt("deviation"), 4);
}

TEST_F(QiblaViewModelTest, TheSnapshotBeforeStartUp) {
  make();
  auto s = vm->qiblaDiagnosticsSnapshot();
  std::vector<std::string> keys;
  for (auto it = s.begin(); it != s.end(); ++it) keys.push_back(it.key());
  // Comparing vectors fixes the order of the keys as well as their names, so adding, removing or
  // moving one breaks this test.
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "device_heading_degrees", "qibla_direction_degrees", "angle_difference_degrees",
                      "compass_deviation_degrees", "native_debug_motion_accuracy", "native_debug_gyroscope_available",
                      "is_device_facing_qibla", "show_banner", "auto_pilot_enabled", "high_accuracy_mode_enabled",
                      "location_override_enabled", "streams_initialized", "app_active", "position_stream_active",
                      "compass_stream_active", "native_debug_sensor_error", "last_stream_restart_at", "stream_health",
                      "has_position", "position_timestamp", "position_accuracy_meters", "position_heading_degrees",
                      "position_heading_accuracy_degrees", "position_speed_mps", "position_speed_accuracy_mps",
                      "kaaba_override_latitude_set", "kaaba_override_longitude_set"}));
  EXPECT_EQ(s["app_active"], true);
  EXPECT_EQ(s["high_accuracy_mode_enabled"], true);
  EXPECT_EQ(s["streams_initialized"], false);
  EXPECT_TRUE(s["last_stream_restart_at"].is_null());
  EXPECT_EQ(s["stream_health"]["compass_stream_retry_count"], 0);
  // Before the first sample the age is null and not 0, which keeps "never" apart from "just now".
  EXPECT_TRUE(s["stream_health"]["last_compass_update_age_ms"].is_null());
  EXPECT_EQ(s["stream_health"].size(), 16u);
  auto groups = vm->nativeDebugSensorGroups();
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].values[2], (QiblaDebugSensorValue{"Accuracy", "--"}));
  // Readings that have not arrived show as dashes, while the event counter starts at a real zero.
  EXPECT_EQ(groups[1].values, (std::vector<QiblaDebugSensorValue>{{"Stream", "--"}, {"Accuracy", "--"}, {"Events", "0"}}));
}

TEST_F(QiblaViewModelTest, TheSnapshotsAgesAndTheMetresShown) {
  start();
  heading(10);
  loop.advance(Duration::microseconds(1500700));
  // 1,500,700 µs is 1500.7 ms, and the fraction is dropped.
  EXPECT_EQ(vm->qiblaDiagnosticsSnapshot()["stream_health"]["last_compass_update_age_ms"], 1500);
  // Metres are rounded to the nearest whole number with halves going up: 12.5 shows as 13m and
  // 12.4 as 12m.
  for (auto [accuracy, shown] : {std::pair{12.5, "13m"}, std::pair{12.4, "12m"}}) {
    positions->send(ScriptedPositionSource::at(51.5, -0.12, accuracy));
    loop.runUntilIdle();
    EXPECT_EQ(vm->nativeDebugSensorGroups()[0].values[2].value, shown);
  }
}

TEST_F(QiblaViewModelTest, DebugModeReadsTheNativeSnapshot) {
  (void)prefs->setBool("debugMode", true);
  host->setScript({HeadingStep::sample(0, 100, 7)});
  start();
  loop.advance(Duration::seconds(5));
  auto groups = vm->nativeDebugSensorGroups();
  EXPECT_EQ(groups[1].values[0].value, "true");
  // The 7 is the accuracy of the scripted sample, now shown where a view model that has not
  // started shows dashes.
  EXPECT_EQ(groups[1].values[1].value, "7 deg");
  EXPECT_EQ(vm->qiblaDiagnosticsSnapshot()["native_debug_gyroscope_available"], true);
}

// Each picture the host draws runs a loop of its own, often made where the last one was: a view
// model drawn in a later loop starts its heading stream there and reads its samples.
TEST_F(QiblaViewModelTest, AViewModelInALaterLoopStartsItsStreams) {
  std::vector<std::string> errors;
  // Collects console lines that mention a failure, so a start that logs one breaks the final
  // comparison even if a heading arrived.
  ZandrelLogger::setConsole([&](std::string_view line) {
    if (line.find("Failed") != std::string_view::npos) errors.emplace_back(line);
  });
  std::optional<runtime::TestLoop> drawing;
  for (int picture = 0; picture < 2; ++picture) {
    SCOPED_TRACE(picture);
    drawing.emplace();  // the same storage each time, so the same address
    make();
    {
      // The inner scope releases this future before the view model and the loop it ran on are
      // destroyed.
      auto started = vm->initialize(view);
      drawing->runUntilIdle();
      // The two rounds send 100 and 101, so the second cannot pass on a value left from the first.
      host->emitRaw(core::Json{{"heading", 100 + picture}, {"accuracy", 5}});
      drawing->runUntilIdle();
    }
    EXPECT_TRUE(vm->hasCompassHeading());
    EXPECT_EQ(vm->heading(), 100 + picture);
    // The view model must go before its loop, since its streams and timers were started there.
    vm.reset();
    drawing.reset();
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace
}  // namespace tessarin
