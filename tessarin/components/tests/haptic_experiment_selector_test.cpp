/*
 * Drives the haptic tuning sheet in a headless tester and checks what a choice leaves behind: the
 * stored index, the manager's value, the checked option and the feedback played. A test runs
 * initialize() and then open(), which taps the debug row and starts a new feedback record. Tapping
 * a label selects an option, while testOption() presses the button beside it. Played times are
 * virtual milliseconds counted from the last mark(), so they can be compared exactly. Preferences
 * that should be loaded at the start are stored before initialize().
 */
#include "tessarin/components/haptic_experiment_selector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/json.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/tests/haptic_test_support.h"
#include "tessarin/components/haptic_experiment/haptic_experiment_widgets.h"
#include "tessarin/l10n/arabic_digit_localizations.h"
#include "ui/controls/app.h"
#include "ui/controls/controls.h"
#include "ui/controls/slider.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using platform::HapticKind;
using testing::Played;
using testing::tap;

// The screenshot scope as the shell gives it: its context is on record while it is mounted.
std::vector<core::Json> scopesOnScreen;

// Puts its context on the list when it mounts and takes it off when it is disposed, so the list's
// size tells how many scopes are mounted.
class RecordingScope : public ui::StatefulWidget {
 public:
  RecordingScope(core::Json context, ui::WidgetPtr child) : context(std::move(context)), child(std::move(child)) {}
  core::Json context;
  ui::WidgetPtr child;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class RecordingScopeState final : public ui::State<RecordingScope> {
 public:
  void initState() override { scopesOnScreen.push_back(widget().context); }
  void dispose() override {
    // Looks the context up by value and erases one match, so two scopes with equal contexts would
    // still be counted separately.
    auto it = std::find(scopesOnScreen.begin(), scopesOnScreen.end(), widget().context);
    // TearDown empties the list while a sheet may still be mounted. A scope disposed after that
    // finds nothing, and erasing end() would be undefined.
    if (it != scopesOnScreen.end()) scopesOnScreen.erase(it);
  }
  ui::WidgetPtr build(ui::BuildContext&) override { return widget().child; }
};
std::unique_ptr<ui::StateBase> RecordingScope::createState() const { return std::make_unique<RecordingScopeState>(); }

// Has the shape showHapticExperimentSelector() takes for its scope, so the row can pass it as a
// plain function.
ui::WidgetPtr recordingScope(const core::Json& context, ui::WidgetPtr child) {
  return RecordingScope(context, std::move(child));
}

// The tracker's debug row, reduced to its button.
class DebugRow : public ui::StatelessWidget {
 public:
  explicit DebugRow(bool vibrate) : vibrate(vibrate) {}
  bool vibrate;
  ui::WidgetPtr build(ui::BuildContext&) const override {
    // The flag is copied so that the closures hold the value and not a pointer to this widget,
    // which a rebuild may replace.
    bool v = vibrate;
    return ui::Center({.child = ui::Builder([v](ui::BuildContext& c) -> ui::WidgetPtr {
      ui::BuildContext* context = &c;
      return ui::GestureDetector({.onTap = [context, v] {
                                    // The tap handler cannot wait, so the returned future is
                                    // dropped on purpose.
                                    runtime::unawaited(showHapticExperimentSelector(*context, v, recordingScope));
                                  },
                                  .child = ui::Text("Haptics & Animations")});
    })});
  }
};

// The haptic fixture base supplies the manager, the recorded feedback and the preferences; this
// class adds the sheet and the ways to touch it.
class HapticSelectorTest : public ::testing::Test, public testing::HapticFixture {
 protected:
  void SetUp() override {
    scopesOnScreen.clear();
    t.setSurfaceSize({393, 3200});  // the whole sheet in view
  }
  void TearDown() override { scopesOnScreen.clear(); }

