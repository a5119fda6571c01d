/*
 * Builds full-screen onboarding pages from a few shared helpers: a dark column, aligned text,
 * pictures, spacers and a button that hands control back through the caller's onNext. Two pages
 * hold state: one reports its viewing when it starts, the other owns an animation controller. The
 * rest are built afresh from the localized texts and their own arguments. The spacers divide the
 * height left by the fixed parts, so the gaps take up differences between screens. Many sizes go
 * through s(), while several tablet and heading sizes are plain numbers used as they stand.
 */
#include "tessarin/screens/onboarding_kit/pages/onboarding_content_pages.h"

#include <algorithm>

#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_button.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "tessarin/screens/onboarding_kit/onboarding_footer_v9.h"
#include "tessarin/screens/onboarding_kit/zandrel_icon_v9.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/mock_notification_card/mock_notification_card.h"
#include "ui/animation/animation.h"
#include "ui/raster/vector_animation.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

// Scales a design size for the device. Apply it once per value: the helpers below take sizes that
// are already scaled, and a second pass would scale them again.
double s(double v) { return Dimensions::dynamicSizeOf(v); }
bool tablet() { return Device::get().isLargeScreen; }

ui::TextStyle style(ui::Color color, double size, ui::FontWeight weight,
                    std::optional<double> height = std::nullopt,
                    std::optional<double> spacing = std::nullopt) {
  return ui::TextStyle{
      .color = color, .fontSize = size, .fontWeight = weight, .letterSpacing = spacing, .height = height};
}

ui::WidgetPtr text(std::string t, ui::TextStyle st, ui::TextAlign align = ui::TextAlign::center) {
  return ui::Text(std::move(t), {.style = std::move(st), .textAlign = align});
}

// With only one side given, the other is left open for the image to settle. Screen readers skip
// these pictures, so anything a user must know has to be in the text as well.
ui::WidgetPtr picture(const std::string& path, std::optional<double> height,
                      std::optional<double> width = std::nullopt) {
  return ui::Image::asset(path, {.width = width, .height = height, .excludeFromSemantics = true});
}

// The callback is copied into the button, so the button does not depend on the page widget that
// built it.
ui::WidgetPtr next(const std::function<void()>& onNext, std::string label) {
  return OnboardingButton({.onPressed = onNext, .label = std::move(label)});
}

// A page on the dark blue, inset 20 scaled at the sides, its children top to bottom.
ui::WidgetPtr page(ui::WidgetList children, ui::CrossAxisAlignment cross = ui::CrossAxisAlignment::center) {
  // The colour box is outside the padding, so the background reaches the screen edges and only the
  // content is inset. Under the stretch alignment that the pages here pass, children get the full
  // inner width, and the text's own alignment decides where its lines sit.
  return ui::ColoredBox({.color = ZandrelColor::deepNavy,
                         .child = ui::Padding({.padding = ui::EdgeInsets::symmetric(s(20), 0),
                                               .child = ui::Column({.children = std::move(children),
                                                                    .crossAxisAlignment = cross})})});
}

// Takes a share of the free height, not a fixed size. Spacers of 2, 1 and 2 with 500 left over get
// 200, 100 and 200.
ui::WidgetPtr flex(int n) { return ui::Spacer(n); }

// Draws five stars regardless of any rating. The gap is put on both sides of each star, so a gap
// of 4 leaves 8 between neighbours and 4 at the ends.
ui::WidgetPtr stars(double size, double gap) {
  ui::WidgetList row;
  for (int i = 0; i < 5; ++i) {
    row.push_back(ui::Padding(
        {.padding = ui::EdgeInsets::symmetric(gap, 0),
         .child = ui::Text("★", {.style = style(ZandrelColor::coral, size, ui::FontWeight::w400)})}));
  }
  // Screen readers would otherwise read out five separate star characters. The minimum main size
  // keeps the row as wide as its stars, so it can be centred or placed beside the author's name.
  return ui::ExcludeSemantics(
      {.child = ui::Row({.children = std::move(row), .mainAxisSize = ui::MainAxisSize::min})});
}

