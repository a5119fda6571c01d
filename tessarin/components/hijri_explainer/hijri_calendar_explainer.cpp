/*
 * Decides when to explain the change of Hijri date at maghrib, and draws the sheet that does so.
 * The manager keeps a first-open time and a shown flag in shared preferences: initialize writes
 * the first, markAsShown the second, and shouldShowModal reads both. Showing the sheet does not
 * set the flag, so shouldShowModal can go on answering true until markAsShown is called. The sheet
 * takes its two dates from hijriExplainerDates and can lead on to the date adjustment.
 */
#include "tessarin/components/hijri_explainer/hijri_calendar_explainer.h"

#include "mirvex/src/prayer_times.h"
#include "platform/shared_preferences.h"
#include "tessarin/backend/managers/date_time_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/calendar/calendar_date_text.h"
#include "tessarin/utils/day_key_helper.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/navigation_state.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

constexpr ui::Color kWhite{0xFFFFFFFF};
// White at 0xB3 of 0xFF, about 70% opacity.
constexpr ui::Color kMuted{0xB3FFFFFF};

double rp(double v) { return Dimensions::dynamicSizeOf(v); }

platform::SharedPreferences& prefs() { return platform::SharedPrefs::instance(); }

bool isEvening(int prayer) {
  const auto p = mirvex::Prayer(prayer);
  // The value none counts as evening too, alongside maghrib and isha.
  return p == mirvex::Prayer::maghrib || p == mirvex::Prayer::isha || p == mirvex::Prayer::none;
}

ui::TextStyle poppins(double size, ui::FontWeight weight, ui::Color colour) {
  return ui::TextStyle{.color = colour, .fontSize = size, .fontWeight = weight, .fontFamily = "Poppins"};
}

void closeThenAdjust(ui::BuildContext& context) {
  // The navigation state is looked up before the pop, while the sheet's context is still in the
  // tree. The sheet closes first, so the adjustment does not open beneath it.
  NavigationState& navigation = NavigationState::of(context);
  ui::Navigator::of(context).pop();
  navigation.openHijriDateAdjustment();
}

}  // namespace

runtime::Future<void> HijriCalendarExplainerManager::initialize() {
  // The test is whether a stamp exists, not what it holds, so later starts leave the first time
  // untouched and the waiting period is not restarted.
  if (prefs().getInt(kFirstOpenKey)) co_return;
  co_await prefs().setInt(kFirstOpenKey, core::DateTime::now().millisecondsSinceEpoch());
}

bool HijriCalendarExplainerManager::hasBeenShown() { return prefs().getBool(kShownKey).value_or(false); }

runtime::Future<void> HijriCalendarExplainerManager::markAsShown() { co_await prefs().setBool(kShownKey, true); }

runtime::Future<bool> HijriCalendarExplainerManager::shouldShowModal(int currentPrayer, bool hijriDayAhead) {
  auto& store = prefs();
  // Either sign of evening is enough: the current prayer, or a Hijri day already ahead of the
  // civil one. These checks come before the stamp is read, so a daytime call never writes one.
  if (!isEvening(currentPrayer) && !hijriDayAhead) co_return false;
  if (store.getBool(kShownKey).value_or(false)) co_return false;
  const int64_t now = core::DateTime::now().millisecondsSinceEpoch();
  // The division drops the part hour: 71 hours 59 minutes counts as 71 and is refused, while
  // exactly 72 hours, or 259,200,000 ms, is accepted.
  if (auto stamp = store.getInt(kFirstOpenKey)) {
    // A clock set back before the stamp gives a negative count: not yet.
    co_return (now - *stamp) / 3'600'000 >= 72;
  }
  // Without a stamp the 72 hours start now, so this call answers no even in the evening. This
  // covers a call made before initialize has stored its time.
  co_await store.setInt(kFirstOpenKey, now);
  co_return false;
}

HijriExplainerDates hijriExplainerDates(const core::DateTime& now, bool afterMaghrib, int64_t hijriOffset) {
  // Calendar days, so an evening before a clock change does not skip a Hijri day.
  const core::DateTime day = localMidnightOf(now.toLocal());
  // After maghrib the Hijri day already belongs to the next civil day. On the evening of 10 March,
  // current is converted from 11 March and next from 12 March; before maghrib they come from 10
  // and 11 March. Each date is converted separately, so next rolls over correctly at a month's end
  // instead of being current plus one.
  const int64_t first = afterMaghrib ? 1 : 0;
  return {hijriFor(addCalendarDays(day, first), hijriOffset), hijriFor(addCalendarDays(day, first + 1), hijriOffset)};
}

