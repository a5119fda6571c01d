/*
 * Works out which icon a prayer row shows, draws the row and describes it to screen readers.
 * prayerRowIcon reduces the notification settings to one PrayerRowIcon, the type PrayerTimeSlot
 * takes in its args and turns into an image beside the name and time. PrayerTimeSemantics wraps a
 * child widget with a label, a spoken value and the tap. Both widgets draw from their args and
 * change nothing in them, so a row changes when it is built with new args.
 */
#include "tessarin/screens/prayers_screen/prayer_time_slot.h"

#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/screens/prayers_screen/prayer_list_layout.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/widgets/shared_components.h"
#include "tessarin/widgets/zandrel_text_styles.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {
constexpr double kSlotLineHeight = 1.4;
}  // namespace

// The tests run from strongest to weakest: an inert row shows nothing, a reminder's double bell
// goes before the alarm, and the alarm goes before the plain icon.
PrayerRowIcon prayerRowIcon(const NotificationManager& nm, int n, bool inertRow, bool systemAllowed, bool appAllowed) {
  if (inertRow) return PrayerRowIcon::none;
  bool flags = systemAllowed && appAllowed;
  // Both arrays are indexed by n, with Fajr at 0 and Isha at 5. Night rows have numbers outside
  // that range, so the range tests below must stay to the left of the lookups, where && stops
  // before reading past the end.
  const bool allowed[] = {nm.fajrAllowed(), nm.sunriseAllowed(), nm.dhuhrAllowed(),
                          nm.asrAllowed(),  nm.maghribAllowed(), nm.ishaAllowed()};
  const bool reminder[] = {false, false, nm.dhuhrReminder(), nm.asrReminder(), nm.maghribReminder(), nm.ishaReminder()};
  if (n >= 2 && n <= 5 && flags && allowed[n] && reminder[n]) return PrayerRowIcon::doubleBell;
  if (!flags) return PrayerRowIcon::mutedBell;  // also the night rows, which have no switch of their own
  // The app flag goes before the system flag here, the reverse of this function's own parameters.
  // Both are bools, so a swap would compile without a word.
  auto icon = nm.getNotificationIcon(n, appAllowed, systemAllowed);
  if (!icon) return PrayerRowIcon::none;
  // Comes after the test for a missing icon, so a row for which the manager gives no icon shows no
  // alarm either.
  if (n >= 0 && n <= 5 && allowed[n] && nm.isPrayerAlarmEnabledByIndex(n)) return PrayerRowIcon::smartAlarm;
  switch (*icon) {
    case NotificationIcon::megaphone: return PrayerRowIcon::megaphone;
    case NotificationIcon::bell: return PrayerRowIcon::bell;
    case NotificationIcon::mutedBell: return PrayerRowIcon::mutedBell;
  }
  return PrayerRowIcon::none;
}

ui::Color PrayerTimeSlot::separatorColor() { return ui::Color(0xFFD3D3D3).withOpacity(0.3); }

// Compares moments, not names, so rows that share a time would both count as current. A row with
// text in place of a time does not count, nor does a row on a page other than the calendar's start
// page.
bool PrayerTimeSlot::isCurrent() const {
  return !args.noTimeText && args.prayerTime.isAtSameMomentAs(args.currentPrayerTime) &&
         args.pageIndex == AdditionalPrayersService::calendarStartIndex();
}

