/*
 * Runs a page of three slides, each with an icon that draws itself, a headline and a body text,
 * the third with a row of photos as well. The slide index, the outgoing index and the icon slot
 * are the shared state: showSlide changes them together, starts the new icon and the change
 * timeline, then renews the back handler and reports the slide. The button and the back handler
 * both lead there. Two icon controllers take turns, so the outgoing icon keeps its progress while
 * the next one draws. With motion on, the glow waits for an icon to finish, comes in once and then
 * breathes.
 */
#include "tessarin/screens/onboarding_v9/pages/onboarding_why_zandrel_page_v9.h"

#include <algorithm>
#include <cmath>

#include "runtime/future_utils.h"
#include "runtime/scope.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_text_entrances_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/animation/curves.h"
#include "ui/painting/path_metrics.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

namespace onboarding_v9 {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Built on the first call and shared by the strokes' drawing and retracting, so painting a frame
// makes no new curve.
const ui::CurvePtr& standard() {
  static const ui::CurvePtr c = std::make_shared<ui::Cubic>(0.4, 0, 0.2, 1);
  return c;
}

// An arc of radius r from the path's current point `from` to `to`, as path data draws one: the
// larger or smaller of the two, clockwise on screen or not.
void arcTo(ui::Path& p, ui::Offset from, ui::Offset to, double r, bool large, bool clockwise) {
  const ui::Offset chord = to - from;
  const double length = std::hypot(chord.dx, chord.dy);
  // With both ends on one point there is no direction to divide out, and the normal below would be
  // 0 / 0.
  if (length == 0) return;
  const double half = length / 2;
  // A radius under half the chord cannot reach both ends, so it grows to that half and the centre
  // falls on the midpoint (d is 0).
  r = std::max(r, half);
  const double d = std::sqrt(std::max(0.0, r * r - half * half));
  const ui::Offset mid = from + chord * 0.5;
  const ui::Offset normal{-chord.dy / length, chord.dx / length};
  // Two centres fit the radius, one on either side of the chord, and the flags pick one. From
  // (12.75, 10.25) to (17.25, 10.25) at 3.182 the half chord and d are both 2.25; small and
  // clockwise takes +d, so the centre is (15, 12.5), below the chord on screen. The arc runs from
  // −135° to −45° over the top, a sweep of 90°.
  const ui::Offset centre = mid + normal * (large == clockwise ? -d : d);
  const double start = std::atan2(from.dy - centre.dy, from.dx - centre.dx);
  double sweep = std::atan2(to.dy - centre.dy, to.dx - centre.dx) - start;
  // The difference of two atan2 results lies within one turn either way, so a single step gives it
  // the asked sign. For the shackle, 0 − π becomes +π, a half circle over the top.
  if (clockwise) {
    while (sweep <= 0) sweep += 2 * kPi;
  } else {
    while (sweep >= 0) sweep -= 2 * kPi;
  }
  p.arcTo(ui::Rect::fromCircle(centre, r), start, sweep, false);
}

}  // namespace

