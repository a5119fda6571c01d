// The text entrances: timed phases, the headline's words, fitting and timing, the flip text's
// tiles, and the progress animator.

#include <gtest/gtest.h>

#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_flip_text_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_text_entrances_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_app_test_support.h"
#include "ui/painting/text_layout.h"
#include "ui/raster/renderer.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using testing::inV9App;

// The base class resets the design scale around each case. Controllers made here run on the
// fixture's own ticker provider, and the cases put them at exact times with setValue instead of
// letting them play, so an expectation can sit one millisecond before or after a boundary.
class TextEntrancesV9 : public testing::V9Test {
 protected:
  ui::UnmutedTickerProvider tickers;
  ui::AnimationControllerPtr entrance(int ms) {
    return ui::AnimationController::create(tickers, {.duration = core::Duration::milliseconds(ms)});
  }
  // Sets the controller to the fraction of its duration that lies at this many milliseconds: 550
  // of 3000 becomes about 0.183. The controller must have a duration, since it is dereferenced
  // here.
  static void at(ui::AnimationController& c, double ms) { c.setValue(ms / double(c.duration->inMilliseconds())); }
};

// Builds the expected word list from pairs of a word and whether it is emphasised, in reading
// order.
std::vector<StatementWordV9> words(std::initializer_list<std::pair<const char*, bool>> list) {
  std::vector<StatementWordV9> out;
  for (auto& [w, e] : list) out.push_back({w, e});
  return out;
}

TEST_F(TextEntrancesV9, PhasesPlaceStepsOnThePagesTimeline) {
  auto c = entrance(3000);
  // With delay 550 the first word starts at 550 ms and the fourth at 760 ms, each over 500 ms.
  at(*c, 550);
  EXPECT_EQ(entrancePhaseV9(*c, 550, 500), 0);
  at(*c, 759);
  EXPECT_GT(entrancePhaseV9(*c, 550, 500), 0);
  // The fourth word starts three steps of 70 ms after the first, at 550 + 210 = 760 ms, so at 759
  // it must still be exactly 0 while the first word is already under way.
  EXPECT_EQ(entrancePhaseV9(*c, 550 + 70 * 3, 500), 0);
  at(*c, 761);
  EXPECT_GT(entrancePhaseV9(*c, 550 + 70 * 3, 500), 0);
  at(*c, 1260);
  // 760 + 500 = 1260 ms is the fourth word's last moment, and the phase has to land on exactly 1,
  // not merely near it.
  EXPECT_EQ(entrancePhaseV9(*c, 550 + 70 * 3, 500), 1);
  at(*c, 1000);
  // 1000 ms is 100 ms into a 200 ms phase that starts at 900. The linear curve leaves that half as
  // it is, which shows the bare timing without any easing.
  EXPECT_DOUBLE_EQ(entrancePhaseV9(*c, 900, 200, ui::Curves::linear), 0.5);
  // The trailing element's ease-out-back overshoots before it settles.
  double peak = 0;
  for (int ms = 0; ms <= 450; ms += 10) {
    at(*c, 1000 + ms);
    peak = std::max(peak, entrancePhaseV9(*c, 1000, 450, ui::Curves::easeOutBack));
  }
  EXPECT_GT(peak, 1);
  at(*c, 1450);
  // However far the curve overshoots on the way, the end of the phase (1000 + 450) must give
  // exactly 1, or the element would rest at the wrong size or place.
  EXPECT_EQ(entrancePhaseV9(*c, 1000, 450, ui::Curves::easeOutBack), 1);
  c->dispose();
  // A phase is given in milliseconds, so it needs the controller's duration to turn its value into
  // a time. Without one the call throws instead of returning a made-up phase.
  auto none = ui::AnimationController::create(tickers);
  EXPECT_THROW(entrancePhaseV9(*none, 0, 100), core::StateError);
  none->dispose();
}

