/*
 * Draws a look-alike of the system's permission alert with a coral ring around it and a bobbing
 * arrow beneath, in one of three looks picked from the system version unless the caller names one.
 * Both card builders put the texts and buttons together and hand them to a shared layering step
 * that adds blur, tint and edge. A single button, the target, takes taps and is announced; the
 * rest of the card is inert. When centring is asked for, the alert is laid out invisibly, measured
 * frame by frame and then shifted until the ring sits at the screen's middle.
 */
#include "tessarin/screens/onboarding_kit/onboarding_system_alert_v9.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "platform/device.h"
#include "runtime/future_utils.h"
#include "tessarin/screens/onboarding_kit/onboarding_v9_tokens.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

using Look = OnboardingSystemAlertStyleV9::Value;

namespace {


// What differs between the two glass looks.
struct Glass {
  // Colours for the card's tint, the body text and a button that is not the preferred one. An
  // empty border means layered() adds no border layer.
  ui::Color fill, body, plainButton;
  std::optional<ui::Color> border;
};
Glass glassOf(Look look) {
  // The classic look does not come here, as card() sends it to classicCard(); the final return
  // therefore serves glass27.
  if (look == OnboardingSystemAlertStyleV9::glass26)
    return {ui::Colors::white.withOpacity(0.70), ui::Colors::black.withOpacity(0.55), ui::Colors::black.withOpacity(0.12),
            ui::Colors::white.withOpacity(0.40)};
  return {ui::Colors::white.withOpacity(0.52), ui::Colors::black.withOpacity(0.68), ui::Colors::black.withOpacity(0.20), std::nullopt};
}

const ui::Color kPreferredFill{0xFF0091FF};
const ui::Color kClassicFill = ui::Color(0xFFF2F2F2).withOpacity(0.80);
const ui::Color kClassicButton{0xFF007AFF};
const ui::Color kClassicHairline = ui::Color(0xFF3C3C43).withOpacity(0.29);

double cardRadius(Look look) { return OnboardingSystemAlertV9::pt(look == OnboardingSystemAlertStyleV9::classic ? 14 : 37); }
double cardWidth(Look look) { return OnboardingSystemAlertV9::pt(look == OnboardingSystemAlertStyleV9::classic ? 270 : 320); }

// The system font at a design size of 13, 15 or 17, each with its own tracking.
ui::TextStyle systemText(ui::Color color, double size, ui::FontWeight weight, std::optional<double> height = std::nullopt) {
  // Picked from the design size before pt() scales it, so a 17 drawn smaller on a short screen
  // does not slip into the step for 15.
  const double tracking = size <= 13 ? -0.08 : size <= 15 ? -0.23 : -0.43;
  return ui::TextStyle{.color = color,
                       .fontSize = OnboardingSystemAlertV9::pt(size),
                       .fontWeight = weight,
                       .letterSpacing = OnboardingSystemAlertV9::pt(tracking),
                       .height = height,
                       .fontFamily = kOnboardingV9SystemFont,
                       .decoration = ui::TextDecoration::none};
}

// Takes a part of the card out of both touch handling and the accessibility tree while it stays
// visible. Used for the texts and for the buttons that are not the target.
ui::WidgetPtr hidden(ui::WidgetPtr child) {
  return ui::IgnorePointer({.child = ui::ExcludeSemantics({.child = std::move(child)})});
}

class OnboardingSystemAlertV9State final : public ui::State<OnboardingSystemAlertV9> {
 public:
  void initState() override {
    // Created here because didChangeDependencies(), which runs next, already starts or stops it.
    nudge_ = ui::AnimationController::create(vsync(), {.duration = OnboardingSystemAlertV9::kNudge});
    if (widget().args.centred) {
      // The shift depends on where layout puts the ring, which is unknown until a frame has been
      // laid out, so a ticker measures repeatedly instead of once here.
      centring_ = vsync().createTicker([this](core::Duration) { measure(); });
      // A measure each frame, no motion of its own: nothing for a picture to wait on.
      centring_->setCycle(core::Duration::milliseconds(1));
      centring_->start();
    }
  }

