/*
 * Builds the two-card gender choice and keeps the stored answer in step with it. The page state
 * owns the selection and hands each card a plain flag; a card turns a change of that flag into one
 * 490 ms run, from which its border, disc and pills take their own time windows. A tap shows at
 * once and sends the save or removal off without waiting. An earlier answer is loaded after the
 * first frame, so a restored card lights up as a tapped one does. The entrance is a separate
 * animation that waits for the page to settle.
 */
#include "tessarin/screens/onboarding_v9/pages/onboarding_gender_page_v9.h"

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/future_utils.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_provider_v3.h"
#include "tessarin/screens/onboarding_kit/storage/onboarding_v4_answer_storage.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_footer_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_marks_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_text_entrances_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/animation/curves.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

namespace onboarding_v9 {

// Saving and restoring both go through these two strings, so changing one would leave answers
// already stored under the old text unmatched, and their card unselected.
const char* storedGenderAnswer(GenderV9 gender) { return gender == GenderV9::sister ? "Female" : "Male"; }

double genderPillProgressV9(double ms, int k) {
  // Pills start 70 ms apart and take 300 ms each: at 220 ms pill 0 is at ease(0.73) and pill 2 at
  // ease(0.27). Pill 2 ends at 440, inside the 490 ms run; a fourth pill would need 510 and stop
  // short of fully lit, so adding one means a longer kSelectionMs.
  return ui::Curves::ease->transform(std::clamp((ms - 70.0 * k) / 300.0, 0.0, 1.0));
}

namespace {

double genderSize(double v) { return onboardingV9Size(v); }

// One stroke on a 24 grid: (5, 12.5) → (9.5, 17) → (19, 7.5), 3 wide, navy, round ends.
class TickPainter final : public ui::CustomPainter {
 public:
  void paint(ui::Canvas& canvas, ui::Size size) const override {
    // The scale comes from the width alone, so a box a little lower than it is wide, such as the
    // 12 by 11 tick of a pill, keeps the proportions of the stroke. Its lowest point then lies at
    // 17 × 0.5 = 8.5 of the 11.
    const double g = size.width / 24;
    ui::Path p;
    p.moveTo(5 * g, 12.5 * g);
    p.lineTo(9.5 * g, 17 * g);
    p.lineTo(19 * g, 7.5 * g);
    ui::Paint paint = ui::Paint::stroke(OnboardingV9Colors::navy, 3 * g);
    paint.strokeCap = ui::StrokeCap::round;
    paint.strokeJoin = ui::StrokeJoin::round;
    canvas.drawPath(p, paint);
  }
  // The painter has no fields, so two instances draw the same stroke; a change of box size is a
  // matter for layout, not for this test.
  bool shouldRepaint(const ui::CustomPainter&) const override { return false; }
};

ui::WidgetPtr tick(double width, double height) {
  return ui::SizedBox({.width = width, .height = height,
                       .child = ui::CustomPaint({.painter = std::make_shared<TickPainter>()})});
}

}  // namespace

ui::WidgetPtr genderPillV9(const std::string& label, double progress) {
  // Clamped because the value feeds an opacity and widths, where a negative or larger number from
  // a caller would be invalid.
  const double s = std::clamp(progress, 0.0, 1.0);
  // The tick keeps a width of 11 until s passes about 0.92 and then follows the window to 12. At s
  // = 0.5 the window is 6 wide and shows the leading half of a full-size tick, so the tick is
  // uncovered rather than squeezed.
  const double tickH = genderSize(11), tickW = std::max(genderSize(11), genderSize(12) * s);
  // The OverflowBox lets the tick be wider than the window around it, and the ClipRect cuts off
  // what sticks out. Without the first the tick would be squashed to the window, without the
  // second it would be drawn over the label.
  ui::WidgetPtr window = ui::ClipRect(
      {.child = ui::SizedBox({.width = genderSize(12) * s,
                              .child = ui::OverflowBox({.alignment = ui::AlignmentDirectional::centerStart(),
                                                        .minWidth = 0.0,
                                                        .maxWidth = tickW,
                                                        .child = ui::Opacity({.opacity = s, .child = tick(tickW, tickH)})})})});
  const ui::TextStyle style{.color = ui::Color::lerp(ui::Colors::white, OnboardingV9Colors::navy, s),
                            .fontSize = genderSize(12),
                            .fontWeight = ui::FontWeight::w500,
                            .fontFamily = kOnboardingV9Font};
  // The gap grows with s like the window, so an unlit pill starts its label right at the padding.
  // A label too long for what remains is scaled down on its one line, which keeps the pill at its
  // fixed height.
  return ui::Container(
      {.padding = ui::EdgeInsetsDirectional::fromSTEB(genderSize(10), 0, genderSize(10), 0),
       .decoration = ui::BoxDecoration{.color = ui::Color::lerp(ZandrelColor::duskNavy, OnboardingV9Colors::coral, s),
                                       .borderRadius = ui::BorderRadius::circular(genderSize(17))},
       .height = genderSize(34),
       .child = ui::Row({.children = {window, ui::SizedBox({.width = genderSize(6) * s}),
                                      ui::Expanded({.child = ui::FittedBox(
                                                        {.fit = ui::BoxFit::scaleDown,
                                                         .alignment = ui::AlignmentDirectional::centerStart(),
                                                         .child = ui::Text(label, {.style = style, .softWrap = false, .maxLines = 1})})})},
                         .crossAxisAlignment = ui::CrossAxisAlignment::center})});
}

}  // namespace onboarding_v9

