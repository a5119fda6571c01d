/*
 * Runs the six v2 pages in a pager that moves only by code. A page's button or the back arrow ends
 * in move(), which animates the controller; the pager then reports the new page through
 * onPageChanged, and that updates index_. The bar, the arrow and the active screenshot scope are
 * all drawn from index_. The mounted state also registers itself in a file-level pointer, through
 * which currentOnboardingV2Pager() reports to callers outside the widget tree.
 */
#include "tessarin/screens/onboarding_v2/onboarding_v2_coordinator.h"

#include <algorithm>

#include "runtime/future_utils.h"
#include "tessarin/screens/onboarding_kit/legacy_onboarding.h"
#include "tessarin/screens/onboarding_v2/pages/onboarding_v2_pages.h"
#include "tessarin/screens/onboarding_v2/providers/onboarding_provider_v2.h"
#include "tessarin/screens/onboarding_v2/pages/onboarding_page_madhab_v2.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "ui/animation/curves.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_physics.h"
#include "ui/widgets/scroll_position.h"
#include "ui/widgets/scroll_view.h"

namespace tessarin {

namespace {

// Indexed by page number, so it needs kPages entries in the same order as the switch in page().
const char* const kViews[] = {"welcome", "features", "location", "notifications", "madhab", "final"};

class CoordinatorState;
// Not owned: set in initState and cleared in dispose, null while no coordinator is mounted.
CoordinatorState* shown = nullptr;

class CoordinatorState final : public ui::State<OnboardingV2Coordinator> {
 public:
  void initState() override {
    shown = this;
    // A start page out of range is pulled in: 9 becomes 5, -1 becomes 0. The controller below
    // starts from the clamped value.
    index_ = std::clamp(widget().startPage, 0, OnboardingV2Coordinator::kPages - 1);
    controller_ = std::make_unique<ui::PageController>(index_);
    legacy_onboarding::markFlowStarted(OnboardingServices::of(context()), true);
  }
  void dispose() override {
    // A replacement may have registered itself before this state is disposed; its pointer must
    // stay.
    if (shown == this) shown = nullptr;
  }

  ui::WidgetPtr build(ui::BuildContext&) override {
    auto pager = ui::PageView({.controller = controller_.get(),
                               .physics = std::make_shared<ui::NeverScrollableScrollPhysics>(),
                               .onPageChanged = [this](int p) { setState([&] { index_ = p; }); },
                               .itemBuilder = [this](ui::BuildContext&, int i) -> ui::WidgetPtr { return page(i); },
                               .itemCount = OnboardingV2Coordinator::kPages});
    ui::WidgetList layers{ui::Positioned::fill(
        ui::Padding({.padding = ui::EdgeInsets::only(0, Dimensions::dynamicSizeOf(60), 0, 0), .child = pager}))};
    for (auto& w : legacy_onboarding::chrome(index_, OnboardingV2Coordinator::kPages, [this] { back(); })) {
      layers.push_back(std::move(w));
    }
    return ui::ChangeNotifierProvider<OnboardingProviderV2>::value(
        provider_, ui::ColoredBox({.color = ZandrelColor::deepNavy,
                                   .child = ui::SafeArea({.child = ui::Stack({.children = std::move(layers),
                                                                              .fit = ui::StackFit::expand})})}));
  }

  OnboardingLegacyPagerReport report() {
    // The jump closure holds `this`, so a report is for use while this coordinator is mounted.
    return {kViews[index_], index_, OnboardingV2Coordinator::kPages, [this](int p) { controller_->jumpToPage(p); },
            controller_->page().value_or(index_)};
  }

 private:
  void move(int to) {
    // Targets outside 0 to 5 are dropped, such as the -1 that back() gives on page 0.
    if (to < 0 || to >= OnboardingV2Coordinator::kPages) return;
    runtime::unawaited(controller_->animateToPage(to, OnboardingV2Coordinator::kPageMove, ui::Curves::easeInOut),
                       "onboarding v2 page move");
  }
  void back() { move(index_ - 1); }

  ui::WidgetPtr page(int i) {
    // The actions count from the page's own number, not from index_. Pressing Next twice on page 2
    // during the slide aims at 3 both times and skips nothing.
    const int self = i;
    // A page's move that comes after the pager went (at the end of a location request) does nothing.
    auto alive = lifetime();
    OnboardingV2PageActions actions{.onNext = [this, alive, self] { if (!alive.expired()) move(self + 1); },
                                    .onBack = [this, alive, self] { if (!alive.expired()) move(self - 1); }};
    // The first page has nowhere to go back to and the last nowhere to go on; the empty callbacks
    // tell them so.
    if (i == 0) actions.onBack = nullptr;
    if (i == 5) actions.onNext = nullptr;
    ui::WidgetPtr p;
    switch (i) {
      case 0: p = OnboardingPageOneV2(actions); break;
      case 1: p = OnboardingPageTwoV2(actions); break;
      case 2: p = OnboardingPageLocationV2(actions); break;
      case 3: p = OnboardingPageNotificationsV2(actions); break;
      case 4: p = OnboardingPageMadhabV2(actions.onNext, actions.onBack); break;
      default: p = OnboardingPageFinalV2(actions); break;
    }
    return ScreenshotScope({.labels = {{"screen", "onboarding_v2"}, {"view", kViews[i]}, {"page_index", std::to_string(i)}},
                            .active = i == index_,
                            .child = p});
  }

  std::unique_ptr<ui::PageController> controller_;
  std::shared_ptr<OnboardingProviderV2> provider_ = std::make_shared<OnboardingProviderV2>();
  int index_ = 0;
};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingV2Coordinator::createState() const { return std::make_unique<CoordinatorState>(); }

std::optional<OnboardingLegacyPagerReport> currentOnboardingV2Pager() {
  if (!shown) return std::nullopt;
  return shown->report();
}

}  // namespace tessarin