  void didChangeDependencies() override {
    // Runs again when the media settings change, so switching reduced motion on stops the arrow
    // and switching it off sets it going again.
    const bool reduced = ui::MediaQuery::maybeOf(context()) && ui::MediaQuery::disableAnimationsOf(context());
    // The isAnimating() test keeps an unrelated dependency change from restarting a bob already
    // under way. The repeat has no natural end, hence the unawaited future.
    if (reduced)
      nudge_->stop();
    else if (!nudge_->isAnimating())
      runtime::unawaited(nudge_->repeat(std::nullopt, std::nullopt, true), "alert arrow");
  }

  void dispose() override {
    // The ticker exists only for a centred alert. It goes first, so no further measure() can run
    // on a state being torn down.
    if (centring_) centring_->stop();
    centring_.reset();
    nudge_->dispose();
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& a = widget().args;
    const Look look = a.look.value_or(OnboardingSystemAlertStyleV9::current());
    const bool rtl = ui::Directionality::of(context) == ui::TextDirection::rtl;
    const double ringPadding = onboardingV9Size(8);
    constexpr double kRingBorder = 2;
    // The ring's corner radius is the card's plus the padding, which keeps the gap even round the
    // corners: 37 and 8 give 45 at full size. The key lets measure() find this box, so the arrow
    // below does not count towards the centre.
    ui::WidgetPtr ring = ui::Container({.padding = ui::EdgeInsets::all(ringPadding),
                                        .decoration = ui::BoxDecoration{.border = ui::Border::all(OnboardingV9Colors::coral, kRingBorder),
                                                                        .borderRadius = ui::BorderRadius::circular(ringPadding + cardRadius(look))},
                                        .child = card(look),
                                        .key = ringKey_});
    // Padding and border add to both sides of the card: at full size a 320 card gives 320 + 2 * (8
    // + 2) = 340.
    const double ringWidth = cardWidth(look) + 2 * (ringPadding + kRingBorder);
    // The arrow's centre: under the end-side half's middle when two buttons stand side by side
    // (three quarters across, a quarter in right-to-left text); else centred.
    const double arrowSide = onboardingV9Size(46), bob = onboardingV9Size(6);
    const bool centredArrow = a.buttons.size() <= 1 || OnboardingSystemAlertV9::stacks(a);
    const double arrowCentre = centredArrow ? 0.5 : (rtl ? 0.25 : 0.75);
    auto nudge = nudge_;
    // The painted arrow is passed as the child, so a tick rebuilds just the translation around it.
    // Halfway through the cycle the curve gives 0.5, which moves a bob of 6 down by 3.
    ui::WidgetPtr bobbing = ui::AnimatedBuilder(
        {.listenable = nudge,
         .builder = [nudge, bob](ui::BuildContext&, const ui::WidgetPtr& child) -> ui::WidgetPtr {
           return ui::Transform::translate({0, bob * ui::Curves::easeInOut->transform(nudge->value())}, child);
         },
         .child = ui::ExcludeSemantics({.child = ui::CustomPaint(
             {.painter = std::make_shared<onboarding_v9::CurvedArrowPainter>(OnboardingV9Colors::coral, rtl),
              .size = {arrowSide, arrowSide}})})});
    // Positions are measured from the left edge in both text directions, since arrowCentre is
    // already mirrored. For a 340 ring and a 46 arrow, 0.75 gives 255 - 23 = 232 of left padding,
    // 0.25 gives 62 and 0.5 gives 147. The clamp keeps the padding from going negative on a very
    // narrow ring.
    ui::WidgetPtr arrow = ui::SizedBox(
        {.width = ringWidth,
         .child = ui::Padding({.padding = ui::EdgeInsets::only(std::max(0.0, arrowCentre * ringWidth - arrowSide / 2)),
                               .child = ui::Align({.alignment = ui::Alignment::centerLeft(), .child = bobbing})})});
    ui::WidgetPtr alert = ui::Column({.children = {ring, arrow}, .mainAxisSize = ui::MainAxisSize::min});
    if (!a.centred) return alert;
    // Not measured yet: zero opacity still takes part in layout, which measure() needs, and hides
    // the jump to the final place.
    if (!shift_) return ui::Opacity({.opacity = 0, .child = alert});
    return ui::Transform::translate({0, *shift_}, alert);
  }

