/*
 * Builds the tracker page's pieces as functions over a borrowed `HabitsScreenState`: header rows,
 * corner layers, the list of the shown day, the duaa card and the status banner. Widgets are drawn
 * from the state's current page and statuses, and taps keep the page or key they were drawn for.
 * Marks go through `TrackerMarking`, except that an excused prayer is unmarked straight through
 * `PrayerTimeManager`. Day changes go through the state's day pager. Work that outlives a tap runs
 * as an unawaited coroutine, which checks the state's lifetime token and `mounted()` after an
 * await before it touches the state again.
 */
#include "tessarin/screens/habits_screen/habits_screen_parts.h"

#include <algorithm>

#include "core/json.h"
#include "platform/in_app_review.h"
#include "platform/intl.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/backend/managers/date_time_manager.h"
#include "tessarin/backend/managers/fasting_tracker_manager.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/menstruation_manager.h"
#include "tessarin/backend/managers/menstruation_state_manager.h"
#include "tessarin/backend/managers/orvessa_state_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/managers/tracker_manager.h"
#include "tessarin/backend/managers/tracker_metrics_notifier.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/components/calendar_picker/hijri_date_picker_dialog.h"
#include "tessarin/components/date_header/date_header.h"
#include "tessarin/components/fasting_tracker_modal/fasting_tracker_modal.h"
#include "tessarin/components/orvessa/orvessa_bottom_sheet.h"
#include "tessarin/l10n/formatting_locale.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/habits_screen/habits_screen.h"
#include "tessarin/screens/habits_screen/habits_screen_tools.h"
#include "tessarin/screens/habits_screen/prayer_status_channel.h"
#include "tessarin/screens/habits_screen/tracker_day_logic.h"
#include "tessarin/screens/habits_screen/tracker_day_rows.h"
#include "tessarin/screens/habits_screen/widgets/prayer_slot_row.h"
#include "tessarin/screens/habits_screen/widgets/prayer_time_slot_widget.h"
#include "tessarin/utils/calendar/calendar_date_text.h"
#include "tessarin/utils/prayer_status_key_parser.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/utils/day_key_helper.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/widgets/navigation_layout.h"
#include "tessarin/widgets/shared_components.h"
#include "tessarin/widgets/zandrel_text_styles.h"
#include "ui/animation/curves.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

constexpr ui::Color kBoxColour{0x0DFFFFFF};  // white at 5 %
// The verse the duaa card quotes (Ghafir 40:60), as written in the mushaf.
constexpr const char* kDuaaVerse = "وَقَالَ رَبُّكُمُ ٱدْعُونِىٓ أَسْتَجِبْ لَكُمْ";

// Layout sizes below are written as design units and scaled here, so a bare number handed straight
// to a widget would not follow the rest of the row.
double partsUnit(double v) { return Dimensions::dynamicSizeOf(v); }
// Page index of today, the fixed point for the arithmetic below: a smaller page is a past day, a
// larger one a future day, and `page - calendarTodayPage()` is the signed distance in days.
int64_t calendarTodayPage() { return AdditionalPrayersService::calendarStartIndex(); }

// Returned by value, so callers change the size or weight of their own copy without affecting
// other rows.
ui::TextStyle rowText(ui::Color colour = ui::Color(0xFFFFFFFF)) {
  return {.color = colour, .fontSize = Dimensions::iconSize16(), .fontWeight = ui::FontWeight::w500, .fontFamily = "Poppins"};
}

// A 51-unit rounded row box with its gaps above and below (6, or 8 for the missed fast).
ui::WidgetPtr rowBox(ui::WidgetPtr child, double gap = 6) {
  // The gap is applied both above and below, so a normal row takes 51 + 2 * 6 = 63 units of height
  // and the missed-fast row, with a gap of 8, takes 67. The horizontal 16 is used twice: outside
  // the box as a margin and inside it as padding.
  return ui::Padding(
      {.padding = ui::EdgeInsets::symmetric(partsUnit(16), partsUnit(gap)),
       .child = ui::Container({.alignment = ui::AlignmentDirectional::centerStart(),
                               .padding = ui::EdgeInsets::symmetric(partsUnit(16), 0),
                               .decoration = ui::BoxDecoration{.color = kBoxColour,
                                                               .borderRadius = ui::BorderRadius::circular(partsUnit(14))},
                               .height = partsUnit(51),
                               .child = std::move(child)})});
}

// The sheet's own background is transparent and without elevation, so the visible surface has to
// come from the widget that `builder` returns. The future is not awaited: the caller goes on while
// the sheet is open.
void showSheet(ui::BuildContext& context, std::function<ui::WidgetPtr(ui::BuildContext&)> builder) {
  runtime::unawaited(ui::showModalBottomSheet(context, {.builder = std::move(builder),
                                                         .backgroundColor = ui::Color(0x00000000),
                                                         .elevation = 0,
                                                         .isScrollControlled = true}),
                     "tracker sheet");
}

// Takes both moments as finished text because callers derive them in different ways: from the
// page, from the picked date or from the current time. The event is not awaited, so moving to
// another day does not wait for analytics.
void trackDateChange(const std::string& previous, const std::string& next, const char* method) {
  runtime::unawaited(AnalyticsService::instance().trackWithMap(
                         AnalyticsEvent::habitsCalendarDateChanged,
                         {{"previous_date", previous}, {"new_date", next}, {"navigation_method", method}}),
                     "tracker date event");
}

// Now moved by whole calendar days, keeping the time of day, as ISO-8601 local text.
std::string momentDaysFromNow(int64_t days) {
  // Steps by calendar day, unlike `trackerShownMoment` with its 24-hour steps, so a clock change
  // in between does not shift the hour. At 09:30, -1 gives 09:30 yesterday and 0 gives the present
  // moment.
  return addCalendarDaysKeepingTime(core::DateTime::now().toLocal(), days).toLocal().toIso8601String();
}

