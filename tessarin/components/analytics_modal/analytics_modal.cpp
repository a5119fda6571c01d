/*
 * Builds the tracker's analytics bottom sheet: prayer metrics on one page, fasting metrics on the
 * other, with two buttons to switch. The state fixes a window of twelve Hijri months when it
 * starts, and the fasting summary is read from the FastingTrackerManager once the fasting page is
 * shown. The summary's lists, the swiped card, the dots and the year ticker all use the index into
 * that window. When the fasts change, the summary is dropped and read again, and a generation
 * number keeps a late answer of an earlier read out. The badges panel appears if its feature is
 * switched on.
 */
#include "tessarin/components/analytics_modal/analytics_modal.h"

#include <algorithm>
#include <map>
#include <memory>

#include "core/date_time.h"
#include "platform/intl.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/fasting_tracker_manager.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/tracker_manager.h"
#include "tessarin/components/fasting_tracker_modal/fasting_tracker_header.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localized_text.h"
#include "tessarin/screens/habits_screen/badges.h"
#include "tessarin/screens/habits_screen/trends/day_view_metric.h"
#include "tessarin/screens/habits_screen/trends/fasting_tracker_tally.h"
#include "tessarin/screens/habits_screen/trends/prayer_stats_metric.h"
#include "tessarin/screens/habits_screen/trends/prayer_trends_metric.h"
#include "tessarin/screens/habits_screen/trends/trend_card_frame.h"
#include "tessarin/screens/main_scaffold/main_scaffold.h"
#include "tessarin/utils/calendar/calendar_date_text.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/controls/controls.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

constexpr ui::Color kSheet = ZandrelColor::sheetNavy;
constexpr ui::Color kBox = ZandrelColor::navy;
constexpr ui::Color kAccent = trend_card::kAccent;
constexpr ui::Color kWhite{0xFFFFFFFF};

using Summary = std::vector<std::vector<SunnahFastingDay>>;

// A coroutine of its own: the reads must not hang on the state, which may go before they end.
runtime::Future<Summary> loadSummary(FastingTrackerManager* m, std::vector<std::pair<int, int64_t>> months,
                                     int64_t shawwalYear) {
  // The order of the reads is a contract: the months in the order of the window, then Shawwal
  // last. Twelve months give 13 lists, 0 to 11 for the months and 12 for Shawwal, which
  // shawwalDays() takes with back().
  std::vector<runtime::Future<std::vector<SunnahFastingDay>>> reads;
  // The pair holds month before year, while the manager takes year before month.
  for (const auto& [month, year] : months) reads.push_back(m->getWhiteFastingDays(year, month));
  reads.push_back(m->shawwalFastsOfYear(shawwalYear));
  auto all = runtime::waitAll(std::move(reads));
  co_return co_await all;
}

// Waits until a frame has been drawn before it starts the all-time calculation, so the sheet's
// first frame does not wait for it. Gives none if the sheet has gone by then, and the calculation
// is skipped.
runtime::Future<std::optional<int64_t>> loadLongestStreak(std::weak_ptr<void> alive) {
  // Shared, because the frame callback and this coroutine both need the completer and neither is
  // sure to be the last to use it.
  auto frame = std::make_shared<runtime::Completer<void>>();
  ui::Binding::instance().addPostFrameCallback([frame](core::Duration) { frame->complete(); });
  auto drawn = frame->future();
  co_await drawn;
  if (alive.expired()) co_return std::nullopt;
  // The manager lives in the coroutine's frame. Awaiting the result here, instead of handing its
  // future on, keeps the manager alive until the calculation has ended.
  TrackerManager manager;
  auto streak = manager.calculateAllTimeLongestPrayerStreak(core::DateTime::now());
  co_return co_await streak;
}

ui::WidgetPtr circle(double size, ui::Color colour) {
  return ui::Container({.decoration = ui::BoxDecoration{.color = colour, .shape = ui::BoxShape::circle}, .width = size, .height = size});
}

