/*
 * Turns each control's Args into a tree of basic widgets, filling unset colours from the nearest
 * Theme and wrapping the result in gesture detectors and, for the switch, buttons and bar tiles,
 * semantics nodes. The controls hold no value of their own: a tap only calls the caller's
 * callback, and the look changes when the owner rebuilds with new Args. The progress ring is the
 * exception in having a State, which owns an animation controller that runs only while no value is
 * given and drives the painter directly.
 */
#include "ui/controls/controls.h"

#include <cmath>

#include "runtime/future_utils.h"
#include "ui/animation/animation.h"
#include "ui/controls/theme.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"

namespace ui {

WidgetPtr Switch::build(BuildContext& context) const {
  const ThemeData& theme = Theme::of(context);
  bool enabled = bool(args.onChanged);
  Color active = args.activeColor.value_or(theme.colorScheme.primary);
  Color track = args.value ? args.activeTrackColor.value_or(active.withOpacity(0.5))
                           : args.inactiveTrackColor.value_or(Color(0x52000000));
  Color thumb = args.value ? active : args.inactiveThumbColor.value_or(Color(0xFFFAFAFA));
  // Dimming scales the opacity a colour already has, so a translucent one stays in proportion: the
  // default off track, alpha 0x52 or about 0.32, drops to about 0.12.
  if (!enabled) {
    track = track.withOpacity(track.opacity() * 0.38);
    thumb = thumb.withOpacity(thumb.opacity() * 0.38);
  }
  BoxDecoration trackDeco;
  trackDeco.color = track;
  trackDeco.borderRadius = BorderRadius::circular(15.5);
  BoxDecoration thumbDeco;
  thumbDeco.color = thumb;
  thumbDeco.shape = BoxShape::circle;
  WidgetPtr knob = Container({.decoration = thumbDeco, .width = 27.0, .height = 27.0});
  // The 2 padding leaves 27 of the 31 height, exactly the knob, and 47 of the 51 width, so the
  // knob sits 20 further right when on.
  WidgetPtr body = Container({.alignment = args.value ? Alignment::centerRight() : Alignment::centerLeft(),
                              .padding = EdgeInsets::all(2),
                              .decoration = trackDeco,
                              .width = 51.0,
                              .height = 31.0,
                              .child = knob});
  auto onChanged = args.onChanged;
  bool value = args.value;
  // Captures copies, not the widget, so the handler doesn't depend on this object's lifetime. It
  // reports the opposite of the value built with; until the owner rebuilds, a second tap reports
  // the same value again.
  std::function<void()> toggle = enabled ? std::function<void()>([onChanged, value] { onChanged(!value); }) : nullptr;
  return Semantics(
      {.enabled = enabled,
       .toggled = value,
       .child = GestureDetector({.onTap = toggle, .behavior = HitTestBehavior::opaque, .child = body})});
}

ButtonStyle TextButton::defaults(BuildContext& context) const {
  ButtonStyle s;
  s.foregroundColor = Theme::of(context).colorScheme.primary;
  s.padding = EdgeInsets::symmetric(8, 0);
  s.minimumSize = Size(64, 36);
  s.borderRadius = BorderRadius::circular(4);
  return s;
}

// Only the defaults differ from TextButton; the inherited build calls this through the virtual and
// lays args.style over it field by field.
ButtonStyle ElevatedButton::defaults(BuildContext& context) const {
  ButtonStyle s;
  s.foregroundColor = Theme::of(context).colorScheme.onPrimary;
  s.backgroundColor = Theme::of(context).colorScheme.primary;
  s.padding = EdgeInsets::symmetric(16, 0);
  s.minimumSize = Size(64, 36);
  s.borderRadius = BorderRadius::circular(4);
  return s;
}

WidgetPtr TextButton::build(BuildContext& context) const {
  ButtonStyle d = defaults(context);
  ButtonStyle s = args.style.value_or(ButtonStyle{});
  // A long press alone is enough to keep the button enabled.
  bool enabled = bool(args.onPressed) || bool(args.onLongPress);
  Color fg = s.foregroundColor.value_or(d.foregroundColor.value_or(Colors::black));
  if (!enabled) fg = fg.withOpacity(0.38);
  TextStyle ts = Theme::of(context).textTheme.labelLarge;
  ts.color = fg;
  // Merged after the colour is set, so the caller's text style is applied on top of the foreground
  // chosen above.
  if (s.textStyle) ts = ts.merge(*s.textStyle);
  BoxDecoration deco;
  // With no background in either style the box gets no fill at all, enabled or not. When disabled,
  // 0.12 replaces the fill's opacity rather than scaling it.
  if (auto bg = s.backgroundColor ? s.backgroundColor : d.backgroundColor) deco.color = enabled ? *bg : bg->withOpacity(0.12);
  deco.borderRadius = s.borderRadius ? s.borderRadius : d.borderRadius;
  if (s.side) deco.border = Border::fromSide(*s.side);
  Size min = s.minimumSize.value_or(d.minimumSize.value_or(Size{}));
  // As wide as its label (within its minimum size), wherever it stands.
  WidgetPtr content = DefaultTextStyle({.style = ts, .child = Center({.widthFactor = 1.0, .heightFactor = 1.0, .child = args.child})});
  WidgetPtr box = Container({.padding = s.padding.value_or(d.padding.value_or(EdgeInsets{})),
                             .decoration = deco,
                             .constraints = BoxConstraints{min.width, kInfinity, min.height, kInfinity},
                             .child = content});
  return Semantics({.button = true,
                    .enabled = enabled,
                    .child = GestureDetector({.onTap = args.onPressed,
                                              .onLongPress = args.onLongPress,
                                              .behavior = HitTestBehavior::opaque,
                                              .child = box})});
}

WidgetPtr IconButton::build(BuildContext&) const {
  bool enabled = bool(args.onPressed);
  // The minimum of 48 governs small icons: 24 plus 8 padding on both sides is only 40. Larger
  // icons or padding grow the box, as there is no upper limit.
  WidgetPtr box = ConstrainedBox(
      {.constraints = BoxConstraints{48, kInfinity, 48, kInfinity},
       .child = Padding(
           {.padding = args.padding,
            .child = Center({.child = SizedBox(
                                 {.width = args.iconSize, .height = args.iconSize, .child = args.icon})})})});
  return Semantics({.button = true,
                    .enabled = enabled,
                    .tooltip = args.tooltip,
                    .child = GestureDetector(
                        {.onTap = args.onPressed, .behavior = HitTestBehavior::opaque, .child = box})});
}

// Adds no semantics node of its own, unlike the buttons. Opaque hit testing lets the blank parts
// of the child's area take taps too.
WidgetPtr InkWell::build(BuildContext&) const {
  return GestureDetector({.onTap = args.onTap,
                          .onDoubleTap = args.onDoubleTap,
                          .onLongPress = args.onLongPress,
                          .behavior = HitTestBehavior::opaque,
                          .child = args.child});
}

WidgetPtr BottomNavigationBar::build(BuildContext& context) const {
  const ThemeData& theme = Theme::of(context);
  Color selected = args.selectedItemColor.value_or(theme.colorScheme.primary);
  Color unselected = args.unselectedItemColor.value_or(Color(0x8A000000));
  double bottom = 0;
  if (auto* mq = MediaQuery::maybeOf(context)) bottom = mq->padding.bottom;
  WidgetList tiles;
  for (int i = 0; i < int(args.items.size()); ++i) {
    const auto& item = args.items[i];
    // An index outside the items is harmless to the loop: no tile matches, so all are drawn
    // unselected.
    bool isSelected = i == args.currentIndex;
    TextStyle ls;
    ls.color = isSelected ? selected : unselected;
    ls.fontSize = isSelected ? args.selectedFontSize : args.unselectedFontSize;
    bool showLabel = isSelected ? args.showSelectedLabels : args.showUnselectedLabels;
    // An item without an activeIcon keeps its plain icon when selected and shows the change by
    // colour and label size.
    WidgetPtr icon = isSelected && item.activeIcon ? item.activeIcon : item.icon;
    WidgetList col{SizedBox({.height = args.iconSize, .child = Center({.child = icon})})};
    if (showLabel) col.push_back(Text(item.label, {.style = ls, .maxLines = 1, .semanticsLabel = std::string()}));
    auto onTap = args.onTap;
    // The tile's own node takes the tap: the detector's is excluded with the label's text.
    auto tapTile = onTap ? std::function<void()>([onTap, i] { onTap(i); }) : nullptr;
    tiles.push_back(Expanded(
        {.child = Semantics(
             {.label = item.label,
              .button = true,
              .selected = isSelected,
              .onTap = tapTile,
              .container = true,
              .excludeSemantics = true,
              .child = GestureDetector(
                  {.onTap = tapTile,
                   .behavior = HitTestBehavior::opaque,
                   .child = Column({.children = col, .mainAxisAlignment = MainAxisAlignment::center})})})}));
  }
  WidgetPtr row = SizedBox({.height = 56.0, .child = Row({.children = tiles})});
  // The padding lies inside the coloured box, so the bar's colour also fills the bottom inset: an
  // inset of 34 gives a bar 90 high with its tiles in the top 56.
  WidgetPtr bar = Padding({.padding = EdgeInsets::only(0, 0, 0, bottom), .child = row});
  return ColoredBox({.color = args.backgroundColor.value_or(theme.canvasColor), .child = bar});
}

namespace {

class ProgressPainter final : public CustomPainter {
 public:
  // Passing the animation to the base as its listenable repaints the ring on every tick without
  // rebuilding the widget. The base is initialised before the members, so it reads spin before it
  // is moved from.
  ProgressPainter(std::optional<double> value, AnimationPtr<double> spin, Color color, std::optional<Color> track, double stroke)
      : CustomPainter(spin ? Listenable(spin) : Listenable{}), value(value), spin(std::move(spin)), color(color), track(track),
        stroke(stroke) {}
  std::optional<double> value;
  AnimationPtr<double> spin;
  Color color;
  std::optional<Color> track;
  double stroke;
  void paint(Canvas& canvas, Size size) const override {
    constexpr double kPi = 3.14159265358979323846;
    // A stroke straddles its path, so the path is pulled in by half the width: at size 36 and
    // stroke 4 it is 32 across and the outer edge just meets the bounds.
    Rect r = Rect::fromLTWH(0, 0, size.width, size.height).deflate(stroke / 2);
    if (track) canvas.drawArc(r, 0, 2 * kPi, false, Paint::stroke(*track, stroke));
    Paint p = Paint::stroke(color, stroke);
    p.strokeCap = StrokeCap::round;
    // Angles start at three o'clock, so minus a quarter turn begins at the top. A value of 0.25
    // sweeps a quarter turn from there; without a value a fixed three-quarter arc has its start
    // rotated by the animation.
    double start = -kPi / 2, sweep = kPi * 1.5;
    if (value) {
      sweep = std::clamp(*value, 0.0, 1.0) * 2 * kPi;
    } else if (spin) {
      start += spin->value() * 2 * kPi;
    }
    // At zero nothing is drawn, as round caps could otherwise leave a dot at the top.
    if (sweep > 0) canvas.drawArc(r, start, sweep, false, p);
  }
  // The animation isn't compared: its ticks already repaint through the listenable, and switching
  // between spinning and a value shows up as a change in value.
  bool shouldRepaint(const CustomPainter& old) const override {
    auto& o = static_cast<const ProgressPainter&>(old);
    return o.value != value || !(o.color == color) || o.track != track || o.stroke != stroke;
  }
};

class ProgressState final : public State<CircularProgressIndicator> {
 public:
  void initState() override {
    controller_ = AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(1333)});
    // Needs the controller made just above; it starts the spin if the first widget has no value.
    sync();
  }
  void didUpdateWidget(const CircularProgressIndicator&) override { sync(); }
  void dispose() override { controller_->dispose(); }
  WidgetPtr build(BuildContext& context) override {
    const auto& a = widget().args;
    Color c = a.color.value_or(Theme::of(context).colorScheme.primary);
    auto painter = std::make_shared<ProgressPainter>(a.value, a.value ? nullptr : AnimationPtr<double>(controller_), c,
                                                     a.backgroundColor, a.strokeWidth);
    std::optional<std::string> value;
    // Clamped like the drawn arc so both agree: 0.256 reads 26% and 1.4 reads 100%. While
    // spinning, no value is announced.
    if (a.value) value = std::to_string(int(std::lround(std::clamp(*a.value, 0.0, 1.0) * 100))) + "%";
    return Semantics({.label = a.semanticsLabel,
                      .value = value,
                      .child = CustomPaint({.painter = painter, .size = Size(36, 36)})});
  }