using namespace onboarding_v9;

namespace {

// Lookup finds this function before the one of the same name that the using directive brings in,
// so calls below are not ambiguous.
double genderSize(double v) { return onboardingV9Size(v); }

bool genderReducedMotion(ui::BuildContext& context) {
  // Without a MediaQuery above, the answer is false and the animations run.
  return ui::MediaQuery::maybeOf(context) && ui::MediaQuery::disableAnimationsOf(context);
}

const ui::CurvePtr& radioCurve() {
  // The second control value of 1.4 carries the curve past its end, to about 1.05, before it
  // settles at 1: the 26 disc swells to a little over 27 and falls back.
  static const ui::CurvePtr curve = std::make_shared<ui::Cubic>(0.3, 1.4, 0.5, 1.0);
  return curve;
}

// 26 square: a 1.5 ring in white at 30 %, over it at opacity `fill`, scaled by `scale`, a coral
// disc with a 13 tick.
ui::WidgetPtr radio(double fill, double scale) {
  // The fill is clamped because an opacity must stay within 0 and 1. The scale is left as it
  // comes, since clamping it would cut off the overshoot of radioCurve. The expanding stack gives
  // ring and disc the same square.
  const double d = genderSize(26);
  return ui::SizedBox(
      {.width = d, .height = d,
       .child = ui::Stack(
           {.children = {ui::Container({.decoration = ui::BoxDecoration{.border = ui::Border::all(ui::Colors::white.withOpacity(0.3), 1.5),
                                                                        .shape = ui::BoxShape::circle}}),
                         ui::Opacity({.opacity = std::clamp(fill, 0.0, 1.0),
                                      .child = ui::Transform::scale(
                                          scale, ui::Container({.decoration = ui::BoxDecoration{.color = OnboardingV9Colors::coral,
                                                                                               .shape = ui::BoxShape::circle},
                                                                .child = ui::Center({.child = ui::SizedBox(
                                                                                         {.width = genderSize(13), .height = genderSize(13),
                                                                                          .child = ui::CustomPaint({.painter = std::make_shared<TickPainter>()})})})}))})},
            .fit = ui::StackFit::expand})});
}

// One card. It holds no selection of its own: the page passes `selected` in again on every
// rebuild, and a tap just calls onTap.
class GenderTile : public ui::StatefulWidget {
 public:
  GenderTile(std::string title, std::vector<std::string> lines, bool selected, std::function<void()> onTap, ui::Key key)
      : StatefulWidget(std::move(key)), title(std::move(title)), lines(std::move(lines)), selected(selected), onTap(std::move(onTap)) {}
  std::string title;
  std::vector<std::string> lines;
  bool selected;
  std::function<void()> onTap;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class GenderTileState final : public ui::State<GenderTile> {
 public:
  void initState() override {
    // A card first built as selected starts at the end of the run and so appears lit without
    // playing it.
    on_ = ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(OnboardingGenderPageV9::kSelectionMs),
                                                    .value = widget().selected ? 1.0 : 0.0});
  }
  void didUpdateWidget(const GenderTile& old) override {
    // The page rebuilds both cards for a change in either, so a card whose flag stayed the same
    // must leave its animation alone.
    if (old.selected == widget().selected) return;
    const double target = widget().selected ? 1 : 0;
    // When the choice moves from one card to the other, both get here in the same rebuild, one
    // running forward and the other back. A reversal in mid-run carries on from the current value.
    // With reduced motion the card jumps to its end state.
    if (genderReducedMotion(context())) on_->setValue(target);
    else if (widget().selected) runtime::unawaited(on_->forward(), "gender card");
    else runtime::unawaited(on_->reverse(), "gender card");
  }
  void dispose() override { on_->dispose(); }

