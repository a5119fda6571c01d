#pragma once
// The trend carousel's remembered card: its page ("trendsWidgetPage") and its card id
// ("trendsWidgetItemId"), and finding that card again when the set of cards changes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/future.h"

namespace platform {
class SharedPreferences;
}

namespace tessarin {

inline constexpr const char* kTrendsWidgetPageKey = "trendsWidgetPage";
inline constexpr const char* kTrendsWidgetItemIdKey = "trendsWidgetItemId";

// The position of `storedId` among `ids` when it is there, else `storedPage` clamped to the list.
int64_t reconcileTrackerTrendPageIndex(int64_t storedPage, const std::optional<std::string>& storedId,
                                       const std::vector<std::string>& ids);
// Writes both keys at once; done when both writes are.
runtime::Future<void> persistTrackerTrendPageSelection(platform::SharedPreferences& prefs, int64_t page, std::string cardId);
int64_t restoreTrackerTrendPageIndex(const platform::SharedPreferences& prefs);
std::optional<std::string> restoreTrackerTrendItemId(const platform::SharedPreferences& prefs);

}  // namespace tessarin
