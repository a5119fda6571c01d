/*
 * Draws the previous tracker page from the screen state and runs the taps that change it. The
 * state's build refreshes the names, clock style and statuses, asks for the shown day's excused
 * keys, and then hands itself to a set of static view functions that turn those fields into
 * layers. Day rows come from a pager whose pages read their fasting data asynchronously and show a
 * spinner until it arrives. Taps go back to the screen state or to a manager, and the rows are
 * then read again from the store. Code that resumes after an await first checks that the state is
 * still alive and mounted, because the user can leave the screen in between.
 */
#include "tessarin/screens/habits_screen_old/habits_old_views.h"

#include <set>

#include "core/json.h"
#include "platform/intl.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "runtime/timer.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/date_time_manager.h"
#include "tessarin/backend/managers/fasting_tracker_manager.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/language_manager.h"
#include "tessarin/backend/managers/menstruation_manager.h"
#include "tessarin/backend/managers/menstruation_state_manager.h"
#include "tessarin/backend/managers/orvessa_state_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/managers/tracker_manager.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/components/calendar_picker/hijri_date_picker_dialog.h"
#include "tessarin/components/date_header/date_header.h"
#include "tessarin/components/fasting_tracker_icon_widget.h"
#include "tessarin/components/fasting_tracker_modal/fasting_tracker_modal.h"
#include "tessarin/components/menstruation_info_modal.h"
#include "tessarin/components/mtn/mtn_banners.h"
#include "tessarin/components/orvessa/orvessa_bottom_sheet.h"
#include "tessarin/components/tracker_info_widget.h"
#include "tessarin/l10n/formatting_locale.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/habits_screen/habits_screen_parts.h"
#include "tessarin/screens/habits_screen/prayer_status_channel.h"
#include "tessarin/screens/habits_screen/tracker_day_logic.h"
#include "tessarin/screens/habits_screen/tracker_day_rows.h"
#include "tessarin/screens/habits_screen/trends/fasting_tracker_tally.h"
#include "tessarin/screens/habits_screen_old/day_view_metric_old.h"
#include "tessarin/screens/habits_screen_old/habits_old.h"
#include "tessarin/screens/habits_screen_old/menstruation_banner_old.h"
#include "tessarin/screens/habits_screen_old/prayer_trends_metric_old.h"
#include "tessarin/utils/day_key_helper.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/frames.h"
#include "tessarin/widgets/shared_components.h"
#include "tessarin/widgets/zandrel_text_styles.h"
#include "ui/animation/curves.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/controls/controls.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

constexpr ui::Color kAccent = ZandrelColor::peach;
constexpr ui::Color kCard = ZandrelColor::navy;
constexpr ui::Color kWhite{0xFFFFFFFF};
// The verse the duaa card quotes (Ghafir 40:60), as written in the mushaf.
constexpr const char* kDuaaVerse = "وَقَالَ رَبُّكُمُ ٱدْعُونِىٓ أَسْتَجِبْ لَكُمْ";

// Turns a design unit into a size for this device. The trend constants below stay in plain units,
// so they can be added up first and scaled once where they are used.
double unit(double v) { return Dimensions::dynamicSizeOf(v); }

// The trend carousel at the screen's foot, in units: its dots, a gap, its cards, the room below.
constexpr double kTrendDots = 6, kTrendGap = 10, kTrendCards = 96, kTrendFoot = 70;
// The page index that stands for today. Other days are counted from it: a page three higher is
// three days ahead, and page 0 is the earliest day the date dialog offers.
int64_t oldTodayPage() { return AdditionalPrayersService::calendarStartIndex(); }
ui::WidgetPtr nothing() { return ui::SizedBox({.width = 0, .height = 0}); }

// The shared text style of the rows. It is returned by value, so callers that need another size
// copy it and change fontSize without touching other rows.
ui::TextStyle rowText(ui::Color colour = kWhite) {
  return {.color = colour, .fontSize = Dimensions::iconSize16(), .fontWeight = ui::FontWeight::w500, .fontFamily = "Poppins"};
}

// A full-width rounded card in the card colour, 51 units high.
ui::WidgetPtr card(ui::WidgetPtr child) {
  // With 5 units of padding above and below, a card takes 61 units of height. Five prayers need
  // 305, plus the list's 40 of padding, 345 in all, which fits the 452.5-unit pager; seven rows
  // need 467 and have to scroll.
  return ui::Padding({.padding = ui::EdgeInsets::symmetric(unit(16), unit(5)),
                      .child = ui::Container({.alignment = ui::AlignmentDirectional::centerStart(),
                                              .padding = ui::EdgeInsets::symmetric(unit(16), 0),
                                              .decoration = ui::BoxDecoration{.color = kCard,
                                                                              .borderRadius = ui::BorderRadius::circular(unit(14))},
                                              .height = unit(51),
                                              .child = std::move(child)})});
}

void heavyHapticIf(bool on) {
  if (on) ui::HapticFeedback::heavyImpact();
}

// The status mark: an accent ring when marked, else light grey at 20 %; a check on time, a dot
// late or excused.
ui::WidgetPtr statusMark(int64_t status, const char* checkAsset) {
  ui::WidgetPtr inside = nothing();
  if (status == 1) {
    inside = SVGImage({.assetName = checkAsset, .color = kAccent, .width = unit(12)});
  } else if (status == 2 || status == 3) {
    inside = ui::Container({.decoration = ui::BoxDecoration{.color = kAccent, .shape = ui::BoxShape::circle},
                            .width = unit(8),
                            .height = unit(8)});
  }
  return ui::Container({.alignment = ui::Alignment::center(),
                        .decoration = ui::BoxDecoration{.border = ui::Border::all(status != 0 ? kAccent : ui::Color(0x33D3D3D3), 1.5),
                                                        .shape = ui::BoxShape::circle},
                        .width = unit(22),
                        .height = unit(22),
                        .child = inside});
}

// The spoken form of a status. It matters most for 2 and 3, which statusMark draws as the same
// dot, so this text is what tells a made-up prayer from an excused one. Values outside 1 to 3 read
// as not marked.
std::string statusText(const AppLocalizations& l10n, int64_t status) {
  switch (status) {
    case 1: return l10n.accessibilityPrayerCompleted();
    case 2: return l10n.accessibilityPrayerMadeUp();
    case 3: return l10n.accessibilityPrayerExcused();
    default: return l10n.accessibilityPrayerNotMarked();
  }
}

}  // namespace

// For tap handlers, which cannot wait: it starts the sheet and returns at once. Code that has to
// run after the sheet is done should await showOldTrackerSheetAwaited instead.
void showOldTrackerSheet(ui::BuildContext& context, std::function<ui::WidgetPtr(ui::BuildContext&)> builder) {
  runtime::unawaited(showOldTrackerSheetAwaited(context, std::move(builder)), "tracker sheet");
}

