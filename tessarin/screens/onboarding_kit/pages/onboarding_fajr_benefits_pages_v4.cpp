/*
 * Builds two static Fajr pages, one with a hadith under a visual and one with a preview of the
 * alarm shortcut. Both put their flexible content in an Expanded above a fixed "Next" button that
 * calls the page's onNext. The benefits page leaves its visual to a small stateful widget, which
 * picks a still image or an animation and owns the controller. That controller has no length until
 * the animation file has loaded, so playback starts from the load callback and not from initState.
 */
#include "tessarin/screens/onboarding_kit/pages/onboarding_fajr_benefits_pages_v4.h"

#include <algorithm>

#include "runtime/future_utils.h"

#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localized_text.h"
#include "tessarin/screens/onboarding_kit/onboarding_v4_components.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_setup_frame_v4.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/widgets/settings_item_widget.h"
#include "ui/raster/vector_animation.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"

namespace tessarin {

using namespace onboarding_v4;

namespace {

// The scale played once (the controller gets the file's length on loading), or the still globe
// without the treatment.
class FajrBenefitsVisual : public ui::StatefulWidget {
 public:
  FajrBenefitsVisual(bool treatment, OnboardingPageFlow flow) : treatment(treatment), flow(flow) {}
  bool treatment;
  // Chooses the animation file and its height; it has no effect without the treatment, where the
  // same globe is shown in either flow.
  OnboardingPageFlow flow;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// Owns the controller for the widget's whole life, also when the globe is shown and the controller
// stays idle, so dispose needs no condition.
class FajrBenefitsVisualState final : public ui::State<FajrBenefitsVisual> {
 public:
  // Created without a duration on purpose: handleLoaded sets it from the file before playing.
  void initState() override { controller_ = ui::AnimationController::create(vsync(), {}); }
  void dispose() override { controller_->dispose(); }

  ui::WidgetPtr build(ui::BuildContext&) override {
    if (!widget().treatment) {
      return ui::Image::asset("assets/onboarding/globe.webp",
                              {.height = d(220), .fit = ui::BoxFit::contain, .excludeFromSemantics = true});
    }
    const bool v5 = widget().flow == OnboardingPageFlow::v5;
    // The boundary keeps the animation's frames from repainting the rest of the page. The view
    // draws whatever progress the controller holds, so before loading ends it stands at the start.
    return ui::RepaintBoundary(ui::raster::VectorAnimationView({.asset = v5 ? OnboardingFajrBenefitsPageV4::kQuickScaleAnimation
                                                                            : OnboardingFajrBenefitsPageV4::kScaleAnimation,
                                                                .progress = controller_,
                                                                .height = d(v5 ? 290 : 245),
                                                                .fit = ui::BoxFit::contain,
                                                                .onLoaded = [this](core::Duration l) { handleLoaded(l); },
                                                                .key = ui::Key("fajr_benefits_scale")}));
  }

 private:
  void handleLoaded(core::Duration length) {
    // Loading can finish after the page was left; the controller is disposed by then and the
    // context is no longer usable.
    if (!mounted()) return;
    // Must come before forward, which needs a duration to run.
    controller_->duration = length;
    auto* media = ui::MediaQuery::maybeOf(context());
    // Under reduced motion the scale jumps to its last frame, so its end state is still seen.
    // Without a MediaQuery above, motion counts as allowed.
    if (media && media->disableAnimations) {
      controller_->setValue(1.0);
    } else {
      runtime::unawaited(controller_->forward(0.0), "fajr benefits scale");
    }
  }

