#pragma once
// The sheet that tells the user the Islamic date changes at Maghrib, with the Hijri date of now
// beside the day that begins tonight; and when the app shows it by itself: once, in an evening
// at least 72 hours after the first start.

#include <cstdint>

#include "core/date_time.h"
#include "platform/intl.h"
#include "runtime/future.h"
#include "ui/widgets/framework.h"

namespace tessarin {

// Each operation throws core::StateError("SharedPrefs not initialized") without the app's
// preference store.
class HijriCalendarExplainerManager {
 public:
  static constexpr const char* kShownKey = "hijri_explainer_shown";
  static constexpr const char* kFirstOpenKey = "hijri_explainer_first_open_timestamp";

  // Stamps the first start (milliseconds since the epoch) unless it is stamped already.
  static runtime::Future<void> initialize();
  static bool hasBeenShown();
  static runtime::Future<void> markAsShown();
  // `currentPrayer` is a mirvex::Prayer value: only in the evening (Maghrib, Isha, or before
  // Fajr, or while the Hijri day at the moment is already the next date's, `hijriDayAhead`:
  // HijriDayAt::isEveningOf today, as from tomorrow's Fajr begun before midnight), never once
  // shown, and 72 whole hours after the stamp (an absent stamp is written now and the hours
  // count from it).
  static runtime::Future<bool> shouldShowModal(int currentPrayer, bool hijriDayAhead = false);
};

// The two Hijri dates the sheet compares: the one current now (from Maghrib the next day's)
// and the one that follows it, each moved by the user's offset.
struct HijriExplainerDates {
  platform::HijriDate current, next;
};
HijriExplainerDates hijriExplainerDates(const core::DateTime& now, bool afterMaghrib, int64_t hijriOffset);

class HijriCalendarExplainerModal : public ui::StatelessWidget {
 public:
  explicit HijriCalendarExplainerModal(ui::Key key = {}) : StatelessWidget(std::move(key)) {}
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// Opens the sheet; completes when it is closed.
runtime::Future<void> showHijriCalendarExplainerModal(ui::BuildContext& context);

}  // namespace tessarin
