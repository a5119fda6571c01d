/*
 * Shows a star field behind a centred wordmark and drives its motion from one repeating
 * controller. The layout gives a size, the size selects the cached stars, and each controller tick
 * builds a new painter from those stars and the current value. The reduced-motion setting is read
 * when dependencies change and decides whether the controller runs at all.
 */
#include "tessarin/components/zandrel_startup_splash.h"

#include <cstdint>

#include "runtime/future_utils.h"
#include "ui/animation/animation.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

std::vector<SplashStar> makeSplashStars(ui::Size size) {
  // 64-bit: a state times 9301 leaves the 32-bit range.
  int64_t x = 211;
  // The result is at least 0 and below 1. The first draw turns 211 into 2011808 mod 233280 =
  // 145568, or about 0.624, so a width of 400 puts the first star at x = 249.6.
  auto draw = [&x] {
    x = (x * 9301 + 49297) % 233280;
    return double(x) / 233280.0;
  };
  std::vector<SplashStar> stars;
  stars.reserve(ZandrelStartupSplash::kStarCount);
  for (int i = 0; i < ZandrelStartupSplash::kStarCount; ++i) {
    SplashStar s;
    // Every draw advances the shared state, so reordering, adding or removing one changes the
    // whole sky. The ranges are radius 0.25 to 1.55, phase 0 to 5, peak opacity 0.2 to 0.9 and
    // period 2.4 to 5.9, upper ends excluded.
    double px = draw() * size.width;
    double py = draw() * size.height;
    s.position = {px, py};
    s.radius = draw() * 1.3 + 0.25;
    s.phase = draw() * 5.0;
    s.peakOpacity = draw() * 0.7 + 0.2;
    s.period = draw() * 3.5 + 2.4;
    stars.push_back(s);
  }
  return stars;
}

std::unique_ptr<ui::StateBase> ZandrelStartupSplash::createState() const {
  return std::make_unique<ZandrelStartupSplashState>();
}

void ZandrelStartupSplashState::initState() {
  controller_ = ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(5500)});
}

// This can run many times, so a loop already running is left alone instead of jumping back to 0.
// Without a media query, motion counts as allowed.
void ZandrelStartupSplashState::didChangeDependencies() {
  reducedMotion_ = ui::MediaQuery::maybeOf(context()) &&
                   (ui::MediaQuery::disableAnimationsOf(context()) || ui::MediaQuery::accessibleNavigationOf(context()));
  if (reducedMotion_) {
    controller_->stop();
    controller_->setValue(0);
  } else if (!controller_->isAnimating()) {
    runtime::unawaited(controller_->repeat(0.0, 1.0), "splash twinkle");
  }
}

void ZandrelStartupSplashState::dispose() { controller_->dispose(); }

// A new size replaces the cached list without altering the old one, so a painter still holding the
// old pointer keeps valid stars.
std::shared_ptr<const std::vector<SplashStar>> ZandrelStartupSplashState::starsFor(ui::Size size) {
  if (starSize_ && *starSize_ == size && stars_ && !stars_->empty()) return stars_;
  stars_ = std::make_shared<const std::vector<SplashStar>>(makeSplashStars(size));
  starSize_ = size;
  return stars_;
}

ui::WidgetPtr ZandrelStartupSplashState::build(ui::BuildContext&) {
  return ui::ColoredBox(
      {.color = ZandrelStartupSplash::kBackground,
       .child = ui::LayoutBuilder([this](ui::BuildContext& c, const ui::BoxConstraints& box) -> ui::WidgetPtr {
         auto* media = ui::MediaQuery::maybeOf(c);
         ui::Size screen = media ? media->size : ui::Size{0, 0};
         // An unbounded side falls back to the screen's, or to 0 without a media query, since an
         // infinite size would give the stars infinite positions.
         ui::Size size{std::isfinite(box.maxWidth) ? box.maxWidth : screen.width,
                       std::isfinite(box.maxHeight) ? box.maxHeight : screen.height};
         auto stars = starsFor(size);
         bool reduced = reducedMotion_;
         auto controller = controller_;
         // Only the painter is inside the animated builder, so a tick does not rebuild the
         // wordmark.
         return ui::Stack(
             {.children = {ui::Positioned::fill(ui::AnimatedBuilder(
                               {.listenable = controller,
                                .builder = [stars, reduced, controller](ui::BuildContext&, const ui::WidgetPtr&) {
                                  return ui::CustomPaint(
                                      {.painter = std::make_shared<ZandrelSplashPainter>(
                                           stars, reduced ? 0.0 : controller->value(), reduced)});
                                },
                                .key = ui::Key("zandrel-startup-starfield")})),
                           ui::Center({.child = ui::Image(ZandrelStartupSplash::kWordmarkAsset,
                                                          {.width = 152.0,
                                                           .fit = ui::BoxFit::contain,
                                                           .filterQuality = ui::FilterQuality::high,
                                                           .semanticLabel = "Zandrel"})})},
              .alignment = ui::Alignment::center(),
              .fit = ui::StackFit::expand});
       })});
}

}  // namespace tessarin
