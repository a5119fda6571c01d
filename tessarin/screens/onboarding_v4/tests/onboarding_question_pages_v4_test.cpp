// The v4 question pages over the answer store: a stored answer restored (and one matching no
// option left stored), a re-tap that clears, the gender question's skip, the multi-selects'
// order of choice, the single choice's onSelected, the cross image's size, and the scroll that
// lifts a tapped card out from under the footer.

#include "tessarin/screens/onboarding_v4/pages/onboarding_question_pages_v4.h"

#include <gtest/gtest.h>

#include "tessarin/screens/onboarding_kit/onboarding_marks_v9.h"
#include "tessarin/screens/onboarding_kit/onboarding_v4_questions.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_pages_test_support.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_setup_frame_v4.h"
#include "ui/painting/text_layout.h"
#include "ui/raster/text_engine.h"
#include "ui/rendering/paragraph.h"
#include "ui/testing/screen_checks.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using core::Duration;
using K = OnboardingQuestionKey;

// Drives the question pages by taps and checks where an answer goes: into the prefs() store under
// fullStorageKey, to the page's callbacks, and into whether Next works. Some tests build the page
// from its step id through showQuestion, others build the widget themselves with callbacks into
// local variables. An answer to be restored has to be stored before the page is shown. The later
// tests measure laid-out cards, and those that change the text engine or the reference mode of
// Dimensions, which outlive a single test, put them back at the end.
class QuestionPagesV4 : public testing::OnboardingV4PagesTest {
 protected:
  std::vector<std::string> nexts;
  int skips = 0;
  std::vector<std::string> selections;

  void showQuestion(const std::string& stepId, ui::Size size = {393, 852}) {
    const auto* q = onboardingV4Question(stepId);
    // An unknown step id ends only this helper, before the null pointer is read; the calling test
    // runs on.
    ASSERT_NE(q, nullptr) << stepId;
    show(onboardingV4QuestionPage(
             *q, [this] { ++continued; }, [this](const std::string& v) { selections.push_back(v); }),
         size);
  }
  std::optional<std::string> stored(K key) { return prefs().getString(fullStorageKey(key)); }
};

TEST_F(QuestionPagesV4, AStoredAgeIsRestoredAndARetapClearsIt) {
  set(fullStorageKey(K::ageQuestion), std::string("21-25"));
  showQuestion("age_question");
  tapText("Next");
  EXPECT_EQ(continued, 1);  // restored: "Next" is enabled
  tapText("21-25");
  EXPECT_FALSE(prefs().containsKey(fullStorageKey(K::ageQuestion)));
  tapText("Next");
  EXPECT_EQ(continued, 1);  // nothing chosen: disabled
  tapText("46+");
  EXPECT_EQ(stored(K::ageQuestion), "46+");
}

TEST_F(QuestionPagesV4, AChoiceThatMatchesNoOptionStaysStoredUntilOneIsChosen) {
  set(fullStorageKey(K::whereHearAboutUs), std::string("Radio"));
  showQuestion("where_hear_about_us");
  tapText("Next");
  // Radio is no option, so nothing is selected and Next stays disabled, yet opening the page must
  // not wipe the stored text.
  EXPECT_EQ(continued, 0);
  EXPECT_EQ(stored(K::whereHearAboutUs), "Radio");
}

TEST_F(QuestionPagesV4, GenderUnansweredSkipsAndStoresNothing) {
  bool skipped = false;
  std::string chosen;
  // With allowSkip, Next works without an answer and calls onSkip in place of onNext; once an
  // option is chosen it calls onNext with the value.
  show(OnboardingChoiceQuestionV4(
      {.questionKey = K::genderQuestion,
       .titleBuilder = [](const AppLocalizations&) { return std::string("Gender?"); },
       .options = *onboardingV4Question("gender_question")->options,
       .onNext = [&](const std::string& v) { chosen = v; },
       .allowSkip = true,
       .onSkip = [&] { skipped = true; }}));
  tapText("Next");
  EXPECT_TRUE(skipped);
  EXPECT_TRUE(chosen.empty());
  EXPECT_FALSE(prefs().containsKey(fullStorageKey(K::genderQuestion)));
  tapText("Female");
  tapText("Next");
  EXPECT_EQ(chosen, "Female");
}

