/*
 * Builds the question pages of the onboarding from a question's description and keeps their
 * answers. onboardingV4QuestionPage() picks one of four widgets by kind; their states share two
 * bases, one for a single answer and one for several. Both bases restore the stored answer through
 * OnboardingProviderV3 after the first frame and save on each tap, so "Next" only passes values
 * on. A choice is held as an index into the options but stored as the option's text, and
 * indicesOf() leads from the stored text back to the index. The footer floats over the content, so
 * lists and scroll corrections reserve the same room for it.
 */
#include "tessarin/screens/onboarding_kit/pages/onboarding_question_pages_v4.h"

#include <algorithm>

#include "platform/haptics.h"
#include "runtime/future_utils.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_provider_v3.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "tessarin/screens/onboarding_kit/onboarding_v4_components.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_setup_frame_v4.h"
#include "tessarin/screens/onboarding_kit/storage/onboarding_v4_answer_storage.h"
#include "tessarin/screens/onboarding_kit/onboarding_marks_v9.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_physics.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

using namespace onboarding_v4;

namespace {

// The tint of unselected choice and goal cards; the quiz cards use full white instead.
const ui::Color kPlainTint = ui::Colors::white.withOpacity(0.95);

// The size is used as given, so callers scale it with d() themselves or pass a fixed size for
// large screens.
ui::TextStyle questionPoppins(double size, ui::FontWeight weight, ui::Color color,
                      std::optional<double> height = std::nullopt,
                      std::optional<double> letterSpacing = std::nullopt) {
  return ui::TextStyle{.color = color,
                       .fontSize = size,
                       .fontWeight = weight,
                       .letterSpacing = letterSpacing,
                       .height = height,
                       .fontFamily = kFont};
}

// Runs `work` after the next frame while the state is still mounted.
void afterFirstFrame(ui::StateBase& state, std::function<void()> work) {
  // The callback holds the state by reference, which may dangle by the next frame. The token must
  // be tested first: only when it is alive may mounted() be called.
  std::weak_ptr<void> alive = state.lifetime();
  ui::Binding::instance().addPostFrameCallback([alive, &state, work](core::Duration) {
    if (!alive.expired() && state.mounted()) work();
  });
}

// The stored single answer, loaded through the store; none when empty or gone meanwhile.
// A failed read (no store yet) reads as nothing stored.
runtime::Future<std::optional<std::string>> storedAnswer(OnboardingProviderV3* answers,
                                                         OnboardingQuestionKey key) {
  // Without a provider there is nowhere to read from, which counts as no answer.
  if (!answers) co_return std::nullopt;
  bool read = true;
  try {
    co_await answers->loadQuizAnswer(key);
  } catch (const std::exception& e) {
    ZandrelLogger::debug(std::string("Onboarding v4 answer not read: ") + e.what());
    // Remembers the failure, so that currentAnswer() is not taken for the answer to `key` when the
    // load did not go through.
    read = false;
  }
  if (!read) co_return std::nullopt;
  const auto& a = answers->currentAnswer();
  if (!a || a->empty()) co_return std::nullopt;
  // Returns a copy, so the caller keeps its text when the provider later loads another question.
  co_return *a;
}

// The list counterpart of storedAnswer(): a missing provider, a failed read and no stored answers
// all give an empty list, and the caller cannot tell them apart.
runtime::Future<std::vector<std::string>> storedAnswers(OnboardingProviderV3* answers,
                                                        OnboardingQuestionKey key) {
  if (!answers) co_return std::vector<std::string>{};
  bool read = true;
  try {
    co_await answers->loadQuizAnswers(key);
  } catch (const std::exception& e) {
    ZandrelLogger::debug(std::string("Onboarding v4 answers not read: ") + e.what());
    read = false;
  }
  if (!read) co_return std::vector<std::string>{};
  co_return answers->currentAnswers().value_or(std::vector<std::string>{});
}

// The stored texts as indices of the first options that carry them, in stored order, each once.
template <class Options, class Value>
std::vector<int> indicesOf(const std::vector<std::string>& stored, const Options& options, Value value) {
  // With options a, b, a and stored texts b, a, b, x the result is 1, 0: b is found at 1, a at 0,
  // the second b is already in, and x matches no option and is dropped.
  std::vector<int> out;
  for (const auto& text : stored) {
    for (int i = 0; i < int(options.size()); ++i) {
      if (value(options[i]) != text) continue;
      if (std::find(out.begin(), out.end(), i) == out.end()) out.push_back(i);
      // Stops at the first option with this text, even when its index is already in the list, so a
      // later option with the same text is never picked.
      break;
    }
  }
  return out;
}

// Cards separated by 15, each built with its own context (the scroll correction needs it);
// `bottom` is the footer's room, already scaled.
ui::WidgetPtr optionList(int count, std::function<ui::WidgetPtr(ui::BuildContext&, int)> card, double top,
                         double bottom, bool shrinkWrap, double gapBetween = 15) {
  ui::WidgetList children;
  // The gap goes before each card but the first, so there is none above the list or below it; the
  // outer room comes from the padding.
  for (int i = 0; i < count; ++i) {
    if (i) children.push_back(ui::SizedBox({.height = d(gapBetween)}));
    // The card function is copied into each builder, because the builders run after this function
    // has returned.
    children.push_back(ui::Builder([card, i](ui::BuildContext& c) { return card(c, i); }));
  }
  // A shrink-wrapped list takes the height of its cards inside a surrounding column and does not
  // scroll by itself; otherwise the list fills the room it is given and scrolls.
  ui::ScrollPhysicsPtr physics;
  if (shrinkWrap)
    physics = std::make_shared<ui::NeverScrollableScrollPhysics>();
  else
    physics = std::make_shared<ui::ClampingScrollPhysics>();
  // `top` is scaled here and `bottom` is not, so passing an already scaled top or an unscaled
  // bottom would give the wrong room.
  return ui::ListView({.physics = physics,
                       .padding = ui::EdgeInsets::only(0, d(top), 0, bottom),
                       .children = std::move(children),
                       .shrinkWrap = shrinkWrap});
}

// The footer over the page's stack: the note when asked, then the button, between the insets.
ui::WidgetPtr footer(bool note, ui::WidgetPtr button, double inset) {
  // The inset is expected already scaled and should equal the side inset of the page's column, so
  // that button and content line up.
  ui::WidgetList children;
  if (note) children.push_back(OnboardingAnonymousNote());
  children.push_back(button);
  return OnboardingFloatingFooter({ui::Padding(
      {.padding = ui::EdgeInsets::symmetric(inset, 0),
       .child = ui::Column({.children = std::move(children), .mainAxisSize = ui::MainAxisSize::min})})});
}

ui::WidgetPtr withLongPress(ui::WidgetPtr button, const std::function<void()>& onLongPress) {
  // Without a handler the button is returned unwrapped, which adds no gesture detector to the
  // tree.
  if (!onLongPress) return button;
  return ui::GestureDetector(
      {.onLongPress = onLongPress, .excludeFromSemantics = true, .child = std::move(button)});
}

// An answer card for screen readers and touch: one button node with its label and selected flag
// (the inner nodes hidden), a tap anywhere on `box`.
ui::WidgetPtr answerButton(const std::string& label, bool selected, const std::function<void()>& onTap,
                           ui::WidgetPtr box) {
  // The tap is given twice on purpose: the semantics node needs it for screen readers because the
  // nodes inside are hidden, and the gesture detector needs it for touch.
  return ui::Semantics({.label = label,
                        .button = true,
                        .selected = selected,
                        .onTap = onTap,
                        .excludeSemantics = true,
                        .child = ui::GestureDetector({.onTap = onTap,
                                                      .behavior = ui::HitTestBehavior::opaque,
                                                      .excludeFromSemantics = true,
                                                      .child = std::move(box)})});
}

// The two overloads let the shared state classes read the stored text of either option type in the
// same way.
const std::string& valueOf(const OnboardingGoalOptionV4& o) { return o.value; }
const std::string& valueOf(const OnboardingAnswer& a) { return a.answer; }

// What the single-answer pages share: the stored answer restored after the first frame (the
// first option carrying it), and a tap that stores the option or, on the chosen one, clears it.
template <class W>
class SingleAnswerState : public ui::State<W> {
 public:
  // The first frame shows nothing chosen; the stored answer appears once restore() has finished.
  void initState() override {
    afterFirstFrame(*this, [this] { runtime::unawaited(restore(), "onboarding v4 answer"); });
  }

