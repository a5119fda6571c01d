#pragma once
// The current tracker page's buttons over its header: the menstruation switch (with the
// guide's 90-day rule), the information button while the mode is on, the fasting button; and
// the developer row along the bottom edge while "enableTrackerDebugging" is true.

#include <string>

#include "core/date_time.h"
#include "runtime/future.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class HabitsScreenState;

// The header's corner buttons (positioned), from left to right as they stand in both directions.
ui::WidgetList trackerHeaderButtons(HabitsScreenState& state, ui::BuildContext& context, bool menstruation);

// The developer row, or an empty box without "enableTrackerDebugging".
ui::WidgetPtr buildDebugToolsRow(HabitsScreenState& state, ui::BuildContext& context);

// "Cleared <n> stored keys from both stores.\n\n..." or the failure's message.
std::string trackerClearedMessage(int64_t removed);
std::string trackerClearFailedMessage(const std::string& error);
// The tutorial tools' last-tracked text: "Not set" or "<whole days> days ago".
std::string lastTrackedText(const std::string& stored, const core::DateTime& now);

}  // namespace tessarin
