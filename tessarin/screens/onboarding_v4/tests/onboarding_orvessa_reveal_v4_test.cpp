// The streaming reveal on the virtual clock: a tick after each word's last unit (a blank, a line
// feed or the end after it), none with vibrate off or after a tap; a tap showing everything at
// once; the button's entrance 260 ms after the last unit; reduced motion all at once.

#include <gtest/gtest.h>

#include "tessarin/screens/onboarding_v4/pages/onboarding_orvessa_streaming_reveal_v4.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_pages_test_support.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {
namespace {

using Reveal = OrvessaStreamingRevealV4;
using ms = core::Duration;

class OrvessaRevealV4 : public testing::OnboardingV4PagesTest {
 protected:
  int64_t now = 0;  // ms since the page was shown

  void showReveal(std::vector<Reveal::Paragraph> paragraphs, bool reduced = false) {
    Dimensions::setScreenHeight(852);
    ui::WidgetPtr page = Reveal({.paragraphs = std::move(paragraphs), .buttonLabel = "Continue", .onContinue = [this] { ++continued; }});
    ui::WidgetPtr app = ui::App({.home = ui::MediaQuery({.data = ui::MediaQueryData{.size = {393, 852}, .disableAnimations = reduced},
                                                         .child = page}),
                                 .locale = ui::Locale("en"),
                                 .localizationsDelegates = {appLocalizationsDelegate()},
                                 .debugShowCheckedModeBanner = false});
    app = ui::ChangeNotifierProvider<PrayerTimeManager>::value(prayers, app);
    tester->pumpWidget(app);
    platform::Haptics::instance().clear();
  }
  void at(int64_t t) {
    while (now < t) {
      const int64_t step = std::min<int64_t>(t - now, 4);
      tester->pump(ms::milliseconds(step));
      now += step;
    }
  }
  int ticks() {
    int n = 0;
    for (auto k : platform::Haptics::instance().kinds()) n += k == platform::HapticKind::heavyImpact;
    return n;
  }
  // The text drawn in a colour, every paragraph's joined.
  static void collect(const ui::InlineSpan& span, std::string& out) {
    const auto* text = dynamic_cast<const ui::TextSpan*>(&span);
    if (!text || (span.style && span.style->color == ui::Colors::transparent)) return;
    out += text->text;
    for (const auto& child : text->children) collect(*child, out);
  }
  std::string shown() {
    std::string out;
    for (auto* e : tester->elements(ui::find::descendant(ui::find::byType<ui::ValueListenableBuilder<int>>(), ui::find::byType<ui::RichText>()))) collect(*dynamic_cast<const ui::RichText&>(e->widget()).text, out);
    return out;
  }
  bool buttonIn() { return tester->widget<ui::AnimatedOpacity>(ui::find::byType<ui::AnimatedOpacity>()).args.opacity == 1.0; }
  static Reveal::Paragraph para(const std::string& text) { return {ui::textSpan(text)}; }
};

TEST_F(OrvessaRevealV4, AWordEndsWithATickBeforeABreakOrTheEnd) {
  struct Case {
    std::string text;
    int ticksAfterTwoUnits;
  };
  for (const Case& c : {Case{"ab cd", 1}, Case{"ab\ncd", 1}, Case{"ab\tcd", 1}, Case{"abc d", 0}}) {
    SCOPED_TRACE(c.text);
    now = 0;
    showReveal({para(c.text)});
    at(219);
    EXPECT_EQ(shown(), "");
    at(220 + 2 * 24);  // two units out
    EXPECT_EQ(ticks(), c.ticksAfterTwoUnits);
    at(220 + 5 * 24);
    EXPECT_EQ(shown(), c.text);
    EXPECT_EQ(ticks(), 2);
    EXPECT_FALSE(buttonIn());
    tester->pumpWidget(ui::SizedBox({}));
  }
}

TEST_F(OrvessaRevealV4, ParagraphsJoinWithoutASeparatorAndEmbeddedViewsAreLeftOut) {
  // "ab" then "cd": no break between them, so one tick only, at the very end.
  showReveal({para("ab"), {ui::widgetSpan(ui::SizedBox({.width = 10})), ui::textSpan("c"), ui::textSpan("d", ui::TextStyle{.color = ui::Colors::white})}});
  at(220 + 4 * 24);
  EXPECT_EQ(shown(), "abcd");
  EXPECT_EQ(ticks(), 1);
  at(220 + 5 * 24 + 260 - 1);
  EXPECT_FALSE(buttonIn());
  at(220 + 5 * 24 + 260);
  EXPECT_TRUE(buttonIn());
}

TEST_F(OrvessaRevealV4, ATapShowsEverythingAtOnceWithoutATick) {
  showReveal({para("ab cd"), para("ef")});
  at(100);
  tester->tapAt({196, 300});
  at(400);
  EXPECT_EQ(shown(), "ab cdef");
  EXPECT_TRUE(buttonIn());
  EXPECT_EQ(ticks(), 0);
  at(1000);  // no timer left behind
  EXPECT_EQ(ticks(), 0);
  tester->tap(ui::find::text("Continue"));
  EXPECT_EQ(continued, 1);
}

TEST_F(OrvessaRevealV4, VibrateOffTypesTheSameWithoutTicks) {
  prayers->setVibrateEnabled(false);
  showReveal({para("ab cd")});
  at(220 + 5 * 24);
  EXPECT_EQ(shown(), "ab cd");
  EXPECT_EQ(ticks(), 0);
}

TEST_F(OrvessaRevealV4, NoParagraphsBringTheButtonInAt504Ms) {
  showReveal({});
  at(503);
  EXPECT_FALSE(buttonIn());
  at(504);
  EXPECT_TRUE(buttonIn());
}

TEST_F(OrvessaRevealV4, ReducedMotionShowsEverythingFromTheFirstFrame) {
  showReveal({para("ab cd")}, true);
  tester->pump();
  EXPECT_EQ(shown(), "ab cd");
  EXPECT_TRUE(buttonIn());
  at(1000);
  EXPECT_EQ(ticks(), 0);
}

TEST_F(OrvessaRevealV4, AnAstralCharacterCountsTwoUnitsAndIsNeverSplit) {
  showReveal({para("a\xF0\x9F\x8C\x99")});  // "a" and a crescent moon, three units
  at(220 + 2 * 24);
  EXPECT_EQ(shown(), "a");
  at(220 + 3 * 24);
  EXPECT_EQ(shown(), "a\xF0\x9F\x8C\x99");
  EXPECT_EQ(ticks(), 1);
}

}  // namespace
}  // namespace tessarin