// Falls back to "--:--" both when no `PrayerTimeManager` is provided and when it has no time for
// this prayer on the shown day, so rows can be drawn before times exist. Otherwise the user's
// clock setting picks the pattern: with English formatting a quarter past five in the afternoon
// reads "17:15" or "5:15 PM". Digits follow the formatting locale, not the pattern.
std::string prayerTimeText(HabitsScreenState& state, ui::BuildContext& context, int prayer) {
  auto* manager = ui::maybeRead<PrayerTimeManager>(context);
  if (!manager) return "--:--";
  auto time = trackerPrayerTimeForDate(*manager, prayer, state.getCurrentViewDate());
  if (!time) return "--:--";
  std::string locale = FormattingLocale::defaultLocale();
  return platform::DateFormat::pattern(state.isMilitaryTime() ? "HH:mm" : "h:mm a", locale,
                                       FormattingLocale::digitsFor(locale))
      .format(*time);
}

// Stands in where a widget must be returned but nothing should be seen; it takes no room in the
// list.
ui::WidgetPtr nothing() { return ui::SizedBox({.width = 0, .height = 0}); }

// An excused prayer: its name and time, dimmed, with an empty mark. While menstruation mode is
// on its tap unmarks the prayer; a write that was not stored only reads the day again.
ui::WidgetPtr excusedRow(HabitsScreenState& state, ui::BuildContext& context, int prayer) {
  // The names list may be shorter than the prayer index; an empty name is shown then instead of
  // reading past its end.
  std::string name = prayer < int(state.prayerNames().size()) ? state.prayerNames()[prayer] : std::string();
  std::string time = prayerTimeText(state, context, prayer);
  ui::WidgetPtr row = ui::Opacity({.opacity = 0.4, .child = rowBox(buildSlotRow(buildSlotMark({}, nullptr), name, time))});
  HabitsScreenState* s = &state;
  // The key is fixed when the row is built. If the user moves to another day before the write has
  // finished, the update still goes to the day this row was drawn for.
  std::string key = state.slotKey(prayer);
  auto tap = [s, alive = state.lifetime(), key, &context] {
    // The coroutine lambda captures nothing and receives what it needs as parameters. Parameters
    // are copied into the coroutine frame, while captures would live in the temporary closure,
    // which is gone once this statement ends, although the coroutine may still be suspended.
    runtime::unawaited(
        [](HabitsScreenState* s, std::weak_ptr<void> alive, std::string key, ui::BuildContext* c) -> runtime::Future<void> {
          auto* prayers = ui::maybeRead<PrayerTimeManager>(*c);
          // Vibrates before the mode is checked, so a tap gives feedback even when it changes
          // nothing. A missing manager counts as vibration on.
          if (!prayers || prayers->vibrateEnabled()) ui::HapticFeedback::heavyImpact();
          auto* mode = ui::maybeRead<MenstruationStateManager>(*c);
          // The mode is read at the tap, not when the row was built, so a row drawn while the mode
          // was on does nothing once it has been switched off.
          if (!mode || !mode->isEnabled() || !prayers) co_return;
          bool stored = co_await prayers->updatePrayerStatusFromKey(key, 0);
          // `alive` has to be tested first: once it has expired, `s` dangles and even `mounted()`
          // must not be called. The same order is kept after the other awaits.
          if (alive.expired() || !s->mounted()) co_return;
          // Leaves before the watch, the shown status, the metrics and the event are touched, so
          // none of them reports a change that storage refused. Reading the day again brings the
          // row back to what is stored.
          if (!stored) {
            co_await s->setPrayerCompletionInts();
            co_return;
          }
          // Reached only after the write was stored. The watch is told and the shown status set to
          // 0 at once, so the row need not wait for the read that follows; that read then confirms
          // the day from storage.
          PrayerStatusChannel::sendUpdateToWatch(key, 0);
          s->marking().updateDisplayedPrayerStatus(key, 0);
          co_await s->setPrayerCompletionInts();
          if (alive.expired() || !s->mounted()) co_return;
          // Runs after the new status is stored, so that the reloaded streak and trend figures
          // include it.
          s->reloadMetrics();
          // The event's date comes from the key, because the shown day may have changed during the
          // awaits. The shown date is used only if the key does not parse.
          auto parsed = parsePrayerStatusKey(key);
          core::DateTime day = parsed ? parsed->date : s->getCurrentViewDate();
          // The prayer name is the text after the last comma: "habit,2024,5,3,Asr" gives "Asr". A
          // key without a comma is sent whole.
          size_t comma = key.rfind(',');
          runtime::unawaited(AnalyticsService::instance().trackWithMap(
                                 AnalyticsEvent::menstruationPrayerMarked,
                                 {{"prayer_name", comma == std::string::npos ? key : key.substr(comma + 1)},
                                  {"date", day.toLocal().toIso8601String()},
                                  {"action", "unmarked"}}),
                             "menstruation event");
        }(s, alive, key, &context),
        "excused row");
  };
  // The localizations may be absent here; the label is then the bare prayer name and the value is
  // empty. Semantics and the gesture detector share one `tap`, so a screen reader's activation
  // takes the same path as a touch.
  const auto* l10n = AppLocalizations::of(context);
  return ui::Semantics({.label = l10n ? l10n->accessibilityPrayerLabel(name, time) : name,
                        .value = l10n ? l10n->accessibilityPrayerExcused() : std::string(),
                        .button = true,
                        .onTap = tap,
                        .container = true,
                        .excludeSemantics = true,
                        .child = ui::GestureDetector({.onTap = tap, .behavior = ui::HitTestBehavior::opaque, .child = row})});
}