class SalaamState final : public ui::State<OnboardingSalaamPage> {
 public:
  // Tracked here and not in build(), which may run many times for one showing of the page. The
  // call is not awaited, so the page does not wait for analytics.
  void initState() override {
    runtime::unawaited(OnboardingServices::of(context()).analytics().track(AnalyticsEvent::onboardingViewedSalaamPage),
                       "salaam viewed");
  }
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    // Depends on the current screen width, so it is worked out again on each build, for instance
    // after a rotation.
    const double inset = OnboardingSalaamPage::textInset(ui::MediaQuery::sizeOf(context).width);
    return page(
        {flex(2),
         ui::Center({.child = picture("assets/onboarding/prayer_screen_example.webp", std::nullopt, tablet() ? 350 : s(192))}),
         flex(1),
         ui::Padding(
             {.padding = ui::EdgeInsetsDirectional::only(inset, 0, inset, 0),
              .child = ui::Column(
                  {.children = {ui::Align({.alignment = ui::AlignmentDirectional::centerStart(),
                                           .child = text(l10n.assalamualaykum(),
                                                         style(ZandrelColor::nearWhite,
                                                               tablet() ? 35 : 32, ui::FontWeight::w600),
                                                         ui::TextAlign::start)}),
                                OnboardingText(l10n.onboardingSalaamBody())},
                   .crossAxisAlignment = ui::CrossAxisAlignment::stretch})}),
         flex(2), next(widget().onNext, l10n.onboardingBismillah())},
        ui::CrossAxisAlignment::stretch);
  }
};

// The presence of controller_ tells the two kinds of media apart: set for an animation, null for a
// still picture. It is settled once, in initState, and build() and dispose() both rely on it.
class FeatureUpsellState final : public ui::State<OnboardingFeatureUpsell> {
 public:
  void initState() override {
    if (!OnboardingFeatureUpsell::animated(widget().args.assetPath)) return;
    // One second is only a starting length; the loaded animation normally replaces it.
    controller_ = ui::AnimationController::create(vsync(), {.duration = core::Duration::seconds(1)});
  }
  void dispose() override {
    // A still picture never made a controller, hence the check.
    if (controller_) controller_->dispose();
  }
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const auto& a = widget().args;
    // The caller's height is in design units and is scaled here, so it must not come in scaled
    // already.
    const double h = s(a.mediaHeight.value_or(OnboardingFeatureUpsell::kMediaHeight));
    ui::WidgetPtr media;
    if (controller_) {
      // The repaint boundary keeps the animation's frames from repainting the title, body and
      // button.
      media = ui::RepaintBoundary(ui::raster::VectorAnimationView(
          {.asset = a.assetPath,
           .progress = controller_,
           .height = h,
           .onLoaded = [this](core::Duration length) {
             // The real length must be set before the controller starts, or the run would use the
             // one-second default. A 3-second file plays over 3 seconds; one that reports zero
             // keeps the default.
             if (length > core::Duration::zero()) controller_->duration = length;
             // Read when the file has loaded, so the value in force at that moment decides between
             // looping and playing once. A single run stops on the last frame.
             if (widget().args.repeat) {
               runtime::unawaited(controller_->repeat(), "feature animation");
             } else {
               runtime::unawaited(controller_->forward(), "feature animation");
             }
           }}));
    } else {
      media = picture(a.assetPath, h);
    }
    // The flows' headers (the back button and the progress, a band of their own in v8) end where
    // the page starts: the title keeps its distance from them.
    return page({ui::SizedBox({.height = s(20)}),
                 text(a.title ? a.title(l10n) : "",
                      style(ui::Colors::white, Dimensions::fontSize26(), ui::FontWeight::w600, 1.2),
                      ui::TextAlign::start),
                 text(a.body ? a.body(l10n) : "",
                      style(ui::Colors::white.withAlpha(0xB8), s(17.6), ui::FontWeight::w500, 1.45),
                      ui::TextAlign::left),
                 ui::Expanded({.child = ui::Center({.child = ui::ExcludeSemantics({.child = media})})}),
                 next(a.onNext, l10n.onboardingNext())},
                ui::CrossAxisAlignment::stretch);
  }
  const ui::AnimationControllerPtr& controller() const { return controller_; }

 private:
  ui::AnimationControllerPtr controller_;
};

}  // namespace

double OnboardingSalaamPage::textInset(double screenWidth) { return onboardingCardInset(screenWidth); }

std::unique_ptr<ui::StateBase> OnboardingSalaamPage::createState() const {
  return std::make_unique<SalaamState>();
}

bool OnboardingFeatureUpsell::animated(const std::string& path) {
  // The length check must come first: for a shorter path, size() - 5 would wrap to a huge unsigned
  // position and compare would throw. The match is case-sensitive, so "a.json" is animated and
  // "a.JSON" is treated as a picture.
  return path.size() >= 5 && path.compare(path.size() - 5, 5, ".json") == 0;
}

std::unique_ptr<ui::StateBase> OnboardingFeatureUpsell::createState() const {
  return std::make_unique<FeatureUpsellState>();
}

