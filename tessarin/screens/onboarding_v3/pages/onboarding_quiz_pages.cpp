/*
 * Draws the two kinds of quiz question, pick one and pick several, from shared header, option,
 * list and button builders. Each page's state reads the provider in initState, loads the stored
 * answer after the first frame and turns its text back into row indexes. A tap updates those
 * indexes and saves the new answer at once; the next button then hands the chosen answers to the
 * page's callback. Selections are held as positions in the answers list but stored as answer text,
 * so the two helpers that convert and toggle them are shared rules that both storage and display
 * depend on.
 */
#include "tessarin/screens/onboarding_v3/pages/onboarding_quiz_pages.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "runtime/future_utils.h"
#include "runtime/scope.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_v3/providers/onboarding_provider_v3.h"
#include "tessarin/screens/onboarding_v3/components/onboarding_button.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/zandrel_icons.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace onboarding_v3 {

namespace {

// The layout delegate addresses its children by plain int, so these values must match the ids that
// the page gives its LayoutId widgets.
int slot(QuestionSlot s) { return static_cast<int>(s); }

}  // namespace

// Header, button and optional image are measured first at full width and free height, and the
// answers get whatever height is left. Example: with a height of 800, a header of 150, an image of
// 100 and a button of 60, the room is 490. If the answers take 300 of it, the image sits at 150 +
// 300 + 95 = 545, with 95 free above and below it, and the button at 740. Only the image may be
// absent; the other three are laid out without a check.
void QuestionLayout::performLayout(ui::Size size) {
  const double w = size.width, h = size.height;
  const auto loose = ui::BoxConstraints(w, w, 0, std::numeric_limits<double>::infinity());
  const double hh = layoutChild(slot(QuestionSlot::header), loose).height;
  const double hn = layoutChild(slot(QuestionSlot::next), loose).height;
  const double hi = hasChild(slot(QuestionSlot::image)) ? layoutChild(slot(QuestionSlot::image), loose).height : 0;
  // When the fixed parts alone are taller than the page, the room stops at 0 instead of giving the
  // answers a negative maximum height.
  const double room = std::max(0.0, h - hh - hi - hn);
  const double ha = layoutChild(slot(QuestionSlot::answers), ui::BoxConstraints(w, w, 0, room)).height;
  positionChild(slot(QuestionSlot::header), {0, 0});
  positionChild(slot(QuestionSlot::answers), {0, hh});
  if (hasChild(slot(QuestionSlot::image))) positionChild(slot(QuestionSlot::image), {0, hh + ha + (room - ha) / 2});
  positionChild(slot(QuestionSlot::next), {0, h - hn});
}

// Removes the index if it is present, otherwise appends it, so the result keeps the order of the
// taps and not that of the rows. From {2, 0}, toggling 2 gives {0}, and toggling it again gives
// {0, 2}.
std::vector<int> toggledSelection(std::vector<int> selected, int index) {
  auto it = std::find(selected.begin(), selected.end(), index);
  if (it != selected.end()) {
    selected.erase(it);
  } else {
    selected.push_back(index);
  }
  return selected;
}

// Finds each stored text among the answers and returns the indexes in stored order. Texts that
// match no answer and repeats are dropped: with answers A, B, C, a stored list of C, X, A, C gives
// {2, 0}. The match is on the answer field, not the label on screen, so changing that field's text
// means earlier saved choices are no longer restored.
std::vector<int> restoredSelection(const std::vector<OnboardingAnswer>& answers, const std::vector<std::string>& stored) {
  std::vector<int> out;
  for (const auto& text : stored) {
    auto it = std::find_if(answers.begin(), answers.end(), [&](const OnboardingAnswer& a) { return a.answer == text; });
    if (it == answers.end()) continue;
    const int i = int(it - answers.begin());
    if (std::find(out.begin(), out.end(), i) == out.end()) out.push_back(i);
  }
  return out;
}

}  // namespace onboarding_v3