// Draws nothing until the shown day's statuses are loaded and visible, so a prayer never appears
// with the status of a day still being read. Status 3 is the excused case and gets its own row;
// other values go to `PrayerTimeSlotWidget`, whose callbacks lead to `TrackerMarking`.
ui::WidgetPtr prayerRow(HabitsScreenState& state, ui::BuildContext& context, int prayer) {
  const auto& statuses = state.prayersCompleted();
  if (statuses.empty() || !state.hasVisiblePrayerStatuses() || prayer >= int(statuses.size())) return nothing();
  int64_t status = statuses[prayer];
  if (status == 3) return excusedRow(state, context, prayer);
  std::string key = state.slotKey(prayer);
  // The callbacks share ownership of the marking object instead of pointing at the state, so a
  // mark that is still running keeps it alive after the screen has gone. `shared_from_this` relies
  // on the state holding it in a `shared_ptr`.
  std::shared_ptr<TrackerMarking> marking = state.marking().shared_from_this();
  auto* menstruation = ui::maybeRead<MenstruationStateManager>(context);
  std::string name = prayer < int(state.prayerNames().size()) ? state.prayerNames()[prayer] : std::string();
  return rowBox(PrayerTimeSlotWidget({.status = status,
                                      .prayerName = name,
                                      .timeText = prayerTimeText(state, context, prayer),
                                      .onCompleted = [marking, key, status](InteractionType i) {
                                        // Passes on the status this row was drawn with, so the
                                        // click is judged against what the user saw. The late and
                                        // untick callbacks need only the key, as their outcome
                                        // does not depend on the old status being handed over.
                                        runtime::unawaited(marking->onPrayerClicked(key, status, i), "prayer mark");
                                      },
                                      .onMarkedLate = [marking, key](InteractionType i) {
                                        runtime::unawaited(marking->onPrayerMarkedLate(key, i), "prayer late");
                                      },
                                      .onUnticked = [marking, key](InteractionType i) {
                                        runtime::unawaited(marking->onPrayerUnticked(key, i), "prayer untick");
                                      },
                                      .isFutureDay = state.marking().isFutureDay(),
                                      .isMenstruationMode = menstruation && menstruation->isEnabled(),
                                      .key = ui::ValueKey<std::string>(key)}));
}

// Three centred circles: white at 30 % (20 across), at 56 % (15), opaque (10).
ui::WidgetPtr whiteDayMoon() {
  // The circles are stacked from largest to smallest; the opaque one comes last so that it is
  // painted over the two translucent ones and the whole reads as a glow.
  auto circle = [](double d, double opacity) {
    return ui::Container({.decoration = ui::BoxDecoration{.color = ui::Color(0xFFFFFFFF).withOpacity(opacity),
                                                          .shape = ui::BoxShape::circle},
                          .width = partsUnit(d),
                          .height = partsUnit(d)});
  };
  return ui::SizedBox({.width = partsUnit(20),
                       .height = partsUnit(20),
                       .child = ui::Stack({.children = {ui::Center({.child = circle(20, 0.3)}),
                                                        ui::Center({.child = circle(15, 0.56)}),
                                                        ui::Center({.child = circle(10, 1)})}})});
}

// Without a `DateTimeManager` the Hijri date is left unshifted. The banner and the day list both
// take the offset from here, so they agree on which days are white.
int64_t hijriOffsetOf(ui::BuildContext& context) {
  auto* dates = ui::maybeRead<DateTimeManager>(context);
  return dates ? dates->hijriOffset() : 0;
}

ui::WidgetPtr whiteDayBanner(HabitsScreenState& state, ui::BuildContext& context) {
  const auto& l10n = *AppLocalizations::of(context);
  int64_t offset = hijriOffsetOf(context);
  // Today takes precedence: tomorrow is only asked about when the shown day is not white itself.
  // On the first of two white days in a row the text is therefore the one for today, not the one
  // for tomorrow.
  bool today = SunnahFastManager::instance().isWhiteDay(state.shownPage(), offset);
  if (!today && !SunnahFastManager::instance().isWhiteDayTomorrow(state.shownPage(), offset)) return nothing();
  std::string text = today ? l10n.todayWhiteDayMessage() : l10n.tomorrowWhiteDayMessage();
  // Copied for the tap, so the sheet opens for the day whose banner was pressed.
  int64_t page = state.shownPage();
  return withTrackerSemantics(
      rowBox(ui::Row({.children = {whiteDayMoon(), ui::SizedBox({.width = partsUnit(12)}),
                                   ui::Expanded({.child = ui::Text(text, {.style = rowText(), .maxLines = 1})})}})),
      text, [&context, page] { runtime::unawaited(showFastingTrackerModal(context, page), "fasting sheet"); });
}

// `madeUp` picks the label and the row's end: a check mark once the fast is made up, otherwise the
// options row carrying the reason. `missedOnDay` does not affect what is drawn; it is only
// reported in the event as `has_missed_fast`.
ui::WidgetPtr missedFastRow(HabitsScreenState& state, ui::BuildContext& context, const FastingDay& fast, bool madeUp,
                            bool missedOnDay) {
  const auto& l10n = *AppLocalizations::of(context);
  int64_t page = state.shownPage();
  ui::WidgetPtr end = madeUp ? ui::WidgetPtr(SVGImage({.assetName = "check.svg", .color = kTrackerAccent, .width = partsUnit(16)}))
                             : ui::WidgetPtr(FastingOptionsRow({.currentDayPage = page, .reason = fast.reason}));
  std::string label = madeUp ? l10n.fastingMadeUpLabel() : l10n.fastingMissedLabel();
  ui::WidgetPtr row = rowBox(
      ui::Row({.children = {ImageAssetWidget({.assetName = "Fasting_icon.png", .height = partsUnit(22), .width = partsUnit(22)}),
                            ui::SizedBox({.width = partsUnit(12)}),
                            ui::Expanded({.child = ui::Text(label, {.style = rowText(), .maxLines = 1})}), end}}),
      8);
  return ui::GestureDetector({.onTap = [&context, page, missedOnDay] {
                                runtime::unawaited(AnalyticsService::instance().trackWithMap(
                                                       AnalyticsEvent::fastingModalOpened,
                                                       {{"date", trackerShownMoment(page)}, {"has_missed_fast", missedOnDay}}),
                                                   "fasting event");
                                runtime::unawaited(showFastingTrackerModal(context, page), "fasting sheet");
                              },
                              .child = row});
}

