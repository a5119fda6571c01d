/*
 * Builds the shared sheet and page frames, fits text and mock cards into their boxes, and runs the
 * animated pieces: ring, vector animation, warning banner and splash sky. Many sizes are asked
 * from Dimensions during build, so a new scale shows only after a rebuild. Layout closures hold
 * copies of what they need, because they run later than the build that made them. The ring and the
 * vector animation own a controller from initState to dispose. The switch to a fallback image and
 * the banner's dismissal end later than the call that starts them, so both check the lifetime
 * token first.
 */
#include "tessarin/widgets/frames.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <variant>

#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/animation/curves.h"
#include "ui/painting/text_layout.h"
#include "ui/raster/vector_animation.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/transitions.h"

namespace tessarin {
namespace {

double frameScaled(double v) { return Dimensions::dynamicSizeOf(v); }
constexpr ui::Color kWhite{0xFFFFFFFF};

// The rounded close cross of the back button.
class CrossPainter : public ui::CustomPainter {
 public:
  void paint(ui::Canvas& canvas, ui::Size size) const override {
    ui::Paint p = ui::Paint::stroke(ui::Color(0xFF828E9C), std::max(1.5, size.width / 7));
    // The stroke follows the size but stays at least 1.5: a 15 wide cross gets about 2.1, one of 7
    // gets 1.5. The 15% inset leaves room for the round caps inside the box.
    p.strokeCap = ui::StrokeCap::round;
    double i = size.width * 0.15;
    canvas.drawLine({i, i}, {size.width - i, size.height - i}, p);
    canvas.drawLine({size.width - i, i}, {i, size.height - i}, p);
  }
  // The painter has no fields, so a new instance draws just what the old one drew.
  bool shouldRepaint(const ui::CustomPainter&) const override { return false; }
};

ui::WidgetPtr backGlyph(const std::optional<ui::IconData>& icon, double size) {
  if (icon) return ui::Icon(*icon, {.size = size, .color = ui::Color(0xFF828E9C)});
  return ui::CustomPaint({.painter = std::make_shared<CrossPainter>(), .size = ui::Size(size, size)});
}

}  // namespace

// --- the sheet frame ---

double BottomSheetWidget::sheetHeight(double S, double K, double heightRatio) {
  // The sheet takes its share of S unless the keyboard leaves less. With S 800 and K 300, a ratio
  // of 0.9 asks for 720 and gets 500, while 0.5 keeps its 400. A K larger than S gives 0, not a
  // negative height.
  double r = std::clamp(heightRatio, 0.0, 1.0);
  return std::min(S * r, std::max(0.0, S - K));
}

ui::WidgetPtr BottomSheetWidget::build(ui::BuildContext& context) const {
  const auto& media = ui::MediaQuery::of(context);
  double S = media.size.height - media.padding.top - media.padding.bottom;
  double K = media.viewInsets.bottom;
  double height = sheetHeight(S, K, args.heightRatio);
  auto* l10n = AppLocalizations::of(context);
  bool center = args.centerHeader;
  auto align = center ? ui::CrossAxisAlignment::center : ui::CrossAxisAlignment::start;
  auto textAlign = center ? ui::TextAlign::center : ui::TextAlign::start;

  ui::WidgetList column;
  if (args.navigationTitle) {
    column.push_back(ui::Text(*args.navigationTitle,
                              {.style = ui::TextStyle{.color = ZandrelColor::peach, .fontSize = frameScaled(10),
                                                      .fontWeight = ui::FontWeight::w500, .height = 1.2,
                                                      .fontFamily = "Poppins"},
                               .textAlign = textAlign}));
    column.push_back(ui::SizedBox({.height = frameScaled(6)}));
  }
  ui::WidgetPtr title = ui::Semantics(
      {.header = true,
       .child = ui::Text(args.title, {.style = ui::TextStyle{.color = kWhite, .fontSize = frameScaled(24),
                                                             .fontWeight = ui::FontWeight::w500, .height = 1.2,
                                                             .fontFamily = "Poppins"},
                                      .textAlign = textAlign})});
  // A sheet without a title keeps the title's line but gives a screen reader no empty heading.
  if (args.title.empty()) title = ui::ExcludeSemantics({.child = std::move(title)});
  if (args.titleTrailing) {
    // Flexible makes a long title wrap, so the trailing widget keeps its own width instead of
    // being pushed out of the row.
    column.push_back(ui::Row({.children = {ui::Flexible({.child = title}), ui::SizedBox({.width = frameScaled(8)}),
                                           args.titleTrailing},
                              .mainAxisAlignment = center ? ui::MainAxisAlignment::center : ui::MainAxisAlignment::start}));
  } else {
    column.push_back(title);
  }
  if (!args.description.empty()) {
    column.push_back(ui::SizedBox({.height = frameScaled(8)}));
    column.push_back(ui::Text(args.description, {.style = ui::TextStyle{.color = kWhite.withOpacity(0.36),
                                                                        .fontSize = Dimensions::fontSize14()},
                                                 .textAlign = textAlign}));
  }
  // Expanded pushes the back button to the end edge. A centred header is therefore centred in the
  // space beside the button, not across the whole sheet.
  ui::WidgetList headerRow{ui::Expanded({.child = ui::Column({.children = std::move(column),
                                                              .mainAxisSize = ui::MainAxisSize::min,
                                                              .crossAxisAlignment = align})})};
  if (args.onBack) {
    // The caller's label wins, then the localized one; the fixed word serves when no localizations
    // are found above this context.
    std::string label = args.backSemanticsLabel ? *args.backSemanticsLabel : l10n ? l10n->back() : "back";
    headerRow.push_back(ui::SizedBox({.width = frameScaled(12)}));
    // The touch target stays 44 by 44 whatever the scale, while the circle inside follows it.
    // Opaque hit testing makes the empty rim around the circle answer taps too, and
    // excludeSemantics leaves the label as the one thing read out.
    headerRow.push_back(ui::Semantics(
        {.label = label,
         .button = true,
         .excludeSemantics = true,
         .child = ui::GestureDetector(
             {.onTap = args.onBack,
              .behavior = ui::HitTestBehavior::opaque,
              .child = ui::SizedBox(
                  {.width = 44.0,
                   .height = 44.0,
                   .child = ui::Center({.child = ui::Container(
                                            {.alignment = ui::Alignment::center(),
                                             .decoration = ui::BoxDecoration{.color = ZandrelColor::navy,
                                                                             .shape = ui::BoxShape::circle},
                                             .width = frameScaled(32),
                                             .height = frameScaled(32),
                                             .child = backGlyph(args.backIcon, frameScaled(15))})})})})}));
  }
  ui::WidgetPtr header = ui::Padding(
      {.padding = ui::EdgeInsetsDirectional{frameScaled(30), frameScaled(27), frameScaled(30),
                                            frameScaled(args.description.empty() ? 8 : 20)}
                      .resolve(ui::Directionality::of(context)),
       .child = ui::Row({.children = std::move(headerRow),
                         .crossAxisAlignment = center ? ui::CrossAxisAlignment::center : ui::CrossAxisAlignment::start})});

  double a = frameScaled(24);
  // Without a footer the scrolled content itself must clear the system inset: a gap of 24 over an
  // inset of 34 becomes 34. With a footer, the footer's own padding adds that inset, so counting
  // it here would double it.
  if (!args.footer) a = std::max(a, media.padding.bottom);
  ui::WidgetPtr body = args.body;
  ui::WidgetPtr scrolling;
  if (args.bodyFillsRemaining) {
    // A scroll view gives its child unbounded height, in which Expanded cannot work;
    // IntrinsicHeight gives the column a definite one. The minimum stretches a short body to the
    // end of the viewport without making it scroll: 500 of height less a gap of 24 gives 476. A
    // taller body grows past the minimum and scrolls. An unbounded maxHeight falls back to a
    // minimum of 0.
    scrolling = ui::LayoutBuilder([header, body, a](ui::BuildContext&, const ui::BoxConstraints& c) -> ui::WidgetPtr {
      double min = std::isfinite(c.maxHeight) ? std::max(0.0, c.maxHeight - a) : 0.0;
      return ui::SingleChildScrollView(
          {.padding = ui::EdgeInsets::only(0, 0, 0, a),
           .child = ui::ConstrainedBox(
               {.constraints = ui::BoxConstraints(0, ui::kInfinity, min, ui::kInfinity),
                .child = ui::IntrinsicHeight(ui::Column(
                    {.children = {header, ui::Expanded({.child = body})},
                     .crossAxisAlignment = ui::CrossAxisAlignment::stretch}))})});
    });
  } else {
    scrolling = ui::SingleChildScrollView(
        {.padding = ui::EdgeInsets::only(0, 0, 0, a),
         .child = ui::Column({.children = {header, body}, .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
  }
  // Only this part flexes and scrolls; the footer is a sibling below it and so stays in view.
  ui::WidgetList parts{ui::Expanded({.child = scrolling})};
  if (args.footer)
    parts.push_back(ui::Padding({.padding = ui::EdgeInsets::only(0, 0, 0, frameScaled(12) + media.padding.bottom),
                                 .child = args.footer}));
  // The padding lifts the sheet above the keyboard. As sheetHeight never returns more than S less
  // K, or 0, a sheet of 500 over a keyboard of 300 still fits an S of 800. Only the padding is
  // animated; the box inside is given its new height at once.
  return ui::AnimatedPadding(
      {.padding = ui::EdgeInsets::only(0, 0, 0, K),
       .duration = core::Duration::milliseconds(180),
       .curve = ui::Curves::easeOut,
       .child = ui::SizedBox(
           {.width = ui::kInfinity,
            .height = height,
            .child = ui::DecoratedBox(
                {.decoration = {.color = ZandrelColor::sheetNavy,
                                .borderRadius = ui::BorderRadius::vertical(ui::Radius::circular(frameScaled(15)), {})},
                 .child = ui::Padding({.padding = ui::EdgeInsets::only(media.padding.left, 0, media.padding.right, 0),
                                       .child = ui::Column({.children = std::move(parts)})})})})});
}

// --- the page frame ---

ui::WidgetPtr PageWidget::build(ui::BuildContext&) const {
  ui::WidgetList layers{ui::SafeArea({.bottom = !args.bottom, .child = args.child})};
  if (args.locationHeader) {
    // The store is read only for pages that ask for the header, so other pages can be built
    // without one. A missing key, or a value that is not a bool, counts as off.
    auto manual = platform::SharedPrefs::getValue("manualMode");  // throws without a store
    bool on = manual && std::holds_alternative<bool>(*manual) && std::get<bool>(*manual);
    if (on && args.header) layers.push_back(ui::Align({.alignment = ui::Alignment::topCenter(), .child = args.header}));
  }
  return ui::ColoredBox({.color = ZandrelColor::sheetNavy,
                         .child = ui::Stack({.children = std::move(layers), .fit = ui::StackFit::expand})});
}

// --- fitting ---

ui::WidgetPtr ScaleDownToBox::build(ui::BuildContext&) const {
  ui::WidgetPtr c = child;
  // The child is laid out at exactly the box width and at least the box height, but may grow
  // taller; FittedBox then shrinks the whole result. In a 300 by 200 box a child 400 high is drawn
  // at half size, 150 wide, in the top start corner. Both maxima must be finite, since they also
  // serve as minimum sizes.
  return ui::LayoutBuilder([c](ui::BuildContext&, const ui::BoxConstraints& k) -> ui::WidgetPtr {
    return ui::FittedBox({.fit = ui::BoxFit::scaleDown,
                          .alignment = ui::AlignmentDirectional::topStart(),
                          .child = ui::ConstrainedBox({.constraints = ui::BoxConstraints(k.maxWidth, k.maxWidth,
                                                                                         k.maxHeight, ui::kInfinity),
                                                       .child = c})});
  });
}

ui::WidgetPtr MockNotificationFrame::build(ui::BuildContext& context) const {
  ui::WidgetPtr column = ui::MediaQuery(
      {.data = [&] {
         // Works on a copy, so only the cards lose the user's text scaling. They are laid out at a
         // fixed design width, where larger text would wrap differently.
         auto m = ui::MediaQuery::of(context);
         m.textScaler = ui::TextScaler::noScaling();
         return m;
       }(),
       .child = ui::SizedBox({.width = layout.designWidth,
                              .child = ui::Column({.children = cards, .mainAxisSize = ui::MainAxisSize::min})})});
  // Unlike scaleDown, contain also enlarges the cards when the space is wider than the design.
  ui::WidgetPtr fitted = ui::FittedBox({.fit = ui::BoxFit::contain, .child = column});
  // The infinite width fills whatever the cap allows: with a cap of 360, a space of 500 gives 360
  // and one of 320 gives 320.
  if (layout.maxWidth)
    fitted = ui::Center({.child = ui::ConstrainedBox(
                             {.constraints = ui::BoxConstraints(0, *layout.maxWidth, 0, ui::kInfinity),
                              .child = ui::SizedBox({.width = ui::kInfinity, .child = fitted})})});
  return ui::ExcludeSemantics({.child = fitted});
}

double OneLineIfNearlyFits::fitScale(double available, double naturalWidth) {
  // Empty text has no width to divide by; a factor of 1 sends it down the unscaled path.
  if (naturalWidth <= 0) return 1;
  // The 1.5% held back keeps a shrunken line from touching the limit. For 200 available and 220
  // needed the factor is 197 / 220, about 0.895.
  return available * 0.985 / naturalWidth;
}

ui::TextStyle OneLineIfNearlyFits::scaled(const ui::TextStyle& style, double s) {
  ui::TextStyle out = style;
  if (out.fontSize) *out.fontSize *= s;
  // The line height is a multiple of the font size, so it is divided to keep the line equally
  // tall: 20 at 1.2 is 24, and scaled by 0.9 it is 18 at about 1.33, again 24. Unset fields stay
  // unset and go on inheriting.
  if (out.height) *out.height /= s;
  if (out.letterSpacing) *out.letterSpacing *= s;
  return out;
}

ui::WidgetPtr OneLineIfNearlyFits::build(ui::BuildContext& context) const {
  auto direction = ui::Directionality::of(context);
  std::string t = text;
  ui::TextStyle st = style;
  int lines = maxLines;
  return ui::LayoutBuilder([t, st, lines, direction](ui::BuildContext&, const ui::BoxConstraints& c) -> ui::WidgetPtr {
    double w = ui::singleLineTextWidth(t, st, direction);
    double s = fitScale(c.maxWidth, w);
    // Shrinks only a near miss. With 200 available, text 220 wide is squeezed onto one line, while
    // text 250 wide gives 0.788 and wraps at full size over up to maxLines lines. At 1 or more it
    // already fits with the reserve, so its style is left alone.
    if (s >= 0.82 && s < 1)
      return ui::Text(t, {.style = scaled(st, s), .softWrap = false, .overflow = ui::TextOverflow::ellipsis, .maxLines = 1});
    return ui::Text(t, {.style = st, .overflow = ui::TextOverflow::ellipsis, .maxLines = lines});
  });
}

ui::WidgetPtr mockCardAppIcon() {
  // These sizes are plain numbers, not scaled ones, which suits cards that MockNotificationFrame
  // scales as a whole.
  return ui::Container({.alignment = ui::Alignment::center(),
                        .decoration = ui::BoxDecoration{.color = ui::Color(0xFF001A3E),
                                                        .borderRadius = ui::BorderRadius::circular(10)},
                        .width = 39.0,
                        .height = 39.0,
                        .child = ImageAssetWidget({.assetName = "crescent_logo.png", .height = 18.0, .width = 18.0})});
}

// --- the ring ---

void progress_ring::CircularProgressPainter::paint(ui::Canvas& canvas, ui::Size size) const {
  double v = currentProgress();
  // A stroke lies half on each side of its path, so half its width comes off to keep the ring
  // inside the box: 100 wide with a stroke of 8 gives a radius of 46. The width alone sets the
  // radius, so the box is expected to be square.
  double radius = (size.width - strokeWidth) / 2;
  if (radius <= 0) return;
  ui::Offset c(size.width / 2, size.height / 2);
  ui::Paint track = ui::Paint::stroke(trackColor, strokeWidth);
  track.strokeCap = ui::StrokeCap::round;
  if (trackColor.alpha() > 0) canvas.drawCircle(c, radius, track);
  if (v <= 0) return;
  ui::Paint arc = ui::Paint::stroke(color, strokeWidth);
  arc.strokeCap = ui::StrokeCap::round;
  // Angle 0 points right, so minus a quarter turn starts the arc at the top. It runs clockwise:
  // 0.25 ends at the right-hand side, 1 closes the ring.
  canvas.drawArc(ui::Rect::fromCircle(c, radius), -std::numbers::pi / 2, v * 2 * std::numbers::pi, false, arc);
}

bool progress_ring::CircularProgressPainter::shouldRepaint(const ui::CustomPainter& old) const {
  auto* o = dynamic_cast<const CircularProgressPainter*>(&old);
  // The animation object is compared as well as the value: retarget makes a new one, which may
  // show the same progress as the old at this moment.
  return !o || o->currentProgress() != currentProgress() || o->strokeWidth != strokeWidth || o->color != color ||
         o->trackColor != trackColor || o->animation != animation;
}

namespace {

class AnimatedCircularProgressState : public ui::State<AnimatedCircularProgress> {
 public:
  ui::AnimationControllerPtr controller;
  double previous = 0;
  ui::AnimationPtr<double> value;

  // Starts a fresh run of the shared controller between two progress values; halfway along the
  // eased curve, 0.2 to 0.7 stands at 0.45. The controller must exist before this is called, which
  // is why initState creates it first.
  void retarget(double from, double to) {
    previous = from;
    value = std::make_shared<ui::TweenAnimation<double>>(
        controller, [from, to](double t) { return from + (to - from) * t; }, ui::Curves::easeOutCubic);
    // With no time to animate, the value jumps straight to the target.
    if (controller->duration && *controller->duration <= core::Duration::zero()) {
      controller->setValue(1);
      return;
    }
    // Starting at 0.0 replays from the beginning even when the last run had ended at 1.
    runtime::unawaited(controller->forward(0.0));
  }
  void initState() override {
    controller = ui::AnimationController::create(vsync(), {.duration = widget().args.duration});
    retarget(widget().args.from.value_or(0), widget().args.progress);
  }
  void didUpdateWidget(const AnimatedCircularProgress& old) override {
    // From the old target, not from what is shown now.
    if (old.args.progress != widget().args.progress) retarget(old.args.progress, widget().args.progress);
  }
  void dispose() override { controller->dispose(); }
  ui::WidgetPtr build(ui::BuildContext&) override {
    const auto& a = widget().args;
    // The painter listens to the animation, so a tick repaints the ring without another build.
    // After a retarget, the build that follows didUpdateWidget hands the new animation to a new
    // painter.
    auto painter = std::make_shared<progress_ring::CircularProgressPainter>(0, a.strokeWidth, a.progressColor, a.trackColor,
                                                                             ui::Listenable(value));
    painter->animation = value;
    return ui::CustomPaint({.painter = painter, .size = ui::Size(a.diameter, a.diameter)});
  }
};

class ZandrelLottieMediaState : public ui::State<ZandrelLottieMedia> {
 public:
  ui::AnimationControllerPtr controller;
  // Playback needs loaded set and both failed and animationsDisabled clear. Nothing here clears
  // failed, loaded or completedOnce again, so a failure keeps the fallback for the life of this
  // state.
  bool loaded = false, failed = false, animationsDisabled = false, completedOnce = false;

  void initState() override {
    controller = ui::AnimationController::create(vsync());
    // Capturing this without a lifetime check works because the state owns the controller and
    // disposes it with itself.
    controller->addStatusListener([this](ui::AnimationStatus s) {
      if (s == ui::AnimationStatus::completed) completedOnce = true;
    });
  }
  void didChangeDependencies() override {
    bool disabled = ui::MediaQuery::disableAnimationsOf(context());
    // This also runs for other dependency changes, so only a real flip of the setting goes
    // further. As the flag starts out false, a first call with animations allowed returns here and
    // playback waits for onLoaded.
    if (disabled == animationsDisabled) return;
    animationsDisabled = disabled;
    if (disabled) {
      controller->stop();
    } else {
      startIfReady();
    }
  }
  void startIfReady() {
    // Reached both from loading and from animations being allowed again, in either order;
    // whichever comes last starts playback. A running animation is not restarted.
    if (!loaded || animationsDisabled || failed || controller->isAnimating()) return;
    // An animation that has played through once goes to its last frame instead of playing again.
    // One that was stopped midway continues from where it stood.
    if (completedOnce) {
      controller->setValue(1);
    } else {
      runtime::unawaited(controller->forward());
    }
  }
  void onLoaded(core::Duration d) {
    // The controller is created without a duration, so it must get one before startIfReady can
    // call forward.
    controller->duration = d;
    loaded = true;
    startIfReady();
  }
  void onError() {
    auto alive = lifetime();
    // setState is not allowed while widgets are being built, so the switch to the fallback waits
    // for the end of the frame. By then the state may be gone, or an earlier report may have set
    // failed already.
    ui::Binding::instance().addPostFrameCallback([this, alive](core::Duration) {
      if (alive.expired() || !mounted() || failed) return;
      setState([this] { failed = true; });
      controller->stop();
    });
  }
  void dispose() override { controller->dispose(); }
  ui::WidgetPtr build(ui::BuildContext&) override {
    const auto& a = widget().args;
    ui::WidgetPtr content;
    // The fallback takes the place of the animation view, so when animations are allowed again the
    // view is built anew. The semantics label below covers both cases.
    if (animationsDisabled || failed) {
      content = ui::Image::asset(a.fallback, {.fit = ui::BoxFit::contain, .excludeFromSemantics = true,
                                              .key = ui::Key("fallback-" + a.fallback)});
    } else {
      content = ui::raster::VectorAnimationView({.asset = a.asset,
                                                 .progress = controller,
                                                 .fit = ui::BoxFit::contain,
                                                 .onLoaded = [this](core::Duration d) { onLoaded(d); },
                                                 .onError = [this] { onError(); }});
    }
    return ui::Semantics({.label = a.semanticsLabel,
                          .image = true,
                          .excludeSemantics = true,
                          .child = ui::RepaintBoundary(ui::SizedBox({.width = ui::kInfinity, .height = a.height,
                                                                     .child = content}))});
  }
};

class WarningBannerState : public ui::State<WarningBanner> {
 public:
  bool visible = false;
  // Copied once: a later change of initiallyVisible does not bring a dismissed banner back.
  void initState() override { visible = widget().args.initiallyVisible; }

  // Stores false under the key first and hides the banner afterwards, so it stays visible if the
  // write throws. Without a key it is hidden for this state only. The lifetime token is taken
  // before the wait, since the state may be disposed of meanwhile. The key is never read back
  // here: a new state goes by initiallyVisible.
  runtime::Future<void> dismiss() {
    auto alive = lifetime();
    const auto& key = widget().args.prefsKey;
    if (key) co_await platform::SharedPrefs::instance().setBool(*key, false);
    if (!alive.expired() && mounted()) setState([this] { visible = false; });
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    if (!visible) return ui::SizedBox::shrink();
    const auto& a = widget().args;
    ui::Color ink = ZandrelColor::sheetNavy;
    ui::WidgetPtr card = ui::Container(
        {.padding = ui::EdgeInsets::symmetric(frameScaled(14), frameScaled(10)),
         .decoration = ui::BoxDecoration{.color = ZandrelColor::coral, .borderRadius = ui::BorderRadius::circular(frameScaled(10))},
         .child = ui::Column(
             {.children = {ui::Row({.children = {ImageAssetWidget({.assetName = "warning_symbol_blue.png",
                                                                   .height = frameScaled(13), .width = frameScaled(14.4)}),
                                                 ui::SizedBox({.width = frameScaled(8)}),
                                                 ui::Expanded({.child = SmallTextWidget(
                                                                   {.color = ink, .text = a.title,
                                                                    .fontSize = Dimensions::fontSize13(),
                                                                    .fontWeight = ui::FontWeight::w600})})}}),
                           ui::SizedBox({.height = frameScaled(5)}),
                           ui::Text(a.helpText, {.style = ui::TextStyle{.color = ink, .fontSize = Dimensions::fontSize13(),
                                                                         .fontWeight = ui::FontWeight::w500}})},
              .crossAxisAlignment = ui::CrossAxisAlignment::start})});
    ui::WidgetList layers{card};
    if (a.isDismissible) {
      auto* l10n = AppLocalizations::of(context);
      // The card is the only unpositioned layer and so sets the size of the stack; the cross lies
      // over its top right corner. The label includes the banner's title, which tells several
      // banners apart for a screen reader.
      layers.push_back(ui::Positioned(
          {.top = 5.0,
           .right = 5.0,
           .child = ui::Semantics({.label = l10n ? l10n->setupDismissCard(a.title) : a.title,
                                   .button = true,
                                   .excludeSemantics = true,
                                   .child = ui::GestureDetector(
                                       {.onTap = [this] { runtime::unawaited(dismiss(), "dismissing a warning"); },
                                        .child = ImageAssetWidget({.assetName = "Close_symbol.png",
                                                                   .height = frameScaled(20), .width = frameScaled(20)})})})}));
    }
    return ui::Padding({.padding = ui::EdgeInsets::only(frameScaled(24), 20, frameScaled(24), 0),
                        .child = ui::Stack({.children = std::move(layers)})});
  }
};

}  // namespace

std::unique_ptr<ui::StateBase> AnimatedCircularProgress::createState() const {
  return std::make_unique<AnimatedCircularProgressState>();
}
std::unique_ptr<ui::StateBase> ZandrelLottieMedia::createState() const {
  return std::make_unique<ZandrelLottieMediaState>();
}
std::unique_ptr<ui::StateBase> WarningBanner::createState() const { return std::make_unique<WarningBannerState>(); }

ui::Path MyCustomClipper::getClip(ui::Size size) const {
  // The path is the full box, so the clip cuts only what a painter draws beyond its own bounds.
  ui::Path p;
  p.moveTo(0, 0);
  p.lineTo(size.width, 0);
  p.lineTo(size.width, size.height);
  p.lineTo(0, size.height);
  p.close();
  return p;
}

// --- the splash's stars ---

double ZandrelSplashPainter::starOpacity(const SplashStar& star, double t, bool reducedMotion) {
  // Without motion the star rests at its peak instead of at some chance point of its cycle.
  if (reducedMotion) return star.peakOpacity;
  double s = std::fmod(t * 5.5 + star.phase, star.period);
  // Runs smoothly from 0 to 1 at half the period and back to 0. With a peak of 0.9, a quarter of
  // the period gives 0.5 and half of it gives 0.9; the low point is 0.1, so the star never goes
  // out. The period must not be 0, or fmod yields NaN.
  double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * s / star.period);
  return 0.1 + (star.peakOpacity - 0.1) * w;
}

double ZandrelSplashPainter::shootingOpacity(double t) {
  // The shooting star uses only the first tenth of t. Within that tenth, p fades it in up to 0.16,
  // holds it until 0.22 and eases it out to 0 at 1. So t 0.008 is p 0.08 and opacity 0.5. The
  // curve starts from 1 at p 0.22, which avoids a jump.
  if (t >= 0.1) return 0;
  double p = std::clamp(t / 0.1, 0.0, 1.0);
  if (p <= 0.16) return p / 0.16;
  if (p <= 0.22) return 1;
  static const ui::Cubic easeOutQuad(0.25, 0.46, 0.45, 0.94);
  return easeOutQuad.transform(1 - (p - 0.22) / 0.78);
}

ui::Offset ZandrelSplashPainter::shootingStarHead(ui::Size size, double t) {
  double p = std::clamp(t / 0.1, 0.0, 1.0);
  double len = std::hypot(90.0, 50.0);
  ui::Offset dir(90 / len, 50 / len);
  // The smaller of the two limits sets the path's length. On a 400 by 800 canvas it is 380, taking
  // the head from (-130, 96) to about (202, 281). The start lies left of the canvas, so the star
  // enters from outside.
  double travel = std::min(0.95 * size.width, 0.52 * size.height) * p;
  return ui::Offset(-130, std::min(96.0, 0.12 * size.height)) + dir * travel;
}

void ZandrelSplashPainter::paint(ui::Canvas& canvas, ui::Size size) const {
  if (stars) {
    for (const auto& star : *stars) {
      int alpha = int(std::lround(std::clamp(starOpacity(star, t, reducedMotion), 0.0, 1.0) * 255));
      canvas.drawCircle(star.position, star.radius, ui::Paint::fill(kWhite.withAlpha(alpha)));
    }
  }
  // Reduced motion keeps the steady stars above and leaves out the shooting star.
  if (reducedMotion) return;
  double o = shootingOpacity(t);
  if (o <= 0) return;
  double len = std::hypot(90.0, 50.0);
  ui::Offset dir(90 / len, 50 / len);
  ui::Offset head = shootingStarHead(size, t), tail = head - dir * 118;
  ui::Paint line = ui::Paint::stroke(kWhite, 1.6);
  line.strokeCap = ui::StrokeCap::round;
  // The gradient needs the same two end points as the line, so the trail is clear at its tail and
  // reaches the head's opacity where the dot is drawn.
  line.shader = ui::Shader::linear(tail, head, {kWhite.withOpacity(0), kWhite.withOpacity(o)});
  canvas.drawLine(tail, head, line);
  canvas.drawCircle(head, 2.2, ui::Paint::fill(kWhite.withOpacity(o)));
}

bool ZandrelSplashPainter::shouldRepaint(const ui::CustomPainter& old) const {
  auto* o = dynamic_cast<const ZandrelSplashPainter*>(&old);
  return !o || o->stars != stars || o->t != t || o->reducedMotion != reducedMotion;
}

// --- the day curve ---

bool DayCurveView::weatherHides(bool featureEnabled, const std::optional<std::string>& condition) {
  // With the feature off the weather never hides anything. With it on, only an exact match from
  // the list keeps the curve: "clear" gives false, while an unlisted condition or none at all
  // gives true.
  if (!featureEnabled) return false;
  static const char* kShown[] = {"clear", "partlyCloudy", "mostlyCloudy", "breezy", "windy"};
  for (const char* c : kShown) {
    if (condition && *condition == c) return false;
  }
  return true;
}

ui::WidgetPtr DayCurveView::build(ui::BuildContext& context) const {
  const auto& media = ui::MediaQuery::of(context);
  double width = media.size.width - media.padding.left - media.padding.right;
  // Four elevenths of the height between the insets: 770 gives 280.
  double height = (media.size.height - media.padding.top - media.padding.bottom) * 4 / 11;
  // Stays null when no painter callback is given; the box below still gets the same size, so the
  // layout does not shift.
  ui::CustomPainterPtr painter;
  if (args.painter)
    painter = args.painter(args.color, weatherHides(args.weatherFeatureEnabled, args.weatherCondition), args.fajrTheme);
  return ui::ClipPath({.clipper = std::make_shared<MyCustomClipper>(),
                       .child = ui::CustomPaint({.painter = painter, .size = ui::Size(width, height)})});
}

}  // namespace tessarin