// The sheet itself gets no colour and no elevation, so the builder's widget has to draw its own
// background. The builder is moved into the options and therefore has to own what it captures, not
// refer to the caller's locals.
runtime::Future<void> showOldTrackerSheetAwaited(ui::BuildContext& context,
                                                 std::function<ui::WidgetPtr(ui::BuildContext&)> builder) {
  co_await ui::showModalBottomSheet(context, {.builder = std::move(builder),
                                              .backgroundColor = ui::Color(0x00000000),
                                              .elevation = 0,
                                              .isScrollControlled = true});
}

namespace {

// The celebration dismisses itself after one second. showCelebration opens it with a barrier that
// ignores taps, so this timer is what normally ends it, and the dialog's future completes with
// that pop.
class OldTrackerCelebrationState : public ui::State<OldTrackerCelebration> {
 public:
  void initState() override {
    runtime::unawaited(AnalyticsService::instance().trackWithMap(AnalyticsEvent::celebrationShown, {{"date", widget().date}}),
                       "celebration event");
    timer_ = runtime::Timer::run(core::Duration::seconds(1), [this] {
      if (mounted()) ui::Navigator::pop(context());
    });
  }
  // Without the cancel, a celebration removed early would leave a timer holding a pointer to a
  // destroyed state; the mounted check in the callback could not help, as it reads that same
  // state.
  void dispose() override { timer_.cancel(); }
  ui::WidgetPtr build(ui::BuildContext& context) override {
    double width = ui::MediaQuery::sizeOf(context).width;
    // The picture is the second child, so it is painted over the blurred panel. It is also centred
    // on its own, which lets it span the whole screen width instead of being held inside the
    // panel's 230 units.
    return ui::Stack(
        {.children = {ui::Center({.child = ui::ClipRRect({.borderRadius = ui::BorderRadius::circular(unit(30)),
                                                          .child = ui::BackdropBlur({.sigma = 10,
                                                                                     .borderRadius = ui::BorderRadius::circular(unit(30)),
                                                                                     .child = ui::Container({.decoration = ui::BoxDecoration{
                                                                                                                 .color = ui::Color(0x80000000),
                                                                                                                 .borderRadius = ui::BorderRadius::circular(unit(30))},
                                                                                                             .width = unit(230),
                                                                                                             .height = unit(260)})})})}),
                      ui::Center({.child = ImageAssetWidget({.assetName = "celebration.webp", .height = unit(120), .width = width})})},
         .fit = ui::StackFit::expand});
  }

 private:
  runtime::Timer timer_;
};

// One page of the day pager: the shown day's rows once the missed fasts, the Shawwal fasts and
// the white-day fasts of its Hijri month are read (a progress indicator until then); read again
// when the fasting tracker changes.
class OldDayPage : public ui::StatefulWidget {
 public:
  OldDayPage(HabitsScreenOldState* screen, std::shared_ptr<const std::set<std::string>> excused, ui::Key key)
      : StatefulWidget(std::move(key)), screen(screen), excused(std::move(excused)) {}
  // Not owned. The page is built inside the screen's own subtree and reads the shown day from this
  // state whenever it builds, rather than keeping a copy of the day.
  HabitsScreenOldState* screen;
  std::shared_ptr<const std::set<std::string>> excused;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// The result of one complete load. The three lists are kept in one value so that a page switches
// from the old set to the new one in a single step and never mixes lists of two loads.
struct DayFasts {
  std::vector<FastingDay> missed;
  std::vector<SunnahFastingDay> shawwal, white;
};

}  // namespace

std::unique_ptr<ui::StateBase> OldTrackerCelebration::createState() const {
  return std::make_unique<OldTrackerCelebrationState>();
}

// The views that read the screen's state.
struct HabitsOldViews {
  // The clock text of one prayer on the shown day. Both the manager and the time may be absent,
  // and either case gives the dashes. The digits follow the formatting locale, so the result is
  // for display and should not be parsed.
  static std::string timeText(HabitsScreenOldState& s, ui::BuildContext& context, int prayer) {
    auto* manager = ui::maybeRead<PrayerTimeManager>(context);
    auto time = manager ? trackerPrayerTimeForDate(*manager, prayer, s.currentViewDate()) : std::nullopt;
    if (!time) return "--:--";  // a missing time shows as such, not a failed row
    std::string locale = FormattingLocale::defaultLocale();
    return platform::DateFormat::pattern(s.isMilitaryTime() ? "HH:mm" : "h:mm a", locale, FormattingLocale::digitsFor(locale))
        .format(*time);
  }

  // Shared by the normal and the excused row. The name falls back to an empty string because
  // prayerNames_ is filled by the screen's build when localizations are at hand; the bounds check
  // keeps a row drawable before that.
  static ui::WidgetPtr rowContent(HabitsScreenOldState& s, int prayer, int64_t status, const std::string& time,
                                  const char* checkAsset) {
    std::string name = prayer < int(s.prayerNames().size()) ? s.prayerNames()[size_t(prayer)] : std::string();
    return ui::Row({.children = {statusMark(status, checkAsset), ui::SizedBox({.width = unit(12)}),
                                 ui::Expanded({.child = ui::Text(name, {.style = rowText(), .maxLines = 1})}),
                                 ui::Text(time, {.style = rowText(kWhite.withOpacity(0.5))})}});
  }

  // A row whose tap steps the status through OldTrackerMarking. Label, value and tap are given to
  // one semantics node and the children are excluded, so a screen reader meets a single button and
  // not the mark, name and time separately.
  static ui::WidgetPtr prayerRow(HabitsScreenOldState& s, ui::BuildContext& context, int prayer, const std::string& key,
                                 int64_t status) {
    const auto& l10n = *AppLocalizations::of(context);
    std::string time = timeText(s, context, prayer);
    std::string name = prayer < int(s.prayerNames().size()) ? s.prayerNames()[size_t(prayer)] : std::string();
    std::shared_ptr<OldTrackerMarking> marking = s.marking().shared_from_this();
    // The closure owns the marking object through a shared pointer, so a mark that is still
    // running outlives the screen. It passes the status that the row was built with, which means
    // the step starts from what the user saw when tapping.
    auto tap = [marking, key, status] { runtime::unawaited(marking->onPrayerClicked(key, status), "prayer mark"); };
    return ui::Semantics({.label = l10n.accessibilityPrayerLabel(name, time),
                          .value = statusText(l10n, status),
                          .button = true,
                          .onTap = tap,
                          .container = true,
                          .excludeSemantics = true,
                          .child = ui::GestureDetector({.onTap = tap,
                                                        .behavior = ui::HitTestBehavior::opaque,
                                                        .child = card(rowContent(s, prayer, status, time, "check_navbar.svg"))})});
  }