// Shifts each ASCII letter, in either case, to its regional indicator; a pair of them shows as a
// flag. 'G' is 71, giving 127468 or U+1F1EC, written as F0 9F 87 AC, so "GB" makes eight bytes.
// The input is not checked, so callers must pass letters.
std::string regionalIndicatorFlag(std::string_view code) {
  std::string out;
  for (char c : code) {
    // toupper is undefined for a negative char, hence the cast to unsigned first.
    const char32_t cp = char32_t(std::toupper(static_cast<unsigned char>(c))) + 127397;
    // UTF-8 of a four-byte code point.
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
  return out;
}

// The separator stands before its country, so the first is blank and bodyText adds no span for it.
// The word before the last country comes from the translations.
std::vector<WhyZandrelCountry> whyZandrelCountries(const AppLocalizations& l) {
  return {{"", regionalIndicatorFlag("GB"), l.onboardingWhyZandrelCountryUk()},
          {", ", regionalIndicatorFlag("US"), l.onboardingWhyZandrelCountryUsa()},
          {", ", regionalIndicatorFlag("IE"), l.onboardingWhyZandrelCountryIreland()},
          {l.onboardingWhyZandrelCountriesAnd(), regionalIndicatorFlag("CA"), l.onboardingWhyZandrelCountryCanada()}};
}

// Outlines on a 24 × 24 grid, which paintIcon scales to its box. The slot also sets how late a
// stroke retracts, and slot 1 of the lock is the part that drops. Slide timings refer to the same
// clock: the last stroke here ends at 900 + 350 = 1250 ms for noAds, 1050 for amaanah and 1400 for
// builtByMuslims.
std::vector<WhyZandrelStroke> whyZandrelStrokes(WhyZandrelPromise promise) {
  std::vector<WhyZandrelStroke> s;
  switch (promise) {
    case WhyZandrelPromise::noAds: {
      ui::Path circle;
      circle.addOval(ui::Rect::fromCircle({12, 12}, 9));
      ui::Path slash;
      slash.moveTo(5.6, 5.6);
      slash.lineTo(18.4, 18.4);
      s = {{circle, 0, 150, 800}, {slash, 1, 900, 350}};
      break;
    }
    case WhyZandrelPromise::amaanah: {
      ui::Path body;
      body.addRRect(ui::RRect::fromRectAndRadius(ui::Rect::fromLTRB(4.5, 10.5, 19.5, 20.5), ui::Radius::circular(3)));
      // The ends stand at y = 10.5, the top edge of the body, so the shackle meets the lock once
      // paintIcon's drop has brought it down.
      ui::Path shackle;
      shackle.moveTo(8, 10.5);
      shackle.lineTo(8, 8);
      arcTo(shackle, {8, 8}, {16, 8}, 4, false, true);
      shackle.lineTo(16, 10.5);
      s = {{body, 0, 150, 700}, {shackle, 1, 550, 500}};
      break;
    }
    case WhyZandrelPromise::builtByMuslims: {
      // One unbroken contour, so the trace runs from the right side down to the tip, up the left
      // side and over both lobes.
      ui::Path heart;
      heart.moveTo(19.5, 12.572);
      heart.lineTo(12, 20);
      heart.lineTo(4.5, 12.572);
      arcTo(heart, {4.5, 12.572}, {12, 6.006}, 5, true, true);
      arcTo(heart, {12, 6.006}, {19.5, 12.578}, 5, true, true);
      ui::Path clasp;
      clasp.moveTo(12, 6);
      clasp.lineTo(8.707, 9.293);
      arcTo(clasp, {8.707, 9.293}, {8.707, 10.707}, 1, false, false);
      clasp.lineTo(9.25, 11.25);
      clasp.cubicTo(9.94, 11.94, 11.06, 11.94, 11.75, 11.25);
      clasp.lineTo(12.75, 10.25);
      arcTo(clasp, {12.75, 10.25}, {17.25, 10.25}, 3.182, false, true);
      clasp.lineTo(19.5, 12.5);
      // Two contours in one path: tracedPath measures them separately, so both lines grow at the
      // same time.
      ui::Path fingers;
      fingers.moveTo(12.5, 15.5);
      fingers.lineTo(14.5, 17.5);
      fingers.moveTo(15, 13);
      fingers.lineTo(17, 15);
      s = {{heart, 0, 150, 800}, {clasp, 1, 700, 500}, {fingers, 2, 1100, 300}};
      break;
    }
  }
  return s;
}

// Keeps the part of each contour between two fractions of its own length. Raising `to` draws a
// stroke from its start; raising `from` wipes it from that same end.
ui::Path tracedPath(const ui::Path& path, double from, double to) {
  ui::Path out;
  // A retraction that has caught up with the drawing leaves nothing, which also covers a stroke
  // not yet begun.
  if (to <= from) return out;
  // A stroke at rest goes back whole, without measuring its contours.
  if (from <= 0 && to >= 1) return path;
  for (const auto& contour : ui::computePathMetrics(path)) {
    out.addPath(contour.extractPath(std::max(0.0, from) * contour.length(), std::min(1.0, to) * contour.length()), {});
  }
  return out;
}

// Rises from 0 to 1 over the first 40 % and falls back over the remaining 60 %; both halves give 1
// at x = 0.4. Over the 1100 ms glow() uses, the dip is deepest at 440 ms.
double whyZandrelGlowDip(double x) {
  if (x <= 0 || x >= 1) return 0;
  return x < 0.4 ? ui::Curves::easeInOut->transform(x / 0.4) : ui::Curves::easeInOut->transform((1 - x) / 0.6);
}

}  // namespace onboarding_v9

using namespace onboarding_v9;

namespace {

double u(double v) { return onboardingV9Size(v); }
constexpr int kWordsVisibleAtOnce = -600;  // a start this early shows words (and a highlight) fully lit at once
constexpr double kHeadlineMinSize = 40;    // design points: the smallest a headline is drawn to fit its slide

// Milliseconds on the first icon's timeline, for the slide the page opens on. The body's time also
// sets when the team row starts.
struct PromiseTiming {
  int highlightMs, bodyMs;
};
PromiseTiming timingOf(WhyZandrelPromise p) {
  switch (p) {
    case WhyZandrelPromise::noAds: return {1150, 1200};
    case WhyZandrelPromise::amaanah: return {1300, 1300};
    case WhyZandrelPromise::builtByMuslims: return {1150, 1200};
  }
  return {};
}

double phase(const ui::AnimationController& c, int start, int length, const ui::CurvePtr& curve) {
  return entrancePhaseV9(c, start, length, curve);
}

// The glow, the outgoing icon retracting and the current icon drawing itself, on a 96 × 96 box.
class PromiseIconPainter final : public ui::CustomPainter {
 public:
  struct Icon {
    WhyZandrelPromise promise;
    // `retract` is null for an icon that is not leaving, or that fades out under reduced motion;
    // its strokes then keep their start at 0.
    std::shared_ptr<ui::AnimationController> draw, retract;
    double opacity = 1;
  };
  PromiseIconPainter(double glowScale, double glowOpacity, std::vector<Icon> icons)
      : glowScale_(glowScale), glowOpacity_(glowOpacity), icons_(std::move(icons)) {}

