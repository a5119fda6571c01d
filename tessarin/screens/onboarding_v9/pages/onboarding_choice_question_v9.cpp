/*
 * Shows one question as a scrolling list of cards and keeps the choice as an index into the
 * options. After the first frame the stored answer is loaded and matched to an option. A tap
 * changes the index at once and sends the save or the removal off without waiting for it, so the
 * screen does not depend on the store's speed. Next reads the index and passes the option's stored
 * value on, not its translated label.
 */
#include "tessarin/screens/onboarding_v9/pages/onboarding_choice_question_v9.h"

#include "runtime/future_utils.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_question_key.h"
#include "tessarin/screens/onboarding_kit/onboarding_provider_v3.h"
#include "tessarin/screens/onboarding_kit/storage/onboarding_v4_answer_storage.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_footer_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_marks_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_physics.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

// One answer card; it hands its own context on so that the page can scroll it into view.
class ChoiceOptionCard : public ui::StatelessWidget {
 public:
  // Copies what it shows out of the option, so the card does not depend on the options list
  // staying in place.
  ChoiceOptionCard(std::string label, const OnboardingChoiceOptionV9& option, bool selected,
                   std::function<void(ui::BuildContext&)> onTap, ui::Key key)
      : StatelessWidget(std::move(key)), label(std::move(label)), glyph(option.glyph), brand(option.brand), selected(selected),
        onTap(std::move(onTap)) {}
  std::string label;
  std::optional<ZandrelGlyphV9> glyph;
  std::optional<OnboardingBrandV9> brand;
  bool selected;
  std::function<void(ui::BuildContext&)> onTap;
  ui::WidgetPtr build(ui::BuildContext& context) const override {
    // The tap closure keeps the address of this card's context, so it must not run once that
    // context is gone. The callback itself is copied and does not rely on the widget object.
    auto* self = &context;
    auto tap = onTap;
    return OnboardingOptionCardV9({.title = label, .glyph = glyph, .brand = brand, .selected = selected, .onTap = [tap, self] { tap(*self); }});
  }
};

