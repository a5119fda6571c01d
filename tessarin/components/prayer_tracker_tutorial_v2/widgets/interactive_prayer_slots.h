#pragma once
// The tracker tutorial's practice slots. They look like the tracker's prayer slot and answer
// touches, but only move the tutorial's own state: a hold always takes 800 ms, a touch-down
// plays a medium impact, and on the free slot a quick tap marks an unmarked prayer late (the
// tutorial teaches tapping for late, holding for on time). Also the tutorial's page progress
// bar and the fading details switcher of its fifth page.

#include <functional>
#include <optional>
#include <string>

#include "tessarin/components/haptic_hold_behavior.h"
#include "ui/foundation/geometry.h"
#include "ui/painting/text_style.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/framework.h"

namespace tessarin {

// The practice slots' ring: the hold arc while holding a slot that is not completed.
class CircularProgressPainter : public ui::CustomPainter {
 public:
  CircularProgressPainter(double progress, bool isHolding, bool isCompleted)
      : progress(progress), isHolding(isHolding), isCompleted(isCompleted) {}
  double progress;
  bool isHolding;
  bool isCompleted;
  void paint(ui::Canvas& canvas, ui::Size size) const override;
  bool shouldRepaint(const ui::CustomPainter& old) const override;
};

// Practised on the first page (Fajr): hold an unmarked prayer until it completes.
class HoldToCompleteSlot : public ui::StatefulWidget {
 public:
  struct Args {
    std::string prayerName;
    std::string timeText;
    // The tutorial already counts this practice as done: the slot takes no touches.
    bool isCompleted = false;
    std::function<void()> onCompleted{};
    ui::Key key{};
  };
  explicit HoldToCompleteSlot(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// Practised on the third page (Dhuhr, shown late): hold it to upgrade it to completed.
class LateToCompleteSlot : public HoldToCompleteSlot {
 public:
  explicit LateToCompleteSlot(Args a) : HoldToCompleteSlot(std::move(a)) {}
  std::unique_ptr<ui::StateBase> createState() const override;
};

// The fourth page's free practice (Asr, Maghrib, Isha).
class FullInteractiveSlot : public ui::StatefulWidget {
 public:
  struct Args {
    std::string prayerName;
    std::string timeText;
    int status = 0;  // 0 unmarked, 1 completed, 2 late
    std::function<void()> onCompleted{};
    std::function<void()> onMarkedLate{};
    std::function<void()> onUnticked{};
    ui::Key key{};
  };
  explicit FullInteractiveSlot(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// The hold and late practice slots' state (they differ in their mark and label only).
class PracticeHoldSlotState : public HapticHoldBehaviorMixin<HoldToCompleteSlot> {
 public:
  explicit PracticeHoldSlotState(bool lateVariant) : lateVariant_(lateVariant) {}
  void initState() override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;
  void handlePressStart();
  void handlePressEnd();

 private:
  bool lateVariant_;
  std::optional<ui::Offset> pressOrigin_;
};

class FullInteractiveSlotState : public HapticHoldBehaviorMixin<FullInteractiveSlot> {
 public:
  bool holdCompleted() const { return holdCompleted_; }
  void initState() override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;
  void handlePressStart();
  void handlePressEnd();
  void handlePressCancel();

 private:
  bool holdCompleted_ = false;
  std::optional<ui::Offset> pressOrigin_;
};

// A peach line along the vertical middle with round ends, filled `progress` (clamped to 0-1)
// of the width less the stroke, from the leading edge (the right one in right-to-left text).
class ProgressBarPainter : public ui::CustomPainter {
 public:
  ProgressBarPainter(double progress, double strokeWidth, ui::TextDirection textDirection)
      : progress(progress), strokeWidth(strokeWidth), textDirection(textDirection) {}
  double progress;
  double strokeWidth;
  ui::TextDirection textDirection;
  void paint(ui::Canvas& canvas, ui::Size size) const override;
  bool shouldRepaint(const ui::CustomPainter& old) const override;
};

// The tutorial's page progress: a 7-unit track with the fill of (step + 1) / 5.
class TutorialProgressBar : public ui::StatelessWidget {
 public:
  TutorialProgressBar(int currentStep, int totalSteps) : currentStep(currentStep), totalSteps(totalSteps) {}
  int currentStep;
  // Passed as 5 by the layout; the fill always divides by 5.
  int totalSteps;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// Fades its child in and out over 400 ms (ease out); the child keeps its place while hidden.
class AnimatedDetailsSwitcher : public ui::StatelessWidget {
 public:
  AnimatedDetailsSwitcher(bool showDetails, ui::WidgetPtr child) : showDetails(showDetails), child(std::move(child)) {}
  bool showDetails;
  ui::WidgetPtr child;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
