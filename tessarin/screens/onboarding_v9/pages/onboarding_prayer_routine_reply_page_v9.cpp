// The prayer-routine reply: the user's week (the fixed pattern marked by their routine) flips to
// a full week and back, the caption's highlight moving along; `onTime` adds the sunnah rows. The
// page holds its texts whole above the button: where they leave the grid less than its height
// (the sunnah rows under a long sentence), its rows close up rather than the page scroll.

#include <algorithm>
#include <cmath>

#include "platform/intl.h"
#include "runtime/future_utils.h"
#include "runtime/timer.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_text_entrances_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_v9/icons/zandrel_icon_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_forward_arrow_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_prayer_routine_v9.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/localizations.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

namespace {

using namespace onboarding_v9;

// White at 0xB8 (184 of 255, about 72%), so weekday names and prayer labels sit back behind the
// marks.
constexpr ui::Color kLabel = ui::Colors::white.withAlpha(0xB8);

// weekGrid divides by replySize(1) to turn points back into design units, which holds only while
// this scaling is proportional.
double replySize(double v) { return onboardingV9Size(v); }
// maybeOf is asked first, so a tree without a MediaQuery counts as one that allows motion.
bool replyReducedMotion(ui::BuildContext& c) { return ui::MediaQuery::maybeOf(c) && ui::MediaQuery::disableAnimationsOf(c); }

// `size` is in design units and is scaled here; a value that has already been through replySize
// would be scaled twice.
ui::TextStyle replyPoppins(double size, ui::FontWeight weight, double height, ui::Color color) {
  return ui::TextStyle{.color = color, .fontSize = replySize(size), .fontWeight = weight, .height = height, .fontFamily = kOnboardingV9Font};
}

// All three sizes are design units and go through replySize only where a widget is built, so the
// arithmetic in within() must be given design units too.
struct Looks {
  double cell, mark, header;
  // The same grid in `height` (design units) when its rows (and the gap before the sunnah rows)
  // cannot have their own: the cells share it, the marks keep their share of a cell.
  Looks within(double height, int rows, double gap) const {
    // Header and gap keep their size and the rows share the rest. The on-time grid wants 26 + 8 +
    // 8 × 42 = 370; given 290, a cell gets (290 - 26 - 8) / 8 = 32 and its mark 24 × 32 / 42,
    // about 18.3. An unbounded height gives an infinite cellFits, so the full sizes are returned.
    const double cellFits = (height - header - gap) / rows;
    if (cellFits >= cell) return *this;
    // With less room than header and gap need, cellFits is negative; zero keeps the row heights
    // valid, and the marks vanish with them.
    const double c = std::max(cellFits, 0.0);
    return {c, mark * c / cell, header};
  }
};

// Two controllers and one timer drive the page. flip() turns flipped_ over and starts both: fill_
// drives the marks through progress(), swap_ the caption's colours. Nothing moves until the page
// has landed, and with reduced motion the page goes straight to the full week and stays there.
class ReplyPageState final : public ui::State<OnboardingPrayerRoutineReplyPageV9> {
 public:
  void initState() override {
    // Read once for the life of the state. It picks the texts, the grid's sizes, the number of
    // rows and the marks, so these agree with one another.
    routine_ = storedRoutineOrLate(OnboardingServices::of(context()).prefs());
    // flip() sets the duration anew before each run, as the two directions take different times.
    fill_ = ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(500)});
    swap_ = ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(300)});
  }
  // The page may be settled when first built or become so in a later update, so both hooks try.
  // The reduced-motion lookup needs the inherited MediaQuery, which is why this is not done in
  // initState.
  void didChangeDependencies() override { startIfLanded(); }
  void didUpdateWidget(const OnboardingPrayerRoutineReplyPageV9&) override { startIfLanded(); }
  // The timer goes first, since its callback drives the two controllers disposed after it.
  void dispose() override {
    timer_.cancel();
    fill_->dispose();
    swap_->dispose();
    entrance_.dispose();
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const auto entrance = entrance_.entrance();
    const bool onTime = routine_ == Routine::onTime;
    // The message is passed as a function of the highlight, so each translation places the
    // highlighted words where its own grammar wants them.
    auto headline = onTime ? std::function<std::string(std::string_view)>([&l10n](std::string_view h) { return l10n.onboardingV9RoutineFullHeadline(h); })
                           : std::function<std::string(std::string_view)>([&l10n](std::string_view h) { return l10n.onboardingV9RoutineGrowHeadline(h); });
    // The Part's flexible spaces (after the 28 under the headline, before the 24 above the
    // sentence, between its 24 and the last 20) are the column's three gaps between its groups.
    ui::WidgetPtr heading = ui::Column({.children = {SplitHeadline({.message = headline,
                                                                    .highlight = onTime ? l10n.onboardingV9RoutineFullHighlight() : l10n.onboardingV9RoutineGrowHighlight(),
                                                                    .entrance = entrance,
                                                                    .size = 34}),
                                                     ui::SizedBox({.height = replySize(28)})},
                                        .mainAxisSize = ui::MainAxisSize::min,
                                        .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
    // The LayoutBuilder tells weekGrid how much height is left, from which it works out its row
    // height. The AnimatedBuilder inside listens to fill_, so a frame of the animation rebuilds
    // the grid and not the whole page.
    ui::WidgetPtr grid = ui::LayoutBuilder([this, entrance](ui::BuildContext&, const ui::BoxConstraints& room) -> ui::WidgetPtr {
      return OnboardingRiseInV9(entrance, 400, ui::AnimatedBuilder({.listenable = ui::Listenable(fill_), .builder = [this, room](ui::BuildContext& c, const ui::WidgetPtr&) {
                                  return weekGrid(c, room.maxHeight);
                                }}));
    });
    // Only the grid is flexible: the gap and the caption get their height first, and the grid
    // takes what remains. Making the caption flexible as well would let it be squeezed along with
    // the rows.
    ui::WidgetPtr gridAndCaption = ui::Column({.children = {ui::Flexible({.child = grid}), ui::SizedBox({.height = replySize(24)}),
                                                            OnboardingRiseInV9(entrance, 550, captionSwap(l10n))},
                                               .mainAxisSize = ui::MainAxisSize::min,
                                               .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
    ui::WidgetPtr sentence = ui::Column(
        {.children = {ui::SizedBox({.height = replySize(24)}),
                      OnboardingRiseInV9(entrance, 650, ui::Text(sub(l10n), {.style = onboardingSupportingStyleV9(), .textAlign = ui::TextAlign::center})),
                      ui::SizedBox({.height = replySize(24)})},
         .mainAxisSize = ui::MainAxisSize::min,
         .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
    // The button's callback holds its own copy of the function and tests it, because calling an
    // empty std::function throws.
    const auto next = widget().next;
    // The button keeps its own height and the Expanded column gets the rest. Within it the heading
    // and the sentence are rigid, so any shortage of height lands on gridAndCaption alone.
    return ui::Padding({.padding = ui::EdgeInsets::symmetric(replySize(24), 0),
                        .child = ui::Column({.children = {ui::Expanded({.child = ui::Column({.children = {heading, ui::Flexible({.child = gridAndCaption}), sentence,
                                                                                                         ui::SizedBox({.height = replySize(20)})},
                                                                                            .mainAxisAlignment = ui::MainAxisAlignment::spaceBetween,
                                                                                            .crossAxisAlignment = ui::CrossAxisAlignment::stretch})}),
                                                          OnboardingButtonV9({.label = l10n.onboardingNext(), .onTap = [next] { if (next) next(); }})},
                                             .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
  }

  bool flipped() const { return flipped_; }

 private:
  // Called on each dependency change and widget update. onLanded, which starts the timer, runs
  // only when the entrance reports that it has just started.
  void startIfLanded() {
    const bool reduced = replyReducedMotion(context());
    if (!entrance_.startIfLanded(widget().isSettled, reduced)) return;
    onLanded(reduced);
  }

  // With reduced motion no timer starts. flipped_ makes progress() return 1 while fill_ is at
  // rest, and swap_ at 1 puts the highlight on the second caption, so grid and caption agree
  // without a single animated frame.
  void onLanded(bool reduced) {
    if (reduced) {
      flipped_ = true;
      swap_->setValue(1);
      return;
    }
    // Flips come 1.2 s, 3.6 s, 6 s and so on after landing: full week, own week, full week. The
    // one-shot callback stores the periodic timer in the same timer_, so the cancel in dispose()
    // reaches whichever of the two is current.
    timer_ = runtime::Timer::run(core::Duration::milliseconds(OnboardingPrayerRoutineReplyPageV9::kFirstFlipMs), [this] {
      flip();
      timer_ = runtime::Timer::periodic(core::Duration::milliseconds(OnboardingPrayerRoutineReplyPageV9::kFlipEveryMs),
                                        [this](runtime::Timer&) { flip(); });
    });
  }

  // flipped_ changes first, because the duration, the caption's direction and progress() all
  // depend on it. fill_ restarts from 0 in both directions and progress() inverts it on the way
  // back, while swap_ runs to one end or the other from where it stands.
  void flip() {
    if (!mounted()) return;
    setState([&] { flipped_ = !flipped_; });
    // Filling takes 860 ms: the seventh day starts 6 × 60 = 360 ms late and needs 500 ms of its
    // own. Emptying has no stagger, so 500 ms is enough.
    fill_->duration = core::Duration::milliseconds(flipped_ ? 860 : 500);
    runtime::unawaited(fill_->forward(0.0), "routine week fill");
    runtime::unawaited(flipped_ ? swap_->forward() : swap_->reverse(), "routine caption");
  }

  // How far a day's mark has gone from the user's own (0) to the full one (1).
  double progress(int day) const {
    // At rest flipped_ decides, not the controller. fill_ stands at 0 before the first flip and at
    // 1 after each run whichever way it went, so its value alone cannot tell the two weeks apart.
    if (fill_->isAnimating()) {
      const double v = fill_->value();
      // Each day starts 60 ms after the one before. Halfway through (430 ms) Monday is at 430 /
      // 500 = 0.86 before easing, Thursday at (430 - 180) / 500 = 0.5 and Sunday at (430 - 360) /
      // 500 = 0.14. The clamp holds days at 0 until their turn and at 1 once done.
      if (flipped_) return ui::Curves::ease->transform(std::clamp((v * 860 - 60.0 * day) / 500, 0.0, 1.0));
      return 1 - ui::Curves::ease->transform(v);
    }
    return flipped_ ? 1 : 0;
  }

  std::string sub(const AppLocalizations& l10n) const {
    switch (routine_) {
      case Routine::onTime: return l10n.onboardingV9RoutineSubOnTime();
      case Routine::late: return l10n.onboardingV9RoutineSubLate();
      case Routine::mostDays: return l10n.onboardingV9RoutineSubMostDays();
      case Routine::occasionally: return l10n.onboardingV9RoutineSubOccasionally();
      case Routine::starting: return l10n.onboardingV9RoutineSubStarting();
    }
    return {};
  }

  // The grid in at most `room` points of height.
  ui::WidgetPtr weekGrid(ui::BuildContext& context, double room) {
    const auto& l10n = *AppLocalizations::of(context);
    const bool onTime = routine_ == Routine::onTime;
    // The row counts and the gap must match what is added below: five prayers, plus an 8-unit gap
    // and three sunnah rows for onTime. At full size that makes 26 + 8 + 8 × 42 = 370 units, or 30
    // + 5 × 50 = 280 without them.
    const Looks looks = (onTime ? Looks{42, 24, 26} : Looks{50, 28, 30}).within(room / replySize(1), onTime ? 8 : 5, onTime ? 8 : 0);
    const auto& narrow = platform::narrowWeekdayNames(ui::Localizations::localeOf(context).toLanguageTag());
    // The label column has a fixed width so the day columns line up from row to row; a translation
    // too long for it is scaled down rather than wrapped or cut.
    const auto labelCell = [&](const std::string& text, ui::TextStyle style) {
      return ui::SizedBox({.width = replySize(64),
                           .child = ui::Align({.alignment = ui::AlignmentDirectional::centerStart(),
                                               .child = ui::FittedBox({.fit = ui::BoxFit::scaleDown,
                                                                       .alignment = ui::AlignmentDirectional::centerStart(),
                                                                       .child = ui::Text(text, {.style = style, .softWrap = false, .maxLines = 1})})})});
    };
    // An empty box as wide as the label column puts each weekday name above its marks.
    ui::WidgetList header = {ui::SizedBox({.width = replySize(64)})};
    for (int d = 0; d < 7; ++d) {
      // The columns run Monday first, so column 0 takes index 1 and column 6 wraps round to index
      // 0, Sunday. A list that does not hold seven names leaves the header blank rather than being
      // read past its end.
      const std::string& name = narrow.size() == 7 ? narrow[(d + 1) % 7] : std::string();  // Sunday first
      header.push_back(ui::Expanded({.child = ui::Center({.child = ui::Text(name, {.style = replyPoppins(12, ui::FontWeight::w400, 1.2, kLabel),
                                                                                   .maxLines = 1})})}));
    }
    ui::WidgetList rows = {ui::SizedBox({.height = replySize(looks.header), .child = ui::Row({.children = std::move(header)})})};
    // The order must be that of the rows in pattern(), as one index p reads both.
    const std::array<std::string, 5> prayers{l10n.fajr(), l10n.dhuhr(), l10n.asr(), l10n.maghrib(), l10n.isha()};
    // Builds one row from a label and a function giving the look for each day, so prayer rows and
    // sunnah rows share the same columns and cell height.
    const auto row = [&](const std::string& label, ui::TextStyle style, const std::function<DotLook(int)>& look) {
      ui::WidgetList cells = {labelCell(label, style)};
      for (int d = 0; d < 7; ++d)
        cells.push_back(ui::Expanded({.child = ui::SizedBox({.height = replySize(looks.cell), .child = ui::Center({.child = dotMark(look(d), replySize(looks.mark))})})}));
      return ui::Row({.children = std::move(cells)});
    };
    const auto& pattern = OnboardingPrayerRoutineReplyPageV9::pattern();
    for (int p = 0; p < 5; ++p)
      rows.push_back(row(prayers[p], replyPoppins(13, ui::FontWeight::w400, 1.2, kLabel), [&](int d) {
        // Each mark blends from the routine's own look to a plain coral disc. A late ring fills in
        // while its line thins out; a mark already on time looks the same throughout, so for
        // onTime only the sunnah rows visibly change.
        return DotLook::between(DotLook::of(OnboardingPrayerRoutineReplyPageV9::markFor(routine_, pattern[p][d]), 3), {.fill = ZandrelColor::coral},
                                progress(d));
      }));
    if (onTime) {
      rows.push_back(ui::SizedBox({.height = replySize(8)}));
      // The fill is apricot at zero alpha rather than plain transparent, so blending to the
      // apricot disc changes its opacity and not its hue.
      const DotLook ring{.fill = ZandrelColor::apricot.withAlpha(0x00), .ringWidth = 1.5, .ring = ZandrelColor::apricot.withAlpha(0x73)};
      for (const auto& label : {l10n.onboardingV9RoutineSunnah(), l10n.onboardingV9RoutineWitr(), l10n.onboardingV9RoutineTahajjud()})
        rows.push_back(row(label, replyPoppins(13, ui::FontWeight::w500, 1.2, ZandrelColor::apricot),
                           [&](int d) { return DotLook::between(ring, {.fill = ZandrelColor::apricot}, progress(d)); }));
    }
    // Thirty-five or more unlabelled marks would tell a screen reader nothing; the caption below
    // announces which week is shown.
    return ui::ExcludeSemantics({.child = ui::Column({.children = std::move(rows), .mainAxisSize = ui::MainAxisSize::min})});
  }

  // Both captions stay on screen and only their colours trade places as swap_ goes from 0 to 1.
  // The texts are copied into the builder, which runs again on later frames, after this call has
  // returned.
  ui::WidgetPtr captionSwap(const AppLocalizations& l10n) {
    const bool onTime = routine_ == Routine::onTime;
    const std::string first = onTime ? l10n.onboardingV9RoutineCaptionOnTime() : l10n.onboardingV9RoutineCaptionYours();
    const std::string second = onTime ? l10n.onboardingV9RoutineCaptionNextStep() : l10n.onboardingV9RoutineCaptionHeaded();
    auto swap = swap_;
    return ui::AnimatedBuilder({.listenable = ui::Listenable(swap), .builder = [=, this](ui::BuildContext& c, const ui::WidgetPtr&) {
      const double s = ui::Curves::easeOut->transform(swap->value());
      // The painter draws on a bare canvas, which does not mirror itself, so it has to be told the
      // direction.
      const bool rtl = ui::Directionality::of(c) == ui::TextDirection::rtl;
      const auto style = [](ui::Color colour) { return replyPoppins(14, ui::FontWeight::w600, 1.4, colour); };
      // The two captions run through opposite blends of the same s: at 0 the first is apricot and
      // the second faint, at 1 the reverse, and the arrow brightens on the way.
      ui::WidgetPtr wrap = ui::Wrap({.children = {ui::Text(first, {.style = style(ui::Color::lerp(ZandrelColor::apricot, ui::Colors::white.withAlpha(0x61), s)), .textAlign = ui::TextAlign::center}),
                                                  ui::CustomPaint({.painter = std::make_shared<ForwardArrowPainter>(
                                                                       ui::Color::lerp(ui::Colors::white.withAlpha(0x3D), ui::Colors::white70, s), rtl),
                                                                   .size = {replySize(16), replySize(16)}}),
                                                  ui::Text(second, {.style = style(ui::Color::lerp(ui::Colors::white.withAlpha(0x61), ZandrelColor::apricot, s)), .textAlign = ui::TextAlign::center})},
                                     .alignment = ui::WrapAlignment::center,
                                     .spacing = replySize(8),
                                     .runSpacing = replySize(2),
                                     .crossAxisAlignment = ui::WrapCrossAlignment::center});
      // The spoken label changes at once with flipped_, without waiting for the colours. The
      // child's semantics are left out, or both captions would be read together whichever one is
      // highlighted.
      return ui::Semantics({.label = flipped_ ? second : first, .liveRegion = true, .container = true, .excludeSemantics = true,
                            .child = ui::Center({.child = wrap})});
    }});
  }

  EntranceOnLandingV9 entrance_{vsync()};
  Routine routine_ = Routine::late;
  ui::AnimationControllerPtr fill_, swap_;
  runtime::Timer timer_;
  // False is the user's own week, true the full one. It names the state being animated towards, so
  // it is already new while the marks still move.
  bool flipped_ = false;
};

}  // namespace

// The values are fixed, so the week looks the same on every build. They mean nothing until markFor
// compares them with a routine's threshold.
const std::array<std::array<double, 7>, 5>& OnboardingPrayerRoutineReplyPageV9::pattern() {
  static const std::array<std::array<double, 7>, 5> kPattern{{
      {0.9, 0.2, 0.6, 0.1, 0.75, 0.4, 0.95},
      {0.5, 0.85, 0.15, 0.7, 0.35, 0.6, 0.25},
      {0.8, 0.45, 0.1, 0.9, 0.55, 0.3, 0.65},
      {0.2, 0.7, 0.95, 0.4, 0.85, 0.5, 0.15},
      {0.6, 0.35, 0.9, 0.25, 0.75, 0.1, 0.45},
  }};
  return kPattern;
}

// Over the 35 values, `late` gives 9 late marks, `mostDays` 10 missed and `occasionally` 7 on
// time; `onTime` and `starting` ignore the value.
Dot OnboardingPrayerRoutineReplyPageV9::markFor(Routine routine, double v) {
  switch (routine) {
    case Routine::onTime: return Dot::onTime;
    // The comparison is strict. Saturday's Asr is exactly 0.3, so it is on time here, yet missed
    // for mostDays, which wants more than 0.3.
    case Routine::late: return v < 0.3 ? Dot::late : Dot::onTime;
    case Routine::mostDays: return v > 0.3 ? Dot::onTime : Dot::missed;
    case Routine::occasionally: return v > 0.8 ? Dot::onTime : Dot::missed;
    case Routine::starting: return Dot::missed;
  }
  return Dot::missed;
}

std::unique_ptr<ui::StateBase> OnboardingPrayerRoutineReplyPageV9::createState() const { return std::make_unique<ReplyPageState>(); }

}  // namespace tessarin
