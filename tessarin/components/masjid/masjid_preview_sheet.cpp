/*
 * Shows one mosque in a tall bottom sheet, with a map on top and a scrolling timetable below, and
 * reports whether the user chose to add it. The arrows and the today chip change a single day
 * index, from which each build derives the date and everything that depends on it. Access is tied
 * to an epoch: day changes and adding need it to be current, and the sheet closes itself when it
 * ends. Every way out through the sheet's own code passes through choose(), which answers once.
 * show() opens the sheet as a route and checks the epoch again after the answer.
 */
#include "tessarin/components/masjid/masjid_preview_sheet.h"

#include <any>
#include <array>

#include "core/time_zone.h"
#include "runtime/scope.h"
#include "runtime/timer.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/backend/managers/masjid/masjid_manager.h"
#include "tessarin/backend/managers/masjid/masjid_timetables_service.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/backend/prayer/solar_day_night.h"
#include "tessarin/components/date_header/date_header.h"
#include "tessarin/components/masjid/masjid_map_view.h"
#include "tessarin/components/masjid/masjid_page_actions.h"
#include "tessarin/components/masjid/masjid_report_sheet.h"
#include "tessarin/components/masjid/masjid_timetable_list.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/widgets/zandrel_text_styles.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_view.h"

namespace tessarin {
namespace {

// This and the row height below are reference sizes; both go through u() before use.
constexpr double kMapHeight = 220;  // at the 852-point reference
constexpr double kSourceRowHeight = 44;

double u(double v) { return Dimensions::dynamicSizeOf(v); }

// Holds the day being viewed and the closing state; the mosque, the epoch and the night setting
// are read from the widget on each build.
class MasjidPreviewSheetState : public ui::State<MasjidPreviewSheet> {
 public:
  void initState() override {
    // The sheet opens on today, using the same index that build() later subtracts to get the
    // offset.
    dayIndex_ = AdditionalPrayersService::calendarStartIndex();
    lastMinute_ = minuteNow();
    // Checks every second but rebuilds only when the minute has changed, so the displayed time
    // turns at most a second late without a rebuild each second.
    timer_ = runtime::Timer::periodic(core::Duration::seconds(1), [this](runtime::Timer&) {
      int64_t minute = minuteNow();
      if (minute == lastMinute_ || !mounted()) return;
      lastMinute_ = minute;
      setState([] {});
    });
  }
  // An unchanged service returns early, which keeps a second listener from being added on later
  // dependency changes.
  void didChangeDependencies() override {
    auto* access = ui::maybeRead<MasjidTimetablesService>(context());
    if (access == access_) return;
    // Needs the old pointer and token, so it must run before both are overwritten.
    stopFollowing();
    access_ = access;
    accessAlive_ = access ? access->lifetime() : std::weak_ptr<void>();
    if (access_) listener_ = access_->addListener([this] { onAccessChanged(); });
  }
  // The timer and the listener capture this and must not outlive the state.
  void dispose() override {
    timer_.cancel();
    stopFollowing();
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const auto& a = widget().args;
    const MasjidSummary& m = a.mosque;
    // Read again on each build, so a sheet left open past the change of day keeps its chosen day
    // while the offset moves, for instance from 0 to -1.
    const int64_t today = AdditionalPrayersService::calendarStartIndex();
    core::DateTime now = MasjidLocalClock::localNow(m);
    // dayIndex_ is absolute and the offset relative: an index two above today's gives 2, and
    // dateAtOffset() turns that into a date for the mosque.
    int offset = static_cast<int>(dayIndex_ - today);
    core::DateTime date = MasjidLocalClock::dateAtOffset(m, offset);
    auto* theme = ui::maybeRead<ThemeManager>(context);
    // alwaysNight wins; otherwise the mosque's own position and zone decide, with the app theme as
    // the fallback.
    bool night = a.alwaysNight || MasjidPreviewSheet::nightAt(m, theme && theme->isNight());
    const std::string zone = MasjidLocalClock::zoneOf(m).name();
    // Sunset matters only for today's page; it is passed to the Hijri date as isIslamicNight, and
    // other days pass false.
    bool afterSunset = offset == 0 && SolarDayNight::isAfterSunsetAt(zone, m.lat, m.lng);

    const auto& colors = MasjidPreviewSheet::gradientColors(night);
    const auto& stops = MasjidPreviewSheet::gradientStops(night);
    ui::Size screen = ui::MediaQuery::sizeOf(context);
    ui::EdgeInsets insets = ui::MediaQuery::paddingOf(context);
    // Takes 96.5 % of the screen between the insets: 852 high with insets of 59 and 34 leaves 759,
    // so the sheet is about 732.
    double height = 0.965 * (screen.height - insets.top - insets.bottom);
    double mapHeight = u(kMapHeight);
    ui::Color ink = night ? ui::Color(0xFFFFFFFF) : ZandrelColor::navy;
    ui::Color source = night ? ZandrelColor::peach : ZandrelColor::sheetNavy;
    auto* manager = ui::maybeRead<MasjidManager>(context);
    auto* prayers = ui::maybeRead<PrayerTimeManager>(context);
    // The debug override, when set, comes before the user's setting; without a manager the clock
    // is not military.
    bool military = PrayerTimeManager::militaryTimeDebugOverride().value_or(prayers && prayers->militaryTime());

    // fadeTo is the sheet's gradient colour at the map's lower edge, so the map runs into the
    // background without a seam. For a map of 220 in a sheet of 732 that is position 0.30. The
    // test on height avoids dividing by zero. controlsTopInset comes to 64 and includes the 12
    // points of padding around the pills below, so the two should change together.
    ui::WidgetPtr map = MasjidMapView({.masjid = m,
                                       .showRoute = true,
                                       .focus = true,
                                       .userPosition = manager ? manager->userPosition() : std::nullopt,
                                       .isNight = night,
                                       .fadeTo = gradientColorAt(colors, stops, height > 0 ? mapHeight / height : 0),
                                       .pillBackground = MasjidMapHeader::pillBackground(night),
                                       .pillForeground = ink,
                                       .pinColor = night ? ui::Color(0xFFFFFFFF) : ZandrelColor::sheetNavy,
                                       .pinGlyphColor = night ? std::optional(ZandrelColor::navy) : std::nullopt,
                                       // The map's own controls stand below the Cancel and add pills.
                                       .controlsTopInset = 12.0 + 44 + 8,
                                       .showsDirectionsControl = true,
                                       .height = mapHeight,
                                       .key = ui::Key("masjid_map_" + m.id)});
    // Cancel goes straight to choose(), so it works even after the epoch has ended; adding goes
    // through add(), which checks it.
    ui::WidgetPtr pills = ui::Padding(
        {.padding = ui::EdgeInsets::all(12),
         .child = ui::Row({.children = {MasjidMapPill({.label = l10n.masjidPreviewCancel(),
                                                       .background = MasjidMapHeader::pillBackground(night),
                                                       .foreground = ink,
                                                       .onTap = [this] { choose(false); },
                                                       .key = ui::Key("masjid_preview_cancel")}),
                                        MasjidMapPill({.label = l10n.masjidNearbyAdd(),
                                                       .background = MasjidMapHeader::pillBackground(night),
                                                       .foreground = ink,
                                                       .onTap = [this] { add(); },
                                                       .key = ui::Key("masjid_preview_add")})},
                           .mainAxisAlignment = ui::MainAxisAlignment::spaceBetween})});

    // Tapping the chip returns to today, and does nothing if that page is already shown.
    ui::WidgetPtr chip = ui::SizedBox(
        {.height = u(kSourceRowHeight),
         .child = ui::Center({.child = TodayWidget({.borderColor = source.withOpacity(0.5),
                                                    .pageIndex = dayIndex_,
                                                    .isNightTheme = night,
                                                    .masjidName = m.displayName(),
                                                    .onTap = [this, today] { moveTo(today); },
                                                    .maxLabelWidth = screen.width - u(160),
                                                    .colorOverride = source,
                                                    .key = ui::Key("masjid_preview_today")})})});

    // The timetable receives the names in this fixed order, with sunrise in second place.
    std::array<std::string, 6> names{l10n.fajr(), l10n.sunrise(), l10n.dhuhr(), l10n.asr(), l10n.maghrib(), l10n.isha()};
    // The timetable gets its day from dayOf when the caller supplied one, otherwise none. The page
    // actions get no onAdd, so they show no second add pill beside the one on the map, and they
    // become inactive as soon as ownsAccess() is false.
    ui::WidgetList content{
        chip,
        dateRow(context, l10n, date, night, source, afterSunset),
        MasjidTimetableList({.masjid = m,
                             .date = date,
                             .isToday = offset == 0,
                             .isNight = night,
                             .isLargeScreen = Device::get().isLargeScreen,
                             .militaryTime = military,
                             .ink = ink,
                             .now = now,
                             .accessEpoch = a.epoch,
                             .day = a.dayOf ? a.dayOf(date) : std::nullopt,
                             .prayerNames = names,
                             .onRowTap = MasjidReportSheet::rowTap(context, a.epoch, m, MasjidReportSurface::preview),
                             .key = ui::Key("masjid_preview_timetable")}),
        MasjidPageActions({.mosque = m,
                           .epoch = a.epoch,
                           .surface = MasjidReportSurface::preview,
                           .isNight = night,
                           .active = ownsAccess()}),
        ui::SizedBox({.height = u(24)}),
    };
    // Only this part scrolls; the map and its pills stay in place above it.
    ui::WidgetPtr body = ui::SingleChildScrollView(
        {.padding = ui::EdgeInsets::symmetric(u(20), 0),
         .child = ui::Column({.children = std::move(content), .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});

    // The fixed height lets the Expanded body take what the map leaves. The clip rounds the top
    // corners of map and gradient together.
    ui::WidgetPtr sheet = ui::SizedBox(
        {.height = height,
         .child = ui::ClipRRect(
             {.borderRadius = ui::BorderRadius::vertical(ui::Radius::circular(u(24)), {}),
              .child = ui::Container(
                  {.decoration = ui::BoxDecoration{.gradient = ui::LinearGradient{.begin = ui::Alignment::topCenter(),
                                                                                  .end = ui::Alignment::bottomCenter(),
                                                                                  .colors = colors,
                                                                                  .stops = stops}},
                   .child = ui::Column({.children = {ui::SizedBox({.height = mapHeight,
                                                                   .child = ui::Stack({.children = {map, pills}})}),
                                                     ui::Expanded({.child = body})}}),
                   .key = ui::Key("masjid_preview_sheet")})})});
    // The label names the sheet for the screenshot scope around it.
    return ScreenshotScope({.labels = {{"sheet", "masjid_preview"}}, .child = sheet});
  }

 private:
  // Whole minutes since the epoch, by integer division: 119 s gives 1 and 120 s gives 2. Only a
  // change in the value matters to the timer.
  static int64_t minuteNow() { return core::DateTime::now().microsecondsSinceEpoch() / 60'000'000; }

  // The gate for day changes and for adding. It also turns false once an answer is given, so taps
  // while the sheet is leaving have no effect.
  bool ownsAccess() const { return !done_ && access_ && access_->isCurrentAccessEpoch(widget().args.epoch); }

  // Lays out the two arrows around the Gregorian and Hijri dates; both dates are given the same
  // date, so they cannot show different days.
  ui::WidgetPtr dateRow(ui::BuildContext& context, const AppLocalizations& l10n, const core::DateTime& date, bool night,
                        ui::Color color, bool afterSunset) {
    bool rtl = ui::Directionality::of(context) == ui::TextDirection::rtl;
    bool tablet = Device::get().isLargeScreen;
    auto arrow = [&](bool previous) {
      // Previous uses the left arrow in left-to-right text and the right arrow in right-to-left
      // text. Only the picture is swapped; previous still means one day less.
      std::string asset = (previous != rtl) ? "left_arrow.svg" : "right_arrow.svg";
      int delta = previous ? -1 : 1;
      // One closure serves both the detector and the Semantics node, because excludeSemantics
      // hides the detector from screen readers. The box of at least 44 by 44 with opaque hit
      // testing makes the space around the small icon tappable too.
      auto tap = [this, delta] { step(delta); };
      return ui::Semantics(
          {.label = previous ? l10n.accessibilityPreviousDay() : l10n.accessibilityNextDay(),
           .button = true,
           .onTap = tap,
           .excludeSemantics = true,
           .child = ui::GestureDetector(
               {.onTap = tap,
                .behavior = ui::HitTestBehavior::opaque,
                .child = ui::ConstrainedBox(
                    {.constraints = ui::BoxConstraints{.minWidth = 44, .minHeight = 44},
                     .child = ui::Center({.widthFactor = 1.0, .heightFactor = 1.0,
                                          .child = DateToggleIcon({.isNightTheme = night, .asset = asset,
                                                                   .colorOverride = color})})}),
                .key = ui::Key(previous ? "masjid_preview_previous_day" : "masjid_preview_next_day")})});
    };
    // scaleDown shrinks a long date to fit between the arrows but does not enlarge a short one.
    ui::WidgetPtr dates = ui::Column(
        {.children = {ui::FittedBox({.fit = ui::BoxFit::scaleDown,
                                     .child = CurrentDateWidget({.pageIndex = dayIndex_, .isNightTheme = night,
                                                                 .isTablet = tablet, .colorOverride = color,
                                                                 .date = date})}),
                      HijriDateWidget({.pageIndex = dayIndex_,
                                       .isNightTheme = night,
                                       .isTablet = tablet,
                                       .showYear = true,
                                       .textColor = color,
                                       .date = date,
                                       .isIslamicNight = afterSunset,
                                       .hideIndicator = true})},
         .mainAxisSize = ui::MainAxisSize::min});
    return ui::Row({.children = {arrow(true), ui::Expanded({.child = dates}), arrow(false)}});
  }

  // Moves one day back or forward. Index 0 is the lowest page, and a refused step gives no haptic;
  // no upper limit is applied here.
  void step(int delta) {
    if (!ownsAccess()) return;
    int64_t next = dayIndex_ + delta;
    if (next < 0) return;
    ZandrelHaptics::light(context());
    moveTo(next);
  }
  // Skips the rebuild when the day is unchanged. It does not check for a negative index, so
  // callers must pass a valid one, as step() does.
  void moveTo(int64_t index) {
    if (!ownsAccess() || index == dayIndex_) return;
    setState([this, index] { dayIndex_ = index; });
  }
  // The epoch is checked here because choose() does not check it.
  void add() {
    if (!ownsAccess()) return;
    ZandrelHaptics::medium(context());
    choose(true);
  }
  // The single exit. The answer goes to onChoice when the host gave one; otherwise the route is
  // popped with it.
  void choose(bool add) {
    if (done_) return;
    // Set before the answer is handed on, so a second tap, or a call made from inside the
    // callback, is ignored.
    done_ = true;
    if (widget().args.onChoice) {
      widget().args.onChoice(add);
    } else {
      // The value must be held as a plain bool, since show() reads it back with any_cast<bool>.
      ui::Navigator::maybePop(context(), std::any(add));
    }
  }
  // Once the epoch is over the sheet answers nothing more and leaves after the frame, once.
  void onAccessChanged() {
    // closing_ keeps repeated notices from queuing more than one close.
    if (!mounted() || done_ || closing_ || !access_) return;
    if (access_->isCurrentAccessEpoch(widget().args.epoch)) return;
    closing_ = true;
    // Leaving is put off until the frame is over, because the notice may arrive in the middle of a
    // build. If the user cancels in the meantime, done_ makes this call do nothing.
    ui::Binding::instance().addPostFrameCallback([this, alive = scope().token()](core::Duration) {
      if (!alive.expired() && mounted()) choose(false);
    });
    ui::Binding::instance().scheduleFrame();
  }
  // Removes the listener only from a service that is still alive and not disposed of; clearing the
  // pointer makes a second call harmless and ownsAccess() false.
  void stopFollowing() {
    if (access_ && !accessAlive_.expired() && !access_->isDisposed()) access_->removeListener(listener_);
    access_ = nullptr;
  }

  MasjidTimetablesService* access_ = nullptr;
  // Tells whether access_ still points at a living service; the pointer alone cannot.
  std::weak_ptr<void> accessAlive_;
  runtime::ChangeNotifier::ListenerId listener_ = 0;
  runtime::Timer timer_;
  // An absolute day index, not an offset from today.
  int64_t dayIndex_ = 0;
  int64_t lastMinute_ = 0;
  bool done_ = false;
  // Set when an automatic close is queued, whereas done_ means an answer has been given.
  bool closing_ = false;
};

}  // namespace

std::unique_ptr<ui::StateBase> MasjidPreviewSheet::createState() const { return std::make_unique<MasjidPreviewSheetState>(); }

// Two colours for two stops: this list and gradientStops() must keep the same length. The static
// vectors make it valid to return references.
const std::vector<ui::Color>& MasjidPreviewSheet::gradientColors(bool night) {
  static const std::vector<ui::Color> kNight{ui::Color(0xFF031831), ZandrelColor::sheetNavy};
  static const std::vector<ui::Color> kDay{ui::Color(0xFFC5DFF1), ui::Color(0xFFFFFFFF)};
  return night ? kNight : kDay;
}

// At night the first colour holds down to 30 % of the height and the second starts at 60 %; by day
// the blend runs from 10 % to 37 %.
const std::vector<double>& MasjidPreviewSheet::gradientStops(bool night) {
  static const std::vector<double> kNight{0.3, 0.6};
  static const std::vector<double> kDay{0.1, 0.37};
  return night ? kNight : kDay;
}

// Judges night at the mosque rather than at the user, so a mosque in a distant zone can appear
// dark while the app is light.
bool MasjidPreviewSheet::nightAt(const MasjidSummary& mosque, bool fallback) {
  return SolarDayNight::isNightAt(fallback, mosque.lat, mosque.lng, std::nullopt, MasjidLocalClock::zoneOf(mosque).name());
}

// Completes with true only if the user chose to add and the same epoch is still current when the
// sheet has closed.
runtime::Future<bool> MasjidPreviewSheet::show(ui::BuildContext& context, const MasjidSummary& mosque, int64_t epoch,
                                               bool alwaysNight) {
  auto* access = ui::maybeRead<MasjidTimetablesService>(context);
  if (!access || !access->isCurrentAccessEpoch(epoch)) co_return false;
  // The token and the copy of the mosque are taken before the wait, since neither the service nor
  // the caller's reference is certain to outlast the sheet.
  std::weak_ptr<void> alive = access->lifetime();
  MasjidSummary m = mosque;
  auto opening = ui::showModalBottomSheet(
      context, {.builder = [m, epoch, alwaysNight](ui::BuildContext&) {
                  return MasjidPreviewSheet({.mosque = m, .epoch = epoch, .alwaysNight = alwaysNight});
                },
                .backgroundColor = ui::Color(0x00000000),
                .elevation = 0.0,
                .isScrollControlled = true,
                .routeSettings = {.name = "masjid_preview"}});
  std::any answer = co_await opening;
  // The pointer form of any_cast gives null instead of throwing when the route ended without a
  // bool, and that counts as not adding.
  const bool* add = std::any_cast<bool>(&answer);
  // The order matters: alive is tested before access is dereferenced.
  co_return add && *add && !alive.expired() && access->isCurrentAccessEpoch(epoch);
}

}  // namespace tessarin