  // The row of a prayer whose key is in the excused set, dimmed to 40 %. A tap does not step the
  // status as prayerRow does: it writes 0 for this key, and just while the menstruation mode is
  // on. With the mode off it gives the haptic and changes nothing.
  static ui::WidgetPtr excusedRow(HabitsScreenOldState& s, ui::BuildContext& context, int prayer, const std::string& key,
                                  int64_t status) {
    const auto& l10n = *AppLocalizations::of(context);
    std::string time = timeText(s, context, prayer);
    std::string name = prayer < int(s.prayerNames().size()) ? s.prayerNames()[size_t(prayer)] : std::string();
    HabitsScreenOldState* screen = &s;
    auto alive = s.lifetime();
    // The screen pointer, the lifetime token and the key are passed as parameters to the inner
    // coroutine. Captures would not do: they live in the lambda object, which is gone once the
    // call returns, while parameters are kept in the coroutine's own frame.
    auto tap = [screen, alive, key] {
      runtime::unawaited(
          [](HabitsScreenOldState* s, std::weak_ptr<void> alive, std::string key) -> runtime::Future<void> {
            heavyHapticIf(s->vibrateEnabledForViews());
            if (!s->isMenstruating()) co_return;
            auto* manager = ui::maybeRead<PrayerTimeManager>(s->context());
            bool stored = manager ? co_await manager->updatePrayerStatusFromKey(key, 0) : false;
            // The token is tested before the screen pointer is used, since mounted() on a
            // destroyed state would already be a bad read. The write itself is not undone when the
            // user has left; just the watch message and the reload are skipped.
            if (alive.expired() || !s->mounted()) co_return;
            // Nothing stored: no watch message, the row shows what the store holds.
            if (stored) PrayerStatusChannel::sendUpdateToWatch(key, 0);
            s->clearAndReload();
          }(screen, alive, key),
          "excused row");
    };
    return ui::Semantics({.label = l10n.accessibilityPrayerLabel(name, time),
                          .value = statusText(l10n, status),
                          .button = true,
                          .onTap = tap,
                          .container = true,
                          .excludeSemantics = true,
                          .child = ui::GestureDetector(
                              {.onTap = tap,
                               .behavior = ui::HitTestBehavior::opaque,
                               .child = ui::Opacity({.opacity = 0.4,
                                                     .child = card(rowContent(s, prayer, status, time, "check_navbar.svg"))})})});
  }

  // A missed fast as a row: a check when it was made up on the shown day, otherwise the options
  // for handling it. The argument fastedToday receives rows.missedFastOnDay() and is sent with the
  // event as has_missed_fast, so read it in that sense.
  static ui::WidgetPtr missedFastRow(HabitsScreenOldState& s, ui::BuildContext& context, const FastingDay& fast, bool madeUp,
                                     bool fastedToday) {
    const auto& l10n = *AppLocalizations::of(context);
    int64_t page = s.currentPage();
    std::string moment = s.pageMoment();
    ui::WidgetPtr end = madeUp ? ui::WidgetPtr(SVGImage({.assetName = "check_navbar.svg", .color = kAccent, .width = unit(16)}))
                               : ui::WidgetPtr(FastingOptionsRow({.currentDayPage = page, .reason = fast.reason}));
    std::string label = madeUp ? l10n.fastingMadeUpLabel() : l10n.fastingMissedLabel();
    ui::WidgetPtr row = card(ui::Row({.children = {ImageAssetWidget({.assetName = "Fasting_icon.png", .height = unit(22), .width = unit(22)}),
                                                   ui::SizedBox({.width = unit(12)}),
                                                   ui::Expanded({.child = ui::Text(label, {.style = rowText(), .maxLines = 1})}),
                                                   end}}));
    // Page and moment are copied when the row is built, so the event and the sheet belong to the
    // day the row was drawn for, even if the pager has moved on since.
    return ui::GestureDetector({.onTap = [&context, page, moment, fastedToday] {
                                  runtime::unawaited(AnalyticsService::instance().trackWithMap(
                                                         AnalyticsEvent::fastingModalOpened,
                                                         {{"date", moment}, {"has_missed_fast", fastedToday}}),
                                                     "fasting event");
                                  showOldTrackerSheet(context, [page](ui::BuildContext&) -> ui::WidgetPtr {
                                    return FastingTrackerModal(page);
                                  });
                                },
                                .child = row});
  }

  // A voluntary fast as a row with a chip naming its kind. The text "Shawwal" selects the month's
  // name and the stars; any other value is shown as white days with the moon, so a new kind would
  // need its own branch here.
  static ui::WidgetPtr sunnahRow(HabitsScreenOldState& s, ui::BuildContext& context, const SunnahFastingDay& fast) {
    const auto& l10n = *AppLocalizations::of(context);
    int64_t page = s.currentPage();
    std::string moment = s.pageMoment();
    bool shawwal = fast.sunnahFast == "Shawwal";
    ui::TextStyle small = rowText(kAccent);
    small.fontSize = Dimensions::fontSize12();
    ui::WidgetPtr chip = ui::Container(
        {.padding = ui::EdgeInsets::symmetric(unit(10), unit(4)),
         .decoration = ui::BoxDecoration{.border = ui::Border::all(kAccent, 1), .borderRadius = ui::BorderRadius::circular(unit(20))},
         .child = ui::Row({.children = {ui::Text(shawwal ? l10n.hijriMonthShawwal() : l10n.eventWhiteDays(), {.style = small}),
                                        ui::SizedBox({.width = unit(6)}),
                                        shawwal ? ui::WidgetPtr(SVGImage({.assetName = "stars.svg", .width = unit(14)}))
                                                : ui::WidgetPtr(ImageAssetWidget({.assetName = "moon_icon.png",
                                                                                  .height = unit(14),
                                                                                  .width = unit(14)}))},
                           .mainAxisSize = ui::MainAxisSize::min})});
    ui::WidgetPtr row = card(ui::Row({.children = {ImageAssetWidget({.assetName = "Fasting_icon.png", .height = unit(22), .width = unit(22)}),
                                                   ui::SizedBox({.width = unit(12)}),
                                                   ui::Expanded({.child = ui::Text(l10n.trackerSunnahFast(), {.style = rowText(), .maxLines = 1})}),
                                                   chip}}));
    // Copied because the fast belongs to the day page's loaded lists, which a reload replaces. The
    // tap may come later, when a reference into the old list would no longer be valid.
    std::string kind = fast.sunnahFast;
    return ui::GestureDetector({.onTap = [&context, page, moment, kind] {
                                  runtime::unawaited(AnalyticsService::instance().trackWithMap(
                                                         AnalyticsEvent::fastingModalOpened,
                                                         {{"date", moment}, {"is_sunnah_fast", true}, {"fast_type", kind}}),
                                                     "fasting event");
                                  showOldTrackerSheet(context, [page](ui::BuildContext&) -> ui::WidgetPtr {
                                    return FastingTrackerModal(page);
                                  });
                                },
                                .child = row});
  }

