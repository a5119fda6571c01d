/*
 * Draws the prayer picker: a heading, a row of toggles with door icons, and a bar that switches
 * all of them. The selection lives outside, in the arguments: a tap only calls back, and the look
 * changes when the parent rebuilds with a new set. Implicit animations then carry colours and the
 * knob to their new values, while a controller in each toggle's state sends sound arcs up from a
 * newly selected icon. The icon painter listens to that controller directly, so the arcs move
 * without widget rebuilds.
 */
#include "tessarin/screens/onboarding_kit/onboarding_full_athan_picker_v9.h"

#include <algorithm>
#include <optional>

#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_v9_tokens.h"
#include "tessarin/services/onboarding/athan_upsell_prayer_option.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

using Picker = OnboardingFullAthanPickerV9;
using Icon = OnboardingPrayerIconPainterV9;

double u(double v) { return onboardingV9Size(v); }

// The size is a design length and gets scaled; the height is a multiple of the font size and must
// not be.
ui::TextStyle poppins(double size, ui::FontWeight weight, ui::Color color, std::optional<double> height = std::nullopt) {
  return {.color = color, .fontSize = u(size), .fontWeight = weight, .height = height, .fontFamily = kOnboardingV9Font};
}

// Without a MediaQuery above, motion counts as allowed; the first test keeps the second lookup
// from running there.
bool reducedMotion(ui::BuildContext& context) {
  return ui::MediaQuery::maybeOf(context) && ui::MediaQuery::disableAnimationsOf(context);
}

// The arch over the door, which is also the sound arc's shape.
void addArch(ui::Path& p) {
  // Runs from the left shoulder over the peak at (7, 0) to the right shoulder. iconPath continues
  // from that end and closes on this start, so moving either point means changing the door's
  // curves as well.
  p.moveTo(1.81152344, 2.14861136);
  p.cubicTo(3.54101562, 0.716203787, 5.27050781, 0, 7, 0);
  p.cubicTo(8.72949219, 0, 10.4589844, 0.716203787, 12.1884766, 2.14861136);
}

const ui::Path& iconPath() {
  // Built once and shared by every icon, since the painter scales the canvas and not the path.
  static const ui::Path path = [] {
    ui::Path p;
    addArch(p);
    p.cubicTo(13.334931, 3.09813283, 14, 4.50804381, 14, 5.9966501);
    // From the right shoulder the outline goes down the right side, round two bottom corners of
    // radius 1 and up the left side, filling a box of 14 by 20.
    p.lineTo(14, 19);
    p.cubicTo(14, 19.5522847, 13.5522847, 20, 13, 20);
    p.lineTo(1, 20);
    p.cubicTo(0.44771525, 20, 0, 19.5522847, 0, 19);
    p.lineTo(0, 5.9966501);
    p.cubicTo(0, 4.50804381, 0.665069041, 3.09813283, 1.81152344, 2.14861136);
    p.close();
    return p;
  }();
  return path;
}

const ui::Path& wavePath() {
  static const ui::Path path = [] {
    ui::Path p;
    addArch(p);
    return p;
  }();
  return path;
}

ui::WidgetPtr heading(const std::string& title) {
  auto base = poppins(26, ui::FontWeight::w500, ui::Colors::white, 1.25);
  // Tracking follows the scaled font size, so the heading keeps its proportions on every screen.
  base.letterSpacing = -0.025 * u(26);
  const auto cut = title.find('\n');
  ui::InlineSpanPtr span;
  if (cut == std::string::npos) {
    span = ui::textSpan(title, base);
  } else {
    auto dim = base;
    dim.color = ui::Colors::white.withOpacity(0.5);
    // The cut falls after the first newline, so the break stays in the dimmed part: "A\nB" gives a
    // half-white "A\n" and a white "B" that inherits the base style. Later newlines stay in the
    // white part.
    span = ui::textSpan("", base, {ui::textSpan(title.substr(0, cut + 1), dim), ui::textSpan(title.substr(cut + 1))});
  }
  return ui::Semantics({.header = true, .child = ui::Text::rich(span)});
}

