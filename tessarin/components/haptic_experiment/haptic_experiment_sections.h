#pragma once
// The sections of the "Tracker Debug" sheet. Each shows a heading, a hint and one option per
// value in declaration order, from the sheet's copy of the setting. Selecting an option calls
// the copy's change callback (the sheet redraws at once), stores the value through the
// manager's setter (waited for), then plays the section's feedback. An option's test (where it
// has one) stores the tested value, plays the feedback and stores the value the manager had
// before again, unless the tested one is the section's selected value; the copy stays.
//
// The feedback of a hold-pattern section is a preview of a hold pattern (previewSelected: the
// sheet's selected one); the others play the manager's triggers with enabled = true. A failure
// is logged at the sheet's edge, never passed on.

#include <functional>
#include <string>

#include "runtime/future.h"
#include "tessarin/backend/managers/haptic_experiment_manager.h"
#include "ui/widgets/framework.h"

namespace tessarin {

// Plays the record of `pattern` as it is, without waiting and without checking the vibrate
// setting or the capabilities.
void previewPrayerHoldPattern(PrayerHoldPattern pattern);

class PrayerHoldDurationSection : public ui::StatelessWidget {
 public:
  struct Args {
    HapticExperimentManager* manager = nullptr;
    PrayerHoldDuration selected = PrayerHoldDuration::slow;
    std::function<void(PrayerHoldDuration)> onChanged{};
    std::function<void()> previewSelected{};
    ui::Key key{};
  };
  explicit PrayerHoldDurationSection(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class PrayerHoldSection : public ui::StatelessWidget {
 public:
  struct Args {
    HapticExperimentManager* manager = nullptr;
    PrayerHoldPattern selected = PrayerHoldPattern::pulse11ms;
    bool doubleTapAtEnd = false;
    std::function<void(PrayerHoldPattern)> onChanged{};
    std::function<void(bool)> onDoubleTapAtEndChanged{};
    ui::Key key{};
  };
  explicit PrayerHoldSection(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class HapticSharpnessSection : public ui::StatelessWidget {
 public:
  struct Args {
    HapticExperimentManager* manager = nullptr;
    HapticSharpness selected = HapticSharpness::medium;
    std::function<void(HapticSharpness)> onChanged{};
    std::function<void()> previewSelected{};
    ui::Key key{};
  };
  explicit HapticSharpnessSection(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// "Current Value:" with the copy, a slider from 140 to 200 in 60 steps that hands the rounded
// value to onChanged while dragging, and stores it (then previews) when the drag ends.
class HapticIntensitySection : public ui::StatelessWidget {
 public:
  struct Args {
    HapticExperimentManager* manager = nullptr;
    int64_t selected = 170;
    std::function<void(int64_t)> onChanged{};
    std::function<void()> previewSelected{};
    ui::Key key{};
  };
  explicit HapticIntensitySection(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// The enable option; while it is on, the five speeds and the delay option. No feedback.
class CheckpointAnimationSection : public ui::StatelessWidget {
 public:
  struct Args {
    HapticExperimentManager* manager = nullptr;
    bool enabled = false;
    CheckpointAnimationSpeed speed = CheckpointAnimationSpeed::medium;
    bool delayProgressDialog = true;
    std::function<void(bool)> onEnabledChanged{};
    std::function<void(CheckpointAnimationSpeed)> onSpeedChanged{};
    std::function<void(bool)> onDelayChanged{};
    ui::Key key{};
  };
  explicit CheckpointAnimationSection(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class ProgressHapticModeSection : public ui::StatelessWidget {
 public:
  struct Args {
    HapticExperimentManager* manager = nullptr;
    ProgressHapticMode selected = ProgressHapticMode::checkpointsAtEndOnly;
    std::function<void(ProgressHapticMode)> onChanged{};
    ui::Key key{};
  };
  explicit ProgressHapticModeSection(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class CheckpointIntensitySection : public ui::StatelessWidget {
 public:
  struct Args {
    HapticExperimentManager* manager = nullptr;
    CheckpointIntensity selected = CheckpointIntensity::heavy;
    std::function<void(CheckpointIntensity)> onChanged{};
    ui::Key key{};
  };
  explicit CheckpointIntensitySection(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class TapDelaySection : public ui::StatelessWidget {
 public:
  struct Args {
    HapticExperimentManager* manager = nullptr;
    CheckpointTapDelay selected = CheckpointTapDelay::slow;
    std::function<void(CheckpointTapDelay)> onChanged{};
    ui::Key key{};
  };
  explicit TapDelaySection(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class DayCompletionSection : public ui::StatelessWidget {
 public:
  struct Args {
    HapticExperimentManager* manager = nullptr;
    DayCompletionCheckpointStyle selected = DayCompletionCheckpointStyle::twoQuickTaps;
    std::function<void(DayCompletionCheckpointStyle)> onChanged{};
    ui::Key key{};
  };
  explicit DayCompletionSection(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
