/*
 * Draws a horizontal slider and turns touches on it into values. Each build maps the value to a
 * fraction of the track, which places both the painted thumb and the label bubble; touches run the
 * other way, from x through a fraction to a clamped and snapped value. The state keeps no value of
 * its own to draw: it reports changes through the callbacks and moves the thumb once the owner
 * rebuilds it with a new value. Taps, drags and screen reader steps all report through change.
 */
#include "ui/controls/slider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ui/controls/theme.h"
#include "ui/painting/decoration.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/text.h"

namespace ui {

namespace {

class SliderPainter final : public CustomPainter {
 public:
  SliderPainter(double fraction, bool rtl, Color active, Color inactive, Color thumb, bool dragging)
      : fraction_(fraction), rtl_(rtl), active_(active), inactive_(inactive), thumb_(thumb), dragging_(dragging) {}

  void paint(Canvas& canvas, Size size) const override {
    double y = size.height / 2;
    // The upper bound keeps the track from running backwards: below a width of 48 it shrinks to
    // the single point 24.
    double start = Slider::kTrackInset, end = std::max(start, size.width - Slider::kTrackInset);
    // At width 200 the track runs from 24 to 176. A fraction of 0.25 covers 38, so the thumb is at
    // 62 left to right and at 138 right to left.
    double x = rtl_ ? end - fraction_ * (end - start) : start + fraction_ * (end - start);
    Paint track;
    track.strokeWidth = 4;
    track.strokeCap = StrokeCap::round;
    track.style = PaintingStyle::stroke;
    track.color = inactive_;
    canvas.drawLine(Offset(start, y), Offset(end, y), track);
    track.color = active_;
    // Drawn over the inactive line, from the end where min lies to the thumb.
    canvas.drawLine(Offset(rtl_ ? end : start, y), Offset(x, y), track);
    Paint knob;
    if (dragging_) {
      knob.color = thumb_.withOpacity(0.12);
      // The halo's radius of 22 stays inside the inset of 24 at both ends and inside half the
      // height of 48.
      canvas.drawCircle(Offset(x, y), 22, knob);
    }
    knob.color = thumb_;
    canvas.drawCircle(Offset(x, y), 10, knob);
  }
  bool shouldRepaint(const CustomPainter& old) const override {
    // A painter of another type gives null here and forces a repaint. A new field that affects
    // painting must join the comparison, or its changes will not show.
    auto* o = dynamic_cast<const SliderPainter*>(&old);
    return !o || o->fraction_ != fraction_ || o->rtl_ != rtl_ || o->active_ != active_ || o->inactive_ != inactive_ ||
           o->thumb_ != thumb_ || o->dragging_ != dragging_;
  }

