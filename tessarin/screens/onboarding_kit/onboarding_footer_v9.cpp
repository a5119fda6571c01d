/*
 * Builds the page's floating footer and its fill-or-scroll body, and moves a tapped answer clear
 * of that footer. The scroll routine looks up the answer's box and its scrollable at once, but
 * measures them after the next frame, when layout is up to date. It passes the measurements as
 * plain numbers to a function that alone decides the target, and animates only if one comes back.
 */
#include "tessarin/screens/onboarding_kit/onboarding_footer_v9.h"

#include <algorithm>
#include <cmath>

#include "runtime/future_utils.h"
#include "tessarin/screens/onboarding_kit/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_kit/onboarding_v9_tokens.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/scroll_view.h"

namespace tessarin {

double OnboardingFloatingFooterV9::scrollPadding(bool withNote) {
  // Only the 79 or 33 goes through the design scaling; the slot height is added as it is.
  return onboardingV9Size(withNote ? 79 : 33) + OnboardingButtonV9::slotHeight();
}

ui::WidgetPtr OnboardingFloatingFooterV9::build(ui::BuildContext&) const {
  // The fade runs over the 30 above the children; under them the navy is whole, so scrolled
  // answers never show through the note or a disabled (translucent) button.
  ui::LinearGradient fade{.begin = ui::Alignment::topCenter(),
                          .end = ui::Alignment::bottomCenter(),
                          .colors = {OnboardingV9Colors::navy.withOpacity(0),
                                     OnboardingV9Colors::navy.withOpacity(0.94), OnboardingV9Colors::navy},
                          .stops = {0, 0.6, 1}};
  return onboardingFooterOverFade(OnboardingV9Colors::navy, std::move(fade), children);
}

ui::WidgetPtr onboardingFooterOverFade(ui::Color color, ui::LinearGradient fade, ui::WidgetList children) {
  return ui::Positioned(
      {.left = 0,
       .right = 0,
       .bottom = 0,
       .child = ui::Column(
           {.children = {ui::SizedBox({.height = onboardingV9Size(30),
                                       .child = ui::DecoratedBox({.decoration = {.gradient = std::move(fade)},
                                                                  .child = ui::SizedBox::expand()})}),
                         ui::ColoredBox({.color = color,
                                         .child = ui::Column({.children = std::move(children),
                                                              .mainAxisSize = ui::MainAxisSize::min})})},
            .mainAxisSize = ui::MainAxisSize::min,
            .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
}

std::optional<double> onboardingAnswerScrollTargetV9(const OnboardingAnswerBand& b) {
  const double top = b.answerTop, bottom = top + b.answerHeight;
  // The second term keeps an answer taller than the band aligned with its top.
  const double limit = std::max(b.viewportHeight - b.bottomPadding + b.grace, b.margin + b.answerHeight);
  // With a viewport of 600, padding 150 and grace 16 the limit is 466: an answer at 420 of height
  // 80 ends at 500, so the content moves by 34. One of height 500 at 40 has the limit 508 and
  // moves by 32, which puts its top at the margin of 8.
  double delta = 0;
  if (bottom > limit)
    delta = bottom - limit;
  else if (top < b.margin)
    delta = top - b.margin;
  if (std::abs(delta) < 1) return std::nullopt;
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires.
  const double target =
      std::clamp(b.pixels + delta, b.minScrollExtent, std::max(b.minScrollExtent, b.maxScrollExtent));
  // Clamping can use up the move: at pixels 300 with a maximum of 300, a delta of 34 still gives
  // 300.
  if (std::abs(target - b.pixels) < 1) return std::nullopt;
  return target;
}

void ensureOnboardingAnswerVisibleAboveFooterV9(ui::BuildContext& answer, double bottomPadding) {
  // Neither the answer's element nor the scrollable may be kept past their lives: the frame
  // callback holds their liveness tokens and checks them first.
  ui::RenderObject* box = answer.findRenderObject();
  ui::ScrollableState* scrollable = ui::Scrollable::of(answer);
  if (!box || !scrollable) return;
  std::weak_ptr<void> boxAlive = box->liveness(), scrollableAlive = scrollable->lifetime();
  const double margin = onboardingV9Size(8), grace = onboardingV9Size(16);
  auto& binding = ui::Binding::instance();
  binding.addPostFrameCallback([=](core::Duration) {
    if (boxAlive.expired() || scrollableAlive.expired() || !scrollable->mounted()) return;
    if (box->creator && !box->creator->mounted()) return;
    ui::ScrollPosition& position = scrollable->position();
    // A position has no pixels until its viewport has been laid out, and the extents read below
    // depend on that too.
    if (!position.hasPixels()) return;
    ui::RenderObject* viewport = scrollable->context().findRenderObject();
    if (!viewport || !viewport->hasSize() || !box->hasSize()) return;
    bool inside = false;
    // The two tops can be compared only while the viewport is still an ancestor of the answer, so
    // the parent chain is walked at the time of measuring.
    for (ui::RenderObject* p = box->parent(); p && !inside; p = p->parent()) inside = p == viewport;
    if (!inside) return;
    // Subtracting the global tops gives the answer's place as now shown, with the current scroll
    // offset already in it.
    OnboardingAnswerBand band{.answerTop = box->localToGlobal({0, 0}).dy - viewport->localToGlobal({0, 0}).dy,
                              .answerHeight = box->size().height,
                              .viewportHeight = viewport->size().height,
                              .bottomPadding = bottomPadding,
                              .pixels = position.pixels(),
                              .minScrollExtent = position.minScrollExtent(),
                              .maxScrollExtent = position.maxScrollExtent(),
                              .margin = margin,
                              .grace = grace};
    if (auto target = onboardingAnswerScrollTargetV9(band))
      runtime::unawaited(
          position.animateTo(*target, core::Duration::milliseconds(220), ui::Curves::easeOutCubic),
          "answer above the footer");
  });
  binding.scheduleFrame();
}

ui::WidgetPtr OnboardingFillOrScrollV9::build(ui::BuildContext&) const {
  // The builder runs later, during layout, so it holds a copy of the arguments and not this
  // widget.
  Args a = args;
  return ui::LayoutBuilder([a](ui::BuildContext&, const ui::BoxConstraints& c) -> ui::WidgetPtr {
    // The viewport's height becomes the column's minimum, so the parent must bound it.
    // IntrinsicHeight then gives the column a definite height inside the unbounded scroll axis,
    // which flexible children need. In a viewport of 600, content of 400 leaves 200 to them, while
    // content of 900 scrolls.
    return ui::SingleChildScrollView(
        {.clipBehavior = a.clipBehavior,
         .child = ui::ConstrainedBox(
             {.constraints = ui::BoxConstraints(c.maxWidth, c.maxWidth, c.maxHeight, ui::kInfinity),
              .child = ui::IntrinsicHeight(
                  ui::Column({.children = a.children, .crossAxisAlignment = a.crossAxisAlignment}))})});
  });
}

}  // namespace tessarin