 protected:
  // The option's value when it became the choice; none when the tap cleared it.
  std::optional<std::string> select(int i) {
    // Haptics come first, then the new state, then the write. The write is not awaited, so the
    // card reacts at once.
    const auto& services = OnboardingServices::of(this->context());
    services.haptics().selectionClick();
    const auto& a = this->widget().args;
    // A tap on the chosen option takes the answer back. It is also cleared in storage, or the next
    // visit would restore it.
    if (selected_ == i) {
      this->setState([&] { selected_.reset(); });
      runtime::unawaited(clearOnboardingV4QuizAnswer(services, a.questionKey),
                         "onboarding v4 answer cleared");
      return std::nullopt;
    }
    this->setState([&] { selected_ = i; });
    // Copied out, since the value is both saved and returned to the caller.
    const std::string value = a.options[i].value;
    // Without a provider the choice is shown and returned but not stored.
    if (auto* answers = ui::maybeRead<OnboardingProviderV3>(this->context()))
      runtime::unawaited(answers->saveQuizAnswer(a.questionKey, value), "onboarding v4 answer");
    return value;
  }

  // Index into the widget's options; empty means unanswered.
  std::optional<int> selected_;

 private:
  runtime::Future<void> restore() {
    // The token is taken before the await, while the state certainly exists; afterwards it is the
    // first thing tested.
    auto alive = this->lifetime();
    auto stored = co_await storedAnswer(ui::maybeRead<OnboardingProviderV3>(this->context()),
                                        this->widget().args.questionKey);
    // With nothing stored the state is left as it is and no rebuild is asked for.
    if (alive.expired() || !this->mounted() || !stored) co_return;
    const auto found =
        indicesOf({*stored}, this->widget().args.options, [](const auto& o) { return valueOf(o); });
    // A stored text that no option carries any more leaves the question unanswered.
    this->setState([&] { selected_ = found.empty() ? std::nullopt : std::optional<int>(found.front()); });
  }
};

// What the multi-select pages share: the answers under `key` (unless the page says otherwise)
// whatever the page was given, restored after the first frame in stored order, each tap storing
// the choices in the order chosen (an emptied choice stores an empty text).
template <class W, class Item, std::vector<Item> W::Args::*items, OnboardingQuestionKey key>
class MultiAnswerState : public ui::State<W> {
 public:
  // Works as in SingleAnswerState: the first frame is built without the stored choices.
  void initState() override {
    afterFirstFrame(*this, [this] { runtime::unawaited(restore(), "onboarding v4 answers"); });
  }