ui::WidgetPtr OnboardingRatingPage::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  // The same size and weight as the title below it, but at about 70% opacity (0xB3 is 179 of 255),
  // so the two read as one heading with the second part stressed.
  const auto heading = style(ZandrelColor::nearWhite.withAlpha(0xB3), Dimensions::fontSize32(), ui::FontWeight::w600, 1.2);
  // In the top row the picture and the stars take their own widths and the author gets the rest,
  // so a long name wraps instead of pushing the stars out. The card's white is about 10% opaque
  // (0x1A is 26 of 255), which lets the navy show through.
  ui::WidgetPtr review = ui::Container(
      {.padding = ui::EdgeInsets::all(s(20)),
       .decoration =
           ui::BoxDecoration{.color = ui::Colors::white.withAlpha(0x1A), .borderRadius = ui::BorderRadius::circular(16)},
       .child = ui::Column(
           {.children =
                {ui::Row({.children = {ui::ClipRRect({.borderRadius = ui::BorderRadius::circular(20),
                                                      .child = picture("assets/onboarding/rating_user.webp",
                                                                       s(40), s(40))}),
                                       ui::SizedBox({.width = s(10)}),
                                       ui::Expanded({.child = text(l10n.onboardingReviewAuthor(),
                                                                   style(ui::Colors::white, Dimensions::fontSize15(),
                                                                         ui::FontWeight::w600),
                                                                   ui::TextAlign::start)}),
                                       stars(s(16), 0)}}),
                 ui::SizedBox({.height = s(12)}),
                 text(l10n.onboardingReviewQuote(), style(ui::Colors::white, s(16), ui::FontWeight::w400, 1.4),
                      ui::TextAlign::left)},
            .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
  // Equal spacers above and below the review keep it midway between the large stars and the
  // button, whatever the length of the quote.
  return page({ui::SizedBox({.height = s(20)}), text(l10n.onboardingSupportTitle(), heading),
               text(l10n.onboardingRateTitle(),
                    style(ZandrelColor::nearWhite, Dimensions::fontSize32(), ui::FontWeight::w600, 1.2)),
               ui::SizedBox({.height = s(16)}), ui::Center({.child = stars(s(48), s(4))}), flex(1), review,
               flex(1), next(onNext, l10n.onboardingNext())},
              ui::CrossAxisAlignment::stretch);
}

ui::WidgetPtr OnboardingSectionStartPage::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  // The title, note and button label are optional callbacks: a missing title or note gives an
  // empty text, a missing label the usual "Next". The note is Flexible so that a long one wraps
  // beside the shield, and the row still centres a short one.
  return page(
      {flex(2), picture(args.picturePath, s(200)),
       text(args.title ? args.title(l10n) : "",
            style(ZandrelColor::nearWhite, tablet() ? 35 : 32, ui::FontWeight::w600, 1.2)),
       flex(3),
       ui::Row({.children = {ui::ExcludeSemantics(
                                 {.child = ZandrelIconV9(
                                      {.glyph = ZandrelGlyphV9::shield, .size = s(20), .color = ui::Colors::grey})}),
                             ui::SizedBox({.width = s(6)}),
                             ui::Flexible(
                                 {.child = text(args.note ? args.note(l10n) : "",
                                                style(ui::Colors::grey, tablet() ? 18 : 16, ui::FontWeight::w500))})},
                .mainAxisAlignment = ui::MainAxisAlignment::center}),
       ui::SizedBox({.height = s(16)}),
       next(args.onNext, args.buttonLabel ? args.buttonLabel(l10n) : l10n.onboardingNext())},
      ui::CrossAxisAlignment::stretch);
}

ui::WidgetPtr OnboardingPrayerSectionStart::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  // The spacers split the free height 2 to 3, so the picture and verse sit a little above the
  // middle: with 300 left over, 120 goes above them and 180 between them and the button.
  return page({flex(2), picture("assets/onboarding/sujood.webp", s(240)),
               text(l10n.onboardingPrayerVerseSource(),
                    style(ui::Colors::white.withAlpha(0xCC), tablet() ? 20 : s(16), ui::FontWeight::w500)),
               ui::SizedBox({.height = s(8)}),
               text(l10n.onboardingPrayerVerse(),
                    style(ui::Colors::white, tablet() ? 36 : Dimensions::fontSize28(), ui::FontWeight::w600, 1.3)),
               flex(3), next(onNext, l10n.onboardingNext())},
              ui::CrossAxisAlignment::stretch);
}

ui::WidgetPtr OnboardingDuaSectionStart::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  // The small heading is set apart by letter spacing of 2 and 80% opacity (0xCC is 204 of 255).
  // The empty argument before the 2 is the line height, which must be passed to reach the spacing.
  return page({flex(2), picture("assets/onboarding/dua_hands.webp", s(240)),
               text(l10n.onboardingDuaPowerTitle(),
                    style(ui::Colors::white.withAlpha(0xCC), tablet() ? 18 : Dimensions::fontSize14(),
                          ui::FontWeight::w600, std::nullopt, 2)),
               ui::SizedBox({.height = s(8)}),
               text(l10n.onboardingDuaPowerBody(),
                    style(ui::Colors::white, tablet() ? 36 : Dimensions::fontSize28(), ui::FontWeight::w600, 1.3)),
               flex(3), next(onNext, l10n.onboardingNext())},
              ui::CrossAxisAlignment::stretch);
}

