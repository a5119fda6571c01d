// The v4 story and value pages: the reviews page (its list, the bold title wherever a language
// puts it, the v5 user count), the goals-section stories (the v5 eyebrow and priority texts
// from stored answers) and the global users page's looping counter.

#include <gtest/gtest.h>

#include "tessarin/screens/onboarding_v4/pages/onboarding_rating_page_v4.h"
#include "tessarin/screens/onboarding_v4/tests/onboarding_v4_pages_test_support.h"
#include "ui/painting/asset_bundle.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using core::Duration;

class StoryPagesV4 : public testing::OnboardingV4PagesTest {
 protected:
  void SetUp() override {
    OnboardingV4PagesTest::SetUp();
    ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  }
};

// The pieces of a rich text, with whether each is in weight 800.
std::vector<std::pair<std::string, bool>> pieces(const ui::WidgetPtr& text) {
  std::vector<std::pair<std::string, bool>> out;
  const auto& root = static_cast<const ui::TextSpan&>(*static_cast<const ui::Text&>(*text).span);
  for (const auto& child : root.children) {
    const auto& span = static_cast<const ui::TextSpan&>(*child);
    out.emplace_back(span.text, span.style && span.style->fontWeight == ui::FontWeight::w800);
  }
  return out;
}

TEST(ReviewTextV4, TheBoldTitleStandsWhereTheMessagePutsIt) {
  using Pieces = std::vector<std::pair<std::string, bool>>;
  const ui::TextStyle style{};
  EXPECT_EQ(pieces(onboarding_v4::reviewText("Title", [](std::string_view t) { return std::string(t) + " - body"; }, style)),
            (Pieces{{"Title", true}, {" - body", false}}));
  EXPECT_EQ(pieces(onboarding_v4::reviewText("Titel", [](std::string_view t) { return "Text " + std::string(t) + " mehr"; }, style)),
            (Pieces{{"Text ", false}, {"Titel", true}, {" mehr", false}}));
  EXPECT_EQ(pieces(onboarding_v4::reviewText("T", [](std::string_view t) { return "fin " + std::string(t); }, style)),
            (Pieces{{"fin ", false}, {"T", true}}));
}

TEST_F(StoryPagesV4, TheRatingPageShowsFiveReviewsInOrderAndMovesOnWithNext) {
  const auto& reviews = onboardingV4Reviews();
  ASSERT_EQ(reviews.size(), 5u);
  const std::vector<std::string> flags = {"🇬🇧", "🇬🇧", "🇬🇧", "🇨🇦", "🇺🇸"};
  for (size_t i = 0; i < reviews.size(); ++i) {
    EXPECT_TRUE(reviews[i].label.ends_with(" " + flags[i])) << reviews[i].label;
  }
  EXPECT_EQ(&onboardingV4Reviews(), &reviews);  // one list for every page
  const auto keysBefore = prefs().getKeys();
  show(OnboardingRatingPageV4({.onNext = [this] { ++continued; }}));
  EXPECT_TRUE(shows("Muslims like you\nlove Zandrel!"));
  EXPECT_TRUE(shows("1.5M+ Zandrel Users"));
  EXPECT_FALSE(shows("1.6M+ Zandrel Users"));
  EXPECT_TRUE(shows(reviews[0].label));
  tapText("Next");
  EXPECT_EQ(continued, 1);
  EXPECT_EQ(prefs().getKeys(), keysBefore);  // leaving stores nothing
}

TEST_F(StoryPagesV4, TheV5RatingPageCountsTheNewerUsers) {
  show(OnboardingRatingPageV4({.onNext = [] {}, .flow = OnboardingPageFlow::v5}));
  EXPECT_TRUE(shows("1.6M+ Zandrel Users"));
  EXPECT_FALSE(shows("1.5M+ Zandrel Users"));
}

// On a short screen the list scrolls to its end and the last card clears the footer.
TEST_F(StoryPagesV4, TheLastReviewClearsTheFooterOnAShortScreen) {
  show(OnboardingRatingPageV4({.onNext = [] {}}), {375, 667});
  for (int i = 0; i < 12; ++i) {
    tester->drag(ui::find::byType<ui::Scrollable>().first(), {0, -400});
    pumpFor(Duration::milliseconds(300));
  }
  const auto last = onboardingV4Reviews().back().label;
  ASSERT_TRUE(shows(last));
  const auto card = tester->getRect(ui::find::textContaining("Alhamdulillah for this app"));
  const auto button = tester->getRect(ui::find::text("Next"));
  EXPECT_LT(card.bottom, button.top);
}

}  // namespace
}  // namespace tessarin
