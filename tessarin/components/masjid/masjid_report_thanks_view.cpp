/*
 * Builds the page a user sees once a report is stored, from a ready MasjidReportThanks record, and
 * lets them withdraw or extend that report. One five-second animation drives the ring, the
 * countdown and the step from held to sent; its end tells the outbox nothing and changes just what
 * the page shows. Undo and the follow-ups do go to the outbox, under the pending reportId, and its
 * answer settles what stays on the page. Follow-up choices are shown before that answer arrives.
 * Code that resumes after a wait checks mounted() before it touches the state, since the page may
 * have closed meanwhile.
 */
#include "tessarin/components/masjid/masjid_report_thanks_view.h"

#include <cmath>

#include "runtime/future_utils.h"
#include "tessarin/backend/managers/masjid/masjid_report_outbox.h"
#include "tessarin/components/masjid/masjid_report_controls.h"
#include "tessarin/components/masjid/masjid_report_widgets.h"
#include "tessarin/l10n/formatting_locale.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/frames.h"
#include "tessarin/widgets/zandrel_text_styles.h"
#include "ui/animation/animation.h"
#include "ui/animation/curves.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/controls/calendar_date_picker.h"
#include "ui/controls/text_field.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/localizations.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {
namespace {

using namespace report_colors;
// Length of the hold in milliseconds. The controller's duration and secondsLeft() both read it, so
// ring and label run out together; shownSeconds_ starts at 5 to match and has to change with it.
constexpr int kHoldMs = 5000;

// Feeds the star's painter a value that runs from 0 to 1. Nothing restarts the run, so the
// finished star stays as it is for the rest of the page's life.
class StarState final : public ui::State<MasjidReportStar> {
 public:
  void initState() override {
    run_ = ui::AnimationController::create(
        vsync(), {.duration = core::Duration::milliseconds(int64_t(MasjidReportStarPainter::kMilliseconds)), .debugLabel = "report star"});
  }
  // The motion setting is read through the context, which is ready for such lookups here but not
  // yet in initState(). This hook can run again when something the widget depends on changes, so
  // started_ keeps the star from being drawn a second time.
  void didChangeDependencies() override {
    if (started_) return;
    started_ = true;
    if (reportReducesMotion(context())) {
      run_->setValue(1);
    } else {
      runtime::unawaited(run_->forward(), "report star");
    }
  }
  void dispose() override { run_->dispose(); }
  ui::WidgetPtr build(ui::BuildContext&) override {
    // The builder runs on later ticks, after this call has returned, so it gets its own shared
    // pointer and a copy of the flag.
    auto run = run_;
    bool confirmed = widget().confirmed;
    return ui::ExcludeSemantics({.child = ui::AnimatedBuilder(
                                     {.listenable = ui::Listenable(run_),
                                      .builder = [run, confirmed](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
                                        return ui::CustomPaint({.painter = std::make_shared<MasjidReportStarPainter>(run->value(), confirmed),
                                                                .size = ui::Size(112, 112)});
                                      }})});
  }

 private:
  std::shared_ptr<ui::AnimationController> run_;
  bool started_ = false;
};

// The star in the column's free height, down to half its size before the sheet scrolls: the
// sheet measures the column by its least height, so the page's texts stand whole above the
// button while half a star has room.
class RenderYieldingStar final : public ui::RenderProxyBox {
 protected:
  // 56 is half of the 112-point star. The least and the greatest intrinsic height both answer it,
  // so a column measured by intrinsic heights counts 56 for the star even when the layout then has
  // room to give it more.
  double computeMinIntrinsicHeight(double) override { return kLeast; }
  double computeMaxIntrinsicHeight(double) override { return kLeast; }