  void paint(ui::Canvas& c, ui::Size size) const override {
    const ui::Offset centre{size.width / 2, size.height / 2};
    if (glowOpacity_ > 0) {
      // The fade reaches zero at 0.68 of the radius, about 62.6 at full scale. That is past the
      // box's half width of 48, so the glow paints outside the box and a clip around it would cut
      // it off.
      const double r = 92 * glowScale_;
      ui::Paint glow;
      // The outer stop is coral at zero alpha, so the hue holds while the glow fades. 56 / 255 is
      // the alpha 0x38, here scaled by the current glow.
      glow.shader = ui::Shader::radial(centre, r, {ZandrelColor::coral.withAlpha(0x38).withOpacity(56.0 / 255 * glowOpacity_), ZandrelColor::coral.withAlpha(0x00)},
                                       {0, 0.68});
      c.drawCircle(centre, r, glow);
    }
    for (const auto& icon : icons_) paintIcon(c, size, icon);
  }
  // The icons hold shared controllers whose values move between frames, so comparing two painters'
  // fields would not show that a stroke has advanced.
  bool shouldRepaint(const ui::CustomPainter&) const override { return true; }

 private:
  static void paintIcon(ui::Canvas& c, ui::Size size, const Icon& icon) {
    if (icon.opacity <= 0) return;
    c.save();
    const double k = size.width / 24;
    // A 96 box gives k = 4, so the 1.5 stroke is drawn 6 wide; with 0.86 the scale is 3.44 and the
    // stroke about 5.2.
    const double shrink = icon.promise == WhyZandrelPromise::builtByMuslims ? 0.86 : 1;
    c.translate(size.width / 2, size.height / 2);
    c.scale(k * shrink, k * shrink);
    // Puts the grid's centre on the origin before the scale applies, so the smaller icon shrinks
    // about its middle and not toward a corner.
    c.translate(-12, -12);
    auto paint = ui::Paint::stroke(ZandrelColor::apricot.withOpacity(icon.opacity), 1.5);
    paint.strokeCap = ui::StrokeCap::round;
    paint.strokeJoin = ui::StrokeJoin::round;
    for (const auto& s : whyZandrelStrokes(icon.promise)) {
      const double x = phase(*icon.draw, s.startMs, s.lengthMs, standard());
      // Strokes leave 70 ms apart in slot order, so a third one retracts from 140 to 560 ms of the
      // change. The drawn end stays wherever the stopped icon left it.
      const double r = icon.retract ? phase(*icon.retract, 70 * s.slot, 420, standard()) : 0;
      ui::Path path = tracedPath(s.path, r, x);
      if (path.isEmpty()) continue;
      // The shackle is traced 3.5 units above its place. Its trace ends at 550 + 500 = 1050 ms,
      // the moment the drop starts, and it lands by 1450 on a curve that overshoots.
      if (icon.promise == WhyZandrelPromise::amaanah && s.slot == 1) {
        static const ui::CurvePtr drop = std::make_shared<ui::Cubic>(0.3, 1.5, 0.5, 1);
        path = path.shift({0, -(1 - phase(*icon.draw, 1050, 400, drop)) * 3.5});
      }
      c.drawPath(path, paint);
    }
    c.restore();
  }
  double glowScale_, glowOpacity_;
  std::vector<Icon> icons_;
};

// Six round photos overlapping by 28 %, popping in from `delayMs` 90 ms apart with a light tap
// each; without a delay they stand at once, silent.
class TeamRow : public ui::StatefulWidget {
 public:
  explicit TeamRow(std::optional<int> delayMs, ui::Key key = {}) : StatefulWidget(std::move(key)), delayMs(delayMs) {}
  std::optional<int> delayMs;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class TeamRowState final : public ui::State<TeamRow> {
 public:
  void initState() override {
    delay_ = widget().delayMs.value_or(0);
    // 970 is the last photo's start, 90 × 5 = 450, plus its 520 ms pop. Without a delay the
    // controller starts at its end, so the photos are built in their final state.
    entrance_ = ui::AnimationController::create(
        vsync(), {.duration = core::Duration::milliseconds(delay_ + 970), .value = widget().delayMs ? 0.0 : 1.0});
    if (widget().delayMs) {
      tick_ = entrance_->addListener([this] { onTick(); });
      runtime::unawaited(entrance_->forward(), "team row");
    }
  }
  void dispose() override {
    // `tick_` is empty when no delay was given. The listener goes first, while the controller is
    // still alive.
    if (tick_) entrance_->removeListener(*tick_);
    entrance_->dispose();
  }
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const double a = u(46);
    const bool rtl = ui::Directionality::of(context) == ui::TextDirection::rtl;
    return ui::ExcludeSemantics({.child = ui::AnimatedBuilder({.listenable = entrance_, .builder = [this, a, rtl](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
      static const ui::CurvePtr backOut = std::make_shared<ui::Cubic>(0.175, 0.885, 0.32, 1.275);
      ui::WidgetList photos;
      for (int i = 0; i < 6; ++i) {
        const int s = delay_ + 90 * i;
        // Opacity has to stay between 0 and 1, so it gets a curve without overshoot and a shorter
        // run; the rise and the scale take the one that swings past its end.
        const double o = phase(*entrance_, s, 320, ui::Curves::ease);
        const double e = phase(*entrance_, s, 520, backOut);
        ui::WidgetPtr photo = ui::Container(
            {.padding = ui::EdgeInsets::all(2.5),
             .decoration = ui::BoxDecoration{.color = OnboardingV9Colors::navy, .shape = ui::BoxShape::circle},
             .width = a,
             .height = a,
             .child = ui::ClipRRect({.borderRadius = ui::BorderRadius::circular(a),
                                     .child = ui::Image::asset(OnboardingWhyZandrelPageV9::teamPhoto(i + 1),
                                                               {.width = a, .height = a, .fit = ui::BoxFit::cover,
                                                                .excludeFromSemantics = true})})});
        photo = ui::Opacity({.opacity = o, .child = ui::Transform::translate({0, 10 * (1 - e)}, ui::Transform::scale(0.6 + 0.4 * e, photo))});
        // Steps of 0.72 of the diameter leave the 28 % overlap: at a = 46 the third photo starts
        // at 66.24. Later photos lie on top of earlier ones, and right to left the same steps
        // count from the right edge.
        const double start = i * 0.72 * a;
        photos.push_back(rtl ? ui::Positioned({.top = 0.0, .right = start, .child = photo})
                             : ui::Positioned({.left = start, .top = 0.0, .child = photo}));
      }
      // The width is one photo plus five steps, 211.6 at a = 46, and the extra 10 of height holds
      // the photos' rise. Without clipping, the overshoot can pass the edges uncut.
      return ui::Align({.alignment = rtl ? ui::Alignment::centerRight() : ui::Alignment::centerLeft(),
                        .child = ui::SizedBox({.width = a + 5 * 0.72 * a, .height = a + 10,
                                               .child = ui::Stack({.children = std::move(photos), .clipBehavior = ui::Clip::none})})});
    }})});
  }

