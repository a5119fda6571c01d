/*
 * Draws the screen around an onboarding flow's pages and decides which page views count. The
 * coordinator asks for the spinner until it has started, then passes its view model, controller,
 * animator, slide, fade and callbacks anew at each rebuild. The item builder and the page guards
 * read the current page from the shared view model when they run, so they follow moves made after
 * the build. The dedup is the one piece with state of its own, and the coordinator holds it.
 */
#include "tessarin/screens/onboarding_kit/onboarding_pager_chrome.h"

#include "tessarin/screens/onboarding_kit/onboarding_accessibility.h"
#include "tessarin/screens/onboarding_kit/onboarding_provider_v3.h"
#include "tessarin/screens/onboarding_kit/onboarding_route_stage.h"
#include "tessarin/screens/onboarding_kit/onboarding_v4_components.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "ui/controls/controls.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_physics.h"
#include "ui/widgets/scroll_position.h"
#include "ui/widgets/scroll_view.h"

namespace tessarin {

namespace {


double scaled(double v) { return Dimensions::dynamicSizeOf(v); }

// What page `page` is given: its moves count only while it is the flow's page. The page sliding
// out asks nothing (a second tap on its button during the slide would skip the next page).
OnboardingNavigation fromPage(const OnboardingNavigation& nav, std::shared_ptr<OnboardingViewModel> viewModel, int page) {
  // Compared when a move is asked for, not when the page is built: once the flow has gone from 2
  // to 3, the closures of page 2 do nothing although it is still sliding out.
  auto isCurrent = [viewModel = std::move(viewModel), page] { return viewModel->currentPage() == page; };
  // An absent move stays absent, so a page can still test whether it was given one. The returned
  // closure copies the guard, as the local one ends with this call.
  auto move = [&isCurrent](const std::function<void()>& f) -> std::function<void()> {
    if (!f) return {};
    return [isCurrent, f] {
      if (isCurrent()) f();
    };
  };
  // A jump refused by the guard answers false, the same as a jump that failed.
  auto jump = [&isCurrent](const std::function<bool(const std::string&)>& f) -> std::function<bool(const std::string&)> {
    if (!f) return {};
    return [isCurrent, f](const std::string& id) { return isCurrent() && f(id); };
  };
  return {.next = move(nav.next),
          .back = move(nav.back),
          .skip = move(nav.skip),
          .jumpToStep = jump(nav.jumpToStep),
          .animateToStep = jump(nav.animateToStep)};
}

}  // namespace

// Needs no view model, controller or answer store, so it can be drawn before start() has made
// them.
ui::WidgetPtr onboardingPagerLoading() {
  return ui::ColoredBox({.color = kOnboardingV4Background, .child = ui::Center({.child = ui::CircularProgressIndicator({.color = ZandrelColor::coral})})});
}

// Taken by value because its callbacks and navigation are moved out below. The view model,
// controller and animator are used without a null test, so the caller must have made all three.
ui::WidgetPtr buildOnboardingPager(OnboardingPagerChrome c) {
  const auto& viewModel = c.viewModel;
  const int count = viewModel->totalSteps();
  const int current = viewModel->currentPage();
  // Only the pages on screen are built: the one shown, and its neighbour while sliding.
  auto pager = ui::PageView({.controller = c.controller,
                             .physics = std::make_shared<ui::NeverScrollableScrollPhysics>(),
                             .onPageChanged = std::move(c.onPageChanged),
                             .itemBuilder = [viewModel, nav = std::move(c.navigation),
                                             screen = c.screen](ui::BuildContext&, int i) -> ui::WidgetPtr {
                               const auto& s = viewModel->definition().stepAt(i);
                               return ScreenshotScope({.labels = {{"screen", screen}, {"view", s.id},
                                                                  {"page_index", std::to_string(i)}},
                                                       .active = i == viewModel->currentPage(),
                                                       .child = s.builder(fromPage(nav, viewModel, i))});
                             },
                             .itemCount = count});
  // The slide and the fade wrap the pager only: the bar and the back button are separate layers
  // and stay put while a mask runs.
  ui::WidgetList layers{ui::Positioned::fill(ui::Padding(
      {.padding = ui::EdgeInsets::only(0, scaled(c.topInset), 0, 0),
       .child = ui::AnimatedSlide({.offset = {c.offset, 0},
                                   .duration = c.duration,
                                   .curve = c.curve,
                                   .child = ui::AnimatedOpacity({.opacity = c.opacity,
                                                                 .duration = c.duration,
                                                                 .curve = c.curve,
                                                                 .child = std::move(pager)})})}))};
  // The animator's animation is a new one after each change: taken at every build.
  auto* animator = c.animator;
  ui::WidgetPtr bar = onboarding_route::progressBar(ui::Listenable(animator->animation()),
                                                    [animator] { return animator->value(); }, scaled(10),
                                                    ui::Colors::grey.withAlpha(0x1A), ZandrelColor::coral);
  // The page index counts from 0 and the spoken step from 1: page 0 of 12 is step 1 of 12.
  bar = OnboardingStepProgressSemantics(current + 1, count, bar);
  layers.push_back(ui::Positioned({.left = scaled(70), .top = scaled(20), .right = scaled(70), .height = scaled(10), .child = bar}));
  // With the pages and the bar in the list, the insertion point is index 1, which gives pages,
  // back button, bar.
  if (current > 0) {
    // Before the progress, so that it is read first, as it sits first.
    layers.insert(
        layers.begin() + ptrdiff_t(layers.size() - 1),
        OnboardingBackButton({.onPressed = std::move(c.onBack), .onLongPress = std::move(c.onRewind)}));
  }
  // The colour lies outside the safe area, so it also fills the screen's insets.
  return ui::ColoredBox(
      {.color = kOnboardingV4Background,
       .child = ui::SafeArea({.child = ui::ChangeNotifierProvider<OnboardingProviderV3>::value(
                                  c.answers, ui::Stack({.children = std::move(layers), .fit = ui::StackFit::expand}))})});
}

// The window runs from the last admitted view, as a refused one leaves both fields alone. With 500
// ms, page 2 at 0 counts, at 300 not, at 500 again. Another page counts at once, so 2, 3, 2 in
// quick succession are three views.
bool OnboardingViewDedup::admit(int page, core::DateTime now, core::Duration window) {
  if (last_ == page && lastAt_ && now - *lastAt_ < window) return false;
  last_ = page;
  lastAt_ = now;
  return true;
}

}  // namespace tessarin
