/*
 * Turns touches on the tutorial's practice rows into holds, taps and cancels, and draws the rows
 * and the page progress line. Pointer events go through practiceRow to a slot state's press
 * handlers, which drive the shared progressController; its completed status, not the finger's
 * release, reports a finished hold. The states do not change a prayer's status themselves: they
 * call the host's callbacks and read the outcome back from the widget's args on the next build.
 */
#include "tessarin/components/prayer_tracker_tutorial_v2/widgets/interactive_prayer_slots.h"

#include <algorithm>

#include "platform/haptics.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/habits_screen/widgets/prayer_slot_row.h"
#include "tessarin/screens/habits_screen/widgets/prayer_time_slot_widget.h"
#include "tessarin/utils/dimensions.h"
#include "ui/gestures/arena.h"
#include "ui/painting/canvas.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

namespace {

// With no PrayerTimeManager above the slot the practice vibrates, so the tutorial does not depend
// on the provider being there.
bool vibrateEnabled(ui::BuildContext& context) {
  auto* manager = ui::maybeRead<PrayerTimeManager>(context);
  return manager ? manager->vibrateEnabled() : true;
}

// The row as one accessibility button with hidden children, no value and no action, over a
// touch area that turns a slide past the touch slop into a cancel.
ui::WidgetPtr practiceRow(std::string label, ui::WidgetPtr row, std::optional<ui::Offset>* origin,
                          std::function<void()> down, std::function<void()> up, std::function<void()> cancel) {
  // Without a down handler the row gets no touch listener at all, which is how a completed
  // practice slot stops taking touches.
  ui::WidgetPtr body = row;
  if (down) {
    // origin points into the slot's state, not into this closure, because a rebuild during a press
    // makes new closures that must still know where the press began. It has a value only from
    // touch-down until release, slide or cancel.
    body = ui::Listener({.onPointerDown =
                             [origin, down](const ui::PointerEvent& e) {
                               *origin = e.position;
                               down();
                             },
                         .onPointerMove =
                             [origin, cancel](const ui::PointerEvent& e) {
                               // Moving exactly kTouchSlop still counts as holding; anything
                               // beyond it cancels. Clearing the origin first makes the later
                               // moves and the release of the same touch do nothing, so a slide is
                               // not also taken for a tap.
                               if (*origin && (e.position - **origin).distance() > ui::kTouchSlop) {
                                 origin->reset();
                                 cancel();
                               }
                             },
                         .onPointerUp =
                             [origin, up](const ui::PointerEvent&) {
                               if (!*origin) return;
                               origin->reset();
                               up();
                             },
                         .onPointerCancel =
                             [origin, cancel](const ui::PointerEvent&) {
                               // This calls cancel even when a slide has already done so; the
                               // cancel handlers cope because they return when no hold is running.
                               origin->reset();
                               cancel();
                             },
                         .behavior = ui::HitTestBehavior::opaque,
                         .child = row});
  }
  return ui::Semantics({.label = std::move(label), .button = true, .excludeSemantics = true, .child = body});
}

}  // namespace

void CircularProgressPainter::paint(ui::Canvas& canvas, ui::Size size) const {
  if (!isHolding || progress == 0 || isCompleted) return;
  // The practice ring's own figures, a hair short of a quarter and a whole turn.
  paintHoldArc(canvas, size, progress, -1.570795, 6.28318);
}

bool CircularProgressPainter::shouldRepaint(const ui::CustomPainter& old) const {
  auto* o = dynamic_cast<const CircularProgressPainter*>(&old);
  return !o || o->progress != progress || o->isHolding != isHolding || o->isCompleted != isCompleted;
}

// --- hold and late practice ---

std::unique_ptr<ui::StateBase> HoldToCompleteSlot::createState() const {
  return std::make_unique<PracticeHoldSlotState>(false);
}
std::unique_ptr<ui::StateBase> LateToCompleteSlot::createState() const {
  return std::make_unique<PracticeHoldSlotState>(true);
}

void PracticeHoldSlotState::initState() {
  initializeHapticController();
  progressController->addStatusListener([this](ui::AnimationStatus s) {
    // A hold released early runs the ring back, which does not end in completed, so nothing is
    // reported. mounted() is checked because context() and widget() are used below.
    if (s != ui::AnimationStatus::completed || !mounted()) return;
    runtime::unawaited(stopContinuousHaptic(), "practice vibration stop");
    triggerSuccessHaptic(vibrateEnabled(context()));
    if (widget().args.onCompleted) widget().args.onCompleted();
  });
}

