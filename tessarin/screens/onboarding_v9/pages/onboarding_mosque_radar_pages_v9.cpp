/*
 * Draws two onboarding pages: an animated scene in which two mosques rise beside a walking track,
 * and a yes/no question. One animation controller drives the scene: its state starts or stops it
 * in sync(), and each tick rebuilds the picture from the progress value alone, using the fixed
 * kSlots figures and the page class's static timing functions. The same slot phases time the rise,
 * the labels and the haptic tap, so they stay aligned. The question page restores its answer from
 * preferences, writes it back on each tap, reports a new choice to analytics, and enables Next
 * once something is chosen.
 */
#include "tessarin/screens/onboarding_v9/pages/onboarding_mosque_radar_pages_v9.h"

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/components/masjid/masjid_visuals.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_provider_v3.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_option_card_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/animation/animation.h"
#include "ui/animation/curves.h"
#include "ui/painting/canvas.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {
namespace {

double radarSize(double v) { return onboardingV9Size(v); }

constexpr ui::Color kLabelGrey{0xFF9AA6BC};

// One mosque of the demo. x and labelBaseline are in scene units, a grid 200 wide and 104 high;
// phase is the progress at which the mosque starts to rise. The minutes are fixed sample figures,
// not real prayer times.
struct Slot {
  double x, scale, opacity, glowAlpha, labelBaseline;
  ui::Color labelColor;
  double phase;
  int minutes, walkMinutes;
};
// The second mosque is smaller and dimmer, so it reads as farther away, and it starts at 0.26,
// shortly before the first one, started at 0.08, has finished rising at 0.28.
constexpr std::array<Slot, 2> kSlots{{{96, 1.15, 1.0, 0.28, 21, ZandrelColor::lightApricot, 0.08, 12, 4},
                                      {158, 0.8, 0.7, 0.2, 33, ui::Color(0xFFDDB9A2), 0.26, 25, 9}}};

// The walk eases in and out, while the rise starts fast and settles slowly.
const ui::Cubic kWalk(0.3, 0.0, 0.5, 1.0);
const ui::Cubic kRise(0.2, 0.8, 0.2, 1.0);

// The share of a rise still to go: 1 before `start`, 0 from `start + length` on, eased between.
// With start 0.08 and length 0.2 it leaves 1 at 0.08 and reaches 0 at 0.28. A zero length skips
// the division and jumps straight from 1 to 0.
double riseOffset(double t, double start, double length) {
  if (t < start) return 1;
  if (t < start + length) return 1 - kRise.transform((t - start) / length);
  return 0;
}

// The label begins 0.16 after its mosque, just before the 0.2 rise ends: at 0.24 for the first and
// 0.42 for the second.
double labelStart(const Slot& s) { return s.phase + 0.16; }

// How far below its final place the label sits, from 4 scene units down to 0. It lands slightly
// after the fade is complete: for the first mosque at 0.33 against 0.31.
double labelShift(const Slot& s, double t) { return 4 * riseOffset(t, labelStart(s), 0.09); }

// A triangle wave from 0 to 1 and back, three times over the progress range: 0 at t = 0, 1 at t =
// 1/6, 0 again at t = 1/3.
double pulseAt(double t) {
  double s = 3 * t - std::floor(3 * t);
  return 1 - std::abs(2 * s - 1);
}

// The silhouette in its own units, with y = 0 as the ground line and negative y upwards, so
// scaling it keeps it standing on the ground. It is built on first use and then shared by every
// paint.
const ui::Path& mosquePath() {
  static const ui::Path path = [] {
    ui::Path p;
    p.moveTo(-11, 0);
    p.lineTo(-11, -9);
    p.lineTo(-9, -9);
    // Half a circle of radius 9 round (0, -9), from the left end over the top to (9, -9). It
    // starts where the previous line ended, so the outline stays one closed shape.
    p.arcTo(ui::Rect::fromLTRB(-9, -18, 9, 0), std::numbers::pi, std::numbers::pi, false);
    p.lineTo(11, -9);
    p.lineTo(11, 0);
    p.close();
    p.addRRect(ui::RRect::fromRectAndRadius(ui::Rect::fromLTRB(-0.7, -21, 0.7, -17.9), ui::Radius::circular(0.7)));
    // The separate tower reaches to x = 18.5, which puts the visual middle of the whole shape
    // right of x = 0; radarScene shifts the label by 3.5 units for this.
    p.addRRect(ui::RRect::fromRectAndRadius(ui::Rect::fromLTRB(14, -25, 18.5, 2), ui::Radius::circular(2.25)));
    return p;
  }();
  return path;
}

// Paints a single frame from `progress` and holds no other state, so equal progress gives an equal
// picture at a given size.
class RadarDemoPainter final : public ui::CustomPainter {
 public:
  explicit RadarDemoPainter(double progress) : progress_(progress) {}
  void paint(ui::Canvas& canvas, ui::Size size) const override {
    double u = size.width / 200;
    double t = progress_;
    canvas.save();
    // From here on coordinates are scene units; at a width of 300 one unit is 1.5 pixels.
    canvas.scale(u, u);
    canvas.save();
    // The clip is the horizon that hides a mosque before it rises. At depth 1 the base lies at 46
    // + 84 = 130, and even the top of the larger glow, at about 98, is below 81. A shorter travel
    // or a larger scale must keep that top under the edge.
    canvas.clipRect(ui::Rect::fromLTRB(0, 0, 200, 81));
    for (int i = 0; i < 2; ++i) {
      const Slot& s = kSlots[size_t(i)];
      canvas.save();
      canvas.translate(s.x, 46 * OnboardingMosqueRadarPageV9::mosqueDepth(i, t) + 84);
      canvas.scale(s.scale, s.scale);
      bool layer = s.opacity < 1;
      // The layer fades glow and building as one picture; fading each by itself would let the glow
      // show through the walls. Its bounds must enclose both: the glow spans -17 to 17 across and
      // -28 to 6 down, the tower reaches x = 18.5.
      if (layer) canvas.saveLayer(ui::Rect::fromLTRB(-18, -29, 20, 7), ui::Paint{.color = ui::Colors::black.withOpacity(s.opacity)});
      canvas.drawCircle({0, -11}, 17, ui::Paint{.color = OnboardingV9Colors::coral.withOpacity(s.glowAlpha)});
      canvas.drawPath(mosquePath(), ui::Paint{.color = ZandrelColor::lightApricot});
      if (layer) canvas.restore();
      canvas.restore();
    }
    // Lifts the horizon clip, without which the track and the dot at y = 82 would be cut off. The
    // 2.5 wide track starts at 80.75 and so covers the clip edge at 81.
    canvas.restore();
    double x = OnboardingMosqueRadarPageV9::youX(t);
    ui::Paint line{.color = ui::Colors::white.withOpacity(0.16), .style = ui::PaintingStyle::stroke, .strokeWidth = 2.5,
                   .strokeCap = ui::StrokeCap::round};
    canvas.drawLine({12, 82}, {188, 82}, line);
    line.color = ZandrelColor::lightApricot;
    canvas.drawLine({12, 82}, {x, 82}, line);
    double pulse = pulseAt(t);
    // The halo grows from radius 7 to 11 while its opacity falls from 0.3 to 0.12, so it seems to
    // spread out.
    canvas.drawCircle({x, 82}, 7 + 4 * pulse, ui::Paint{.color = OnboardingV9Colors::coral.withOpacity(0.3 - 0.18 * pulse)});
    canvas.drawCircle({x, 82}, 4, ui::Paint{.color = OnboardingV9Colors::coral});
    canvas.restore();
  }
  // Comparing progress is enough because the slots and colours are constants; a painter of another
  // type forces a repaint.
  bool shouldRepaint(const ui::CustomPainter& old) const override {
    auto* o = dynamic_cast<const RadarDemoPainter*>(&old);
    return !o || o->progress_ != progress_;
  }

