/*
 * Holds the fixed badge table, picks the badge to present for a streak, and opens the unlock
 * screen and the detail sheets. A chosen badge travels as BadgeUnlockData:
 * calculateBadgeUnlockData builds it through forBadge, fromData turns it into screen arguments,
 * and badgeUnlockRoute opens the screen with them. Badge numbers run from 1 and become array
 * positions in badgeInfo. Pictures to be shared are first copied out of the assets to one
 * temporary file, so each copy replaces the one before.
 */
#include "tessarin/screens/habits_screen/badges.h"

#include <filesystem>
#include <system_error>

#include "core/errors.h"
#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "tessarin/repositories/tracker_repository.h"
#include "ui/animation/curves.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/painting/asset_bundle.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

// Rows must stay in number order with rising milestones: badgeInfo uses number - 1 as the
// position, and calculateBadgeUnlockData relies on a higher number meaning a longer streak.
const std::array<BadgeInfo, 6>& badgeTable() {
  static const std::array<BadgeInfo, 6> table{{
      {1, 1, "1_day_streak.png", "1_day_streak_locked.png", "1_day_streak_shareable_element.png",
       "1_day_streak_shareable_element_square.png"},
      {2, 5, "5_day_streak.png", "5_day_streak_locked.png", "5_day_streak_shareable_element.png",
       "5_day_streak_shareable_element_square.png"},
      {3, 14, "14_day_streak.png", "14_day_streak_locked.png", "14_day_streak_shareable_element.png",
       "14_day_streak_shareable_element_square.png"},
      {4, 30, "30_day_streak.png", "30_day_streak_locked.png", "30_day_streak_shareable_element.png",
       "30_day_streak_shareable_element_square.png"},
      {5, 100, "100_day_streak.png", "100_day_streak_locked.png", "100_day_streak_shareable_element.png",
       "100_day_streak_shareable_element_square.png"},
      {6, 180, "6_month_streak.png", "6_month_streak_locked.png", "6_month_streak_shareable_element.png",
       "6_month_streak_shareable_element_square.png"},
  }};
  return table;
}

const BadgeInfo& badgeInfo(int64_t number) {
  // Checked before the cast, since 0 - 1 as a size_t would be a huge position.
  if (number < 1 || number > 6) throw core::ArgumentError("Badges are numbered 1 to 6", "badge", std::to_string(number));
  return badgeTable()[size_t(number - 1)];
}

BadgeUnlockData BadgeUnlockData::forBadge(int64_t number) {
  const BadgeInfo& b = badgeInfo(number);
  // Filled by position, so the order must follow the struct's fields; both pictures are strings,
  // and swapping them would still compile.
  return {std::string("assets/") + b.square, std::string("assets/") + b.sticker, b.number, b.milestoneDays};
}

runtime::Future<std::optional<BadgeUnlockData>> calculateBadgeUnlockData(TrackerRepository& repository,
                                                                         int64_t currentStreak) {
  // With a streak of 35, badges 6 and 5 (180 and 100 days) are out of reach. If badge 4 (30 days)
  // was already shown, the search goes on to badge 3 (14 days), so an older missed badge can still
  // come up.
  for (int64_t n = 6; n >= 1; --n) {
    // Tested first, which spares a repository read for badges out of reach.
    if (badgeInfo(n).milestoneDays > currentStreak) continue;
    // The flag is just read here; whoever opens the screen records it as shown.
    if (co_await repository.getBadgeModalShown(n)) continue;
    co_return BadgeUnlockData::forBadge(n);
  }
  co_return std::nullopt;
}

BadgeUnlockScreen::Args BadgeUnlockScreen::fromData(const BadgeUnlockData& data, std::function<void()> onMaybeLater) {
  return {.squareArtPath = data.squareArtPath,
          .stickerArtPath = data.stickerArtPath,
          .milestoneDays = data.milestoneDays,
          .onMaybeLater = std::move(onMaybeLater)};
}

std::unique_ptr<ui::Route> badgeUnlockRoute(BadgeUnlockScreen::Args args) {
  return std::make_unique<ui::PageRouteBuilder>(ui::PageRouteBuilder::Args{
      .settings = {.name = "badge_unlock"},
      .pageBuilder = [args = std::move(args)](ui::BuildContext&, ui::AnimationPtr<double>, ui::AnimationPtr<double>) {
        // The builder can run more than once, so the arguments are copied into each screen and not
        // moved out.
        return ui::WidgetPtr(BadgeUnlockScreen(args));
      },
      .transitionsBuilder = [](ui::BuildContext&, ui::AnimationPtr<double> a, ui::AnimationPtr<double>, ui::WidgetPtr child) {
        return ui::WidgetPtr(ui::FadeTransition({.opacity = std::move(a), .child = std::move(child)}));
      },
      .transitionDuration = core::Duration::milliseconds(400)});
}

runtime::Future<void> showBadgeDetailSheet(ui::BuildContext& context, ui::WidgetPtr sheet) {
  // The sheet draws its own rounded background, so the modal's is transparent. Scroll control lets
  // it take the height it sets for itself.
  co_await ui::showModalBottomSheet(context, {.builder = [sheet](ui::BuildContext&) { return sheet; },
                                              .backgroundColor = ui::Color(0x00000000),
                                              .elevation = 0.0,
                                              .isScrollControlled = true,
                                              .routeSettings = {.name = "badge_detail"}});
}

std::string createTemporaryImageFromAsset(const std::string& assetPath) {
  ui::AssetBytes bytes = ui::loadAsset(assetPath);
  if (!bytes) throw core::StateError("No picture " + assetPath);
  if (platform::Paths::dataDirectory().empty()) throw core::StateError("No temporary directory");
  std::filesystem::path dir = platform::Paths::temporaryDirectory();
  if (!platform::Paths::ensureDirectory(dir)) throw core::StateError("No temporary directory");
  std::filesystem::path file = dir.string() + "/tempImage.png";
  // Written beside it and moved over, so a reader never sees half a picture.
  try {
    platform::writeFileAtomically(file, *bytes);
  } catch (const std::system_error& e) {
    throw core::StateError(std::string("The picture could not be written: ") + e.what());
  }
  return file.string();
}

}  // namespace tessarin
