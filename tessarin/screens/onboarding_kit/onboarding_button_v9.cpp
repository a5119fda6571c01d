/*
 * Builds the v9 primary button and the animated loader that takes the label's place. Two flags
 * steer it separately: the look follows enabled or loading, while the tap follows enabled alone.
 * The same tap callback goes to the semantics node and to the gesture detector. The loader starts
 * its loop only once its asset has reported its length.
 */
#include "tessarin/screens/onboarding_kit/onboarding_button_v9.h"

#include "tessarin/screens/onboarding_kit/onboarding_v9_tokens.h"
#include "runtime/future_utils.h"
#include "ui/raster/vector_animation.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

// Painted inside an Opacity of 0.5, so on screen the fill covers about 15 %.
constexpr ui::Color kDisabledFill = ui::Colors::grey.withAlpha(0x4D);   // grey at 30 %
constexpr ui::Color kDisabledLabel{0xFF757575};

// The tasbih loader, 36 × 36, looping at the display's frame rate.
class ButtonLoader : public ui::StatefulWidget {
 public:
  std::unique_ptr<ui::StateBase> createState() const override;
};

// Owns the controller that drives the loader: made in initState, passed to the view as its
// progress, started from onLoaded and disposed with the state.
class ButtonLoaderState final : public ui::State<ButtonLoader> {
 public:
  void initState() override {
    // One second is only the starting value; onLoaded puts the asset's own length in its place.
    controller_ = ui::AnimationController::create(vsync(), {.duration = core::Duration::seconds(1)});
  }
  void dispose() override { controller_->dispose(); }
  ui::WidgetPtr build(ui::BuildContext&) override {
    return ui::raster::VectorAnimationView({.asset = OnboardingButtonV9::kLoaderAsset,
                                            .progress = controller_,
                                            .width = 36.0,
                                            .height = 36.0,
                                            .onLoaded = [this](core::Duration length) {
                                              // Set before repeat, so that the loop runs at the
                                              // asset's own speed. A 2.4 s animation loops every
                                              // 2.4 s; a length of zero keeps the one second.
                                              if (length > core::Duration::zero()) controller_->duration = length;
                                              runtime::unawaited(controller_->repeat(), "button loader");
                                            }});
  }

 private:
  ui::AnimationControllerPtr controller_;
};

std::unique_ptr<ui::StateBase> ButtonLoader::createState() const { return std::make_unique<ButtonLoaderState>(); }

}  // namespace

// At scale 1, slotHeight is 57 + 12 = 69, so a change to either value also moves whatever reserves
// that slot.
double OnboardingButtonV9::height() { return onboardingV9Size(57); }
double OnboardingButtonV9::bottomInset() { return onboardingV9Size(12); }

ui::WidgetPtr OnboardingButtonV9::build(ui::BuildContext&) const {
  // With enabled false and loading true the button is coral and fully opaque, yet its tap stays
  // empty.
  const bool active = args.enabled || args.loading;
  const double h = height();
  std::function<void()> tap;
  if (args.enabled) {
    // The haptic plays even when no action was given.
    tap = [action = args.onTap] {
      ui::HapticFeedback::mediumImpact();
      if (action) action();
    };
  }
  // The loader replaces only the drawn label; the semantics node below still reads args.label.
  ui::WidgetPtr content =
      args.loading ? ui::WidgetPtr(ButtonLoader())
                   : ui::WidgetPtr(ui::Text(args.label, {.style = ui::TextStyle{.color = args.enabled ? OnboardingV9Colors::ink : kDisabledLabel,
                                                                                 .fontSize = Dimensions::fontSize18(),
                                                                                 .fontWeight = ui::FontWeight::w700,
                                                                                 .fontFamily = kOnboardingV9Font},
                                                         .textAlign = ui::TextAlign::center,
                                                         .maxLines = 1}));
  // A radius of half the height makes the ends half circles: 28.5 for a height of 57.
  ui::WidgetPtr pill = ui::Container({.alignment = ui::Alignment::center(),
                                      .decoration = ui::BoxDecoration{.color = active ? OnboardingV9Colors::coral : kDisabledFill,
                                                                      .borderRadius = ui::BorderRadius::circular(h / 2)},
                                      .width = ui::kInfinity,
                                      .height = h,
                                      .child = content});
  // The inset is outside the detector, so the 12 below the pill take no taps.
  return ui::Padding(
      {.padding = ui::EdgeInsets::only(0, 0, 0, bottomInset()),
       .child = ui::Semantics({.label = args.label,
                               .button = true,
                               .enabled = args.enabled,
                               .onTap = tap,
                               .excludeSemantics = true,
                               .child = ui::GestureDetector({.onTap = tap,
                                                             .behavior = ui::HitTestBehavior::opaque,
                                                             .excludeFromSemantics = true,
                                                             .child = ui::Opacity({.opacity = active ? 1.0 : 0.5, .child = pill})})})});
}

}  // namespace tessarin