TEST_F(QuestionPagesV4, QuizFactorsKeepTheOrderOfChoice) {
  std::vector<std::string> passed;
  const auto* q = onboardingV4Question("quiz_factors");
  std::vector<OnboardingAnswer> answers;
  for (const auto& o : *q->options) answers.push_back({.answer = o.value, .imagePath = o.image});
  show(
      OnboardingQuizMultipleSelectQuestionV4({.questionKey = K::ageQuestion,  // kept under quizFactors anyway
                                              .titleBuilder = q->title,
                                              .bodyBuilder = q->body,
                                              .answers = answers,
                                              .onNext = [&](const std::vector<OnboardingAnswer>& chosen) {
                                                for (const auto& a : chosen) passed.push_back(a.answer);
                                              }}));
  tapText("No ads");
  tapText("Respects my privacy");
  // The choices are joined by ||| in the order tapped, the same form that the restoring test below
  // stores.
  EXPECT_EQ(stored(K::quizFactors), "No ads|||Respects my privacy");
  tapText("Next");
  EXPECT_EQ(passed, (std::vector<std::string>{"No ads", "Respects my privacy"}));
  tapText("No ads");
  tapText("Respects my privacy");
  EXPECT_EQ(stored(K::quizFactors), "");
  // Emptied first, or the two answers from the earlier press would still be there and hide what
  // this press passes on.
  passed.clear();
  tapText("Next");
  EXPECT_TRUE(passed.empty());
}

TEST_F(QuestionPagesV4, QuizFactorsRestoredInStoredOrderDroppingUnknownTexts) {
  // Stored before the page is shown, which splits the text at |||: of its three parts Gone matches
  // no answer and is dropped, and the other two keep their stored order.
  runtime::unawaited(
      prefs().setString(fullStorageKey(K::quizFactors), "Accurate prayer times|||Gone|||No ads"));
  std::vector<std::string> passed;
  const auto* q = onboardingV4Question("quiz_factors");
  std::vector<OnboardingAnswer> answers;
  for (const auto& o : *q->options) answers.push_back({.answer = o.value, .imagePath = o.image});
  show(OnboardingQuizMultipleSelectQuestionV4({.titleBuilder = q->title,
                                               .bodyBuilder = q->body,
                                               .answers = answers,
                                               .onNext = [&](const std::vector<OnboardingAnswer>& chosen) {
                                                 for (const auto& a : chosen) passed.push_back(a.answer);
                                               }}));
  tapText("Next");
  EXPECT_EQ(passed, (std::vector<std::string>{"Accurate prayer times", "No ads"}));
}

TEST_F(QuestionPagesV4, FeelingsStoreWhatIsLeftInTheOrderChosen) {
  std::vector<std::string> passed;
  const auto* q = onboardingV4Question("stopping_you_question");
  show(OnboardingMultiSelectQuestionV4({.titleBuilder = q->title,
                                        .bodyBuilder = q->body,
                                        .options = *q->options,
                                        .onNext = [&](const std::vector<std::string>& v) { passed = v; }}));
  tapText("Sad");
  tapText("Guilty");
  // The second tap takes Sad out again, so the choice goes from Sad to Sad and Guilty, then to
  // Guilty alone.
  tapText("Sad");
  EXPECT_EQ(stored(K::notPrayingFeelingQuestion), "Guilty");
  tapText("Next");
  EXPECT_EQ(passed, (std::vector<std::string>{"Guilty"}));
}

TEST_F(QuestionPagesV4, ASingleChoiceTellsEachNewChoiceButNotAClear) {
  showQuestion("answered_dua_notification");
  tapText("Yes");
  EXPECT_EQ(stored(K::answeredDuaNotification), "Yes");
  EXPECT_EQ(selections, (std::vector<std::string>{"Yes"}));
  tapText("Yes");
  EXPECT_FALSE(prefs().containsKey(fullStorageKey(K::answeredDuaNotification)));
  tapText("No");
  // The second tap on Yes cleared the answer without a call, so nothing stands between the two
  // choices.
  EXPECT_EQ(selections, (std::vector<std::string>{"Yes", "No"}));
  tapText("Next");
  EXPECT_EQ(continued, 1);
}