ui::WidgetPtr OnboardingFajrSectionStart::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  // Shared by the small image and the source line, so the two keep the same shade.
  const ui::Color dim = ui::Colors::white.withAlpha(0xCC);
  // The image is drawn in the dim colour and hidden from screen readers, which get only the
  // source's text. Flexible lets that text wrap within the row instead of overflowing it.
  return page(
      {flex(2), picture("assets/onboarding/globe.webp", s(240)),
       text(l10n.onboardingFajrHadith(),
            style(ui::Colors::white, tablet() ? 36 : Dimensions::fontSize28(), ui::FontWeight::w600, 1.3)),
       ui::SizedBox({.height = s(12)}),
       ui::Row({.children = {ui::ExcludeSemantics({.child = ui::Image::asset(
                                                       "assets/onboarding/saw.webp",
                                                       {.width = s(24), .height = s(24), .color = dim})}),
                             ui::SizedBox({.width = s(6)}),
                             ui::Flexible({.child = text(l10n.onboardingSahihMuslim(),
                                                         style(dim, tablet() ? 18 : Dimensions::fontSize14(),
                                                               ui::FontWeight::w500, std::nullopt, 1.2))})},
                .mainAxisAlignment = ui::MainAxisAlignment::center}),
       flex(3), next(onNext, l10n.onboardingNext())},
      ui::CrossAxisAlignment::stretch);
}

ui::WidgetPtr OnboardingPriorityPage::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  const ui::Color body = ui::Colors::white.withAlpha(0xE6);
  // The button is outside the Expanded part, so it keeps its height and its place at the bottom
  // while the texts and picture share what is left above it.
  return page(
      {ui::Expanded(
           {.child = OnboardingFillOrScrollV9(
                {.children = {text(l10n.onboardingPriorityTitle(),
                                   style(ui::Colors::white, Dimensions::fontSize32(), ui::FontWeight::w600, 1.2)),
                              picture("assets/onboarding/priority.webp", s(250)), ui::Spacer(),
                              text(l10n.onboardingPriorityBody(),
                                   style(body, Dimensions::fontSize18(), ui::FontWeight::w500, 1.5)),
                              ui::SizedBox({.height = s(12)}),
                              text(l10n.onboardingPriorityTools(),
                                   style(body, Dimensions::fontSize18(), ui::FontWeight::w400, 1.5)),
                              ui::Spacer()}})}),
       next(onNext, l10n.onboardingPriorityCta())},
      ui::CrossAxisAlignment::stretch);
}

ui::WidgetPtr OnboardingReframeSalah::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  // Both cards are centred in boxes of the same scaled height, so the before and after halves line
  // up even if the cards differ in height. The lambda captures nothing and is called while the
  // list is being built.
  auto card = [](MockNotification n) {
    return ui::SizedBox(
        {.height = s(100), .child = ui::Center({.child = MockNotificationCard({.notification = n})})});
  };
  // The two equal spacers, one after each card, share the free height, so with 200 left over each
  // gets 100. Only the "after" label has the peach colour, which sets it off from the white
  // "before".
  return page(
      {ui::SizedBox({.height = s(10)}),
       text(l10n.onboardingReframeTitle(), style(ui::Colors::white, Dimensions::fontSize28(), ui::FontWeight::w600)),
       ui::SizedBox({.height = s(24)}),
       text(l10n.onboardingBefore(), style(ui::Colors::white, Dimensions::fontSize18(), ui::FontWeight::w500)),
       ui::SizedBox({.height = s(8)}), card(MockNotification::timeToPray), flex(1),
       text(l10n.onboardingAfter(),
            style(ZandrelColor::palePeach, Dimensions::fontSize18(), ui::FontWeight::w500)),
       ui::SizedBox({.height = s(8)}), card(MockNotification::meetingNow), flex(1),
       next(onNext, l10n.onboardingNext())},
      ui::CrossAxisAlignment::stretch);
}

}  // namespace tessarin