 protected:
  // The member pointer picks the page's own vector, so one class serves widgets whose argument is
  // called `answers` or `options`.
  const std::vector<Item>& all() const { return this->widget().args.*items; }
  bool chosen(int i) const { return std::find(selected_.begin(), selected_.end(), i) != selected_.end(); }
  // Follows the order of the taps, not the order on the page: choosing option 2 and then option 0
  // gives items 2, 0.
  std::vector<Item> chosenItems() const {
    std::vector<Item> out;
    for (int k : selected_) out.push_back(all()[k]);
    return out;
  }

  void toggle(int i) {
    OnboardingServices::of(this->context()).haptics().selectionClick();
    // The iterator stays valid up to its use, because nothing changes the list between the search
    // and the setState callback.
    auto at = std::find(selected_.begin(), selected_.end(), i);
    this->setState([&] {
      if (at != selected_.end())
        selected_.erase(at);
      else
        selected_.push_back(i);
    });
    // The whole list is written on each tap, not the difference. Taps on 2, 0 and 2 again store
    // the texts of 2, then of 2 and 0, then of 0 alone.
    std::vector<std::string> texts;
    for (int k : selected_) texts.push_back(valueOf(all()[k]));
    if (auto* answers = ui::maybeRead<OnboardingProviderV3>(this->context()))
      runtime::unawaited(answers->saveQuizAnswers(storageKey(), std::move(texts)), "onboarding v4 answers");
  }

  std::vector<int> selected_;  // in the order chosen

  // Saving and restoring both ask this method, so an override moves both together and the page
  // finds what it has stored.
  virtual OnboardingQuestionKey storageKey() const { return key; }