// The height is given in design units and scaled here, so callers pass 100 and not 100 * u.
// Without a height the card takes that of its content.
ui::WidgetPtr summaryCard(ui::WidgetPtr content, std::optional<double> height) {
  double u = Dimensions::dynamicSizeOf(1);
  return ui::Container({.padding = ui::EdgeInsets::symmetric(15 * u, 12 * u),
                        .decoration = ui::BoxDecoration{.color = kBox, .borderRadius = ui::BorderRadius::circular(10 * u)},
                        .height = height ? std::optional<double>(*height * u) : std::nullopt,
                        .margin = ui::EdgeInsets::symmetric(30 * u, 0),
                        .child = std::move(content)});
}

// One line in the month card, whose height is fixed; the year card grows with its content, so
// a long heading there wraps instead of losing its end.
ui::WidgetPtr summaryTitle(const std::string& text, int maxLines = 1) {
  return ui::Align({.alignment = ui::AlignmentDirectional::topStart(),
                    .child = ui::Text(text, {.style = ui::TextStyle{.color = kWhite.withOpacity(0.5), .fontSize = Dimensions::fontSize12()},
                                             .maxLines = maxLines})});
}

// Keeps two selections, the page (prayers or fasting) and the month within the fasting page, and
// the state of the summary. summary_ is set from the start of a read, summaryData_ once its result
// is in, and dropSummary() clears both together. A set summary_ with empty data therefore means
// that a read is under way.
class AnalyticsModalState final : public ui::State<AnalyticsModal> {
 public:
  void initState() override {
    core::DateTime now = core::DateTime::now();
    // The window is counted in Hijri months, so today's date is converted first; the Gregorian
    // month number would pick the wrong months.
    auto today = platform::UmmAlQura::fromGregorian(now.year(), now.month(), now.day());
    months_ = AnalyticsModal::monthWindow(today.month, today.year);
    currentMonth_ = months_[0].first;
    currentYear_ = months_[0].second;
    whiteFastController_ = std::make_unique<ui::PageController>(0, true);
    // Any start page other than 1 falls back to the prayers page, so pageIndex_ is 0 or 1 from
    // here on.
    pageIndex_ = widget().initialPageIndex == 1 ? 1 : 0;
    // The flag is read once for the life of the state. Whether longestStreak_ is set is what later
    // decides if buildMetrics() adds the badges panel.
    if (FeatureFlagManager::isEnabled(FeatureFlag::streakBadges)) longestStreak_ = loadLongestStreak(scope().token());
  }

  // May run many times; with an unchanged manager the listener and the summary stay as they are.
  void didChangeDependencies() override {
    auto* manager = ui::maybeRead<FastingTrackerManager>(context());
    if (manager != fasting_) {
      // Must come before the new manager is stored: the listener id belongs to the old manager,
      // and stopListening() removes it from whatever fasting_ points to.
      stopListening();
      fasting_ = manager;
      if (fasting_) listener_ = fasting_->addListener([this] { onFastingChanged(); });
      dropSummary();
    }
    // Covers a sheet that opens directly on the fasting page, where choosePage() is not called,
    // and a manager that changes while that page is shown.
    if (pageIndex_ == 1) warmFastingSummary();
  }

