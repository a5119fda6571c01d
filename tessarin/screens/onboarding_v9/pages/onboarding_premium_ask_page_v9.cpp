/*
 * Holds the state behind a question page that OnboardingPremiumAskV9 draws from answer_, an index
 * or nothing. A tap goes through select, which changes answer_ at once and then starts the write,
 * while load fills answer_ from the store. With no OnboardingProviderV3 above the page nothing is
 * loaded or saved, yet choosing still works.
 */
#include "tessarin/screens/onboarding_v9/pages/onboarding_premium_ask_page_v9.h"

#include "runtime/future_utils.h"
#include "tessarin/screens/onboarding_kit/onboarding_provider_v3.h"
#include "tessarin/screens/onboarding_kit/storage/onboarding_v4_answer_storage.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/provider.h"

namespace tessarin {

namespace {

class AskPageState final : public ui::State<OnboardingPremiumAskPageV9> {
 public:
  void initState() override {
    ui::Binding::instance().addPostFrameCallback([this, alive = lifetime()](core::Duration) {
      // The callback can run after the page has gone, so both checks come before load reads the
      // context.
      if (alive.expired() || !mounted()) return;
      runtime::unawaited(load(), "onboarding feature answer load");
    });
  }

  ui::WidgetPtr build(ui::BuildContext&) override {
    const auto& a = widget().args;
    return OnboardingPremiumAskV9({.feature = a.feature,
                                   .active = a.active,
                                   .answer = answer_,
                                   .onSelect = [this](int i) { select(i); },
                                   .onNext = [this] {
                                     // With nothing chosen the tap does nothing; otherwise the
                                     // index is turned into the text stored for it.
                                     if (answer_ && widget().args.onNext) widget().args.onNext(kOnboardingPremiumAnswersV9[*answer_]);
                                   }});
  }

 private:
  OnboardingProviderV3* store() { return ui::maybeRead<OnboardingProviderV3>(context()); }

  runtime::Future<void> load() {
    auto* answers = store();
    if (!answers) co_return;
    auto alive = lifetime();
    const auto question = widget().args.question;
    co_await answers->loadQuizAnswer(question);
    // The wait can outlast this state, so no member is touched before this check.
    if (alive.expired() || !mounted()) co_return;
    if (auto index = onboardingPremiumAnswerIndexV9(answers->currentAnswer())) setState([&] { answer_ = index; });
  }

  void select(int i) {
    ui::HapticFeedback::selectionClick();
    const auto question = widget().args.question;
    if (answer_ == i) {
      setState([&] { answer_.reset(); });
      // Removal goes through the services, not store(), so it is started even when no provider is
      // found.
      runtime::unawaited(clearOnboardingV4QuizAnswer(OnboardingServices::of(context()), question),
                         "onboarding feature answer removal");
      return;
    }
    setState([&] { answer_ = i; });
    if (auto* answers = store())
      runtime::unawaited(answers->saveQuizAnswer(question, kOnboardingPremiumAnswersV9[i]), "onboarding feature answer");
    if (widget().args.onChosen) widget().args.onChosen(i);
  }

  std::optional<int> answer_;
};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingPremiumAskPageV9::createState() const { return std::make_unique<AskPageState>(); }

}  // namespace tessarin