class ChoiceQuestionState final : public ui::State<OnboardingChoiceQuestionV9> {
 public:
  void initState() override {
    ui::Binding::instance().addPostFrameCallback([this, alive = lifetime()](core::Duration) {
      // The frame callback may come after the page was removed, so the lifetime token is tested
      // before the state is touched.
      if (alive.expired() || !mounted()) return;
      runtime::unawaited(restore(), "onboarding choice answer load");
    });
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const auto& a = widget().args;
    const double u = onboardingV9Size(1);
    // The footer floats over the list. This much bottom padding lets the last card scroll clear of
    // it, and the same amount is used when a tapped card is brought into view.
    const double bottom = OnboardingFloatingFooterV9::scrollPadding(true);
    ui::WidgetList cards;
    for (size_t i = 0; i < a.options.size(); ++i) {
      // A gap goes before each card but the first, so three options give three cards and two gaps.
      if (i) cards.push_back(ui::SizedBox({.height = onboardingOptionGapV9()}));
      const int index = static_cast<int>(i);
      cards.push_back(ChoiceOptionCard(a.options[i].label(l10n), a.options[i], selected_ == index,
                                       [this, index, bottom](ui::BuildContext& card) {
                                         selectAnswer(index);
                                         // The choice is made first, then the card is scrolled out
                                         // from under the footer, using the card's own context to
                                         // find it.
                                         ensureOnboardingAnswerVisibleAboveFooterV9(card, bottom);
                                       },
                                       ui::Key("onboarding-v9-choice-" + a.options[i].value)));
    }
    ui::WidgetPtr list = ui::ListView({.physics = std::make_shared<ui::ClampingScrollPhysics>(),
                                       .padding = ui::EdgeInsets::only(0, 12 * u, 0, bottom),
                                       .children = std::move(cards)});
    ui::WidgetPtr titleText = ui::Text(a.title(l10n), {.style = ui::TextStyle{.color = ui::Colors::white,
                                                                              .fontSize = Dimensions::fontSize26(),
                                                                              .fontWeight = ui::FontWeight::w600,
                                                                              .letterSpacing = 0.5,
                                                                              .height = 1.2,
                                                                              .fontFamily = kOnboardingV9Font},
                                                       .textAlign = ui::TextAlign::start});
    ui::WidgetPtr column = ui::Column({.children = {ui::SizedBox({.height = 5 * u}),
                                           ui::Semantics({.header = true, .child = titleText}),
                                           ui::SizedBox({.height = onboardingHeaderToOptionsGapV9() - 12 * u}),
                                           ui::Expanded({.child = ui::Stack({.children = {list, ui::Positioned({.left = 0.0, .top = 0.0, .right = 0.0,
                                                                                                                  .child = OnboardingListTopFadeV9()})}})})},
                              .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
    return ui::Padding({.padding = ui::EdgeInsets::symmetric(24 * u, 0), .child = ui::Stack({.children = {column, ui::Positioned({.left = 0.0, .right = 0.0, .bottom = 0.0,
                                                            .child = OnboardingFloatingFooterV9(
                                                                {OnboardingAnonymousNoteV9(),
                                                                 OnboardingButtonV9({.label = l10n.onboardingNext(),
                                                                                     .onTap = [this] { handleNext(); },
                                                                                     .enabled = selected_.has_value()})})})}})});
  }

  const std::optional<int>& selected() const { return selected_; }

 private:
  // May be null when no provider is above the page. The question then still works, but nothing is
  // restored or saved.
  OnboardingProviderV3* store() { return ui::maybeRead<OnboardingProviderV3>(context()); }

  runtime::Future<void> restore() {
    auto* answers = store();
    if (!answers) co_return;
    auto alive = lifetime();
    // The key is copied before the wait, while the options are read from the widget after it, so
    // the match uses the list the page has by then.
    const auto key = widget().args.questionKey;
    co_await answers->loadQuizAnswer(key);
    if (alive.expired() || !mounted()) co_return;
    const auto& stored = answers->currentAnswer();
    // No stored answer, or an empty one, leaves the question open. A value that fits no option
    // does the same, since the loop below then ends without a choice.
    if (!stored || stored->empty()) co_return;
    const auto& options = widget().args.options;
    for (size_t i = 0; i < options.size(); ++i)
      if (options[i].value == *stored) {
        setState([&] { selected_ = static_cast<int>(i); });
        co_return;
      }
  }

  // Switches between choosing and clearing. With card 2 chosen, a tap on card 2 leaves none, and a
  // tap on card 0 moves the choice there and saves over the old answer.
  void selectAnswer(int index) {
    ui::HapticFeedback::selectionClick();
    const auto key = widget().args.questionKey;
    if (selected_ == index) {
      setState([&] { selected_.reset(); });
      // The removal goes through the services and not through the provider, so it is also tried
      // when there is no provider.
      runtime::unawaited(clearOnboardingV4QuizAnswer(OnboardingServices::of(context()), key),
                         "onboarding choice answer removal");
      return;
    }
    setState([&] { selected_ = index; });
    // Only this save depends on the provider; the choice on the screen has already changed.
    if (auto* answers = store())
      runtime::unawaited(answers->saveQuizAnswer(key, widget().args.options[index].value), "onboarding choice answer");
  }

  void handleNext() {
    // Both parts are needed: the index is absent when nothing is chosen, and the callback is
    // optional and would throw if called while empty.
    if (!selected_ || !widget().args.onNext) return;
    widget().args.onNext(widget().args.options[*selected_].value);
  }

  // Position in the widget's options, absent when no card is chosen. One index, rather than a flag
  // for each card, is what keeps the choice single.
  std::optional<int> selected_;
};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingChoiceQuestionV9::createState() const { return std::make_unique<ChoiceQuestionState>(); }

ui::WidgetPtr OnboardingListTopFadeV9::build(ui::BuildContext&) const {
  // The strip lies over the list, so it must ignore pointers; otherwise taps and drags that begin
  // at the top edge would not reach the cards.
  return ui::IgnorePointer({.child = ui::Container({.decoration = ui::BoxDecoration{.gradient = ui::LinearGradient{
                                                                                        .begin = ui::Alignment::topCenter(),
                                                                                        .end = ui::Alignment::bottomCenter(),
                                                                                        .colors = {OnboardingV9Colors::navy, ZandrelColor::navy.withAlpha(0x00)}}},
                                                    .height = onboardingV9Size(12)})});
}

}  // namespace tessarin
