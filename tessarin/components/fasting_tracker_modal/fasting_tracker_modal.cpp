/*
 * Shows a bottom sheet that pages through days and records missed and Sunnah fasts for the day in
 * view. The state keeps one current page index, from which the date, the Hijri date and the rows
 * are derived on each build. Swipes, arrows, the today button and the date picker move the pager,
 * whose report updates that index. Taps on the options start coroutines that read the stored
 * fasts, choose between adding and removing, and write through the watched manager, whose
 * notification rebuilds the sheet. FastingOptionsRow is a chip that opens the sheet at a given
 * page.
 */
#include "tessarin/components/fasting_tracker_modal/fasting_tracker_modal.h"

#include <algorithm>

#include "core/json.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/date_time_manager.h"
#include "tessarin/backend/managers/fasting_tracker_manager.h"
#include "tessarin/backend/managers/language_manager.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/components/calendar_picker/hijri_date_picker_dialog.h"
#include "tessarin/components/date_header/date_header.h"
#include "tessarin/components/fasting_tracker_modal/fasting_loader.h"
#include "tessarin/components/fasting_tracker_modal/fasting_options.h"
#include "tessarin/components/fasting_tracker_modal/fasting_tracker_header.h"
#include "tessarin/components/fasting_tracker_modal/sunnah_fasts_section.h"
#include "tessarin/l10n/formatting_locale.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/day_key_helper.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/frames.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/widgets/shared_components.h"
#include "tessarin/widgets/zandrel_text_styles.h"
#include "ui/animation/curves.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/foundation/error_sink.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

using core::DateTime;