 private:
  void onTick() {
    const double elapsed = entrance_->value() * double(delay_ + 970);
    // One tap at most per tick, so after a slow frame the taps due follow on later ticks and do
    // not fall together. With a delay of 640 they are due at 700, 790 and so on up to 1150 ms, 60
    // ms into each pop.
    if (taps_ < 6 && elapsed >= delay_ + 90 * taps_ + 60) {
      ++taps_;
      ui::HapticFeedback::lightImpact();
    }
  }
  int delay_ = 0, taps_ = 0;
  std::shared_ptr<ui::AnimationController> entrance_;
  std::optional<ui::ListenerId> tick_;
};

std::unique_ptr<ui::StateBase> TeamRow::createState() const { return std::make_unique<TeamRowState>(); }

// The highlight is an argument because text() hands this to statementWordsV9 as a callback, which
// supplies the string to place in the sentence.
std::string statementOf(const AppLocalizations& l, WhyZandrelPromise p, std::string_view highlight) {
  switch (p) {
    case WhyZandrelPromise::noAds: return l.onboardingWhyZandrelNoAdsStatement(highlight);
    case WhyZandrelPromise::amaanah: return l.onboardingWhyZandrelAmaanahStatement(highlight);
    case WhyZandrelPromise::builtByMuslims: return l.onboardingWhyZandrelMuslimsStatement(highlight);
  }
  return {};
}
std::string highlightOf(const AppLocalizations& l, WhyZandrelPromise p) {
  switch (p) {
    case WhyZandrelPromise::noAds: return l.onboardingWhyZandrelNoAdsHighlight();
    case WhyZandrelPromise::amaanah: return l.onboardingWhyZandrelAmaanahHighlight();
    case WhyZandrelPromise::builtByMuslims: return l.onboardingWhyZandrelMuslimsHighlight();
  }
  return {};
}

// The body: plain, or on the third slide with the country list in its gap, each country one
// unbreakable piece (a round flag, a blank, the name) on the text's baseline. A screen reader
// reads it as one sentence, each name in its place and the flags left out.
ui::WidgetPtr bodyText(ui::BuildContext& context, const AppLocalizations& l, WhyZandrelPromise p) {
  const auto style = onboardingSupportingStyleV9();
  if (p == WhyZandrelPromise::noAds) return ui::Text(l.onboardingWhyZandrelNoAdsBody(), {.style = style});
  if (p == WhyZandrelPromise::amaanah) return ui::Text(l.onboardingWhyZandrelAmaanahBody(), {.style = style});
  // A NUL stands in for the country list, as translated text would not contain one. Finding it
  // again shows where the list belongs, whatever the language's word order.
  const std::string text = l.onboardingWhyZandrelMuslimsBody(std::string(1, '\0'));
  const size_t gap = text.find('\0');
  // The flag's diameter, 0.8 of the text size with the reader's text scale already applied: 12.8
  // for size 16 at scale 1. The flag's own text therefore turns scaling off, or it would grow
  // twice.
  const double f = style.fontSize.value_or(16) * 0.8 * ui::MediaQuery::textScalerOf(context).scale(1);
  std::vector<ui::InlineSpanPtr> spans;
  spans.push_back(ui::textSpan(text.substr(0, gap)));
  for (const auto& c : whyZandrelCountries(l)) {
    if (!c.separator.empty()) spans.push_back(ui::textSpan(c.separator));
    // The glyph is drawn at 1.7 times the diameter, and the overflow box lets it be laid out
    // larger than the circle. The clip then cuts its edges away, so the flag fills the circle.
    auto flag = ui::ClipRRect(
        {.borderRadius = ui::BorderRadius::circular(f),
         .child = ui::SizedBox({.width = f, .height = f,
                                .child = ui::OverflowBox({.maxWidth = 3 * f, .maxHeight = 3 * f,
                                                          .child = ui::Text(c.flag, {.style = ui::TextStyle{.fontSize = 1.7 * f, .height = 1.0},
                                                                                     .softWrap = false,
                                                                                     .textScaler = ui::TextScaler::noScaling(), .maxLines = 1})})})});
    spans.push_back(ui::widgetSpan(
        ui::Row({.children = {ui::ExcludeSemantics({.child = flag}),
                              ui::Text(" " + c.name, {.style = style, .softWrap = false, .maxLines = 1})},
                 .mainAxisSize = ui::MainAxisSize::min,
                 .crossAxisAlignment = ui::CrossAxisAlignment::center}),
        ui::PlaceholderAlignment::middle));
  }
  // Without a gap in the text, substr(0, npos) above has already added the whole of it and the
  // countries follow at the end. The test matters because npos + 1 wraps to 0 and would repeat the
  // sentence.
  if (gap != std::string::npos) spans.push_back(ui::textSpan(text.substr(gap + 1)));
  return ui::Text::rich(std::make_shared<ui::TextSpan>("", style, std::move(spans)), {.style = style});
}

}  // namespace