 private:
  ui::WidgetPtr button(size_t i, ui::WidgetPtr face) {
    const auto& target = widget().args.target;
    // An index that matches no button leaves them all inert.
    if (int(i) != target.index) return hidden(std::move(face));
    // One accessibility node stands for the button. The face's own text is excluded in favour of
    // target.label, and the detector stays out of the tree so that the tap is not offered twice.
    // An empty onTap shows as disabled.
    return ui::Semantics({.label = target.label,
                          .button = true,
                          .enabled = bool(target.onTap),
                          .onTap = target.onTap,
                          .excludeSemantics = true,
                          .child = ui::GestureDetector({.onTap = target.onTap,
                                                        .behavior = ui::HitTestBehavior::opaque,
                                                        .excludeFromSemantics = true,
                                                        .child = std::move(face),
                                                        .key = ui::Key(target.key)})});
  }

  // One line; a label longer than its button (French, Turkish) is scaled down rather than cut.
  ui::WidgetPtr label(const std::string& text, ui::TextStyle style) {
    return ui::FittedBox({.fit = ui::BoxFit::scaleDown,
                          .child = ui::Text(text, {.style = style,
                                                   .textAlign = ui::TextAlign::center,
                                                   .softWrap = false,
                                                   .overflow = ui::TextOverflow::ellipsis,
                                                   .maxLines = 1})});
  }

  ui::WidgetPtr card(Look look) {
    return look == OnboardingSystemAlertStyleV9::classic ? classicCard() : glassCard(look);
  }

  // The card's layers, bottom to top: the shadow, the blurred backdrop tinted with the fill,
  // the border (ignoring touches), the content.
  ui::WidgetPtr layered(Look look, double sigma, ui::Color fill, std::optional<ui::Color> border, bool shadow, ui::WidgetPtr content) {
    // The fill layers take their size from the stack, and the stack takes its height from the
    // content, the one child that is not positioned. The card thus grows with its text at a fixed
    // width.
    const double radius = cardRadius(look);
    const auto corners = ui::BorderRadius::circular(radius);
    ui::WidgetList layers;
    if (shadow)
      layers.push_back(ui::Positioned::fill(ui::DecoratedBox(
          {.decoration = {.borderRadius = corners,
                          .boxShadow = {ui::BoxShadow{.color = ui::Colors::black.withOpacity(0.18), .offset = {0, 10}, .blurRadius = 30}}}})));
    layers.push_back(ui::Positioned::fill(ui::BackdropBlur(
        {.sigma = sigma, .borderRadius = corners, .child = ui::DecoratedBox({.decoration = {.color = fill, .borderRadius = corners}})})));
    if (border)
      layers.push_back(ui::Positioned::fill(ui::IgnorePointer(
          {.child = ui::DecoratedBox({.decoration = {.border = ui::Border::all(*border, 1), .borderRadius = corners}})})));
    // Last, so it is painted on top and its target button is first in line for touches.
    layers.push_back(std::move(content));
    // Clipping is off because the shadow, offset by 10 and blurred by 30, reaches beyond the
    // card's bounds.
    return ui::SizedBox({.width = cardWidth(look), .child = ui::Stack({.children = std::move(layers), .clipBehavior = ui::Clip::none})});
  }