  // Builds the list for the shown day: TrackerDayRows decides which rows exist and in what order,
  // and the loop turns each one into a widget. The rows object holds pointers into fasts, so it
  // must not outlive this call. The white-day banner is switched off there because body places one
  // above the pager.
  static ui::WidgetList dayRows(HabitsScreenOldState& s, ui::BuildContext& context, const std::set<std::string>& excused,
                                const DayFasts& fasts) {
    platform::HijriDate hijri = s.hijriDateForCurrentPage();
    TrackerDayRows rows({.shownDay = s.currentViewDate(),
                         .hijri = hijri,
                         .whiteDayBanner = false,
                         .missedFasts = &fasts.missed,
                         .shawwalFasts = &fasts.shawwal,
                         .whiteFasts = &fasts.white});
    ui::WidgetList items;
    const auto& statuses = s.prayersCompleted();
    for (int i = 0; i < rows.itemCount(); ++i) {
      const TrackerRow& row = rows.at(i);
      switch (row.kind) {
        case TrackerRowKind::prayer: {
          // Statuses can be missing when the list is empty or short. With none loaded, prayer 0
          // asks 0 < 1 and becomes a placeholder; with five loaded, prayer 4 asks 5 < 5 and is
          // drawn. The check has to come before the indexing below.
          if (int(statuses.size()) < row.prayer + 1) {
            items.push_back(nothing());
            break;
          }
          std::string key = s.habitKey(row.prayer);
          int64_t status = statuses[size_t(row.prayer)];
          // Membership is tested with the same habit key the status is stored under, so both sides
          // must build keys alike. An excused prayer keeps its stored status for the mark; just
          // the look and the tap differ.
          items.push_back(excused.count(key) ? excusedRow(s, context, row.prayer, key, status)
                                             : prayerRow(s, context, row.prayer, key, status));
          break;
        }
        case TrackerRowKind::sunnahFast: items.push_back(sunnahRow(s, context, *row.sunnah)); break;
        case TrackerRowKind::missedFast:
          items.push_back(missedFastRow(s, context, *row.missed, rows.madeUpToday(), rows.missedFastOnDay()));
          break;
        case TrackerRowKind::whiteDayBanner:
        case TrackerRowKind::empty: items.push_back(nothing()); break;
      }
    }
    return items;
  }

  // The pill is at full strength on today's page and at 30 % on other days. It can be tapped in
  // both cases, and jumpToPage then takes the screen back to today.
  static ui::WidgetPtr todayWidget(HabitsScreenOldState& s, ui::BuildContext& context, bool rtl) {
    const auto& l10n = *AppLocalizations::of(context);
    int64_t page = s.currentPage();
    ui::WidgetPtr pill = todayPillBody(context, page, rtl, ui::FontWeight::w700);
    HabitsScreenOldState* screen = &s;
    return ui::Padding(
        {.padding = ui::EdgeInsets::only(0, unit(30), 0, 0),
         .child = ui::Center({.child = ui::Opacity(
                                  {.opacity = page == oldTodayPage() ? 1.0 : 0.3,
                                   .child = withTrackerSemantics(pill, l10n.tODAY(), [&context, screen] {
                                     if (ZandrelHaptics::enabled(context)) ZandrelHaptics::medium(context);
                                     screen->jumpToPage(oldTodayPage());
                                   })})})});
  }

  // The date header with an arrow on either side. The row lists the previous-day control first in
  // both directions; for right-to-left text the row lays its children out from the right, so
  // previous ends up on the right side there.
  static ui::WidgetPtr toggleDate(HabitsScreenOldState& s, ui::BuildContext& context, bool rtl) {
    const auto& l10n = *AppLocalizations::of(context);
    int64_t p = s.currentPage();
    HabitsScreenOldState* screen = &s;
    auto control = [&](bool previous) -> ui::WidgetPtr {
      // Picks the picture so that it points outward in both directions. Left to right, previous
      // gives true != false, the left arrow; right to left, previous gives true != true, the right
      // arrow, and next gives false != true, the left one.
      bool left = previous != rtl;
      ui::WidgetPtr arrow = ui::SizedBox({.width = unit(44),
                                          .height = unit(44),
                                          .child = ui::Center({.child = SVGImage({.assetName = left ? "left_arrow.svg" : "right_arrow.svg",
                                                                                  .color = kAccent,
                                                                                  .width = unit(14)})})});
      return withTrackerSemantics(arrow, previous ? l10n.accessibilityPreviousDay() : l10n.accessibilityNextDay(),
                                  [&context, screen, previous] {
                                    if (ZandrelHaptics::enabled(context)) ZandrelHaptics::light(context);
                                    auto& pager = screen->dayPageController();
                                    // A controller with no attached pager has nothing to animate,
                                    // so a tap that comes before the pager is laid out, or after
                                    // it is gone, is dropped.
                                    if (!pager.hasClients()) return;
                                    runtime::unawaited(
                                        [](HabitsScreenOldState* s, std::weak_ptr<void> alive, bool previous) -> runtime::Future<void> {
                                          auto& pager = s->dayPageController();
                                          if (previous) {
                                            co_await pager.previousPage(core::Duration::milliseconds(250), ui::Curves::ease);
                                          } else {
                                            co_await pager.nextPage(core::Duration::milliseconds(250), ui::Curves::ease);
                                          }
                                          // The animation takes 250 ms, long enough for the screen
                                          // to be closed. Reloading after it, and not before,
                                          // means the statuses are read for the day the pager has
                                          // arrived at.
                                          if (alive.expired() || !s->mounted()) co_return;
                                          s->clearAndReload();
                                        }(screen, screen->lifetime(), previous),
                                        "day arrow");
                                  });
    };
    std::string locale = l10n.localeName;
    ui::TextStyle title = rowText(kAccent);
    title.fontSize = Dimensions::fontSize18();
    ui::WidgetPtr date = ui::SizedBox(
        {.width = unit(250),
         .child = ui::Column({.children = {ui::Text(TextFormatter::getDateFormattedWithDuration(core::DateTime::now(), p, locale),
                                                    {.style = title, .textAlign = ui::TextAlign::center, .maxLines = 1}),
                                           HijriDateWidget({.pageIndex = p,
                                                            .isNightTheme = true,
                                                            .isTablet = Device::get().isLargeScreen,
                                                            .followsFajrTheme = false,
                                                            .showYear = true,
                                                            .showTomorrowIndicator = true})},
                              .mainAxisSize = ui::MainAxisSize::min})});
    // The children's semantics are kept here, unlike in the arrows, so that the two dates are
    // still read out along with the button's label.
    ui::WidgetPtr dateButton = withTrackerSemantics(
        date, l10n.accessibilityChooseDate(), [screen] { runtime::unawaited(screen->showDateDialog(), "tracker date picker"); },
        {.excludeSemantics = false});
    return ui::Padding({.padding = ui::EdgeInsets::only(0, 0, 0, unit(8)),
                        .child = ui::Row({.children = {control(true), dateButton, control(false)},
                                          .mainAxisAlignment = ui::MainAxisAlignment::center})});
  }