ui::WidgetPtr sunnahFastRow(HabitsScreenState& state, ui::BuildContext& context, const SunnahFastingDay& fast) {
  const auto& l10n = *AppLocalizations::of(context);
  int64_t page = state.shownPage();
  // Only the exact text "Shawwal" selects the Shawwal label and stars; any other kind is shown as
  // white days with the moon icon. A further kind of fast would need its own branch here.
  bool shawwal = fast.sunnahFast == "Shawwal";
  ui::TextStyle small = rowText(kTrackerAccent);
  small.fontSize = Dimensions::fontSize12();
  ui::WidgetPtr pill = ui::Container(
      {.padding = ui::EdgeInsets::symmetric(partsUnit(10), partsUnit(4)),
       .decoration = ui::BoxDecoration{.border = ui::Border::all(kTrackerAccent, 1),
                                       .borderRadius = ui::BorderRadius::circular(partsUnit(20))},
       .child = ui::Row({.children = {ui::Text(shawwal ? l10n.hijriMonthShawwal() : l10n.eventWhiteDays(), {.style = small}),
                                      ui::SizedBox({.width = partsUnit(6)}),
                                      shawwal ? ui::WidgetPtr(SVGImage({.assetName = "stars.svg", .width = partsUnit(14)}))
                                              : ui::WidgetPtr(ImageAssetWidget({.assetName = "moon_icon.png",
                                                                                .height = partsUnit(14),
                                                                                .width = partsUnit(14)}))},
                         .mainAxisSize = ui::MainAxisSize::min})});
  ui::WidgetPtr row = rowBox(ui::Row(
      {.children = {ImageAssetWidget({.assetName = "Fasting_icon.png", .height = partsUnit(22), .width = partsUnit(22)}),
                    ui::SizedBox({.width = partsUnit(12)}),
                    ui::Expanded({.child = ui::Text(l10n.trackerSunnahFast(), {.style = rowText(), .maxLines = 1})}),
                    pill}}));
  // Copied because `fast` is a reference that need not last until the tap.
  std::string kind = fast.sunnahFast;
  return ui::GestureDetector({.onTap = [&context, page, kind] {
                                runtime::unawaited(AnalyticsService::instance().trackWithMap(
                                                       AnalyticsEvent::fastingModalOpened,
                                                       {{"date", trackerShownMoment(page)},
                                                        {"is_sunnah_fast", true},
                                                        {"fast_type", kind}}),
                                                   "fasting event");
                                runtime::unawaited(showFastingTrackerModal(context, page), "fasting sheet");
                              },
                              .child = row});
}

// The outlined "TODAY" pill: an arrow towards today off today's page, dimmed there.
ui::WidgetPtr todayWidget(HabitsScreenState& state, ui::BuildContext& context, bool rtl) {
  // The page is captured at build, so the event names the day the user left. It is sent before the
  // jump, and also when the pager is not attached. On today's page a tap still sends the event,
  // though the jump leads nowhere new.
  const auto& l10n = *AppLocalizations::of(context);
  int64_t page = state.shownPage();
  ui::WidgetPtr pill = todayPillBody(context, page, rtl, ui::FontWeight::w600);
  ui::PageController* pager = &state.dayPageController();
  return ui::Center(
      {.child = ui::Opacity(
           {.opacity = page == calendarTodayPage() ? 1.0 : 0.3,
            .child = withTrackerSemantics(pill, l10n.tODAY(), [&context, page, pager] {
              if (ZandrelHaptics::enabled(context)) ZandrelHaptics::medium(context);
              trackDateChange(trackerShownMoment(page), core::DateTime::now().toLocal().toIso8601String(),
                              "today_button");
              // `hasClients` guards against a pager that is not attached to a view yet. The jump
              // is immediate, since animating from a distant day would run through every page in
              // between.
              if (pager->hasClients()) pager->jumpToPage(int(calendarTodayPage()));
            })})});
}

// The date title's text: one centred line in the light accent, 16 on the 852-point reference.
ui::WidgetPtr dateTextWidget(const std::string& text) {
  // The size follows the design height in proportion: 852 / 53.25 = 16, and a height of 1065 gives
  // 20.
  return ui::Text(text, {.style = ui::TextStyle{.color = kTrackerAccent,
                                                .fontSize = Dimensions::designHeight() / 53.25,
                                                .fontWeight = ui::FontWeight::w600,
                                                .letterSpacing = 0.5,
                                                .fontFamily = "Poppins"},
                         .textAlign = ui::TextAlign::center,
                         .maxLines = 1});
}