 private:
  double progress_;
};

// A walking person standing on the baseline: head, body, an arm and two legs in stride.
class WalkerPainter final : public ui::CustomPainter {
 public:
  explicit WalkerPainter(ui::Color color) : color_(color) {}
  // All measures are fractions of the height and the width is ignored. The feet end at 0.92 plus
  // half the stroke, 0.98 in all, so they stand on the bottom edge without leaving the box.
  void paint(ui::Canvas& canvas, ui::Size size) const override {
    double s = size.height;
    ui::Paint p{.color = color_, .style = ui::PaintingStyle::stroke, .strokeWidth = s * 0.12, .strokeCap = ui::StrokeCap::round,
                .strokeJoin = ui::StrokeJoin::round};
    canvas.drawCircle({s * 0.55, s * 0.14}, s * 0.1, ui::Paint{.color = color_});
    canvas.drawLine({s * 0.52, s * 0.3}, {s * 0.45, s * 0.6}, p);
    canvas.drawLine({s * 0.5, s * 0.36}, {s * 0.28, s * 0.5}, p);
    canvas.drawLine({s * 0.5, s * 0.36}, {s * 0.7, s * 0.5}, p);
    canvas.drawLine({s * 0.45, s * 0.6}, {s * 0.28, s * 0.92}, p);
    canvas.drawLine({s * 0.45, s * 0.6}, {s * 0.66, s * 0.92}, p);
  }
  bool shouldRepaint(const ui::CustomPainter& old) const override {
    auto* o = dynamic_cast<const WalkerPainter*>(&old);
    return !o || o->color_ != color_;
  }