  // The loop runs between the start and get(), so that the work the manager queued is finished
  // when the result is read.
  void initialize() {
    auto f = manager().initialize();
    t.loop().runUntilIdle();
    f.get();
  }
  ui::WidgetPtr app(ui::WidgetPtr home, const char* language = "en") {
    std::vector<ui::Locale> locales;
    for (const char* code : {"en", "ar", "de", "es", "fr", "it", "nl", "tr"}) locales.emplace_back(code);
    return ui::App({.home = std::move(home),
                    .locale = ui::Locale(language),
                    .supportedLocales = locales,
                    .localizationsDelegates = {ArabicDigitLocalizations::delegate()}});
  }
  // mark() comes last because the tap on the row plays a light impact of its own, which would
  // otherwise head each test's record.
  void open(const char* language = "en") {
    t.pumpWidget(app(DebugRow(true), language));
    t.tap(ui::find::text("Haptics & Animations"));
    t.pumpAndSettle();
    mark();
  }
  // Pumps a frame without moving the clock, so feedback due later still needs settle().
  void tapText(const std::string& label) {
    t.tap(ui::find::text(label));
    t.pump();
  }
  // Tapping a group's heading toggles it, so a second call closes the group. The pump runs until
  // the animation has ended.
  void expand(const std::string& group) {
    tapText(group);
    t.pumpAndSettle();
  }
  // Goes up from the label to its option and down again to the button in it, because the icon
  // buttons of the other options would match as well.
  void testOption(const std::string& label) {
    auto option = ui::find::ancestor(ui::find::text(label), ui::find::byType<HapticRadioOption>());
    t.tap(ui::find::descendant(option, ui::find::byType<ui::IconButton>()));
    t.pump();
  }
  // The default of 3000 ms outlasts the longest sequence checked here, whose last tap falls at
  // 2150 ms. Tests that need just the store or the start of a preview pass 10.
  void settle(int ms = 3000) { t.pump(core::Duration::milliseconds(ms)); }
  // Keeps the heavy and medium impacts in the order played and drops the patterns and cancels, so
  // tap times can be compared when a buzz runs too.
  std::vector<Played> taps() {
    std::vector<Played> out;
    for (const auto& p : played()) {
      if (p.kind == HapticKind::heavyImpact || p.kind == HapticKind::mediumImpact) out.push_back(p);
    }
    return out;
  }
  const ui::SemanticsNode* node(const ui::SemanticsNode& root, const std::string& label) {
    return root.findByLabel(label);
  }
  bool shown(const std::string& text) { return t.any(ui::find::text(text)); }
  // An absent key reads as -1, which no option index uses, so it cannot be mistaken for index 0.
  int64_t stored(const char* key) { return prefs->getInt(key).value_or(-1); }
  // A failed ASSERT leaves this helper but not the test that called it.
  void storeInt(const char* key, int64_t value) {
    auto f = prefs->setInt(key, value);
    t.loop().runUntilIdle();
    ASSERT_TRUE(f.get());
  }

