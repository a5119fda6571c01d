/*
 * Builds a scrolling page of praise: a heading, a row of stars between two wreaths, a user count
 * and one card for each entry of a fixed review table, with a "Next" button floating over the
 * list. Nothing is stored or asked here; the page reads its flow and its callback from the args
 * and hands that callback to the button. Texts come from the localizations found at build time,
 * and the review table holds functions that look them up instead of finished strings. The avatar,
 * star row and review text builders sit outside the unnamed namespaces, so other pages can link to
 * them.
 */
#include "tessarin/screens/onboarding_kit/pages/onboarding_rating_page_v4.h"

#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localized_text.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_setup_frame_v4.h"
#include "tessarin/screens/onboarding_kit/onboarding_marks_v9.h"
#include "tessarin/screens/onboarding_kit/onboarding_v4_components.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/scroll_physics.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

using namespace onboarding_v4;
using L = const AppLocalizations&;

namespace {

ui::WidgetPtr wreath(const char* asset) {
  // Only the height is set, so the width follows the picture's own proportions.
  return ui::Image::asset(asset, {.height = d(56), .fit = ui::BoxFit::contain, .excludeFromSemantics = true});
}

}  // namespace

namespace onboarding_v4 {
ui::WidgetPtr avatar(double size) {
  // The size is in design units and d() is applied here, so pass it unscaled. The radius is half
  // the scaled side, which makes the square a circle: avatar(30) is d(30) wide with radius d(30) /
  // 2. Cover crops a picture that is not square instead of distorting it.
  return ui::ClipRRect({.borderRadius = ui::BorderRadius::circular(d(size) / 2),
                        .child = ui::Image::asset("assets/onboarding/rating_user.webp",
                                                  {.width = d(size), .height = d(size), .fit = ui::BoxFit::cover, .excludeFromSemantics = true})});
}
}  // namespace onboarding_v4

namespace {

// `_ReviewCard`.
ui::WidgetPtr reviewCard(const OnboardingReviewV4& review, L l10n) {
  auto message = review.message;
  // The closure below holds the catalogue by reference and the message function by copy, so it may
  // not be kept beyond the life of the localizations.
  const auto& catalogue = l10n;
  return ui::Container(
      {.padding = ui::EdgeInsets::all(d(18)),
       .decoration = ui::BoxDecoration{.color = ZandrelColor::navy, .borderRadius = ui::BorderRadius::circular(d(14))},
       .child = ui::Column(
           {.children = {ui::Row({.children = {avatar(30),
                                               ui::SizedBox({.width = d(12)}),
                                               ui::Expanded({.child = ui::Text(review.label, {.style = poppinsStyle(
                                                                                                  d(14), ui::FontWeight::w600,
                                                                                                  ui::Colors::white.withOpacity(0.75))})}),
                                               starsRow(14)}}),
                         ui::SizedBox({.height = d(14)}),
                         reviewText(review.title(l10n), [&catalogue, message](std::string_view t) { return message(catalogue, t); },
                                    poppinsStyle(d(15), ui::FontWeight::w500, ui::Colors::white, 1.45))},
            .crossAxisAlignment = ui::CrossAxisAlignment::start})});
}

}  // namespace

// Built on the first call and shared from then on, so the returned reference stays valid between
// builds. The table's order is the order of the cards. Each message function takes the title as
// its argument, because the translated sentence contains it.
const std::vector<OnboardingReviewV4>& onboardingV4Reviews() {
  // Handles of our own; no real reviewer is named.
  static const std::vector<OnboardingReviewV4> kReviews = {
      {"fajr.and.coffee 🇬🇧", [](L l) { return l.onboardingReviewDreamTitle(); },
       [](L l, std::string_view t) { return l.onboardingReviewDreamMessage(t); }},
      {"quietcrescent 🇬🇧", [](L l) { return l.onboardingReviewFreshAirTitle(); },
       [](L l, std::string_view t) { return l.onboardingReviewFreshAirMessage(t); }},
      {"five_a_day_salah 🇬🇧", [](L l) { return l.onboardingReviewPerfectTitle(); },
       [](L l, std::string_view t) { return l.testimonialPerfectAppMessage(t); }},
      {"maple.minaret 🇨🇦", [](L l) { return l.onboardingReviewPhoneTitle(); },
       [](L l, std::string_view t) { return l.onboardingReviewPhoneMessage(t); }},
      {"dhuhr_on_time 🇺🇸", [](L l) { return l.onboardingReviewLifeChangingTitle(); },
       [](L l, std::string_view t) { return l.onboardingReviewLifeChangingMessage(t); }},
  };
  return kReviews;
}