// The switch is two nested animations: the outer one blends the track's colour, and the knob goes
// in as its child, so colour frames do not rebuild the knob.
class AllPrayersBar : public ui::StatelessWidget {
 public:
  AllPrayersBar(std::string label, bool on, std::function<void()> onTap) : label(std::move(label)), on(on), onTap(std::move(onTap)) {}
  std::string label;
  bool on;
  std::function<void()> onTap;
  ui::WidgetPtr build(ui::BuildContext& context) const override {
    static const ui::CurvePtr slide = std::make_shared<ui::Cubic>(0.2, 0.8, 0.2, 1.0);
    const bool reduced = reducedMotion(context);
    const double target = on ? 1 : 0;
    // The builder animates from the value on show to a changed end; begin matters only on the
    // first build. With both equal, a bar that starts switched on appears so without moving.
    ui::WidgetPtr track = ui::TweenAnimationBuilder<double>(
        {.tween = ui::Tween<double>(target, target),
         .duration = core::Duration::milliseconds(Picker::kToggleMs),
         .builder = [](ui::BuildContext&, const double& fill, const ui::WidgetPtr& child) -> ui::WidgetPtr {
           return ui::Container({.padding = ui::EdgeInsets::all(u(2)),
                                 .decoration = ui::BoxDecoration{.color = ui::Color::lerp(ZandrelColor::graphiteBlue, ZandrelColor::coral, fill),
                                                                 .borderRadius = ui::BorderRadius::circular(u(16))},
                                 .width = u(52), .height = u(32),
                                 .child = child});
         },
         .child = ui::TweenAnimationBuilder<double>(
             {.tween = ui::Tween<double>(target, target),
              .duration = reduced ? core::Duration{} : core::Duration::milliseconds(Picker::kToggleMs),
              .curve = slide,
              .builder = [](ui::BuildContext&, const double& x, const ui::WidgetPtr&) -> ui::WidgetPtr {
                // Maps 0, 0.5 and 1 to -1, 0 and 1, which are start, centre and end, so the knob's
                // travel mirrors in right-to-left text. Under reduced motion this slide takes no
                // time, while the track's colour still fades.
                return ui::Align({.alignment = ui::AlignmentDirectional(-1 + 2 * x, 0),
                                  .child = ui::Container({.decoration = ui::BoxDecoration{.color = ui::Colors::white,
                                                                                          .shape = ui::BoxShape::circle},
                                                          .width = u(28), .height = u(28)})});
              }})});
    // The 48 is left unscaled, so the tap target keeps at least that height where 60 scales to
    // less. Being a minimum, it lets a long label make the bar taller.
    ui::WidgetPtr bar = ui::ConstrainedBox(
        {.constraints = ui::BoxConstraints{.minHeight = std::max(u(60), 48.0)},
         .child = ui::Container({.padding = ui::EdgeInsets::symmetric(u(18), 0),
                                 .decoration = ui::BoxDecoration{.color = OnboardingV9Colors::midnightNavy, .borderRadius = ui::BorderRadius::circular(u(20))},
                                 .child = ui::Row({.children = {ui::Expanded({.child = ui::Text(label, {.style = poppins(15, ui::FontWeight::w600, ui::Colors::white)})}),
                                                                ui::SizedBox({.width = u(12)}), track},
                                                   .crossAxisAlignment = ui::CrossAxisAlignment::center})})});
    // Excluding the children's semantics drops the text and the gesture for screen readers, so
    // label, state and tap are given again here.
    return ui::Semantics({.label = label, .button = true, .toggled = on, .onTap = onTap, .excludeSemantics = true,
                          .child = ui::GestureDetector({.onTap = onTap, .behavior = ui::HitTestBehavior::opaque, .child = bar})});
  }
};

