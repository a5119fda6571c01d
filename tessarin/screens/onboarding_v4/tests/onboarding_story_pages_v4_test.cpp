// The v4 story and value pages: the reviews page (its list, the bold title wherever a language
// puts it, the v5 user count), the goals-section stories (the v5 eyebrow and priority texts
// from stored answers) and the global users page's looping counter.

#include <gtest/gtest.h>

#include "tessarin/screens/onboarding_kit/onboarding_button.h"
#include "tessarin/screens/onboarding_kit/onboarding_question_key.h"
#include "tessarin/screens/onboarding_kit/onboarding_v4_components.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_pages_test_support.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_global_users_page_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_goals_story_pages_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_rating_page_v4.h"
#include "ui/painting/asset_bundle.h"
#include "ui/painting/text_layout.h"
#include "ui/raster/vector_animation.h"
#include "ui/testing/screen_checks.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using core::Duration;

// Fixture for the page tests that follow. The asset directory goes in after the base set-up, so
// names that start with "assets/" resolve to files on disk. The animation tests depend on this,
// because they take durations and progress from the loaded asset.
class StoryPagesV4 : public testing::OnboardingV4PagesTest {
 protected:
  void SetUp() override {
    OnboardingV4PagesTest::SetUp();
    ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  }
};

// The pieces of a rich text, with whether each is in weight 800.
std::vector<std::pair<std::string, bool>> pieces(const ui::WidgetPtr& text) {
  // The casts are unchecked: the widget must be a ui::Text whose span is a TextSpan with only
  // TextSpan children. The root span's own text is not collected, so a message that put words
  // there would come out short in the comparison.
  std::vector<std::pair<std::string, bool>> out;
  const auto& root = static_cast<const ui::TextSpan&>(*static_cast<const ui::Text&>(*text).span);
  for (const auto& child : root.children) {
    const auto& span = static_cast<const ui::TextSpan&>(*child);
    // Only the child's own style counts. A child without a style gives false, even if it would
    // inherit a weight from the root.
    out.emplace_back(span.text, span.style && span.style->fontWeight == ui::FontWeight::w800);
  }
  return out;
}

// The callback plays the translated message: it is handed the title and returns the whole text
// around it. The three cases put the title first, in the middle and last. At either end no empty
// piece may appear, so "Title - body" gives two pieces while "Text Titel mehr" gives three.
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
  // This must stop the test on failure, since the loop below uses the review index to read the
  // five flags.
  ASSERT_EQ(reviews.size(), 5u);
  const std::vector<std::string> flags = {"🇬🇧", "🇬🇧", "🇬🇧", "🇨🇦", "🇺🇸"};
  for (size_t i = 0; i < reviews.size(); ++i) {
    EXPECT_TRUE(reviews[i].label.ends_with(" " + flags[i])) << reviews[i].label;
  }
  EXPECT_EQ(&onboardingV4Reviews(), &reviews);  // one list for every page
  // Taken before the page is shown, so the comparison at the end covers both opening the page and
  // leaving it. It compares key names and would not notice a changed value under an existing key.
  const auto keysBefore = prefs().getKeys();
  show(OnboardingRatingPageV4({.onNext = [this] { ++continued; }}));
  EXPECT_TRUE(shows("Muslims like you\nlove Zandrel!"));
  EXPECT_TRUE(shows("1.5M+ Zandrel Users"));
  // The two counts exclude each other. Checking the absent one shows that a page built without a
  // flow takes the v4 number.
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
  // Twelve drags of 400 ask for 4800 in all, meant to be more than the list holds. Surplus drags
  // leave it resting at its end, and the 300 ms after each lets the movement settle before the
  // next.
  for (int i = 0; i < 12; ++i) {
    tester->drag(ui::find::byType<ui::Scrollable>().first(), {0, -400});
    pumpFor(Duration::milliseconds(300));
  }
  const auto last = onboardingV4Reviews().back().label;
  ASSERT_TRUE(shows(last));
  // The rectangle is that of the review's text, found by a phrase from it, and not that of the
  // card's outline. Since y grows downwards, a bottom smaller than the button label's top means
  // the text ends above it.
  const auto card = tester->getRect(ui::find::textContaining("Alhamdulillah for this app"));
  const auto button = tester->getRect(ui::find::text("Next"));
  EXPECT_LT(card.bottom, button.top);
}