 private:
  // Unlike the single-answer version, an empty result is applied too and leaves nothing chosen.
  runtime::Future<void> restore() {
    auto alive = this->lifetime();
    auto stored = co_await storedAnswers(ui::maybeRead<OnboardingProviderV3>(this->context()), storageKey());
    if (alive.expired() || !this->mounted()) co_return;
    auto found = indicesOf(stored, all(), [](const Item& item) { return valueOf(item); });
    this->setState([&] { selected_ = std::move(found); });
  }
};

// ---------------------------------------------------------------------------------------------
// Choice question

class ChoiceQuestionState final : public SingleAnswerState<OnboardingChoiceQuestionV4> {
 public:
  // The title, the optional body and the list share one column, with the footer stacked over it.
  // The side inset of 24 is used for both, so the edges of column and button agree.
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const auto& a = widget().args;
    ui::WidgetList column{ui::SizedBox({.height = d(5)}),
                          ui::Text(a.titleBuilder(l10n), {.style = questionPoppins(d(26), ui::FontWeight::w600,
                                                                           ui::Colors::white, 1.2, 0.5),
                                                          .textAlign = ui::TextAlign::start})};
    // The body is optional; without it, its gap goes too and the list moves up.
    if (a.bodyBuilder) {
      column.push_back(ui::SizedBox({.height = d(10)}));
      column.push_back(ui::Text(
          a.bodyBuilder(l10n),
          {.style = questionPoppins(d(17.6), ui::FontWeight::w500, ui::Colors::white.withOpacity(0.72), 1.45),
           .textAlign = ui::TextAlign::start}));
    }
    column.push_back(ui::SizedBox({.height = d(12)}));
    auto card = [this, &l10n](ui::BuildContext& c, int i) -> ui::WidgetPtr {
      const auto& option = widget().args.options[i];
      const bool selected = selected_ == i;
      // One tint colours both icon and label, so the two always change together.
      const ui::Color tint = selected ? ZandrelColor::peach : kPlainTint;
      // The tap handler needs the card's own context to scroll that card clear of the footer.
      auto* cardContext = &c;
      return TappableSetupCardV4(
          {.child = ui::Row(
               {.children =
                    {ui::SizedBox({.width = d(28),
                                   .child = ui::Center({.child = optionIcon(option.image, 24, tint)})}),
                     ui::SizedBox({.width = d(14)}),
                     ui::Expanded({.child = ui::Text(option.labelIn(l10n),
                                                     {.style = questionPoppins(d(15), ui::FontWeight::w500, tint,
                                                                       std::nullopt, 0.5)})})}}),
           .isSelected = selected,
           .onTap = [this, i, cardContext] {
             // The returned value is dropped here, as this page reports its answer only on "Next".
             select(i);
             ensureOnboardingAnswerVisibleAboveFooter(*cardContext, OnboardingFloatingFooter::scrollPadding(true));
           }});
    };
    // The fade lies over the top of the list, so it has to follow the list in the stack.
    column.push_back(ui::Expanded(
        {.child = ui::Stack({.children = {optionList(int(a.options.size()), card, 12, OnboardingFloatingFooter::scrollPadding(true), false),
                                          listTopFade()}})}));
    // A question that may be skipped has its button enabled from the start; handleNext() then
    // tells an answer from a skip.
    const bool enabled = a.allowSkip || selected_;
    ui::WidgetPtr button = withLongPress(onboardingButton(
                                             l10n.onboardingNext(), [this] { handleNext(); }, enabled),
                                         a.onNextLongPress);
    return ui::Stack(
        {.children = {
             ui::Padding({.padding = ui::EdgeInsets::symmetric(d(24), 0),
                          .child = ui::Column({.children = std::move(column),
                                               .crossAxisAlignment = ui::CrossAxisAlignment::stretch})}),
             footer(true, button, d(24))}});
  }

 private:
  // An answer wins over a skip: onSkip is called only when nothing is chosen and skipping is
  // allowed. Either callback may be empty, and the press then does nothing.
  void handleNext() {
    const auto& a = widget().args;
    if (selected_) {
      if (a.onNext) a.onNext(a.options[*selected_].value);
    } else if (a.allowSkip && a.onSkip) {
      a.onSkip();
    }
  }
};

// ---------------------------------------------------------------------------------------------
// Quiz multi-select