TEST_F(TextEntrancesV9, AStatementsWordsComeFromItsMessage) {
  auto l10n = ArabicDigitLocalizations::load(ui::Locale("en"));
  auto headline = statementWordsV9([&](std::string_view h) { return l10n->onboardingV9StreakHeadline(h); },
                                   l10n->onboardingV9StreakHighlight());
  // The words that come from the highlight carry the emphasis. The full stop stays attached to the
  // last of them, unlike the exclamation mark below, which follows the placeholder in the message.
  EXPECT_EQ(headline, words({{"Build", false}, {"your", false}, {"prayer", true}, {"streak.", true}}));
  // Punctuation right after the placeholder is a plain word of its own.
  auto exclaimed = statementWordsV9([](std::string_view h) { return "Salaam\u00A0" + std::string(h) + "!"; }, "dear  friend");
  EXPECT_EQ(exclaimed, words({{"Salaam", false}, {"dear", true}, {"friend", true}, {"!", false}}));
  EXPECT_TRUE(statementWordsV9([](std::string_view) { return std::string(" "); }, "").empty());
}

TEST_F(TextEntrancesV9, OnlyOneOverlongWordShrinksTheHeadline) {
  const auto ltr = ui::TextDirection::ltr;
  const ui::TextStyle base = OnboardingStatementV9::styleAt(50, ltr);
  EXPECT_DOUBLE_EQ(*base.letterSpacing, -1.5);
  // The tightening applies to left-to-right text only: letter spacing disturbs the joins of
  // connected scripts such as Arabic, so right-to-left text gets none.
  EXPECT_EQ(*OnboardingStatementV9::styleAt(50, ui::TextDirection::rtl).letterSpacing, 0);
  const double wide = ui::singleLineTextWidth("Alhamdulillah", base);
  // One word wider than the width: the size shrinks so that it fits exactly.
  auto fitted = OnboardingStatementV9::fittedStyle(words({{"Alhamdulillah", false}}), 50, wide / 2, ltr, {});
  EXPECT_NEAR(*fitted.fontSize, 25, 1e-9);
  EXPECT_NEAR(ui::singleLineTextWidth("Alhamdulillah", fitted), wide / 2, 1e-6);
  // Two narrow words wider together than the width only wrap.
  const double word = ui::singleLineTextWidth("Pray", base);
  // One and a half words of room holds either word alone but not both on a line. Fitting looks at
  // single words, so the size stays at 50 and the line breaks instead.
  auto kept = OnboardingStatementV9::fittedStyle(words({{"Pray", false}, {"Pray", true}}), 50, word * 1.5, ltr, {});
  EXPECT_DOUBLE_EQ(*kept.fontSize, 50);
  // The last word shares its line with the gap and the trailing mark: together they fit.
  const double room = word + 0.22 * 50;
  auto withMark = OnboardingStatementV9::fittedStyle(words({{"Pray", true}}), 50, room, ltr, {}, 20);
  EXPECT_LT(*withMark.fontSize, 50);
  // The word and the gap scale with the font while the mark keeps its 20, so the scale s solves
  // (word + 11) * s + 20 = room. A plain ratio of the widths would miss this.
  EXPECT_NEAR(ui::singleLineTextWidth("Pray", withMark) + 0.22 * 50 * (*withMark.fontSize / 50) + 20, room, 1e-6);
  // The same room without a mark needs no shrinking, which shows that the mark alone caused it
  // above.
  EXPECT_DOUBLE_EQ(*OnboardingStatementV9::fittedStyle(words({{"Pray", true}}), 50, room, ltr, {}).fontSize, 50);
}