  // Shows at most one banner, chosen in order: the menstruation mode first, then Orvessa while it
  // is blocking, then Orvessa when enabled but not blocking, else nothing. The order matters,
  // since the last Orvessa test would also match a blocking one.
  static ui::WidgetPtr statusBanner(HabitsScreenOldState& s, ui::BuildContext& context, OrvessaStateManager* orvessa) {
    const auto& l10n = *AppLocalizations::of(context);
    HabitsScreenOldState* screen = &s;
    if (s.isMenstruating()) {
      return MenstruationBanner([screen] { runtime::unawaited(screen->toggleMenstruationMode(), "menstruation"); });
    }
    auto openOrvessa = [&context] {
      showOldTrackerSheet(context, [](ui::BuildContext&) -> ui::WidgetPtr { return OrvessaBottomSheet(); });
    };
    if (orvessa && orvessa->enabled() && orvessa->blocking()) {
      return HabitsStatusBanner(
          {.icon = ImageAssetWidget({.assetName = "orvessa/orvessa_active_icon.png", .height = unit(20), .width = unit(20)}),
           .text = l10n.trackerOrvessaActive(),
           .onTap = openOrvessa,
           .margin = oldBannerMargin()});
    }
    if (orvessa && orvessa->enabled()) {
      return HabitsStatusBanner(
          {.icon = ImageAssetWidget({.assetName = "orvessa/phone_unlocked_icon.png", .height = unit(20), .width = unit(20)}),
           .text = l10n.trackerAppsUnblockedUntilPrayer(),
           .onTap = openOrvessa,
           .backgroundColor = kCard,
           .textColor = kAccent,
           .margin = oldBannerMargin()});
    }
    return nothing();
  }

  static ui::WidgetPtr whiteDayMoon() {
    // Three discs on one centre, largest first so that the smaller ones stay visible. The
    // opacities add up where they overlap: the middle ring lets through 0.7 × 0.44 = 0.308 of the
    // background, so it looks about 69 % white, between the 30 % rim and the solid core.
    auto circle = [](double d, double opacity) {
      return ui::Container({.decoration = ui::BoxDecoration{.color = kWhite.withOpacity(opacity), .shape = ui::BoxShape::circle},
                            .width = unit(d),
                            .height = unit(d)});
    };
    return ui::SizedBox({.width = unit(20),
                         .height = unit(20),
                         .child = ui::Stack({.children = {ui::Center({.child = circle(20, 0.3)}), ui::Center({.child = circle(15, 0.56)}),
                                                          ui::Center({.child = circle(10, 1)})}})});
  }

  // Announces a white day on the shown day or on the one after it. When both are true, as on the
  // first of two such days in a row, today's text wins. The date manager is watched, so a changed
  // Hijri offset redraws the banner; without a manager the offset counts as 0.
  static ui::WidgetPtr whiteDayBanner(HabitsScreenOldState& s, ui::BuildContext& context) {
    const auto& l10n = *AppLocalizations::of(context);
    auto* dates = ui::maybeWatch<DateTimeManager>(context);
    int64_t offset = dates ? dates->hijriOffset() : 0;
    bool today = SunnahFastManager::instance().isWhiteDay(s.currentPage(), offset);
    if (!today && !SunnahFastManager::instance().isWhiteDayTomorrow(s.currentPage(), offset)) return nothing();
    std::string text = today ? l10n.todayWhiteDayMessage() : l10n.tomorrowWhiteDayMessage();
    int64_t page = s.currentPage();
    return withTrackerSemantics(
        card(ui::Row({.children = {whiteDayMoon(), ui::SizedBox({.width = unit(12)}),
                                   ui::Expanded({.child = ui::Text(text, {.style = rowText(), .maxLines = 1})})}})),
        text, [&context, page] {
          showOldTrackerSheet(context, [page](ui::BuildContext&) -> ui::WidgetPtr {
            return FastingTrackerModal(page);
          });
        });
  }

  // The pager mainly provides the swipe; the day itself comes from the screen's current page. The
  // excused set is passed as a shared pointer, so pages share one set instead of copying it.
  static ui::WidgetPtr dayPager(HabitsScreenOldState& s, const std::shared_ptr<const std::set<std::string>>& excused) {
    HabitsScreenOldState* screen = &s;
    ui::WidgetPtr pager = ui::PageView({.controller = &s.dayPageController(),
                                        .onPageChanged = [screen](int page) { screen->onDayPageChanged(page); },
                                        // Every page shows the shown day, whatever its index.
                                        .itemBuilder = [screen, excused](ui::BuildContext&, int) -> ui::WidgetPtr {
                                          // The key carries the shown page, so moving to another
                                          // day gives the page a fresh state, and that state loads
                                          // the fasts for the new day's Hijri month. With a
                                          // constant key the old state would be kept, and its load
                                          // would not run again for the new day.
                                          return OldDayPage(screen, excused, ui::ValueKey<int64_t>(screen->currentPage()));
                                        }});
    // The top and bottom tenth fade out.
    ui::WidgetPtr faded = ui::ShaderMask(
        {.shaderCallback =
             [](const ui::Rect& bounds) {
               // With dstIn just the mask's alpha counts, so the black is never seen: the list is
               // kept where the mask is opaque and fades where it is clear. On the full 452.5
               // units each fade is about 45 units high.
               return ui::Shader::linear(bounds.topLeft(), bounds.bottomLeft(),
                                         {ui::Color(0x00000000), ui::Color(0xFF000000), ui::Color(0xFF000000), ui::Color(0x00000000)},
                                         {0.0, 0.1, 0.9, 1.0});
             },
         .blendMode = ui::BlendMode::dstIn,
         .child = pager});
    // The wanted height, not a fixed one: body puts this into a Flexible, so a short screen can
    // shrink the pager, whose list then scrolls.
    return ui::SizedBox({.height = unit(452.5), .child = faded});
  }

  // Stacks the header parts over the pager and leaves room at the foot for the trend strip, which
  // is a separate layer drawn on top. The room is 6 + 10 + 96 + 70 = 182 units, the same constants
  // trendsWidget uses, so a change to the strip's height moves the rows too.
  static ui::WidgetPtr body(HabitsScreenOldState& s, ui::BuildContext& context, bool rtl,
                            const std::shared_ptr<const std::set<std::string>>& excused, OrvessaStateManager* orvessa) {
    // Uses the variant that does not ask for a rebuild, because this already runs inside one. It
    // has to come before the pager is made, as the day rows read this list.
    if (s.prayersCompleted().empty()) s.fillPrayerCompletionInts();
    // The day's rows end above the trend carousel where the screen is too short for both (a white
    // day's banner over seven rows): its dots are never drawn over a row.
    return ui::Column({.children = {todayWidget(s, context, rtl), toggleDate(s, context, rtl), statusBanner(s, context, orvessa),
                                    whiteDayBanner(s, context), ui::Flexible({.child = dayPager(s, excused)}),
                                    ui::SizedBox({.height = unit(kTrendDots + kTrendGap + kTrendCards + kTrendFoot)})}});
  }

