/*
 * Builds the Fajr smart alarm showcase, its ask page and the v9 look of the set-up sheet. The ask
 * page has two ways on, Next and the sheet's result, and both go through `complete` to one
 * `FajrAlarmSetupFlow` held by the state. Without the set-up offer that flow is bypassed and Next
 * calls `onNext` directly.
 */
#include "tessarin/screens/onboarding_v9/pages/onboarding_fajr_pages_v9.h"

#include <memory>
#include <optional>

#include "runtime/future_utils.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_premium_feature_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_premium_ask_page_v9.h"

namespace tessarin {

using Feature = OnboardingPremiumFeatureV9;

ui::WidgetPtr OnboardingFajrSmartAlarmDemoPageV9::build(ui::BuildContext&) const {
  return OnboardingPremiumShowcaseV9({.feature = Feature::fajrSmartAlarm, .active = active, .onNext = onNext});
}

namespace {

class FajrEasierQuestionState final : public ui::State<OnboardingFajrEasierQuestionPageV9> {
 public:
  // `openSetupSheet` and `complete` dereference `flow_` unchecked, so it has to be filled here,
  // before a tap can reach them.
  void initState() override { flow_.emplace(OnboardingPageFlow::v4, OnboardingServices::of(context())); }
  ui::WidgetPtr build(ui::BuildContext&) override {
    return OnboardingPremiumAskPageV9({.feature = Feature::fajrSmartAlarm,
                                       .question = OnboardingQuestionKey::fajrEasierQuestion,
                                       .active = widget().args.active,
                                       .onNext = [this](const std::string& answer) { handleNext(answer); },
                                       .onChosen = [this](int i) {
                                         // This runs on choosing, before Next, and only index 0
                                         // opens the sheet.
                                         if (i == 0 && widget().args.offerSetup) runtime::unawaited(openSetupSheet(), "fajr alarm set-up");
                                       }});
  }

 private:
  void handleNext(const std::string& answer) {
    if (!widget().args.offerSetup) {
      if (widget().args.onNext) widget().args.onNext();
      return;
    }
    // Anything but the exact text "Yes" counts as no: "No" gives ("no_selected_next", false).
    complete(answer == "Yes" ? "yes_selected_next" : "no_selected_next", answer == "Yes");
  }

  runtime::Future<void> openSetupSheet() {
    // The token is taken before the wait because the result callback uses `this` and must not run
    // once the state is gone.
    auto alive = lifetime();
    co_await flow_->openSheet(context(), alive, FajrAlarmSheetLook::v9,
                              [this](const std::string& result) { complete(result, true); });
  }

  void complete(const std::string& reason, bool yes) { flow_->complete(reason, yes, widget().args.onNext); }

  std::optional<FajrAlarmSetupFlow> flow_;  // from initState, over the page's services
};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingFajrEasierQuestionPageV9::createState() const {
  return std::make_unique<FajrEasierQuestionState>();
}

ui::WidgetPtr onboardingFajrAlarmSetupSheetV9(OnboardingFajrAlarmSetupV9 setup) {
  // Overrides whatever look the caller set; `setup` is a by-value copy.
  setup.look = FajrAlarmSheetLook::v9;
  return fajrAlarmSetupBottomSheet(std::move(setup));
}

}  // namespace tessarin
