#pragma once
// What the prayer and notification settings sheets share: the sheet frame with its AUTO SET
// header, the summary row, the option card, the way a sheet is opened, the follow-up that
// moves notifications and app-blocking windows to changed times, and the value texts.

#include <any>
#include <functional>
#include <optional>
#include <string>

#include "runtime/future.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class AppLocalizations;
class PrayerTimeManager;
class NotificationManager;
class OrvessaStateManager;

// A design size scaled by the screen height.
double settingsSize(double designValue);

// Opens a sheet from the bottom, over a transparent background with no elevation; completes
// with the sheet's result when it closes.
runtime::Future<std::any> openSettingsSheet(ui::BuildContext& context, std::function<ui::WidgetPtr(ui::BuildContext&)> builder,
                                            std::string routeName, bool dismissible = true);

// After the times changed: every prayer notification is scheduled anew (not awaited), and the
// app-blocking windows are registered again once a fresh widget record is written. The managers
// are taken from the context when the follow-up is made, so it can run after the sheet closed.
struct TimesChangeFollowUp {
  PrayerTimeManager* prayers = nullptr;
  NotificationManager* notifications = nullptr;
  OrvessaStateManager* orvessa = nullptr;

  static TimesChangeFollowUp of(ui::BuildContext& context);
  runtime::Future<void> run() const;
};

// The option card of the settings sheets: a title, an optional subtitle, a check when selected;
// muted when dimmed, disabled without a tap action. One button for screen readers.
struct SettingsOptionCardArgs {
  std::string identity{};
  std::string title{};
  std::optional<std::string> subtitle{};
  bool selected = false;
  bool dimmed = false;
  std::function<void()> onTap{};
};
ui::WidgetPtr settingsOptionCard(SettingsOptionCardArgs args);

// The header's trailing caption (upper case, 10, white at 60 %) above a switch at 0.8 of its
// size; one node for screen readers. Without a handler the switch is disabled.
ui::WidgetPtr autoSetSwitch(ui::BuildContext& context, const std::string& caption, bool value,
                            std::function<void(bool)> onChanged, std::optional<std::string> analyticsSetting);

// A settings sheet: a panel of `heightRatio` of the usable screen height with rounded top
// corners, scrolling; the header (eyebrow in peach at 10 above the title at 22, the trailing
// view beside them), the description at 13 in white at 36 %, an optional note, the rows.
struct SettingsSheetFrameArgs {
  std::string eyebrow{};
  std::string title{};
  std::string description{};
  ui::WidgetPtr trailing{};
  ui::WidgetPtr note{};
  ui::WidgetList rows{};
  double heightRatio = 0.85;
};
ui::WidgetPtr settingsSheetFrame(ui::BuildContext& context, SettingsSheetFrameArgs args);

// A rounded row: the title on the leading side (14, white), the value on the trailing side (12,
// white at 50 %). One button labelled with the title; `value` and the adjust actions as given.
struct SettingsValueRowArgs {
  std::string title{};
  std::string value{};
  std::function<void()> onTap{};
  double opacity = 1.0;
  int valueMaxLines = 1;
  // Semantics beyond the label: the value, and increase / decrease with their announced values.
  std::optional<std::string> semanticsValue{};
  std::function<void()> onIncrease{}, onDecrease{};
  std::optional<std::string> increasedValue{}, decreasedValue{};
  double height = 46;  // design units; the row grows for a longer value
  ui::Key key{};
};
ui::WidgetPtr settingsValueRow(ui::BuildContext& context, SettingsValueRowArgs args);

// "+5 minutes", "+1 minute", "0 minutes", "-1 minute", "-15 minutes".
std::string minuteValueText(const AppLocalizations& l10n, int64_t minutes);
// At least one decimal: "18.0", "17.5", "19.25".
std::string angleText(double angle);
// "(0, 0, +5, 0, +3, 0)".
std::string adjustmentsText(int64_t fajr, int64_t sunrise, int64_t dhuhr, int64_t asr, int64_t maghrib, int64_t isha);

// The catalogue's language code of the context ("en" without one).
std::string languageCodeOf(ui::BuildContext& context);

}  // namespace tessarin

namespace tessarin {
// The display name of the method in use, in the context's catalogue ("" without one).
std::string methodNameOf(ui::BuildContext& context, const PrayerTimeManager& manager);
}  // namespace tessarin
