#pragma once
// The tracker page's carousel of trend cards with its row of page dots, the entries it holds,
// the remembered selection (page and card id, found again when the cards change) and the
// handlers of the tab's outer pager, whose second page is the activity centre.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/scope.h"
#include "ui/widgets/framework.h"

namespace ui {
class PageController;
}

namespace tessarin {

struct ActivityCentreCards;

// The activity centre's tracker cards: the trend cards in their full form, without dots.
ActivityCentreCards activityCentreTrackerCards();

struct TrackerTrendItem {
  std::string cardId;
  ui::WidgetPtr content;
  // When set, the whole card is one tap target; else the card takes its own taps.
  std::function<void()> onTap{};
};

// What the tracker screen gives for the entries.
struct TrendItemsInput {
  bool showMtnBanner = false;
  bool analyticsDot = false;
  bool fastingTallyDot = false;
  int64_t shownPage = 0;
  int64_t streak = 0;
  std::function<void(const std::string& cardId)> openFromCard{};  // the activity centre from a card
  std::function<void()> openFromStreakBanner{};
  std::function<void()> fastingTallySeen{};  // clears the "fasting_tally" dot for good
  // The partner campaign's banner (placement "tracker", its close button shown) and the duaa card.
  std::function<ui::WidgetPtr()> mtnBanner{};
  std::function<ui::WidgetPtr()> duaaCard{};
};

// In carousel order: "mtn_banner" (with the banner), "day_view_metric", "prayer_trends_metric",
// "fasting_tally_tracker", "duaa_reminder", "prayer_streak_banner".
std::vector<TrackerTrendItem> buildTrendItems(const TrendItemsInput& in);

// The selection, for the screen state's life: restored from the preferences at creation.
class TrendSelection {
 public:
  TrendSelection();
  ~TrendSelection();
  int64_t pageIndex = 0;
  std::optional<std::string> itemId;
  ui::PageController& controller() { return *controller_; }
  // Inside a build: the card's id when it is among `ids`, else the clamped page; both are
  // written (not awaited) when either moved or the id is new, and the pager jumps there after
  // the frame when the page moved.
  void reconcile(const std::vector<std::string>& ids);
  // The user paged to `page`, card `cardId`.
  void pageChanged(int64_t page, std::string cardId);

 private:
  std::unique_ptr<ui::PageController> controller_;
  // Last, so it ends first: the jump after the frame stands down once the selection is gone.
  runtime::Scope scope_;
};

// The carousel layer: reconciles, then the dots, a 10-unit gap and the 96-unit pager, at the
// bottom centre above `bottomGap`. `rebuild` is the screen's setState.
class TrendCarousel : public ui::StatelessWidget {
 public:
  struct Args {
    TrendSelection* selection = nullptr;
    std::vector<TrackerTrendItem> items;
    double bottomGap = 0;
    std::function<void()> rebuild{};
    ui::Key key{};
  };
  explicit TrendCarousel(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// One dot per entry; the selected one 16 wide at 90 % white, the others 6 wide at 30 % (200 ms).
ui::WidgetPtr trendsDotsWidget(size_t count, int64_t selected);

// The outer pager's handlers.
class ActivityCentreHandoff {
 public:
  struct Hooks {
    std::function<bool()> mounted{};
    // Part of the screen: the activity centre when it can be reached, else the legacy sheet.
    std::function<void(const std::string& source, std::optional<std::string> legacySource)> openActivityCentre{};
    std::function<bool()> analyticsDotShown{};
    std::function<void()> clearAnalyticsDot{};
    ui::PageController* outerPager = nullptr;
  };
  explicit ActivityCentreHandoff(Hooks hooks) : hooks_(std::move(hooks)) {}

  std::optional<std::string> pendingSource;

  // A card's tap ("new_feature_indicator_tapped" while the analytics dot shows).
  void openFromTrend(const std::string& cardId);
  void openFromStreakBanner();
  // Every rest on page 0 drops the pending source.
  void onSettled(int page);
  void onCommit(int page);
  // Back to the tracker page (200 ms, ease-out cubic) when the pager is attached.
  void close();
  // Swiping to the activity centre: only with the flag on and today's page shown.
  static bool swipePermission(bool activityCentreEnabled, int64_t shownPage);

 private:
  bool gone() const { return hooks_.mounted && !hooks_.mounted(); }
  Hooks hooks_;
};

}  // namespace tessarin