// Counts from 1; TeamRow asks for 1 to 6.
std::string OnboardingWhyZandrelPageV9::teamPhoto(int n) {
  return "assets/onboarding/why_zandrel_team_" + std::to_string(n) + ".webp";
}

std::unique_ptr<ui::StateBase> OnboardingWhyZandrelPageV9::createState() const {
  return std::make_unique<OnboardingWhyZandrelPageV9State>();
}

OnboardingWhyZandrelPageV9State::~OnboardingWhyZandrelPageV9State() = default;

void OnboardingWhyZandrelPageV9State::initState() {
  using P = OnboardingWhyZandrelPageV9;
  // An icon rests at its lower bound until started, and didChangeDependencies takes a value of 0
  // or more to mean it has already begun.
  for (auto& c : icons_)
    c = ui::AnimationController::create(vsync(), {.duration = P::kIconDraw, .lowerBound = P::kIconLowerBound, .upperBound = 1});
  change_ = ui::AnimationController::create(vsync(), {.duration = P::kChange});
  glowIn_ = ui::AnimationController::create(vsync(), {.duration = P::kGlowIn});
  breath_ = ui::AnimationController::create(vsync(), {.duration = P::kBreath});
  // Held at 1 and not run: text tied to it shows as finished.
  done_ = ui::AnimationController::create(vsync(), {.duration = P::kIconDraw, .value = 1.0});
  index_ = widget().args.arrivedBackward ? 2 : 0;
  // After `index_` is set, since claim() decides by it whether there is a slide to go back to.
  claim();
}

bool OnboardingWhyZandrelPageV9State::reduced() const {
  // Without a media query in scope motion counts as allowed.
  auto* m = ui::MediaQuery::maybeOf(const_cast<OnboardingWhyZandrelPageV9State*>(this)->context());
  return m && m->disableAnimations;
}

void OnboardingWhyZandrelPageV9State::didChangeDependencies() {
  // This can be called again whenever something inherited changes, such as the screen size, and
  // the opening must play once. It starts here and not in initState because it depends on the
  // media query.
  if (started_) return;
  started_ = true;
  if (changed_ || icons_[0]->value() >= 0) return;
  // Icon and glow jump to their ends. drawIcon does not run, so the breathing is not started and
  // the glow holds still.
  if (reduced()) {
    icons_[0]->setValue(1);
    glowIn_->setValue(1);
  } else {
    icons_[0]->setValue(0);
    runIcon(0, OnboardingWhyZandrelPageV9::kIconDraw);
  }
}

