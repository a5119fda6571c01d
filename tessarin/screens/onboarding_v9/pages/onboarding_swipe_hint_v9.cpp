/*
 * Turns a pager's scroll position into a lit or dim mark per page. `build` lays out the frosted
 * box and hands the row to a builder that listens to the pager; when the pager changes, the
 * builder works out the page in view again and remakes the marks, whose opacity widgets then fade
 * to their new targets. The marks store nothing about the current page, so the pager stays its one
 * source.
 */
#include "tessarin/screens/onboarding_v9/pages/onboarding_swipe_hint_v9.h"

#include <cmath>

#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/transitions.h"

namespace tessarin::onboarding_v9 {

namespace {

constexpr double kDot = 7;
constexpr double kBlurSigma = 12;  // unscaled
constexpr core::Duration kFade = core::Duration::milliseconds(200);

// The pin is drawn a quarter larger than a dot, 7 × 1.25 = 8.75 design units; the row centres its
// children, so the two still line up.
ui::WidgetPtr mark(int index, int current) {
  const double dot = onboardingV9Size(kDot);
  ui::WidgetPtr face;
  if (index == 0) {
    face = SVGImage({.assetName = "auto_location_on.svg", .color = ui::Colors::white, .height = dot * 1.25, .width = dot * 1.25});
  } else {
    face = ui::Container({.decoration = ui::BoxDecoration{.color = ui::Colors::white, .shape = ui::BoxShape::circle},
                          .width = dot,
                          .height = dot});
  }
  return ui::Padding({.padding = ui::EdgeInsets::symmetric(onboardingV9Size(3), 0),
                      .child = ui::AnimatedOpacity({.opacity = SwipeHint::markOpacity(index, current),
                                                    .duration = kFade,
                                                    .child = std::move(face)})});
}

}  // namespace

int SwipeHint::currentPage(const ui::PageController& controller) {
  if (!controller.hasClients()) return 0;
  const auto page = controller.page();
  return page ? static_cast<int>(std::round(*page)) : 0;
}

ui::WidgetPtr SwipeHint::build(ui::BuildContext&) const {
  const auto radius = ui::BorderRadius::circular(onboardingV9Size(15));
  // Only the row follows the pager; the frosted box is built once per build of the hint.
  auto* pager = controller;
  const int pages = count;
  // The builder captures the pager pointer and the count by value, not `this`, so it does not
  // depend on this widget object, which a parent's rebuild may replace.
  ui::WidgetPtr row = ui::ListenableBuilder({.listenable = ui::Listenable(*pager), .builder = [pager, pages](ui::BuildContext&, const ui::WidgetPtr&) {
    const int current = currentPage(*pager);
    ui::WidgetList marks;
    for (int i = 0; i < pages; ++i) marks.push_back(mark(i, current));
    return ui::Row({.children = std::move(marks), .mainAxisSize = ui::MainAxisSize::min,
                    .crossAxisAlignment = ui::CrossAxisAlignment::center});
  }});
  return ui::IgnorePointer({.child = ui::ExcludeSemantics({.child = ui::ClipRRect({
                                .borderRadius = radius,
                                .child = ui::BackdropBlur({.sigma = kBlurSigma, .borderRadius = radius,
                                                           .child = ui::Container({
                                                               .padding = ui::EdgeInsets::symmetric(onboardingV9Size(9), onboardingV9Size(8)),
                                                               .decoration = ui::BoxDecoration{.color = ui::Colors::white.withAlpha(0x1A), .borderRadius = radius},
                                                               .child = std::move(row)})})})})});
}

}  // namespace tessarin::onboarding_v9