// Opens the picker and moves the day pager to the chosen day. `context` is used only before the
// await; afterwards the state is touched only once `alive` and `mounted()` have been checked, as
// the screen may close while the dialog is open.
runtime::Future<void> showDateDialog(ui::BuildContext* context, HabitsScreenState* state, std::weak_ptr<void> alive) {
  core::DateTime now = core::DateTime::now().toLocal();
  core::DateTime today = core::DateTime::local(now.year(), now.month(), now.day());
  int64_t p = state->shownPage();
  core::DateTime shown = state->getCurrentViewDate();
  // Page 0 lies `calendarTodayPage()` days before today, so this is the earliest date that has a
  // page. With today at page 1000 the first date would be 1000 days ago.
  core::DateTime first = addCalendarDays(today, -calendarTodayPage());
  // The initial date has to lie within the dialog's range, which ends today; a shown future day is
  // therefore replaced by today.
  core::DateTime initial = shown > today ? today : shown;
  auto picked = co_await showHijriDatePickerDialog(*context, {.initialDate = initial, .firstDate = first, .lastDate = today});
  // A dismissed dialog yields no date: nothing is tracked and the page stays.
  if (alive.expired() || !state->mounted() || !picked) co_return;
  core::DateTime day = picked->toLocal();
  auto& pager = state->dayPageController();
  // Compared by year, month and day, so a time of day in the picked value does not matter. Picking
  // today is reported as "today_button", the same method name as the pill's tap, and goes straight
  // to today's page.
  if (day.year() == now.year() && day.month() == now.month() && day.day() == now.day()) {
    trackDateChange(shown.toIso8601String(), now.toIso8601String(), "today_button");
    if (pager.hasClients()) pager.jumpToPage(int(calendarTodayPage()));
    state->rebuild();
    co_return;
  }
  // Calendar days from today, so that a 23- or 25-hour day in between moves nothing.
  int64_t page = trackerPageForDate(day, now);
  // Both dates are sent as distances from now. From yesterday to three days ago, the offsets are
  // -1 and -3.
  trackDateChange(momentDaysFromNow(p - calendarTodayPage()), momentDaysFromNow(page - calendarTodayPage()), "date_picker");
  if (pager.hasClients()) pager.jumpToPage(int(page));
  state->rebuild();
}

// The date switcher: previous day, the date title (with the Hijri line) that opens the picker,
// and the next day on past days (an empty box of its size on today's page).
ui::WidgetPtr toggleDate(HabitsScreenState& state, ui::BuildContext& context, bool rtl) {
  const auto& l10n = *AppLocalizations::of(context);
  int64_t p = state.shownPage();
  ui::PageController* pager = &state.dayPageController();
  double box = partsUnit(44);
  auto control = [&](bool previous) -> ui::WidgetPtr {
    // Chooses the arrow by reading direction. Left to right, "previous" gives true != false, so
    // the left arrow; right to left it gives true != true, so the right arrow. "Next" is the
    // mirror image, so each arrow points to the side its day comes from.
    bool left = previous != rtl;
    ui::WidgetPtr arrow = ui::SizedBox(
        {.width = box,
         .height = box,
         .child = ui::Center({.child = SVGImage({.assetName = left ? "left_arrow.svg" : "right_arrow.svg",
                                                 .color = kTrackerAccent,
                                                 .width = partsUnit(14)})})});
    return withTrackerSemantics(arrow, previous ? l10n.accessibilityPreviousDay() : l10n.accessibilityNextDay(),
                                [&context, p, pager, previous] {
                                  if (ZandrelHaptics::enabled(context)) ZandrelHaptics::light(context);
                                  // The distance from today to the page drawn, negative for the
                                  // past. Two days back, d is -2: the previous arrow reports a
                                  // move from -2 to -3 and the next arrow from -2 to -1.
                                  int64_t d = p - calendarTodayPage();
                                  trackDateChange(momentDaysFromNow(d), momentDaysFromNow(previous ? d - 1 : d + 1),
                                                  "arrow_button");
                                  // The event has already been sent here, so a press is counted
                                  // even when no pager is attached. Only the movement depends on
                                  // the attachment.
                                  if (!pager->hasClients()) return;
                                  auto ease = ui::Curves::ease;
                                  runtime::unawaited(previous ? pager->previousPage(core::Duration::milliseconds(250), ease)
                                                              : pager->nextPage(core::Duration::milliseconds(250), ease),
                                                     "day arrow");
                                });
  };
  std::string locale = AppLocalizations::of(context)->localeName;
  ui::WidgetPtr title = ui::SizedBox(
      {.width = partsUnit(250),
       .child = ui::Column({.children = {dateTextWidget(TextFormatter::getDateFormattedWithDuration(
                                             core::DateTime::now(), p, locale)),
                                         HijriDateWidget({.pageIndex = p,
                                                          .isNightTheme = true,
                                                          .isTablet = Device::get().isLargeScreen,
                                                          .showYear = true})},
                            .mainAxisSize = ui::MainAxisSize::min})});
  auto alive = state.lifetime();
  HabitsScreenState* s = &state;
  // The title holds two texts, the Gregorian and the Hijri date, and `excludeSemantics` is off so
  // that both stay readable to a screen reader. With the option on, only the "choose date" label
  // would be announced.
  ui::WidgetPtr titleButton = withTrackerSemantics(
      title, l10n.accessibilityChooseDate(),
      [&context, s, alive] { runtime::unawaited(showDateDialog(&context, s, alive), "tracker date picker"); },
      {.excludeSemantics = false});
  // The next arrow exists only on past days, which keeps the arrows from leading beyond today. The
  // box in its place has the arrow's width, so the title stays centred and does not shift when
  // today is reached.
  return ui::Row({.children = {control(true), titleButton,
                               p < calendarTodayPage() ? control(false) : ui::WidgetPtr(ui::SizedBox({.width = box, .height = box}))},
                  .mainAxisAlignment = ui::MainAxisAlignment::center});
}