void OnboardingWhyZandrelPageV9State::dispose() {
  // Hands back an empty handler before the controllers go, so the owner does not keep one that
  // points at this page.
  if (widget().args.claimBack) widget().args.claimBack({});
  for (auto& c : icons_) c->dispose();
  for (auto* c : {&change_, &glowIn_, &breath_, &done_}) (*c)->dispose();
}

void OnboardingWhyZandrelPageV9State::claim() {
  if (!widget().args.claimBack) return;
  std::weak_ptr<void> alive = scope().token();
  onboarding_route::BackHandler handler;
  // On the first slide the handler stays empty and replaces the one given earlier, leaving the
  // back action to the owner. The handler captures `this`, hence the token check before it is
  // used.
  if (index_ >= 1) handler = [this, alive] {
    if (!alive.expired()) showSlide(index_ - 1);
  };
  widget().args.claimBack(std::move(handler));
}

void OnboardingWhyZandrelPageV9State::runIcon(int slot, core::Duration d) {
  runtime::unawaited(drawIcon(icons_[size_t(slot)], d), "why-Zandrel icon");
}

// The controller is taken by value so that this coroutine shares its ownership while suspended;
// the token tells whether the page itself is still there.
runtime::Future<void> OnboardingWhyZandrelPageV9State::drawIcon(std::shared_ptr<ui::AnimationController> c, core::Duration d) {
  std::weak_ptr<void> alive = scope().token();
  co_await c->animateTo(1, d);
  // Only a run that finished by itself: a stopped icon never brings the glow in.
  if (alive.expired() || c->status() != ui::AnimationStatus::completed) co_return;
  // The glow came in after an earlier icon, so later icons leave it and its breathing alone.
  if (glowIn_->status() == ui::AnimationStatus::completed) co_return;
  co_await glowIn_->forward();
  // The token is tested first, as the members may not be read once the page is gone. Two icons can
  // both be waiting for the glow; the isAnimating test keeps the second from restarting the
  // breath.
  if (alive.expired() || glowIn_->status() != ui::AnimationStatus::completed || breath_->isAnimating()) co_return;
  runtime::unawaited(breath_->repeat(std::nullopt, std::nullopt, true), "why-Zandrel glow");
}

runtime::Future<void> OnboardingWhyZandrelPageV9State::runChange() {
  std::weak_ptr<void> alive = scope().token();
  co_await change_->forward(0.0);
  // Only a change that ran to its end drops the outgoing slide. After a quick second change
  // `previous_` already names a newer slide that still has to move out.
  if (alive.expired() || change_->status() != ui::AnimationStatus::completed) co_return;
  setState([&] { previous_.reset(); });
}

void OnboardingWhyZandrelPageV9State::showSlide(int i) {
  if (i < 0 || i > 2) return;
  // Stopped before the slot flips: the outgoing icon keeps what it had drawn for the retraction,
  // and its drawIcon sees an unfinished run.
  icons_[size_t(iconSlot_)]->stop();
  setState([&] {
    // Read before `index_` is overwritten. The XOR then flips the slot between 0 and 1, leaving
    // the outgoing icon's controller untouched.
    previous_ = index_;
    index_ = i;
    iconSlot_ ^= 1;
    changed_ = true;
  });
  auto& icon = icons_[size_t(iconSlot_)];
  if (reduced()) {
    icon->setValue(1);
  } else {
    // The slot may still hold the progress of the icon from two slides ago, which would show the
    // new one partly or fully drawn.
    icon->setValue(OnboardingWhyZandrelPageV9::kIconLowerBound);
    runIcon(iconSlot_, OnboardingWhyZandrelPageV9::kChange);
  }
  runtime::unawaited(runChange(), "why-Zandrel change");
  // The handler depends on `index_`: back on slide 0 it must be emptied, on the others it steps
  // back by one.
  claim();
  if (widget().args.reportPage) widget().args.reportPage(i);
}

void OnboardingWhyZandrelPageV9State::handleNext() {
  // The last slide leaves the page through `next`, if one was given; the others move on by one.
  if (index_ == 2) {
    if (widget().args.next) widget().args.next();
  } else {
    showSlide(index_ + 1);
  }
}

std::pair<double, double> OnboardingWhyZandrelPageV9State::glow() const {
  const double g = ui::Curves::easeOut->transform(glowIn_->value());
  const double b = ui::Curves::easeInOut->transform(breath_->value());
  const double dip = reduced() ? 0 : whyZandrelGlowDip(phase(*change_, 0, 1100, ui::Curves::linear));
  // Scale, then opacity. With the glow fully in and the breath at its far end they are 0.95 and
  // 0.7; the deepest dip on top makes them 0.855 and 0.28. Before the glow comes in the opacity is
  // 0 and the painter skips it.
  return {(0.9 + 0.1 * g) * (1 - 0.05 * b) * (1 - 0.1 * dip), g * (1 - 0.3 * b) * (1 - 0.6 * dip)};
}

