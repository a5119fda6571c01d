// The badges panel over the tracker's preference store, and the unlock screen's sharing, on the
// tester's virtual clock.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/sharing.h"
#include "platform/testing/test_home.h"
#include "tessarin/repositories/shared_prefs_tracker_repository.h"
#include "tessarin/screens/habits_screen/badges.h"
#include "tessarin/screens/habits_screen/tests/streak_view_test_support.h"
#include "ui/painting/asset_bundle.h"

namespace tessarin {
namespace {

// One object stands behind both sharing interfaces, so a test can tell from a single place which
// route a share took. Each call finishes at once; files and stickers are recorded, while plain
// shares are ignored.
class RecordingShares : public platform::ShareSheet, public platform::StoryShare {
 public:
  runtime::Future<void> share(platform::SharedItem) override { return runtime::Future<void>::done(); }
  runtime::Future<void> shareFiles(platform::SharedFiles f) override {
    files.push_back(f);
    return runtime::Future<void>::done();
  }
  runtime::Future<void> shareSticker(platform::StorySticker s) override {
    stickers.push_back(s);
    return runtime::Future<void>::done();
  }
  std::vector<platform::SharedFiles> files;
  std::vector<platform::StorySticker> stickers;
};

const unsigned char kPicture[] = {0x89, 'P', 'N', 'G'};

class BadgesTest : public testing::StreakViewTest {
 protected:
  void SetUp() override {
    StreakViewTest::SetUp();
    shares = std::make_shared<RecordingShares>();
    platform::ShareSheet::setInstance(shares);
    platform::StoryShare::setInstance(shares);
    // Each badge's sticker and square picture is registered under its asset path, so that sharing
    // finds bytes to work with for whichever badge a test picks.
    for (const auto& b : badgeTable()) {
      for (const char* f : {b.sticker, b.square}) ui::registerEmbeddedAsset(std::string("assets/") + f, kPicture, sizeof kPicture);
    }
  }
  // The base fixture is torn down first, while the recording services are still installed; only
  // then are the instances cleared, so that later tests do not share into this one's recorder.
  void TearDown() override {
    StreakViewTest::TearDown();
    platform::ShareSheet::setInstance(nullptr);
    platform::StoryShare::setInstance(nullptr);
  }
  // A cell counts as unlocked when its semantics node offers a tap. The label alone would not do,
  // since it does not tell a locked cell from an unlocked one.
  size_t unlockedCells() {
    auto tree = t.semantics();
    return tree.findAll([](const ui::SemanticsNode& n) { return n.label == "Day Streak" && n.hasAction(ui::SemanticsAction::tap); })
        .size();
  }

  // Declared before `store`, so the scoped data directory exists before the repository is
  // constructed and is removed after it is destroyed.
  platform::testing::ScopedDataDir home;
  std::shared_ptr<RecordingShares> shares;
  SharedPrefsTrackerRepository store;
};

TEST_F(BadgesTest, ThePanelShowsTheStoredFlagsThenUnlocksWhatTheLongestStreakReaches) {
  // The completer lets the test hold the streak back, so the panel can be checked first with the
  // stored flags alone and then after the update.
  auto longest = std::make_shared<runtime::Completer<int64_t>>();
  showOver([&] {
    return std::make_unique<ui::PageRouteBuilder>(ui::PageRouteBuilder::Args{
        .pageBuilder = [&](ui::BuildContext&, ui::AnimationPtr<double>, ui::AnimationPtr<double>) {
          return ui::WidgetPtr(BadgesPanel({.knownLongestStreak = longest->future(), .analyticsSource = "activity_centre",
                                            .repository = &store}));
        }});
  });
  t.pumpAndSettle();
  EXPECT_EQ(unlockedCells(), 0u);  // the stored flags: six locked, the update waits for the streak
  longest->complete(14);
  t.pumpAndSettle();
  // A longest streak of 14 reaches the first three badges. The loop below checks that the unlocks
  // were also written to the repository and that badges 4 to 6 stayed locked there.
  EXPECT_EQ(unlockedCells(), 3u);
  for (int64_t n = 1; n <= 6; ++n) {
    auto f = store.getBadgeStatus(n);
    // The read is asynchronous: the loop has to run before get() has a value to return.
    t.loop().runUntilIdle();
    EXPECT_EQ(f.get(), n <= 3) << n;
  }
  // A tap on an unlocked badge opens its sheet and says which badge it was.
  t.tap(ui::find::bySemanticsLabel("Day Streak").first());
  t.pumpAndSettle();
  EXPECT_TRUE(shows("Alhamdullilah!"));
  auto viewed = events("badge_modal_viewed");
  ASSERT_EQ(viewed.size(), 1u);
  EXPECT_EQ(viewed[0]["badge_level"], 1);
  EXPECT_EQ(viewed[0]["source"], "activity_centre");
}

TEST_F(BadgesTest, TheUnlockScreenSharesAsOftenAsAskedAndOnlyMaybeLaterCloses) {
  int maybeLater = 0;
  // The argument is the badge's number, not its length in days: badge 6 is reported below as level
  // 180.
  auto data = BadgeUnlockData::forBadge(6);
  showOver([&] { return badgeUnlockRoute(BadgeUnlockScreen::fromData(data, [&] { ++maybeLater; })); });
  t.pump(core::Duration::milliseconds(1600));
  t.pumpAndSettle();
  // Two taps with no frame between them must both count, so there is no guard against repeated
  // sharing here. Together with the story tap that makes three events, two file shares and one
  // sticker.
  t.tap(ui::find::bySemanticsLabel("Share the Moment"));
  t.tap(ui::find::bySemanticsLabel("Share the Moment"));
  t.tap(ui::find::bySemanticsLabel("Share to Instagram Story"));
  t.pumpAndSettle();
  auto shared = events("badge_shared");
  ASSERT_EQ(shared.size(), 3u);
  EXPECT_EQ(shared[0], (core::Json{{"source", "badge_unlock"}, {"screen", "tracker"}, {"platform", "general"}, {"badge_level", 180}}));
  EXPECT_EQ(shared[2]["platform"], "instagram_story");
  ASSERT_EQ(shares->files.size(), 2u);
  // Only the file name is compared, so the test does not depend on the directory the picture is
  // written to.
  EXPECT_EQ(std::filesystem::path(shares->files[0].paths.at(0)).filename(), "tempImage.png");
  ASSERT_EQ(shares->stickers.size(), 1u);
  EXPECT_EQ(shares->stickers[0].topBackgroundColor, "#00193E");
  EXPECT_EQ(shares->stickers[0].bottomBackgroundColor, "#000000");
  // Sharing neither closes the screen nor reports "Maybe Later"; the callback runs only on that
  // button's own tap, and directly, with no further frame needed.
  EXPECT_EQ(maybeLater, 0);
  EXPECT_TRUE(shows("Alhamdullilah!"));
  t.tap(ui::find::bySemanticsLabel("Maybe Later"));
  EXPECT_EQ(maybeLater, 1);
}

}  // namespace
}  // namespace tessarin