namespace {

constexpr ui::Color kHalfWhite{0x80FFFFFF};

ui::TextStyle sectionTitle() {
  return ui::TextStyle{.color = kHalfWhite,
                       .fontSize = Dimensions::fontSize12(),
                       .fontWeight = ui::FontWeight::w500,
                       .fontFamily = "Poppins"};
}

// False for a fast without a make-up time, which is tested before it is dereferenced. The time of
// day plays no part: a make-up at 23:50 matches a page date at noon of the same local day.
bool madeUpOn(const FastingDay& f, const DateTime& pageDate) {
  return f.dateTimeMadeUp && MissedFastingDayWidget::sameDate(*f.dateTimeMadeUp, pageDate);
}

// Open fasts and the one made up on the page's date first, oldest first; then the fasts made up
// on other dates, newest missed date first.
std::vector<FastingDay> buildSortedFastingList(std::vector<FastingDay> fasts, const DateTime& pageDate) {
  // For a page on 10 March, take open fasts missed on 3 and 1 March, one missed on 2 March and
  // made up on 10 March, and two missed on 4 and 5 March and made up on other days. The first
  // group sorts to 1, 2, 3 and the second to 5, 4, so the list reads 1, 2, 3, 5, 4.
  std::vector<FastingDay> first, rest;
  // The parameter is this function's own copy, so its elements can be moved out without touching
  // the caller's list.
  for (auto& f : fasts) (!f.isMadeUp || madeUpOn(f, pageDate) ? first : rest).push_back(std::move(f));
  // Stable sorting keeps fasts with equal dates in the order they came in, so such rows do not
  // swap places between builds.
  std::stable_sort(first.begin(), first.end(), [](const FastingDay& a, const FastingDay& b) { return a.date < b.date; });
  std::stable_sort(rest.begin(), rest.end(), [](const FastingDay& a, const FastingDay& b) { return b.date < a.date; });
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

// Takes its arguments by value because the coroutine goes on after the calling lambda has
// returned, when references to that lambda's captures could dangle. The pointed-to manager is not
// copied and must outlive the reads.
runtime::Future<double> calculateOpacity(FastingTrackerManager* m, FastingDay fast, std::vector<FastingDay> fasts,
                                         int64_t page, int64_t offset, DateTime pageDate) {
  auto hijri = FastingTrackerManager::getHijriDateForPage(page, offset);
  auto white = co_await m->getWhiteFastingDays(hijri.year, hijri.month);
  auto shawwal = co_await m->shawwalFastingDays();
  // The first rule that fits decides, so the order matters. A Sunnah day dims each row, even that
  // of a fast made up on this date.
  if (FastingTrackerManager::checkIfSunnahFastToday(white, shawwal, page, offset)) co_return 0.5;
  // Must come before the missed-fast test below: a fast made up on this date stays at 1.0 even if
  // another fast was missed on the same day. An open fast passes this line and gets 0.5 in that
  // case.
  if (madeUpOn(fast, pageDate)) co_return 1.0;
  if (FastingTrackerManager::isFastMissedOnCurrentHijriDay(fasts, page, offset)) co_return 0.5;
  if (co_await m->isSunnahFastSelectedForDay(page, offset)) co_return 0.5;
  // Reached on a day with no Sunnah fast and no missed fast. Open fasts are drawn in full, and
  // those made up on some other date are dimmed.
  co_return fast.isMadeUp ? 0.5 : 1.0;
}

class FastingTrackerModalState final : public ui::State<FastingTrackerModal> {
 public:
  void initState() override {
    // The index and the controller must start from the same page, or the header would name one day
    // while the pager stood at another until its first report.
    currentDayPage_ = widget().initialPage;
    pageController_ = std::make_unique<ui::PageController>(int(currentDayPage_), true, 1.0);
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    FastingTrackerManager* manager = &ui::watch<FastingTrackerManager>(context);
    const auto& l10n = *AppLocalizations::of(context);
    auto media = ui::MediaQuery::of(context);
    // Takes 95% of the height left between the system insets: 800 high with insets of 40 and 20
    // gives 740 * 0.95 = 703. The clamp keeps the height from going negative when the insets are
    // larger than the screen.
    double height = std::max(0.0, media.size.height - media.padding.top - media.padding.bottom) * 0.95;
    double side = Dimensions::dynamicSizeOf(20);
    auto pager = ui::PageView({.controller = pageController_.get(),
                               .onPageChanged = [this](int page) { setState([&] { currentDayPage_ = page; }); },
                               .itemBuilder = [this, manager](ui::BuildContext& c, int) -> ui::WidgetPtr {
                                 // Every page shows the reported day: the incoming page keeps the old one
                                 // until the pager reports the change.
                                 return dayPage(c, *manager);
                               }});
    auto sheet = ui::Container(
        {.decoration = ui::BoxDecoration{.color = ZandrelColor::sheetNavy,
                                         .borderRadius = ui::BorderRadius::vertical(ui::Radius::circular(24), {})},
         .height = height,
         .child = ui::Padding(
             {.padding = ui::EdgeInsets::only(side, Dimensions::dynamicSizeOf(16), side, 0),
              .child = ui::Column({.children = {FastingTrackerHeader(), ui::SizedBox({.height = Dimensions::dynamicSizeOf(12)}),
                                                ui::Center({.child = todayButton(context, l10n)}),
                                                ui::SizedBox({.height = Dimensions::dynamicSizeOf(10)}),
                                                dateToggle(context, l10n),
                                                ui::SizedBox({.height = Dimensions::dynamicSizeOf(14)}),
                                                ui::Expanded({.child = pager})},
                                   .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})});
    return ScreenshotScope({.labels = {{"screen", "tracker"}, {"sheet", "fasting_tracker"}, {"view", "fasting_day"}},
                            .active = true,
                            .child = sheet});
  }

 private:
  // Falls back to 0 when no DateTimeManager is provided. The value is read and not watched, so a
  // changed offset by itself does not rebuild the sheet; the next build or tap picks it up.
  int64_t hijriOffset() {
    auto* dates = ui::maybeRead<DateTimeManager>(context());
    return dates ? dates->hijriOffset() : 0;
  }

  DateTime pageDate() const { return FastingTrackerManager::pageDate(currentDayPage_); }

  // --- the today button and the date toggle ---

  ui::WidgetPtr todayButton(ui::BuildContext& context, const AppLocalizations& l10n) {
    // The page index of today. With today at 1000, page 1003 puts an arrow before the text, page
    // 998 puts one after it, and page 1000 has none.
    int64_t today = AdditionalPrayersService::calendarStartIndex();
    bool rtl = isRightToLeft(context);
    double icon = Dimensions::dynamicSizeOf(14);
    auto arrow = [&](bool back) {
      // The arrow points towards today; the images swap for a right-to-left language.
      bool left = back != rtl;
      return SVGImage({.assetName = left ? "left_arrow.svg" : "right_arrow.svg", .color = ui::Color(0xFFFFFFFF),
                       .height = icon, .width = icon});
    };
    ui::WidgetList row;
    if (currentDayPage_ > today) {
      row.push_back(arrow(true));
      row.push_back(ui::SizedBox({.width = 4}));
    }
    row.push_back(ui::Text(l10n.tODAY(), {.style = ui::TextStyle{.color = ui::Color(0xFFFFFFFF),
                                                                 .fontSize = Dimensions::fontSize12(),
                                                                 .fontWeight = ui::FontWeight::w600,
                                                                 .fontFamily = "Poppins"}}));
    if (currentDayPage_ < today) {
      row.push_back(ui::SizedBox({.width = 4}));
      row.push_back(arrow(false));
    }
    auto pill = ui::Container(
        {.padding = ui::EdgeInsets::symmetric(Dimensions::dynamicSizeOf(14), Dimensions::dynamicSizeOf(5)),
         .decoration = ui::BoxDecoration{.border = ui::Border::all(ui::Color(0xFFFFFFFF)), .borderRadius = ui::BorderRadius::circular(40)},
         .child = ui::Row({.children = std::move(row), .mainAxisSize = ui::MainAxisSize::min})});
    return ui::GestureDetector(
        {.onTap = [this] { handleTodayButtonTap(); },
         .child = ui::Semantics({.label = l10n.fastingJumpToday(),
                                 .button = true,
                                 .excludeSemantics = true,
                                 .child = ui::Opacity({.opacity = currentDayPage_ == today ? 1.0 : 0.3, .child = pill})})});
  }

  void handleTodayButtonTap() {
    ZandrelHaptics::medium(context());
    int64_t today = AdditionalPrayersService::calendarStartIndex();
    // The index is also set here directly, so the header and date follow at once and do not depend
    // on the pager's report of the jump.
    pageController_->jumpToPage(int(today));
    setState([&] { currentDayPage_ = today; });
  }

  bool isRightToLeft(ui::BuildContext& context) {
    // The app's own language setting wins over the direction of the surrounding widgets, which is
    // used just when no LanguageManager is provided. With neither, the result is left to right.
    if (auto* language = ui::maybeRead<LanguageManager>(context)) return language->isRightToLeft();
    return ui::Directionality::maybeOf(context) == ui::TextDirection::rtl;
  }

  ui::WidgetPtr dateToggle(ui::BuildContext& context, const AppLocalizations& l10n) {
    bool rtl = isRightToLeft(context);
    double icon = Dimensions::dynamicSizeOf(22);
    // The step and the spoken label depend on back alone; the text direction changes nothing but
    // the image. In a right-to-left language the previous-day control thus shows the right arrow
    // and still steps by -1.
    auto arrow = [&](bool back) {
      std::string asset = back != rtl ? "left_arrow.svg" : "right_arrow.svg";
      return ui::GestureDetector(
          {.onTap = [this, back] { handleNavigation(back ? -1 : 1); },
           .behavior = ui::HitTestBehavior::opaque,
           .child = ui::Semantics({.label = back ? l10n.accessibilityPreviousDay() : l10n.accessibilityNextDay(),
                                   .button = true,
                                   .excludeSemantics = true,
                                   .child = ui::Padding({.padding = ui::EdgeInsets::all(8),
                                                         .child = SVGImage({.assetName = asset,
                                                                            .color = ui::Color(0xFFFFFFFF),
                                                                            .height = icon,
                                                                            .width = icon})})})});
    };
    std::string locale = FormattingLocale::defaultLocale();
    auto display = ui::GestureDetector(
        {.onTap = [this] { runtime::unawaited(showDatePicker(), "fasting date picker"); },
         .child = ui::Semantics(
             {.label = l10n.fastingPickDate(),
              .button = true,
              .child = ui::Column(
                  {.children = {ui::Text(TextFormatter::getDateFormatted(pageDate(), l10n.localeName),
                                         {.style = ui::TextStyle{.color = ui::Color(0xFFFFFFFF),
                                                                 .fontSize = Dimensions::fontSize15(),
                                                                 .fontWeight = ui::FontWeight::w500,
                                                                 .fontFamily = "Poppins"},
                                          .textAlign = ui::TextAlign::center,
                                          .overflow = ui::TextOverflow::ellipsis,
                                          .maxLines = 1}),
                                HijriDateWidget({.pageIndex = currentDayPage_,
                                                 .showYear = true,
                                                 .splitAfterMaghrib = true,
                                                 .textColor = ZandrelColor::coral})},
                   .mainAxisSize = ui::MainAxisSize::min})})});
    return ui::Row({.children = {arrow(true), ui::Expanded({.child = display}), arrow(false)}});
  }

  void handleNavigation(int step) {
    ZandrelHaptics::light(context());
    // Page 0 is the first day, so a step back from it would ask the pager for page -1. The haptic
    // has already run by then, so the tap is still felt. There is no matching limit forwards.
    if (step < 0 && currentDayPage_ <= 0) return;
    // The index is left alone here and changes when the pager reports the new page. The target is
    // counted from the reported page, so a second tap before that report aims at the same page
    // again.
    runtime::unawaited(pageController_->animateToPage(int(currentDayPage_ + step), core::Duration::milliseconds(250),
                                                      ui::Curves::ease),
                       "fasting day");
  }

  runtime::Future<void> showDatePicker() {
    // The sheet can be closed while the dialog is open, which would destroy this state. The token
    // is taken before the wait and tested first afterwards, because mounted() already needs a
    // living object.
    auto alive = lifetime();
    int64_t today = AdditionalPrayersService::calendarStartIndex();
    DateTime now = FastingTrackerManager::pageDate(today);
    // The picker reaches from the day of page 0, which keeps the computed page from going
    // negative, to 1 January of next year: opened in 2030, it ends at 1 January 2031.
    DateTime first = localMidnightOf(FastingTrackerManager::pageDate(0));
    DateTime last = DateTime::local(now.year() + 1, 1, 1);
    auto picked = co_await showHijriDatePickerDialog(context(), {.initialDate = pageDate(), .firstDate = first, .lastDate = last});
    if (alive.expired() || !mounted()) co_return;
    // Pages count calendar days from today: with today at 1000, a date three days ahead gives
    // 1003. A dialog closed without a date leads to today's page, not back to the page it was
    // opened from.
    int64_t page = picked ? today + calendarDaysUntil(now, *picked) : today;
    pageController_->jumpToPage(int(page));
  }

  // --- one day page ---

  ui::WidgetPtr dayPage(ui::BuildContext& context, FastingTrackerManager& manager) {
    const auto& l10n = *AppLocalizations::of(context);
    // Page, offset and date are taken once here and handed to the children and loaders, so the
    // parts of one build agree on the day even if the pager moves while a read is waiting.
    int64_t page = currentDayPage_, offset = hijriOffset();
    DateTime date = pageDate();
    FastingTrackerManager* m = &manager;
    ui::WidgetList children{
        FastingTrackerMessage({.currentDayPage = page, .hijriOffset = offset}),
        SunnahFastsSection({.manager = m,
                            .currentDayPage = page,
                            .onOptionTap = [this](int kind, int64_t p) {
                              runtime::unawaited(handleSunnahFastTap(kind, p), "Sunnah fast");
                            },
                            .isMadeUpOnPageDay = FastingTrackerManager::isFastMadeUpOnDay(m->cachedFastingDays(), page),
                            .hijriOffset = offset}),
    };
    // Just the title depends on the month here. The options widget is added on every page and gets
    // the offset, so that it can work out the same Hijri month.
    if (FastingTrackerManager::isHijriMonthRamadan(page, offset)) {
      children.push_back(ui::Padding({.padding = ui::EdgeInsets::only(0, Dimensions::dynamicSizeOf(8), 0, Dimensions::dynamicSizeOf(8)),
                                      .child = ui::Text(l10n.fastingMissedOnDayTitle(), {.style = sectionTitle()})}));
    }
    children.push_back(MissedFastOptions({.manager = m,
                                          .currentDayPage = page,
                                          .onOptionTap = [this](const std::string& reason) {
                                            runtime::unawaited(handleMissedFastTap(reason), "missed fast");
                                          },
                                          .hijriOffset = offset}));
    children.push_back(ui::SizedBox({.height = Dimensions::dynamicSizeOf(16)}));
    children.push_back(madeUpRow(l10n, m));
    children.push_back(ui::SizedBox({.height = Dimensions::dynamicSizeOf(8)}));
    // Copied so that the builder does not capture this. Toggling the link calls setState, and the
    // rebuild creates a builder with the new value.
    bool showCompleted = showCompleted_;
    children.push_back(FastingLoader<std::vector<FastingDay>>(
        {.load = [m] { return m->fastingDays(); },
         .builder = [m, page, offset, date, showCompleted](ui::BuildContext&, const std::vector<FastingDay>& fasts) {
           return missedFastingDaysList(fasts, m, page, offset, date, showCompleted);
         }}));
    children.push_back(ui::SizedBox({.height = Dimensions::dynamicSizeOf(40)}));
    return ui::SingleChildScrollView(
        {.child = ui::Column({.children = std::move(children), .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
  }

  ui::WidgetPtr madeUpRow(const AppLocalizations& l10n, FastingTrackerManager* m) {
    // The link names what the next tap will do, not the present state.
    std::string link = showCompleted_ ? l10n.fastingHideCompleted() : l10n.fastingShowCompleted();
    auto count = FastingLoader<int64_t>({.load = [m] { return m->missedFastingDays(); },
                                         .builder = [](ui::BuildContext& c, const int64_t& n) -> ui::WidgetPtr {
                                           return ui::Text(AppLocalizations::of(c)->fastingMadeUpOnDayTitle(n),
                                                           {.style = sectionTitle()});
                                         },
                                         .initial = 0});
    auto toggle = ui::GestureDetector(
        {.onTap = [this] { setState([&] { showCompleted_ = !showCompleted_; }); },
         .child = ui::Semantics({.label = link,
                                 .button = true,
                                 .excludeSemantics = true,
                                 .child = ui::Text(link, {.style = ui::TextStyle{.color = ZandrelColor::coral,
                                                                                 .fontSize = Dimensions::fontSize12(),
                                                                                 .fontWeight = ui::FontWeight::w500,
                                                                                 .fontFamily = "Poppins",
                                                                                 .decoration = ui::TextDecoration::underline,
                                                                                 .decorationColor = ZandrelColor::coral}})})});
    return ui::Row({.children = {ui::Expanded({.child = count}), toggle}});
  }

  static ui::WidgetPtr missedFastingDaysList(const std::vector<FastingDay>& fasts, FastingTrackerManager* m, int64_t page,
                                             int64_t offset, DateTime date, bool showCompleted) {
    bool missedOnPageDay = FastingTrackerManager::isFastMissedOnCurrentHijriDay(fasts, page, offset);
    ui::WidgetList rows;
    for (const auto& fast : buildSortedFastingList(fasts, date)) {
      // Goes by isMadeUp alone, so while completed fasts are hidden the one made up on the page's
      // date is hidden too, although the sort places it among the open ones.
      if (fast.isMadeUp && !showCompleted) continue;
      // The key follows the fast and not its position, since making a fast up or changing the page
      // can move its row. A fast without an id is known by its missed date, so two such fasts on
      // one date would get equal keys.
      std::string key = "fast:" + fast.id.value_or(fast.date.toIso8601String());
      auto row = MissedFastingDayWidget({.fastingDay = fast,
                                         .fastingDays = fasts,
                                         .isMissedOnPageDay = missedOnPageDay,
                                         .pageDate = date,
                                         .currentDayPage = page});
      rows.push_back(ui::Padding(
          {.padding = ui::EdgeInsets::only(0, 0, 0, Dimensions::dynamicSizeOf(8)),
           .child = FastingLoader<double>(
               {.load = [m, fast, fasts, page, offset, date] { return calculateOpacity(m, fast, fasts, page, offset, date); },
                .builder = [row](ui::BuildContext&, const double& opacity) -> ui::WidgetPtr {
                  return ui::Opacity({.opacity = opacity, .child = row});
                },
                .initial = 1.0,
                .key = ui::Key(key)})}));
    }
    return ui::Column({.children = std::move(rows), .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
  }

  // --- what the taps do ---

  runtime::Future<void> handleMissedFastTap(std::string reason) {
    auto* m = ui::maybeRead<FastingTrackerManager>(context());
    if (!m) co_return;
    // Fixed before the first wait, so the fast is recorded for the page that was tapped even if
    // the user swipes on meanwhile.
    int64_t page = currentDayPage_, offset = hijriOffset();
    auto hijri = FastingTrackerManager::getHijriDateForPage(page, offset);
    DateTime date = pageDate();
    FastingDay fresh;
    fresh.date = date;
    fresh.reason = reason;
    fresh.hijriDay = hijri.day;
    fresh.hijriMonth = hijri.month;
    fresh.hijriYear = hijri.year;
    // Read afresh on each tap, because the choice below between adding, removing and replacing
    // rests on what is stored now.
    auto fasts = co_await m->fastingDays();
    auto today = FastingTrackerManager::getTodaysMissedFastByHijri(fasts, page, offset);
    try {
      // Adds a fast just when the day has neither a missed fast nor a make-up. On a day with a
      // make-up but no missed fast of its own, nothing is written. The analytics event belongs to
      // this branch alone, so replacing a reason is not counted as a new missed fast.
      if (!FastingTrackerManager::isFastMissedOnCurrentHijriDay(fasts, page, offset) &&
          !FastingTrackerManager::isFastMadeUpOnDay(fasts, page)) {
        co_await m->addMissedFastingDay(fresh);
        runtime::unawaited(AnalyticsService::instance().trackWithMap(
            AnalyticsEvent::ramadanFastMarkedMissed, core::Json{{"reason", reason}, {"date", date.toIso8601String()}}));
      } else if (today && today->reason == reason && !today->isMadeUp) {
        co_await m->removeFastingDay(*today);
      } else if (today && !today->isMadeUp) {
        // A different reason replaces the record: the old one goes first, so the day does not hold
        // two missed fasts. The new record is built from scratch and keeps nothing of the old one.
        co_await m->removeFastingDay(*today);
        co_await m->addMissedFastingDay(fresh);
      }
    } catch (...) {
      ZandrelLogger::error("Failed to update missed fasting day: " + ui::describeError(std::current_exception()));
    }
  }

  runtime::Future<void> handleSunnahFastTap(int kind, int64_t page) {
    // Kind 0 is a Shawwal fast and kind 1 a White one; any other value is ignored before anything
    // is read.
    if (kind != 0 && kind != 1) co_return;
    auto* m = ui::maybeRead<FastingTrackerManager>(context());
    if (!m) co_return;
    int64_t offset = hijriOffset();
    auto hijri = FastingTrackerManager::getHijriDateForPage(page, offset);
    // Stored Sunnah days hold their date as text, so the numbers are turned into strings to
    // compare. There is no zero padding: day 5 is "5" and would not match "05".
    std::string day = std::to_string(hijri.day), month = std::to_string(hijri.month), year = std::to_string(hijri.year);
    std::vector<SunnahFastingDay> list =
        kind == 0 ? co_await m->shawwalFastingDays() : co_await m->getWhiteFastingDays(hijri.year, hijri.month);
    std::optional<SunnahFastingDay> existing;
    for (const auto& d : list) {
      // Day, month and year must all agree, as the Shawwal list is not narrowed to a year when it
      // is fetched. The first match is the one removed.
      if (d.day == day && d.month == month && d.year == year) {
        existing = d;
        break;
      }
    }
    // The state after the toggle: a day that was stored is about to be removed, so it is reported
    // as not enabled. It has to come from the lookup, as the list is not read again after the
    // write.
    bool enabled = !existing;
    try {
      if (existing) {
        co_await m->removeSunnahFastingDay(*existing);
      } else {
        SunnahFastingDay d;
        d.day = day;
        d.month = month;
        d.year = year;
        d.sunnahFast = kind == 0 ? "Shawwal" : "White";
        co_await m->addSunnahFastingDay(d);
      }
    } catch (...) {
      ZandrelLogger::error("Failed to update sunnah fasting day: " + ui::describeError(std::current_exception()));
      // Leaves before the analytics call, so a toggle that failed to save is not reported as done.
      co_return;
    }
    // Uses the page passed with the tap, as the current page may have changed during the waits
    // above.
    DateTime date = FastingTrackerManager::pageDate(page);
    runtime::unawaited(AnalyticsService::instance().trackWithMap(
        AnalyticsEvent::sunnahFastToggled, core::Json{{"fast_type", kind == 0 ? "shawwal" : "white_days"},
                                                      {"is_enabled", enabled},
                                                      {"date", date.toIso8601String()}}));
  }

  std::unique_ptr<ui::PageController> pageController_;
  // The day in view, which the header, the pager's content and the missed-fast taps all go by.
  int64_t currentDayPage_ = 0;
  // Belongs to the sheet and not to a page, so the choice holds while moving between days and
  // starts as false when the sheet is opened again.
  bool showCompleted_ = false;
};

}  // namespace

std::unique_ptr<ui::StateBase> FastingTrackerModal::createState() const { return std::make_unique<FastingTrackerModalState>(); }

runtime::Future<void> showFastingTrackerModal(ui::BuildContext& context, int64_t page) {
  // The builder captures the page by value, as it may run after the arguments of this call are
  // gone. The sheet's own background is transparent because the modal paints its navy container
  // with rounded top corners, and a filled background would show behind them.
  co_await ui::showModalBottomSheet(context,
                                    {.builder = [page](ui::BuildContext&) -> ui::WidgetPtr { return FastingTrackerModal(page); },
                                     .backgroundColor = ui::Color(0x00000000),
                                     .elevation = 0.0,
                                     .isScrollControlled = true,
                                     .routeSettings = {.name = "fasting_tracker"}});
}

ui::WidgetPtr FastingOptionsRow::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  std::string label = fastingOptionLabel(l10n, args.reason);
  int64_t page = args.currentDayPage;
  // The tap handler keeps this pointer, so the row's context must still be alive when it is
  // tapped. The chip is given no selected flag and so keeps the unselected look. A reason outside
  // the known ones shows its stored text with the icon of "Other".
  ui::BuildContext* c = &context;
  return ui::GestureDetector(
      {.onTap = [c, page] { runtime::unawaited(showFastingTrackerModal(*c, page), "fasting tracker"); },
       .child = ui::Semantics({.label = label,
                               .button = true,
                               .excludeSemantics = true,
                               .child = FastingReasonChip({.label = label, .icon = fastingReasonIcon(args.reason)})})});
}

}  // namespace tessarin