TEST_F(TextEntrancesV9, TheStatementBringsItsWordsInOneAfterAnother) {
  ui::WidgetTester t;
  auto c = entrance(4000);
  ui::Color trailingColour{0};
  // The trailing element is built by a callback that receives a colour. The case records the
  // latest one to check that the element follows the emphasis.
  t.pumpWidget(inV9App(ui::Center({.child = OnboardingStatementV9(
                                       {.words = words({{"Build", false}, {"your", false}, {"prayer", true}, {"streak.", true}}),
                                        .trailing = [&](ui::Color c) -> ui::WidgetPtr {
                                          trailingColour = c;
                                          return ui::SizedBox({.width = 10, .height = 10});
                                        },
                                        .controller = c,
                                        .size = 46,
                                        .delayMs = 550,
                                        .emphasisDelayMs = 1400,
                                        .maxWidth = 353})})));
  auto opacityOf = [&](const std::string& word) {
    return t.widget<ui::Opacity>(ui::find::ancestor(ui::find::text(word), ui::find::byType<ui::Opacity>()).first()).opacity;
  };
  auto colourOf = [&](const std::string& word) { return *t.widget<ui::Text>(ui::find::text(word)).args.style->color; };
  // The words start at 550, 620, 690 and 760 ms, so here three are fading in and the fourth is
  // still at 0. The emphasis begins only at 1400, so an emphasised word still has the
  // half-transparent white of the others.
  at(*c, 760);
  t.pump();
  EXPECT_GT(opacityOf("Build"), 0);
  EXPECT_GT(opacityOf("prayer"), 0);
  EXPECT_EQ(opacityOf("streak."), 0);
  EXPECT_EQ(colourOf("prayer"), ui::Color(0x80FFFFFF));
  // By now each word has finished fading and the emphasis has run its course. Emphasised words and
  // the trailing element are fully white, while plain words keep the half-transparent white for
  // good.
  at(*c, 2000);
  t.pump();
  EXPECT_EQ(opacityOf("streak."), 1);
  EXPECT_EQ(colourOf("prayer"), ui::Colors::white);
  EXPECT_EQ(colourOf("Build"), ui::Color(0x80FFFFFF));
  EXPECT_EQ(trailingColour, ui::Colors::white);
  // One header node for screen readers.
  auto tree = t.semantics();
  const auto* header = tree.findByLabel("Build your prayer streak.");
  ASSERT_NE(header, nullptr);
  EXPECT_TRUE(header->flags.isHeader);
  EXPECT_EQ(tree.findByLabel("Build"), nullptr);
  c->dispose();
}

TEST_F(TextEntrancesV9, RiseInFadesWithEaseAndRisesWithTheEntranceCurve) {
  ui::WidgetTester t;
  auto c = entrance(2000);
  // Aligned to the top left, the child rests at top 0, so the top measured below is nothing but
  // the distance it still has to rise.
  t.pumpWidget(inV9App(ui::Align({.alignment = ui::Alignment::topLeft(),
                                  .child = OnboardingRiseInV9(c, 300, ui::SizedBox({.width = 20, .height = 20}))})));
  // The delay is 300 ms and the expected phase here is 0.5, so the whole entrance takes 600 ms.
  // Fade and rise share that phase but put it through different curves.
  at(*c, 600);
  t.pump();
  EXPECT_DOUBLE_EQ(t.widget<ui::Opacity>(ui::find::descendant(ui::find::byType<OnboardingRiseInV9>(), ui::find::byType<ui::Opacity>())).opacity, ui::Curves::ease->transform(0.5));
  const double rise = onboardingEntranceCurveV9()->transform(0.5);
  // The child starts 18 below its place and has covered the curve's share of that distance.
  EXPECT_NEAR(t.getRect(ui::find::descendant(ui::find::byType<OnboardingRiseInV9>(), ui::find::byType<ui::SizedBox>())).top, (1 - rise) * 18, 1e-9);
  c->dispose();
  EXPECT_EQ(onboardingSupportingStyleV9().color, OnboardingV9Colors::supportingWhite);
}