class QuizQuestionState final
    : public MultiAnswerState<OnboardingQuizMultipleSelectQuestionV4, OnboardingAnswer,
                              &OnboardingQuizMultipleSelectQuestionV4::Args::answers,
                              OnboardingQuestionKey::quizFactors> {
 public:
  // Large screens use fixed text sizes in place of the scaled ones. The choice of a tighter layout
  // depends on both the number of answers and the screen, and it is made once for the whole list
  // so that the cards match.
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const auto& a = widget().args;
    const bool large = Device::get().isLargeScreen;
    const bool tight = OnboardingQuizMultipleSelectQuestionV4::compact(a.answers.size(), large);
    ui::WidgetList column{
        ui::SizedBox({.height = d(5)}),
        ui::Text(a.titleBuilder(l10n),
                 {.style = questionPoppins(large ? 35 : d(26), ui::FontWeight::w600, ui::Colors::white, 1.2, 0.5),
                  .textAlign = ui::TextAlign::start}),
        ui::SizedBox({.height = d(10)}),
        ui::Text(a.bodyBuilder(l10n), {.style = questionPoppins(large ? 24 : d(17.6), ui::FontWeight::w500,
                                                        ui::Colors::white.withOpacity(0.72), 1.45),
                                       .textAlign = ui::TextAlign::start}),
        ui::SizedBox({.height = d(12)})};
    auto card = [this, &l10n, large, tight](ui::BuildContext& c, int i) -> ui::WidgetPtr {
      const auto& answer = widget().args.answers[i];
      const bool isChosen = chosen(i);
      const ui::Color tint = isChosen ? ZandrelColor::peach : ui::Colors::white;
      const std::string label = answer.labelIn(l10n);
      ui::WidgetList row{
          ui::Padding({.padding = ui::EdgeInsets::symmetric(d(16), 0),
                       .child = optionIcon(answer.imagePath, 24, tint)}),
          ui::Expanded({.child = ui::Text(label, {.style = questionPoppins(large ? 24 : d(15), ui::FontWeight::w500,
                                                                   tint, std::nullopt, 0.5)})})};
      // Only chosen cards carry the tick; it takes its width from the expanded label, so a long
      // label may wrap differently once chosen.
      if (isChosen) {
        // The tick stands off the label as the image does, in a language whose label fills the row too.
        row.push_back(
            ui::Padding({.padding = ui::EdgeInsetsDirectional::only(d(16), 0, d(16), 0),
                         .child = ui::Container(
                             {.decoration = ui::BoxDecoration{.color = ZandrelColor::peach, .shape = ui::BoxShape::circle},
                              .width = 24,
                              .height = 24,
                              .child = ui::Center({.child = OnboardingBoldTickV9(14, ZandrelColor::navy)})})}));
      }
      auto* cardContext = &c;
      std::function<void()> tap = [this, i, cardContext] {
        // The choice is toggled before the scroll correction, in the same order as on the other
        // pages.
        toggle(i);
        ensureOnboardingAnswerVisibleAboveFooter(*cardContext, OnboardingFloatingFooter::scrollPadding(true));
      };
      // The border is 2 wide in both states and merely takes the card's own colour when not
      // chosen, so choosing a card does not change its border width.
      return answerButton(
          label, isChosen, tap,
          ui::Container(
              {.padding = ui::EdgeInsets::symmetric(0, d(tight ? 14 : 18)),
               .decoration = ui::BoxDecoration{.color = ZandrelColor::navy,
                                               .border = ui::Border::all(isChosen ? ZandrelColor::peach : ZandrelColor::navy, 2),
                                               .borderRadius = ui::BorderRadius::circular(d(10))},
               .child = ui::Row({.children = std::move(row)})}));
    };
    // The tighter layout saves height twice: 14 in place of 18 above and below each label, and
    // gaps of 11 in place of 15.
    column.push_back(ui::Expanded(
        {.child = optionList(int(a.answers.size()), card, 12, OnboardingFloatingFooter::scrollPadding(true), false, tight ? 11 : 15)}));
    // The callback is always passed and the flag alone disables the button; handleNext() tests the
    // selection again.
    ui::WidgetPtr button = onboardingButton(
        l10n.onboardingNext(), [this] { handleNext(); }, !selected_.empty());
    return ui::Stack(
        {.children = {
             ui::Padding({.padding = ui::EdgeInsets::symmetric(d(20), 0),
                          .child = ui::Column({.children = std::move(column),
                                               .crossAxisAlignment = ui::CrossAxisAlignment::stretch})}),
             footer(true, button, d(20))}});
  }

 private:
  // Passes the answers on in the order chosen, as they were stored.
  void handleNext() {
    if (!selected_.empty() && widget().args.onNext) widget().args.onNext(chosenItems());
  }
};