class PrayerToggle : public ui::StatefulWidget {
 public:
  PrayerToggle(std::string label, bool selected, std::function<void()> onTap)
      : label(std::move(label)), selected(selected), onTap(std::move(onTap)) {}
  std::string label;
  bool selected;
  std::function<void()> onTap;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// Owns the controller of the arcs; the fades of icon and label are left to implicit animations.
class PrayerToggleState final : public ui::State<PrayerToggle> {
 public:
  void didUpdateWidget(const PrayerToggle& old) override {
    // Only a change of selection plays or clears the arcs. A rebuild for another reason leaves a
    // running wave alone, and a toggle first built as selected shows none.
    if (old.selected == widget().selected) return;
    auto w = waves();
    if (widget().selected && !reducedMotion(context())) {
      // Starting from 0 replays the whole wave even if an earlier run had ended at 1.
      w->setValue(0);
      (void)w->forward();
    } else {
      // The run is stopped before the value is cleared; at 0 no arc is drawn, so deselecting
      // removes them at once.
      w->stop();
      w->setValue(0);
    }
  }
  void dispose() override {
    // Tests the field instead of calling waves(), which would create a controller just to dispose
    // of it.
    if (waves_) waves_->dispose();
  }
  ui::WidgetPtr build(ui::BuildContext&) override {
    const bool on = widget().selected;
    const double target = on ? 1 : 0;
    auto w = waves();
    const auto duration = core::Duration::milliseconds(Picker::kToggleMs);
    ui::WidgetPtr icon = ui::TweenAnimationBuilder<double>(
        {.tween = ui::Tween<double>(target, target),
         .duration = duration,
         .builder = [w](ui::BuildContext&, const double& p, const ui::WidgetPtr&) -> ui::WidgetPtr {
           // The arcs repaint the icon on every tick, and the boundary keeps those repaints from
           // spreading to the rest of the page.
           return ui::RepaintBoundary(ui::CustomPaint({.painter = std::make_shared<Icon>(p, w), .size = {u(42), u(58)}}));
         }});
    ui::WidgetPtr label = ui::TweenAnimationBuilder<double>(
        {.tween = ui::Tween<double>(target, target),
         .duration = duration,
         .builder = [text = widget().label](ui::BuildContext&, const double& p, const ui::WidgetPtr&) -> ui::WidgetPtr {
           const ui::Color c = ui::Color::lerp(OnboardingV9Colors::supportingWhite, ZandrelColor::apricot, p);
           // The toggles share the row's width equally, so a long name shrinks to fit on its one
           // line.
           return ui::FittedBox({.fit = ui::BoxFit::scaleDown,
                                 .child = ui::Text(text, {.style = poppins(13, ui::FontWeight::w500, c), .softWrap = false, .maxLines = 1})});
         }});
    auto tap = widget().onTap;
    return ui::Semantics({.label = widget().label, .button = true, .toggled = on, .onTap = tap, .excludeSemantics = true,
                          .child = ui::GestureDetector({.onTap = tap,
                                                        .behavior = ui::HitTestBehavior::opaque,
                                                        .child = ui::Column({.children = {icon, ui::SizedBox({.height = u(14)}), label},
                                                                             .mainAxisSize = ui::MainAxisSize::min})})});
  }

 private:
  ui::AnimationControllerPtr waves() {
    // Created on first use and then kept, so successive painters get the same object and
    // shouldRepaint sees no change in it.
    if (!waves_) waves_ = ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(Picker::kWavesMs)});
    return waves_;
  }
  ui::AnimationControllerPtr waves_;
};

std::unique_ptr<ui::StateBase> PrayerToggle::createState() const { return std::make_unique<PrayerToggleState>(); }

}  // namespace

// Goes through the offered options and not through the set, so foreign keys in the set make no
// difference.
bool Picker::allOn(const std::set<std::string>& selected) {
  return std::all_of(athanUpsellPrayerOptions().begin(), athanUpsellPrayerOptions().end(),
                     [&](const AthanUpsellPrayerOption& o) { return selected.count(o.key) > 0; });
}

