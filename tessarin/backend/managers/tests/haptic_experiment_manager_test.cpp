/*
 * Runs the haptic experiment manager against a haptics device, a preference store and a log that
 * the tests can set up and inspect. A typical test puts values in the store or calls a setter,
 * runs initialize, fires a trigger, advances the test loop by hand and compares what was played,
 * with times in milliseconds counted from a mark. The manager and the installed store are reached
 * through global instances, so a new store has to be installed before initialize reads it. Later
 * steps of a test often build on settings stored by earlier ones, so reordering them can change
 * the expected timelines.
 */
#include "tessarin/backend/managers/haptic_experiment_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/json.h"
#include "runtime/loop.h"
#include "tessarin/backend/managers/tests/haptic_test_support.h"

namespace tessarin {
namespace {

using platform::HapticKind;
using testing::pattern;
using testing::plain;
using testing::Played;
using testing::tap;

// Nothing here initializes the manager automatically. Tests call initialize() themselves, which
// lets them look at the state before it, change stored values or capabilities first, and run it
// again.
class HapticManagerTest : public ::testing::Test, public testing::HapticFixture {
 protected:
  // Calling get() on the finished future rethrows a failure of initialize, so a test that expects
  // one has to call the manager directly. An ASSERT that fails in here leaves this helper but not
  // the calling test.
  void initialize() {
    auto f = manager().initialize();
    loop.runUntilIdle();
    ASSERT_TRUE(f.isDone());
    f.get();
  }
  // The sequences contain timed waits, so the clock is moved ahead instead of only draining the
  // loop. The latest tap expected in these tests comes at 1750 ms, well within the default five
  // seconds.
  void run(runtime::Future<void> f, core::Duration upTo = core::Duration::seconds(5)) {
    loop.advance(upTo);
    ASSERT_TRUE(f.isDone());
    f.get();
  }
  // Plays `trigger` from a fresh mark and gives what was played.
  std::vector<Played> timeline(const std::function<runtime::Future<void>()>& trigger) {
    // The mark has to precede the trigger, because a first tap or buzz can come at 0 ms. It also
    // lets several timelines follow one another in a test, each counted from its own zero.
    mark();
    run(trigger());
    return played();
  }
  // Takes a callable that starts the write, so the same helper serves the manager's setters and
  // direct writes to the store. The write is finished on return, and a failed one throws from
  // get().
  template <class F>
  void store(F f) {
    auto writing = f();
    loop.runUntilIdle();
    ASSERT_TRUE(writing.isDone());
    writing.get();
  }