ui::WidgetPtr HijriCalendarExplainerModal::build(ui::BuildContext& context) const {
  const AppLocalizations& l10n = calendarTexts(context);
  // Watching makes the sheet rebuild when a manager changes. Either may be absent from the tree:
  // then the offset is 0, or the evening is judged without prayer times.
  auto* dates = ui::maybeWatch<DateTimeManager>(context);
  auto* prayers = ui::maybeWatch<PrayerTimeManager>(context);
  const int64_t offset = dates ? dates->hijriOffset() : 0;
  const core::DateTime now = core::DateTime::now();
  // The Hijri day at the moment, as the prayers screen's line shows it.
  const bool afterMaghrib = (prayers ? prayers->hijriDayAt() : HijriDayAt::withoutTimes(now)).isEveningOf(now);
  const HijriExplainerDates pair = hijriExplainerDates(now, afterMaghrib, offset);
  const bool large = Device::get().isLargeScreen;

  ui::TextStyle lineStyle = poppins(rp(18), ui::FontWeight::w600, kWhite);
  // Reads as the full current date, a bar, a moon and then only the day number of the next date.
  // The pictures above and below it point out the two halves.
  ui::WidgetPtr line = ui::Container(
      {.padding = ui::EdgeInsets::symmetric(rp(18), rp(12)),
       .decoration = ui::BoxDecoration{.border = ui::Border::all(ZandrelColor::peach, 1.5),
                                       .borderRadius = ui::BorderRadius::circular(rp(14))},
       .child = ui::Row({.children = {ui::Text(hijriCalendarDateText(l10n, pair.current, true) + " | ", {.style = lineStyle}),
                                      SVGImage({.assetName = "tomorrow_moon.svg", .color = ZandrelColor::peach, .height = rp(16)}),
                                      ui::Text(" " + localizedCalendarDecimal(l10n, pair.next.day), {.style = lineStyle})},
                         .mainAxisSize = ui::MainAxisSize::min})});
  ui::WidgetPtr comparison = ui::Column(
      {.children = {ui::Image("assets/hijri_date_right_now.png", {.height = rp(44), .excludeFromSemantics = true}),
                    ui::SizedBox({.height = rp(6)}), line, ui::SizedBox({.height = rp(6)}),
                    ui::Image("assets/hijri_date_tonight.png", {.height = rp(44), .excludeFromSemantics = true})},
       .mainAxisSize = ui::MainAxisSize::min});

  // The label replaces the semantics of the text inside, so a screen reader announces one button
  // and does not read the words twice.
  ui::WidgetPtr adjust = ui::Semantics(
      {.label = l10n.hijriExplainerAdjust(),
       .button = true,
       .excludeSemantics = true,
       .child = ui::GestureDetector(
           {.onTap = [&context] { closeThenAdjust(context); },
            .behavior = ui::HitTestBehavior::opaque,
            .child = ui::Padding({.padding = ui::EdgeInsets::symmetric(rp(12), rp(12)),
                                  .child = ui::Text(l10n.hijriExplainerAdjust(),
                                                    {.style = poppins(rp(15), ui::FontWeight::w500, ZandrelColor::peach),
                                                     .textAlign = ui::TextAlign::center})})})});

  ui::WidgetPtr body = ui::Column(
      {.children = {ui::Container({.decoration = ui::BoxDecoration{.color = ui::Color(0x33FFFFFF),
                                                                   .borderRadius = ui::BorderRadius::circular(2)},
                                   .width = rp(36),
                                   .height = 4}),
                    ui::SizedBox({.height = rp(24)}),
                    ui::Text(l10n.hijriExplainerTitle(), {.style = poppins(large ? rp(34) : rp(28), ui::FontWeight::w700, kWhite),
                                                          .textAlign = ui::TextAlign::center}),
                    ui::SizedBox({.height = rp(12)}),
                    ui::Text(l10n.hijriExplainerDescription(),
                             {.style = poppins(rp(15), ui::FontWeight::w400, kMuted), .textAlign = ui::TextAlign::center}),
                    ui::SizedBox({.height = rp(24)}), comparison, ui::SizedBox({.height = rp(28)}),
                    ZandrelModalButton(l10n.hijriExplainerDone(), [&context] { ui::Navigator::of(context).pop(); }),
                    ui::SizedBox({.height = rp(4)}), adjust},
       .mainAxisSize = ui::MainAxisSize::min});

  // The top inset is ignored because the sheet rises from the bottom edge, while the bottom inset
  // still keeps the last button clear of the system bar. The scroll view lets large text or a
  // short screen scroll instead of overflowing.
  return ScreenshotScope(
      {.labels = {{"sheet", "hijri_calendar_explainer"}},
       .child = ui::Container(
           {.decoration = ui::BoxDecoration{.color = ZandrelColor::sheetNavy,
                                            .borderRadius = ui::BorderRadius::only(ui::Radius::circular(rp(28)),
                                                                                   ui::Radius::circular(rp(28)))},
            .child = ui::SafeArea({.top = false,
                                   .child = ui::SingleChildScrollView(
                                       {.padding = ui::EdgeInsets::only(rp(24), rp(10), rp(24), rp(16)), .child = body})})})});
}

runtime::Future<void> showHijriCalendarExplainerModal(ui::BuildContext& context) {
  // The route itself is transparent and flat, so the modal's own navy container with its rounded
  // corners is all that shows.
  co_await ui::showModalBottomSheet(
      context, {.builder = [](ui::BuildContext&) -> ui::WidgetPtr { return HijriCalendarExplainerModal(); },
                .backgroundColor = ui::Colors::transparent,
                .elevation = 0.0,
                .isScrollControlled = true});
}

}  // namespace tessarin