 private:
  // Matches the controller to the current widget after creation and each update. The isAnimating
  // check keeps a parent's rebuild from restarting a turn midway.
  void sync() {
    if (widget().args.value) {
      controller_->stop();
    } else if (!controller_->isAnimating()) {
      // A repeating animation has no natural end, so its future is deliberately not waited for.
      runtime::unawaited(controller_->repeat());
    }
  }
  AnimationControllerPtr controller_;
};

}  // namespace

std::unique_ptr<StateBase> CircularProgressIndicator::createState() const { return std::make_unique<ProgressState>(); }

WidgetPtr Scaffold::build(BuildContext& context) const {
  const MediaQueryData* mq = MediaQuery::maybeOf(context);
  Color bg = args.backgroundColor.value_or(Theme::of(context).scaffoldBackgroundColor);
  WidgetPtr body = args.body;
  // The bar already pads itself by the bottom inset; removing it from the body's MediaQuery keeps
  // the body from leaving that space a second time.
  if (args.bottomNavigationBar && body && mq && !args.extendBody) {
    body = MediaQuery::removePadding(context, {.removeBottom = true, .child = body});
  }
  // Expanded even without a body, so the bar is still pushed to the bottom.
  WidgetList column{Expanded({.child = body ? body : WidgetPtr(SizedBox::expand())})};
  if (args.bottomNavigationBar) column.push_back(args.bottomNavigationBar);
  WidgetPtr content = Column({.children = column, .crossAxisAlignment = CrossAxisAlignment::stretch});
  // Pads the whole column, so the bar rises with the body: 300 of keyboard shortens the column by
  // 300. The background is painted outside this padding and still covers the full page. Without a
  // MediaQuery the step is skipped.
  if (args.resizeToAvoidBottomInset && mq && mq->viewInsets.bottom > 0) {
    content = Padding({.padding = EdgeInsets::only(0, 0, 0, mq->viewInsets.bottom), .child = content});
  }
  return ColoredBox({.color = bg, .child = content});
}

}  // namespace ui