// The streak pill at the top left of the tracker page.
ui::WidgetPtr streakIndicator(HabitsScreenState& state, ui::BuildContext& context, int64_t streak) {
  const auto& l10n = *AppLocalizations::of(context);
  ui::TextStyle style = rowText();
  style.fontWeight = ui::FontWeight::w600;
  ui::WidgetPtr pill = ui::Container(
      {.alignment = ui::Alignment::center(),
       .decoration = ui::BoxDecoration{.color = kBoxColour, .borderRadius = ui::BorderRadius::circular(partsUnit(20.5))},
       .width = partsUnit(66),
       .height = partsUnit(41),
       .child = ui::Row({.children = {ImageAssetWidget({.assetName = "streaks_icon.png", .height = partsUnit(19), .width = partsUnit(19)}),
                                      ui::SizedBox({.width = partsUnit(6)}),
                                      ui::Text(localizeCalendarDigits(context, std::to_string(streak)), {.style = style})},
                         .mainAxisAlignment = ui::MainAxisAlignment::center})});
  HabitsScreenState* s = &state;
  auto alive = state.lifetime();
  return ui::Positioned(
      {.left = partsUnit(18),
       .top = partsUnit(10),
       .child = withTrackerSemantics(pill, l10n.accessibilityPrayerStreak(),
                                     [s, alive, streak] {
                                       // The activity centre is opened first; working out the
                                       // longest streak for the event comes after, so the user
                                       // does not wait for it.
                                       s->openActivityCentre("streak_button");
                                       runtime::unawaited(
                                           [](HabitsScreenState* s, std::weak_ptr<void> alive,
                                              int64_t streak) -> runtime::Future<void> {
                                             int64_t longest = 0;
                                             // A `longestStreak` function in the services, when
                                             // set, replaces the manager's calculation over the
                                             // whole history. This is the place to supply a known
                                             // value instead of computing one.
                                             if (s->services().longestStreak) {
                                               longest = co_await s->services().longestStreak();
                                             } else {
                                               longest = co_await s->trackerManager().calculateAllTimeLongestPrayerStreak(
                                                   core::DateTime::now());
                                             }
                                             // If the screen has gone during the calculation, the
                                             // event is dropped. After this point the state is not
                                             // used again, so the last await needs no further
                                             // check.
                                             if (alive.expired() || !s->mounted()) co_return;
                                             co_await AnalyticsService::instance().trackWithMap(
                                                 AnalyticsEvent::streakButtonPressed,
                                                 {{"current_streak", streak}, {"longest_streak", longest}});
                                           }(s, alive, streak),
                                           "streak event");
                                     },
                                     {.value = std::to_string(streak)})});
}

}  // namespace

// Builds only the look of the pill; tap, dimming and position are left to the caller, as
// `todayWidget` does. The arrow shows the direction in which today lies, and there is none on
// today's page.
ui::WidgetPtr todayPillBody(ui::BuildContext& context, int64_t page, bool rtl, ui::FontWeight weight) {
  const auto& l10n = *AppLocalizations::of(context);
  ui::TextStyle style = rowText(kTrackerAccent);
  style.fontSize = Dimensions::fontSize12();
  style.fontWeight = weight;
  auto arrow = [&](bool forward) {
    // `forward` means later in time. Left to right, forward is the right arrow; right to left, the
    // sides are swapped, as in the date switcher.
    bool right = forward != rtl;
    return SVGImage({.assetName = right ? "right_arrow.svg" : "left_arrow.svg", .color = kTrackerAccent, .width = partsUnit(10)});
  };
  ui::WidgetList parts;
  // On a future page today lies behind, so the arrow comes before the text; on a past page it lies
  // ahead and the arrow follows the text. The two conditions exclude each other, so there is never
  // more than one arrow.
  if (page > calendarTodayPage()) parts.push_back(arrow(false)), parts.push_back(ui::SizedBox({.width = partsUnit(4)}));
  parts.push_back(ui::Text(l10n.tODAY(), {.style = style}));
  if (page < calendarTodayPage()) parts.push_back(ui::SizedBox({.width = partsUnit(4)})), parts.push_back(arrow(true));
  return ui::Container({.padding = ui::EdgeInsets::symmetric(partsUnit(12), partsUnit(4)),
                        .decoration = ui::BoxDecoration{.border = ui::Border::all(kTrackerAccent, 1),
                                                        .borderRadius = ui::BorderRadius::circular(partsUnit(20))},
                        .child = ui::Row({.children = std::move(parts), .mainAxisSize = ui::MainAxisSize::min})});
}

// Both the feature flag and the share manager have to agree. The manager is asked even when the
// flag is off, and a null manager counts as a refusal.
runtime::Future<bool> trackerPartnerBannerShown(ShareManager* share) {
  bool flag = FeatureFlagManager::isEnabled(FeatureFlag::mtnBannerTracker);
  bool allowed = share ? co_await share->shouldShowBanner("tracker") : false;
  co_return flag && allowed;
}

// Never returns `loading`: a finished check is either available or unavailable. A failing platform
// query is logged and counted as unavailable, so callers need no error handling of their own for
// it.
runtime::Future<Availability> currentReviewAvailability() {
  bool available = false;
  try {
    available = co_await platform::InAppReview::instance().isAvailable();
  } catch (const std::exception& e) {
    ZandrelLogger::warning(std::string("In-app review availability failed: ") + e.what());
  }
  co_return available ? Availability::available : Availability::unavailable;
}

// Gives `onTap` to both the semantics node and the gesture detector, so assistive activation and
// touch do the same thing. With `excludeSemantics` on, the texts inside `target` are hidden from
// screen readers, and `label` and `value` must then say all that matters.
ui::WidgetPtr withTrackerSemantics(ui::WidgetPtr target, const std::string& label, std::function<void()> onTap,
                                   TrackerSemanticsOptions options) {
  return ui::Semantics({.label = label,
                        .value = options.value,
                        .button = true,
                        .toggled = options.toggled,
                        .onTap = onTap,
                        .container = true,
                        .excludeSemantics = options.excludeSemantics,
                        // The whole box is the tap target, not only what it paints.
                        .child = ui::GestureDetector(
                            {.onTap = onTap, .behavior = ui::HitTestBehavior::opaque, .child = std::move(target)})});
}

