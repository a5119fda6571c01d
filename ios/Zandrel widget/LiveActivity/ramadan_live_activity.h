#pragma once
// The Ramadan Live Activity as the extension draws it: each draw reads the six strings the app
// wrote under the activity's id ("<ID>_todayFajrTime", ...), builds a fasting entry for the
// moment, and draws the lock-screen card and the Dynamic Island through the fasting helpers,
// so they change phase with the fasting widget. A time string that is absent is an absent time
// (the entry then has no window: the no-data look).

#include <optional>
#include <string>
#include <string_view>

#include "core/date_time.h"
#include "ios/Shared/View/text.h"
#include "ios/Zandrel widget/LiveActivity/live_activity_contracts.h"
#include "ios/Zandrel widget/View/FastingCountdownWidget/fasting_widget_provider.h"
#include "ui/widgets/framework.h"

namespace platform {
class UserDefaults;
}

namespace ios {

struct ZandrelRamadanLiveActivity {
  static constexpr double fontSize = 16;
  static constexpr double builtInTextPadding = 5;
};

// A whole text of decimal number form (sign, digits, fraction, exponent; no white space).
std::optional<double> strictDecimal(std::string_view text);
// An optional sign and decimal digits within 64 bits; else 0.
int64_t hijriOffsetValue(std::string_view text);

// The entry at `now` from the suite's strings of the activity (null suite: nothing is read).
FastingWidgetEntry makeRamadanEntry(const LiveActivitiesAppAttributes& attributes, platform::UserDefaults* suite,
                                    const core::DateTime& now);

// The timer over now...max(now, end), resting at zero at the end.
view::TextPart ramadanCountdownText(const core::DateTime& end, const core::DateTime& now);
// The card's link: "zandrel://settings" out of sync, else none.
std::optional<std::string> ramadanCardURL(const FastingWidgetEntry& entry);

ui::WidgetPtr RamadanLockScreenView(const FastingWidgetEntry& entry);
ui::WidgetPtr RamadanExpandedLeading(const FastingWidgetEntry& entry);
ui::WidgetPtr RamadanExpandedTrailing(const FastingWidgetEntry& entry);
ui::WidgetPtr RamadanExpandedCenter(const FastingWidgetEntry& entry);
ui::WidgetPtr RamadanExpandedBottom(const FastingWidgetEntry& entry);
ui::WidgetPtr RamadanCompactLeading(const FastingWidgetEntry& entry);
ui::WidgetPtr RamadanCompactTrailing(const FastingWidgetEntry& entry);
ui::WidgetPtr RamadanMinimal(const FastingWidgetEntry& entry);

}  // namespace ios
