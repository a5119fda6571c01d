// Texts of the view layer: timers and progress at the drawn moment, the locale's digits and
// times, keys resolved in the environment's language, the minimum scale factor.

#include <gtest/gtest.h>

#include "ios/Shared/View/environment.h"
#include "ios/Shared/View/progress.h"
#include "ios/Shared/View/layout.h"
#include "ios/Shared/View/text.h"
#include "ui/rendering/paragraph.h"
#include "ui/rendering/transform_box.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace ios::view {
namespace {

const core::DateTime kNow = core::DateTime::utc(2026, 3, 1, 12);
auto seconds(int64_t s) { return core::Duration::seconds(s); }

TEST(ViewText, TimersShowTheTimeToOrSinceTheirTargetAtTheDrawnMoment) {
  struct Case {
    int64_t toTarget;
    const char* locale;
    const char* text;
  } cases[] = {
      {1200, "en_US", "20:00"},
      {3930, "en_US", "1:05:30"},
      {59, "en_US", "0:59"},
      {-90, "en_US", "1:30"},  // passed: counts up
      {3600, "en_US", "1:00:00"},
      {1200, "ar", "\u0662\u0660:\u0660\u0660"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(timerText(kNow + seconds(c.toTarget), kNow, c.locale), c.text) << c.toTarget << " " << c.locale;
  }
  ViewEnvironment env;
  env.now = kNow;
  env.localization = "en";
  const std::vector<TextPart> parts{TextPart::key("Fajr"), TextPart::verbatim(" in "), TextPart::timer(kNow + seconds(1200))};
  EXPECT_EQ(Text::plainText(parts, env), "Fajr in 20:00");
  env.localization = "ar";
  env.locale = "ar";
  EXPECT_EQ(Text::plainText(parts, env), "\u0627\u0644\u0641\u062c\u0631 in \u0662\u0660:\u0660\u0660");
}

TEST(ViewText, NumbersAndTimesFollowTheLocale) {
  EXPECT_EQ(localizedDigits("12:05", "ar"), "\u0661\u0662:\u0660\u0665");
  EXPECT_EQ(localizedDigits("12:05", "en_US"), "12:05");
  EXPECT_EQ(formatInteger(1234, "en_US"), "1234");
  EXPECT_EQ(shortTime(core::DateTime::local(2026, 3, 1, 15, 30), "de"), "15:30");
  EXPECT_EQ(upperCased("isha", "en_US"), "ISHA");
  EXPECT_EQ(upperCased("isha", "tr"), "\u0130SHA") << "the locale's own casing";
}

TEST(ViewProgress, AnIntervalIsTheSharePassedOrStillToRun) {
  const ProgressView::TimerInterval up{kNow - seconds(600), kNow + seconds(1800)};
  EXPECT_DOUBLE_EQ(ProgressView::fraction(up, kNow), 0.25);
  EXPECT_DOUBLE_EQ(ProgressView::fraction({up.lower, up.upper, true}, kNow), 0.75);
  EXPECT_DOUBLE_EQ(ProgressView::fraction(up, kNow + seconds(7200)), 1) << "clamped";
  EXPECT_DOUBLE_EQ(ProgressView::fraction({kNow, kNow}, kNow), 1) << "an empty interval has run";
  EXPECT_EQ(ProgressView::fraction(std::nullopt, 1), std::nullopt);
  EXPECT_DOUBLE_EQ(*ProgressView::fraction(3, 2), 1);
  EXPECT_DOUBLE_EQ(circularProgressLineWidth(20), 2.5);
  EXPECT_DOUBLE_EQ(circularProgressLineWidth(60), 4.8);
}

TEST(ViewText, ATextShrinksDownToItsMinimumScaleFactorToFit) {
  ui::WidgetTester t;
  ViewEnvironment env;
  auto pump = [&](double width, double minimum) {
    t.pumpWidget(Environment(env, ui::Directionality({.textDirection = ui::TextDirection::ltr,
        .child = ui::Align({.alignment = ui::Alignment::topLeft(),
            .child = ui::SizedBox({.width = width,
                .child = Text(LocalizedText::verbatim("Time for Iftar"),
                              {.font = Font::system(20), .lineLimit = 1, .minimumScaleFactor = minimum})})})})));
    t.renderToImage();  // the raster backend's text metrics
    return static_cast<ui::RenderMinimumScaleFactor&>(t.renderObject(ui::find::byType<ui::MinimumScaleFactor>())).scale();
  };
  EXPECT_EQ(pump(300, 0.5), 1) << "it fits";
  const double s = pump(100, 0.5);
  EXPECT_LT(s, 1);
  EXPECT_GE(s, 0.5);
  EXPECT_EQ(pump(20, 0.5), 0.5) << "no smaller than the minimum";
}

// The platform sizes a text by the height it is offered: as many lines as fit, the last one
// truncated, but a whole line at least, even where the frame is shorter (it then overflows).
TEST(ViewText, ATextTakesTheLinesItsHeightHoldsAndNeverLessThanOne) {
  const Font font = Font::system(17);
  const double line = [&] {
    ui::WidgetTester t;
    t.pumpWidget(Environment({}, ui::Directionality({.textDirection = ui::TextDirection::ltr,
        .child = ui::Align({.child = Text(LocalizedText::verbatim("Fajr"), {.font = font})})})));
    return t.getRect(ui::find::byType<ui::RichText>()).height();
  }();
  ASSERT_GT(line, 10);
  struct Case {
    double offered;  // in lines
    std::optional<int> lineLimit;
    int lines;
  } cases[] = {
      {0.3, {}, 1},   // too short for a line: one line all the same
      {1.6, {}, 1},   // a line and a half: one, truncated
      {2.2, {}, 2},
      {9, {}, 4},     // all it needs
      {9, 2, 2},      // its limit
      {0.5, 3, 1},
  };
  for (const auto& c : cases) {
    ui::WidgetTester t;
    t.pumpWidget(Environment({}, ui::Directionality({.textDirection = ui::TextDirection::ltr,
        .child = ui::Align({.alignment = ui::Alignment::topLeft(),
            .child = Frame({.width = 90, .height = c.offered * line,
                .child = Text(LocalizedText::verbatim("Maghrib Maghrib Maghrib Maghrib"),
                              {.font = font, .lineLimit = c.lineLimit})})})})));
    const auto& p = static_cast<ui::RenderParagraph&>(t.renderObject(ui::find::byType<ui::RichText>()));
    const auto* laid = p.textPainter().paragraph();
    ASSERT_NE(laid, nullptr);
    EXPECT_EQ(int(laid->lines.size()), c.lines) << c.offered << " lines offered";
    EXPECT_NEAR(p.size().height, c.lines * line, 0.5) << "its height is its lines', not the frame's";
  }
}

// Where a line cannot hold the whole text, the parts that give way are cut with "…" in their
// order (down to nothing) and the rest stays whole; a wider box shows the whole text again. The
// cut is the eye's only: a screen reader reads the whole text at every width.
TEST(ViewText, PartsThatGiveWayAreCutBeforeTheRest) {
  const Font font = Font::system(15);
  ui::WidgetTester t;
  auto pump = [&](std::vector<TextPart> parts, std::optional<double> width) {
    ui::WidgetPtr text = Text(std::move(parts), {.font = font, .lineLimit = 1});
    if (width) text = ui::SizedBox({.width = *width, .child = text});
    t.pumpWidget(Environment({}, ui::Directionality({.textDirection = ui::TextDirection::ltr,
        .child = ui::Align({.alignment = ui::Alignment::topLeft(), .child = text})})));
    t.renderToImage();  // the raster backend's text metrics
    return &static_cast<ui::RenderParagraph&>(t.renderObject(ui::find::byType<ui::RichText>()));
  };
  auto widthOf = [&](const std::string& s) { return pump({TextPart::verbatim(s)}, std::nullopt)->size().width; };
  const double whole = widthOf("Sunrise 2:40:59 left"), time = widthOf(" 2:40:59"), name = widthOf("Sunrise");
  const std::vector<TextPart> parts{TextPart::verbatim("Sunrise").givingWay(2), TextPart::verbatim(" 2:40:59"),
                                    TextPart::verbatim(" left").givingWay(1)};
  struct Case {
    double width;
    const char *starts, *ends;
    bool cut;  // an ellipsis in the line
  } cases[] = {
      {whole + 1, "Sunrise 2:40:59 left", "Sunrise 2:40:59 left", false},
      {whole - 4, "Sunrise 2:40:59 l", "\u2026", true},   // the trailing word first
      {time + name * 0.7, "Su", "\u2026 2:40:59", true},  // gone, then the name cut
      {time + 1, " 2:40:59", " 2:40:59", false},           // both gone, the time whole
      {whole + 1, "Sunrise 2:40:59 left", "Sunrise 2:40:59 left", false},  // wider again: all
  };
  for (const auto& c : cases) {
    const auto* p = pump(parts, c.width);
    EXPECT_FALSE(p->textPainter().didExceedMaxLines()) << c.width;
    const std::string line = p->textPainter().paragraph()->lines.at(0).text;
    EXPECT_TRUE(line.starts_with(c.starts) && line.ends_with(c.ends)) << c.width << ": " << line;
    EXPECT_EQ(line.find("\u2026") != std::string::npos, c.cut) << line;
    EXPECT_EQ(t.count(ui::find::bySemanticsLabel("Sunrise 2:40:59 left")), 1u) << t.dumpSemantics();
  }
}

}  // namespace
}  // namespace ios::view