ui::WidgetPtr Picker::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  ui::WidgetList toggles;
  for (const auto& option : athanUpsellPrayerOptions()) {
    const std::string key = option.key;
    auto onToggle = args.onToggle;
    // The callback outlives this build, so it takes copies of the key and the handler and does not
    // refer to this widget.
    toggles.push_back(ui::Expanded({.child = PrayerToggle(option.label(l10n), args.selected.count(key) > 0, [onToggle, key] {
                                      if (onToggle) onToggle(key);
                                    })}));
  }
  return ui::Column(
      {.children = {heading(l10n.onboardingFullAthanV9PickerTitle()), ui::SizedBox({.height = u(12)}),
                    ui::Text(l10n.onboardingAthanPickerBody(), {.style = poppins(15, ui::FontWeight::w400, OnboardingV9Colors::supportingWhite, 1.5)}),
                    ui::SizedBox({.height = u(64)}),
                    ui::Row({.children = std::move(toggles), .crossAxisAlignment = ui::CrossAxisAlignment::start}),
                    ui::SizedBox({.height = u(32)}),
                    AllPrayersBar(l10n.onboardingAthanPickerAllFive(), allOn(args.selected), args.onToggleAll)},
       .mainAxisSize = ui::MainAxisSize::min,
       .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
}

// Passing the animation to the base makes each tick repaint; without one the painter stays still.
// The base is initialised first, so it reads the parameter before the member takes it by move.
Icon::OnboardingPrayerIconPainterV9(double progress, ui::AnimationPtr<double> waves)
    : CustomPainter(waves ? ui::Listenable(waves) : ui::Listenable()), progress(progress), waves(std::move(waves)) {}

std::optional<double> Icon::arcLife(int i, double v) {
  if (v <= 0 || v >= 1) return std::nullopt;
  // The first arc lives from v = 0 to about 0.73, the second from about 0.27 to 1, so they
  // overlap. At v = 0.5 they stand at 0.6875 and 0.3125 of their lives.
  const double g = (1.1 * v - (i == 0 ? 0.0 : 0.3)) / 0.8;
  if (g <= 0 || g >= 1) return std::nullopt;
  return g;
}

// Opacity climbs to 0.75 over the first 15 % of a life and falls to 0 over the rest: 0.3125 gives
// about 0.61, and 0.6875 about 0.28.
double Icon::arcAlpha(double g) { return std::max(0.0, g < 0.15 ? 0.75 * g / 0.15 : 0.75 * (1 - g) / 0.85); }

void Icon::paint(ui::Canvas& canvas, ui::Size size) const {
  const double t = std::clamp(progress, 0.0, 1.0);
  canvas.save();
  // The door with a margin of 1 all round takes 16 by 22 units. A width of 42 gives the scale
  // 2.625 and a height of 57.75, just within the toggle's 58. Scaling both axes by the width keeps
  // the shape undistorted.
  canvas.scale(size.width / 16, size.width / 16);
  canvas.translate(1, 1);
  if (t > 0) canvas.drawPath(iconPath(), ui::Paint::fill(ZandrelColor::coral.withOpacity(t)));
  ui::Paint outline = ui::Paint::stroke(ui::Color::lerp(ui::Colors::white.withOpacity(0.4), ZandrelColor::coral, t), 0.9);
  outline.strokeJoin = ui::StrokeJoin::round;
  canvas.drawPath(iconPath(), outline);
  // Both 0 and 1 draw no arc, so the icon is at rest before a wave and after it.
  const double v = waves ? waves->value() : 0;
  for (int i = 0; i < 2; ++i) {
    const auto g = arcLife(i, v);
    if (!g) continue;
    ui::Paint arc = ui::Paint::stroke(ZandrelColor::apricot.withOpacity(arcAlpha(*g)), 0.9);
    arc.strokeCap = ui::StrokeCap::round;
    canvas.save();
    // Read from the last transform back: the arch is centred near its shoulders, grown by up to a
    // quarter and lifted. Its peak goes from y = -2.5 to -11.5 units, above the painter's own box,
    // so a clip at that box would cut it off.
    canvas.translate(7, -0.5 - 8.5 * *g);
    canvas.scale(1 + 0.25 * *g, 1 + 0.25 * *g);
    canvas.translate(-7, -2);
    canvas.drawPath(wavePath(), arc);
    canvas.restore();
  }
  canvas.restore();
}

bool Icon::shouldRepaint(const ui::CustomPainter& old) const {
  const auto* o = dynamic_cast<const Icon*>(&old);
  // Covers a new progress, controller or painter type; ticks of the same controller repaint
  // through the listenable instead.
  return !o || o->progress != progress || o->waves != waves;
}

}  // namespace tessarin
