#pragma once
// Typed date entry: the user writes a Gregorian date in the numeric form of the locale, or picks
// it from a calendar, within a range. Opened by the Hijri date picker's edit button, which closes
// with the day this dialog returns.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/date_time.h"
#include "platform/intl.h"
#include "runtime/future.h"
#include "tessarin/components/calendar_picker/hijri_date_picker_dialog.h"
#include "ui/controls/text_field.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class AppLocalizations;

// The entry format: the locale's numeric "yMd" pattern without the direction marks some locales
// put in it (U+200E, U+200F, U+061C), in the locale's digits.
platform::DateFormat manualDateInputFormat(const std::string& locale);
// The pattern with each field replaced by its placeholder letters ("mm/dd/yyyy"); for a locale
// written right to left each separator is followed by U+200E and the whole is isolated left to
// right (U+2066 ... U+2069).
std::string manualDateInputHint(const platform::DateFormat& format, const AppLocalizations& l10n);
// Only digits of either set and the pattern's separator characters, then at most the length of
// 28 December 2000 written in the format.
std::vector<ui::TextInputFormatterPtr> manualDateInputFormatters(const platform::DateFormat& format);
// The day the text names, read strictly in the format after the ends are trimmed and each digit
// of either set is taken as the format's own; none when it names no day.
std::optional<core::DateTime> parseManualDateInput(const platform::DateFormat& format, std::string_view text);

class ManualDateInputDialog : public ui::StatefulWidget {
 public:
  using Args = CalendarDateDialogArgs;
  explicit ManualDateInputDialog(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

runtime::Future<std::optional<core::DateTime>> showManualDateInputDialog(ui::BuildContext& context,
                                                                         ManualDateInputDialog::Args args);

}  // namespace tessarin
