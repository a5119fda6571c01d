// The prayer-routine question: five rows, a tap saves (a second tap clears), a stored answer
// is restored after the first frame without a haptic or a save.

#include <algorithm>
#include <cmath>

#include "runtime/future_utils.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_question_key.h"
#include "tessarin/screens/onboarding_kit/onboarding_provider_v3.h"
#include "tessarin/screens/onboarding_kit/storage/onboarding_v4_answer_storage.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_footer_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_marks_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_text_entrances_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_v9/icons/zandrel_icon_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_prayer_routine_v9.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

namespace {

using namespace onboarding_v9;

// Length of the one timeline that the press and the dots share. The last dot starts at 4 × 60 =
// 240 ms and runs for 260 ms, so it ends exactly at 500; a longer stagger or dot needs a larger
// value here, or the last dots are cut short.
constexpr int kTapMs = 500;

double u(double v) { return onboardingV9Size(v); }
bool reducedMotion(ui::BuildContext& c) { return ui::MediaQuery::maybeOf(c) && ui::MediaQuery::disableAnimationsOf(c); }
double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// The press: down to 0.97 by 40 % of 220 ms, back with a small overshoot by 220 ms.
double pressScale(double elapsedMs) {
  // At 88 ms t is 0.4 and the scale is 0.97, where both branches meet. After that easeOutBack
  // passes 1 before settling, which carries the scale slightly above 1. From 220 ms on it is
  // exactly 1, which is also what a controller resting at its end gives.
  const double t = clamp01(elapsedMs / 220);
  if (t >= 1) return 1;
  if (t < 0.4) return 1 - 0.03 * ui::Curves::easeOut->transform(t / 0.4);
  return 1 - 0.03 * (1 - ui::Curves::easeOutBack->transform((t - 0.4) / 0.6));
}

// Progress of dot i from 0 to 1: dot 0 runs from 0 to 260 ms, dot 1 from 60 to 320 ms. The clamp
// holds a dot at 0 before its turn and at 1 after it.
double dotProgress(double elapsedMs, int i) { return ui::Curves::easeOut->transform(clamp01((elapsedMs - 60.0 * i) / 260)); }

// One answer row. It holds no selection of its own: the page passes selected in and gets taps back
// through onTap.
class RoutineRow : public ui::StatefulWidget {
 public:
  struct Args {
    std::string text;
    std::array<Dot, 5> dots{};
    bool selected = false;
    std::function<void()> onTap{};
  };
  RoutineRow(Args a, ui::Key key) : StatefulWidget(std::move(key)), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// Runs two separate animations: tap_ drives the press and the dots when the row becomes selected,
// and a tween fades the text and border colours in both directions.
class RoutineRowState final : public ui::State<RoutineRow> {
 public:
  void initState() override {
    // Starts at the end value, so a new row rests at full size with its dots filled instead of
    // playing the tap on its first build.
    tap_ = ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(kTapMs), .value = 1});
  }
  void didUpdateWidget(const RoutineRow& old) override {
    // Only the change from unselected to selected plays the tap. Clearing a row, or rebuilding one
    // that is still selected, leaves the controller alone. A restored answer makes the same change
    // and so plays it too.
    if (!widget().args.selected || old.args.selected) return;
    if (reducedMotion(context())) tap_->setValue(1);
    else runtime::unawaited(tap_->forward(0.0), "routine row");
  }
  void dispose() override { tap_->dispose(); }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& a = widget().args;
    const bool reduced = reducedMotion(context);
    // The controller, dots and text are copied into locals because the nested builders capture
    // them by value and do not reach back into this state.
    auto controller = tap_;
    const auto dots = a.dots;
    const std::string text = breakAtFirstComma(a.text);
    // Begin and end are both the target, so a row first built as selected shows its colour at
    // once; when the target changes later, the tween runs from the current value to the new one.
    ui::WidgetPtr body = ui::TweenAnimationBuilder<double>(
        {.tween = ui::Tween<double>(a.selected ? 1.0 : 0.0, a.selected ? 1.0 : 0.0),
         .duration = core::Duration::milliseconds(reduced ? 0 : 250),
         .builder = [controller, dots, text](ui::BuildContext&, const double& s, const ui::WidgetPtr&) -> ui::WidgetPtr {
           return ui::AnimatedBuilder({.listenable = ui::Listenable(controller), .builder = [=](ui::BuildContext&, const ui::WidgetPtr&) {
             // Turns the controller's 0 to 1 into elapsed milliseconds, the unit that pressScale
             // and dotProgress expect.
             const double e = controller->value() * kTapMs;
             ui::WidgetList marks;
             for (int i = 0; i < 5; ++i) {
               if (i) marks.push_back(ui::SizedBox({.width = u(5)}));
               const double p = dotProgress(e, i);
               // The dot swells and returns while it fills: scale 1 at p = 0, 1.25 at p = 0.5 and
               // 1 again at p = 1. At rest p is 1, so unselected rows show their marks filled as
               // well.
               marks.push_back(ui::Transform::scale(1 + 0.25 * (1 - std::abs(2 * p - 1)),
                                                    dotMark(DotLook::between(DotLook::empty(), DotLook::of(dots[i], 2.5), p), u(12))));
             }
             const auto colour = ui::Color::lerp(ui::Colors::white, ZandrelColor::apricot, s);
             // The border is 2 wide in both states and fades from a fully transparent apricot, so
             // selecting a row changes neither its size nor the hue on the way.
             ui::WidgetPtr box = ui::Container(
                 {.padding = ui::EdgeInsets::symmetric(u(18), u(10)),
                  .decoration = ui::BoxDecoration{.color = OnboardingV9Colors::midnightNavy,
                                                  .border = ui::Border::all(ui::Color::lerp(ZandrelColor::apricot.withAlpha(0x00), ZandrelColor::apricot, s), 2),
                                                  .borderRadius = ui::BorderRadius::circular(u(20))},
                  .constraints = ui::BoxConstraints{.minHeight = u(72)},
                  .child = ui::Row({.children = {ui::Expanded({.child = ui::Text(text, {.style = ui::TextStyle{.color = colour,
                                                                                                              .fontSize = u(15),
                                                                                                              .fontWeight = ui::FontWeight::w500,
                                                                                                              .height = 1.35,
                                                                                                              .fontFamily = kOnboardingV9Font}})}),
                                                 ui::SizedBox({.width = u(14)}),
                                                 ui::Row({.children = std::move(marks), .mainAxisSize = ui::MainAxisSize::min})}})});
             return ui::Transform::scale(pressScale(e), box);
           }});
         }});
    // The child's semantics are excluded, so the label and the tap action are given again here.
    // The label is the original text, without the line break made for display.
    return ui::Semantics({.label = a.text,
                          .button = true,
                          .selected = a.selected,
                          .onTap = a.onTap,
                          .container = true,
                          .excludeSemantics = true,
                          .child = ui::GestureDetector({.onTap = a.onTap, .behavior = ui::HitTestBehavior::opaque, .child = body})});
  }

 private:
  ui::AnimationControllerPtr tap_;
};

