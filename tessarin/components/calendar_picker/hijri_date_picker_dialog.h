#pragma once
// The Hijri date picker: a dialog for choosing a Gregorian day while seeing the Hijri dates it
// spans (the one of its daytime and the one that begins at its Maghrib), with typed entry, a way
// to the Hijri date correction in settings, and OK / Cancel. The prayer tracker and the fasting
// tracker open it and jump their day pagers to the day it returns.

#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "platform/intl.h"
#include "runtime/future.h"
#include "ui/painting/text_style.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class AppLocalizations;

// The two Hijri dates of a chosen day, seen now under the offset.
struct HijriDayPair {
  platform::HijriDate hijri{}, next{};
  bool isToday = false;
  // Today after Maghrib: the Hijri date current now is the next one.
  bool showMaghribOffset = false;
  bool monthsDiffer = false, yearsDiffer = false;

  static HijriDayPair of(const core::DateTime& selected, const core::DateTime& now, int64_t hijriOffset,
                         bool afterMaghrib);
};

// One piece of the header's Hijri line.
struct HijriDateSpanText {
  std::string text;
  bool underlined = false;
  bool operator==(const HijriDateSpanText&) const = default;
};

// The pieces of the Hijri line: "29 Sha'ban", " / ", "1 Ramadan 1447" across two months (the
// first with its year only across two years), else "14", "/", "15", " Ramadan", " 1447"; the
// Hijri date current now is underlined (only for today).
std::vector<HijriDateSpanText> hijriDateSpanTexts(const AppLocalizations& l10n, bool monthsDiffer, bool yearsDiffer,
                                                  const platform::HijriDate& hijri, const platform::HijriDate& next,
                                                  bool isToday, bool showMaghribOffset);
// The same as styled pieces, 16 design points, in `style`'s colour.
std::vector<ui::InlineSpanPtr> buildHijriDateSpans(ui::BuildContext& context, bool monthsDiffer, bool yearsDiffer,
                                                   const platform::HijriDate& hijri, const platform::HijriDate& next,
                                                   bool isToday, bool showMaghribOffset,
                                                   const ui::TextStyle& style = {});

// The Hijri line of the selected day as both date dialogs show it: under the app's offset, the
// next date current once Maghrib has come today; white.
ui::WidgetPtr selectedDayHijriLine(ui::BuildContext& context, const core::DateTime& selected);

// The selected day in the header: "EEEE, d MMM" in English, the locale's "MMMEd" otherwise.
std::string hijriPickerDayText(const core::DateTime& day, const std::string& locale);

// What both date dialogs open with: local midnights, the range inclusive.
struct CalendarDateDialogArgs {
  core::DateTime initialDate{};
  core::DateTime firstDate{};
  core::DateTime lastDate{};
  ui::Key key{};
};

class HijriDatePickerDialog : public ui::StatefulWidget {
 public:
  using Args = CalendarDateDialogArgs;
  explicit HijriDatePickerDialog(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// Opens the picker as a modal dialog (dismissed by a tap outside); the chosen day, or none when
// it is cancelled, dismissed or left for the settings.
runtime::Future<std::optional<core::DateTime>> showHijriDatePickerDialog(ui::BuildContext& context,
                                                                         HijriDatePickerDialog::Args args);

// Shows a date dialog; the day it closes with, or none.
runtime::Future<std::optional<core::DateTime>> showCalendarDateDialog(ui::BuildContext& context, ui::WidgetPtr dialog);

// The dialog frame both date dialogs share: rounded, dark, 20 design points from the screen's
// edges, 280 to 426 wide on a foldable.
ui::WidgetPtr calendarDialogFrame(ui::BuildContext& context, ui::WidgetPtr child);
// The toolkit's calendar styled white on the dialog's dark background.
ui::WidgetPtr calendarDialogDateView(ui::BuildContext& context, const core::DateTime& selected,
                                     const core::DateTime& first, const core::DateTime& last,
                                     std::function<void(core::DateTime)> onPicked, ui::Key key = {});

}  // namespace tessarin