  std::shared_ptr<ui::AnimationController> controller_;
};

std::unique_ptr<ui::StateBase> FajrBenefitsVisual::createState() const { return std::make_unique<FajrBenefitsVisualState>(); }

}  // namespace

ui::WidgetPtr OnboardingFajrBenefitsPageV4::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  // The sentence is drawn in dimmed white; the reward copies the same style and changes only the
  // colour to full white, so size, weight and line height stay matched.
  const auto quote = poppinsStyle(d(26), ui::FontWeight::w600, ui::Colors::white.withOpacity(0.52), 1.34);
  auto reward = quote;
  reward.color = ui::Colors::white;
  // The localised message takes the reward as an argument, so each translation decides where the
  // highlighted words stand. One argument is read and one span supplied; another highlighted part
  // would need both.
  auto spans = messageSpans([&](const std::vector<std::string>& a) { return l10n.fajrSunnahHadithMessage(a.at(0)); },
                            {ui::textSpan(l10n.fajrSunnahHadithReward(), reward)});
  auto source = poppinsStyle(Dimensions::fontSize14(), ui::FontWeight::w600, ui::Colors::white.withOpacity(0.72), {}, 1.2);
  // The Spacers split the leftover height 3 : 2 : 3, so 80 free pixels become 30 above the visual,
  // 20 below it and 30 under the source line.
  ui::WidgetPtr content = OnboardingFillOrScroll(
      {.children = {ui::Spacer(3), ui::Center({.child = ui::WidgetPtr(std::make_shared<FajrBenefitsVisual>(args.smartAlarmTreatment, args.flow))}),
                    ui::Spacer(2),
                    ui::Padding({.padding = ui::EdgeInsets::symmetric(d(4), 0),
                                 .child = ui::Text::rich(ui::textSpan("", quote, std::move(spans)),
                                                         {.textAlign = ui::TextAlign::center})}),
                    ui::SizedBox({.height = d(48)}),
                    ui::Center({.child = ui::Image::asset("assets/onboarding/saw.webp",
                                                          {.width = d(58), .height = d(58),
                                                           .color = ui::Colors::white.withOpacity(0.9),
                                                           .excludeFromSemantics = true})}),
                    ui::SizedBox({.height = d(36)}),
                    ui::Text(l10n.onboardingSahihMuslim(), {.style = source, .textAlign = ui::TextAlign::center}),
                    ui::Spacer(3)},
       .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
  return setupPageScaffold({ui::Expanded({.child = content}), onboardingButton(l10n.onboardingNext(), args.onNext)});
}

// Keeps the preview between the two limits: a free height of 300 gives 350, 400 stays 400, and 600
// gives 455.
double OnboardingFajrAlarmShortcutPageV4::previewHeight(double freeHeight) {
  return std::clamp(freeHeight, kMinPreviewHeight, kMaxPreviewHeight);
}

ui::WidgetPtr OnboardingFajrAlarmShortcutPageV4::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  const ui::Color dim = ui::Colors::white.withOpacity(0.7);
  auto headline = pageTitleStyle();
  // The free height is known only during layout, hence the LayoutBuilder. Its maxHeight is what
  // the Expanded below leaves after the title, the note, the gaps and the button.
  ui::WidgetPtr preview = ui::LayoutBuilder([](ui::BuildContext&, const ui::BoxConstraints& c) -> ui::WidgetPtr {
    const double h = previewHeight(c.maxHeight);
    // Only the height is fixed; the width follows from the image's proportions through contain.
    // The Center loosens the constraints, so the box can be smaller than the space offered.
    return ui::Center({.child = ui::SizedBox(
                           {.height = h,
                            .child = ui::Image::asset("assets/onboarding/fajr_alarm_shortcut_preview.webp",
                                                      {.height = h, .fit = ui::BoxFit::contain, .excludeFromSemantics = true}),
                            .key = ui::Key("fajr_shortcut_preview")})});
  });
  // Flexible lets a long translation wrap beside the icon; without it the text could overflow the
  // row.
  ui::WidgetPtr note = ui::Row(
      {.children = {ui::Icon(settings_icons::glyph(0x24D8), {.size = d(15), .color = dim}), ui::SizedBox({.width = d(6)}),
                    ui::Flexible({.child = ui::Text(l10n.onboardingFajrShortcutLater(),
                                                    {.style = poppinsStyle(Dimensions::fontSize15(), ui::FontWeight::w600, dim, 1.2),
                                                     .textAlign = ui::TextAlign::center})})},
       .mainAxisAlignment = ui::MainAxisAlignment::center});
  return setupPageScaffold({ui::SizedBox({.height = d(5)}),
                            ui::Text(l10n.onboardingFajrShortcutTitle(), {.style = headline, .textAlign = ui::TextAlign::center}),
                            ui::SizedBox({.height = d(22)}), ui::Expanded({.child = preview}), ui::SizedBox({.height = d(20)}),
                            note, ui::SizedBox({.height = d(18)}), onboardingButton(l10n.onboardingNext(), onNext)});
}

}  // namespace tessarin
