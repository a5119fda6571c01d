/*
 * Asks the Fajr question and ties its answer to the alarm set-up. The single-choice page reports
 * selections and "Next"; with the treatment, a "Yes" opens the sheet through FajrAlarmSetupFlow,
 * and both the sheet's result and "Next" end in that flow's complete, which moves the page on.
 * Without the treatment the flow object is left unused and "Next" calls onNext directly.
 */
#include "tessarin/screens/onboarding_kit/pages/onboarding_fajr_easier_question_page_v4.h"

#include <memory>
#include <optional>
#include <string>

#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_question_key.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_fajr_alarm_setup_sheet_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_question_pages_v4.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

class FajrEasierQuestionState final : public ui::State<OnboardingFajrEasierQuestionPageV4> {
 public:
  // Built here because it needs the services found through the context. handleNext and openSheet
  // dereference flow_ without a check and rely on this having run.
  void initState() override { flow_.emplace(widget().args.flow, OnboardingServices::of(context())); }

  ui::WidgetPtr build(ui::BuildContext&) override {
    // The v5 flow asks to turn the alarm on where it offers it.
    const bool enable = widget().args.flow == OnboardingPageFlow::v5 && widget().args.smartAlarmTreatment;
    OnboardingLocalizedText title = [](const AppLocalizations& l) { return l.onboardingFajrEasierQuestion(); };
    OnboardingLocalizedText body = [](const AppLocalizations& l) { return l.onboardingHereToHelp(); };
    // Both conditions are needed: a v5 page without the treatment keeps the general question, as
    // it has no alarm to offer.
    if (enable) {
      title = [](const AppLocalizations& l) { return l.onboardingFajrEnableQuestion(); };
      body = [](const AppLocalizations& l) { return l.onboardingFajrEnableBody(); };
    }
    return OnboardingSingleChoiceQuestionV4(
        {.questionKey = OnboardingQuestionKey::fajrEasierQuestion,
         .titleBuilder = std::move(title),
         .bodyBuilder = std::move(body),
         .options = {{"Yes", [](const AppLocalizations& l) { return l.onboardingYes(); }, "assets/onboarding/check.webp"},
                     {"No", [](const AppLocalizations& l) { return l.onboardingNo(); }, "assets/onboarding/cross.webp"}},
         .onNext = [this](const std::string& value) { handleNext(value); },
         // A new choice only ("No" never opens the sheet, nor does a clear).
         .onSelected =
             [this](const std::string& value) {
               if (value == "Yes" && widget().args.smartAlarmTreatment) runtime::unawaited(openSheet(), "fajr alarm set-up");
             },
         .visual = ui::Image::asset("assets/onboarding/alarm_clock.webp", {.fit = ui::BoxFit::contain, .excludeFromSemantics = true}),
         .visualHeight = 180});
  }

 private:
  void handleNext(const std::string& value) {
    // Returns before the flow is reached, so no completion event is sent.
    if (!widget().args.smartAlarmTreatment) {
      if (widget().args.onNext) widget().args.onNext();
      return;
    }
    // Any value other than "Yes" counts as "no" in both the reason and the answer.
    const bool yes = value == "Yes";
    flow_->complete(yes ? "yes_selected_next" : "no_selected_next", yes, widget().args.onNext);
  }

  runtime::Future<void> openSheet() {
    auto alive = lifetime();
    // The callback uses this without its own check, because the flow calls it only after finding
    // alive still valid.
    co_await flow_->openSheet(context(), alive, FajrAlarmSheetLook::v4, [this](const std::string& result) {
      // A sheet closes only after a "Yes"; the answer may have changed since: read it now.
      flow_->complete(result, storedYes(OnboardingServices::of(context())), widget().args.onNext);
    });
  }

  // Gives false when the preferences are not loaded or hold another answer. If "Yes" was changed
  // to "No" before the result came, the completion is sent with selected_answer "no".
  static bool storedYes(const OnboardingServices& services) {
    auto* prefs = services.loadedPrefs();
    return prefs && prefs->getString(fullStorageKey(OnboardingQuestionKey::fajrEasierQuestion)) == "Yes";
  }

  // Optional because the flow type has no default constructor and its arguments are not known
  // before initState.
  std::optional<FajrAlarmSetupFlow> flow_;  // from initState, over the page's services
};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingFajrEasierQuestionPageV4::createState() const {
  return std::make_unique<FajrEasierQuestionState>();
}

}  // namespace tessarin