// At rest the reviews run on under the footer's fade; every one of them scrolls clear of Next
// (the list reserves the footer's room), so none lies under it for good (the v5 page in English
// and German).
TEST_F(StoryPagesV4, EveryReviewScrollsClearOfTheNextButton) {
  for (const char* lang : {"en", "de"}) {
    SCOPED_TRACE(lang);
    show(OnboardingRatingPageV4({.onNext = [] {}, .flow = OnboardingPageFlow::v5}), {393, 852}, false, lang);
    tester->renderToImage();  // the raster backend's text metrics
    EXPECT_EQ(ui::screenOffences(*tester), std::vector<std::string>{});
  }
  // The layout engine is global, so it is reset here to keep the metrics used for rendering out of
  // the tests that run afterwards.
  ui::setTextLayoutEngine(nullptr);
}

// The v5 eyebrow over the testimonials, from the stored feelings when not praying.
TEST_F(StoryPagesV4, TheV5TestimonialsEyebrowFollowsTheStoredFeelings) {
  const std::string key = fullStorageKey(OnboardingQuestionKey::notPrayingFeelingQuestion);
  struct Case {
    std::optional<std::string> stored;
    const char* eyebrow;
  };
  // The answers are stored as one string joined by "|||". "Unbothered" and "Other" do not count as
  // feelings, so "Unbothered|||Other" keeps the default, while adding "Sad" changes it. Blank
  // entries count as nothing. The match is case-sensitive: "unbothered" is not the exempt answer
  // and therefore changes the eyebrow.
  for (const auto& c : {Case{std::nullopt, "YOU'RE IN THE RIGHT PLACE!"}, Case{"Unbothered|||Other", "YOU'RE IN THE RIGHT PLACE!"},
                        Case{"Unbothered|||Other|||Sad", "YOU'RE NOT ALONE"}, Case{"   |||  ", "YOU'RE IN THE RIGHT PLACE!"},
                        Case{"unbothered", "YOU'RE NOT ALONE"}, Case{"Guilty", "YOU'RE NOT ALONE"}}) {
    SCOPED_TRACE(c.stored.value_or("(none)"));
    // The store lives through the whole loop, so the case without an answer has to remove the key,
    // or it would see what an earlier case wrote.
    if (c.stored) set(key, *c.stored);
    else runtime::unawaited(prefs().remove(key));
    show(OnboardingTestimonialsPageV4({.onNext = [] {}, .flow = OnboardingPageFlow::v5}));
    EXPECT_TRUE(shows(c.eyebrow));
    show(OnboardingTestimonialsPageV4({.onNext = [] {}}));  // v4 always says the right place
    EXPECT_TRUE(shows("YOU'RE IN THE RIGHT PLACE!"));
  }
  set(key, std::string(" Sad |||"));
  // Blankness decides whether an entry is kept, but the kept text is not trimmed: " Sad |||"
  // splits into " Sad " and an empty tail. The tail is dropped and the spaces around "Sad" stay.
  EXPECT_EQ(OnboardingTestimonialsPageV4::storedFeelings(platform::SharedPrefs::instance()), std::vector<std::string>{" Sad "});
}

// The v5 priority texts: the consistent routine wins over a busy schedule; neither keeps the v4
// title, second line and button under the general body.
TEST_F(StoryPagesV4, TheV5PriorityTextsFollowTheStoredRoutineAndBarriers) {
  const std::string routine = fullStorageKey(OnboardingQuestionKey::prayerRoutineQuestion);
  const std::string barriers = fullStorageKey(OnboardingQuestionKey::prayerBarriersQuestion);
  struct Case {
    std::optional<std::string> routine, barriers;
    std::vector<std::string> texts;
  };
  const std::vector<std::string> keep = {"Keep Allah Your\n#1 Priority",
                                         "You've built a routine most Muslims are still striving for. The challenge now is protecting it when life gets busy.",
                                         "We've got some tools to help\nyou stay consistent.", "Keep Allah My #1 Priority"};
  const std::vector<std::string> busy = {"Make Allah Your\n#1 Priority",
                                         "You're never really busy for anything. The reason you're not hitting your goals is because Allah isn't your #1 priority.",
                                         "We've got some tools to help\nremind you.", "Make Allah My #1 Priority"};
  // Differs from the busy set in the body text alone, so that one line tells the two outcomes
  // apart.
  const std::vector<std::string> general = {"Make Allah Your\n#1 Priority",
                                            "When Allah comes first, everything else falls into place. Let's make putting Him first easier.",
                                            "We've got some tools to help\nremind you.", "Make Allah My #1 Priority"};
  // The first two cases give the same texts with and without a barrier, which shows the routine is
  // looked at first. "Forgetting|||Busy schedule" matches although the barrier is second in the
  // list. "Busy" on its own does not, because an entry has to equal "Busy schedule" in full.
  for (const auto& c : {Case{"I pray 5x a day on time, every day", "Busy schedule", keep}, Case{"I pray 5x a day on time, every day", std::nullopt, keep},
                        Case{"Sometimes", "Forgetting|||Busy schedule", busy}, Case{std::nullopt, std::nullopt, general},
                        Case{"Sometimes", "Busy", general}}) {
    SCOPED_TRACE(c.routine.value_or("-") + " / " + c.barriers.value_or("-"));
    // Both keys are cleared before each case. Otherwise the second case, which has no barriers,
    // would still find the "Busy schedule" left by the first.
    runtime::unawaited(prefs().remove(routine));
    runtime::unawaited(prefs().remove(barriers));
    if (c.routine) set(routine, *c.routine);
    if (c.barriers) set(barriers, *c.barriers);
    show(OnboardingAllahPriorityPageV4({.onNext = [this] { ++continued; }, .flow = OnboardingPageFlow::v5}));
    for (const auto& text : c.texts) EXPECT_TRUE(shows(text)) << text;
    EXPECT_TRUE(tester->any(ui::find::byKey(ui::Key("priority-animation"))));
  }
  // The store still holds the last case, "Sometimes" with "Busy", for which v5 showed the general
  // body. Seeing the busy body here proves that v4 does not consult the answers.
  show(OnboardingAllahPriorityPageV4({.onNext = [this] { ++continued; }}));  // v4: the v4 texts and picture, whatever is stored
  for (const auto& text : busy) EXPECT_TRUE(shows(text)) << text;
  EXPECT_FALSE(tester->any(ui::find::byKey(ui::Key("priority-animation"))));
  tapText("Make Allah My #1 Priority");
  // The pages in the loop share this counter but were never tapped, so the single count comes from
  // the v4 button.
  EXPECT_EQ(continued, 1);
}