  ui::WidgetPtr build(ui::BuildContext&) override {
    std::string label = widget().title;
    // A screen reader gets the card as one text, "title. line. line", in place of the separate
    // texts below, which the Semantics node excludes.
    for (const auto& l : widget().lines) label += ". " + l;
    auto on = on_;
    auto title = widget().title;
    auto lines = widget().lines;
    // The builder captures copies and not the state; a rebuild of the card makes a new builder
    // with the current texts.
    ui::WidgetPtr card = ui::AnimatedBuilder(
        {.listenable = ui::Listenable(on_),
         .builder = [on, title, lines](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
           // The controller's 0 to 1 is turned back into milliseconds so that the windows below
           // can be read as times. Played backwards, the same windows let the last pill go dark
           // first: on the card with three pills nothing changes from 490 down to 440 ms.
           const double ms = on->value() * OnboardingGenderPageV9::kSelectionMs;
           auto phase = [ms](double start, double length, const ui::CurvePtr& curve) {
             // Gives the share of the window that has passed, clamped and then curved: with start
             // 0 and length 200, 100 ms gives curve(0.5) and any time from 200 on gives curve(1).
             return curve->transform(std::clamp((ms - start) / length, 0.0, 1.0));
           };
           ui::WidgetList column{ui::Padding(
               {.padding = ui::EdgeInsets::only(genderSize(4), 0, genderSize(4), genderSize(10)),
                .child = ui::Row(
                    {.children = {ui::Expanded({.child = ui::FittedBox(
                                                    {.fit = ui::BoxFit::scaleDown,
                                                     .alignment = ui::AlignmentDirectional::centerStart(),
                                                     .child = ui::Text(title, {.style = ui::TextStyle{.color = ui::Colors::white,
                                                                                                      .fontSize = genderSize(22),
                                                                                                      .fontWeight = ui::FontWeight::w600,
                                                                                                      .height = 1.2,
                                                                                                      .fontFamily = kOnboardingV9Font},
                                                                               .softWrap = false,
                                                                               .maxLines = 1})})}),
                                  ui::SizedBox({.width = genderSize(6)}),
                                  radio(phase(0, 200, ui::Curves::ease), phase(0, 350, radioCurve()))}})})};
           // The line's index is also its place in the 70 ms stagger, so the order of the list is
           // the order in which the pills light up.
           for (size_t j = 0; j < lines.size(); ++j) {
             column.push_back(ui::SizedBox({.height = genderSize(8)}));
             column.push_back(genderPillV9(lines[j], genderPillProgressV9(ms, static_cast<int>(j))));
           }
           // The border is 2 wide at all times and changes in opacity alone; a border that came
           // and went would shift the content of the card.
           return ui::Container(
               {.padding = ui::EdgeInsets::only(genderSize(12), genderSize(18), genderSize(12), genderSize(14)),
                .decoration = ui::BoxDecoration{.color = OnboardingV9Colors::midnightNavy,
                                                .border = ui::Border::all(ZandrelColor::apricot.withOpacity(phase(0, 250, ui::Curves::ease)), 2),
                                                .borderRadius = ui::BorderRadius::circular(genderSize(24))},
                .child = ui::Column({.children = std::move(column),
                                     .mainAxisSize = ui::MainAxisSize::min,
                                     .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
         }});
    // The tap is given to the Semantics node as well, because the gesture detector is kept out of
    // the semantics tree and a screen reader could not press the card otherwise.
    return ui::Semantics({.label = label,
                          .button = true,
                          .selected = widget().selected,
                          .onTap = widget().onTap,
                          .excludeSemantics = true,
                          .child = ui::GestureDetector({.onTap = widget().onTap,
                                                        .behavior = ui::HitTestBehavior::opaque,
                                                        .excludeFromSemantics = true,
                                                        .child = card})});
  }

 private:
  ui::AnimationControllerPtr on_;
};

std::unique_ptr<ui::StateBase> GenderTile::createState() const { return std::make_unique<GenderTileState>(); }

// Holds the choice for both cards, so at most one can be selected, and starts the entrance and the
// restore.
class GenderPageState final : public ui::State<OnboardingGenderPageV9> {
 public:
  void initState() override {
    ui::Binding::instance().addPostFrameCallback([this, alive = lifetime()](core::Duration) {
      // The frame callback may run after this state is gone. The lifetime token is tested first,
      // since mounted() already needs a live object.
      if (alive.expired() || !mounted()) return;
      runtime::unawaited(restore(), "gender answer load");
    });
  }
  // The page may be settled when it is first built or become so in a later update, so both hooks
  // try to start the entrance; startIfLanded sorts out the repeats.
  void didChangeDependencies() override { startIfLanded(); }
  void didUpdateWidget(const OnboardingGenderPageV9&) override { startIfLanded(); }
  void dispose() override {
    if (entrance_) entrance_->dispose();
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const double width = ui::MediaQuery::sizeOf(context).width;
    auto card = [&](GenderV9 g, std::string title, std::vector<std::string> lines) {
      // The tap handler outlives this build, so it captures `this` and g by value, while the outer
      // lambda may capture by reference because it is called right here.
      return ui::Expanded({.child = GenderTile(std::move(title), std::move(lines), chosen_ == g, [this, g] { select(g); },
                                               ui::Key(g == GenderV9::sister ? "onboarding-v9-gender-sister" : "onboarding-v9-gender-brother"))});
    };
    // IntrinsicHeight together with the stretch makes the one-pill card as tall as the card with
    // three pills.
    ui::WidgetPtr cards = ui::IntrinsicHeight(ui::Row(
        {.children = {card(GenderV9::sister, l10n.onboardingV9GenderSister(),
                           {l10n.onboardingV9GenderSisterGreeting(), l10n.onboardingV9GenderMenstruation(),
                            l10n.onboardingV9GenderStreakFreeze()}),
                      ui::SizedBox({.width = genderSize(12)}),
                      card(GenderV9::brother, l10n.onboardingV9GenderBrother(), {l10n.onboardingV9GenderBrotherGreeting()})},
         .crossAxisAlignment = ui::CrossAxisAlignment::stretch}));
    auto e = entrance();
    ui::WidgetList body{
        ui::SizedBox({.height = genderSize(5)}),
        OnboardingStatementV9({.words = statementWordsV9([&l10n](std::string_view h) { return l10n.onboardingV9GenderHeadline(h); },
                                                         l10n.onboardingV9GenderHighlight()),
                               .controller = e,
                               .size = 46,
                               .delayMs = 0,
                               .emphasisDelayMs = 300,
                               .maxWidth = width - 48}),
        ui::SizedBox({.height = genderSize(14)}),
        OnboardingRiseInV9(e, 300, ui::Text(l10n.onboardingV9GenderBody(), {.style = onboardingSupportingStyleV9(), .textAlign = ui::TextAlign::start})),
        ui::SizedBox({.height = genderSize(32)}),
        OnboardingRiseInV9(e, 500, cards),
        ui::Spacer(),
        ui::SizedBox({.height = genderSize(24)})};
    // Text and cards scroll if they don't fit, while the note and the button stay outside that
    // area at the bottom.
    return ui::Padding(
        {.padding = ui::EdgeInsets::symmetric(genderSize(24), 0),
         .child = ui::Column({.children = {ui::Expanded({.child = OnboardingFillOrScrollV9({.children = std::move(body),
                                                                                           .crossAxisAlignment = ui::CrossAxisAlignment::stretch})}),
                                           OnboardingAnonymousNoteV9(),
                                           OnboardingButtonV9({.label = l10n.onboardingNext(),
                                                               .onTap = widget().next,
                                                               .enabled = chosen_.has_value()})},
                              .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
  }

  const std::optional<GenderV9>& chosen() const { return chosen_; }

 private:
  ui::AnimationControllerPtr entrance() {
    // Made on first use, by build or startIfLanded, whichever comes first; both must share one
    // controller or the text would wait on an animation that was not started.
    if (!entrance_)
      entrance_ = ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(OnboardingGenderPageV9::kEntranceMs)});
    return entrance_;
  }

  void startIfLanded() {
    if (!widget().isSettled) return;
    auto e = entrance();
    // Called on every dependency change and update, so a running or finished entrance is left as
    // it is and plays once.
    if (e->isAnimating() || e->status() == ui::AnimationStatus::completed) return;
    if (genderReducedMotion(context())) e->setValue(1);
    else runtime::unawaited(e->forward(), "gender entrance");
  }

  OnboardingProviderV3* answers() { return ui::maybeRead<OnboardingProviderV3>(context()); }

  runtime::Future<void> restore() {
    auto* store = answers();
    // Without a provider there is nothing to restore; the page still works, but select() then
    // saves nothing either.
    if (!store) co_return;
    auto alive = lifetime();
    co_await store->loadQuizAnswer(OnboardingQuestionKey::genderQuestion);
    // The page may have been closed while the answer loaded, so nothing of this state may be
    // touched before this test.
    if (alive.expired() || !mounted()) co_return;
    const auto& answer = store->currentAnswer();
    // An answer that is missing or matches neither string leaves both cards unselected and the
    // button disabled.
    for (GenderV9 g : {GenderV9::sister, GenderV9::brother}) {
      if (answer == storedGenderAnswer(g)) {
        setState([&] { chosen_ = g; });
        co_return;
      }
    }
  }

  void select(GenderV9 g) {
    ui::HapticFeedback::selectionClick();
    // A tap on the chosen card takes the choice back. The button goes off with it, and the stored
    // answer is removed so that a later visit does not restore it.
    if (chosen_ == g) {
      setState([&] { chosen_.reset(); });
      runtime::unawaited(clearOnboardingV4QuizAnswer(OnboardingServices::of(context()),
                                                     OnboardingQuestionKey::genderQuestion),
                         "gender answer removal");
      return;
    }
    // A tap on the other card replaces the choice and overwrites the stored answer; no removal is
    // needed in between.
    setState([&] { chosen_ = g; });
    if (auto* store = answers())
      runtime::unawaited(store->saveQuizAnswer(OnboardingQuestionKey::genderQuestion, storedGenderAnswer(g)), "gender answer");
  }

  ui::AnimationControllerPtr entrance_;
  std::optional<GenderV9> chosen_;
};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingGenderPageV9::createState() const { return std::make_unique<GenderPageState>(); }

}  // namespace tessarin