  ui::WidgetPtr glassCard(Look look) {
    const auto& a = widget().args;
    const Glass g = glassOf(look);
    using P = OnboardingSystemAlertV9;
    // These 14 add to the 16 of the card's own padding, so the texts start 30 from the edge while
    // the buttons start at 16.
    ui::WidgetPtr texts = hidden(ui::Padding(
        {.padding = ui::EdgeInsets::symmetric(P::pt(14), 0),
         .child = ui::Column({.children = {ui::Text(a.title, {.style = systemText(ui::Colors::black, 17, ui::FontWeight::w600, 1.25)}),
                                           ui::SizedBox({.height = P::pt(8)}),
                                           ui::Text(a.body, {.style = systemText(g.body, 15, ui::FontWeight::w400, 1.3)})},
                              .mainAxisSize = ui::MainAxisSize::min,
                              .crossAxisAlignment = ui::CrossAxisAlignment::start})}));
    ui::WidgetList buttons;
    const bool stacked = P::stacks(a);
    for (size_t i = 0; i < a.buttons.size(); ++i) {
      // With no preferred index, or one outside the list, every button gets the plain look. This
      // affects colours only; which button can be tapped is decided in button().
      const bool preferred = a.preferred && size_t(*a.preferred) == i;
      ui::WidgetPtr capsule = ui::Container(
          {.alignment = ui::Alignment::center(),
           .padding = ui::EdgeInsets::symmetric(P::pt(8), 0),
           .decoration = ui::BoxDecoration{.color = preferred ? kPreferredFill : g.plainButton,
                                           .borderRadius = ui::BorderRadius::circular(P::pt(48) / 2)},
           .height = P::pt(48),
           .child = label(a.buttons[i], systemText(preferred ? ui::Colors::white : ui::Colors::black, 17, ui::FontWeight::w500))});
      // The gap runs along the layout's axis: 8 high between stacked buttons, 8 wide between those
      // side by side.
      if (i > 0) buttons.push_back(ui::SizedBox({.width = stacked ? 0.0 : P::pt(8), .height = stacked ? P::pt(8) : 0.0}));
      ui::WidgetPtr b = button(i, capsule);
      // Side by side the buttons share the width equally: a 320 card less 32 of padding and an 8
      // gap leaves 140 for each of two. Stacked ones must not be Expanded, as the column has no
      // fixed height to divide; its stretch alignment gives them full width.
      buttons.push_back(stacked ? b : ui::WidgetPtr(ui::Expanded({.child = b})));
    }
    ui::WidgetPtr row = stacked ? ui::WidgetPtr(ui::Column({.children = std::move(buttons),
                                                           .mainAxisSize = ui::MainAxisSize::min,
                                                           .crossAxisAlignment = ui::CrossAxisAlignment::stretch}))
                                : ui::WidgetPtr(ui::Row({.children = std::move(buttons)}));
    ui::WidgetPtr content = ui::Padding(
        {.padding = ui::EdgeInsets::only(P::pt(16), P::pt(22), P::pt(16), P::pt(16)),
         .child = ui::Column({.children = {texts, ui::SizedBox({.height = P::pt(20)}), row},
                              .mainAxisSize = ui::MainAxisSize::min,
                              .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
    return layered(look, 30, g.fill, g.border, true, content);
  }

  ui::WidgetPtr classicCard() {
    const auto& a = widget().args;
    using P = OnboardingSystemAlertV9;
    const Look look = OnboardingSystemAlertStyleV9::classic;
    // The line is 0.5 thick and is not scaled by pt(). Its other side is infinite and fills
    // whatever bound the parent sets.
    auto hairline = [](bool vertical) -> ui::WidgetPtr {
      return ui::ColoredBox({.color = kClassicHairline,
                             .child = ui::SizedBox({.width = vertical ? 0.5 : ui::kInfinity, .height = vertical ? ui::kInfinity : 0.5})});
    };
    ui::WidgetPtr texts = hidden(ui::Padding(
        {.padding = ui::EdgeInsets::symmetric(P::pt(16), P::pt(20)),
         .child = ui::Column({.children = {ui::Text(a.title, {.style = systemText(ui::Colors::black, 17, ui::FontWeight::w600, 1.25),
                                                              .textAlign = ui::TextAlign::center}),
                                           ui::SizedBox({.height = P::pt(4)}),
                                           ui::Text(a.body, {.style = systemText(ui::Colors::black, 13, ui::FontWeight::w400, 1.23),
                                                             .textAlign = ui::TextAlign::center})},
                              .mainAxisSize = ui::MainAxisSize::min,
                              .crossAxisAlignment = ui::CrossAxisAlignment::center})}));
    const bool stacked = P::stacks(a);
    ui::WidgetList buttons;
    for (size_t i = 0; i < a.buttons.size(); ++i) {
      // The vertical line needs the 44 high box, because a row passes on no height limit of its
      // own here and the line would ask for infinity. A horizontal one is bounded by the card's
      // width.
      if (i > 0) buttons.push_back(stacked ? hairline(false) : ui::WidgetPtr(ui::SizedBox({.height = P::pt(44), .child = hairline(true)})));
      // The face has no fill, so it is the opaque hit test in button() that makes the whole area
      // tappable and not just the text. The preferred index is not read in this look.
      ui::WidgetPtr face = ui::Container({.alignment = ui::Alignment::center(),
                                          .padding = ui::EdgeInsets::symmetric(P::pt(8), 0),
                                          .height = P::pt(44),
                                          .child = label(a.buttons[i], systemText(kClassicButton, 17, ui::FontWeight::w400))});
      ui::WidgetPtr b = button(i, face);
      buttons.push_back(stacked ? b : ui::WidgetPtr(ui::Expanded({.child = b})));
    }
    ui::WidgetPtr group = stacked ? ui::WidgetPtr(ui::Column({.children = std::move(buttons),
                                                             .mainAxisSize = ui::MainAxisSize::min,
                                                             .crossAxisAlignment = ui::CrossAxisAlignment::stretch}))
                                  : ui::WidgetPtr(ui::Row({.children = std::move(buttons)}));
    ui::WidgetPtr content = ui::Column({.children = {texts, hairline(false), group},
                                        .mainAxisSize = ui::MainAxisSize::min,
                                        .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
    return layered(look, 25, kClassicFill, std::nullopt, false, content);
  }

  // One frame of the centring: the ring's centre against the screen's middle.
  void measure() {
    // A tick may come before the ring has been built or laid out; both early returns simply leave
    // the work to the next frame.
    if (!mounted()) return;
    ui::BuildContext* ringContext = ringKey_.currentContext();
    ui::RenderObject* box = ringContext ? ringContext->findRenderObject() : nullptr;
    if (!box || !box->hasSize()) return;
    // The global position already includes the shift applied by build(), so it is taken off again
    // to get the unshifted centre. On an 800 high screen with the ring at 430, wanted is -30; next
    // frame the ring reads 400, and 400 + 30 gives 430 and -30 again. Without the subtraction the
    // second result would be 0 and the alert would jump back.
    const double centre = box->localToGlobal({0, box->size().height / 2}).dy - shift_.value_or(0);
    const double wanted = ui::MediaQuery::sizeOf(context()).height / 2 - centre;
    // Differences of up to half a unit count as settled, which avoids rebuilds over rounding. The
    // ticker stops once more than kStableFrames such frames have come in a row; nothing starts it
    // again, so shift_ then keeps its value.
    if (shift_ && std::abs(wanted - *shift_) <= 0.5) {
      if (++stableFrames_ > OnboardingSystemAlertV9::kStableFrames) centring_->stop();
      return;
    }
    // Any real move starts the count over, so a layout still changing, such as one sliding in, is
    // followed until it rests.
    stableFrames_ = 0;
    setState([&] { shift_ = wanted; });
  }

  ui::GlobalKey<> ringKey_;
  // Vertical offset that brings the ring to the middle. Empty means not measured yet, which
  // build() shows as an invisible alert.
  std::optional<double> shift_;
  int stableFrames_ = 0;
  std::unique_ptr<ui::Ticker> centring_;
  ui::AnimationControllerPtr nudge_;
};

}  // namespace

// Reads the first run of digits as the major version: "18.4" gives 18 and classic, "26.1" gives
// glass26, "27.0" gives glass27. Text before the digits is skipped, and whatever follows them is
// ignored.
OnboardingSystemAlertStyleV9::Value OnboardingSystemAlertStyleV9::resolve(std::string_view text) {
  const auto begin = std::find_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  const auto end = std::find_if(begin, text.end(), [](char c) { return c < '0' || c > '9'; });
  int major = 0;
  // The empty case must be tested first, since begin may be the end iterator and could not be
  // dereferenced. No digits, or a number too large for int, falls back to the newest look.
  if (begin == end || std::from_chars(&*begin, &*begin + (end - begin), major).ec != std::errc()) return glass27;
  if (major < 26) return classic;
  return major == 26 ? glass26 : glass27;
}

OnboardingSystemAlertStyleV9::Value OnboardingSystemAlertStyleV9::current() {
  // Resolved on the first call and kept for the life of the process, as the system version does
  // not change while it runs.
  static const Value look = resolve(platform::Device::info().systemVersion);
  return look;
}

// Scales a positive design size down on screens shorter than the reference but never up: at 0.9 of
// the reference height 320 becomes 288, at 1.1 it stays 320.
double OnboardingSystemAlertV9::pt(double x) { return std::min(x, x * Dimensions::designHeight() / Dimensions::kReferenceHeight); }

std::unique_ptr<ui::StateBase> OnboardingSystemAlertV9::createState() const {
  return std::make_unique<OnboardingSystemAlertV9State>();
}

namespace onboarding_v9 {

void CurvedArrowPainter::paint(ui::Canvas& canvas, ui::Size size) const {
  const double w = size.width, h = size.height;
  canvas.save();
  // Translating by the width and then flipping maps x to w - x, so the tip at 0.38 w lands at 0.62
  // w. The save and restore around the drawing keep the flip from reaching later painting.
  if (mirrored) {
    canvas.translate(w, 0);
    canvas.scale(-1, 1);
  }
  ui::Paint p = ui::Paint::stroke(color, 0.075 * w);
  p.strokeCap = ui::StrokeCap::round;
  p.strokeJoin = ui::StrokeJoin::round;
  const ui::Offset tip{0.38 * w, 0.16 * h};
  ui::Path shaft;
  shaft.moveTo(0.66 * w, 0.86 * h);
  // The shaft starts at the lower right and bends through a control point at the far left, so it
  // arrives at the tip heading up and slightly right.
  shaft.quadraticBezierTo(0.2 * w, 0.84 * h, tip.dx, tip.dy);
  canvas.drawPath(shaft, p);
  // The head leans slightly right of straight up.
  const double a = std::numbers::pi / 2 - 0.28;
  ui::Path head;
  // Two strokes of 0.2 w run back from the tip, 36 degrees to either side of the head's axis. At a
  // width of 46 they are 9.2 long.
  for (double theta : {-std::numbers::pi / 5 - a, std::numbers::pi / 5 - a}) {
    head.moveTo(tip.dx, tip.dy);
    head.lineTo(tip.dx - 0.2 * w * std::cos(theta), tip.dy - 0.2 * w * std::sin(theta));
  }
  canvas.drawPath(head, p);
  canvas.restore();
}

bool CurvedArrowPainter::shouldRepaint(const ui::CustomPainter& old) const {
  const auto* o = dynamic_cast<const CurvedArrowPainter*>(&old);
  return !o || o->mirrored != mirrored;
}

}  // namespace onboarding_v9

}  // namespace tessarin