// ---------------------------------------------------------------------------------------------
// Goal questions

ui::WidgetPtr questionHeader(const std::string& title, const std::string& body) {
  // Starts with the title alone. Callers pass an empty body when the page has no body builder, and
  // the gap of 32 is then left out with it.
  ui::WidgetList column{
      ui::Text(title, {.style = questionPoppins(d(26), ui::FontWeight::w600, ui::Colors::white, 1.2),
                       .textAlign = ui::TextAlign::start})};
  if (!body.empty()) {
    column.push_back(ui::SizedBox({.height = d(32)}));
    column.push_back(ui::Text(
        body, {.style = questionPoppins(d(17.6), ui::FontWeight::w500, ui::Colors::white.withOpacity(0.72), 1.45),
               .textAlign = ui::TextAlign::start}));
  }
  return ui::Padding({.padding = ui::EdgeInsets::only(0, d(5), 0, 0),
                      .child = ui::Column({.children = std::move(column),
                                           .mainAxisSize = ui::MainAxisSize::min,
                                           .crossAxisAlignment = ui::CrossAxisAlignment::start})});
}

// The label arrives already translated and serves both as the visible text and as the screen
// reader's label.
ui::WidgetPtr goalOptionCard(const OnboardingGoalOptionV4& option, const std::string& label, bool selected,
                             std::function<void()> onTap) {
  const ui::Color tint = selected ? ZandrelColor::peach : kPlainTint;
  // The cross is drawn at 16 where other icons are drawn at 20. Both sit centred in a box 24 wide,
  // so the labels start at the same place.
  const bool cross = option.image.size() >= 10 && option.image.ends_with("cross.webp");
  ui::WidgetPtr icon = optionIcon(option.image, d(cross ? 16 : 20), tint);
  // The card is at least d(58) high and never under 48: a scale that turned 58 into 44 would still
  // give 48. A label of several lines can make it higher.
  return answerButton(
      label, selected, onTap,
      ui::Container(
          {.alignment = ui::AlignmentDirectional::centerStart(),
           .padding = ui::EdgeInsets::symmetric(d(16), d(14)),
           .decoration = ui::BoxDecoration{.color = ZandrelColor::navy,
                                           .border = ui::Border::all(selected ? ZandrelColor::peach : ZandrelColor::navy, 2),
                                           .borderRadius = ui::BorderRadius::circular(d(8))},
           .constraints = ui::BoxConstraints{.minHeight = std::max(d(58), 48.0)},
           .child = ui::Row(
               {.children = {
                    ui::SizedBox({.width = d(24), .child = ui::Center({.child = icon})}),
                    ui::SizedBox({.width = d(14)}),
                    ui::Expanded({.child = ui::Text(label, {.style = questionPoppins(d(14), ui::FontWeight::w600,
                                                                             tint, 1.25)})})}})}));
}

// The column between the side insets of 24, the footer over it.
ui::WidgetPtr goalsScaffold(ui::WidgetList children, ui::WidgetPtr pageFooter) {
  // The footer comes second in the stack so that it lies over the column. It brings its own side
  // insets and therefore stays outside the padding.
  return ui::Stack(
      {.children = {
           ui::Padding({.padding = ui::EdgeInsets::symmetric(d(24), 0),
                        .child = ui::Column({.children = std::move(children),
                                             .crossAxisAlignment = ui::CrossAxisAlignment::stretch})}),
           std::move(pageFooter)}});
}