std::unique_ptr<ui::StateBase> RoutineRow::createState() const { return std::make_unique<RoutineRowState>(); }

// Holds the chosen routine and passes it down to the rows. It changes in two ways: restore sets it
// from the stored answer, and select changes it on a tap and writes the change out.
class RoutinePageState final : public ui::State<OnboardingPrayerRoutinePageV9> {
 public:
  void initState() override {
    ui::Binding::instance().addPostFrameCallback([this, alive = lifetime()](core::Duration) {
      // The frame callback can run after this state is gone, so the lifetime token is tested
      // first; mounted() already reads the object.
      if (alive.expired() || !mounted()) return;
      runtime::unawaited(restore(), "prayer routine answer load");
    });
  }
  // Together with didUpdateWidget this covers a page that is settled when first mounted and one
  // that settles later.
  void didChangeDependencies() override { entrance_.startIfLanded(widget().isSettled, reducedMotion(context())); }
  void didUpdateWidget(const OnboardingPrayerRoutinePageV9&) override {
    entrance_.startIfLanded(widget().isSettled, reducedMotion(context()));
  }
  void dispose() override { entrance_.dispose(); }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const auto entrance = entrance_.entrance();
    ui::WidgetList column = {
        ui::SizedBox({.height = u(24)}),
        SplitHeadline({.message = [&l10n](std::string_view h) { return l10n.onboardingV9RoutineHeadline(h); },
                       .highlight = l10n.onboardingV9RoutineHighlight(),
                       .entrance = entrance,
                       .size = 28}),
        ui::SizedBox({.height = u(12)}),
        OnboardingRiseInV9(entrance, 300, ui::Text(l10n.onboardingPleaseBeHonest(), {.style = onboardingSupportingStyleV9()})),
        ui::SizedBox({.height = u(28)})};
    for (size_t i = 0; i < kRoutines.size(); ++i) {
      const Routine r = kRoutines[i];
      if (i) column.push_back(ui::SizedBox({.height = u(8)}));
      // Rows enter one after another, following the support line at 300: row 0 gets 450, row 1
      // gets 510 and row 4 gets 690.
      column.push_back(OnboardingRiseInV9(entrance, 450 + 60 * static_cast<int>(i),
                                          RoutineRow({.text = routineText(r, l10n),
                                                      .dots = routineMarks(r),
                                                      .selected = selected_ == r,
                                                      .onTap = [this, r] { select(r); }},
                                                     ui::Key(std::string("onboarding-v9-routine-") + routineAnswer(r)))));
    }
    column.push_back(ui::Spacer());
    column.push_back(ui::SizedBox({.height = u(24)}));
    const auto next = widget().next;
    // The note and the button sit outside the part that fills or scrolls, so they stay in place
    // when the rows need more height than there is. The button is enabled only while a routine is
    // selected, so clearing the answer disables it again.
    return ui::Padding({.padding = ui::EdgeInsets::symmetric(u(24), 0),
                        .child = ui::Column({.children = {ui::Expanded({.child = OnboardingFillOrScrollV9(
                                                                            {.children = std::move(column),
                                                                             .crossAxisAlignment = ui::CrossAxisAlignment::stretch})}),
                                                          OnboardingAnonymousNoteV9(),
                                                          OnboardingButtonV9({.label = l10n.onboardingNext(),
                                                                              .onTap = [next] { if (next) next(); },
                                                                              .enabled = selected_.has_value()})},
                                             .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
  }

 private:
  // May be null when no provider is above the page; the question then still works, but nothing is
  // restored or saved through it.
  OnboardingProviderV3* store() { return ui::maybeRead<OnboardingProviderV3>(context()); }

  runtime::Future<void> restore() {
    auto* answers = store();
    if (!answers) co_return;
    // Taken before the await, because the page can be closed during the load. After resuming, the
    // token must be tested before any member is touched.
    auto alive = lifetime();
    co_await answers->loadQuizAnswer(OnboardingQuestionKey::prayerRoutineQuestion);
    if (alive.expired() || !mounted()) co_return;
    if (!answers->currentAnswer()) co_return;
    // An answer that matches no routine leaves the page without a selection. The field is set
    // directly, since going through select would save again, or clear the answer if it were
    // already selected.
    if (auto routine = fromAnswer(*answers->currentAnswer())) setState([&] { selected_ = routine; });
  }

  void select(Routine routine) {
    ui::HapticFeedback::lightImpact();
    // An empty selection equals no routine, so a first tap goes on to the save below; only a tap
    // on the selected row clears.
    if (selected_ == routine) {
      setState([&] { selected_.reset(); });
      // Removal goes through the services and not the provider, so it also runs when store() is
      // null. Neither storage call is awaited, and the row changes at once.
      runtime::unawaited(clearOnboardingV4QuizAnswer(OnboardingServices::of(context()),
                                                     OnboardingQuestionKey::prayerRoutineQuestion),
                         "prayer routine answer removal");
      return;
    }
    setState([&] { selected_ = routine; });
    if (auto* answers = store())
      runtime::unawaited(answers->saveQuizAnswer(OnboardingQuestionKey::prayerRoutineQuestion, routineAnswer(routine)),
                         "prayer routine answer");
  }

  // Built with the state, as it needs this state's vsync, and released in dispose.
  EntranceOnLandingV9 entrance_{vsync()};
  // Empty means unanswered.
  std::optional<Routine> selected_;
};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingPrayerRoutinePageV9::createState() const { return std::make_unique<RoutinePageState>(); }

}  // namespace tessarin