TEST_F(QuestionPagesV4, TheNoAnswersCrossIsSmallerThanTheOtherImages) {
  // In this mode the sizes come out as the plain 16 and 20 checked below. The setting is static
  // and would carry over into later tests, so the last line turns it off.
  Dimensions::setFixedReferenceMode(true);
  showQuestion("qada_help_question");
  auto sizeOf = [&](const std::string& asset) {
    return tester->getSize(ui::find::byWidgetPredicate(
        [asset](const ui::Widget& w) {
          auto* image = dynamic_cast<const ui::Image*>(&w);
          return image && image->assetName == asset;
        },
        asset));
  };
  EXPECT_DOUBLE_EQ(sizeOf("assets/onboarding/cross.webp").width, 16);
  EXPECT_DOUBLE_EQ(sizeOf("assets/onboarding/check.webp").width, 20);
  Dimensions::setFixedReferenceMode(false);
}

TEST_F(QuestionPagesV4, ACardUnderTheFooterScrollsUpToItsLineAndOneInTheBandStays) {
  showQuestion("where_hear_about_us");
  const auto viewport = tester->getRect(ui::find::byType<ui::ListView>());
  // Measures the whole card around the label, since it is the card's edge, not the text's, that
  // must meet the line.
  auto cardOf = [&](const std::string& label) {
    return tester->getRect(
        ui::find::ancestor(ui::find::text(label), ui::find::byType<onboarding_v4::TappableSetupCardV4>()));
  };
  // The height at which a lifted card's bottom comes to rest: the viewport's bottom less the
  // footer's space, then 16 scaled points further down.
  const double line =
      viewport.bottom - OnboardingSingleChoiceQuestionV4::footerSpace(true) + Dimensions::dynamicSizeOf(16);
  // The first card lies in the band: nothing moves.
  const auto first = cardOf("Friends & Family");
  tapText("Friends & Family", Duration::milliseconds(400));
  EXPECT_DOUBLE_EQ(cardOf("Friends & Family").top, first.top);
  // Scrolled a little, a card lies across the line: its bottom under the footer.
  tester->drag(ui::find::byType<ui::ListView>(), {0, -60});
  pumpFor(Duration::milliseconds(400));
  std::string under;
  for (const std::string label :
       {"TikTok", "X", "Facebook", "Instagram", "YouTube", "WhatsApp group", "Reddit"}) {
    // A label without a widget at this scroll position cannot be measured, so it is passed over.
    if (!tester->any(ui::find::text(label))) continue;
    const auto r = cardOf(label);
    // The card must cross the line with more than 8 points showing above it, so that the tap 4
    // points below its top lands on the visible part. With the line at 600, a card from 570 to 630
    // qualifies, is tapped at 574 and has to rise 30 points.
    if (r.bottom > line && r.top < line - 8) {
      under = label;
      break;
    }
  }
  ASSERT_FALSE(under.empty());
  const auto r = cardOf(under);
  tester->tapAt({(r.left + r.right) / 2, r.top + 4});  // its visible top; the rest is under the footer
  pumpFor(Duration::milliseconds(400));
  EXPECT_NEAR(cardOf(under).bottom, line, 1.0);
}