class SingleChoiceState final : public SingleAnswerState<OnboardingSingleChoiceQuestionV4> {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const auto& a = widget().args;
    // The room depends on whether the note is shown. The same value pads the page and steers the
    // scroll correction, so a card brought into view ends above the actual footer.
    const double space = OnboardingSingleChoiceQuestionV4::footerSpace(a.showAnonymousNote);
    auto card = [this, &l10n, space](ui::BuildContext& c, int i) -> ui::WidgetPtr {
      const auto& option = widget().args.options[i];
      auto* cardContext = &c;
      // select() returns no value when the tap cleared the answer, and that is how the handler
      // tells a choice from a clear.
      return goalOptionCard(option, option.labelIn(l10n), selected_ == i, [this, i, cardContext, space] {
        // onSelected after the save has started, never on a clear.
        if (auto value = select(i); value && widget().args.onSelected) widget().args.onSelected(*value);
        ensureOnboardingAnswerVisibleAboveFooter(*cardContext, space);
      });
    };
    const int count = int(a.options.size());
    ui::WidgetList column{questionHeader(a.titleBuilder(l10n), a.bodyBuilder ? a.bodyBuilder(l10n) : ""),
                          ui::SizedBox({.height = d(12)})};
    // Without a visual the list takes the remaining height, scrolls, and ends with the footer's
    // room.
    if (!a.visual) {
      column.push_back(ui::Expanded(
          {.child = optionList(count, card, 12, space,
                               false)}));
    } else {
      // With a visual the list keeps its natural height and does not scroll. The visual is centred
      // in what is left, and the footer's room moves from the list to the padding around the
      // visual, hence the 0 here.
      column.push_back(optionList(count, card, 12, 0, true));
      column.push_back(ui::Expanded(
          {.child = ui::Padding({.padding = ui::EdgeInsets::only(0, 0, 0, space),
                                 .child = ui::Center({.child = ui::SizedBox({.height = d(a.visualHeight),
                                                                             .child = a.visual})})})}));
    }
    // Left empty until there is a choice. The handler reads the selection when pressed, so it
    // passes on the option chosen at that moment.
    std::function<void()> next;
    if (selected_) next = [this] { widget().args.onNext(widget().args.options[*selected_].value); };
    return goalsScaffold(
        std::move(column),
        footer(a.showAnonymousNote, onboardingButton(l10n.onboardingNext(), next, bool(selected_)), d(24)));
  }
};

class MultiSelectState final
    : public MultiAnswerState<OnboardingMultiSelectQuestionV4, OnboardingGoalOptionV4,
                              &OnboardingMultiSelectQuestionV4::Args::options,
                              OnboardingQuestionKey::notPrayingFeelingQuestion> {
 public:
  // Outside v5 the page's own key is ignored and the answers share one place. Two such pages in
  // the same flow would therefore overwrite each other's answers; in v5 each key stands for
  // itself.
  OnboardingQuestionKey storageKey() const override {
    const auto& a = widget().args;
    return a.flow == OnboardingPageFlow::v5 ? a.questionKey : OnboardingQuestionKey::notPrayingFeelingQuestion;
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const auto& a = widget().args;
    auto card = [this, &l10n](ui::BuildContext& c, int i) -> ui::WidgetPtr {
      const auto& option = widget().args.options[i];
      auto* cardContext = &c;
      return goalOptionCard(option, option.labelIn(l10n), chosen(i), [this, i, cardContext] {
        // toggle() stores the choices, so nothing has to be saved when the page is left.
        toggle(i);
        ensureOnboardingAnswerVisibleAboveFooter(*cardContext, OnboardingFloatingFooter::scrollPadding(true));
      });
    };
    // The button works only while at least one option is chosen; undoing the last choice makes it
    // inactive again.
    std::function<void()> next;
    if (!selected_.empty())
      next = [this] {
        // The values are collected at the press, in the order chosen, so they match the last list
        // that was saved.
        std::vector<std::string> values;
        for (const auto& o : chosenItems()) values.push_back(o.value);
        widget().args.onNext(values);
      };
    return goalsScaffold(
        {questionHeader(a.titleBuilder(l10n), a.bodyBuilder ? a.bodyBuilder(l10n) : ""),
         ui::SizedBox({.height = d(12)}),
         ui::Expanded({.child = optionList(int(a.options.size()), card, 12, OnboardingFloatingFooter::scrollPadding(true), false)})},
        footer(true, onboardingButton(l10n.onboardingNext(), next, !selected_.empty()), d(24)));
  }
};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingChoiceQuestionV4::createState() const {
  return std::make_unique<ChoiceQuestionState>();
}

std::unique_ptr<ui::StateBase> OnboardingQuizMultipleSelectQuestionV4::createState() const {
  return std::make_unique<QuizQuestionState>();
}

// The page's build and other callers get the footer's room from this one place, so a change of the
// footer carries over to both.
double OnboardingSingleChoiceQuestionV4::footerSpace(bool withNote) {
  return OnboardingFloatingFooter::scrollPadding(withNote);
}