namespace onboarding_v4 {

ui::WidgetPtr starsRow(double size) {
  ui::WidgetList row;
  // The stars have no gaps, so the row is five times d(size) wide: starsRow(14) in a card takes 5
  // * d(14).
  for (int i = 0; i < 5; ++i) row.push_back(ui::CustomPaint({.painter = std::make_shared<onboarding_v9::StarPainter>(ZandrelColor::peach), .size = {d(size), d(size)}}));
  // The minimum main size keeps the row as wide as its stars, which leaves the rest of a card's
  // header to the expanded label.
  return ui::ExcludeSemantics({.child = ui::Row({.children = std::move(row), .mainAxisSize = ui::MainAxisSize::min})});
}

ui::WidgetPtr reviewText(const std::string& title, const std::function<std::string(std::string_view)>& message,
                         const ui::TextStyle& style) {
  // Sets the weight alone; font, size and colour are inherited from the root span below.
  auto bold = ui::textSpan(title, ui::TextStyle{.fontWeight = ui::FontWeight::w800});
  // The list holds one span, so the message has one placeholder, p[0], where the bold title goes.
  // A translation can therefore put the title anywhere in its sentence.
  auto spans = messageSpans([&](const std::vector<std::string>& p) { return message(p[0]); }, {bold});
  // The root span has no text of its own and is there to pass the style down to its children.
  return ui::Text::rich(ui::textSpan("", style, std::move(spans)));
}

}  // namespace onboarding_v4

ui::WidgetPtr OnboardingRatingPageV4::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  // Only v5 gets the first string; any other flow value falls through to the second.
  const std::string users = args.flow == OnboardingPageFlow::v5 ? l10n.onboardingMillionSixUsers() : l10n.onboardingMillionFiveUsers();
  ui::WidgetList items = {
      ui::Text(l10n.onboardingLovedByMuslims(), {.style = poppinsStyle(d(30), ui::FontWeight::w600, ui::Colors::white, 1.25),
                                                 .textAlign = ui::TextAlign::center}),
      ui::SizedBox({.height = d(28)}),
      ui::Row({.children = {wreath("assets/onboarding/wreath_left.png"), ui::SizedBox({.width = d(10)}), starsRow(38),
                            ui::SizedBox({.width = d(10)}), wreath("assets/onboarding/wreath_right.png")},
               .mainAxisAlignment = ui::MainAxisAlignment::center,
               // The wreaths face the stars in either direction.
               .textDirection = ui::TextDirection::ltr}),
      ui::SizedBox({.height = d(30)}),
      ui::Text(users, {.style = poppinsStyle(d(18), ui::FontWeight::w600, ui::Colors::white.withOpacity(0.7)),
                       .textAlign = ui::TextAlign::center}),
      ui::SizedBox({.height = d(24)})};
  for (const auto& review : onboardingV4Reviews()) {
    items.push_back(reviewCard(review, l10n));
    // The gap follows the last card too, adding d(20) above the bottom padding. With five reviews
    // the list has 6 + 5 * 2 = 16 children.
    items.push_back(ui::SizedBox({.height = d(20)}));
  }
  // The footer lies over the list, so the bottom padding comes from the footer's own measure;
  // without it the last card could not be scrolled clear of the button.
  ui::WidgetPtr list = ui::ListView({.physics = std::make_shared<ui::ClampingScrollPhysics>(),
                                     .padding = ui::EdgeInsets::only(horizontalPadding(), 0, horizontalPadding(), OnboardingFloatingFooter::scrollPadding(false)),
                                     .children = std::move(items)});
  // Later children of a stack paint on top, so the footer must come after the list. Pinning left,
  // right and bottom to 0 stretches it across the lower edge while the list scrolls beneath.
  return ui::Container(
      {.color = ZandrelColor::deepNavy,
       .child = ui::Stack({.children = {list, ui::Positioned({.left = 0.0, .right = 0.0, .bottom = 0.0,
                                                              .child = OnboardingFloatingFooter({ui::Padding(
                                                                  {.padding = ui::EdgeInsets::symmetric(horizontalPadding(), 0),
                                                                   .child = onboardingButton(l10n.onboardingNext(), args.onNext)})})})}})});
}

}  // namespace tessarin
