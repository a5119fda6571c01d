/*
 * Builds the practice sheet as one stateful modal that holds the pretend day and rebuilds its five
 * pages from it. The four practice pages are stateless: a gesture in a row calls back into the
 * modal, which stores the new flag or status, rebuilds and starts the timer that slides the pager
 * on. The last page runs its own animations and, on commit, writes the preferences, tells the
 * modal it has finished and only then closes the sheet. That order matters, because the modal
 * reports a dismissal on dispose unless it was told of the finish.
 */
#include "tessarin/components/prayer_tracker_tutorial_v2/prayer_tracker_tutorial.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include "core/json.h"
#include "platform/haptics.h"
#include "platform/intl.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "runtime/scope.h"
#include "runtime/timer.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/haptic_experiment_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/components/prayer_tracker_tutorial_v2/widgets/interactive_prayer_slots.h"
#include "tessarin/l10n/formatting_locale.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/habits_screen/widgets/day_view_metric_day.h"
#include "tessarin/screens/habits_screen/widgets/prayer_slot_row.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/frames.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/animation/curves.h"
#include "ui/painting/text_layout.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_physics.h"
#include "ui/widgets/scroll_position.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

namespace {

constexpr ui::Color kAccent = ZandrelColor::peach;
constexpr ui::Color kSheet = ZandrelColor::sheetNavy;
constexpr auto kAdvanceDelay = core::Duration::milliseconds(600);
// The practice pages' title, design points: its size, and the smallest it is drawn to fit.
constexpr double kTitleSize = 28, kTitleMinSize = 18;

double dp(double v) { return Dimensions::dynamicSizeOf(v); }

// Without a provided manager the answer is true, so the tutorial still gives haptics where no
// setting can be read.
bool vibrateSetting(ui::BuildContext& context) {
  auto* manager = ui::maybeRead<PrayerTimeManager>(context);
  return manager ? manager->vibrateEnabled() : true;
}

// Takes the size in design points and applies dp itself, so callers pass 16 and not dp(16), which
// would be scaled twice.
ui::TextStyle poppins(double size, ui::FontWeight weight, ui::Color color) {
  return ui::TextStyle{.color = color, .fontSize = dp(size), .fontWeight = weight, .fontFamily = "Poppins"};
}

ui::WidgetPtr emptyMark() { return buildSlotMark({}, nullptr); }

// The five rows of a practice column, each with 8 units above and below and its opacity.
ui::WidgetPtr practiceColumn(std::array<ui::WidgetPtr, 5> slots, std::array<double, 5> opacity) {
  // Callers pass bare rows, as the slot box is put around them here. Each row takes 51 units plus
  // 8 above and below, 67 in all, so the five need 335 units that the page has to find room for.
  ui::WidgetList rows;
  for (size_t i = 0; i < 5; ++i) {
    ui::WidgetPtr row = PrayerSlotContainer(slots[i]);
    // Rows at full opacity are left unwrapped; the others are dimmed to show that they are not the
    // ones to practise on.
    if (opacity[i] < 1) row = ui::Opacity({.opacity = opacity[i], .child = row});
    rows.push_back(ui::Padding({.padding = ui::EdgeInsets::symmetric(0, dp(8)), .child = row}));
  }
  return ui::Column({.children = std::move(rows), .mainAxisSize = ui::MainAxisSize::min});
}

// Names and times share one index, 0 for Fajr to 4 for Isha, and the pages read both without a
// bounds check, so both must hold five entries.
struct DayTexts {
  std::vector<std::string> names;
  std::array<std::string, 5> times;
};
DayTexts dayTexts(ui::BuildContext& context) {
  DayTexts t{.names = getPrayerNames(context), .times = {}};
  for (int i = 0; i < 5; ++i) t.times[size_t(i)] = getPrayerTimeFormatted(context, i);
  return t;
}

}  // namespace

std::vector<std::string> getPrayerNames(ui::BuildContext& context) {
  const auto* l10n = AppLocalizations::of(context);
  // Five empty strings rather than an empty list, because callers index 0 to 4 directly.
  if (!l10n) return {"", "", "", "", ""};
  return {l10n->fajr(), l10n->dhuhr(), l10n->asr(), l10n->maghrib(), l10n->isha()};
}