TEST_F(StoryPagesV4, TheV5PriorityPicturePlaysOnceAndFallsBackToTheStill) {
  show(OnboardingAllahPriorityPageV4({.onNext = [] {}, .flow = OnboardingPageFlow::v5}));
  // Looks the view up again on each call, so it reads the progress of whichever page is mounted at
  // that moment.
  auto progress = [&] {
    return tester->widget<ui::raster::VectorAnimationView>(ui::find::byType<ui::raster::VectorAnimationView>()).args.progress->value();
  };
  pumpFor(Duration::seconds(5));
  EXPECT_EQ(progress(), 1.0);  // once, held on its last frame
  // Without this the animation decoded for the first page would be served again, and the broken
  // bytes registered below would never be parsed.
  ui::raster::VectorAnimationCache::clear();
  auto real = ui::loadAsset(kOnboardingPriorityAnimation);
  ui::registerAssetBytes(kOnboardingPriorityAnimation, std::make_shared<const std::string>("not an animation"));
  // Takes the first page off the tree, so the next one starts with fresh state instead of updating
  // a page that already has its animation.
  tester->pumpWidget(ui::SizedBox({}));
  show(OnboardingAllahPriorityPageV4({.onNext = [] {}, .flow = OnboardingPageFlow::v5}));
  EXPECT_FALSE(tester->any(ui::find::byType<ui::raster::VectorAnimationView>()));
  EXPECT_TRUE(tester->any(ui::find::byWidgetPredicate([](const ui::Widget& w) {
    auto* image = dynamic_cast<const ui::Image*>(&w);
    return image && image->assetName == kOnboardingPriorityImage;
  })));
  // The asset registry outlives this test, so the real bytes must go back for later ones. The
  // checks above are EXPECTs, which do not leave the test, so this line is reached even when one
  // of them fails.
  ui::registerAssetBytes(kOnboardingPriorityAnimation, real);
}

TEST_F(StoryPagesV4, OnlyTheV5PrayerVerseCarriesItsCaption) {
  show(OnboardingPrayerVersePageV4({.onNext = [] {}}));
  EXPECT_FALSE(shows("SURAH AL-MU’MINUN 23:1-2"));
  show(OnboardingPrayerVersePageV4({.onNext = [] {}, .flow = OnboardingPageFlow::v5}));
  EXPECT_TRUE(shows("SURAH AL-MU’MINUN 23:1-2"));
  EXPECT_TRUE(shows("ALLAH SAYS:"));
}

// Too short for the testimonials: the body scrolls, the button stays in view.
TEST_F(StoryPagesV4, TheTestimonialsScrollOnAShortScreenWhileTheButtonStays) {
  show(OnboardingTestimonialsPageV4({.onNext = [this] { ++continued; }}), {320, 480});
  // Measured before the drag and compared for equality after it: if the button were part of the
  // scrolling body, its rectangle would have moved with the content.
  const auto button = tester->getRect(ui::find::text("Next"));
  EXPECT_LE(button.bottom, 480);
  tester->drag(ui::find::byType<ui::Scrollable>().first(), {0, -600});
  pumpFor(Duration::milliseconds(300));
  EXPECT_TRUE(shows("\"tracker has helped keep me so motivated\""));
  EXPECT_EQ(tester->getRect(ui::find::text("Next")), button);
  tapText("Next");
  EXPECT_EQ(continued, 1);
}