// mode 0: the slide shown first (on the first icon's timeline); 1: shown through a change;
// 2: fully revealed (the outgoing slide and the area's sizing copies).
ui::WidgetPtr OnboardingWhyZandrelPageV9State::text(ui::BuildContext& context, WhyZandrelPromise p, int mode) {
  const auto& l10n = *AppLocalizations::of(context);
  const bool r = reduced();
  const auto timing = timingOf(p);
  const std::string highlight = highlightOf(l10n, p);
  auto words = statementWordsV9([&](std::string_view h) { return statementOf(l10n, p, h); }, highlight);
  // Each word moves the start back another 70 ms, so the later words of a long headline are lit at
  // once too: eight words give −600 − 560 = −1160. The count is read here, before the words are
  // moved into the builder.
  const int atOnce = kWordsVisibleAtOnce - 70 * int(words.size());
  ui::AnimationControllerPtr timeline = mode == 0 ? icons_[0] : mode == 1 ? change_ : done_;
  const int wordsMs = mode == 0 ? 300 : atOnce;
  // The highlight lights up late in two cases, on the opening slide at its own time and 520 ms
  // into an animated change. Mode 0 needs no test for reduced motion, since its controller then
  // already stands at 1.
  const int lightMs = mode == 0 ? timing.highlightMs : mode == 1 && !r ? 520 : kWordsVisibleAtOnce;
  const double width = ui::MediaQuery::sizeOf(context).width - 2 * u(24);
  // The headline takes the height the rest of the slide leaves it: where its lines at 64 need
  // more (French, German), it is drawn smaller rather than the slide scrolled under the button.
  ui::WidgetPtr headline = ui::LayoutBuilder([words = std::move(words), timeline, wordsMs, lightMs, width](
                                                 ui::BuildContext&, const ui::BoxConstraints& room) -> ui::WidgetPtr {
    return OnboardingStatementV9({.words = words,
                                  .controller = timeline,
                                  .size = 64,
                                  .delayMs = wordsMs,
                                  .emphasisDelayMs = lightMs,
                                  .maxWidth = width,
                                  .maxHeight = room.maxHeight,
                                  .minSize = kHeadlineMinSize});
  });
  ui::WidgetList column = {ui::Flexible({.child = headline}), ui::SizedBox({.height = u(36)})};
  ui::WidgetPtr body = bodyText(context, l10n, p);
  // Through a change the body travels with its slide, so only the opening slide gives it an
  // entrance of its own.
  column.push_back(mode == 0 ? OnboardingRiseInV9(icons_[0], timing.bodyMs, body) : body);
  if (p == WhyZandrelPromise::builtByMuslims) {
    // No delay means photos standing still and no haptics, which the hidden and outgoing copies in
    // mode 2 rely on. On the opening slide the row starts at 1200 + 250 = 1450 ms; in a change at
    // 640, just after the slide's 620 ms move.
    std::optional<int> delay;
    if (!r && mode == 0) delay = timing.bodyMs + 250;
    if (!r && mode == 1) delay = 640;
    column.push_back(ui::SizedBox({.height = u(28)}));
    column.push_back(TeamRow(delay));
  }
  // Slide and mode are both in the key, so a copy in one mode does not take over the state of
  // another. TeamRow reads its delay once, in initState, and would otherwise keep the old one.
  return ui::Column({.children = std::move(column), .mainAxisSize = ui::MainAxisSize::min, .crossAxisAlignment = ui::CrossAxisAlignment::start,
                     .key = ui::Key("why-zandrel-text-" + std::to_string(int(p)) + "-" + std::to_string(mode))});
}

ui::WidgetPtr OnboardingWhyZandrelPageV9State::iconLayers(bool r) {
  auto [scale, opacity] = glow();
  std::vector<PromiseIconPainter::Icon> icons;
  const double fade = phase(*change_, 0, 200, ui::Curves::linear);
  // Added first, so it is painted beneath the incoming icon. It uses the other slot's controller
  // and is wiped by the change timeline, or fades over 200 ms under reduced motion.
  if (previous_) {
    icons.push_back({WhyZandrelPromise(*previous_), icons_[size_t(iconSlot_ ^ 1)], r ? nullptr : change_, r ? 1 - fade : 1.0});
  }
  // The fade applies only while another icon is leaving. `change_` stands at 0 until the first
  // change, so without that test the opening icon would be invisible under reduced motion.
  icons.push_back({WhyZandrelPromise(index_), icons_[size_t(iconSlot_)], nullptr, r && previous_ ? fade : 1.0});
  return ui::CustomPaint({.painter = std::make_shared<PromiseIconPainter>(scale, opacity, std::move(icons)), .size = {96, 96}});
}