  // As a member of the derived class the tester is destroyed before the haptic fixture base, and
  // so before the manager its widgets use.
  ui::WidgetTester t;
};

TEST_F(HapticSelectorTest, TheDebugRowOpensTheSheetInItsScreenshotScope) {
  initialize();
  t.pumpWidget(app(DebugRow(true)));
  t.tap(ui::find::text("Haptics & Animations"));
  // Read before any further frame, which shows that the impact comes with the tap itself and does
  // not wait for the sheet.
  EXPECT_EQ(haptics().kinds(), std::vector{HapticKind::lightImpact});
  t.pumpAndSettle();
  ASSERT_EQ(t.openSheets().size(), 1u);
  ASSERT_EQ(scopesOnScreen.size(), 1u);
  // The whole dump is compared, so an additional key in the context would fail as well.
  EXPECT_EQ(scopesOnScreen[0].dump(), R"({"screen":"tracker","sheet":"haptic_experiment_selector"})");
  EXPECT_TRUE(shown("Tracker Debug"));
  EXPECT_TRUE(shown("Haptic & animation experimentation"));

  t.tap(ui::find::byTooltip("Close"));
  t.pumpAndSettle();
  EXPECT_TRUE(t.openSheets().empty());
  EXPECT_TRUE(scopesOnScreen.empty());

  // With the vibrate setting off the row opens it without the impact.
  haptics().clear();
  // The first half's feedback was cleared just above, so an empty record here belongs to this row
  // alone.
  t.pumpWidget(app(DebugRow(false)));
  t.tap(ui::find::text("Haptics & Animations"));
  t.pumpAndSettle();
  EXPECT_EQ(t.openSheets().size(), 1u);
  EXPECT_TRUE(haptics().kinds().empty());
}

TEST_F(HapticSelectorTest, GroupsAndSectionsInOrderWithTheAdvancedGroupsClosed) {
  initialize();
  open();
  std::vector<std::string> headings{"Prayer Hold",
                                    "Prayer Hold Duration:",
                                    "Prayer Hold Haptic:",
                                    "Advanced Haptic Settings",
                                    "Progress Checkpoints",
                                    "Checkpoint Animation:",
                                    "Advanced Checkpoint Settings",
                                    "Day Completion",
                                    "Day Completion Checkpoint Style:",
                                    "Device Capabilities:"};
  auto texts = t.texts();
  // Gives the index of the first text that matches, or texts.size() when there is none; the closed
  // groups are recognised by that value. The texts are read once, so all the indexes refer to the
  // same frame.
  auto at = [&](const std::string& s) { return std::find(texts.begin(), texts.end(), s) - texts.begin(); };
  for (size_t i = 0; i + 1 < headings.size(); ++i) {
    EXPECT_LT(at(headings[i]), at(headings[i + 1])) << headings[i];
  }
  EXPECT_EQ(at("Haptic Sharpness (iOS):"), long(texts.size()));  // closed
  EXPECT_EQ(at("Progress Haptic Mode:"), long(texts.size()));
  // The labels as they stand, "[Default]" marks included.
  for (const char* label : {"Fast (300ms)", "Normal (400ms) [Default]", "Medium (600ms)", "Slow (800ms - Original)",
                            "Very Slow (1000ms)", "Medium Pulse (11ms) ~36 pulses", "Fast Pulse (7ms) ~57 pulses",
                            "Double Tap at End", "5 Taps (Distributed, 200ms spacing)", "2 Quick Taps (200ms spacing)",
                            "hasVibrator", "hasAmplitudeControl", "hasCustomVibrationsSupport"}) {
    EXPECT_TRUE(shown(label)) << label;
  }
  // The copy: the manager's defaults are selected, not the labels' defaults.
  auto tree = t.semantics();
  // The 800 ms option is checked although the 400 ms label carries the "[Default]" mark.
  EXPECT_EQ(node(tree, "Slow (800ms - Original)")->flags.isChecked, true);
  EXPECT_EQ(node(tree, "Normal (400ms) [Default]")->flags.isChecked, false);
  EXPECT_TRUE(node(tree, "Normal (400ms) [Default]")->flags.isInMutuallyExclusiveGroup);
  EXPECT_EQ(node(tree, "2 Quick Taps (200ms spacing)")->flags.isChecked, true);
  EXPECT_EQ(node(tree, "hasVibrator")->flags.isChecked, true);

  expand("Advanced Haptic Settings");
  EXPECT_TRUE(shown("Haptic Sharpness (iOS):"));
  EXPECT_TRUE(shown("Vibration strength (140-200, default: 150)"));
  // The value shown without a stored intensity is 170, while the label above it names 150.
  EXPECT_TRUE(shown("170"));
  EXPECT_TRUE(shown("140 (Soft)") && shown("200 (Max)"));
  // The same heading closes the group again, and its contents leave the tree rather than being
  // merely covered.
  expand("Advanced Haptic Settings");
  EXPECT_FALSE(shown("Haptic Sharpness (iOS):"));
}

TEST_F(HapticSelectorTest, TheCheckpointAnimationOptionAddsTheSpeedsAndTheDelay) {
  initialize();
  open();
  EXPECT_TRUE(shown("Enable Checkpoint Animation + Haptic"));
  // The speeds and the delay are checked to be absent first, so that finding them after the tap
  // proves the option added them.
  EXPECT_FALSE(shown("Animation Speed:"));
  EXPECT_FALSE(shown("Delay Progress Animation (300ms)"));
  tapText("Enable Checkpoint Animation + Haptic");
  settle(10);
  EXPECT_TRUE(manager().checkpointAnimationEnabled());
  EXPECT_EQ(prefs->getBool("tracker_debug_checkpoint_animation_enabled"), true);
  for (const char* label : {"Animation Speed:", "Very Fast (300ms)", "Fast (400ms)", "Normal (500ms) [Default]",
                            "Medium (600ms)", "Slow (800ms)", "Delay Progress Animation (300ms)"}) {
    EXPECT_TRUE(shown(label)) << label;
  }
  // The delay starts out checked, so the tap further down turns it off and false is stored.
  EXPECT_EQ(t.semantics().findByLabel("Delay Progress Animation (300ms)")->flags.isChecked, true);
  tapText("Very Fast (300ms)");
  tapText("Delay Progress Animation (300ms)");
  settle(10);
  EXPECT_EQ(manager().currentCheckpointAnimationSpeedMs(), 300);
  // The stored value is the option's position, not its milliseconds: 300 ms is the first speed,
  // index 0.
  EXPECT_EQ(stored("tracker_debug_checkpoint_animation_speed_index"), 0);
  EXPECT_EQ(prefs->getBool("haptic_delay_progress_dialog"), false);
  EXPECT_TRUE(played().empty());  // these options have no feedback
}

TEST_F(HapticSelectorTest, TestingAModePlaysItAndLeavesTheSelectedModeStored) {
  // Stored before initialize(), which loads it. The mode tested first is a different one, so a
  // mode left behind by the test run would show.
  storeInt("haptic_progress_mode_index", 0);  // Buzz + Checkpoints at End (Classic)
  initialize();
  open();
  expand("Advanced Checkpoint Settings");

  mark();
  testOption("Checkpoints at End Only (No Buzz)");
  settle();
  // Three taps at the end (count 3: the 560 ms lead-in, the default 200 ms apart), no buzz.
  EXPECT_EQ(played(), (std::vector<Played>{tap(560), tap(760), tap(960)}));
  // The preference, the manager and the checked option are compared separately, since a test run
  // could disturb one and leave the others.
  EXPECT_EQ(stored("haptic_progress_mode_index"), 0);
  EXPECT_EQ(manager().progressHapticMode(), ProgressHapticMode::buzzWithCheckpointsAtEnd);
  EXPECT_EQ(t.semantics().findByLabel("Buzz + Checkpoints at End (Classic)")->flags.isChecked, true);

  // Testing the selected one plays it and leaves it stored.
  mark();
  testOption("Buzz + Checkpoints at End (Classic)");
  settle();
  EXPECT_EQ(played().front().kind, HapticKind::pattern);
  // With the buzz the three taps start at 800 ms instead of 560 and keep the 200 ms spacing: 800,
  // 1000, 1200.
  EXPECT_EQ(taps(), (std::vector<Played>{tap(800), tap(1000), tap(1200)}));
  EXPECT_EQ(stored("haptic_progress_mode_index"), 0);

  // Selecting stores, then plays.
  mark();
  tapText("Distributed Checkpoints Only (No Buzz)");
  settle();
  EXPECT_EQ(stored("haptic_progress_mode_index"), 2);
  // The distributed taps lie 400 ms apart and the first comes at once: 0, 400, 800.
  EXPECT_EQ(played(), (std::vector<Played>{tap(0), tap(400), tap(800)}));
  EXPECT_EQ(t.semantics().findByLabel("Distributed Checkpoints Only (No Buzz)")->flags.isChecked, true);
}

TEST_F(HapticSelectorTest, CheckpointTapsAndTheDayStylePlayTheirFeedback) {
  initialize();
  open();
  expand("Advanced Checkpoint Settings");
  mark();
  tapText("Medium Taps (Adaptive)");
  settle();
  EXPECT_EQ(stored("haptic_checkpoint_intensity_index"), 0);
  // Choosing an intensity previews three taps of the new kind at the default spacing of 200 ms.
  EXPECT_EQ(played(), (std::vector<Played>{tap(0, HapticKind::mediumImpact), tap(200, HapticKind::mediumImpact),
                                           tap(400, HapticKind::mediumImpact)}));
  mark();
  testOption("Quick (100ms)");  // tested, then the stored slow delay again
  settle();
  // The taps are still medium, so the test run takes the intensity chosen above and changes just
  // the spacing, from 200 to 100 ms.
  EXPECT_EQ(played(), (std::vector<Played>{tap(0, HapticKind::mediumImpact), tap(100, HapticKind::mediumImpact),
                                           tap(200, HapticKind::mediumImpact)}));
  // Index 2 is the slow delay: the 100 ms run does not leave its own choice in the store.
  EXPECT_EQ(stored("haptic_tap_delay_index"), 2);
  mark();
  tapText("5 Taps (Distributed, 200ms spacing)");
  settle();
  EXPECT_EQ(stored("haptic_day_completion_checkpoint_style_index"), 0);
  auto p = played();
  // One pattern and five taps. The ASSERT stops the test before p[5] is read from a shorter list.
  ASSERT_EQ(p.size(), 6u);
  EXPECT_EQ(p[0].kind, HapticKind::pattern);
  EXPECT_EQ(p[1], tap(1350));
  // Four gaps of 200 ms after the first tap at 1350: 1350 + 800 = 2150.
  EXPECT_EQ(p[5], tap(2150));
}

TEST_F(HapticSelectorTest, HoldPatternOptionsStoreAndPreview) {
  initialize();
  open();
  tapText("Fast Pulse (7ms) ~57 pulses");
  settle(10);
  EXPECT_EQ(stored("haptic_prayer_hold_pattern_index"), 1);
  ASSERT_EQ(haptics().events().size(), 1u);
  // A pulse and a pause for each of the 57 pulses and one entry more: 2 * 57 + 1 = 115.
  EXPECT_EQ(haptics().events()[0].patternMs.size(), 115u);
  mark();
  tapText("Very Slow (1000ms)");  // previews the selected pattern, now pulse7ms
  settle(10);
  EXPECT_EQ(stored("tracker_debug_hold_duration_index"), 4);
  ASSERT_EQ(haptics().events().size(), 1u);
  // Still 115 entries, so the preview does not grow with the 1000 ms hold just chosen.
  EXPECT_EQ(haptics().events()[0].patternMs.size(), 115u);
  mark();
  tapText("Double Tap at End");
  settle(10);
  EXPECT_TRUE(manager().doubleTapAtEnd());
  // This option is stored without a preview, unlike the pattern and the duration above.
  EXPECT_TRUE(played().empty());
  EXPECT_EQ(t.semantics().findByLabel("Double Tap at End")->flags.isChecked, true);

  // The sharpness options are in a closed group and have to be opened before they can be tapped.
  expand("Advanced Haptic Settings");
  mark();
  tapText("Sharp (1.0) - Crisp");
  settle(10);
  EXPECT_EQ(stored("haptic_sharpness_index"), 2);
  ASSERT_EQ(haptics().events().size(), 1u);
  EXPECT_EQ(haptics().events()[0].sharpness, 1.0);
}

TEST_F(HapticSelectorTest, TheSliderShowsTheDraggedValueAndStoresItOnRelease) {
  initialize();
  open();
  expand("Advanced Haptic Settings");
  mark();
  ui::Rect r = t.getRect(ui::find::byType<ui::Slider>());
  double track = r.width() - 2 * ui::Slider::kTrackInset;
  // Maps a value from 140 to 200 onto the track, which is inset at both ends of the slider. 170
  // gives (170 - 140) / 60 = 0.5, the middle.
  auto xOf = [&](double v) { return r.left + ui::Slider::kTrackInset + (v - 140) / 60 * track; };
  // The drag starts at 170, where the thumb stands, so the touch alone does not change the value.
  auto g = t.startGesture({xOf(170), r.center().dy});
  // Each move gets its own frame, as in a real drag; the last one ends at 187.
  for (double v : {175.0, 180.0, 185.0, 187.0}) {
    g.moveTo({xOf(v), r.center().dy}, core::Duration::milliseconds(16));
    t.pump(core::Duration::milliseconds(16));
  }
  EXPECT_TRUE(shown("187"));              // the copy while dragging
  EXPECT_FALSE(prefs->containsKey("haptic_intensity"));  // nothing stored yet
  g.up();
  settle(10);
  EXPECT_EQ(stored("haptic_intensity"), 187);
  EXPECT_EQ(manager().hapticIntensity(), 187);
  ASSERT_EQ(haptics().events().size(), 1u);  // the preview, at the new amplitude
  // The amplitude of a pulse is read here, which proves that the value was stored before the
  // preview was built.
  EXPECT_EQ(haptics().events()[0].intensities[1], 187);
  EXPECT_EQ(t.semantics().find([](const ui::SemanticsNode& n) { return n.flags.isSlider; })->value, "187");
}

TEST_F(HapticSelectorTest, WithoutAVibratorTheRowsShowCrossesAndSelectionsStoreSilently) {
  // Set before initialize(), so the manager and the sheet both start out without a vibrator.
  haptics().setCapabilities({.hasVibrator = false, .hasAmplitudeControl = false, .hasCustomVibrationsSupport = false});
  initialize();
  open();
  auto tree = t.semantics();
  for (const char* name : {"hasVibrator", "hasAmplitudeControl", "hasCustomVibrationsSupport"}) {
    EXPECT_EQ(tree.findByLabel(name)->flags.isChecked, false) << name;
  }
  tapText("5 Taps (Distributed, 200ms spacing)");
  settle();
  expand("Advanced Checkpoint Settings");
  tapText("Heavy Taps (Adaptive)");
  testOption("Buzz + Distributed Checkpoints (New)");
  settle();
  EXPECT_EQ(stored("haptic_day_completion_checkpoint_style_index"), 0);
  EXPECT_EQ(stored("haptic_checkpoint_intensity_index"), 1);
  // Covers all three touches since open(): two selections and one test run. Both selections were
  // stored all the same.
  EXPECT_TRUE(played().empty());
}

TEST_F(HapticSelectorTest, AFailedStoreLeavesTheCopyChangedAndIsLogged) {
  initialize();
  open();
  // Taken away after the sheet is open, so the manager has loaded and just the write fails. The
  // fixture's own `prefs` still holds the object, so the missing key can be checked.
  platform::SharedPrefs::reset();
  tapText("Fast (300ms)");
  settle(10);
  // The order shows here: the sheet's copy changes first, then the store is tried, then the
  // preview would play. The failure in the middle leaves the first done and the last undone.
  EXPECT_EQ(t.semantics().findByLabel("Fast (300ms)")->flags.isChecked, true);
  EXPECT_FALSE(prefs->containsKey("tracker_debug_hold_duration_index"));
  EXPECT_TRUE(played().empty());  // the sequence stopped at the store
  EXPECT_TRUE(logged(LogLevel::error, "Haptic tuning option failed: SharedPrefs not initialized"));
}

TEST_F(HapticSelectorTest, InArabicTheSheetReadsItsCatalogueRightToLeft) {
  initialize();
  // The row's label is a literal in DebugRow, so open() finds it in any language.
  open("ar");
  EXPECT_TRUE(shown("تصحيح المتتبّع"));
  EXPECT_TRUE(shown("سريع (300 ملّي ثانية)"));
  EXPECT_TRUE(t.any(ui::find::byTooltip("إغلاق")));
  auto slow = t.getRect(ui::find::text("بطيء (800 ملّي ثانية - الأصلي)"));
  auto sheet = t.getRect(ui::find::byType<HapticExperimentSelector>());
  EXPECT_GT(slow.right, sheet.center().dx);  // the labels start at the right
}

}  // namespace
}  // namespace tessarin