 private:
  double fraction_;
  bool rtl_;
  Color active_, inactive_, thumb_;
  bool dragging_;
};

// Six significant digits without trailing zeros: 0.5 gives "0.5" and 1234567 gives "1.23457e+06".
std::string numberText(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

class SliderState final : public State<Slider> {
 public:
  WidgetPtr build(BuildContext& context) override {
    const auto& a = widget().args;
    const ThemeData& theme = Theme::of(context);
    bool enabled = bool(a.onChanged);
    bool rtl = Directionality::of(context) == TextDirection::rtl;
    Color active = a.activeColor.value_or(theme.colorScheme.primary);
    // Derived before the fade for the disabled state, so that fade changes only the active part
    // and the thumb.
    Color inactive = a.inactiveColor.value_or(active.withOpacity(0.24));
    Color thumb = a.thumbColor.value_or(active);
    if (!enabled) {
      active = active.withOpacity(0.38);
      thumb = thumb.withOpacity(0.38);
    }
    double fraction = fractionOf(a.value);
    WidgetPtr track = LayoutBuilder([=, this](BuildContext&, const BoxConstraints& c) -> WidgetPtr {
      // With unbounded constraints the painter still needs a finite size, so the track gets 144
      // plus both insets, 192 in all.
      double width = std::isfinite(c.maxWidth) ? c.maxWidth : 2 * Slider::kTrackInset + 144;
      WidgetList layers{CustomPaint({.painter = std::make_shared<SliderPainter>(fraction, rtl, active, inactive, thumb,
                                                                                 dragging_),
                                     .size = Size(width, Slider::kHeight)})};
      const auto& args = widget().args;
      if (dragging_ && args.label) {
        double trackWidth = std::max(0.0, width - 2 * Slider::kTrackInset);
        // Must match the thumb position in SliderPainter::paint. Subtracting 28, half the bubble's
        // width of 56, then centres the bubble on the thumb.
        double x = rtl ? width - Slider::kTrackInset - fraction * trackWidth : Slider::kTrackInset + fraction * trackWidth;
        BoxDecoration bubble;
        bubble.color = thumb;
        bubble.borderRadius = BorderRadius::circular(12);
        TextStyle style = theme.textTheme.labelLarge;
        style.color = theme.colorScheme.onPrimary;
        layers.push_back(Positioned(
            {.left = x - 28,
             .top = -30,
             .width = 56,
             .height = 26,
             .child = ExcludeSemantics({.child = Container({.alignment = Alignment::center(),
                                                              .decoration = bubble,
                                                              .child = Text(*args.label, {.style = style})})})}));
      }
      // The bubble starts 30 above the top of the stack, so clipping would cut it off.
      WidgetPtr body = Stack({.children = std::move(layers), .clipBehavior = Clip::none});
      if (!enabled) return body;
      // The handlers capture the width of this layout, so a touch is converted with the same
      // geometry that was painted.
      return GestureDetector({.onTapUp = [this, width](const TapUpDetails& d) { tapAt(d.localPosition.dx, width); },
                              .onHorizontalDragStart = [this, width](const DragStartDetails& d) {
                                dragStart(d.localPosition.dx, width);
                              },
                              .onHorizontalDragUpdate = [this, width](const DragUpdateDetails& d) {
                                dragUpdate(d.localPosition.dx, width);
                              },
                              .onHorizontalDragEnd = [this](const DragEndDetails&) { dragEnd(); },
                              .onHorizontalDragCancel = [this] { dragEnd(); },
                              .behavior = HitTestBehavior::opaque,
                              .excludeFromSemantics = true,
                              .child = body});
    });
    // These stay empty when disabled, so the semantics node gets no step actions.
    std::function<void()> increase, decrease;
    std::optional<std::string> increased, decreased;
    if (enabled) {
      increase = [this] { step(1); };
      decrease = [this] { step(-1); };
      // At the end of the range there is no next value to announce, so the optional stays unset.
      if (a.value < a.max) increased = numberText(stepped(1));
      if (a.value > a.min) decreased = numberText(stepped(-1));
    }
    return Semantics({.label = a.semanticsLabel,
                      .value = a.label.value_or(numberText(a.value)),
                      .enabled = enabled,
                      .slider = true,
                      .onIncrease = increase,
                      .onDecrease = decrease,
                      .increasedValue = increased,
                      .decreasedValue = decreased,
                      .textDirection = rtl ? TextDirection::rtl : TextDirection::ltr,
                      .child = SizedBox({.height = Slider::kHeight, .child = track})});
  }

 private:
  double fractionOf(double value) const {
    const auto& a = widget().args;
    // An empty or reversed range would divide by zero or turn the fraction round; the thumb rests
    // at min instead.
    if (a.max <= a.min) return 0;
    return std::clamp((value - a.min) / (a.max - a.min), 0.0, 1.0);
  }
  double snapped(double v) const {
    const auto& a = widget().args;
    // std::clamp needs its upper bound to be no less than the lower one, hence the max for a
    // reversed range.
    v = std::clamp(v, a.min, std::max(a.min, a.max));
    if (a.divisions && *a.divisions > 0 && a.max > a.min) {
      double step = (a.max - a.min) / *a.divisions;
      // Steps are counted from min, not from zero. With 0 to 10 and 4 divisions a step is 2.5, so
      // 6 is 2.4 steps, rounds to 2 and gives 5.
      v = a.min + std::round((v - a.min) / step) * step;
    }
    return v;
  }
  double valueAt(double x, double width) const {
    const auto& a = widget().args;
    double trackWidth = width - 2 * Slider::kTrackInset;
    // At width 248 the track is 200 long, so x = 74 gives 0.25, and right to left turns that into
    // 0.75. Touches in the insets clamp to the ends, and a track without length gives 0.
    double t = trackWidth > 0 ? std::clamp((x - Slider::kTrackInset) / trackWidth, 0.0, 1.0) : 0.0;
    if (Directionality::of(context()) == TextDirection::rtl) t = 1 - t;
    return snapped(a.min + t * (a.max - a.min));
  }
  void change(double v) {
    // Remembered before the callback so that dragEnd can report the last value even if the owner
    // has not rebuilt the slider with it.
    current_ = v;
    if (widget().args.onChanged) widget().args.onChanged(v);
  }
  void tapAt(double x, double width) {
    double v = valueAt(x, width);
    const auto& a = widget().args;
    if (a.onChangeStart) a.onChangeStart(a.value);
    change(v);
    // The widget is read again because onChanged may have led to its replacement.
    if (widget().args.onChangeEnd) widget().args.onChangeEnd(v);
  }
  void dragStart(double x, double width) {
    setState([&] { dragging_ = true; });
    const auto& a = widget().args;
    // Reports the value from before the drag; the jump to the touched position follows as the
    // first onChanged.
    if (a.onChangeStart) a.onChangeStart(a.value);
    change(valueAt(x, width));
  }
  void dragUpdate(double x, double width) { change(valueAt(x, width)); }
  void dragEnd() {
    // End and cancel both arrive here, so the flag lets onChangeEnd run once per drag.
    if (!dragging_) return;
    setState([&] { dragging_ = false; });
    if (widget().args.onChangeEnd) widget().args.onChangeEnd(current_.value_or(widget().args.value));
    current_.reset();
  }

  // One division, or a twentieth of the range, up or down.
  double stepped(int direction) const {
    const auto& a = widget().args;
    // On a range of 0 to 1 without divisions a step is 0.05, so 0.5 goes to 0.55.
    double stepSize = (a.divisions && *a.divisions > 0) ? (a.max - a.min) / *a.divisions : (a.max - a.min) / 20;
    // Clamping stops a step at the end of the range, and with divisions a value between two of
    // them lands on one.
    return snapped(a.value + direction * stepSize);
  }
  // A screen reader's increase or decrease, reported like a tap.
  void step(int direction) {
    // Computed before the callbacks run, so a value changed in onChangeStart does not shift the
    // step.
    double v = stepped(direction);
    const auto& a = widget().args;
    if (a.onChangeStart) a.onChangeStart(a.value);
    change(v);
    if (widget().args.onChangeEnd) widget().args.onChangeEnd(v);
  }

  bool dragging_ = false;
  std::optional<double> current_;
};

}  // namespace

std::unique_ptr<StateBase> Slider::createState() const { return std::make_unique<SliderState>(); }

}  // namespace ui