std::unique_ptr<ui::StateBase> OnboardingSingleChoiceQuestionV4::createState() const {
  return std::make_unique<SingleChoiceState>();
}

std::unique_ptr<ui::StateBase> OnboardingMultiSelectQuestionV4::createState() const {
  return std::make_unique<MultiSelectState>();
}

// Translates one question description into its page. `onSelect` reaches only the single-choice
// page, and `flow` only the multi-select page; the other kinds ignore them.
ui::WidgetPtr onboardingV4QuestionPage(const OnboardingV4Question& q, std::function<void()> onContinue,
                                       std::function<void(const std::string&)> onSelect, OnboardingPageFlow flow) {
  // Generic because the pages hand over different types: a text, a list of texts or a list of
  // answers. The argument is dropped, as the page has already saved the answer on the tap.
  auto next = [onContinue](const auto&) {
    if (onContinue) onContinue();
  };
  // `options` has to point to a list, as it is dereferenced for every kind without a test.
  const auto& options = *q.options;
  switch (q.kind) {
    // When the question continues without an answer, "Next" leads to onContinue with or without a
    // choice. Otherwise onSkip stays empty and the button waits for an answer.
    case OnboardingV4QuestionKind::choice:
      return OnboardingChoiceQuestionV4(
          {.questionKey = q.key,
           .titleBuilder = q.title,
           .bodyBuilder = q.body,
           .options = options,
           .onNext = next,
           .allowSkip = q.continuesWithoutAnswer,
           .onSkip = q.continuesWithoutAnswer ? onContinue : std::function<void()>()});
    case OnboardingV4QuestionKind::quizMultiSelect: {
      // The quiz page has its own answer type, so the options are converted one by one in the same
      // order. The value is carried over unchanged, as it is the text that is stored and matched
      // again.
      std::vector<OnboardingAnswer> answers;
      for (const auto& o : options) {
        answers.push_back(
            {.answer = o.value,
             .label = [label = o.label](const AppLocalizations& l) -> std::optional<std::string> {
               if (!label) return std::nullopt;
               return label(l);
             },
             .imagePath = o.image});
      }
      // The key passed here does not decide where the answers are stored: QuizQuestionState keeps
      // them under quizFactors.
      return OnboardingQuizMultipleSelectQuestionV4({.questionKey = q.key,
                                                     .titleBuilder = q.title,
                                                     .bodyBuilder = q.body,
                                                     .answers = std::move(answers),
                                                     .onNext = next});
    }
    case OnboardingV4QuestionKind::multiSelect:
      // The flow has to be passed along, since storageKey() uses the question's own key only for
      // v5.
      return OnboardingMultiSelectQuestionV4({.questionKey = q.key,
                                              .titleBuilder = q.title,
                                              .bodyBuilder = q.body,
                                              .options = options,
                                              .onNext = next,
                                              .flow = flow});
    // Leaves the switch for the code below, which first works out the picture the single-choice
    // page may carry.
    case OnboardingV4QuestionKind::single:
      break;
  }
  ui::WidgetPtr visual;
  // A header image wins over the sample notification when both are set. With neither, `visual`
  // stays null and the page uses its scrolling list. Both are hidden from screen readers.
  if (q.headerImage) {
    visual = ui::Image::asset(*q.headerImage, {.fit = ui::BoxFit::contain, .excludeFromSemantics = true});
  } else if (q.mockNotificationHeader) {
    // The builder supplies the context for the translations, as this function has none of its own.
    visual = ui::ExcludeSemantics({.child = ui::Builder([](ui::BuildContext& c) {
                                     return istijabahNotificationCard(*AppLocalizations::of(c));
                                   })});
  }
  // A header height of 0 or less means that none was given and becomes 150; a height of 200 is
  // kept. The page scales the number itself, so it is passed unscaled.
  return OnboardingSingleChoiceQuestionV4({.questionKey = q.key,
                                           .titleBuilder = q.title,
                                           .bodyBuilder = q.body,
                                           .options = options,
                                           .onNext = next,
                                           .onSelected = std::move(onSelect),
                                           .showAnonymousNote = q.note,
                                           .visual = visual,
                                           .visualHeight = q.headerHeight > 0 ? q.headerHeight : 150});
}

}  // namespace tessarin