// A missing icon becomes an empty box, since the row's children may not be null. The margin
// applies only when the caller gave none, and the text may wrap to two lines because translations
// differ in length. The same text serves as the accessibility label.
ui::WidgetPtr HabitsStatusBanner::build(ui::BuildContext&) const {
  ui::TextStyle style = rowText(args.textColor);
  style.fontSize = Dimensions::fontSize14();
  style.fontWeight = ui::FontWeight::w600;
  ui::WidgetPtr banner = ui::Container(
      {.padding = ui::EdgeInsets::symmetric(partsUnit(14), partsUnit(8)),
       .decoration = ui::BoxDecoration{.color = args.backgroundColor, .borderRadius = ui::BorderRadius::circular(partsUnit(12))},
       .margin = args.margin.value_or(ui::EdgeInsets::symmetric(partsUnit(16), partsUnit(6))),
       .child = ui::Row({.children = {args.icon ? args.icon : ui::WidgetPtr(ui::SizedBox({})),
                                      ui::SizedBox({.width = partsUnit(8)}),
                                      ui::Flexible({.child = ui::Text(args.text, {.style = style, .maxLines = 2})})},
                         .mainAxisAlignment = ui::MainAxisAlignment::center})});
  return withTrackerSemantics(banner, args.text, args.onTap);
}

ui::WidgetPtr duaaReminderWidget(HabitsScreenState& state, ui::BuildContext& context) {
  const auto& l10n = *AppLocalizations::of(context);
  ui::TextStyle verse{.color = kTrackerAccent, .fontSize = Dimensions::fontSize20(), .fontFamily = "Amiri"};
  ui::TextStyle meaning = rowText(kTrackerAccent.withOpacity(0.3));
  meaning.fontSize = Dimensions::fontSize12();
  ui::WidgetPtr card = ui::Container(
      {.alignment = ui::Alignment::center(),
       .padding = ui::EdgeInsets::all(partsUnit(14)),
       .decoration = ui::BoxDecoration{.color = kBoxColour, .borderRadius = ui::BorderRadius::circular(partsUnit(16))},
       .child = ui::Column({.children = {ui::Text(kDuaaVerse, {.style = verse, .textAlign = ui::TextAlign::center}),
                                         ui::SizedBox({.height = partsUnit(6)}),
                                         ui::Text(l10n.callOnMeVerse(),
                                                  {.style = meaning, .textAlign = ui::TextAlign::center})},
                            .mainAxisAlignment = ui::MainAxisAlignment::center,
                            .mainAxisSize = ui::MainAxisSize::min})});
  ui::WidgetList layers{card};
  // The marker goes on top of the card, as the last layer of the stack, and disappears on the
  // rebuild after the "analytics" feature has been stored as seen.
  if (state.showNewFeatureIndicatorFor("analytics")) {
    layers.push_back(ui::Positioned(
        {.top = partsUnit(6),
         .right = partsUnit(6),
         .child = ImageAssetWidget({.assetName = "New_feature_icon.png", .height = partsUnit(16), .width = partsUnit(16)})}));
  }
  return ui::Stack({.children = std::move(layers)});
}

// In design units, not yet scaled: the caller has to pass the result through `Dimensions`, and
// scaling it here too would apply the factor twice.
double trendsBottomGap(ui::BuildContext& context) {
  return NavigationLayoutScope::of(context).edge == NavigationEdge::bottom ? 70 : 24;
}

double trendsWidgetReservedHeight(ui::BuildContext& context) {
  // The sum is scaled once as a whole. With the navigation at the bottom it is 70 + 6 + 10 + 96 =
  // 182 units, otherwise 24 + 6 + 10 + 96 = 136. It takes its gap from `trendsBottomGap`, so a
  // change there moves both together.
  return Dimensions::dynamicSizeOf(trendsBottomGap(context) + 6 + 10 + 30 * 3.2);
}

// Returns the rows from top to bottom: room for the buttons, the today pill, the date switcher and
// at most one status banner. Menstruation mode wins over both `OrvessaStateManager` banners; of
// those, the blocking one is tried first. With none of these states on, there is no banner row at
// all.
ui::WidgetList trackerHeaderRows(HabitsScreenState& state, ui::BuildContext& context, bool rtl, bool menstruation) {
  const auto& l10n = *AppLocalizations::of(context);
  // Room for the header's buttons (streak pill, menstruation switch) above the pill.
  ui::WidgetList rows{ui::SizedBox({.height = partsUnit(58)}), todayWidget(state, context, rtl),
                      ui::SizedBox({.height = partsUnit(6)}), toggleDate(state, context, rtl)};
  auto* orvessa = ui::maybeRead<OrvessaStateManager>(context);
  auto openOrvessa = [&context] {
    showSheet(context, [](ui::BuildContext&) -> ui::WidgetPtr { return OrvessaBottomSheet(); });
  };
  if (menstruation) {
    auto* manager = ui::maybeRead<MenstruationStateManager>(context);
    // Carries the state's lifetime token along with the context, so that the toggle can tell
    // whether the screen still exists when its work goes on after an await.
    MenstruationCaller caller{.context = &context, .alive = state.lifetime()};
    rows.push_back(HabitsStatusBanner({.icon = SVGImage({.assetName = "menstruation_icon.svg", .color = ZandrelColor::navy, .width = partsUnit(20)}),
                                       .text = l10n.trackerMenstruationModeOn(),
                                       .onTap = [manager, caller] {
                                         if (manager) runtime::unawaited(manager->toggle(caller), "menstruation");
                                       }}));
  } else if (orvessa && orvessa->enabled() && orvessa->blocking()) {
    rows.push_back(HabitsStatusBanner(
        {.icon = ImageAssetWidget({.assetName = "orvessa/orvessa_active_icon.png", .height = partsUnit(20), .width = partsUnit(20)}),
         .text = l10n.trackerOrvessaActive(),
         .onTap = openOrvessa}));
  } else if (orvessa && orvessa->enabled()) {
    rows.push_back(HabitsStatusBanner(
        {.icon = ImageAssetWidget({.assetName = "orvessa/phone_unlocked_icon.png", .height = partsUnit(20), .width = partsUnit(20)}),
         .text = l10n.trackerAppsUnblockedUntilPrayer(),
         .onTap = openOrvessa,
         .backgroundColor = ZandrelColor::navy,
         .textColor = kTrackerAccent}));
  }
  return rows;
}

