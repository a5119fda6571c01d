/*
 * Finds the remembered trend card again by its id first and by its page number only as a fallback,
 * because a page number shifts when a card is added or removed ahead of it.
 */
#include "tessarin/screens/habits_screen/tracker_trend_page_reconciler.h"

#include <algorithm>

#include "platform/shared_preferences.h"

namespace tessarin {

int64_t reconcileTrackerTrendPageIndex(int64_t storedPage, const std::optional<std::string>& storedId,
                                       const std::vector<std::string>& ids) {
  if (ids.empty()) return 0;
  if (storedId) {
    auto it = std::find(ids.begin(), ids.end(), *storedId);
    if (it != ids.end()) return it - ids.begin();
  }
  // With four ids a stored page of 5 becomes 3 and −1 becomes 0. The empty return above has to
  // stay first, else the upper bound would be −1, below the lower one, which std::clamp does not
  // allow.
  return std::clamp<int64_t>(storedPage, 0, int64_t(ids.size()) - 1);
}

runtime::Future<void> persistTrackerTrendPageSelection(platform::SharedPreferences& prefs, int64_t page, std::string cardId) {
  auto pageWrite = prefs.setInt(kTrendsWidgetPageKey, page);
  auto idWrite = prefs.setString(kTrendsWidgetItemIdKey, std::move(cardId));
  co_await pageWrite;
  co_await idWrite;
}

int64_t restoreTrackerTrendPageIndex(const platform::SharedPreferences& prefs) {
  return prefs.getInt(kTrendsWidgetPageKey).value_or(0);
}

std::optional<std::string> restoreTrackerTrendItemId(const platform::SharedPreferences& prefs) {
  return prefs.getString(kTrendsWidgetItemIdKey);
}

}  // namespace tessarin