  // The listener captured this state, so it must be removed before the state goes.
  void dispose() override {
    stopListening();
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    (void)ui::maybeWatch<FastingTrackerManager>(context);  // every change of the fasts rebuilds the sheet
    double u = Dimensions::dynamicSizeOf(1);
    std::map<std::string, std::string> labels{{"screen", "tracker"},
                                              {"sheet", "tracker_analytics"},
                                              {"view", pageIndex_ == 0 ? "prayer_metrics" : "fasting_metrics"},
                                              {"page_index", std::to_string(pageIndex_)}};
    // The month pager exists on the fasting page alone, so its index is added to the labels just
    // there.
    if (pageIndex_ == 1) labels["fasting_month_page_index"] = std::to_string(fastingMonthPageIndex_);
    ui::WidgetPtr column = ui::Column({.children = {ui::Padding({.padding = ui::EdgeInsets::only(0, 12 * u, 16 * u, 0),
                                                                 .child = ui::Align({.alignment = ui::Alignment::centerRight(),
                                                                                     .child = fastingSheetCloseControl(context, 32 * u)})}),
                                                    buildHeader(context), ui::SizedBox({.height = 15 * u}), buildOptionButtons(context),
                                                    ui::SizedBox({.height = 25 * u}), buildMetrics(context)},
                                       .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
    return ScreenshotScope(
        {.labels = std::move(labels),
         .child = ui::Container({.decoration = ui::BoxDecoration{.color = kSheet,
                                                                 .borderRadius = ui::BorderRadius::only(ui::Radius::circular(15 * u),
                                                                                                        ui::Radius::circular(15 * u))},
                                 .height = sheetHeight(context),
                                 .child = ui::SingleChildScrollView({.child = column})})});
  }

 private:
  // Takes 95 percent of the height left between the system's insets. SizeConfig's value is used
  // once it is above zero; otherwise the height is worked out from the media query: 800 high with
  // insets of 40 and 20 gives 740 * 0.95 = 703.
  static double sheetHeight(ui::BuildContext& context) {
    if (SizeConfig::safeHeight > 0) return SizeConfig::safeHeight * 0.95;
    ui::Size size = ui::MediaQuery::sizeOf(context);
    ui::EdgeInsets pad = ui::MediaQuery::paddingOf(context);
    return (size.height - pad.top - pad.bottom) * 0.95;
  }

  // An id of 0 means that nothing is registered, so a second call does nothing.
  void stopListening() {
    if (fasting_ && listener_) fasting_->removeListener(listener_);
    listener_ = 0;
  }

  // Raising the generation is what disowns a read still on its way; clearing the fields alone
  // would let its answer fill them again. It does not ask for a rebuild, so a caller that needs
  // one wraps it in setState.
  void dropSummary() {
    summary_.reset();
    summaryData_.reset();
    ++summaryGeneration_;
  }

  // With no summary read or being read there is nothing out of date, and the call ends. Otherwise
  // the old one is dropped at once, and the new read starts just if the fasting page is in view;
  // from the prayers page, choosePage() starts it later.
  void onFastingChanged() {
    if (!mounted() || !summary_) return;
    setState([&] { dropSummary(); });
    if (pageIndex_ == 1) warmFastingSummary();
  }

  void warmFastingSummary() {
    // Makes repeated calls harmless: a read that is running or finished is not started again, and
    // without a manager there is nothing to read from.
    if (summary_ || !fasting_) return;
    summary_ = loadSummary(fasting_, months_, AnalyticsModal::shawwalSeasonYear(months_[0].first, months_[0].second));
    // The generation goes in by value, so the coroutine keeps the number that was valid when its
    // read began.
    runtime::unawaited(applySummary(*summary_, summaryGeneration_), "analytics summary");
  }

  runtime::Future<void> applySummary(runtime::Future<Summary> pending, int64_t generation) {
    // Taken before the wait, while the state surely exists.
    auto alive = lifetime();
    auto data = co_await pending;
    // alive must be tested first, since mounted() and summaryGeneration_ belong to a state that
    // may be gone. A read begun at generation 1 ends here if a changed fast has raised the number
    // to 2 meanwhile; the read started after that carries 2 and is applied.
    if (alive.expired() || !mounted() || generation != summaryGeneration_) co_return;
    setState([&] {
      summaryData_ = std::move(data);
      // Sets month and year again from the kept page index, so a reload does not send the user
      // back to the newest month.
      selectMonth(fastingMonthPageIndex_);
    });
  }

  // The page index, month and year change together here. The index must lie within months_; the
  // pager, whose item count is the window's size, keeps to that.
  void selectMonth(int i) {
    fastingMonthPageIndex_ = i;
    currentMonth_ = months_[size_t(i)].first;
    currentYear_ = months_[size_t(i)].second;
  }
  // Needs summaryData_ to be set. buildSummary() shows the spinner until then and builds the cards
  // that call these accessors only afterwards.
  const std::vector<SunnahFastingDay>& whiteDays(size_t i) const { return (*summaryData_)[i]; }
  const std::vector<SunnahFastingDay>& selectedWhiteDays() const { return whiteDays(size_t(fastingMonthPageIndex_)); }
  const std::vector<SunnahFastingDay>& shawwalDays() const { return summaryData_->back(); }

  ui::WidgetPtr buildHeader(ui::BuildContext& context) {
    const auto& l10n = *AppLocalizations::of(context);
    double u = Dimensions::dynamicSizeOf(1);
    return ui::Padding(
        {.padding = ui::EdgeInsetsDirectional::only(30 * u, 0, 30 * u, 0),
         .child = ui::Column({.children = {ui::Text(localeUpperCase(l10n.tracker(), ""),
                                                    {.style = ui::TextStyle{.color = kAccent, .fontSize = Dimensions::fontSize10(),
                                                                            .fontWeight = ui::FontWeight::w500, .letterSpacing = 1.2}}),
                                           ui::Text(l10n.trackerAnalyticsTitle(),
                                                    {.style = ui::TextStyle{.color = kWhite, .fontSize = Dimensions::fontSize22(),
                                                                            .fontWeight = ui::FontWeight::w500}})},
                              .crossAxisAlignment = ui::CrossAxisAlignment::start})});
  }

  ui::WidgetPtr optionButton(const std::string& label, int page) {
    double u = Dimensions::dynamicSizeOf(1);
    bool selected = pageIndex_ == page;
    ui::BoxDecoration box{.color = kBox, .borderRadius = ui::BorderRadius::circular(6 * u)};
    if (selected) box.border = ui::Border::all(kAccent, 1.2);
    // The label is given here and the child's own semantics are left out, so a screen reader does
    // not read the text a second time.
    return ui::Semantics(
        {.label = label,
         .button = true,
         .selected = selected,
         .excludeSemantics = true,
         .child = ui::GestureDetector({.onTap = [this, page] { choosePage(page); },
                                       .child = ui::Container({.alignment = ui::Alignment::center(),
                                                               .decoration = box,
                                                               .width = 75 * u,
                                                               .height = 30 * u,
                                                               .child = ui::Text(label, {.style = ui::TextStyle{.color = selected ? kAccent : kWhite,
                                                                                                                .fontSize = 11 * u},
                                                                                         .maxLines = 1})})})});
  }

  void choosePage(int page) {
    // A tap on the chosen button neither rebuilds the sheet nor touches the summary.
    if (page == pageIndex_) return;
    setState([&] { pageIndex_ = page; });
    if (page == 1) warmFastingSummary();
  }

  ui::WidgetPtr buildOptionButtons(ui::BuildContext& context) {
    const auto& l10n = *AppLocalizations::of(context);
    double u = Dimensions::dynamicSizeOf(1);
    // The inset is given for the start side, so it moves to the right edge in right-to-left
    // languages.
    return ui::Padding({.padding = ui::EdgeInsetsDirectional::only(30 * u, 0, 0, 0),
                        .child = ui::Row({.children = {optionButton(l10n.trackerAnalyticsPrayers(), 0), ui::SizedBox({.width = 10 * u}),
                                                       optionButton(l10n.ramadanFastingHeading(), 1)}})});
  }

  // The prayer blocks stay in the tree, merely offstage, while the fasting page is shown, so they
  // need not be built up anew on the way back. The fasting blocks are added for page 1 alone.
  ui::WidgetPtr buildMetrics(ui::BuildContext& context) {
    double u = Dimensions::dynamicSizeOf(1);
    ui::WidgetList prayers{DayViewMetric({.isDetailView = true}), ui::SizedBox({.height = 20 * u}),
                           PrayerTrendsMetric({.isDetailView = true}), ui::SizedBox({.height = 20 * u}),
                           ui::Padding({.padding = ui::EdgeInsets::symmetric(5 * u, 0), .child = PrayerStatsMetric()})};
    if (longestStreak_) {
      ui::WidgetList panel{AnalyticsModal::badgesPanel()(*longestStreak_, "analytics_modal")};
      // Pushed after the panel, so the stack draws the mark on top of it.
      if (widget().showNewFeatureIndicator) panel.push_back(trend_card::newFeatureMark());
      prayers.push_back(ui::SizedBox({.height = 20 * u}));
      prayers.push_back(ui::Stack({.children = std::move(panel)}));
      prayers.push_back(ui::SizedBox({.height = 40 * u}));
    }
    ui::WidgetList blocks{ui::Offstage({.offstage = pageIndex_ != 0,
                                        .child = ui::Column({.children = std::move(prayers),
                                                             .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})};
    if (pageIndex_ == 1) {
      blocks.push_back(FastingTallyTracker({.dayPageIndex = widget().currentPage, .isDetailView = true}));
      blocks.push_back(buildSummary(context));
    }
    return ui::Column({.children = std::move(blocks), .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
  }

  ui::WidgetPtr buildSummary(ui::BuildContext& context) {
    double u = Dimensions::dynamicSizeOf(1);
    // Guards the whole summary: the widgets below read summaryData_ without a check of their own.
    if (!summaryData_) {
      return ui::Padding({.padding = ui::EdgeInsets::all(30 * u),
                          .child = ui::Center({.child = ui::CircularProgressIndicator({.color = kAccent})})});
    }
    return ui::Column({.children = {ui::SizedBox({.height = 20 * u}), buildMonthIndicators(), ui::SizedBox({.height = 10 * u}),
                                    buildWhiteFasts(context), ui::SizedBox({.height = 10 * u}), whiteDaysTickerVertical(context),
                                    ui::SizedBox({.height = 10 * u}), shawwalDaysTicker(context), ui::SizedBox({.height = 40 * u})},
                       .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
  }

  ui::WidgetPtr buildMonthIndicators() {
    double u = Dimensions::dynamicSizeOf(1);
    ui::WidgetList dots;
    // months_ runs from newest to oldest, so walking it backwards puts the oldest dot first and
    // the current month last. The index is unsigned: testing before the decrement yields 11 down
    // to 0 and then stops, where a test for k >= 0 would hold forever.
    for (size_t k = months_.size(); k-- > 0;) {
      bool shown = months_[k].first == currentMonth_ && months_[k].second == currentYear_;
      dots.push_back(ui::Padding({.padding = ui::EdgeInsets::symmetric(2 * u, 0),
                                  .child = circle(5 * u, shown ? kWhite : kWhite.withOpacity(0.2))}));
    }
    return ui::Row({.children = std::move(dots), .mainAxisAlignment = ui::MainAxisAlignment::center,
                    .key = ui::Key("analyticsMonthDots")});
  }

  ui::WidgetPtr buildWhiteFasts(ui::BuildContext& context) {
    double u = Dimensions::dynamicSizeOf(1);
    // A pager has no height of its own inside a scrolling column, so it is given one: 110 units, a
    // little more than the card's 100.
    return ui::SizedBox({.height = 110 * u,
                         .child = ui::PageView({.controller = whiteFastController_.get(),
                                                .onPageChanged = [this](int i) { setState([&] { selectMonth(i); }); },
                                                .itemBuilder = [this](ui::BuildContext& c, int) { return whiteDaysTicker(c); },
                                                .itemCount = int(months_.size())})});
    (void)context;
  }

  ui::WidgetPtr whiteDaysTicker(ui::BuildContext& context) {
    const auto& l10n = *AppLocalizations::of(context);
    double u = Dimensions::dynamicSizeOf(1);
    // Cuts the locale to its language: "pt_BR" gives "pt". Without an underscore find() returns
    // npos, and substr() then keeps the whole name, so "en" stays "en".
    std::string language = l10n.localeName.substr(0, l10n.localeName.find('_'));
    ui::WidgetPtr places[3];
    // All three places start as pale circles, and a fast then replaces the one at its place. A
    // month whose single fast is on day 14 shows circle, Day2 image, circle; two fasts with the
    // same place leave one image.
    for (auto& p : places) p = circle(24 * u, kWhite.withOpacity(0.2));
    for (const auto& fast : selectedWhiteDays()) {
      int place = AnalyticsModal::whiteDayPlace(fast.day);
      places[place - 1] = ui::Image("assets/Day" + std::to_string(place) + ".png", {.height = 24 * u, .excludeFromSemantics = true});
    }
    ui::WidgetList row;
    for (auto& p : places) row.push_back(ui::Padding({.padding = ui::EdgeInsets::all(8), .child = ui::SizedBox({.width = 24 * u, .height = 24 * u, .child = ui::Center({.child = p})})}));
    return summaryCard(
        ui::Column({.children = {summaryTitle(l10n.trackerWhiteFastsMonth(localeUpperCase(hijriMonthName(l10n, currentMonth_), language))),
                                 ui::SizedBox({.height = 15 * u > 8 ? 15 * u - 8 : 0}),
                                 ui::Row({.children = std::move(row), .mainAxisAlignment = ui::MainAxisAlignment::center})},
                    .crossAxisAlignment = ui::CrossAxisAlignment::stretch}),
        100);
  }

  // One column for each month, oldest first as in the row of dots. The dots count fasts and do not
  // name days: a month with two fasts has its upper two dots lit, whichever days they were. The
  // days themselves are shown in the month card.
  ui::WidgetPtr whiteDaysTickerVertical(ui::BuildContext& context) {
    const auto& l10n = *AppLocalizations::of(context);
    double u = Dimensions::dynamicSizeOf(1);
    ui::WidgetList columns;
    for (size_t k = months_.size(); k-- > 0;) {
      ui::WidgetList dots;
      for (size_t p = 1; p <= 3; ++p) {
        bool madeUp = whiteDays(k).size() >= p;  // a fast at index p − 1
        dots.push_back(ui::Padding({.padding = ui::EdgeInsets::only(0, 0, 0, 5 * u),
                                    .child = circle(11 * u, madeUp ? kWhite : kWhite.withOpacity(0.2))}));
      }
      columns.push_back(ui::Padding({.padding = ui::EdgeInsets::symmetric(2.5 * u, 0),
                                     .child = ui::Column({.children = std::move(dots), .mainAxisSize = ui::MainAxisSize::min})}));
    }
    return summaryCard(ui::Column({.children = {summaryTitle(l10n.trackerWhiteFastsYear(), 2), ui::SizedBox({.height = 10 * u}),
                                                ui::Row({.children = std::move(columns), .mainAxisAlignment = ui::MainAxisAlignment::center,
                                                         .key = ui::Key("analyticsYearTicker")})},
                                   .mainAxisSize = ui::MainAxisSize::min,
                                   .crossAxisAlignment = ui::CrossAxisAlignment::stretch}),
                       std::nullopt);
  }

  ui::WidgetPtr shawwalDaysTicker(ui::BuildContext& context) {
    const auto& l10n = *AppLocalizations::of(context);
    double u = Dimensions::dynamicSizeOf(1);
    ui::WidgetList squares;
    for (size_t n = 1; n <= 6; ++n) {
      // Counts as well: four fasts fill the first four squares, and a seventh fast would change
      // nothing.
      bool fasted = shawwalDays().size() >= n;
      squares.push_back(ui::Padding(
          {.padding = ui::EdgeInsets::all(8),
           .child = ui::Container({.decoration = ui::BoxDecoration{.color = fasted ? kAccent : kWhite.withOpacity(0.2),
                                                                   .borderRadius = ui::BorderRadius::circular(5 * u)},
                                   .width = 22 * u,
                                   .height = 22 * u})}));
    }
    // The fixed height of 100 is needed here, because Expanded can fill only a bounded space. The
    // six squares with their padding are 6 * (22 + 16) = 228 wide at a scale of 1; scaleDown
    // shrinks the row where less is left and does not enlarge it.
    return summaryCard(ui::Column({.children = {summaryTitle(l10n.sixFastsOfShawwal()),
                                                ui::Expanded({.child = ui::FittedBox({.fit = ui::BoxFit::scaleDown,
                                                                                      .child = ui::Row({.children = std::move(squares),
                                                                                                        .mainAxisSize = ui::MainAxisSize::min,
                                                                                                        .key = ui::Key("analyticsShawwal")})})})},
                                   .crossAxisAlignment = ui::CrossAxisAlignment::stretch}),
                       100);
  }

  // Pairs of Hijri month and year, newest first, set once in initState(). Index i here is also
  // page i of the pager and list i of the summary.
  std::vector<std::pair<int, int64_t>> months_;
  int currentMonth_ = 1;
  // The selected month's year, a copy from months_ that selectMonth() keeps in step; the starting
  // 1 is replaced in initState().
  int64_t currentYear_ = 1;
  std::unique_ptr<ui::PageController> whiteFastController_;
  int pageIndex_ = 0;
  int fastingMonthPageIndex_ = 0;
  std::optional<runtime::Future<std::optional<int64_t>>> longestStreak_;
  // Borrowed from the provider above the sheet, not owned; null where none is provided.
  FastingTrackerManager* fasting_ = nullptr;
  runtime::ChangeNotifier::ListenerId listener_ = 0;
  std::optional<runtime::Future<Summary>> summary_;
  std::optional<Summary> summaryData_;
  // Goes up with each dropped summary and does not go back, so an earlier read cannot match it
  // again.
  int64_t summaryGeneration_ = 0;
};

}  // namespace

std::unique_ptr<ui::StateBase> AnalyticsModal::createState() const { return std::make_unique<AnalyticsModalState>(); }

// Returns a reference to one builder for the whole process, made on the first call. Assigning
// through it swaps the panel for sheets built afterwards.
AnalyticsModal::BadgesPanelBuilder& AnalyticsModal::badgesPanel() {
  static BadgesPanelBuilder builder = [](runtime::Future<std::optional<int64_t>> longest, std::string source) -> ui::WidgetPtr {
    // None only once the sheet is gone; the panel then has nothing left to show.
    auto known = [](runtime::Future<std::optional<int64_t>> f) -> runtime::Future<int64_t> {
      // The future comes in as a parameter, which the coroutine's frame keeps. A capture would
      // vanish with the temporary lambda at the end of the statement, while the coroutine may
      // still be waiting.
      auto v = co_await f;
      co_return v.value_or(0);
    }(std::move(longest));
    return BadgesPanel({.knownLongestStreak = std::move(known), .analyticsSource = std::move(source)});
  };
  return builder;
}

// Twelve months counted back from the given one, which comes first; month must be 1 to 12. Month 2
// of 1447 gives (2, 1447), (1, 1447), (12, 1446) and so on down to (3, 1446): stepping below 1
// wraps to 12 and takes a year off.
std::vector<std::pair<int, int64_t>> AnalyticsModal::monthWindow(int month, int64_t year) {
  std::vector<std::pair<int, int64_t>> out;
  for (int i = 0; i < 12; ++i) {
    out.emplace_back(month, year);
    if (--month == 0) {
      month = 12;
      --year;
    }
  }
  return out;
}

// Days 12 and 13 share the first place, 14 has the second, and any other text falls to the third.
// The result is therefore 1, 2 or 3 for any input, which whiteDaysTicker() relies on when it
// indexes its three places.
int AnalyticsModal::whiteDayPlace(const std::string& day) {
  if (day == "12" || day == "13") return 1;
  if (day == "14") return 2;
  return 3;
}

runtime::Future<void> showAnalyticsModal(ui::BuildContext& context, int64_t currentPage, bool showNewFeatureIndicator) {
  // The builder may run again after this call has suspended, so it holds copies of the two values.
  // The sheet's own background is transparent to let the modal's rounded corners show, and
  // isScrollControlled lets it grow to the height the modal asks for.
  auto closed = ui::showModalBottomSheet(context, {.builder = [currentPage, showNewFeatureIndicator](ui::BuildContext&) -> ui::WidgetPtr {
                                                     return AnalyticsModal(currentPage, showNewFeatureIndicator);
                                                   },
                                                   .backgroundColor = ui::Color(0x00000000),
                                                   .isScrollControlled = true});
  // The returned future completes when the sheet has been closed, not when it has opened.
  co_await closed;
}

}  // namespace tessarin