ui::WidgetList trackerPageLayers(HabitsScreenState& state, ui::BuildContext& context, bool menstruation) {
  auto* metrics = ui::maybeRead<TrackerMetricsNotifier>(context);
  // Shows 0 both without a notifier and before its streak is loaded, so the pill keeps its place
  // from the first frame.
  int64_t streak = metrics && metrics->currentStreak() ? *metrics->currentStreak() : 0;
  ui::WidgetList layers{streakIndicator(state, context, streak)};
  for (auto& b : trackerHeaderButtons(state, context, menstruation)) layers.push_back(std::move(b));
  // The buttons keep their corners in both directions; right to left they are read from the right.
  if (ui::Directionality::of(context) == ui::TextDirection::rtl) std::reverse(layers.begin(), layers.end());
  // Added after the reversal, so the debug row stays last in both directions.
  layers.push_back(buildDebugToolsRow(state, context));
  return layers;
}

// Turns the shown day into list rows. `TrackerDayRows` decides which rows there are and in what
// order, the switch below draws each kind, and the layout builder decides whether the list
// scrolls. Statuses are requested first, and prayer rows stay empty until they arrive.
ui::WidgetPtr trackerDayList(HabitsScreenState& state, ui::BuildContext& context) {
  state.ensurePrayerStatusesLoaded();
  auto* fasting = ui::maybeWatch<FastingTrackerManager>(context);
  int64_t offset = hijriOffsetOf(context);
  platform::HijriDate hijri = state.hijriDateForCurrentPage();
  // The same two checks with the same offset as in `whiteDayBanner`. They have to stay in step: if
  // this one alone were true, the list would reserve a row for a banner that draws nothing.
  bool banner = SunnahFastManager::instance().isWhiteDay(state.shownPage(), offset) ||
                SunnahFastManager::instance().isWhiteDayTomorrow(state.shownPage(), offset);
  // Without a fasting manager the three sources are null, and the day is laid out from the date
  // and the banner alone. The white fasts are looked up by the Hijri year and month of the shown
  // page, so they change with the month on display.
  TrackerDayRows rows({.shownDay = state.getCurrentViewDate(),
                       .hijri = hijri,
                       .whiteDayBanner = banner,
                       .missedFasts = fasting ? &fasting->cachedFastingDays() : nullptr,
                       .shawwalFasts = fasting ? &fasting->cachedShawwalDays() : nullptr,
                       .whiteFasts = fasting ? &fasting->whiteFastingDaysCached(hijri.year, hijri.month) : nullptr});
  ui::WidgetList items;
  for (int i = 0; i < rows.itemCount(); ++i) {
    const TrackerRow& row = rows.at(i);
    switch (row.kind) {
      case TrackerRowKind::whiteDayBanner: items.push_back(whiteDayBanner(state, context)); break;
      case TrackerRowKind::prayer: items.push_back(prayerRow(state, context, row.prayer)); break;
      case TrackerRowKind::sunnahFast: items.push_back(sunnahFastRow(state, context, *row.sunnah)); break;
      case TrackerRowKind::missedFast:
        items.push_back(missedFastRow(state, context, *row.missed, rows.madeUpToday(), rows.missedFastOnDay()));
        break;
      // An empty row still adds an item, so the list's items keep the same indices as `rows`.
      case TrackerRowKind::empty: items.push_back(nothing()); break;
    }
  }
  // The items are built once and captured; a new size only repeats the scroll decision and does
  // not draw the rows anew.
  return ui::LayoutBuilder([rows, items, &state](ui::BuildContext&, const ui::BoxConstraints& c) -> ui::WidgetPtr {
    // Layout can run again without the enclosing function, so the request is repeated here. It
    // costs little, since nothing starts when the statuses are there or already on their way.
    state.ensurePrayerStatusesLoaded();
    // Converts the available height to the 852-point reference, the scale in which `shouldScroll`
    // is asked. With a design height of 1704, 1000 becomes 500; at 852 the value is unchanged.
    // Passing the raw height would make large screens seem to have more room than their scaled
    // rows leave.
    double available = c.maxHeight * 852.0 / Dimensions::designHeight();
    // A list that fits is fixed in place, so that it does not bounce under the finger; only a
    // longer one scrolls.
    ui::ScrollPhysicsPtr physics = rows.shouldScroll(available)
                                       ? ui::ScrollPhysicsPtr(std::make_shared<ui::BouncingScrollPhysics>())
                                       : ui::ScrollPhysicsPtr(std::make_shared<ui::NeverScrollableScrollPhysics>());
    return ui::ListView({.physics = physics, .padding = ui::EdgeInsets::all(0), .children = items});
  });
}

}  // namespace tessarin