std::string getPrayerTimeFormatted(ui::BuildContext& context, int index) {
  auto* manager = ui::maybeRead<PrayerTimeManager>(context);
  // The range check has to come before order[index] below, which has five entries: -1 or 5 ends
  // here with an empty text.
  if (!manager || index < 0 || index > 4) return "";
  // A set debug override wins over the user's own clock setting; only when it is empty does the
  // manager's value count.
  bool military = PrayerTimeManager::militaryTimeDebugOverride().value_or(manager->militaryTime());
  // Maps the row index to the schedule's key, in the same order as getPrayerNames, so a row's name
  // and time belong to the same prayer.
  static constexpr mirvex::Prayer order[] = {mirvex::Prayer::fajr, mirvex::Prayer::dhuhr, mirvex::Prayer::asr,
                                             mirvex::Prayer::maghrib, mirvex::Prayer::isha};
  // The schedule's own lookup, so that a day without this time gives "" rather than a fault.
  std::optional<core::DateTime> time = manager->getPrayerTimes(std::nullopt, {}).timeForPrayer(order[index]);
  if (!time) return "";
  std::string locale = FormattingLocale::defaultLocale();
  // With an English locale, a time of 17:05 gives "17:05" on the 24-hour clock and "5:05 PM"
  // otherwise. The digits are chosen from the same locale as the pattern.
  return platform::DateFormat::pattern(military ? "HH:mm" : "h:mm a", locale, FormattingLocale::digitsFor(locale))
      .format(*time);
}

// --- page frame and columns ---