void PracticeHoldSlotState::dispose() { disposeHapticController(); }

void PracticeHoldSlotState::handlePressStart() {
  if (widget().args.isCompleted) return;
  startHoldGesture(vibrateEnabled(context()));
}

void PracticeHoldSlotState::handlePressEnd() {
  if (widget().args.isCompleted || !isHolding) return;
  endHoldGesture();
}

ui::WidgetPtr PracticeHoldSlotState::build(ui::BuildContext& context) {
  const auto& a = widget().args;
  const auto* l10n = AppLocalizations::of(context);
  auto mark = ui::AnimatedBuilder(
      {.listenable = ui::Listenable(progressController),
       .builder = [this](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
         // The args are read again on each tick rather than captured, and done is tested before
         // isHolding, so the check mark shows once the host marks the practice completed, even
         // with the finger still down.
         bool done = widget().args.isCompleted;
         SlotMarkLook look;
         if (lateVariant_) {
           // The late mark drops its accent border and dot only while an unfinished hold runs,
           // leaving an empty mark for the ring. Idle it shows border and dot; done it shows
           // border and check.
           look.accentBorder = !(isHolding && !done);
           look.inside = done ? SlotMarkInside::check : isHolding ? SlotMarkInside::nothing : SlotMarkInside::lateDot;
         } else {
           look.accentBorder = done;
           look.inside = done ? SlotMarkInside::check : SlotMarkInside::nothing;
         }
         return buildSlotMark(look, std::make_shared<CircularProgressPainter>(progressController->value(), isHolding, done));
       }});
  std::string label;
  if (l10n) {
    label = lateVariant_ ? l10n->trackerTutorialHoldUpgrade(a.prayerName) : l10n->trackerTutorialHoldComplete(a.prayerName);
  }
  ui::WidgetPtr row = buildSlotRow(mark, a.prayerName, a.timeText);
  if (a.isCompleted) return practiceRow(label, row, &pressOrigin_, nullptr, nullptr, nullptr);
  // On these two a cancel ends the hold like a release.
  return practiceRow(label, row, &pressOrigin_, [this] { handlePressStart(); }, [this] { handlePressEnd(); },
                     [this] { handlePressEnd(); });
}

// --- free practice ---

std::unique_ptr<ui::StateBase> FullInteractiveSlot::createState() const {
  return std::make_unique<FullInteractiveSlotState>();
}

void FullInteractiveSlotState::initState() {
  initializeHapticController();
  progressController->addStatusListener([this](ui::AnimationStatus s) {
    if (s != ui::AnimationStatus::completed || !mounted()) return;
    runtime::unawaited(stopContinuousHaptic(), "practice vibration stop");
    // Remembered apart from the controller so that lifting the finger after a finished hold is not
    // taken as a tap: handlePressEnd then neither marks late nor unticks.
    holdCompleted_ = true;
    triggerSuccessHaptic(vibrateEnabled(context()));
    if (widget().args.onCompleted) widget().args.onCompleted();
  });
}

void FullInteractiveSlotState::dispose() { disposeHapticController(); }

void FullInteractiveSlotState::handlePressStart() {
  if (widget().args.status == 1) return;
  holdCompleted_ = false;
  // A late prayer starts a hold too: holding upgrades it.
  startHoldGesture(vibrateEnabled(context()));
}

void FullInteractiveSlotState::handlePressEnd() {
  const auto& a = widget().args;
  if (!isHolding) {
    if (a.status == 1 && !holdCompleted_ && a.onUnticked) a.onUnticked();
    return;
  }
  // Progress and status are read before endHoldGesture, because it changes the controller they
  // come from.
  double progress = progressController->value();
  bool done = progressController->status() == ui::AnimationStatus::completed || holdCompleted_;
  // endHoldGesture resets a finished ring at once and runs any other back.
  endHoldGesture();
  if (done) return;
  // An unmarked prayer becomes late however far the ring got: letting go at progress 0.9 marks it
  // late just as a short tap does.
  if (a.status == 0) {
    if (vibrateEnabled(context())) platform::Haptics::instance().heavyImpact();
    if (a.onMarkedLate) a.onMarkedLate();
  } else if (a.status == 2 && progress <= 0) {
    // A late prayer is unticked only if the ring had not moved: released at progress 0 it is
    // cleared, released at 0.3 it stays late.
    if (a.onUnticked) a.onUnticked();
  }
}