ui::WidgetPtr OnboardingWhyZandrelPageV9State::build(ui::BuildContext& context) {
  const auto& l10n = *AppLocalizations::of(context);
  const bool r = reduced();
  const double screenWidth = ui::MediaQuery::sizeOf(context).width;
  const auto current = WhyZandrelPromise(index_);
  // 1 brings the new slide in from the right, −1 from the left when stepping back.
  const int direction = !previous_ || *previous_ < index_ ? 1 : -1;

  ui::WidgetList area;
  for (auto p : {WhyZandrelPromise::noAds, WhyZandrelPromise::amaanah, WhyZandrelPromise::builtByMuslims}) {
    // Widgets at opacity 0 are still laid out, so these copies give the stack the size of the
    // largest slide whichever one is showing. They take no touches and are not read aloud.
    area.push_back(ui::IgnorePointer({.child = ui::ExcludeSemantics({.child = ui::Opacity({.opacity = 0.0, .child = text(context, p, 2)})})}));
  }
  // The slides' move: the incoming from the reading direction's far side, the outgoing away.
  auto moved = [this, r, screenWidth, direction](ui::WidgetPtr child, bool incoming) -> ui::WidgetPtr {
    return ui::AnimatedBuilder({.listenable = change_, .builder = [=, this](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
      // Before the first change the timeline stands at 0, which would put the opening slide a full
      // screen width to the side.
      if (!changed_) return child;
      static const ui::CurvePtr slide = std::make_shared<ui::Cubic>(0.65, 0, 0.35, 1);
      if (r) {
        const double p = phase(*change_, 0, 200, ui::Curves::linear);
        return ui::Opacity({.opacity = incoming ? p : 1 - p, .child = child});
      }
      const double p = phase(*change_, 0, 620, slide);
      // Both slides share p and so stay one screen width apart. Going forward on a width of 400, p
      // = 0.25 puts the incoming at 300 and the outgoing at −100.
      return ui::Transform::translate({incoming ? direction * screenWidth * (1 - p) : -direction * screenWidth * p, 0}, child);
    }});
  };
  if (previous_) {
    area.push_back(ui::IgnorePointer(
        {.child = ui::ExcludeSemantics({.child = moved(text(context, WhyZandrelPromise(*previous_), 2), false)})}));
  }
  // After the first change a slide is always shown in mode 1, even when it is the opening one
  // again, because `icons_[0]` may by then be drawing another slide's icon.
  area.push_back(moved(text(context, current, changed_ ? 1 : 0), true));
  ui::WidgetPtr textArea = ui::Stack({.children = std::move(area), .alignment = ui::AlignmentDirectional::topStart(),
                                      .clipBehavior = ui::Clip::none});
  if (!r) {
    textArea = ui::AnimatedSize({.duration = core::Duration::milliseconds(640),
                                 .curve = std::make_shared<ui::Cubic>(0.16, 1, 0.3, 1),
                                 .alignment = ui::Alignment::topCenter(),
                                 .child = textArea});
  }
  // Listens to the five controllers that iconLayers reads, so their ticks rebuild the icon without
  // rebuilding the page.
  auto icon = ui::AnimatedBuilder(
      {.listenable = ui::Listenable::merge({icons_[0], icons_[1], change_, glowIn_, breath_}),
       .builder = [this, r](ui::BuildContext&, const ui::WidgetPtr&) { return iconLayers(r); }});
  // The icon and the slides stand between 28 above and 28 below, the height left over shared 2
  // above them to 3 below (the flexible gaps of weights 2 and 3); the slides take what the icon
  // leaves, their headlines fitting it.
  ui::WidgetPtr block = ui::Column({.children = {ui::Align({.alignment = ui::AlignmentDirectional::centerStart(),
                                                            .child = ui::ExcludeSemantics({.child = ui::SizedBox({.width = 96, .height = 96, .child = icon})})}),
                                                 ui::SizedBox({.height = u(36)}), ui::Flexible({.child = textArea})},
                                    .mainAxisSize = ui::MainAxisSize::min,
                                    .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
  // The margins are the column's: the glow and the slides' moves reach the screen's sides.
  return ui::Column(
      {.children = {ui::Expanded({.child = ui::Padding(
                                      {.padding = ui::EdgeInsets::symmetric(u(24), 0),
                                       .child = ui::Column({.children = {ui::SizedBox({.height = u(28)}),
                                                                         ui::Expanded({.child = ui::Align({.alignment = ui::AlignmentDirectional{-1, -0.2},
                                                                                                           .child = block})}),
                                                                         ui::SizedBox({.height = u(28)})},
                                                            .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})}),
                    ui::Padding({.padding = ui::EdgeInsets::symmetric(u(24), 0),
                                 .child = OnboardingButtonV9({.label = l10n.onboardingNext(), .onTap = [this] { handleNext(); }})})}});
}

}  // namespace tessarin