 private:
  ui::Color color_;
};

// The prayer named in the demo is always Asr; only the minutes differ between the slots.
std::string countdownText(const AppLocalizations& l10n, const Slot& s) {
  return l10n.onboardingV9MosqueRadarPrayerInMinutes(s.minutes, l10n.asr());
}

std::string walkText(const AppLocalizations& l10n, const Slot& s) { return std::to_string(s.walkMinutes) + " " + l10n.min(); }

// The two lines over one mosque, centred on `centreX`, first baseline at `baseline`.
ui::WidgetPtr mosqueLabel(const AppLocalizations& l10n, const Slot& s, double u) {
  // Text scales with the scene but has a minimum size to stay readable. At u = 1.8 the scaled
  // sizes would be 14.76 and 11.88, so the floors of 15 and 12.5 apply.
  double first = std::max(8.2 * u, 15.0), second = std::max(6.6 * u, 12.5);
  ui::TextStyle top{.color = s.labelColor, .fontSize = first, .fontWeight = ui::FontWeight::w600, .height = 1.0,
                    .fontFamily = kOnboardingV9Font};
  ui::TextStyle bottom{.color = kLabelGrey, .fontSize = second, .fontWeight = ui::FontWeight::w600, .height = 1.0,
                       .fontFamily = kOnboardingV9Font};
  double icon = 1.55 * second;
  // Spacers place the baselines, taking 0.8 of the font size as the height above one. At u = 1.8
  // the first slot gets 21 * 1.8 - 12 = 25.8 above its text. The clamps matter on small scenes,
  // where the font floors outgrow the scaled distances and a height would turn negative.
  return ui::Column(
      {.children = {ui::SizedBox({.height = std::max(0.0, s.labelBaseline * u - first * 0.8)}),
                    ui::Text(countdownText(l10n, s), {.style = top, .softWrap = false}),
                    ui::SizedBox({.height = std::max(0.0, 13 * u - first * 0.2 - second * 0.8 - 2)}),
                    ui::Row({.children = {ui::CustomPaint({.painter = std::make_shared<WalkerPainter>(kLabelGrey),
                                                           .size = ui::Size(icon * 0.7, icon * 0.8)}),
                                          ui::Text(walkText(l10n, s), {.style = bottom, .softWrap = false})},
                             .mainAxisSize = ui::MainAxisSize::min,
                             .crossAxisAlignment = ui::CrossAxisAlignment::end})},
       .mainAxisSize = ui::MainAxisSize::min});
}

// The scene at one progress: the painting and, over it, the two labels (laid out left to right).
ui::WidgetPtr radarScene(const AppLocalizations& l10n, double t, double u) {
  ui::WidgetList layers{ui::CustomPaint({.painter = std::make_shared<RadarDemoPainter>(t), .size = ui::Size(200 * u, 104 * u)})};
  for (int i = 0; i < 2; ++i) {
    const Slot& s = kSlots[size_t(i)];
    // Opacity is exactly 0 up to and including the label's start, so the label is left out of the
    // tree until it has something to show.
    double opacity = OnboardingMosqueRadarPageV9::labelOpacity(i, t);
    if (opacity <= 0) continue;
    // The middle of the whole silhouette, tower included: 96 + 1.15 * 3.5 = about 100 units for
    // the first mosque and 160.8 for the second.
    double centre = (s.x + s.scale * 3.5) * u;
    // A label box as wide as the scene, centred on the mosque: its text stays on one line.
    layers.push_back(ui::Positioned(
        {.left = centre - 100 * u,
         .top = labelShift(s, t) * u,
         .width = 200 * u,
         .child = ui::Opacity({.opacity = std::min(1.0, opacity),
                               .child = ui::Center({.child = mosqueLabel(l10n, s, u)})})}));
  }
  // The picture is not mirrored, so the labels must keep left-to-right positions in right-to-left
  // languages too. Clipping is off because the second label's box runs from 60.8 to 260.8 units,
  // past the scene's right edge at 200.
  return ui::Directionality({.textDirection = ui::TextDirection::ltr,
                             .child = ui::Stack({.children = std::move(layers), .clipBehavior = ui::Clip::none})});
}

// Runs the scene once up to kRest and holds it there. Leaving the settled state pauses it, and
// settling again continues from the same frame.
class RadarDemoState final : public ui::State<OnboardingMosqueRadarPageV9> {
 public:
  void initState() override {
    loop_ = ui::AnimationController::create(vsync(), {.duration = OnboardingMosqueRadarPageV9::kLoop, .debugLabel = "mosque radar demo"});
    tick_ = loop_->addListener([this] { onTick(); });
  }
  void didChangeDependencies() override {
    // The vibration setting is read a single time, though this method runs again whenever a
    // dependency changes. With no PrayerTimeManager above, vibrate_ keeps its default of true.
    if (!vibrateRead_) {
      vibrateRead_ = true;
      if (auto* prayers = ui::maybeRead<PrayerTimeManager>(context())) vibrate_ = prayers->vibrateEnabled();
    }
    // Must be set before sync(), which chooses between playing and jumping to the rest frame by
    // it.
    reduceMotion_ = ui::MediaQuery::disableAnimationsOf(context());
    sync();
  }
  void didUpdateWidget(const OnboardingMosqueRadarPageV9& old) override {
    if (old.isSettled != widget().isSettled) sync();
  }
  void dispose() override {
    // The listener captures `this`, and builder closures share ownership of the controller, so it
    // has to be detached before this state goes away.
    loop_->removeListener(tick_);
    loop_->dispose();
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    // One spoken description stands for the whole picture, with both mosques' figures in it. The
    // animated texts are excluded from semantics, so a screen reader does not meet labels that
    // come and go.
    std::string label = l10n.onboardingV9MosqueRadarDemoLabel();
    for (const Slot& s : kSlots) label += ". " + countdownText(l10n, s) + ", " + l10n.masjidWalkTime(walkText(l10n, s));
    // The closures below hold their own shared pointer to the controller instead of reaching
    // through `this`.
    auto loop = loop_;
    ui::WidgetPtr demo = ui::LayoutBuilder([loop, label, &l10n](ui::BuildContext&, const ui::BoxConstraints& box) -> ui::WidgetPtr {
      // The largest 200:104 box that fits: in 342 by 150 the height decides, giving a width of
      // about 288.
      double w = std::min(box.maxWidth, box.maxHeight * 200 / 104);
      if (!std::isfinite(w)) w = box.maxWidth;
      double u = w / 200;
      return ui::Center({.child = ui::Semantics(
                             {.label = label,
                              .image = true,
                              .excludeSemantics = true,
                              .child = ui::SizedBox(
                                  {.width = w,
                                   .height = w * 104 / 200,
                                   .child = ui::AnimatedBuilder(
                                       {.listenable = ui::Listenable(loop),
                                        .builder = [loop, u, &l10n](ui::BuildContext&, const ui::WidgetPtr&) {
                                          // Only this inner builder listens to the controller, so
                                          // a tick rebuilds the scene but not the headline, the
                                          // text or the button.
                                          return radarScene(l10n, loop->value(), u);
                                        },
                                        .key = ui::Key("mosque_radar_demo")})})})});
    });
    ui::TextStyle head{.color = ui::Colors::white, .fontSize = radarSize(34), .fontWeight = ui::FontWeight::w500,
                       .letterSpacing = -0.025 * radarSize(34), .height = 1.2, .fontFamily = kOnboardingV9Font};
    ui::TextStyle lead = head;
    lead.color = ui::Colors::white.withOpacity(0.5);
    // The lead span overrides the colour with half-transparent white; the tail has no style of its
    // own and takes `head` from the parent span.
    auto headline = std::make_shared<ui::TextSpan>(
        "", head,
        std::vector<ui::InlineSpanPtr>{std::make_shared<ui::TextSpan>(l10n.onboardingV9MosqueRadarHeadlineLead() + "\n", lead),
                                       std::make_shared<ui::TextSpan>(l10n.onboardingV9MosqueRadarHeadlineTail())});
    return ui::Padding(
        {.padding = ui::EdgeInsets::symmetric(radarSize(24), 0),
         .child = ui::Column(
             {.children = {ui::SizedBox({.height = radarSize(12)}), ui::Expanded({.child = demo}), ui::SizedBox({.height = radarSize(16)}),
                           ui::Semantics({.header = true, .child = ui::Text::rich(headline)}), ui::SizedBox({.height = radarSize(12)}),
                           ui::Text(l10n.onboardingV9MosqueRadarSubtitle(),
                                    {.style = ui::TextStyle{.color = ui::Colors::white.withOpacity(0.72),
                                                            .fontSize = radarSize(16),
                                                            .height = 1.55,
                                                            .fontFamily = kOnboardingV9Font}}),
                           ui::SizedBox({.height = radarSize(32)}),
                           OnboardingButtonV9({.label = l10n.onboardingNext(), .onTap = widget().onNext,
                                               .key = ui::Key("onboarding_mosque_radar_next")})},
              .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
  }

 private:
  // Brings the controller in line with reduceMotion_ and isSettled. Reduced motion comes first, so
  // the finished scene shows even on an unsettled page. Repeated calls are harmless: a running
  // animation is not restarted, and one at rest stays there.
  void sync() {
    constexpr double rest = OnboardingMosqueRadarPageV9::kRest;
    if (reduceMotion_) {
      loop_->stop();
      loop_->setValue(rest);
      return;
    }
    if (widget().isSettled) {
      if (!loop_->isAnimating() && loop_->value() < rest) {
        // The time left is in proportion to the progress left, so a resumed run keeps its pace:
        // from 0.25 it gets (rest - 0.25) of kLoop, not the full time.
        core::Duration left = core::Duration::microseconds(
            int64_t(std::llround((rest - loop_->value()) * double(OnboardingMosqueRadarPageV9::kLoop.inMicroseconds()))));
        runtime::unawaited(loop_->animateTo(rest, left), "mosque radar demo");
      }
      return;
    }
    loop_->stop();
  }
  // Gives a light tap as a mosque begins to rise.
  void onTick() {
    double c = loop_->value(), p = lastValue_;
    bool passed = false;
    // The lower bound is exclusive and the upper inclusive, so a phase landing exactly on a tick
    // counts once: 0.07 to 0.08 fires for phase 0.08, and 0.08 to 0.09 does not. A long frame that
    // passes both phases gives one tap.
    for (const Slot& s : kSlots) passed = passed || (p < s.phase && s.phase <= c);
    // The reduceMotion_ test keeps a jump straight to the rest frame silent.
    if (passed && !reduceMotion_ && vibrate_) ui::HapticFeedback::lightImpact();
    // Updated even when no tap is given, so a phase passed silently is not made up for later.
    lastValue_ = c;
  }

  std::shared_ptr<ui::AnimationController> loop_;
  ui::ListenerId tick_ = 0;
  bool reduceMotion_ = false, vibrate_ = true, vibrateRead_ = false;
  double lastValue_ = 0;
};

// These exact words are stored and sent to analytics, whatever the display language. Changing them
// would make answers already saved unrecognised. The index is the value of answer_.
const std::array<const char*, 2> kAnswers{"Yes", "No"};

// Holds the chosen answer for the page; tapping the chosen card again clears it.
class RadarQuestionState final : public ui::State<OnboardingMosqueRadarQuestionPageV9> {
 public:
  void initState() override {
    // With no loaded preferences the page simply starts unanswered. A stored value that matches
    // neither word does the same.
    auto* prefs = OnboardingServices::of(context()).loadedPrefs();
    if (!prefs) return;
    auto stored = prefs->getString(OnboardingMosqueRadarQuestionPageV9::kAnswerKey);
    for (int i = 0; i < 2; ++i)
      if (stored == kAnswers[size_t(i)]) answer_ = i;
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    // The icon moves only on a settled page with animations allowed.
    bool still = !widget().isSettled || ui::MediaQuery::disableAnimationsOf(context);
    auto card = [&](int i, const std::string& title, ZandrelGlyphV9 glyph) {
      return OnboardingOptionCardV9({.title = title,
                                     .glyph = glyph,
                                     .selected = answer_ == i,
                                     .onTap = [this, i] { select(i); },
                                     .key = ui::Key(i == 0 ? "mosque_radar_answer_yes" : "mosque_radar_answer_no")});
    };
    // The icon fades to a quarter when "No" is chosen. Next has an empty callback as well as being
    // disabled until there is an answer.
    return ui::Padding(
        {.padding = ui::EdgeInsets::symmetric(radarSize(24), 0),
         .child = ui::Column(
             {.children = {ui::SizedBox({.height = radarSize(10)}),
                           ui::Semantics({.header = true,
                                          .child = ui::Text(l10n.onboardingV9MosqueRadarQuestion(),
                                                            {.style = ui::TextStyle{.color = ui::Colors::white,
                                                                                    .fontSize = Dimensions::fontSize26(),
                                                                                    .fontWeight = ui::FontWeight::w600,
                                                                                    .height = 1.2,
                                                                                    .fontFamily = kOnboardingV9Font}})}),
                           ui::SizedBox({.height = onboardingHeaderToOptionsGapV9()}),
                           card(0, l10n.onboardingYes(), ZandrelGlyphV9::check),
                           ui::SizedBox({.height = onboardingOptionGapV9()}),
                           card(1, l10n.onboardingNo(), ZandrelGlyphV9::cross),
                           ui::Expanded({.child = ui::Center({.child = ui::ExcludeSemantics(
                                                                  {.child = ui::AnimatedOpacity(
                                                                       {.opacity = answer_ == 1 ? 0.25 : 1.0,
                                                                        .duration = core::Duration::milliseconds(300),
                                                                        .child = RadarIcon(ZandrelColor::peach, 120,
                                                                                           ui::Key("mosque_radar_icon"), !still),
                                                                        .key = ui::Key("mosque_radar_icon_fade")})})})}),
                           ui::SizedBox({.height = radarSize(12)}),
                           OnboardingButtonV9({.label = l10n.onboardingNext(),
                                               .onTap = answer_ ? widget().onNext : std::function<void()>{},
                                               .enabled = answer_.has_value(),
                                               .key = ui::Key("onboarding_mosque_radar_question_next")})},
              .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
  }

 private:
  // `i` is 0 for yes or 1 for no. The screen changes at once; the preference write and the
  // analytics event run without being waited for.
  void select(int i) {
    ui::HapticFeedback::selectionClick();
    const auto& services = OnboardingServices::of(context());
    auto& prefs = services.prefs();
    // Tapping the selected card takes the answer back: the stored value is removed, Next is
    // disabled again, and no event is sent.
    if (answer_ == i) {
      setState([this] { answer_.reset(); });
      runtime::unawaited(prefs.remove(OnboardingMosqueRadarQuestionPageV9::kAnswerKey), "mosque radar answer");
      return;
    }
    setState([this, i] { answer_ = i; });
    std::string response = kAnswers[size_t(i)];
    runtime::unawaited(prefs.setString(OnboardingMosqueRadarQuestionPageV9::kAnswerKey, response), "mosque radar answer");
    auto* answers = ui::maybeRead<OnboardingProviderV3>(context());
    // Each new choice sends its own event, so changing from yes to no reports twice. The version
    // is an empty string when there is no provider above.
    core::Json props{{"question_key", "mosque_radar"},
                     {"onboarding_version", answers ? answers->onboardingVersion() : std::string()},
                     {"response", response},
                     {"$set_once", core::Json{{"onboarding_mosque_radar", response}}}};
    runtime::unawaited(services.analytics().trackWithMap(AnalyticsEvent::onboardingV3QuizAnswered, std::move(props)),
                       "mosque radar answer");
  }

  // Index into kAnswers; empty means not answered, which is different from "No" (1).
  std::optional<int> answer_;
};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingMosqueRadarPageV9::createState() const { return std::make_unique<RadarDemoState>(); }

std::unique_ptr<ui::StateBase> OnboardingMosqueRadarQuestionPageV9::createState() const {
  return std::make_unique<RadarQuestionState>();
}

// The walker's x in scene units: 12 until 0.03, then eased to 68 at 0.84, where the clamp holds
// it. That is short of the first mosque, whose wall starts at about 83.
double OnboardingMosqueRadarPageV9::youX(double t) { return t < 0.03 ? 12 : 12 + 56 * kWalk.transform(std::min(1.0, (t - 0.03) / 0.81)); }

// 1 is fully below the horizon and 0 fully risen, 0.2 after the phase. `mosque` must be 0 or 1,
// since the array access is unchecked.
double OnboardingMosqueRadarPageV9::mosqueDepth(int mosque, double t) { return riseOffset(t, kSlots[size_t(mosque)].phase, 0.2); }

double OnboardingMosqueRadarPageV9::labelOpacity(int mosque, double t) {
  double e = labelStart(kSlots[size_t(mosque)]);
  if (t < e) return 0;
  return std::min(1.0, (t - e) / 0.07);
}

}  // namespace tessarin