ui::WidgetPtr PrayerTimeSlot::build(ui::BuildContext&) const {
  const auto& a = args;
  bool current = isCurrent();
  ui::TextStyle style = ZandrelTextStyle::prayerSlotName(a.color, current, a.isTablet);
  // Poppins' own line height for every script: the Arabic fallback's taller lines would push the
  // list past its area.
  style.height = kSlotLineHeight;
  // The icon sits in a box of this width whichever icon it is, so the times of the rows line up.
  double box = a.isTablet ? 24.0 : 20.0;
  double iconSize = a.isTablet ? 20.0 : Dimensions::iconSize16();

  ui::WidgetPtr name;
  if (!a.mithlSuffix.empty()) {
    ui::TextStyle suffix = ZandrelTextStyle::mithlSuffix(a.fajrTheme, current, a.isNight, a.isTablet);
    suffix.height = kSlotLineHeight;
    // The outer span is empty and carries just the two children, which lets name and suffix have
    // separate styles while sharing one line and one line height.
    name = ui::Text::rich(ui::textSpan("", style, {ui::textSpan(a.prayerName, style),
                                                   ui::textSpan(" " + a.mithlSuffix, suffix)}),
                          {.maxLines = 1});
  } else {
    name = ui::Text(a.prayerName, {.style = style, .maxLines = 1});
  }
  ui::WidgetPtr icon;
  switch (a.icon) {
    // An empty box instead of nothing, so the time keeps its place in a row without an icon.
    case PrayerRowIcon::none: icon = ui::SizedBox({.width = box, .height = 20.0}); break;
    case PrayerRowIcon::doubleBell:
      icon = ImageAssetWidget({.assetName = "double_bell_notifications.png",
                               .height = a.isTablet ? 20.0 : Dimensions::fontSize18(),
                               .width = a.isTablet ? 20.0 : Dimensions::fontSize18(), .color = a.color});
      break;
    case PrayerRowIcon::smartAlarm:
      icon = ImageAssetWidget({.assetName = "smart_alarm_icon.png", .height = iconSize * 0.75,
                               .width = iconSize * 0.75, .color = a.color});
      break;
    case PrayerRowIcon::bell:
    case PrayerRowIcon::mutedBell:
    case PrayerRowIcon::megaphone: {
      const char* asset = a.icon == PrayerRowIcon::bell        ? "notification_bell.svg"
                          : a.icon == PrayerRowIcon::megaphone ? "notification_megaphone.svg"
                                                               : "notification_bell_off.svg";
      icon = SVGImage({.assetName = asset, .color = a.color, .height = iconSize, .width = iconSize});
      break;
    }
  }
  icon = ui::SizedBox({.width = box, .height = 20.0, .child = ui::Center({.child = icon})});

  // The current row gives up 3 on each side for the border added below: 4 + 3 = 7 and 11 + 3 = 14,
  // so its text stays where it would be without one. The name takes the width left by the time and
  // icon and is scaled down when too long, while the time stays on one line.
  ui::WidgetPtr body = ui::Padding(
      {.padding = ui::EdgeInsets::symmetric(current ? 7.0 - 3.0 : 7.0, current ? 14.0 - 3.0 : 14.0),
       .child = ui::Row({.children = {ui::Expanded({.child = ui::Align({.alignment = ui::AlignmentDirectional::centerStart(),
                                                                        .child = ui::FittedBox({.fit = ui::BoxFit::scaleDown,
                                                                                                .child = name})})}),
                                      ui::Text(a.noTimeText ? *a.noTimeText
                                                            : formatPrayerTimeForDisplay(a.militaryTime, a.prayerTime),
                                               {.style = style, .softWrap = false, .maxLines = 1}),
                                      ui::SizedBox({.width = Dimensions::dynamicSizeOf(12)}), icon}})});
  if (current)
    body = ui::Container({.decoration = ui::BoxDecoration{.border = ui::Border::all(a.color, 3),
                                                          .borderRadius = ui::BorderRadius::circular(10)},
                          .child = body});
  // Wraps the border as well as the text, but not the separators added below, so a finished row's
  // lines keep their full strength.
  body = ui::Opacity({.opacity = a.isFinished ? 0.35 : 1.0, .child = body});
  auto separator = [] { return ui::Container({.color = separatorColor(), .height = 1.0}); };
  ui::WidgetList rows;
  // A row draws the line beneath it, so the first row alone adds one on top. The current row draws
  // none and the row marked beforeCurrent leaves out its lower one: with row 2 current and row 1
  // so marked, no line touches the border from either side.
  if (a.rowNumber == 0 && !current && !a.bannerShown) rows.push_back(separator());
  rows.push_back(body);
  if (!current && !a.beforeCurrent) rows.push_back(separator());
  return ui::Column({.children = std::move(rows), .mainAxisSize = ui::MainAxisSize::min});
}

// Joins the parts that are present with commas: "4:30 PM" with status "Bell" and current text
// "Now" is read as "4:30 PM, Bell, Now", and a missing part leaves no stray comma.
std::string PrayerTimeSemantics::value() const {
  std::string v = args.timeText;
  if (args.notificationStatus) v += ", " + *args.notificationStatus;
  if (args.isCurrentPrayer) v += ", " + args.currentPrayerText;
  return v;
}

ui::WidgetPtr PrayerTimeSemantics::build(ui::BuildContext&) const {
  std::vector<ui::CustomSemanticsAction> actions;
  std::optional<std::string> hint;
  // A hint describes what a tap does, so it is dropped when there is no tap. With both, the same
  // text also labels a custom action that runs the tap handler.
  if (args.onTap && args.hint) {
    hint = args.hint;
    actions.push_back(ui::CustomSemanticsAction{.label = *args.hint, .handler = args.onTap});
  }
  ui::WidgetPtr child = args.child;
  // Opaque hit testing makes the gaps between name, time and icon respond to the tap as well.
  if (args.onTap)
    child = ui::GestureDetector({.onTap = args.onTap, .behavior = ui::HitTestBehavior::opaque, .child = child});
  ui::Semantics::Args s{.label = args.label, .value = value(), .hint = hint};
  if (args.onTap) {
    s.button = true;
    s.onTap = args.onTap;
  }
  // Left unset for the other rows instead of being set to false.
  if (args.isCurrentPrayer) s.selected = true;
  s.customSemanticsActions = std::move(actions);
  // The child's own semantics are left out so that its texts are not read a second time. This
  // drops the gesture detector's tap as well, which is why onTap is also given to the semantics
  // above.
  s.excludeSemantics = true;
  s.child = child;
  return ui::Semantics(std::move(s));
}

}  // namespace tessarin