 public:
  static constexpr double kLeast = 56;
};

// Puts RenderYieldingStar around its child. It has no settings of its own, so a rebuild has
// nothing to pass on to the render object.
class YieldingStar final : public ui::SingleChildRenderObjectWidget {
 public:
  using SingleChildRenderObjectWidget::SingleChildRenderObjectWidget;
  std::unique_ptr<ui::RenderObject> createRenderObject(ui::BuildContext&) const override {
    return std::make_unique<RenderYieldingStar>();
  }
};

// Midnight of a "YYYY-MM-DD" day as a UTC date: "1970-01-02" is day 1 and gives 86,400,000 ms. UTC
// days have equal length, so the plain multiplication holds. A text that does not parse counts as
// day 0 and gives 1 January 1970 instead of failing.
core::DateTime thanksDayDate(const std::string& day) {
  auto days = parseReportIsoDay(day).value_or(0);
  return core::DateTime::fromMillisecondsSinceEpoch(days * 86'400'000, true);
}

// Starts in held and moves to sent when the time runs out, or to undone or sent by the outbox's
// answer to an undo. The follow-up fields hold what the page shows, which can be ahead of what the
// outbox has accepted.
class ThanksState final : public ui::State<MasjidReportThanksView> {
 public:
  void initState() override {
    hold_ = ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(kHoldMs), .debugLabel = "report hold"});
    // The controller ticks far more often than the label changes, so the page is rebuilt just when
    // the whole number of seconds does. At value 0.39 the share left is 0.61, or 3.05 s, shown as
    // 4; at 0.41 it is 2.95 s, shown as 3. The ring repaints through its own builder in
    // holdLine().
    hold_->addListener([this] {
      int left = MasjidReportThanksView::secondsLeft(1 - hold_->value());
      if (left != shownSeconds_ && mounted()) setState([&] { shownSeconds_ = left; });
    });
    // Held is checked again because an undo may have settled the page first. If the time runs out
    // while the outbox is still answering an undo, the page shows sent for the moment and
    // undoing() then sets the final state.
    hold_->addStatusListener([this](ui::AnimationStatus s) {
      if (s == ui::AnimationStatus::completed && mounted() && state_ == MasjidReportThanksView::Hold::held)
        setState([&] { state_ = MasjidReportThanksView::Hold::sent; });
    });
    runtime::unawaited(hold_->forward(), "report hold");
  }
  void dispose() override { hold_->dispose(); }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& a = widget().args;
    const auto& l10n = a.text.l10n();
    const auto& t = *a.thanks;
    ui::WidgetPtr body;
    // A withdrawn report has nothing left to amend, so just the centred notice remains and the
    // help card, star, texts and follow-ups go. In the sent state they stay, and the follow-ups
    // can still be used.
    if (state_ == MasjidReportThanksView::Hold::undone) {
      body = ui::Center({.child = holdLine(context, l10n)});
    } else {
      bool arabic = l10n.localeName == "ar";
      ui::WidgetList col;
      if (t.help) col.push_back(helpCard(l10n, *t.help));
      // The star takes at most 112 points and shrinks with the height it gets: Flexible offers it
      // what the other children leave over, the FittedBox scales the drawing in proportion, and
      // the heightFactor of 1 keeps the Center no taller than the star.
      ui::WidgetPtr star = ui::ConstrainedBox({.constraints = ui::BoxConstraints{.maxHeight = 112},
                                               .child = ui::FittedBox({.fit = ui::BoxFit::contain,
                                                                       .child = MasjidReportStar(t.body->stance() == ReportStance::confirm, ui::Key("masjidReportStar"))})});
      ui::WidgetList head{ui::Flexible({.child = YieldingStar(ui::Center({.heightFactor = 1.0, .child = star}))}),
                         ui::SizedBox({.height = 8}),
                         ui::Semantics({.header = true,
                                        .child = ui::Text(l10n.masjidReportThanks(), {.style = reportStyle(25, ui::Colors::white, ui::FontWeight::w600),
                                                                                      .textAlign = ui::TextAlign::center})})};
      for (auto& w : head) col.push_back(std::move(w));
      // The Arabic thanks is an extra line under the translated one and is left out when the
      // catalogue is Arabic. Its direction is set here because the page around it may run left to
      // right.
      if (!arabic)
        col.push_back(ui::Text("جزاك الله خيرًا", {.style = reportStyle(24, ZandrelColor::coral),
                                                   .textAlign = ui::TextAlign::center,
                                                   .textDirection = ui::TextDirection::rtl}));
      col.push_back(ui::SizedBox({.height = 10}));
      col.push_back(ui::Center({.child = ui::ConstrainedBox({.constraints = ui::BoxConstraints{.maxWidth = 300},
                                                             .child = ui::Text(t.headline, {.style = reportStyle(14.5, ui::Colors::white),
                                                                                            .textAlign = ui::TextAlign::center,
                                                                                            .key = ui::Key("masjidReportHeadline")})})}));
      col.push_back(ui::SizedBox({.height = 12}));
      col.push_back(ui::Center({.child = holdLine(context, l10n)}));
      if (t.attached)
        col.push_back(ui::Text(*t.attached, {.style = reportStyle(12.5, ui::Colors::white.withOpacity(0.5)), .textAlign = ui::TextAlign::center}));
      col.push_back(ui::SizedBox({.height = 8}));
      col.push_back(ui::Center({.child = ui::ConstrainedBox({.constraints = ui::BoxConstraints{.maxWidth = 320},
                                                             .child = ui::Text(t.subLine, {.style = reportStyle(13, ui::Colors::white.withOpacity(0.5)),
                                                                                           .textAlign = ui::TextAlign::center})})}));
      for (auto& w : followUps(context, l10n)) col.push_back(std::move(w));
      col.push_back(ui::SizedBox({.height = 16}));
      // The sheet scrolls the page when even half a star leaves the texts too little room.
      body = ui::Padding({.padding = ui::EdgeInsets::symmetric(24, 0),
                          .child = ui::Column({.children = std::move(col), .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
    }
    // Back and the footer button both call onDone, and neither asks the outbox for anything here.
    // Closing the page during the hold is therefore not an undo.
    return BottomSheetWidget({.body = body,
                              .title = {},
                              .description = {},
                              .navigationTitle = a.text.nav(reportTitleName(a.displayName), t.day),
                              .heightRatio = MasjidReportThanksView::kHeightRatio,
                              .onBack = a.onDone,
                              .backSemanticsLabel = l10n.campaignClose(),
                              .footer = ReportFooterButton({.label = l10n.masjidReportDone(), .onTap = a.onDone,
                                                            .key = ui::Key("masjidReportDone")}),
                              .bodyFillsRemaining = true});
  }

 private:
  using Hold = MasjidReportThanksView::Hold;

  // Picks the sentence by what is known of the next congregation. The first test catches a missing
  // label or time, so the two wordings after it can dereference both: "Isha" at "20:15" gets the
  // one for tomorrow or the plain one, by the flag.
  ui::WidgetPtr helpCard(const AppLocalizations& l10n, const MasjidReportHelp& h) {
    std::string text = !h.label || !h.time ? l10n.masjidReportHelpHere()
                       : h.tomorrow        ? l10n.masjidReportHelpTomorrow(*h.label, *h.time)
                                           : l10n.masjidReportHelpBody(*h.label, *h.time);
    return ui::Container(
        {.padding = ui::EdgeInsets::all(14),
         .decoration = ui::BoxDecoration{.color = ZandrelColor::navy, .borderRadius = ui::BorderRadius::circular(14)},
         .margin = ui::EdgeInsets::only(0, 8, 0, 8),
         .child = ui::Column({.children = {ui::Text(l10n.masjidReportHelpTitle(), {.style = reportStyle(14, ui::Colors::white, ui::FontWeight::w600)}),
                                           ui::SizedBox({.height = 4}),
                                           ui::Text(text, {.style = reportStyle(13.5, ui::Colors::white.withOpacity(0.8)),
                                                           .key = ui::Key("masjidReportHelp")}),
                                           ui::SizedBox({.height = 10}),
                                           ReportChip({.label = l10n.qibla(),
                                                       .onTap = widget().args.onOpenQibla,
                                                       .icon = PillGlyph::location,
                                                       .key = ui::Key("masjidReportQibla")})},
                              .crossAxisAlignment = ui::CrossAxisAlignment::start})});
  }

  // The one line that tells where the report stands, used by both layouts of build(). It sits in a
  // fixed 40-point slot, so swapping the pill for the sent mark does not shift the texts around
  // it, and the slot is a live region so that a screen reader announces the change.
  ui::WidgetPtr holdLine(ui::BuildContext& context, const AppLocalizations& l10n) {
    ui::WidgetPtr line;
    switch (state_) {
      case Hold::held: {
        auto hold = hold_;
        // The ring shows the share of the hold still left, from 1 down to 0. With reduced motion
        // it stays full and the number beside it does the counting.
        bool reduce = reportReducesMotion(context);
        ui::WidgetPtr ring = ui::AnimatedBuilder({.listenable = ui::Listenable(hold_),
                                                  .builder = [hold, reduce](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
                                                    return ui::CustomPaint({.painter = std::make_shared<ReportThanksRingPainter>(
                                                                                reduce ? 1.0 : 1 - hold->value()),
                                                                            .size = ui::Size(24, 24)});
                                                  }});
        ui::WidgetPtr pill = ui::Container(
            {.padding = ui::EdgeInsets::symmetric(14, 8),
             .decoration = ui::BoxDecoration{.color = ZandrelColor::navy, .borderRadius = ui::BorderRadius::circular(20)},
             .constraints = ui::BoxConstraints{.minHeight = 40},
             .child = ui::Row({.children = {ring, ui::SizedBox({.width = 8}),
                                            ui::Text(l10n.masjidReportUndoSeconds(shownSeconds_), {.style = reportStyle(14, ZandrelColor::coral)})},
                               .mainAxisSize = ui::MainAxisSize::min})});
        // The label is fixed and the child's own semantics are excluded, so the live region does
        // not read out the changing seconds. That also hides the pressable from a screen reader,
        // which is why the tap is given here as well.
        line = ui::Semantics({.label = l10n.masjidReportUndoSemantics(),
                              .button = true,
                              .onTap = [this] { undo(); },
                              .excludeSemantics = true,
                              .child = ReportPressable({.child = pill, .onTap = [this] { undo(); }, .pressedScale = 0.97}),
                              .key = ui::Key("masjidReportUndo")});
        break;
      }
      case Hold::sent:
        line = ui::Row({.children = {pillGlyph(PillGlyph::check, 18, green), ui::SizedBox({.width = 6}),
                                     ui::Text(l10n.masjidReportSent(), {.style = reportStyle(14, green)})},
                        .mainAxisSize = ui::MainAxisSize::min,
                        .key = ui::Key("masjidReportSent")});
        break;
      case Hold::undone:
        line = ui::Text(l10n.masjidReportUndone(), {.style = reportStyle(14, ui::Colors::white.withOpacity(0.5)),
                                                    .textAlign = ui::TextAlign::center,
                                                    .key = ui::Key("masjidReportUndone")});
        break;
    }
    return ui::Semantics({.liveRegion = true, .child = ui::SizedBox({.height = 40, .child = ui::Center({.child = line})})});
  }

  // Adds a section for each refinement the record asks for, in the order scope, address, reopening
  // day, basis, whatever the order within the set. An empty set gives an empty list. Choices are
  // sent as they are made; nothing waits for the footer button.
  ui::WidgetList followUps(ui::BuildContext& context, const AppLocalizations& l10n) {
    const auto& r = widget().args.thanks->refinements;
    ui::WidgetList out;
    auto label = [&](std::string text) {
      return ReportLabel(context, {.text = std::move(text), .suffix = l10n.masjidReportOptional(), .top = 20, .horizontal = 0});
    };
    auto chips = [](ui::WidgetList list) { return ui::Wrap({.children = std::move(list), .spacing = 8, .runSpacing = 8}); };
    if (r.count(MasjidReportRefine::scope)) {
      out.push_back(label(l10n.masjidReportScopeQuestion()));
      ui::WidgetList list;
      // scope_ starts unset, so no chip is marked at first. The init-capture copies the loop's
      // value into the handler; C++17 does not let a lambda capture a structured binding directly.
      for (auto [scope, text, key] : {std::tuple{ReportScope::today, l10n.masjidReportScopeToday(), "masjidReportScopeToday"},
                                      std::tuple{ReportScope::ongoing, l10n.masjidReportScopeOngoing(), "masjidReportScopeOngoing"},
                                      std::tuple{ReportScope::unsure, l10n.masjidReportScopeUnsure(), "masjidReportScopeUnsure"}})
        list.push_back(ReportChip({.label = text,
                                   .onTap = [this, scope = scope] { refine(scope, std::nullopt); },
                                   .selected = scope_ == scope,
                                   .key = ui::Key(key)}));
      out.push_back(chips(std::move(list)));
    }
    if (r.count(MasjidReportRefine::addressText)) {
      out.push_back(label(l10n.masjidReportAddWhatItSays()));
      // Adding needs a text that is not blank and differs from the one already added; addAddress()
      // applies the same test. With "Side door" added, " Side door " trims to the same text and
      // leaves the chip off, while an edited text can be added in its place.
      std::string trimmed = trimmedText(address_.text());
      bool canAdd = !trimmed.empty() && trimmed != added_.value_or("");
      ui::WidgetPtr add = ReportChip({.label = l10n.masjidReportAdd(),
                                      .onTap = canAdd ? std::function<void()>([this] { addAddress(); }) : std::function<void()>(),
                                      .selected = true,
                                      .enabled = canAdd,
                                      .key = ui::Key("masjidReportAddAddress")});
      if (!canAdd) add = ui::Opacity({.opacity = 0.45, .child = ui::IgnorePointer({.child = add})});
      // The text lives in the controller and not in a field of the State, so the empty setState()
      // in onChanged is what gets canAdd worked out again while the user types.
      out.push_back(ui::Row({.children = {ui::Expanded({.child = ReportTextField({.controller = &address_,
                                                                                  .hint = l10n.masjidReportAddWhatHint(),
                                                                                  .onChanged = [this](const std::string&) {
                                                                                    if (mounted()) setState([] {});
                                                                                  },
                                                                                  .key = ui::Key("masjidReportAddressField")})}),
                                          ui::SizedBox({.width = 8}), add}}));
      out.push_back(ui::Padding({.padding = ui::EdgeInsets::only(0, 6, 0, 0),
                                 .child = ui::Text(l10n.masjidReportTeamOnly(), {.style = reportStyle(12, ui::Colors::white.withOpacity(0.5))})}));
      // added_ is set before the outbox answers. A refusal restores its earlier value, and if
      // there was none this line disappears again.
      if (added_)
        out.push_back(ui::Semantics({.liveRegion = true,
                                     .child = ui::Text(l10n.masjidReportAdded(), {.style = reportStyle(12.5, green),
                                                                                  .key = ui::Key("masjidReportAdded")})}));
    }
    if (r.count(MasjidReportRefine::reopening)) {
      out.push_back(label(l10n.masjidReportOpenAgainOn()));
      std::string text = reopening_ ? FormattingLocale::skeleton("yMMMEd", l10n.localeName).format(*reopening_)
                                    : l10n.masjidReportPickDate();
      out.push_back(chips({ReportChip({.label = text,
                                       .onTap = [this] { runtime::unawaited(pickReopening(), "reopening day"); },
                                       .selected = reopening_.has_value(),
                                       .key = ui::Key("masjidReportReopening")})}));
    }
    if (r.count(MasjidReportRefine::basis)) {
      out.push_back(label(l10n.masjidReportBasisQuestion()));
      ui::WidgetList list;
      // Works like the scope chips with one difference: an unset basis equals none of these
      // values, so the first tap is sent whichever chip it is.
      for (auto [basis, text, key] :
           {std::tuple{ReportBasis::prayedThere, l10n.masjidReportBasisPrayed(), "masjidReportBasisPrayed"},
            std::tuple{ReportBasis::sawBoard, l10n.masjidReportBasisBoard(), "masjidReportBasisBoard"},
            std::tuple{ReportBasis::printedTimetable, l10n.masjidReportBasisPrinted(), "masjidReportBasisPrinted"},
            std::tuple{ReportBasis::announcement, l10n.masjidReportBasisAnnouncement(), "masjidReportBasisAnnouncement"},
            std::tuple{ReportBasis::heardFromSomeone, l10n.masjidReportBasisHeard(), "masjidReportBasisHeard"}})
        list.push_back(ReportChip({.label = text,
                                   .onTap = [this, basis = basis] { refine(std::nullopt, basis); },
                                   .selected = basis_ == basis,
                                   .key = ui::Key(key)}));
      out.push_back(chips(std::move(list)));
    }
    return out;
  }

  // --- actions ---
  runtime::Future<void> undoing() {
    // Without an outbox the tap changes nothing, and the hold runs on to sent.
    auto* outbox = widget().args.outbox;
    if (!outbox) co_return;
    bool withdrawn = co_await outbox->undo(widget().args.thanks->pending.reportId);
    // The hold is stopped before the state is set, so that no completion follows the outbox's
    // answer. When the report was not withdrawn the page goes straight to sent, even if seconds
    // were left.
    if (!mounted()) co_return;
    hold_->stop();
    setState([&] { state_ = withdrawn ? Hold::undone : Hold::sent; });
  }
  void undo() {
    if (!mounted() || state_ != Hold::held) return;
    ZandrelHaptics::light(context());
    runtime::unawaited(undoing(), "report undo");
  }

  // Sends a change to the pending report after the caller has already shown it. A refusal runs
  // rollBack inside setState() so the old choice is drawn again; a success calls onRefined if
  // there is one. Without an outbox neither happens and the choice stays on the page. Both
  // arguments are taken by value because the coroutine goes on after its caller has returned.
  runtime::Future<void> amend(ReportRefinements refinements, std::function<void()> rollBack) {
    auto* outbox = widget().args.outbox;
    if (!outbox) co_return;
    auto amended = co_await outbox->amend(widget().args.thanks->pending.reportId, std::move(refinements));
    if (!mounted()) co_return;
    if (!amended) {
      setState([&] { rollBack(); });
      co_return;
    }
    if (widget().args.onRefined) widget().args.onRefined();
  }

  // The chips pass one of the two values and leave the other empty, which keeps that field as it
  // is. Tapping the marked chip again does not clear it: the choice stays and nothing is sent.
  void refine(std::optional<ReportScope> scope, std::optional<ReportBasis> basis) {
    if (!mounted()) return;
    ZandrelHaptics::light(context());
    // An unset scope counts as unsure. A first tap on that chip marks it but sends nothing, while
    // going from today back to unsure is a change and is sent.
    bool scopeChanged = scope && *scope != scope_.value_or(ReportScope::unsure);
    bool basisChanged = basis && basis != basis_;
    auto oldScope = scope_;
    auto oldBasis = basis_;
    setState([&] {
      if (scope) scope_ = scope;
      if (basis) basis_ = basis;
    });
    if (!scopeChanged && !basisChanged) return;
    ReportRefinements r;
    // The amendment and its roll-back both cover just the field that changed, so a refused basis
    // leaves alone a scope chosen while the answer was on its way.
    if (scopeChanged) r.scope = scope;
    if (basisChanged) r.basis = basis;
    runtime::unawaited(amend(r,
                             [this, scopeChanged, basisChanged, oldScope, oldBasis] {
                               if (scopeChanged) scope_ = oldScope;
                               if (basisChanged) basis_ = oldBasis;
                             }),
                       "report refinement");
  }

  // Marks the text as added, then sends it as the amendment's note. The earlier addition is kept
  // for a refusal, and the field itself keeps what the user typed either way.
  void addAddress() {
    std::string text = trimmedText(address_.text());
    if (!mounted() || text.empty() || text == added_.value_or("")) return;
    ZandrelHaptics::light(context());
    auto before = added_;
    setState([&] { added_ = text; });
    runtime::unawaited(amend({.note = text}, [this, before] { added_ = before; }), "report address");
  }

  runtime::Future<void> pickReopening() {
    if (!mounted()) co_return;
    ZandrelHaptics::light(context());
    // The choice runs from the report's own day to 365 days later. The day number is pushed past
    // the end of the month and utc() is relied on to carry it: March 375 is 10 March of the next
    // year when no 29 February lies between. A day chosen before opens the calendar at that day.
    core::DateTime first = thanksDayDate(widget().args.thanks->day);
    core::DateTime last = core::DateTime::utc(first.year(), first.month(), first.day() + 365);
    core::DateTime initial = reopening_.value_or(first);
    // Picking a day closes the dialog at once with that day as its result. The report's day is
    // passed as the current date, so the calendar highlights it and not the device's today.
    std::any picked = co_await ui::showDialog(
        context(), {.builder = [first, last, initial](ui::BuildContext& c) -> ui::WidgetPtr {
                      return ui::Center({.child = ui::Container(
                                             {.padding = ui::EdgeInsets::all(12),
                                              .decoration = ui::BoxDecoration{.color = ZandrelColor::navy, .borderRadius = ui::BorderRadius::circular(16)},
                                              .width = 340,
                                              .child = ui::CalendarDatePicker(
                                                  {.initialDate = initial,
                                                   .firstDate = first,
                                                   .lastDate = last,
                                                   .currentDate = first,
                                                   .onDateChanged = [&c](core::DateTime d) { ui::Navigator::pop(c, d); },
                                                   .style = {.foreground = ui::Colors::white,
                                                             .weekdayForeground = ui::Colors::white.withOpacity(0.6),
                                                             .selectedBackground = ZandrelColor::coral,
                                                             .selectedForeground = ZandrelColor::navy,
                                                             .todayForeground = ZandrelColor::coral,
                                                             .fontFamily = "Poppins"},
                                                   .key = ui::Key("masjidReportReopeningPicker")})})});
                    }});
    // A dialog closed without a day leaves the result empty. The pointer form of any_cast gives
    // null for another type instead of throwing. Days are compared as ISO text, so choosing the
    // same day again sends nothing, whatever clock time the two values carry.
    if (!mounted() || !picked.has_value()) co_return;
    auto* day = std::any_cast<core::DateTime>(&picked);
    if (!day || (reopening_ && isoDay(*reopening_) == isoDay(*day))) co_return;
    auto before = reopening_;
    core::DateTime chosen = *day;
    setState([&] { reopening_ = chosen; });
    co_await amend({.until = isoDay(chosen)}, [this, before] { reopening_ = before; });
  }

  std::shared_ptr<ui::AnimationController> hold_;
  Hold state_ = Hold::held;
  int shownSeconds_ = 5;
  std::optional<ReportScope> scope_;
  std::optional<ReportBasis> basis_;
  std::optional<core::DateTime> reopening_;
  // Handed to the text field by address, so it has to live as long as the State does.
  ui::TextEditingController address_;
  std::optional<std::string> added_;
};

}  // namespace

std::unique_ptr<ui::StateBase> MasjidReportStar::createState() const { return std::make_unique<StarState>(); }
std::unique_ptr<ui::StateBase> MasjidReportThanksView::createState() const { return std::make_unique<ThanksState>(); }

// holdLeft is the share of the hold still to run, so 1 gives 5 and 0.61 gives 3.05, rounded up to
// 4. The small subtraction keeps rounding noise such as 3.0000000001 from jumping to 4. At 0 or
// below the answer is still 1, so the pill does not read zero just before it turns to sent.
int MasjidReportThanksView::secondsLeft(double holdLeft) {
  return std::max(1, int(std::ceil(std::max(0.0, holdLeft) * kHoldMs / 1000 - 1e-9)));
}

}  // namespace tessarin
