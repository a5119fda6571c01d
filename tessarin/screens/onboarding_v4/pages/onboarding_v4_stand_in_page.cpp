#include "tessarin/screens/onboarding_v4/pages/onboarding_v4_stand_in_page.h"

#include <algorithm>

#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_v3/providers/onboarding_provider_v3.h"
#include "tessarin/screens/onboarding_v4/onboarding_v4_answer_storage.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_option_card_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

bool isMulti(const OnboardingV4Question& q) {
  return q.kind == OnboardingV4QuestionKind::multiSelect || q.kind == OnboardingV4QuestionKind::quizMultiSelect;
}

class StandInState final : public ui::State<OnboardingV4StandInPage> {
 public:
  void initState() override {
    const auto* q = widget().args.question;
    if (!q || !platform::SharedPrefs::isInitialized()) return;
    auto& prefs = platform::SharedPrefs::instance();
    if (isMulti(*q)) {
      chosen_ = prefs.getStringList(fullStorageKey(q->key)).value_or(std::vector<std::string>{});
    } else if (auto v = prefs.getString(fullStorageKey(q->key))) {
      chosen_ = {*v};
    }
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const auto& a = widget().args;
    const auto white = ui::TextStyle{.color = ui::Colors::white, .fontSize = onboardingV9Size(22),
                                     .fontWeight = ui::FontWeight::w600};
    ui::WidgetList column;
    if (a.question) {
      column.push_back(ui::Text(a.question->title(l10n), {.style = white, .textAlign = ui::TextAlign::center}));
      if (a.question->body) {
        column.push_back(ui::SizedBox({.height = onboardingV9Size(8)}));
        column.push_back(ui::Text(a.question->body(l10n),
                                  {.style = ui::TextStyle{.color = ui::Color(0xB3FFFFFF), .fontSize = onboardingV9Size(15)},
                                   .textAlign = ui::TextAlign::center}));
      }
      column.push_back(ui::SizedBox({.height = onboardingV9Size(16)}));
      for (const auto& option : *a.question->options) {
        const std::string value = option.value;
        const bool selected = std::find(chosen_.begin(), chosen_.end(), value) != chosen_.end();
        column.push_back(ui::Padding(
            {.padding = ui::EdgeInsets::only(0, 0, 0, onboardingV9Size(8)),
             .child = OnboardingOptionCardV9({.title = option.labelIn(l10n),
                                              .selected = selected,
                                              .onTap = [this, value] { toggle(value); }})}));
      }
    } else {
      column.push_back(ui::Semantics({.label = a.stepId,
                                      .excludeSemantics = true,
                                      .child = ui::Text(a.stepId, {.style = white, .textAlign = ui::TextAlign::center})}));
    }
    const bool answered = !chosen_.empty();
    const bool enabled = !a.question || answered || a.question->continuesWithoutAnswer || isMulti(*a.question);
    auto onContinue = a.onContinue;
    ui::WidgetList buttons{OnboardingButtonV9({.label = l10n.onboardingNext(), .onTap = [onContinue] {
                                                 if (onContinue) onContinue();
                                               },
                                               .enabled = enabled})};
    if (a.secondary) {
      auto action = a.secondary->second;
      buttons.push_back(ui::SizedBox({.height = onboardingV9Size(8)}));
      buttons.push_back(OnboardingButtonV9({.label = a.secondary->first(l10n), .onTap = [action] { action(); }}));
    }
    return ui::Padding(
        {.padding = ui::EdgeInsets::symmetric(24, 0),
         .child = ui::Column({.children = {ui::Expanded({.child = ui::Center({.child = ui::SingleChildScrollView(
                                                              {.child = ui::Column({.children = std::move(column),
                                                                                    .mainAxisSize = ui::MainAxisSize::min})})})}),
                                           ui::Column({.children = std::move(buttons),
                                                       .mainAxisSize = ui::MainAxisSize::min})}})});
  }

 private:
  void toggle(const std::string& value) {
    const auto& q = *widget().args.question;
    auto* answers = ui::maybeRead<OnboardingProviderV3>(context());
    const bool was = std::find(chosen_.begin(), chosen_.end(), value) != chosen_.end();
    if (isMulti(q)) {
      if (was) {
        chosen_.erase(std::find(chosen_.begin(), chosen_.end(), value));
      } else {
        chosen_.push_back(value);
      }
      if (answers) runtime::unawaited(answers->saveQuizAnswers(q.key, chosen_), "onboarding answers");
    } else if (was) {
      chosen_.clear();
      runtime::unawaited(clearOnboardingV4QuizAnswer(q.key), "onboarding answer cleared");
    } else {
      chosen_ = {value};
      if (answers) runtime::unawaited(answers->saveQuizAnswer(q.key, value), "onboarding answer");
    }
    if (!was && widget().args.onSelect) widget().args.onSelect(value);
    setState([] {});
  }

  std::vector<std::string> chosen_;
};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingV4StandInPage::createState() const { return std::make_unique<StandInState>(); }

}  // namespace tessarin