TEST_F(TextEntrancesV9, FlipTilesKeepTheirPlacesCountedFromTheEnd) {
  ui::WidgetTester t;
  // Each pump puts the same widget type in the same position, so the flip text is updated, not
  // rebuilt from nothing. A roll needs that, since it starts from the digit shown before.
  auto flip = [](std::string text) {
    return inV9App(ui::Center({.child = OnboardingFlipTextV9({.text = std::move(text), .style = ui::TextStyle{.fontSize = 20}})}));
  };
  t.pumpWidget(flip("9:59"));
  EXPECT_EQ(t.count(ui::find::byType<onboarding_v9::FlipTile>()), 3u);
  t.pumpWidget(flip("10:00"));
  t.pump(core::Duration::milliseconds(100));
  // The last three places roll (old and new digit both drawn), the new first one stands.
  EXPECT_EQ(t.count(ui::find::byType<onboarding_v9::FlipTile>()), 4u);
  EXPECT_EQ(t.count(ui::find::text("9")), 2u);
  EXPECT_EQ(t.count(ui::find::text("5")), 1u);
  EXPECT_EQ(t.count(ui::find::text("1")), 1u);
  EXPECT_EQ(t.count(ui::find::text("0")), 3u);
  // Places count from 1 at the end and the colon takes one although it is no tile: in "10:00" the
  // leading 1 is place 5. Counted from the front, the 9 of "9:59" would have turned into the 1.
  EXPECT_TRUE(t.any(ui::find::byKey(ui::ValueKey<int>(5))));
  // Half a second after the change the old digits must be gone from the tree, not just out of
  // sight.
  t.pump(core::Duration::milliseconds(400));
  EXPECT_EQ(t.count(ui::find::text("9")), 0u);
  EXPECT_EQ(t.count(ui::find::text("0")), 3u);
  auto tree = t.semantics();
  EXPECT_NE(tree.findByLabel("10:00"), nullptr);

  // With reduced motion a change shows at once.
  t.updateView([](ui::ViewConfiguration& v) { v.disableAnimations = true; });
  t.pumpWidget(flip("10:01"));
  // No time passes in this pump. Had the last digit started to roll, its old 0 would still be
  // drawn and there would be three zeros, not two.
  t.pump();
  EXPECT_EQ(t.count(ui::find::text("0")), 2u);
  EXPECT_EQ(t.count(ui::find::text("1")), 2u);
}

TEST_F(TextEntrancesV9, AClockTimeReadsLeftToRightInRightToLeftText) {
  ui::WidgetTester t;
  t.pumpWidget(inV9App(ui::Center({.child = OnboardingFlipTextV9({.text = "9:59 دقيقة", .style = ui::TextStyle{.fontSize = 20}})}),
                       /*rtl=*/true, "ar"));
  // The clock time has two nines, so the tiles are found by key. Four characters, a space and five
  // letters make ten places, which puts the first 9 at place 10 and the 5 at place 8.
  const double nine = t.getRect(ui::find::byKey(ui::ValueKey<int>(10))).left;
  const double colon = t.getRect(ui::find::text(":")).left;
  const double five = t.getRect(ui::find::byKey(ui::ValueKey<int>(8))).left;
  EXPECT_LT(nine, colon);
  EXPECT_LT(colon, five);
  // The word after the time follows it leftwards, as right-to-left text runs.
  EXPECT_LT(t.getRect(ui::find::text(" دقيقة")).right, nine + 1e-9);
}

TEST_F(TextEntrancesV9, FlipDigitsAppearOnceTheEntrancePassesItsThreshold) {
  ui::WidgetTester t;
  auto c = entrance(1000);
  auto flip = [&] { return inV9App(ui::Center({.child = OnboardingFlipTextV9({.text = "12", .entrance = c})})); };
  // Before the threshold: transparent zeros keep the tiles' height.
  t.pumpWidget(flip());
  EXPECT_EQ(t.count(ui::find::text("0")), 2u);
  // Crossing the threshold starts the rolls. The first pump lets the widget notice it and the
  // second moves 50 ms on, still short of the second tile's 70 ms.
  c->setValue(0.4);
  t.pump();
  t.pump(core::Duration::milliseconds(50));
  // The first tile rolls at once, the second 70 ms later.
  EXPECT_TRUE(t.any(ui::find::text("1")));
  // One zero is the old digit of the first tile, now rolling away, and the other belongs to the
  // second tile, which is still waiting.
  EXPECT_EQ(t.count(ui::find::text("0")), 2u);
  // The second tile's roll starts on the frame after its timer.
  t.pump(core::Duration::milliseconds(100));
  t.pump(core::Duration::milliseconds(500));
  EXPECT_EQ(t.count(ui::find::text("0")), 0u);
  EXPECT_TRUE(t.any(ui::find::text("2")));

  // Made after the threshold: the digits stand from the first frame.
  t.pumpWidget(inV9App(ui::Center({.child = OnboardingFlipTextV9({.text = "٣:٤٥", .entrance = c, .key = ui::Key("late")})})));
  EXPECT_EQ(t.count(ui::find::byType<onboarding_v9::FlipTile>()), 3u);
  EXPECT_TRUE(t.any(ui::find::text("٤")));
  EXPECT_FALSE(t.any(ui::find::descendant(ui::find::byType<OnboardingFlipTextV9>(), ui::find::byType<ui::Stack>())));
  c->dispose();
}

