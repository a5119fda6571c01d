#pragma once
// The update-location prompt of the Qibla tab, shown instead of the compass while the user is
// on a manual location that was not refreshed since the app last went to the background: the
// "Update Location" and "Set to Automatic" buttons and the last-updated line.

#include <optional>
#include <string>
#include <string_view>

#include "core/date_time.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class AppLocalizations;

// "3rd March": the day, its English ordinal suffix and the English month name.
std::string locationUpdatedDateText(const core::DateTime& t);
// English: the date text upper-cased ("3RD MARCH"); another language: its month-and-day form.
std::string locationUpdatedDateLabel(const core::DateTime& t, std::string_view languageCode);
// The stored time's text form, as "locationUpdatedTime" keeps it.
std::string locationUpdatedTimeText(const core::DateTime& t);

// The last-updated line for the stored "locationUpdatedDate" and "locationUpdatedTime" at `now`:
// under 2 whole minutes (a time in the future too) one minute, under an hour the minutes,
// from 2 to 23 hours the hours, else the date.
std::string lastUpdatedText(const AppLocalizations& l10n, const core::DateTime& now,
                            const std::optional<std::string>& storedDate, const std::optional<std::string>& storedTime);

// The prompt: a picture, the request, "Update Location", "Set to Automatic" and the
// last-updated line. With "manualMode" on, both buttons open the no-permission sheet instead.
class UpdateLocationWidget : public ui::StatefulWidget {
 public:
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