  static ui::WidgetPtr menstruationWidget(HabitsScreenOldState& s, ui::BuildContext& context) {
    const auto& l10n = *AppLocalizations::of(context);
    bool on = s.isMenstruating();
    HabitsScreenOldState* screen = &s;
    // The border keeps its 1.5 width when the mode is off and merely takes the card's colour, so
    // switching does not shift or resize the icon.
    ui::WidgetPtr button = ui::Container(
        {.alignment = ui::Alignment::center(),
         .decoration = ui::BoxDecoration{.color = kCard, .border = ui::Border::all(on ? kAccent : kCard, 1.5),
                                         .shape = ui::BoxShape::circle},
         .width = unit(41),
         .height = unit(41),
         .child = SVGImage({.assetName = "menstruation_icon.svg",
                            .color = on ? kAccent : ui::Color(0xFFD8D8D8),
                            .height = unit(18),
                            .width = unit(18)})});
    return ui::Positioned(
        {.top = unit(10),
         .right = unit(19),
         .child = withTrackerSemantics(button, l10n.accessibilityMenstruationPause(),
                                       [screen] { runtime::unawaited(screen->onMenstruationButtonTap(), "menstruation"); },
                                       {.toggled = on})});
  }

  // One dot for each card, the shown one wider and brighter. With v going from 0 to 1, the width
  // goes from 6 to 16 units and the opacity from 0.3 to 0.9.
  static ui::WidgetPtr dots(HabitsScreenOldState& s, int count) {
    ui::WidgetList out;
    for (int i = 0; i < count; ++i) {
      // Start and end of the tween are equal, so a dot appears in its final form with no opening
      // animation. When the shown card changes, the new end value makes the dot animate from where
      // it stands. The key by index lets a dot keep its animation state across rebuilds.
      double current = i == s.trendsPage() ? 1.0 : 0.0;
      // Width and colour move together over 200 ms when the shown card changes.
      out.push_back(ui::TweenAnimationBuilder<double>(
          {.tween = ui::Tween<double>(current, current),
           .duration = core::Duration::milliseconds(200),
           .builder = [](ui::BuildContext&, const double& v, const ui::WidgetPtr&) -> ui::WidgetPtr {
             return ui::Container(
                 {.decoration = ui::BoxDecoration{.color = kWhite.withOpacity(0.3 + 0.6 * v),
                                                  .borderRadius = ui::BorderRadius::circular(unit(3))},
                  .width = unit(6 + 10 * v),
                  .height = unit(kTrendDots),
                  .margin = ui::EdgeInsets::symmetric(unit(3), 0)});
           },
           .key = ui::Key("trend_dot_" + std::to_string(i))}));
    }
    return ui::Row({.children = std::move(out), .mainAxisAlignment = ui::MainAxisAlignment::center});
  }

  static ui::WidgetPtr duaaCard(ui::BuildContext& context) {
    const auto& l10n = *AppLocalizations::of(context);
    ui::TextStyle verse{.color = kAccent, .fontSize = Dimensions::fontSize20(), .fontFamily = "Amiri"};
    ui::TextStyle meaning = rowText(kAccent.withOpacity(0.3));
    meaning.fontSize = Dimensions::fontSize11();
    ui::WidgetPtr c = ui::Container(
        {.alignment = ui::Alignment::center(),
         .decoration = ui::BoxDecoration{.color = kCard, .borderRadius = ui::BorderRadius::circular(unit(16))},
         .margin = ui::EdgeInsets::symmetric(unit(24), 0),
         .child = ui::Column({.children = {ui::Text(kDuaaVerse, {.style = verse, .textAlign = ui::TextAlign::center}),
                                           ui::SizedBox({.height = unit(2)}),
                                           ui::Text(l10n.callOnMeVerse(), {.style = meaning, .textAlign = ui::TextAlign::center})},
                              .mainAxisAlignment = ui::MainAxisAlignment::center,
                              .mainAxisSize = ui::MainAxisSize::min})});
    // This icon is part of the card and is drawn regardless of showNewFeatureIndicator, which
    // controls just the one on the week card.
    return ui::Stack({.children = {c, ui::Positioned({.top = unit(6),
                                                      .right = unit(30),
                                                      .child = ImageAssetWidget({.assetName = "New_feature_icon.png",
                                                                                 .height = unit(15)})})}});
  }

  // The strip of cards at the foot, four of them or five with the banner. The banner goes first
  // and moves the others up by one: the week card is page 0 without it and page 1 with it.
  // trendsPage counts in this shifted order, so code that relies on a fixed card index has to
  // allow for the banner.
  static ui::WidgetPtr trendsWidget(HabitsScreenOldState& s, ui::BuildContext& context) {
    const auto& l10n = *AppLocalizations::of(context);
    ui::WidgetList cards;
    if (s.showMtnBanner()) {
      cards.push_back(ui::Padding({.padding = ui::EdgeInsets::symmetric(unit(24), 0),
                                   .child = MtnBannerLaylatulQadr({.showCloseButton = true, .placement = "tracker"})}));
    }
    ui::WidgetPtr week = DayViewMetricOld({});
    if (s.showNewFeatureIndicator()) {
      week = ui::Stack({.children = {week, ui::Positioned({.top = unit(6),
                                                           .right = unit(30),
                                                           .child = ImageAssetWidget({.assetName = "New_feature_icon.png",
                                                                                      .height = unit(15)})})}});
    }
    cards.push_back(week);
    cards.push_back(PrayerTrendsMetricOld({.trackerManager = std::make_shared<TrackerManager>()}));
    cards.push_back(FastingTallyTrackerOld(s.currentPage()));
    cards.push_back(duaaCard(context));
    // Counted before the cards are moved into the pager below, since a moved-from list can no
    // longer be relied on for its size. The dots have to match the number of pages exactly.
    int count = int(cards.size());
    HabitsScreenOldState* screen = &s;
    ui::WidgetPtr strip = ui::Column(
        {.children = {dots(s, count), ui::SizedBox({.height = unit(kTrendGap)}),
                      ui::SizedBox({.height = unit(kTrendCards),
                                    .child = ui::PageView({.controller = &s.trendsPageController(),
                                                           .onPageChanged = [screen](int p) { screen->onTrendsPageChanged(p); },
                                                           .children = std::move(cards)})}),
                      ui::SizedBox({.height = unit(kTrendFoot)})},
         .mainAxisAlignment = ui::MainAxisAlignment::end});
    // A tap on the strip opens the analytics sheet, while horizontal swipes still turn the cards.
    // The children's semantics are kept so that the cards' contents can still be read out.
    return ui::Positioned({.left = 0,
                           .right = 0,
                           .bottom = 0,
                           .child = withTrackerSemantics(strip, l10n.trackerAnalyticsTitle(),
                                                         [screen] { runtime::unawaited(screen->openAnalyticsModal(), "analytics"); },
                                                         {.excludeSemantics = false})});
  }
};

namespace {

// Loads the fasting data of one day page and keeps it current. It subscribes to the manager by
// hand, so a change triggers a new load and not merely a rebuild with the old lists.
class OldDayPageState : public ui::State<OldDayPage> {
 public:
  void initState() override {
    manager_ = ui::maybeRead<FastingTrackerManager>(context());
    // Subscribed before the first load, so a change that arrives while that load is running starts
    // another one and is not missed.
    if (manager_) listener_ = manager_->addListener([this] { load(); });
    load();
  }
  void dispose() override {
    // Needed because the callback holds this state: a notification after disposal would otherwise
    // call load on a destroyed object.
    if (manager_) manager_->removeListener(listener_);
  }
  ui::WidgetPtr build(ui::BuildContext& context) override {
    // Shown just until the first load is done. Later loads leave the old lists in place while they
    // run, so a change to the tracker does not make the rows flicker.
    if (!fasts_) return ui::Center({.child = ui::CircularProgressIndicator({.color = kAccent})});
    auto* s = widget().screen;
    return ui::ListView({.padding = ui::EdgeInsets::symmetric(0, unit(20)),
                         .children = HabitsOldViews::dayRows(*s, context, *widget().excused, *fasts_)});
  }