namespace {


double scaled(double v) { return Dimensions::dynamicSizeOf(v); }
bool tablet() { return Device::get().isLargeScreen; }

// A null subtitle leaves out both its text and the gap above it. The closing gap belongs to the
// header, so it counts towards the height the layout measures for it.
ui::WidgetPtr header(const AppLocalizations& l10n, const OnboardingQuizText& title, const OnboardingQuizText* subtitle) {
  ui::WidgetList children{ui::Text(title(l10n), {.style = ui::TextStyle{.color = ui::Colors::white,
                                                                         .fontSize = tablet() ? 35.0 : scaled(28),
                                                                         .fontWeight = ui::FontWeight::w600,
                                                                         .letterSpacing = 0.5},
                                                 .textAlign = ui::TextAlign::start})};
  if (subtitle) {
    children.push_back(ui::SizedBox({.height = scaled(10)}));
    children.push_back(ui::Text((*subtitle)(l10n), {.style = ui::TextStyle{.color = ui::Colors::white70,
                                                                            .fontSize = tablet() ? 24.0 : scaled(17)},
                                                    .textAlign = ui::TextAlign::start}));
  }
  children.push_back(ui::SizedBox({.height = scaled(40)}));
  return ui::Column({.children = std::move(children),
                     .mainAxisSize = ui::MainAxisSize::min,
                     .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
}

// One option: navy in every state, a 2-wide border inside its edge, peach when chosen.
ui::WidgetPtr option(const AppLocalizations& l10n, const OnboardingAnswer& a, bool chosen, bool check,
                     std::function<void()> onTap) {
  // The accent colours the icon and the label together. The border is 2 wide in both states and
  // merely navy when not chosen, so choosing a row does not change its size.
  const ui::Color accent = chosen ? ZandrelColor::palePeach : ui::Colors::white;
  const std::string label = a.labelIn(l10n);
  ui::WidgetList row{ui::SizedBox({.width = scaled(16)}),
                     ui::Image(a.imagePath, {.width = 24.0, .height = 24.0, .color = accent, .excludeFromSemantics = true}),
                     ui::SizedBox({.width = scaled(16)}),
                     ui::Expanded({.child = ui::Text(label, {.style = ui::TextStyle{.color = accent,
                                                                                     .fontSize = tablet() ? 24.0 : scaled(15),
                                                                                     .fontWeight = ui::FontWeight::w500,
                                                                                     .letterSpacing = 0.5}})})};
  // Space for the check mark is kept even when the row is not chosen, so the label has the same
  // width and does not wrap differently as it is toggled.
  if (check) {
    row.push_back(ui::SizedBox({.width = 8.0}));
    row.push_back(chosen ? ui::WidgetPtr(ZandrelIconView(ZandrelIcon::checkCircleFilled, 24.0, ZandrelColor::palePeach))
                         : ui::WidgetPtr(ui::SizedBox({.width = 24.0})));
    row.push_back(ui::SizedBox({.width = scaled(16)}));
  }
  ui::WidgetPtr box = ui::Container(
      {.padding = ui::EdgeInsets::symmetric(0, scaled(18)),
       .decoration = ui::BoxDecoration{.color = ZandrelColor::navy,
                                       .border = ui::Border::all(chosen ? ZandrelColor::palePeach : ZandrelColor::navy, 2),
                                       .borderRadius = ui::BorderRadius::circular(scaled(10))},
       .child = ui::Row({.children = std::move(row)})});
  // The row is announced as one button with its label and selected state, and everything beneath
  // it is left out of semantics. That is why the tap handler is given twice: once for assistive
  // technology here and once for touches on the detector, whose opaque behaviour takes taps across
  // the whole box.
  return ui::Semantics({.label = label,
                        .button = true,
                        .selected = chosen,
                        .onTap = onTap,
                        .excludeSemantics = true,
                        .child = ui::GestureDetector({.onTap = onTap,
                                                      .behavior = ui::HitTestBehavior::opaque,
                                                      .excludeFromSemantics = true,
                                                      .child = box})});
}

ui::WidgetPtr nextButton(const AppLocalizations& l10n, bool enabled, std::function<void()> onTap) {
  return OnboardingButton({.onPressed = std::move(onTap), .label = l10n.onboardingNext(), .enabled = enabled});
}

// Puts a gap between neighbours only: three items give two gaps, and one item or none gives no
// gap.
ui::WidgetList withGaps(ui::WidgetList items, double gap) {
  ui::WidgetList out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out.push_back(ui::SizedBox({.height = gap}));
    out.push_back(std::move(items[i]));
  }
  return out;
}

// The answers' list: while more answers lie below its lower edge, its last 56 points fade out,
// the cue that the list goes on (the rows otherwise end flush with the box, as if they were all).
class AnswerList final : public ui::StatefulWidget {
 public:
  // With shrinkWrap the list is only as tall as its rows, up to its limit, which the single-choice
  // page needs in order to place its image below them. Without it the list fills the height it is
  // given, as on the multiple-select page.
  AnswerList(ui::WidgetList answers, bool shrinkWrap, ui::Key key = {})
      : StatefulWidget(std::move(key)), answers(std::move(answers)), shrinkWrap(shrinkWrap) {}
  ui::WidgetList answers;
  bool shrinkWrap;
  static constexpr double kFade = 56;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class AnswerListState final : public ui::State<AnswerList> {
 public:
  void initState() override {
    // The listener covers scrolling, but before the first layout there is no scroll position to
    // ask, so the first check is put off until after the frame.
    listener_ = controller_.addListener([this] { update(); });
    afterFrame();
  }
  // A new set of answers can change the list's length without any scroll, so the end is checked
  // again once it has been laid out.
  void didUpdateWidget(const AnswerList&) override { afterFrame(); }
  void dispose() override { controller_.removeListener(listener_); }
  ui::WidgetPtr build(ui::BuildContext&) override {
    ui::WidgetPtr list = ui::ListView({.controller = &controller_,
                                       .children = withGaps(widget().answers, scaled(15)),
                                       .shrinkWrap = widget().shrinkWrap});
    // Read as the list is drawn, so the first picture has it too.
    ui::ScrollController* controller = &controller_;
    ui::WidgetPtr masked = ui::ShaderMask({.shaderCallback = [controller](const ui::Rect& b) {
                                             const bool more = controller->hasClients() && controller->positions().size() == 1 &&
                                                               controller->position().extentAfter() > 0.5;
                                             // The fade's start is a fraction of the list's
                                             // height: at 280 points it is 1 − 56 / 280 = 0.8.
                                             // Lists shorter than 56 fade from the top, and the
                                             // floor of 1 avoids dividing by zero. With dstIn only
                                             // the mask's alpha matters, so when nothing lies
                                             // below, the all-white gradient leaves the list
                                             // unchanged.
                                             const double from =
                                                 more ? std::clamp(1 - AnswerList::kFade / std::max(1.0, b.height()), 0.0, 1.0) : 1.0;
                                             return ui::Shader::linear(
                                                 b.topLeft(), b.bottomLeft(),
                                                 {ui::Colors::white, ui::Colors::white, more ? ui::Colors::white.withAlpha(0) : ui::Colors::white},
                                                 {0.0, from, 1.0});
                                           },
                                           .blendMode = ui::BlendMode::dstIn,
                                           .child = list});
    ui::WidgetList layers{masked};
    // This layer has no size and draws nothing; its key shows in the widget tree that more answers
    // lie below. The fade itself does not use more_, since the shader asks the controller
    // directly.
    if (more_) layers.push_back(ui::KeyedSubtree(ui::SizedBox::shrink(), ui::Key("onboarding_v3_answers_more_below")));
    return ui::Stack({.children = std::move(layers)});
  }

 private:
  // The first layout tells the list's length, and each scroll whether its end is in view.
  void afterFrame() {
    ui::Binding::instance().addPostFrameCallback([this, alive = lifetime()](core::Duration) {
      // The token is tested first because mounted() is itself a call on this state, which may be
      // gone by the time the frame ends.
      if (!alive.expired() && mounted()) update();
    });
  }
  void update() {
    if (!controller_.hasClients() || controller_.positions().size() != 1) return;
    // A remainder of half a point or less counts as the end, so rounding in the layout does not
    // keep the cue on. The state is set only when the answer changes, which spares a rebuild on
    // each scroll step.
    const bool more = controller_.position().extentAfter() > 0.5;
    if (more != more_) setState([&] { more_ = more; });
  }
  ui::ScrollController controller_;
  runtime::ChangeNotifier::ListenerId listener_{};
  bool more_ = false;
};

std::unique_ptr<ui::StateBase> AnswerList::createState() const { return std::make_unique<AnswerListState>(); }

// Runs `load` after the first frame while the page is shown; its answer is dropped once the
// page has gone (the state's scope has ended).
template <class State, class Load, class Apply>
void loadAfterFirstFrame(State* state, Load load, Apply apply) {
  // The page is checked twice, before the load starts and again when it completes, since it can go
  // away in between. The token comes before any use of the state pointer. A failed load skips
  // apply, leaving the selection as it was.
  ui::Binding::instance().addPostFrameCallback([state, alive = state->scope().token(), load, apply](core::Duration) {
    if (alive.expired() || !state->mounted()) return;
    load().onComplete([state, alive, apply](const runtime::Future<void>& f) {
      if (alive.expired() || !state->mounted() || f.errorOrNull()) return;
      apply();
    });
  });
}

// State of the pick-one question: an empty selected_ means nothing is chosen yet, and a later tap
// replaces the earlier choice. There is no way to clear a choice by tapping it again.
class ChoiceState final : public ui::State<OnboardingQuizMultipleChoiceQuestion> {
 public:
  void initState() override {
    store_ = &ui::read<OnboardingProviderV3>(context());
    auto* store = store_;
    const auto key = widget().args.questionKey;
    // The load leaves its result in the provider, so restore reads it from there. The load itself
    // captures the provider and a copy of the key, not this state.
    loadAfterFirstFrame(this, [store, key] { return store->loadQuizAnswer(key); }, [this] { restore(); });
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const auto& a = widget().args;
    ui::WidgetList options;
    for (int i = 0; i < int(a.answers.size()); ++i) {
      options.push_back(option(l10n, a.answers[std::size_t(i)], selected_ == i, false, [this, i] { choose(i); }));
    }
    // The list stops at 470 scaled points or at the room QuestionLayout leaves it, whichever is
    // smaller, and scrolls beyond that.
    ui::WidgetPtr list = ui::ConstrainedBox(
        {.constraints = ui::BoxConstraints{.maxHeight = scaled(470)},
         .child = AnswerList(std::move(options), true, ui::Key("onboarding_v3_answers"))});
    // The button is enabled from the start on a question that may be skipped; otherwise it waits
    // for a choice. The order of the children does not set their places, as the layout goes by
    // slot id.
    ui::WidgetList children{
        ui::LayoutId(int(onboarding_v3::QuestionSlot::header), header(l10n, a.title, a.subtitle ? &*a.subtitle : nullptr)),
        ui::LayoutId(int(onboarding_v3::QuestionSlot::answers), list),
        ui::LayoutId(int(onboarding_v3::QuestionSlot::next),
                     ui::Center({.child = nextButton(l10n, a.allowSkip || selected_.has_value(), [this] { next(); })}))};
    if (a.image) {
      children.push_back(ui::LayoutId(
          int(onboarding_v3::QuestionSlot::image),
          ui::Center({.child = ui::SizedBox({.width = a.imageWidth.value_or(250.0), .child = a.image})})));
    }
    return ui::Padding({.padding = ui::EdgeInsets::symmetric(scaled(24), 0),
                        .child = ui::CustomMultiChildLayout({.delegate = std::make_shared<onboarding_v3::QuestionLayout>(),
                                                             .children = std::move(children)})});
  }

 private:
  // With no stored answer, an empty one, or one that matches none of the present answers, the page
  // stays without a selection.
  void restore() {
    const auto& stored = store_->currentAnswer();
    if (!stored || stored->empty()) return;
    const auto& answers = widget().args.answers;
    std::string list = "[";
    for (std::size_t i = 0; i < answers.size(); ++i) list += (i ? ", " : "") + answers[i].toString();
    ZandrelLogger::debug("Selected quiz answer: " + *stored);
    ZandrelLogger::debug("Answers: " + list + "]");
    auto picked = onboarding_v3::restoredSelection(answers, {*stored});
    if (picked.empty()) return;
    setState([&] { selected_ = picked.front(); });
  }
  // The choice is shown and saved straight away, without waiting for the save. The page stays open
  // until the button is pressed, so the user can still change the answer.
  void choose(int i) {
    ui::HapticFeedback::selectionClick();
    setState([&] { selected_ = i; });
    runtime::unawaited(store_->saveQuizAnswer(widget().args.questionKey, widget().args.answers[std::size_t(i)].answer),
                       "quiz answer");
  }
  // A choice takes precedence over skipping: onSkip runs only if nothing is selected and the
  // question allows it.
  void next() {
    const auto& a = widget().args;
    if (selected_) {
      if (a.onNext) a.onNext(a.answers[std::size_t(*selected_)]);
    } else if (a.allowSkip && a.onSkip) {
      a.onSkip();
    }
  }

  OnboardingProviderV3* store_ = nullptr;
  std::optional<int> selected_;
};

// State of the pick-several question. selected_ holds row indexes without repeats, in the order
// they were tapped or stored, and that order carries through to what is saved and passed on.
class SelectState final : public ui::State<OnboardingQuizMultipleSelectQuestion> {
 public:
  void initState() override {
    store_ = &ui::read<OnboardingProviderV3>(context());
    auto* store = store_;
    const auto key = widget().args.questionKey;
    loadAfterFirstFrame(this, [store, key] { return store->loadQuizAnswers(key); }, [this] { restore(); });
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const auto& a = widget().args;
    ui::WidgetList options;
    for (int i = 0; i < int(a.answers.size()); ++i) {
      const bool chosen = std::find(selected_.begin(), selected_.end(), i) != selected_.end();
      options.push_back(option(l10n, a.answers[std::size_t(i)], chosen, true, [this, i] { toggle(i); }));
    }
    // The expanded list takes the height left by the header and button, which keeps the button at
    // the bottom however few answers there are. This page has no image and no skip, so the button
    // needs at least one choice.
    return ui::Padding(
        {.padding = ui::EdgeInsets::only(scaled(20), scaled(5), scaled(20), 0),
         .child = ui::Column({.children = {header(l10n, a.title, &a.subtitle),
                                           ui::Expanded({.child = AnswerList(std::move(options), false, ui::Key("onboarding_v3_answers"))}),
                                           ui::SizedBox({.height = scaled(30)}),
                                           ui::Center({.child = nextButton(l10n, !selected_.empty(), [this] { next(); })})},
                              .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
  }

 private:
  void restore() {
    const auto& stored = store_->currentAnswers();
    if (!stored || stored->empty()) return;
    setState([&] { selected_ = onboarding_v3::restoredSelection(widget().args.answers, *stored); });
  }
  void toggle(int i) {
    ui::HapticFeedback::selectionClick();
    // The selection must be updated before the loop below reads it, because the whole list is
    // saved each time, not just the change. Tapping the third row and then the first saves their
    // two texts in that order, and clearing the last choice saves an empty list.
    setState([&] { selected_ = onboarding_v3::toggledSelection(std::move(selected_), i); });
    std::vector<std::string> texts;
    for (int s : selected_) texts.push_back(widget().args.answers[std::size_t(s)].answer);
    runtime::unawaited(store_->saveQuizAnswers(widget().args.questionKey, std::move(texts)), "quiz answers");
  }
  void next() {
    // Repeats the button's own condition, so onNext does not receive an empty list.
    if (selected_.empty()) return;
    std::vector<OnboardingAnswer> chosen;
    for (int s : selected_) chosen.push_back(widget().args.answers[std::size_t(s)]);
    if (widget().args.onNext) widget().args.onNext(chosen);
  }

  OnboardingProviderV3* store_ = nullptr;
  std::vector<int> selected_;
};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingQuizMultipleChoiceQuestion::createState() const {
  return std::make_unique<ChoiceState>();
}
std::unique_ptr<ui::StateBase> OnboardingQuizMultipleSelectQuestion::createState() const {
  return std::make_unique<SelectState>();
}

}  // namespace tessarin
