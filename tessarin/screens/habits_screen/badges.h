#pragma once
// The six streak badges (1, 5, 14, 30 and 100 days, and 6 months = 180 days): their table and
// pictures, the badge to present after a celebrated day, the badges panel (analytics modal and
// activity centre), the full-screen unlock screen, the two detail sheets and the sharing of a
// badge picture (the square picture to the share sheet, the sticker to an Instagram story).
// "badge_level" always carries the milestone in days, never the badge's number.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/date_time.h"
#include "runtime/future.h"
#include "ui/widgets/framework.h"

namespace ui {
class NavigatorState;
class Route;
}

namespace tessarin {

class TrackerRepository;

struct BadgeInfo {
  int64_t number;
  int64_t milestoneDays;
  const char* unlocked;  // picture file names in "assets/"
  const char* locked;
  const char* sticker;
  const char* square;
};
// Badge 1 first.
const std::array<BadgeInfo, 6>& badgeTable();
// Badge 1..6; anything else fails with core::ArgumentError.
const BadgeInfo& badgeInfo(int64_t number);

// The badge to present after a celebration (the tracker passes it through the celebration to
// the unlock screen).
struct BadgeUnlockData {
  std::string squareArtPath;   // "assets/" + the square picture
  std::string stickerArtPath;  // "assets/" + the sticker picture
  int64_t badgeNumber = 0;     // 1..6
  int64_t milestoneDays = 0;
  bool operator==(const BadgeUnlockData&) const = default;

  static BadgeUnlockData forBadge(int64_t number);
};

// Badges 6 down to 1: the first whose unlock screen was not shown and whose milestone is at most
// `currentStreak`; none when no badge is left. The repository's failures pass through.
runtime::Future<std::optional<BadgeUnlockData>> calculateBadgeUnlockData(TrackerRepository& repository,
                                                                         int64_t currentStreak);

// The card of six badges. Reads the stored unlock flags (shimmer until then), then updates them
// from the longest streak (single flight: overlapping requests collapse into one re-run) and again
// whenever the tracker metrics' current streak changes.
class BadgesPanel : public ui::StatefulWidget {
 public:
  struct Args {
    // The all-time longest streak when the caller already computes it (awaited the first time).
    std::optional<runtime::Future<int64_t>> knownLongestStreak{};
    std::string analyticsSource;  // "analytics_modal" or "activity_centre"
    // The tracker's repository (the process-wide one when none is given).
    TrackerRepository* repository = nullptr;
    ui::Key key{};
  };
  explicit BadgesPanel(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// The full-screen unlock screen: a 1.5 s entrance, share, Instagram story and "Maybe Later".
class BadgeUnlockScreen : public ui::StatefulWidget {
 public:
  struct Args {
    std::string squareArtPath;
    std::string stickerArtPath;
    int64_t milestoneDays = 0;
    // The only way the screen closes itself: the opener records the badge as shown and pops.
    std::function<void()> onMaybeLater{};
    ui::Key key{};
  };
  explicit BadgeUnlockScreen(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;

  static Args fromData(const BadgeUnlockData& data, std::function<void()> onMaybeLater);
};

// The route the tracker and the celebration open the unlock screen in: a 400 ms fade.
std::unique_ptr<ui::Route> badgeUnlockRoute(BadgeUnlockScreen::Args args);

// The detail sheet the panel opens for an unlocked badge.
class BadgeDetailBottomSheet : public ui::StatelessWidget {
 public:
  struct Args {
    std::string squareArtPath;
    std::string stickerArtPath;
    int64_t milestoneDays = 0;
    ui::Key key{};
  };
  explicit BadgeDetailBottomSheet(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

namespace legacy {
// The previous tracker design's detail sheet: the same layout and sharing, without screenshot
// scope, accessibility labels or haptics; its shares carry "legacy_badge_detail".
class BadgeDetailBottomSheet : public ui::StatelessWidget {
 public:
  using Args = tessarin::BadgeDetailBottomSheet::Args;
  explicit BadgeDetailBottomSheet(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};
}  // namespace legacy

// Shows a detail sheet as a modal bottom sheet (transparent, no elevation).
runtime::Future<void> showBadgeDetailSheet(ui::BuildContext& context, ui::WidgetPtr sheet);

// Copies the picture `assetPath` ("assets/…") to "<temporary directory>/tempImage.png", replacing
// an earlier copy, and gives that path. Fails when the picture is missing or cannot be written.
std::string createTemporaryImageFromAsset(const std::string& assetPath);

}  // namespace tessarin