class GlobalUsersPageV4 : public StoryPagesV4 {
 protected:
  // Calling this again with another value of active stands for the pager moving onto or off the
  // page. The tests below count on the page's state surviving such a call.
  void showPage(bool active, OnboardingPageFlow flow = OnboardingPageFlow::v4, bool reduceMotion = false) {
    show(OnboardingGlobalUsersPageV4({.onNext = [this] { ++continued; }, .isActive = active, .flow = flow}), {393, 852}, reduceMotion);
  }
  OnboardingGlobalUsersPageV4State& state() {
    return tester->state<OnboardingGlobalUsersPageV4State>(ui::find::byType<OnboardingGlobalUsersPageV4>());
  }
  // Checks the step and animation names on each captured event, so the tests need only look at the
  // outcome and the count. The default is the v4 event name; a v5 page's events are found only
  // when its name is passed.
  std::vector<core::Json> outcomes(const std::string& event = "onboarding_v4_animation_completed") {
    auto out = captured(event);
    for (const auto& e : out) {
      EXPECT_EQ(e["step_id"], "global_users_upsell");
      EXPECT_EQ(e["animation"], "user_counter_loop");
    }
    return out;
  }
  // Timings are expressed in loops of the real asset, so replacing the animation needs no new
  // numbers here. The asset must load, as the result is dereferenced directly.
  Duration loop() { return ui::raster::VectorAnimationCache::get(OnboardingGlobalUsersPageV4::kCounterAsset)->duration(); }
};

TEST_F(GlobalUsersPageV4, NeverActiveItRunsRecordsAndReportsNothing) {
  showPage(false);
  // Two full loops are long enough for an active page to have finished a round and reported it.
  pumpFor(loop() * 2);
  EXPECT_EQ(state().counter(), 0);
  EXPECT_FALSE(state().looping());
  EXPECT_TRUE(outcomes().empty());
  tapText("Next");
  EXPECT_EQ(continued, 1);
}

// Active it loops from 0 and reports "completed" once; left it freezes; back it starts again
// from 0 without a second outcome, the elapsed time counted from the first activation.
TEST_F(GlobalUsersPageV4, EachActivationLoopsFromZeroAndOneOutcomeIsSent) {
  showPage(true);
  EXPECT_TRUE(state().looping());
  pumpFor(loop() / 2);
  EXPECT_TRUE(outcomes().empty());
  // The extra 100 ms carries the clock past the end of the loop instead of stopping exactly on it.
  pumpFor(loop() / 2 + Duration::milliseconds(100));
  auto sent = outcomes();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["outcome"], "completed");
  // Allows 2 % for frame timing: a loop of 5000 ms, for instance, would accept 4900 or more.
  EXPECT_GE(sent[0]["elapsed_ms"].get<int64_t>(), loop().inMilliseconds() * 98 / 100);
  EXPECT_TRUE(state().looping());  // round again

  pumpFor(Duration::milliseconds(500));
  showPage(false);
  const double frozen = state().counter();
  pumpFor(loop());
  EXPECT_EQ(state().counter(), frozen);
  EXPECT_FALSE(state().looping());

  showPage(true);
  // A small bound instead of an exact 0 leaves room for frames that run while the page is being
  // shown again.
  EXPECT_LT(state().counter(), 0.1);
  EXPECT_TRUE(state().looping());
  pumpFor(loop() * 2);
  // Counts the events of the whole test, so 1 means that the two further loops added nothing to
  // the first outcome.
  EXPECT_EQ(outcomes().size(), 1u);
}

TEST_F(GlobalUsersPageV4, TheV5OptionReportsThroughItsEventAndReducedMotionHoldsTheLastFrame) {
  showPage(true, OnboardingPageFlow::v5, true);
  // Read before any loop time is pumped: with reduced motion the counter stands at its end
  // straight away instead of running there.
  EXPECT_EQ(state().counter(), 1.0);
  pumpFor(loop());
  // The v4 event name has to stay empty for a v5 page. The one outcome is looked up under the v5
  // name just below.
  EXPECT_TRUE(outcomes().empty());
  auto sent = outcomes("onboarding_v5_animation_completed");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["outcome"], "reduced_motion");
}

}  // namespace
}  // namespace tessarin