  runtime::TestLoop loop;
};

TEST_F(HapticManagerTest, DefaultsAndCapabilitiesBeforeInitialize) {
  auto& m = manager();
  EXPECT_EQ(&m, &HapticExperimentManager::instance());
  EXPECT_EQ(m.currentPrayerHoldDurationMs(), 800);
  EXPECT_EQ(m.currentCheckpointAnimationSpeedMs(), 600);
  EXPECT_EQ(m.tapDelay(), CheckpointTapDelay::slow);
  EXPECT_EQ(m.hapticIntensity(), 170);
  EXPECT_EQ(m.progressHapticMode(), ProgressHapticMode::checkpointsAtEndOnly);
  EXPECT_EQ(m.dayCompletionCheckpointStyle(), DayCompletionCheckpointStyle::twoQuickTaps);
  EXPECT_TRUE(m.delayProgressDialog());
  EXPECT_FALSE(m.doubleTapAtEnd());
  // The single capability is an optional that stays empty until the device has been asked, whereas
  // getCapabilities() reports the same unknown state as false.
  EXPECT_FALSE(m.hasVibrator().has_value());
  using Caps = std::vector<std::pair<std::string, bool>>;
  EXPECT_EQ(m.getCapabilities(),
            (Caps{{"hasVibrator", false}, {"hasAmplitudeControl", false}, {"hasCustomVibrationsSupport", false}}));

  // Nothing plays before the device has said it has a vibrator.
  mark();
  // The three futures must still complete: a trigger that comes too early is dropped, not queued
  // until initialize has run.
  auto progress = m.triggerProgressHaptic(3, true);
  auto day = m.triggerDayCompletionHaptic(true);
  auto only = m.triggerCheckpointOnly();
  loop.runUntilIdle();
  EXPECT_TRUE(progress.isDone() && day.isDone() && only.isDone());
  EXPECT_TRUE(played().empty());

  initialize();
  EXPECT_EQ(m.getCapabilities(),
            (Caps{{"hasVibrator", true}, {"hasAmplitudeControl", true}, {"hasCustomVibrationsSupport", true}}));
  EXPECT_EQ(m.currentPrayerHoldDurationMs(), 800);  // no stored keys: the defaults stay
  EXPECT_EQ(m.currentCheckpointAnimationSpeedMs(), 600);
  EXPECT_TRUE(prefs->getKeys().empty());             // nothing written back
  EXPECT_TRUE(logged(LogLevel::debug, "🔧 [HAPTIC_TIMING] Device capabilities loaded: vibrator=true, amplitude=true, "
                                      "custom=true"));
  EXPECT_TRUE(logged(LogLevel::debug, "🔧 [HAPTIC_TIMING] Preferences loaded, starting pattern cache build..."));
  EXPECT_TRUE(logged(LogLevel::debug, "Haptic patterns pre-built and cached (sharpness: 0.75, intensity: 170)"));
  EXPECT_TRUE(loggedStarting(LogLevel::debug, "🔧 [HAPTIC_TIMING] Cache build took: "));
  EXPECT_TRUE(loggedStarting(LogLevel::debug, "🔧 [HAPTIC_TIMING] Total initialization completed in: "));
}

TEST_F(HapticManagerTest, LoadTakesIndicesInRangeAndIntensitiesWithin140To200) {
  // One stored key with its value, and a check of the field that the value should or should not
  // have changed.
  struct Case {
    const char* key;
    platform::PrefValue stored;
    std::function<bool(const HapticExperimentManager&)> holds;
  };
  // The values sit on the edges of what is accepted. For the intensity, 139 and 201 leave the
  // default 170, while 140 and 200 are taken. For the continuous pattern, 2 is the last valid
  // index, so 3 and -1 leave the default. Hold duration index 4 gives 1000 ms and index 5 leaves
  // 800 ms.
  std::vector<Case> cases{
      {"haptic_intensity", int64_t(139), [](auto& m) { return m.hapticIntensity() == 170; }},
      {"haptic_intensity", int64_t(201), [](auto& m) { return m.hapticIntensity() == 170; }},
      {"haptic_intensity", int64_t(140), [](auto& m) { return m.hapticIntensity() == 140; }},
      {"haptic_intensity", int64_t(200), [](auto& m) { return m.hapticIntensity() == 200; }},
      {"haptic_continuous_pattern_index", int64_t(3),
       [](auto& m) { return m.continuousPattern() == ContinuousPattern::acceleratingCrescendoSharp05; }},
      {"haptic_continuous_pattern_index", int64_t(2),
       [](auto& m) { return m.continuousPattern() == ContinuousPattern::verySmooth32LowStartSharp05; }},
      {"haptic_continuous_pattern_index", int64_t(-1),
       [](auto& m) { return m.continuousPattern() == ContinuousPattern::acceleratingCrescendoSharp05; }},
      {"haptic_sharpness_index", int64_t(2), [](auto& m) { return m.hapticSharpness() == HapticSharpness::sharp; }},
      {"haptic_checkpoint_intensity_index", int64_t(0),
       [](auto& m) { return m.checkpointIntensity() == CheckpointIntensity::medium; }},
      {"haptic_tap_delay_index", int64_t(4), [](auto& m) { return m.tapDelay() == CheckpointTapDelay::slow; }},
      {"haptic_tap_delay_index", int64_t(0), [](auto& m) { return m.tapDelay() == CheckpointTapDelay::quick; }},
      {"haptic_prayer_hold_pattern_index", int64_t(1),
       [](auto& m) { return m.prayerHoldPattern() == PrayerHoldPattern::pulse7ms; }},
      {"haptic_double_tap_at_end", true, [](auto& m) { return m.doubleTapAtEnd(); }},
      {"haptic_delay_progress_dialog", false, [](auto& m) { return !m.delayProgressDialog(); }},
      {"haptic_progress_mode_index", int64_t(0),
       [](auto& m) { return m.progressHapticMode() == ProgressHapticMode::buzzWithCheckpointsAtEnd; }},
      {"haptic_day_completion_checkpoint_style_index", int64_t(0),
       [](auto& m) { return m.dayCompletionCheckpointStyle() == DayCompletionCheckpointStyle::fiveTapsDistributed; }},
      {"tracker_debug_hold_duration_index", int64_t(4), [](auto& m) { return m.currentPrayerHoldDurationMs() == 1000; }},
      {"tracker_debug_hold_duration_index", int64_t(5), [](auto& m) { return m.currentPrayerHoldDurationMs() == 800; }},
      {"tracker_debug_checkpoint_animation_enabled", true, [](auto& m) { return m.checkpointAnimationEnabled(); }},
      {"tracker_debug_checkpoint_animation_speed_index", int64_t(0),
       [](auto& m) { return m.currentCheckpointAnimationSpeedMs() == 300; }},
      // A value of another type is ignored like one out of range.
      {"haptic_intensity", std::string("180"), [](auto& m) { return m.hapticIntensity() == 170; }},
      {"haptic_double_tap_at_end", int64_t(1), [](auto& m) { return !m.doubleTapAtEnd(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key));
    // Each case needs a fresh manager, since an ignored value proves nothing if the field still
    // holds an earlier case's setting. The string "180" must leave 170, for example, and not the
    // 200 loaded by a case before it.
    HapticExperimentManager::resetForTesting();
    prefs = platform::SharedPreferences::inMemory({{c.key, c.stored}});
    platform::SharedPrefs::setInstance(prefs);
    initialize();
    EXPECT_TRUE(c.holds(manager()));
    EXPECT_EQ(prefs->getKeys().size(), 1u);  // nothing written back
    // The stored value stays as it was even when it was refused, so loading neither repairs nor
    // removes a bad entry.
    EXPECT_EQ(*prefs->get(c.key), c.stored);
  }
}

TEST_F(HapticManagerTest, EachRunOfInitializeLoadsAgain) {
  initialize();
  store([&] { return prefs->setInt("haptic_tap_delay_index", 3); });  // written behind the manager's back
  // The manager answers from its own fields and does not look in the store on a read. Index 3
  // becomes verySlow only after the next initialize.
  EXPECT_EQ(manager().tapDelay(), CheckpointTapDelay::slow);
  initialize();
  EXPECT_EQ(manager().tapDelay(), CheckpointTapDelay::verySlow);
}

TEST_F(HapticManagerTest, WithoutAStoreInitializeFailsAfterTheCapabilityQueries) {
  // Amplitude control is set to false while the other two are true, so the checks below can tell
  // the three answers apart.
  haptics().setCapabilities({.hasVibrator = true, .hasAmplitudeControl = false, .hasCustomVibrationsSupport = true});
  platform::SharedPrefs::reset();
  // Called without the helper, whose get() would throw before the test could examine the failure.
  auto f = manager().initialize();
  loop.runUntilIdle();
  ASSERT_TRUE(f.isDone());
  try {
    f.get();
    FAIL() << "initialize succeeded without a store";
  } catch (const core::StateError& e) {
    EXPECT_STREQ(e.what(), "SharedPrefs not initialized");
  }
  // The capabilities are kept although the future failed: they were stored before the preferences
  // were asked for, and the failure does not undo them.
  EXPECT_EQ(manager().hasVibrator(), true);
  EXPECT_EQ(manager().hasAmplitudeControl(), false);
  EXPECT_EQ(manager().hasCustomVibrationsSupport(), true);
  EXPECT_TRUE(logged(LogLevel::debug, "🔧 [HAPTIC_TIMING] Device capabilities loaded: vibrator=true, amplitude=false, "
                                      "custom=true"));
  // No records were built: the first read builds them, with an error line.
  ZandrelLogger::clearLogs();
  auto record = manager().getPrayerHoldPatternData(PrayerHoldPattern::pulse7ms);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->pattern.size(), 115u);
  EXPECT_TRUE(logged(LogLevel::error, "❌ [HAPTIC_TIMING] pulse7ms pattern cache is NULL, rebuilding..."));
  EXPECT_TRUE(loggedStarting(LogLevel::error, "❌ [HAPTIC_TIMING] Cache rebuild took: "));
}

TEST_F(HapticManagerTest, TheHoldRecordsAndTheirCache) {
  initialize();
  auto eleven = manager().getPrayerHoldPatternData(PrayerHoldPattern::pulse11ms);
  auto seven = manager().getPrayerHoldPatternData(PrayerHoldPattern::pulse7ms);
  // An entry of 0 comes first, then pulses and gaps of equal length. For 11 ms that is 1 + 72
  // entries, 72 × 11 = 792 ms; for 7 ms it is 1 + 114 entries, 114 × 7 = 798 ms. Both stay just
  // under the default hold of 800 ms.
  ASSERT_EQ(eleven->pattern.size(), 73u);
  ASSERT_EQ(seven->pattern.size(), 115u);
  for (const auto* r : {eleven.get(), seven.get()}) {
    int64_t pulse = r == eleven.get() ? 11 : 7;
    ASSERT_EQ(r->intensities.size(), r->pattern.size());
    EXPECT_FALSE(r->useDuration);
    EXPECT_EQ(r->sharpness, 0.75);
    EXPECT_EQ(r->pattern[0], 0);
    EXPECT_EQ(r->intensities[0], 0);
    for (size_t i = 1; i < r->pattern.size(); ++i) {
      EXPECT_EQ(r->pattern[i], pulse);
      // Odd entries carry the pulses at the set intensity, and even ones are the gaps at 0. The
      // two lists must keep the same length, as an intensity belongs to the time at its index.
      EXPECT_EQ(r->intensities[i], i % 2 == 1 ? 170 : 0);
    }
  }
  // The first 45 characters end after the fourth 11, which is enough to pin the key order and the
  // number format without spelling out 73 entries.
  EXPECT_EQ(eleven->toJson().dump().substr(0, 45), R"({"useDuration":false,"pattern":[0,11,11,11,11)");
  EXPECT_EQ(VibrationPatternRecord::fromJson(eleven->toJson()), *eleven);
  // A field of the wrong type is an error, but a missing one is not: the next record has no
  // pattern and is still read.
  EXPECT_THROW(VibrationPatternRecord::fromJson(core::Json::parse(R"({"pattern": "x"})")), core::FormatError);
  EXPECT_EQ(VibrationPatternRecord::fromJson(core::Json::parse(R"({"useDuration": true, "duration": 300})")).duration,
            300);

  // The same objects until a rebuild; every other value of the enumeration reads pulse11ms.
  EXPECT_EQ(manager().getPrayerHoldPatternData(PrayerHoldPattern::pulse11ms), eleven);
  // These comparisons are between pointers, so they show that the very same record is returned and
  // not merely an equal one.
  EXPECT_EQ(manager().getPrayerHoldPatternData(PrayerHoldPattern::pulse7ms), seven);
  EXPECT_EQ(manager().getPrayerHoldPatternData(PrayerHoldPattern(5)), eleven);
  // The measured time differs from run to run, so the line is recognised by its beginning and its
  // unit.
  bool timed = false;
  for (const auto& m : loggedMessages()) {
    timed |= m.starts_with("⚡ [HAPTIC_TIMING] getPrayerHoldPatternData(pulse7ms) from CACHE took: ") &&
             m.ends_with("μs");
  }
  EXPECT_TRUE(timed);

  store([&] { return manager().setTapDelay(CheckpointTapDelay::quick); });
  EXPECT_EQ(manager().getPrayerHoldPatternData(PrayerHoldPattern::pulse11ms), eleven);  // no rebuild

  store([&] { return manager().setHapticSharpness(HapticSharpness::soft); });
  auto soft = manager().getPrayerHoldPatternData(PrayerHoldPattern::pulse11ms);
  // A rebuild puts a new object in the cache instead of editing the old one, so a caller that
  // still holds the earlier record can go on reading it.
  EXPECT_NE(soft, eleven);
  EXPECT_EQ(soft->sharpness, 0.5);
  EXPECT_EQ(eleven->sharpness, 0.75);  // a record handed out never changes
  EXPECT_TRUE(logged(LogLevel::debug, "Haptic patterns pre-built and cached (sharpness: 0.5, intensity: 170)"));

  store([&] { return manager().setHapticIntensity(200); });
  auto strong = manager().getPrayerHoldPatternData(PrayerHoldPattern::pulse11ms);
  ASSERT_EQ(strong->intensities.size(), 73u);
  for (size_t i = 0; i < 73; ++i) EXPECT_EQ(strong->intensities[i], i % 2 == 1 ? 200 : 0) << i;
  // Index 113 is the last pulse of the 115 entries; index 114 is the closing gap. The new
  // intensity therefore reaches the end of the other record too.
  EXPECT_EQ(manager().getPrayerHoldPatternData(PrayerHoldPattern::pulse7ms)->intensities[113], 200);
}

TEST_F(HapticManagerTest, TheDebugLineOfACachedReadIsOnlyBuiltWhileTheDebugLevelIsOn) {
  initialize();
  EnvironmentManager::instance().overrideEnvironment(Environment::production);
  // Has to come after initialize, which writes debug lines of its own that would make the check
  // below fail.
  ZandrelLogger::clearLogs();
  (void)manager().getPrayerHoldPatternData(PrayerHoldPattern::pulse11ms);
  EXPECT_TRUE(loggedMessages().empty());
}

TEST_F(HapticManagerTest, SettersStoreNotifyAndRebuildOnlyWhatShapesThePatterns) {
  initialize();
  int notified = 0;
  auto id = manager().addListener([&] { ++notified; });
  // The value expected in the store after the setter, and whether the setter replaces the cached
  // hold records.
  struct Case {
    std::string key;
    std::function<runtime::Future<void>()> set;
    platform::PrefValue stored;
    bool rebuilds;
  };
  auto& m = manager();
  // Enumerations are stored as their index, switches as booleans and the intensity as the number
  // itself. Choosing the hold pattern rebuilds as well, although records for both patterns are
  // already in the cache.
  std::vector<Case> cases{
      {"haptic_checkpoint_intensity_index", [&] { return m.setCheckpointIntensity(CheckpointIntensity::medium); },
       int64_t(0), false},
      {"haptic_tap_delay_index", [&] { return m.setTapDelay(CheckpointTapDelay::quick); }, int64_t(0), false},
      {"haptic_prayer_hold_pattern_index", [&] { return m.setPrayerHoldPattern(PrayerHoldPattern::pulse7ms); },
       int64_t(1), true},
      {"haptic_double_tap_at_end", [&] { return m.setDoubleTapAtEnd(true); }, true, false},
      {"haptic_delay_progress_dialog", [&] { return m.setDelayProgressDialog(false); }, false, false},
      {"haptic_sharpness_index", [&] { return m.setHapticSharpness(HapticSharpness::sharp); }, int64_t(2), true},
      {"haptic_intensity", [&] { return m.setHapticIntensity(187); }, int64_t(187), true},
      {"haptic_progress_mode_index",
       [&] { return m.setProgressHapticMode(ProgressHapticMode::distributedCheckpointsOnly); }, int64_t(2), false},
      {"haptic_day_completion_checkpoint_style_index",
       [&] { return m.setDayCompletionCheckpointStyle(DayCompletionCheckpointStyle::fiveTapsDistributed); }, int64_t(0),
       false},
      {"tracker_debug_hold_duration_index", [&] { return m.setPrayerHoldDuration(PrayerHoldDuration::verySlow); },
       int64_t(4), false},
      {"tracker_debug_checkpoint_animation_enabled", [&] { return m.setCheckpointAnimationEnabled(true); }, true,
       false},
      {"tracker_debug_checkpoint_animation_speed_index",
       [&] { return m.setCheckpointAnimationSpeed(CheckpointAnimationSpeed::slow); }, int64_t(4), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // Holding the old record keeps it alive, so a rebuilt one cannot land at the same address and
    // pass for it.
    auto before = m.getPrayerHoldPatternData(PrayerHoldPattern::pulse11ms);
    int was = notified;
    store(c.set);
    EXPECT_EQ(*prefs->get(c.key), c.stored);
    // One notification per change, neither none nor two, even for setters that also rebuild the
    // records.
    EXPECT_EQ(notified, was + 1);
    EXPECT_EQ(m.getPrayerHoldPatternData(PrayerHoldPattern::pulse11ms) != before, c.rebuilds);
  }
  EXPECT_EQ(m.currentPrayerHoldDurationMs(), 1000);
  EXPECT_EQ(m.currentCheckpointAnimationSpeedMs(), 800);
  // Sharpness was set before intensity, so the record from the last rebuild must show both 1.0 and
  // 187. A rebuild uses the current settings together, not just the one that changed.
  EXPECT_EQ(m.getPrayerHoldPatternData(PrayerHoldPattern::pulse7ms)->intensities[1], 187);
  EXPECT_EQ(m.getPrayerHoldPatternData(PrayerHoldPattern::pulse7ms)->sharpness, 1.0);

  // Outside 140-200 the intensity is refused: no field, no write, no record, no notification.
  auto record = m.getPrayerHoldPatternData(PrayerHoldPattern::pulse11ms);
  int was = notified;
  // A refused intensity does not fail the future, or store() would throw here. A caller learns of
  // it through the log and the unchanged value.
  store([&] { return m.setHapticIntensity(139); });
  store([&] { return m.setHapticIntensity(201); });
  EXPECT_EQ(m.hapticIntensity(), 187);
  EXPECT_EQ(*prefs->get("haptic_intensity"), platform::PrefValue(int64_t(187)));
  EXPECT_EQ(m.getPrayerHoldPatternData(PrayerHoldPattern::pulse11ms), record);
  EXPECT_EQ(notified, was);
  EXPECT_TRUE(logged(LogLevel::error, "Invalid intensity value: 139. Must be 140-200."));
  EXPECT_TRUE(logged(LogLevel::error, "Invalid intensity value: 201. Must be 140-200."));
  m.removeListener(id);
}

TEST_F(HapticManagerTest, ASetterWithoutAStoreChangesTheFieldAndFails) {
  initialize();
  int notified = 0;
  auto id = manager().addListener([&] { ++notified; });
  // Removed only after initialize, so the setter is the step that meets the missing store.
  platform::SharedPrefs::reset();
  auto f = manager().setPrayerHoldDuration(PrayerHoldDuration::fast);
  loop.runUntilIdle();
  EXPECT_THROW(f.get(), core::StateError);
  // The field changes before the store is asked for and is not rolled back, while listeners hear
  // nothing because the failure comes before the notification. The new value is therefore in
  // effect but neither saved nor announced.
  EXPECT_EQ(manager().currentPrayerHoldDurationMs(), 300);
  EXPECT_EQ(notified, 0);
  EXPECT_FALSE(prefs->containsKey("tracker_debug_hold_duration_index"));
  manager().removeListener(id);
}

TEST_F(HapticManagerTest, ProgressModesPlayTheirTimelines) {
  initialize();
  // The mode is stored completely before timeline() sets its mark, so the setting takes no part in
  // the measured times.
  auto progress = [&](ProgressHapticMode mode, int64_t count) {
    store([&] { return manager().setProgressHapticMode(mode); });
    return timeline([&] { return manager().triggerProgressHaptic(count, true); });
  };
  using P = std::vector<Played>;
  // At the end only: the lead-in 800 − 0.6 × 200 × (n − 1), at least 200 ms, then the taps.
  EXPECT_EQ(progress(ProgressHapticMode::checkpointsAtEndOnly, 7),
            (P{tap(200), tap(400), tap(600), tap(800), tap(1000)}));
  // With the slow delay of 200 ms, three taps give 800 − 120 × 2 = 560. The seven above give 800 −
  // 120 × 6 = 80, raised to 200. The lead-in uses the full count although the taps stop at five; a
  // count capped first would have started at 320.
  EXPECT_EQ(progress(ProgressHapticMode::checkpointsAtEndOnly, 3), (P{tap(560), tap(760), tap(960)}));
  EXPECT_EQ(progress(ProgressHapticMode::checkpointsAtEndOnly, 1), (P{tap(800)}));
  // A count of zero is treated like one and still gives a tap.
  EXPECT_EQ(progress(ProgressHapticMode::checkpointsAtEndOnly, 0), (P{tap(800)}));
  // The buzz, then taps from 800 ms after its request completed.
  EXPECT_EQ(progress(ProgressHapticMode::buzzWithCheckpointsAtEnd, 3),
            (P{pattern(0, 800, 16), tap(800), tap(1000), tap(1200)}));
  // Distributed over the buzz's 800 ms, halves rounded away from zero.
  EXPECT_EQ(progress(ProgressHapticMode::distributedCheckpointsOnly, 4), (P{tap(0), tap(267), tap(533), tap(800)}));
  // Nine is cut to five taps before the spacing is worked out, so the step is 800 / 4 = 200 ms.
  // With four taps it is 800 / 3, which gives 267 and 533 after rounding.
  EXPECT_EQ(progress(ProgressHapticMode::distributedCheckpointsOnly, 9),
            (P{tap(0), tap(200), tap(400), tap(600), tap(800)}));
  EXPECT_EQ(progress(ProgressHapticMode::distributedCheckpointsOnly, 2), (P{tap(0), tap(800)}));
  // One tap has no spacing to divide by and goes to the end of the span, not its start.
  EXPECT_EQ(progress(ProgressHapticMode::distributedCheckpointsOnly, 1), (P{tap(800)}));
  EXPECT_EQ(progress(ProgressHapticMode::buzzWithDistributedCheckpoints, 3),
            (P{pattern(0, 800, 16), tap(0), tap(400), tap(800)}));

  // The checkpoint's impact and tap delay are read once, at the start of the taps.
  store([&] { return manager().setCheckpointIntensity(CheckpointIntensity::medium); });
  // Quick means 100 ms between taps, which also shifts the first one: 800 − 0.6 × 100 × 2 = 680.
  store([&] { return manager().setTapDelay(CheckpointTapDelay::quick); });
  EXPECT_EQ(progress(ProgressHapticMode::checkpointsAtEndOnly, 3),
            (P{tap(680, HapticKind::mediumImpact), tap(780, HapticKind::mediumImpact),
               tap(880, HapticKind::mediumImpact)}));
}

TEST_F(HapticManagerTest, TheBuzzesFollowTheSettingAndTheAmplitudeControl) {
  using P = std::vector<Played>;
  initialize();
  store([&] { return manager().setProgressHapticMode(ProgressHapticMode::buzzWithDistributedCheckpoints); });
  // Each ramp fills the same 800 ms: 8 × 100, 16 × 50 and 32 × 25. A change to a pulse length or
  // to the number of steps has to keep that product, since the taps are timed against it.
  struct Case {
    int64_t index;
    int64_t pulseMs;
    std::vector<int> ramp;
  };
  std::vector<Case> cases{
      {0, 100, {60, 68, 78, 92, 110, 132, 152, 170}},
      {1, 50, {50, 58, 66, 74, 82, 93, 106, 118, 130, 140, 148, 155, 160, 165, 168, 170}},
      {2, 25, {30, 35, 39, 44, 48, 53, 57, 62, 66, 71, 75, 80, 85, 89, 94, 98, 103, 107, 112, 116, 121, 125, 130, 134,
               139, 143, 148, 152, 157, 161, 166, 170}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    // The pattern is chosen through the store, so initialize has to run again before the manager
    // uses it.
    store([&] { return prefs->setInt("haptic_continuous_pattern_index", c.index); });
    initialize();
    (void)timeline([&] { return manager().triggerProgressHaptic(2, true); });
    const auto& buzz = haptics().events().front();
    ASSERT_EQ(buzz.kind, HapticKind::pattern);
    ASSERT_EQ(buzz.patternMs.size(), c.ramp.size() * 2);
    for (size_t i = 0; i < c.ramp.size(); ++i) {
      // The wait before each pulse is 0, so the pulses join into one continuous buzz whose
      // strength follows the ramp.
      EXPECT_EQ(buzz.patternMs[2 * i], 0);
      EXPECT_EQ(buzz.patternMs[2 * i + 1], c.pulseMs);
      EXPECT_EQ(buzz.intensities[2 * i], 0);
      EXPECT_EQ(buzz.intensities[2 * i + 1], c.ramp[i]);
    }
    // The buzz has its own sharpness of 0.5 and does not follow the setting, which is at its
    // default of 0.75 here.
    EXPECT_EQ(buzz.sharpness, 0.5);
  }

  // Amplitude control is read as the buzz starts: without it, plain vibrations.
  haptics().setCapabilities({.hasVibrator = true, .hasAmplitudeControl = false, .hasCustomVibrationsSupport = false});
  // Queries the device again, which brings the changed capabilities into the manager. The progress
  // mode survives because it is loaded back from the store.
  initialize();
  EXPECT_EQ(timeline([&] { return manager().triggerProgressHaptic(2, true); }), (P{plain(0, 800), tap(0), tap(800)}));
  EXPECT_EQ(timeline([&] { return manager().triggerCurrentDayProgressHaptic(true); }), (P{plain(0, 1000)}));
  haptics().setCapabilities({});
  initialize();
  EXPECT_EQ(timeline([&] { return manager().triggerCurrentDayProgressHaptic(true); }), (P{pattern(0, 1000, 50)}));
  // The last of the 50 entries reaches 120, a gentler end than the 170 of the progress buzzes.
  EXPECT_EQ(haptics().events()[0].intensities[49], 120);
}

TEST_F(HapticManagerTest, DayCompletionAndTheOtherMoments) {
  using P = std::vector<Played>;
  initialize();
  EXPECT_EQ(timeline([&] { return manager().triggerDayCompletionHaptic(true); }),
            (P{pattern(0, 1184, 64), tap(1350), tap(1550)}));
  store([&] { return manager().setDayCompletionCheckpointStyle(DayCompletionCheckpointStyle::fiveTapsDistributed); });
  store([&] { return manager().setTapDelay(CheckpointTapDelay::quick); });
  store([&] { return manager().setCheckpointIntensity(CheckpointIntensity::medium); });  // the day's taps stay heavy
  // The taps begin at 1350 ms as before, but five of them follow the quick delay of 100 ms.
  EXPECT_EQ(timeline([&] { return manager().triggerDayCompletionHaptic(true); }),
            (P{pattern(0, 1184, 64), tap(1350), tap(1450), tap(1550), tap(1650), tap(1750)}));

  haptics().setCapabilities({.hasVibrator = true, .hasAmplitudeControl = false, .hasCustomVibrationsSupport = true});
  initialize();
  // The quick delay is still stored, yet the two taps below are 200 ms apart again: this style has
  // a fixed spacing. The plain buzz lasts 1200 ms instead of 1184, and the taps do not move.
  store([&] { return manager().setDayCompletionCheckpointStyle(DayCompletionCheckpointStyle::twoQuickTaps); });
  EXPECT_EQ(timeline([&] { return manager().triggerDayCompletionHaptic(true); }),
            (P{plain(0, 1200), tap(1350), tap(1550)}));

  EXPECT_EQ(timeline([&] { return manager().triggerStreakCompletionHaptic(true); }), (P{tap(0)}));
  // These two taps are heavy and 150 ms apart whatever the stored delay and intensity say. The
  // checkpoint test that follows does use them, with medium impacts 100 ms apart.
  EXPECT_EQ(timeline([&] { return manager().triggerCheckpointTapsOnly(true); }), (P{tap(0), tap(150)}));
  EXPECT_EQ(timeline([&] { return manager().triggerCheckpointOnly(); }),
            (P{tap(0, HapticKind::mediumImpact), tap(100, HapticKind::mediumImpact),
               tap(200, HapticKind::mediumImpact)}));
}

TEST_F(HapticManagerTest, DisabledOrWithoutAVibratorNothingPlaysAndEverythingCompletesAtOnce) {
  initialize();
  // Starts the five triggers that take an enabled flag without waiting between them. The
  // checkpoint test has no such flag and is added separately below.
  auto triggers = [&](bool enabled) {
    std::vector<runtime::Future<void>> all;
    all.push_back(manager().triggerProgressHaptic(3, enabled));
    all.push_back(manager().triggerDayCompletionHaptic(enabled));
    all.push_back(manager().triggerCurrentDayProgressHaptic(enabled));
    all.push_back(manager().triggerStreakCompletionHaptic(enabled));
    all.push_back(manager().triggerCheckpointTapsOnly(enabled));
    return all;
  };
  mark();
  auto off = triggers(false);
  loop.runUntilIdle();
  for (auto& f : off) EXPECT_TRUE(f.isDone());
  EXPECT_TRUE(played().empty());

  // Amplitude control and custom vibrations remain available, so the missing vibrator alone must
  // keep the triggers silent.
  haptics().setCapabilities({.hasVibrator = false, .hasAmplitudeControl = true, .hasCustomVibrationsSupport = true});
  initialize();
  auto none = triggers(true);
  none.push_back(manager().triggerCheckpointOnly());
  loop.runUntilIdle();
  for (auto& f : none) EXPECT_TRUE(f.isDone());
  // No new mark was set, so this covers the disabled triggers as well as those without a vibrator.
  EXPECT_TRUE(played().empty());
}

TEST_F(HapticManagerTest, CancelStopsTheVibrationButNotAWaitingSequence) {
  initialize();
  store([&] { return manager().setProgressHapticMode(ProgressHapticMode::buzzWithCheckpointsAtEnd); });
  mark();
  auto f = manager().triggerProgressHaptic(2, true);
  // Stops in the middle of the 800 ms buzz, while the sequence is waiting to start its taps.
  loop.advance(core::Duration::milliseconds(300));
  auto c = manager().cancel();
  loop.advance(core::Duration::seconds(2));
  ASSERT_TRUE(c.isDone() && f.isDone());
  // The taps come at 800 and 1000 ms as if nothing had been cancelled, and the trigger's future
  // completes after them. Code that calls cancel() must not count on silence afterwards.
  EXPECT_EQ(played(), (std::vector<Played>{pattern(0, 800, 16), {300, HapticKind::cancel}, tap(800), tap(1000)}));
}

TEST_F(HapticManagerTest, FacilityFailuresAreLoggedWithTheirPrefixes) {
  initialize();
  store([&] { return manager().setProgressHapticMode(ProgressHapticMode::buzzWithCheckpointsAtEnd); });
  // Makes both forms of buzz throw and lets impacts through. A request that throws is not counted
  // as played.
  haptics().setFault([](const platform::HapticEvent& e) {
    if (e.kind == HapticKind::pattern || e.kind == HapticKind::vibrate) throw std::runtime_error("motor busy");
  });
  // The sequence stops at the failing step.
  EXPECT_TRUE(timeline([&] { return manager().triggerProgressHaptic(3, true); }).empty());
  // The trigger's future completes normally, or get() inside timeline() would have thrown. The log
  // line is what tells the caller's side that something failed.
  EXPECT_TRUE(logged(LogLevel::error, "Haptic feedback error: motor busy"));
  EXPECT_TRUE(timeline([&] { return manager().triggerCurrentDayProgressHaptic(true); }).empty());
  EXPECT_TRUE(logged(LogLevel::error, "Current day progress haptic feedback error: motor busy"));
  // The day's buzz runs on its own: its failure is logged and the taps still come.
  EXPECT_EQ(timeline([&] { return manager().triggerDayCompletionHaptic(true); }),
            (std::vector<Played>{tap(1350), tap(1550)}));
  EXPECT_TRUE(logged(LogLevel::error, "Day completion haptic feedback error: motor busy"));

  // Replaces the earlier fault, so now the heavy impacts fail and the buzzes work again.
  haptics().setFault([](const platform::HapticEvent& e) {
    if (e.kind == HapticKind::heavyImpact) throw std::runtime_error("no engine");
  });
  EXPECT_TRUE(timeline([&] { return manager().triggerStreakCompletionHaptic(true); }).empty());
  EXPECT_TRUE(logged(LogLevel::error, "Streak completion haptic feedback error: no engine"));
  // The first tap's failure ends the sequence, so the second is not attempted with a later
  // success.
  EXPECT_TRUE(timeline([&] { return manager().triggerCheckpointTapsOnly(true); }).empty());
  EXPECT_TRUE(logged(LogLevel::error, "Checkpoint taps error: no engine"));
  // The tuning sheet's checkpoint test has no handling of its own: the failure reaches it.
  auto only = manager().triggerCheckpointOnly();
  loop.runUntilIdle();
  // The exception is kept in the future and thrown by get(), so whoever calls this trigger has to
  // handle it.
  EXPECT_THROW(only.get(), std::runtime_error);
}

}  // namespace
}  // namespace tessarin