TEST_F(TextEntrancesV9, ArabicIndicDigitsTakeTheirOwnSlotWidth) {
  // The same digit in its three forms: ASCII, Arabic-Indic (from U+0660) and the extended
  // Arabic-Indic used for Persian and Urdu (from U+06F0).
  EXPECT_TRUE(onboarding_v9::isFlipDigit("7"));
  EXPECT_TRUE(onboarding_v9::isFlipDigit("٧"));
  EXPECT_TRUE(onboarding_v9::isFlipDigit("۷"));
  EXPECT_FALSE(onboarding_v9::isFlipDigit(":"));
  EXPECT_FALSE(onboarding_v9::isFlipDigit("7\u20E3"));  // a keycap is not a digit
  // Measured with the real fonts, in a style of this case's own (the widths are kept).
  ui::raster::installRasterBackend();
  const ui::TextStyle style{.fontSize = 37, .fontFamily = "Poppins"};
  // The expected slot is the widest of a script's ten digits, rounded up to a whole number, so a
  // tile keeps its width whichever digit it rolls to.
  auto widest = [&](char32_t zero) {
    double w = 0;
    for (char32_t d = zero; d <= zero + 9; ++d) w = std::max(w, ui::singleLineTextWidth(ui::utf8Encode({d}), style));
    return std::ceil(w);
  };
  EXPECT_EQ(onboarding_v9::flipSlotWidth(style, "٣", {}), widest(U'\u0660'));
  EXPECT_EQ(onboarding_v9::flipSlotWidth(style, "3", {}), widest(U'0'));
  EXPECT_EQ(onboarding_v9::flipSlotWidth(style, "", {}), widest(U'0'));
  // If both scripts had equally wide digits, the expectations above could not tell whether the
  // right set was measured.
  EXPECT_NE(widest(U'\u0660'), widest(U'0'));
}

TEST_F(TextEntrancesV9, ProgressRestartsFromThePreviousTarget) {
  ui::WidgetTester t;
  OnboardingProgressAnimatorV9 progress(tickers, 0.2);
  EXPECT_DOUBLE_EQ(progress.value(), 0.2);
  progress.animateToProgress(0.4);
  // The first pump gives the animation its starting frame; only the next one moves it, 200 ms into
  // its 800.
  t.pump();
  t.pump(core::Duration::milliseconds(200));
  EXPECT_GT(progress.value(), 0.2);
  EXPECT_LT(progress.value(), 0.4);
  // A second target within the 800 ms: the bar jumps to the first and animates to the second.
  progress.animateToProgress(0.6);
  // Read before any pump: the jump to the old target happens inside the call itself, so the second
  // animation runs from 0.4 and not from wherever the bar had got to.
  EXPECT_DOUBLE_EQ(progress.value(), 0.4);
  t.pump();
  t.pump(core::Duration::milliseconds(400));
  EXPECT_GT(progress.value(), 0.4);
  // 400 + 400 ms completes the 800, and the value must then be the target exactly.
  t.pump(core::Duration::milliseconds(400));
  EXPECT_DOUBLE_EQ(progress.value(), 0.6);
  progress.dispose();
}

}  // namespace
}  // namespace tessarin