ui::WidgetPtr TutorialPageLayout::build(ui::BuildContext& context) const {
  const auto* l10n = AppLocalizations::of(context);
  std::string instruction;
  // The parts are joined with nothing between them, so a space between two parts must be in their
  // text.
  for (const auto& p : args.instructionParts) instruction += p.text;
  // The title gives way: the rows below it keep their size and stand whole in the sheet, and a
  // title that needs more lines than the sheet leaves it is drawn smaller.
  const std::string title = args.title;
  // The room left for the title is known only during layout, so the size is picked inside a
  // LayoutBuilder and picked again when the constraints change.
  ui::WidgetPtr fittedTitle = ui::LayoutBuilder([title](ui::BuildContext& c, const ui::BoxConstraints& room) -> ui::WidgetPtr {
    const auto direction = ui::Directionality::maybeOf(c).value_or(ui::TextDirection::ltr);
    const auto scaler = ui::MediaQuery::textScalerOf(c);
    // Measured in the style the text is drawn in: the inherited one under the title's.
    const ui::TextStyle inherited = ui::DefaultTextStyle::of(c).style;
    double size = kTitleSize;
    // Tries 28, 27 and so on down to 19 and stops at the first size whose wrapped height fits. If
    // 19 is still too tall the loop ends at 18, which is drawn without being measured, so 18 is a
    // floor and not a promise that the title fits.
    for (; size > kTitleMinSize; size -= 1) {
      ui::TextPainter painter(ui::textSpan(title, inherited.merge(poppins(size, ui::FontWeight::w600, ui::Color(0xFFFFFFFF)))), direction);
      painter.setTextAlign(ui::TextAlign::center);
      // The reader's text scaling makes lines taller and can add line breaks, so measuring without
      // it would choose a size that overflows once drawn.
      painter.setTextScaler(scaler);
      // The width limit is what makes the text wrap, so the height read next counts every line the
      // title needs at this size.
      painter.layout(0, room.maxWidth);
      if (painter.height() <= room.maxHeight) break;
    }
    return ui::Text(title, {.style = poppins(size, ui::FontWeight::w600, ui::Color(0xFFFFFFFF)), .textAlign = ui::TextAlign::center});
  });
  // The title is the only flexible child, so the other children take their height first and it
  // gets what remains. Its minimum of 80 units lets a short title fill the same space as a
  // somewhat longer one, which keeps the instruction from shifting between pages.
  return ui::Padding(
      {.padding = ui::EdgeInsets::symmetric(dp(20), 0),
       .child = ui::Column(
           {.children = {ui::SizedBox({.height = dp(20)}), TutorialProgressBar(args.currentPage, args.totalPages),
                         ui::SizedBox({.height = dp(20)}),
                         ui::Text(l10n ? l10n->trackerTutorialMini() : "",
                                  {.style = poppins(14, ui::FontWeight::w500, kAccent), .textAlign = ui::TextAlign::center}),
                         ui::SizedBox({.height = dp(15)}),
                         ui::Flexible({.child = ui::ConstrainedBox({.constraints = ui::BoxConstraints{.minHeight = dp(80)}, .child = fittedTitle})}),
                         ui::SizedBox({.height = dp(12)}),
                         ui::ConstrainedBox(
                             {.constraints = ui::BoxConstraints{.minHeight = dp(50)},
                              .child = ui::Text(instruction, {.style = poppins(16, ui::FontWeight::w500, ui::Color(0x80FFFFFF)),
                                                              .textAlign = ui::TextAlign::center})}),
                         ui::SizedBox({.height = dp(20)}), args.slots},
            .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
}

// Only the first row gets a callback. The completed flag is not kept here: the hold reports
// upwards, and the flag returns through the constructor when the modal rebuilds.
ui::WidgetPtr TutorialPrayerSlotsPage1::build(ui::BuildContext& context) const {
  auto d = dayTexts(context);
  return practiceColumn({HoldToCompleteSlot({.prayerName = d.names[0], .timeText = d.times[0], .isCompleted = isCompleted,
                                             .onCompleted = onCompleted}),
                         StaticPrayerSlot(d.names[1], d.times[1]), StaticPrayerSlot(d.names[2], d.times[2]),
                         StaticPrayerSlot(d.names[3], d.times[3]), StaticPrayerSlot(d.names[4], d.times[4])},
                        {1, 0.5, 0.5, 0.5, 0.5});
}

// Fajr appears as already done, carrying on from the page before, and Dhuhr becomes the live row.
// The opacities must follow the slots by position: the first two full, the last three at half.
ui::WidgetPtr TutorialPrayerSlotsPage2::build(ui::BuildContext& context) const {
  auto d = dayTexts(context);
  return practiceColumn({CompletedPrayerSlot(d.names[0], d.times[0]),
                         TapToMarkLateSlot({.prayerName = d.names[1], .timeText = d.times[1], .isMarkedLate = isMarkedLate,
                                            .onMarkedLate = onMarkedLate}),
                         StaticPrayerSlot(d.names[2], d.times[2]), StaticPrayerSlot(d.names[3], d.times[3]),
                         StaticPrayerSlot(d.names[4], d.times[4])},
                        {1, 1, 0.5, 0.5, 0.5});
}

// Practises on the Dhuhr row again, this time turning its late mark into a completed one. It has
// its own flag, so the late flag of the previous page stays as it was.
ui::WidgetPtr TutorialPrayerSlotsPage3::build(ui::BuildContext& context) const {
  auto d = dayTexts(context);
  return practiceColumn({CompletedPrayerSlot(d.names[0], d.times[0]),
                         LateToCompleteSlot({.prayerName = d.names[1], .timeText = d.times[1], .isCompleted = isCompleted,
                                             .onCompleted = onCompleted}),
                         StaticPrayerSlot(d.names[2], d.times[2]), StaticPrayerSlot(d.names[3], d.times[3]),
                         StaticPrayerSlot(d.names[4], d.times[4])},
                        {1, 1, 0.5, 0.5, 0.5});
}

// Fajr and Dhuhr are drawn as done whatever the first two statuses say; only rows 2 to 4 read
// their status and accept gestures.
ui::WidgetPtr TutorialPrayerSlotsPage4::build(ui::BuildContext& context) const {
  auto d = dayTexts(context);
  auto free = [&](int i) -> ui::WidgetPtr {
    // A status list shorter than five is allowed: with two entries, rows 2 to 4 fall back to 0,
    // unmarked, instead of reading past the end.
    int status = size_t(i) < args.statuses.size() ? args.statuses[size_t(i)] : 0;
    // Turns a callback that takes an index into the plain one a slot expects. The function is
    // captured by value, so the slot's callback does not depend on this widget living on, and an
    // empty one is skipped.
    auto bind = [i](const std::function<void(int)>& f) -> std::function<void()> {
      return [f, i] {
        if (f) f(i);
      };
    };
    return FullInteractiveSlot({.prayerName = d.names[size_t(i)],
                                .timeText = d.times[size_t(i)],
                                .status = status,
                                .onCompleted = bind(args.onSlotCompleted),
                                .onMarkedLate = bind(args.onSlotMarkedLate),
                                .onUnticked = bind(args.onSlotUnticked)});
  };
  return practiceColumn({CompletedPrayerSlot(d.names[0], d.times[0]), CompletedPrayerSlot(d.names[1], d.times[1]), free(2),
                         free(3), free(4)},
                        {1, 1, 1, 1, 1});
}

// --- slot views ---

ui::WidgetPtr PrayerSlotContainer::build(ui::BuildContext&) const {
  return ui::Container({.padding = ui::EdgeInsets::symmetric(dp(23), 0),
                        .decoration = ui::BoxDecoration{.color = ZandrelColor::navy, .borderRadius = ui::BorderRadius::circular(dp(10))},
                        .width = std::numeric_limits<double>::infinity(),
                        .height = dp(51),
                        .child = child});
}

ui::WidgetPtr StaticPrayerSlot::build(ui::BuildContext&) const {
  // Rows that cannot be used here are hidden from screen readers, which leaves the done rows and
  // the live ones to be read out.
  return ui::ExcludeSemantics({.child = buildSlotRow(emptyMark(), prayerName, timeText)});
}

ui::WidgetPtr CompletedPrayerSlot::build(ui::BuildContext&) const {
  // The same row builder as the unmarked slot, with only the mark changed, so name and time do not
  // move when a row is shown as done.
  return buildSlotRow(buildSlotMark({.accentBorder = true, .inside = SlotMarkInside::check}, nullptr), prayerName, timeText);
}

ui::WidgetPtr TapToMarkLateSlot::build(ui::BuildContext& context) const {
  const auto* l10n = AppLocalizations::of(context);
  ui::WidgetPtr mark = args.isMarkedLate ? buildSlotMark({.accentBorder = true, .inside = SlotMarkInside::lateDot}, nullptr)
                                         : emptyMark();
  ui::WidgetPtr row = buildSlotRow(mark, args.prayerName, args.timeText);
  // Stays empty once the row is marked late, and an empty callback is what switches off both the
  // touch and the screen-reader action below.
  std::function<void()> tap;
  if (!args.isMarkedLate) {
    ui::BuildContext* c = &context;
    auto a = args;
    // The arguments are copied because the tap can come long after this build has returned.
    tap = [c, a] {
      if (a.isMarkedLate) return;
      if (vibrateSetting(*c)) platform::Haptics::instance().mediumImpact();
      if (a.onMarkedLate) a.onMarkedLate();
    };
  }
  // The child's own semantics are excluded, so the tap is given twice: here for screen readers and
  // in the detector for touch. The opaque hit test lets the gaps between mark, name and time take
  // the tap too.
  return ui::Semantics({.label = l10n ? l10n->trackerTutorialTapLate(args.prayerName) : args.prayerName,
                        .button = true,
                        .onTap = tap,
                        .excludeSemantics = true,
                        .child = ui::GestureDetector({.onTap = tap, .behavior = ui::HitTestBehavior::opaque, .child = row})});
}

// --- page five ---

namespace {

// Runs the summary as a chain: a short pause, the ring, then the check, the taps and the details
// together. The two flags keep apart what is shown and whether a commit is under way.
class TutorialPageFiveState final : public ui::State<TutorialPageFive> {
 public:
  void initState() override {
    progressController_ = ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(1200)});
    // One controller drives both the scale and the opacity of the check, each through its own
    // curve, so the two cannot drift apart.
    checkController_ = ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(600)});
    progressAnimation_ = ui::CurvedAnimation::create(progressController_, ui::Curves::easeInOutCubic);
    checkScale_ = ui::CurvedAnimation::create(checkController_, ui::Curves::elasticOut);
    checkOpacity_ = ui::CurvedAnimation::create(checkController_, ui::Curves::easeOut);
    // The times count from the creation of this state. With the ring's 1,200 ms after this 100 ms
    // pause, the check starts about 1,300 ms in.
    scope().add(runtime::Timer::run(core::Duration::milliseconds(100), [this] {
      if (mounted()) runtime::unawaited(startAnimationSequence(), "tutorial summary");
    }));
  }
  void dispose() override {
    progressController_->dispose();
    checkController_->dispose();
  }
  ui::WidgetPtr build(ui::BuildContext& context) override;

 private:
  runtime::Future<void> startAnimationSequence() {
    // Read before the first wait, while the caller's mounted() test still holds for the context.
    bool vibrate = vibrateSetting(context());
    // Waiting for the ring is what puts the check after it. The page can go away in that time,
    // hence the mounted() test before the state is touched again.
    co_await scope().bind(progressController_->forward());
    if (!mounted()) co_return;
    // Neither this nor the taps are awaited, so the check, the haptics and the details start at
    // the same moment.
    runtime::unawaited(checkController_->forward(), "tutorial check");
    runtime::unawaited(HapticExperimentManager::instance().triggerCheckpointTapsOnly(vibrate), "tutorial check taps");
    setState([&] { showDetails_ = true; });
  }
  runtime::Future<void> commit();

  ui::AnimationControllerPtr progressController_, checkController_;
  ui::AnimationPtr<double> progressAnimation_, checkScale_, checkOpacity_;
  bool showDetails_ = false;
  bool committing_ = false;
};

// Records the tutorial as seen, then reports and closes. A failed write leaves the sheet open with
// the button usable again, and neither the finish nor its event is sent.
runtime::Future<void> TutorialPageFiveState::commit() {
  // A second tap during the writes ends here. After a success the flag stays set, so a tap while
  // the sheet is closing cannot pop another route.
  if (committing_) co_return;
  committing_ = true;
  platform::Haptics::instance().mediumImpact();
  // What is needed after the writes is taken now, because the page and its context may be gone by
  // then: the arguments as a copy, and the navigator with a weak handle that tells whether it
  // still lives.
  const auto a = widget().args;
  // Whole seconds, rounded down: 59.9 s is sent as 59. It is taken before the writes, so their
  // duration is not counted.
  int64_t seconds = (core::DateTime::now() - a.tutorialStartTime).inMicroseconds() / 1000000;
  ui::NavigatorState& navigator = ui::Navigator::of(context());
  std::weak_ptr<void> navigatorAlive = navigator.lifetime();
  // Both preferences first: a tutorial is only reported finished once it is recorded as seen.
  try {
    auto& prefs = platform::SharedPrefs::instance();
    // Bound to the page: a sheet closed during the writes ends here (it reports a dismissal).
    bool shown = co_await scope().bind(prefs.setBool("shownPrayerTrackerTutorial", true));
    bool tracked = co_await scope().bind(prefs.setString("lastPrayerTrackedDate", core::DateTime::now().toIso8601String()));
    // A refused write comes back as false and not as an exception; throwing here sends both kinds
    // of failure through the one handler below.
    if (!shown || !tracked) throw core::StateError("the preference store refused the write");
  } catch (...) {
    ZandrelLogger::warning("Tracker tutorial could not be recorded as seen: " + describeError(std::current_exception()));
    // Releases the guard so that the button can be tried again.
    if (mounted()) committing_ = false;
    co_return;
  }
  // Must run before the pop: it sets the modal's isCompleted_, and without it the modal's dispose
  // would report a dismissal for a finished tutorial.
  if (a.onFinished) a.onFinished();
  // Not awaited, so that a slow analytics call does not hold the sheet open.
  runtime::unawaited(AnalyticsService::instance().trackWithMap(
      AnalyticsEvent::prayerTrackerTutorialCompleted,
      core::Json{{"trigger_reason", a.launchReason}, {"total_time_seconds", seconds}}));
  if (!navigatorAlive.expired()) navigator.pop();
}

ui::WidgetPtr TutorialPageFiveState::build(ui::BuildContext& context) {
  const auto& l10n = *AppLocalizations::of(context);
  auto ring = std::make_shared<progress_ring::CircularProgressPainter>(0, dp(18), kAccent, ui::Color(0x14FFFFFF),
                                                                       ui::Listenable(progressAnimation_));
  // The painter holds the animation itself, so the ring's progress needs no setState on this page.
  ring->animation = progressAnimation_;
  ui::WidgetPtr ringBox = ui::SizedBox(
      {.width = dp(165),
       .height = dp(165),
       .child = ui::CustomPaint(
           {.painter = ring,
            .size = ui::Size(dp(165), dp(165)),
            .child = ui::Center({.child = ui::AnimatedBuilder(
                                     {.listenable = ui::Listenable(checkController_),
                                      .builder = [this](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
                                        // Opacity must lie between 0 and 1, so it is clamped. The
                                        // scale is left as it is, because elasticOut runs past 1
                                        // before it settles, and that overshoot is the pop.
                                        return ui::Opacity(
                                            {.opacity = std::clamp(checkOpacity_->value(), 0.0, 1.0),
                                             .child = ui::Transform::scale(
                                                 checkScale_->value(),
                                                 SVGImage({.assetName = "check.svg", .color = kAccent, .height = dp(62), .width = dp(62)}))});
                                      }})})})});
  // As the child's semantics are excluded, the commit is wired both here and in the detector; both
  // paths meet the same guard in commit().
  ui::WidgetPtr commitButton = ui::Semantics(
      {.label = l10n.trackerTutorialCommit(),
       .button = true,
       .onTap = [this] { runtime::unawaited(commit(), "tutorial commit"); },
       .excludeSemantics = true,
       .child = ui::GestureDetector(
           {.onTap = [this] { runtime::unawaited(commit(), "tutorial commit"); },
            .child = ui::Container({.alignment = ui::Alignment::center(),
                                    .decoration = ui::BoxDecoration{.color = kAccent, .borderRadius = ui::BorderRadius::circular(dp(12))},
                                    .width = std::numeric_limits<double>::infinity(),
                                    .height = dp(56),
                                    .child = ui::Text(l10n.trackerTutorialCommit(),
                                                      {.style = poppins(18, ui::FontWeight::w600, ZandrelColor::navy)})})})});
  // Everything wrapped in this follows showDetails_ and so appears together; the ring is left
  // unwrapped and can be seen from the start.
  auto fade = [this](ui::WidgetPtr w) { return ui::WidgetPtr(AnimatedDetailsSwitcher(showDetails_, std::move(w))); };
  ui::WidgetPtr heading = ui::Column(
      {.children = {ui::ConstrainedBox({.constraints = ui::BoxConstraints{.minHeight = dp(80)},
                                        .child = ui::Text(l10n.trackerTutorialStreakTitle(),
                                                          {.style = poppins(28, ui::FontWeight::w600, ui::Color(0xFFFFFFFF)),
                                                           .textAlign = ui::TextAlign::center})}),
                    ui::SizedBox({.height = dp(12)}),
                    ui::ConstrainedBox({.constraints = ui::BoxConstraints{.minHeight = dp(50)},
                                        .child = ui::Text(l10n.trackerTutorialStreakBody(),
                                                          {.style = poppins(16, ui::FontWeight::w500, ui::Color(0x80FFFFFF)),
                                                           .textAlign = ui::TextAlign::center})}),
                    ui::SizedBox({.height = dp(20)})},
       .mainAxisSize = ui::MainAxisSize::min,
       .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
  // The spacer inside the expanded column takes up the spare height, which keeps the button near
  // the sheet's foot on tall screens.
  return ui::Padding(
      {.padding = ui::EdgeInsets::symmetric(dp(20), 0),
       .child = ui::Column({.children = {ui::SizedBox({.height = dp(30)}), fade(heading),
                                         ui::Expanded({.child = ui::Column({.children = {ringBox, fade(ui::SizedBox({.height = dp(30)})),
                                                                                         fade(TrackerPreviewCard()), ui::Spacer(),
                                                                                         fade(commitButton),
                                                                                         ui::SizedBox({.height = dp(35)})}})})},
                            .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
}

// Each day has its own controller, so the rings can start one after another while they share one
// duration and curve.
class TrackerPreviewCardState final : public ui::State<TrackerPreviewCard> {
 public:
  void initState() override {
    // Monday to Sunday, 1 being a full ring. The last two run from 0 to 0, so they stay empty
    // although their controllers run like the others.
    static constexpr double kTargets[7] = {1, 1, 1, 1, 1, 0, 0};
    for (int i = 0; i < 7; ++i) {
      controllers_[size_t(i)] = ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(800)});
      progress_[size_t(i)] = ui::Tween<double>(0, kTargets[i])
                                 .animate(ui::CurvedAnimation::create(controllers_[size_t(i)], ui::Curves::easeInOutCubic));
      auto c = controllers_[size_t(i)];
      // Counted from the creation of this card: Monday starts at 1,900 ms, Friday at 1,900 + 4 x
      // 150 = 2,500 ms and is full at 3,300 ms. The controller is captured by value, so each timer
      // keeps hold of its own.
      scope().add(runtime::Timer::run(core::Duration::milliseconds(1900 + 150 * i), [this, c] {
        if (mounted()) runtime::unawaited(c->forward(), "preview ring");
      }));
    }
  }
  void dispose() override {
    // All seven are released here, including any that has not yet been started by its timer.
    for (auto& c : controllers_) c->dispose();
  }
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    std::vector<ui::Listenable> all;
    for (auto& c : controllers_) all.emplace_back(c);
    // The padding and alignment below name left and right outright, so they have to be swapped by
    // hand for right-to-left languages.
    bool rtl = ui::Directionality::of(context) == ui::TextDirection::rtl;
    ui::WidgetPtr label = ui::Padding(
        {.padding = ui::EdgeInsets::only(rtl ? 0 : dp(20), dp(9), rtl ? dp(20) : 0, dp(2)),
         .child = ui::Align({.alignment = rtl ? ui::Alignment::centerRight() : ui::Alignment::centerLeft(),
                             .child = ui::Text(l10n.trackerTutorialWeekPreview(),
                                               {.style = ui::TextStyle{.color = ui::Color(0x4DFFFFFF), .fontSize = dp(11)}})})});
    // The seven controllers are merged into one listenable, so a tick of any of them redraws the
    // whole row and nothing outside it.
    ui::WidgetPtr rings = ui::AnimatedBuilder(
        {.listenable = ui::Listenable::merge(all),
         .builder = [this, &l10n](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
           const std::string initials[7] = {l10n.mondayInitial(),   l10n.tuesdayInitial(), l10n.wednesdayInitial(),
                                            l10n.thursdayInitial(), l10n.fridayInitial(),  l10n.saturdayInitial(),
                                            l10n.sundayInitial()};
           ui::WidgetList days;
           for (int i = 0; i < 7; ++i) {
             // Weekdays count from 1, so index 0 is Monday as 1 and index 6 is Sunday as 7. The
             // targets and the initials use the same order.
             days.push_back(DayViewMetricDay({.weekday = i + 1,
                                              .progress = progress_[size_t(i)]->value(),
                                              .label = initials[i],
                                              .allWhiteLabels = true}));
           }
           return ui::Row({.children = std::move(days), .mainAxisAlignment = ui::MainAxisAlignment::spaceAround});
         }});
    return ui::Container({.decoration = ui::BoxDecoration{.color = ZandrelColor::navy, .borderRadius = ui::BorderRadius::circular(dp(16))},
                          .width = std::numeric_limits<double>::infinity(),
                          .height = dp(100),
                          .child = ui::Column({.children = {label, ui::Padding({.padding = ui::EdgeInsets::all(dp(8)), .child = rings})},
                                               .mainAxisSize = ui::MainAxisSize::min})});
  }

 private:
  std::array<ui::AnimationControllerPtr, 7> controllers_;
  std::array<ui::AnimationPtr<double>, 7> progress_;
};

// --- the sheet ---

const char* const kViewNames[5] = {"mark_complete", "mark_missed", "update_on_time", "complete_day", "completion_summary"};

// Owns all the practice state. Keeping it above the pages means that a page's marks do not depend
// on that page staying built while the pager moves.
class PrayerTrackerTutorialModalState final : public ui::State<PrayerTrackerTutorialModal> {
 public:
  void initState() override {
    tutorialStartTime_ = core::DateTime::now();
    // A first page out of range is pulled in, 9 becoming 4. The label index and the controller
    // start from the same value, so they agree before any page change is reported.
    visiblePage_ = std::clamp(widget().initialPage, 0, 4);
    pageController_.emplace(visiblePage_);
  }
  void dispose() override {
    // Runs however the sheet was closed; only a finish reported by the last page keeps the
    // dismissal from being sent.
    if (!isCompleted_) {
      runtime::unawaited(AnalyticsService::instance().trackWithMap(AnalyticsEvent::prayerTrackerTutorialDismissed,
                                                                   core::Json{{"trigger_reason", widget().launchReason}}));
    }
    pageController_->dispose();
  }
  ui::WidgetPtr build(ui::BuildContext& context) override;

 private:
  // Moves on 600 ms after a task, if the sheet is still shown then.
  void advanceTo(int page) {
    scope().add(runtime::Timer::run(kAdvanceDelay, [this, page] {
      // The sheet may have closed during the delay, and a controller can only animate while a page
      // view is attached to it, so both are tested when the timer fires and not when it is set.
      if (!mounted() || !pageController_->hasClients()) return;
      runtime::unawaited(pageController_->animateToPage(page, core::Duration::milliseconds(300), ui::Curves::easeInOut),
                         "tutorial page");
    }));
  }
  void onFajrCompleted() {
    // The flag is set before the timer starts, so the row shows its new mark during the delay and
    // the user sees the result before the page slides away.
    setState([&] { fajrDone_ = true; });
    advanceTo(1);
  }
  void onDhuhrMarkedLate() {
    setState([&] { dhuhrLate_ = true; });
    advanceTo(2);
  }
  void onDhuhrCompleted() {
    setState([&] { dhuhrOnTime_ = true; });
    advanceTo(3);
  }
  // Status 1 is on time, 2 late and 0 unmarked. Only marking asks for the check of the whole day,
  // since removing a mark cannot complete it.
  void setDayStatus(int i, int status, bool check) {
    if (i < 0 || i > 4) return;
    setState([&] { dayStatuses_[size_t(i)] = status; });
    if (check) checkPage4AllCompleted();
  }
  void checkPage4AllCompleted() {
    // A late prayer counts as done: 1, 1, 2, 1, 2 moves on to the summary, while 1, 1, 2, 1, 0
    // stops at the last entry and waits.
    for (int s : dayStatuses_) {
      if (s != 1 && s != 2) return;
    }
    advanceTo(4);
  }
  ui::WidgetPtr page(const std::string& title, const std::string& instruction, int index, ui::WidgetPtr slots) {
    return TutorialPageLayout({.currentPage = index,
                               .totalPages = 5,
                               .title = title,
                               .instructionParts = {{.text = instruction, .emphasised = false}},
                               .slots = std::move(slots)});
  }

  std::optional<ui::PageController> pageController_;  // made at the start, on the first page
  int visiblePage_ = 0;
  core::DateTime tutorialStartTime_{};
  bool fajrDone_ = false, dhuhrLate_ = false, dhuhrOnTime_ = false;
  // The first two start as done because the fourth page shows them as fixed rows that report
  // nothing; at 0 the check of the day could never pass.
  std::vector<int> dayStatuses_{1, 1, 0, 0, 0};
  bool isCompleted_ = false;
};

ui::WidgetPtr PrayerTrackerTutorialModalState::build(ui::BuildContext& context) {
  const auto& l10n = *AppLocalizations::of(context);
  auto mq = ui::MediaQuery::of(context);
  // Leaves out the system insets at top and bottom. A screen 844 high with insets of 47 and 34
  // gives 763, and the sheet takes 80% of that, 610.4.
  double safeHeight = mq.size.height - mq.padding.top - mq.padding.bottom;
  // The position in this list is the page number used by advanceTo, by the progress bar's index
  // and by the view names, so a page moved or added here has to be changed in those places too.
  ui::WidgetList pages{
      page(l10n.trackerTutorialMarkFajrTitle(), l10n.trackerTutorialMarkFajrBody(), 0,
           TutorialPrayerSlotsPage1(fajrDone_, [this] { onFajrCompleted(); })),
      page(l10n.trackerTutorialMissedTitle(), l10n.trackerTutorialMissedBody(), 1,
           TutorialPrayerSlotsPage2(dhuhrLate_, [this] { onDhuhrMarkedLate(); })),
      page(l10n.trackerTutorialOnTimeTitle(), l10n.trackerTutorialOnTimeBody(), 2,
           TutorialPrayerSlotsPage3(dhuhrOnTime_, [this] { onDhuhrCompleted(); })),
      page(l10n.trackerTutorialCompleteDayTitle(), l10n.trackerTutorialCompleteDayBody(), 3,
           TutorialPrayerSlotsPage4({.statuses = dayStatuses_,
                                     .onSlotCompleted = [this](int i) { setDayStatus(i, 1, true); },
                                     .onSlotMarkedLate = [this](int i) { setDayStatus(i, 2, true); },
                                     .onSlotUnticked = [this](int i) { setDayStatus(i, 0, false); }})),
      TutorialPageFive({.launchReason = widget().launchReason,
                        .tutorialStartTime = tutorialStartTime_,
                        .onFinished = [this] { isCompleted_ = true; }}),
  };
  // Swiping is switched off so that the only way forward is to do the task. The page-change
  // callback only feeds the labels below; the practice state does not depend on it.
  ui::WidgetPtr pager = ui::PageView({.controller = &*pageController_,
                                      .physics = std::make_shared<ui::NeverScrollableScrollPhysics>(),
                                      .onPageChanged = [this](int p) { setState([&] { visiblePage_ = p; }); },
                                      .children = std::move(pages)});
  int shown = std::clamp(visiblePage_, 0, 4);
  return ScreenshotScope(
      {.labels = {{"screen", "tracker"},
                  {"sheet", "prayer_tracker_tutorial"},
                  {"view", kViewNames[shown]},
                  {"page_index", std::to_string(shown)}},
       .active = true,
       .child = ui::Container({.decoration = ui::BoxDecoration{.color = kSheet,
                                                               .borderRadius = ui::BorderRadius::vertical(ui::Radius::circular(dp(15)), {})},
                               .height = safeHeight * 0.8,
                               .child = pager})});
}

}  // namespace

// The state classes are local to this file, so the widgets' createState functions are defined
// here, after them.
std::unique_ptr<ui::StateBase> TutorialPageFive::createState() const { return std::make_unique<TutorialPageFiveState>(); }
std::unique_ptr<ui::StateBase> TrackerPreviewCard::createState() const {
  return std::make_unique<TrackerPreviewCardState>();
}
std::unique_ptr<ui::StateBase> PrayerTrackerTutorialModal::createState() const {
  return std::make_unique<PrayerTrackerTutorialModalState>();
}

void showPrayerTrackerTutorial(ui::BuildContext& context, const std::string& launchReason) {
  // The call returns at once and does not wait for the sheet to close. The reason is copied into
  // the builder, which may run after the caller's string is gone. The clear background lets the
  // modal's own rounded top corners show.
  runtime::unawaited(ui::showModalBottomSheet(context, {.builder = [launchReason](ui::BuildContext&) -> ui::WidgetPtr {
                                                          return PrayerTrackerTutorialModal(launchReason);
                                                        },
                                                        .backgroundColor = ui::Color(0x00000000),
                                                        .isScrollControlled = true}),
                     "tracker tutorial");
}

}  // namespace tessarin