 private:
  // Reads the three fast lists and swaps them in together. Without a manager there is nothing to
  // wait for: empty lists are set directly, with no setState, because in that case the call comes
  // from initState and the first build is still ahead.
  void load() {
    if (!manager_) {
      fasts_ = DayFasts{};
      return;
    }
    platform::HijriDate h = widget().screen->hijriDateForCurrentPage();
    // Numbers the loads so that just the newest may deliver. If loads 1 and 2 overlap and 1
    // finishes last, it finds generation_ at 2 and drops its result, which would otherwise
    // overwrite newer data.
    int64_t generation = ++generation_;
    runtime::unawaited(
        [](OldDayPageState* self, std::weak_ptr<void> alive, FastingTrackerManager* m, platform::HijriDate h,
           int64_t generation) -> runtime::Future<void> {
          // The three reads are requested before the first is awaited, so none of the requests has
          // to wait for another's answer. The Hijri date was taken before this point, so the white
          // fasts belong to the month shown when the load began.
          auto missed = m->fastingDays();
          auto shawwal = m->shawwalFastingDays();
          auto white = m->getWhiteFastingDays(h.year, h.month);
          DayFasts f;
          f.missed = co_await std::move(missed);
          f.shawwal = co_await std::move(shawwal);
          f.white = co_await std::move(white);
          // The token has to be tested first: the other two conditions read through self, which
          // may be gone by now.
          if (alive.expired() || !self->mounted() || generation != self->generation_) co_return;
          self->setState([&] { self->fasts_ = std::move(f); });
        }(this, lifetime(), manager_, h, generation),
        "tracker day fasts");
  }
  FastingTrackerManager* manager_ = nullptr;
  runtime::ChangeNotifier::ListenerId listener_ = 0;
  // Empty means not loaded yet, which is different from loaded with no fasts; build shows the
  // spinner for the first and the plain prayer rows for the second.
  std::optional<DayFasts> fasts_;
  int64_t generation_ = 0;
};

}  // namespace

std::unique_ptr<ui::StateBase> OldDayPage::createState() const { return std::make_unique<OldDayPageState>(); }

// --- the state's view steps ---

runtime::Future<void> HabitsScreenOldState::showCelebration() {
  // Taken before the dialog opens, so the event names the day that was being marked even if the
  // page changes afterwards.
  std::string date = pageMoment();
  co_await ui::showDialog(context(), {.builder = [date](ui::BuildContext&) -> ui::WidgetPtr { return OldTrackerCelebration(date); },
                                      .barrierDismissible = false,
                                      .barrierColor = ui::Color(0x00000000),
                                      .useSafeArea = false});
}

// Asks the manager to switch the mode and then takes over what the manager reports, rather than
// flipping the local flag. If the switch does not go through, the screen therefore still shows the
// manager's state. Without a manager, or when unmounted, nothing happens.
runtime::Future<void> HabitsScreenOldState::toggleMenstruationMode() {
  auto alive = lifetime();
  auto* manager = mounted() ? ui::maybeRead<MenstruationStateManager>(context()) : nullptr;
  if (!manager) co_return;
  co_await manager->toggle(MenstruationCaller{.context = &context(), .alive = alive});
  if (alive.expired() || !mounted()) co_return;
  setState([&] { isMenstruating_ = manager->isEnabled(); });
}

// The button's tap. The first time the explanation is due, it opens the info sheet as well, but
// does not wait for it, so the toggle at the end runs in either case and may proceed while the
// sheet is up.
runtime::Future<void> HabitsScreenOldState::onMenstruationButtonTap() {
  if (vibrateEnabled()) ZandrelHaptics::light(context());
  if (!isMenstruating_ && showMenstruationInfoModal_) {
    // Cleared before the sheet is opened, so a quick second tap goes straight to the toggle. The
    // date is kept in memory at once and stored without waiting, so a slow write does not hold up
    // the sheet.
    setState([&] { showMenstruationInfoModal_ = false; });
    shownMenstruationInfoModalDate_ = core::DateTime::now().toLocal().toIso8601String();
    runtime::unawaited(platform::SharedPrefs::instance().setString("shownMenstruationInfoModalDate", shownMenstruationInfoModalDate_),
                       "menstruation info date");
    runtime::unawaited(AnalyticsService::instance().track(AnalyticsEvent::menstruationInfoModalViewed), "menstruation info event");
    showOldTrackerSheet(context(), [](ui::BuildContext&) -> ui::WidgetPtr { return MenstruationInfoModal(); });
  }
  co_await toggleMenstruationMode();
}

// Lets the user pick a day and jumps to its page. If today is 10 March and the page is three past
// today's, the dialog opens on 13 March; its first day is the one of page 0 and its last is 1
// January of next year. Cancelling leaves the page as it is.
runtime::Future<void> HabitsScreenOldState::showDateDialog() {
  if (!mounted()) co_return;
  auto alive = lifetime();
  core::DateTime now = core::DateTime::now().toLocal();
  core::DateTime today = core::DateTime::local(now.year(), now.month(), now.day());
  // Calendar days throughout, so that a 23- or 25-hour day in between lands on the right date.
  core::DateTime initial = addCalendarDaysKeepingTime(now, currentPage_ - oldTodayPage());
  core::DateTime first = addCalendarDays(today, -oldTodayPage());
  core::DateTime last = core::DateTime::local(now.year() + 1, 1, 1);
  auto picked = co_await showHijriDatePickerDialog(context(), {.initialDate = initial, .firstDate = first, .lastDate = last});
  if (alive.expired() || !mounted() || !picked) co_return;
  // The page is worked out from the same moment that set the dialog's range, so the two agree even
  // if midnight passes while the dialog is open.
  jumpToPage(trackerPageForDate(picked->toLocal(), now));
}

// Opens the analytics sheet through the services hook, which may be unset; the rest then runs
// without a sheet. The new-feature mark is passed to the sheet while still on and is cleared after
// it closes, and just when the streak badges are enabled.
runtime::Future<void> HabitsScreenOldState::openAnalyticsModal() {
  if (!mounted()) co_return;
  auto alive = lifetime();
  runtime::unawaited(AnalyticsService::instance().trackWithMap(AnalyticsEvent::analyticsModalOpened, {{"date", pageMoment()}}),
                     "analytics modal event");
  if (showNewFeatureIndicator_) {
    runtime::unawaited(AnalyticsService::instance().trackWithMap(AnalyticsEvent::newFeatureIndicatorTapped,
                                                                 {{"feature_name", "streak_badges"}}),
                       "new feature event");
  }
  if (services_->openAnalyticsModal) co_await services_->openAnalyticsModal(context(), currentPage_, showNewFeatureIndicator_);
  if (alive.expired() || !mounted()) co_return;
  if (showNewFeatureIndicator_ && FeatureFlagManager::isEnabled(FeatureFlag::streakBadges)) handleIconVisibility();
}

// Hides the mark at once and remembers it for later starts. It calls setState, so callers must
// have made sure the screen is still mounted, as openAnalyticsModal does after its await.
void HabitsScreenOldState::handleIconVisibility() {
  setState([&] { showNewFeatureIndicator_ = false; });
  runtime::unawaited(platform::SharedPrefs::instance().setBool("newFeatureBadgesSeen", true), "newFeatureBadgesSeen");
}

bool HabitsScreenOldState::vibrateEnabledForViews() const { return vibrateEnabled(); }

// Refreshes the fields the views read, then stacks the layers. The order matters: names, clock
// style and statuses have to be set before body is built, because the rows take them straight from
// this state. Watching the managers is what brings a change of language, prayer times or Orvessa
// here.
ui::WidgetPtr HabitsScreenOldState::build(ui::BuildContext& context) {
  auto* language = ui::maybeWatch<LanguageManager>(context);
  bool rtl = language && language->isRightToLeft();
  if (const auto* l10n = AppLocalizations::of(context)) {
    // The order is the prayer index 0 to 4 used by habitKey and the status list, so it must not be
    // changed on its own. Rebuilding it each time keeps the names in step with the language.
    prayerNames_ = {l10n->fajr(), l10n->dhuhr(), l10n->asr(), l10n->maghrib(), l10n->isha()};
  }
  auto* manager = ui::maybeWatch<PrayerTimeManager>(context);
  auto forced = PrayerTimeManager::militaryTimeDebugOverride();
  // The debug override wins, then the manager's setting; with neither, the 24-hour clock is used.
  isMilitaryTime_ = forced ? *forced : (manager ? manager->militaryTime() : true);
  auto* orvessa = ui::maybeWatch<OrvessaStateManager>(context);
  // The date comparison catches a shown day that changed without a reload, where the list is full
  // but belongs to another day. Without it, the rows would pair the new day's keys with the old
  // day's statuses.
  if (prayersCompleted_.empty() || loadedViewDate_ != currentViewDate()) fillPrayerCompletionInts();
  // The excused prayers are asked for at every build, for the shown day alone (the only keys its
  // rows look up; the manager answers from memory while the store stands still); a changed list
  // rebuilds. A store that answers at once gives them to this very build.
  int64_t generation = ++excusedGeneration_;
  const core::DateTime shownDay = currentViewDate();
  runtime::unawaited(
      [](HabitsScreenOldState* self, std::weak_ptr<void> alive, int64_t generation,
         core::DateTime day) -> runtime::Future<void> {
        std::vector<std::string> keys = co_await self->menstruationManager_->getMenstruationPrayersBetween(day, day);
        // A later build raises the generation, so an answer to an earlier one is dropped; this
        // keeps the keys of a day already left from replacing those of the day now shown.
        if (alive.expired() || !self->mounted() || generation != self->excusedGeneration_) co_return;
        // This is what ends the cycle: each build asks, and a setState causes another build, so an
        // unchanged answer must not call it. The very first answer still passes even if it is an
        // empty list, because an optional without a value differs from an empty one.
        if (self->excused_ == keys) co_return;
        // Built before the keys are moved away just below. The list stays for the comparison with
        // the next answer and the set serves the rows' lookups, so both have to be replaced
        // together.
        auto set = std::make_shared<const std::set<std::string>>(keys.begin(), keys.end());
        self->setState([&] {
          self->excused_ = std::move(keys);
          self->excusedSet_ = std::move(set);
        });
      }(this, lifetime(), generation, shownDay),
      "excused prayers");
  // The rows cannot tell an excused prayer from a normal one before the first answer, so none are
  // shown until then. It also guarantees that excusedSet_ is set past this line, which the day
  // pages rely on when they dereference it.
  if (!excused_) return PageWidget({.child = ui::Center({.child = ui::CircularProgressIndicator({.color = kAccent})}), .bottom = true});
  // Later layers lie on top and are offered taps first, so body has to be the first and the corner
  // buttons come after it.
  ui::WidgetList layers{HabitsOldViews::body(*this, context, rtl, excusedSet_, orvessa), HabitsOldViews::menstruationWidget(*this, context)};
  ui::WidgetPtr fasting = ui::Positioned(
      {.top = unit(kFastingIconTop),
       .right = unit(kFastingIconRight),
       .child = FastingTrackerIconWidget({.pageIndex = currentPage_, .infoDue = false, .previousDesign = true})});
  // The corner buttons keep their places in both directions; right to left they are read from the right.
  if (rtl) layers.push_back(fasting);
  // Shown just in the menstruation mode. It sits between the two possible places of the fasting
  // button, so it follows that button right to left and precedes it left to right; the positions
  // on screen do not depend on this.
  if (isMenstruating_) layers.push_back(positionedTrackerInfoWidget());
  if (!rtl) layers.push_back(fasting);
  // Added last, so the strip lies above the page and receives its own swipes and taps; body has
  // left the matching room free beneath it.
  layers.push_back(HabitsOldViews::trendsWidget(*this, context));
  return PageWidget({.child = ui::Stack({.children = std::move(layers), .fit = ui::StackFit::expand}), .bottom = true});
}

}  // namespace tessarin
