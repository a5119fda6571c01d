// The host's haptic player: the stored tuning, the options on a copy, the recorded timeline.

#include "tessarin/app/headless/haptics_play.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

using platform::HapticKind;

// Tuning and logger are process-wide, so both are reset before and after each case; otherwise one
// case's tuning could shape the next one's timeline.
class HapticsPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HapticExperimentManager::resetForTesting();
    ZandrelLogger::resetForTesting();
    ZandrelLogger::setConsole([](std::string_view) {});
  }
  void TearDown() override {
    HapticExperimentManager::resetForTesting();
    ZandrelLogger::resetForTesting();
  }
  // "<ms> <kind>" per entry.
  static std::vector<std::string> lines(const HapticsPlayOutcome& o) {
    std::vector<std::string> out;
    for (const auto& e : o.entries) out.push_back(std::to_string(e.atMs) + " " + std::string(platform::toString(e.event.kind)));
    return out;
  }
};

// `stored` is passed to two plays, the second with its own mode, to show that an option outranks
// the stored mode without being written back.
TEST_F(HapticsPlayTest, TheStoredTuningShapesThePlayAndTheOptionsStayOnTheCopy) {
  std::map<std::string, platform::PrefValue> stored{{"haptic_progress_mode_index", int64_t(0)},
                                                    {"haptic_tap_delay_index", int64_t(0)}};
  // Classic mode, 100 ms apart: the 800 ms buzz, then from 800 ms after its request the taps.
  auto classic = playHaptics({.pattern = "progress", .count = 3}, stored);
  EXPECT_EQ(lines(classic), (std::vector<std::string>{"0 pattern", "800 heavyImpact", "900 heavyImpact", "1000 heavyImpact"}));
  EXPECT_EQ(classic.completedAtMs, 1000);
  EXPECT_NE(classic.tuning.find("mode buzzWithCheckpointsAtEnd"), std::string::npos);
  EXPECT_EQ(describeHapticEntry(classic.entries[0]), "     0 ms  pattern 800 ms, 16 elements, amplitudes 60-170, sharpness 0.5");

  auto atEnd = playHaptics({.pattern = "progress", .count = 7, .mode = ProgressHapticMode::checkpointsAtEndOnly}, stored);
  // The stored 100 ms spacing still applies under the overridden mode: five taps from 440 ms, the
  // last at 440 + 4 x 100 = 840 ms.
  EXPECT_EQ(lines(atEnd), (std::vector<std::string>{"440 heavyImpact", "540 heavyImpact", "640 heavyImpact",
                                                    "740 heavyImpact", "840 heavyImpact"}));  // 800 - 0.6 x 100 x 6
  EXPECT_EQ(stored.size(), 2u);

  auto plainDay = playHaptics({.pattern = "day-completion", .capabilities = {.hasAmplitudeControl = false}}, {});
  // Without amplitude control the opening buzz is a plain vibration, not a pattern. It ends at
  // 1200 ms, the first tap follows 150 ms later and the second 200 ms after that.
  EXPECT_EQ(lines(plainDay), (std::vector<std::string>{"0 vibrate", "1350 heavyImpact", "1550 heavyImpact"}));
  EXPECT_EQ(describeHapticEntry(plainDay.entries[0]), "     0 ms  vibration 1200 ms");

  auto hold = playHaptics({.pattern = "hold", .holdPattern = PrayerHoldPattern::pulse7ms}, {{"haptic_intensity", int64_t(187)}});
  ASSERT_EQ(hold.entries.size(), 1u);
  EXPECT_EQ(hold.entries[0].event.patternMs.size(), 115u);
  // The stored intensity must arrive unscaled in the pattern: 187 in, 187 out.
  EXPECT_EQ(hold.entries[0].event.intensities[1], 187);
}

// Silence and refusal are kept apart: haptics switched off or a missing vibrator give an empty
// timeline without an error, while a pattern name the player does not know throws.
TEST_F(HapticsPlayTest, OffOrWithoutAVibratorNothingPlaysAndAnUnknownPatternIsRefused) {
  EXPECT_TRUE(playHaptics({.pattern = "day-completion", .enabled = false}, {}).entries.empty());
  EXPECT_TRUE(playHaptics({.pattern = "checkpoint-only", .capabilities = {.hasVibrator = false}}, {}).entries.empty());
  EXPECT_TRUE(playHaptics({.pattern = "hold", .enabled = false}, {}).entries.empty());
  EXPECT_THROW(playHaptics({.pattern = "buzz"}, {}), core::ArgumentError);
}

}  // namespace
}  // namespace tessarin
