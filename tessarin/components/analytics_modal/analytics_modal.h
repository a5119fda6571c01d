#pragma once
// The tracker's analytics sheet: a prayers page (the week's rings, the prayer trends, the
// statistics and, behind the badges flag, the streak badges) and a fasting page (the fasting
// tally and a summary of the Sunnah fasts: the white days of the last twelve Hijri months and
// the six fasts of this Shawwal season). The summary's thirteen reads start together when the
// fasting page is first shown and are kept until a fasting change drops them.
//
// The window is fixed at opening: twelve Hijri months back from today's (Umm al-Qura, no user
// offset). The Shawwal squares count the season's fasts: the sheet's Hijri year from month 10
// on, else the year before.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/future.h"
#include "tessarin/models/fasting_day.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class AnalyticsModal : public ui::StatefulWidget {
 public:
  // `initialPageIndex` 1 opens on the fasting page (the host's pictures); the app opens on 0.
  AnalyticsModal(int64_t currentPage, bool showNewFeatureIndicator, ui::Key key = {}, int initialPageIndex = 0)
      : StatefulWidget(std::move(key)),
        currentPage(currentPage),
        showNewFeatureIndicator(showNewFeatureIndicator),
        initialPageIndex(initialPageIndex) {}
  int64_t currentPage;
  bool showNewFeatureIndicator;
  int initialPageIndex;
  std::unique_ptr<ui::StateBase> createState() const override;

  // The streak badges panel, given the pending all-time longest streak (none when the sheet
  // left before it was asked) and the source name; the streaks' `BadgesPanel` unless replaced.
  using BadgesPanelBuilder =
      std::function<ui::WidgetPtr(runtime::Future<std::optional<int64_t>> longestStreak, std::string source)>;
  static BadgesPanelBuilder& badgesPanel();

  // Twelve (month, year) pairs from (month, year) backwards: after month 1 comes 12 of the year before.
  static std::vector<std::pair<int, int64_t>> monthWindow(int month, int64_t year);
  // The place (1-3) a white-day fast of that Hijri day takes: 12 or 13 → 1, 14 → 2, else 3.
  static int whiteDayPlace(const std::string& day);
  // The Hijri year of the Shawwal season the sheet shows from (month, year).
  static int64_t shawwalSeasonYear(int month, int64_t year) { return month >= 10 ? year : year - 1; }
};

// Opens the sheet as a modal bottom sheet with a transparent background; completes when it closes.
runtime::Future<void> showAnalyticsModal(ui::BuildContext& context, int64_t currentPage, bool showNewFeatureIndicator);

}  // namespace tessarin
