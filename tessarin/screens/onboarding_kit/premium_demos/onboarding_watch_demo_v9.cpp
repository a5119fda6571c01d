/*
 * Drives a looping vector animation from one controller whose state follows four inputs: file
 * loaded, load failed, the widget's playing flag and the reduced-motion setting. The framework
 * callbacks and the load callback all end in sync(), which alone starts or stops the loop. build()
 * creates the controller on first use and hands it to the view as its progress. After a load
 * error, build() picks the still picture instead of the view.
 */
#include "tessarin/screens/onboarding_kit/premium_demos/onboarding_watch_demo_v9.h"

#include <algorithm>
#include <cctype>

#include "ui/animation/animation.h"
#include "ui/raster/vector_animation.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"
#include "ui/widgets/media_query.h"

namespace tessarin {

ui::TextStyle OnboardingWatchDemoV9::lottieTextStyle(const ui::raster::VectorAnimationFont& font) {
  std::string style = font.style;
  // tolower is undefined for negative values, so each char goes through unsigned char first.
  std::transform(style.begin(), style.end(), style.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  ui::TextStyle s;
  // "bold" is looked for first and as a substring, so "SemiBold" becomes "semibold" and gets w600.
  s.fontWeight = style.find("bold") != std::string::npos     ? ui::FontWeight::w600
                 : style.find("medium") != std::string::npos ? ui::FontWeight::w500
                                                             : ui::FontWeight::w400;
  if (font.family.find("Poppins") != std::string::npos) s.fontFamily = "Poppins";
  return s;
}

namespace {

using Demo = OnboardingWatchDemoV9;

class WatchDemoState final : public ui::State<Demo> {
 public:
  void didChangeDependencies() override { sync(); }
  void didUpdateWidget(const Demo&) override { sync(); }
  void dispose() override {
    if (controller_) controller_->dispose();
  }
  ui::WidgetPtr build(ui::BuildContext&) override {
    ui::WidgetPtr view;
    if (failed_) {
      view = ui::Image(Demo::kStillPicture, {.fit = ui::BoxFit::contain, .excludeFromSemantics = true});
    } else {
      view = ui::raster::VectorAnimationView({.asset = Demo::kAsset,
                                              .progress = controller(),
                                              .fit = ui::BoxFit::contain,
                                              .onLoaded = [this](core::Duration d) {
                                                // The file's length must be in the controller before
                                                // sync() runs, because sync() may start the loop at
                                                // once.
                                                controller()->duration = d;
                                                loaded_ = true;
                                                sync();
                                              },
                                              .onError = [this] { setState([this] { failed_ = true; }); },
                                              .textStyle = &Demo::lottieTextStyle});
    }
    // A watch face reads the same in every language; its frames repaint nothing else.
    return ui::Directionality({.textDirection = ui::TextDirection::ltr,
                               .child = ui::RepaintBoundary(ui::SizedBox::expand(view))});
  }

 private:
  ui::AnimationControllerPtr controller() {
    if (!controller_) {
      // One second is only a placeholder until onLoaded supplies the real length.
      controller_ = ui::AnimationController::create(vsync(), {.duration = core::Duration::seconds(1)});
      controller_->setValue(Demo::kStill);
    }
    return controller_;
  }
  void sync() {
    const bool reduce = ui::MediaQuery::maybeOf(context()) && ui::MediaQuery::disableAnimationsOf(context());
    const bool run = loaded_ && !failed_ && widget().playing && !reduce;
    // Acts only on a change: a parent rebuild while the loop runs must not throw it back to 0.
    if (run == running_) return;
    running_ = run;
    if (run) {
      controller()->setValue(0);
      (void)controller()->repeat();
    } else {
      controller()->stop();
      // Stopping comes first, then the value returns to 40/631, about 0.063.
      controller()->setValue(Demo::kStill);
    }
  }
  ui::AnimationControllerPtr controller_;
  // running_ holds what sync() last applied, not what the controller reports.
  bool loaded_ = false, running_ = false, failed_ = false;
};

}  // namespace

std::unique_ptr<ui::StateBase> Demo::createState() const { return std::make_unique<WatchDemoState>(); }

}  // namespace tessarin