// The footer floats over the answers (its note and Next on the page navy): scrolled to its end,
// the last answer stands clear of it, and nothing of the list shows under Next. The v4, v5 and
// v8 flows ask this page.
TEST_F(QuestionPagesV4, TheLastAnswerScrollsClearOfTheFooterAndItsNote) {
  showQuestion("where_hear_about_us");
  tester->renderToImage();  // the raster backend's text metrics from here on
  for (int i = 0; i < 8; ++i) {
    tester->drag(ui::find::byType<ui::ListView>(), {0, -400});
    pumpFor(Duration::milliseconds(300));
  }
  const auto last =
      ui::find::ancestor(ui::find::text("Other"), ui::find::byType<onboarding_v4::TappableSetupCardV4>())
          .first();
  EXPECT_EQ(ui::drawnOverOrUnder(*tester, last), std::vector<std::string>{});
  EXPECT_EQ(ui::drawnOverOrUnder(*tester, ui::find::bySemanticsLabel("Next").first()),
            std::vector<std::string>{});
  EXPECT_EQ(ui::drawnOverOrUnder(*tester, ui::find::text("All your answers will be anonymous")),
            std::vector<std::string>{});
  // The engine is set outside the fixture and would stay in force, so it is taken out again before
  // other tests lay out text.
  ui::setTextLayoutEngine(nullptr);
}

// A chosen card's tick stands as far from its label's end as the image from its start, in
// every language: a label that would run up to the tick wraps instead (the German "Respektiert
// meine Privatsphäre" ended 2.7 points from it).
TEST_F(QuestionPagesV4, AChosenQuizCardKeepsItsTickClearOfTheLabel) {
  ui::setTextLayoutEngine(std::make_shared<ui::raster::PangoTextEngine>());  // the drawn metrics
  const auto* q = onboardingV4Question("quiz_factors");
  std::string all;
  // Every option is stored as chosen, so each card opens with a tick to measure against.
  for (const auto& o : *q->options) all += (all.empty() ? "" : "|||") + o.value;
  for (const char* lang : {"en", "ar", "de", "es", "fr", "it", "nl", "tr"}) {
    SCOPED_TRACE(lang);
    set(fullStorageKey(K::quizFactors), all);
    show(onboardingV4QuestionPage(*q, [] {}, [](const std::string&) {}), {393, 852}, false, lang);
    const bool rtl = std::string(lang) == "ar";
    const auto l10n = lookupAppLocalizations(lang);
    std::vector<ui::Rect> ticks;
    const auto tickFinder = ui::find::byType<OnboardingBoldTickV9>();
    for (int i = 0; i < int(tester->count(tickFinder)); ++i) {
      // The disc is laid around the tick's centre, as the gap runs to the disc's edge and not to
      // the widget's bounds: a centre at 332 gives 320 to 344.
      ticks.push_back(ui::Rect::fromCenter(tester->getRect(tickFinder.at(i)).center(), 24, 24));  // its 24-point disc
    }
    ASSERT_EQ(ticks.size(), q->options->size());
    for (const auto& o : *q->options) {
      const std::string label = o.labelIn(*l10n);
      auto& p = dynamic_cast<ui::RenderParagraph&>(tester->renderObject(ui::find::text(label)));
      const ui::Rect box = tester->getRect(ui::find::text(label));
      double start = ui::kInfinity, end = -ui::kInfinity;  // the drawn lines' extent
      // The paragraph's box can be wider than its text, so the outermost edges of the drawn lines
      // are taken, moved by the box's left into screen coordinates.
      for (const auto& line : p.textPainter().paragraph()->lines) {
        start = std::min(start, box.left + line.left);
        end = std::max(end, box.left + line.left + line.width);
      }
      const ui::Rect* tick = nullptr;
      for (const auto& t : ticks) {
        // Pairs a tick with its label by height: the tick's centre has to lie between the top and
        // bottom of the label's box, as 120 does for a box from 100 to 140.
        if (t.center().dy > box.top && t.center().dy < box.bottom) tick = &t;
      }
      ASSERT_NE(tick, nullptr) << label;
      // In Arabic the tick stands left of the text, so the gap runs from the tick's right edge to
      // the lines' start. In the other languages, lines ending at 300 and a disc starting at 320
      // leave 20.
      const double gap = rtl ? start - tick->right : tick->left - end;
      EXPECT_GE(gap, onboarding_v4::d(16) - 0.5) << label;
    }
  }
  ui::setTextLayoutEngine(nullptr);
}

}  // namespace
}  // namespace tessarin