// A slide or a pointer cancel drops the hold without marking anything: the ring jumps to 0 instead
// of going through handlePressEnd, which would mark an unmarked prayer late.
void FullInteractiveSlotState::handlePressCancel() {
  if (!isHolding) return;
  isHolding = false;
  redrawHold();
  hapticStartTimer.cancel();
  runtime::unawaited(stopContinuousHaptic(), "practice vibration stop");
  progressController->setValue(0);
}

ui::WidgetPtr FullInteractiveSlotState::build(ui::BuildContext& context) {
  const auto& a = widget().args;
  const auto* l10n = AppLocalizations::of(context);
  auto mark = ui::AnimatedBuilder(
      {.listenable = ui::Listenable(progressController),
       .builder = [this](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
         bool completed = widget().args.status == 1, late = widget().args.status == 2;
         SlotMarkLook look;
         // This works out as completed, or late and not being held. Holding with status 2 gives no
         // accent and an empty mark, so the ring stands alone; status 0 has neither accent nor
         // dot, held or not.
         look.accentBorder = !((isHolding && !completed) || (!completed && !late));
         look.inside = completed               ? SlotMarkInside::check
                       : late && !isHolding    ? SlotMarkInside::lateDot
                                               : SlotMarkInside::nothing;
         return buildSlotMark(look,
                              std::make_shared<CircularProgressPainter>(progressController->value(), isHolding, completed));
       }});
  return practiceRow(l10n ? l10n->trackerTutorialMarkPrayer(a.prayerName) : a.prayerName,
                     buildSlotRow(mark, a.prayerName, a.timeText), &pressOrigin_, [this] { handlePressStart(); },
                     [this] { handlePressEnd(); }, [this] { handlePressCancel(); });
}

// --- progress bar and details ---

void ProgressBarPainter::paint(ui::Canvas& canvas, ui::Size size) const {
  double s = strokeWidth;
  // Round ends reach half a stroke past the line on both sides, so the line is inset by that much.
  // With width 200, stroke 7 and progress 0.4 the length is 193 * 0.4 = 77.2, running from x 3.5
  // to 80.7, or from 196.5 to 119.3 in right-to-left text.
  if (size.width - s <= 0) return;
  double length = (size.width - s) * std::clamp(progress, 0.0, 1.0);
  if (length <= 0) return;
  ui::Paint paint = ui::Paint::stroke(kTrackerAccent, s);
  paint.strokeCap = ui::StrokeCap::round;
  double y = size.height / 2;
  if (textDirection == ui::TextDirection::rtl) {
    canvas.drawLine(ui::Offset(size.width - s / 2, y), ui::Offset(size.width - s / 2 - length, y), paint);
  } else {
    canvas.drawLine(ui::Offset(s / 2, y), ui::Offset(s / 2 + length, y), paint);
  }
}

bool ProgressBarPainter::shouldRepaint(const ui::CustomPainter& old) const {
  auto* o = dynamic_cast<const ProgressBarPainter*>(&old);
  return !o || o->progress != progress || o->strokeWidth != strokeWidth || o->textDirection != textDirection;
}

// The track height doubles as the stroke width, so the line fills the track from top to bottom.
// currentStep counts from 0: step 0 fills 0.2 and step 4 the whole bar; a higher step is clamped
// by the painter.
ui::WidgetPtr TutorialProgressBar::build(ui::BuildContext& context) const {
  double thickness = Dimensions::dynamicSizeOf(7);
  auto radius = ui::BorderRadius::circular(Dimensions::dynamicSizeOf(12));
  return ui::Container(
      {.decoration = ui::BoxDecoration{.color = ui::Color(0xFFFFFFFF).withOpacity(0.07), .borderRadius = radius},
       .width = std::numeric_limits<double>::infinity(),
       .height = thickness,
       .child = ui::ClipRRect({.borderRadius = radius,
                               .child = ui::CustomPaint({.painter = std::make_shared<ProgressBarPainter>(
                                                             (currentStep + 1) / 5.0, thickness,
                                                             ui::Directionality::of(context)),
                                                         .size = ui::Size(0, thickness)})})});
}

ui::WidgetPtr AnimatedDetailsSwitcher::build(ui::BuildContext&) const {
  return ui::AnimatedOpacity({.opacity = showDetails ? 1.0 : 0.0,
                              .duration = core::Duration::milliseconds(400),
                              .curve = ui::Curves::easeOut,
                              .child = child});
}

}  // namespace tessarin
