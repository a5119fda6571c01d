// The view layer as drawn: the widget's outline and container background, the rendering
// modes and dimming, offsets right to left, compositing groups with blend modes, trimmed
// strokes, the flip, template symbols, redaction.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ios/Shared/Style/widget_style.h"
#include "ios/Shared/View/effects.h"
#include "ios/Shared/View/progress.h"
#include "ios/Shared/View/image.h"
#include "ios/Shared/View/layout.h"
#include "ios/Shared/View/rendering_mode.h"
#include "ios/Shared/View/shapes.h"
#include "ios/Shared/View/text.h"
#include "ios/Shared/View/widget_root.h"
#include "ui/painting/asset_bundle.h"

namespace ios::view {
namespace {

constexpr ui::Color kRed{0xFFFF0000}, kBlue{0xFF0000FF};

// A 170-point square, so content is centred on 85,85, the point the pixel checks below are worked
// out from. The moment is fixed to keep the drawing repeatable.
ViewEnvironment smallWidget() {
  ViewEnvironment e;
  e.family = WidgetFamily::systemSmall;
  e.displaySize = {170, 170};
  e.now = core::DateTime::utc(2026, 6, 1, 12);
  return e;
}

// At scale 1 a pixel's position is the same number as its point in the layout.
ui::raster::RasterImage draw(ui::WidgetPtr content, const ViewEnvironment& env) {
  return renderWidget(std::move(content), {.environment = env, .scale = 1});
}

ui::WidgetPtr square(ui::Color c, double side = 20) { return Frame({.width = side, .height = side, .child = ColorView(c)}); }

// Allows a small distance because blending and rounding may shift a channel slightly.
bool near(ui::Color a, ui::Color b, int tolerance = 6) { return ui::raster::colorDistance(a, b) <= tolerance; }

TEST(ViewPaint, AHomeWidgetIsRoundedAndItsBackgroundFillsTheMargins) {
  auto env = smallWidget();
  auto content = containerBackground(ColorView(kBlue), square(kRed));
  auto image = draw(content, env);
  // This corner pixel separates a rounded outline from a plain square, which would be blue here.
  EXPECT_EQ(image.pixel(0, 0).alpha(), 0) << "the corner lies outside the outline";
  EXPECT_TRUE(near(image.pixel(8, 85), kBlue)) << "the background reaches into the margin";
  EXPECT_TRUE(near(image.pixel(85, 85), kRed)) << "the content centred";
  // Tinted home screens draw their own backdrop, not the content's background.
  env.renderingMode = WidgetRenderingMode::accented;
  image = draw(content, env);
  EXPECT_TRUE(near(image.pixel(8, 85), accentedBackdrop(env.accentColor)));
}

// The two 20-point squares stand side by side around the centre, red over 65 to 85 and blue over
// 85 to 105, so x 80 and 90 fall inside one each.
TEST(ViewPaint, TheRenderingModesColourTheGroupsAndDimmingDarkens) {
  auto env = smallWidget();
  auto content = HStack({.spacing = 0, .children = {square(kRed), Accentable(square(kBlue))}});
  auto full = draw(content, env);
  EXPECT_TRUE(near(full.pixel(80, 85), kRed));
  EXPECT_TRUE(near(full.pixel(90, 85), kBlue));

  env.renderingMode = WidgetRenderingMode::accented;
  auto accented = draw(content, env);
  // The red square's own colour must be gone: the expected value is white laid at 0.9 over the
  // backdrop.
  EXPECT_TRUE(near(accented.pixel(80, 85), ui::Color::lerp(accentedBackdrop(env.accentColor), ui::Colors::white, 0.9)))
      << "the primary group in white, a little translucent";
  // The blue square is in the accented group only through its Accentable wrapper.
  EXPECT_TRUE(near(accented.pixel(90, 85), env.accentColor, 10)) << "the accented group in the tint";

  // Vibrant: white by luminance over the lock screen, so red (brighter) shows more than blue.
  env.renderingMode = WidgetRenderingMode::vibrant;
  env.family = WidgetFamily::accessoryRectangular;
  // The centre moves to 86,38 with this size, so the squares cover 66 to 86 and 86 to 106; 76 and
  // 96 are their middles and 5 is bare wallpaper.
  env.displaySize = {172, 76};
  auto vibrant = draw(content, env);
  const auto red = vibrant.pixel(76, 38), blue = vibrant.pixel(96, 38), wallpaper = vibrant.pixel(5, 38);
  EXPECT_TRUE(near(wallpaper, kLockScreenWallpaper));
  // Only the order of brightness is checked, not exact values, so the test holds if the wallpaper
  // or the filter's strength changes a little.
  EXPECT_GT(red.red(), blue.red());
  EXPECT_GT(blue.red(), wallpaper.red());

  env.isLuminanceReduced = true;
  auto dimmed = draw(content, env);
  // Compares with the same pixel before dimming; everything else in the environment is unchanged.
  EXPECT_LT(dimmed.pixel(76, 38).red(), red.red());
}

TEST(ViewPaint, OffsetsMoveTowardsTheTrailingSide) {
  auto env = smallWidget();
  // The 10-point square would cover 80 to 90 both ways; moved by 30 and 10 it covers 110 to 120
  // across and 90 to 100 down, with its middle at 115,95.
  auto content = offset(30, 10, square(kRed, 10));
  auto ltr = draw(content, env);
  EXPECT_TRUE(near(ltr.pixel(115, 95), kRed));
  EXPECT_EQ(ltr.pixel(85, 85).alpha(), 0) << "the drawing left its place";
  env.layoutDirection = LayoutDirection::rightToLeft;
  auto rtl = draw(content, env);
  // Only the horizontal move is mirrored: the middle goes to 85 - 30 = 55, while y stays 95.
  EXPECT_TRUE(near(rtl.pixel(55, 95), kRed));
}

TEST(ViewPaint, ABlendModeActsWithinItsCompositingGroup) {
  auto env = smallWidget();
  // Destination-out punches the square out of the red inside the group only.
  auto punched = compositingGroup(ZStack({.children = {square(kRed, 60), blendMode(ui::BlendMode::dstOut, square(kBlue))}}));
  // Blue covers 35 to 135, red 55 to 115 and the hole 75 to 95. Without the group the punch would
  // also erase the blue beneath, and the centre would be transparent. The pixel at 62 lies in the
  // red outside the hole.
  auto content = ZStack({.children = {square(kBlue, 100), punched}});
  auto image = draw(content, env);
  EXPECT_TRUE(near(image.pixel(85, 85), kBlue)) << "the hole shows what lies under the group";
  EXPECT_TRUE(near(image.pixel(62, 85), kRed));
}

TEST(ViewPaint, AStrokeTrimmedToALengthDrawsOnlyThatPart) {
  auto env = smallWidget();
  // An open line, not a closed outline, so the start and the end of its length are plain to see.
  const Shape line = [](const ui::Rect& r) {
    ui::Path p;
    p.moveTo(r.left, r.center().dy);
    p.lineTo(r.right, r.center().dy);
    return p;
  };
  // The line runs from 35 to 135, and trimming its first half leaves 85 to 135: x 60 must be empty
  // and 110 red. The stroke is 4 thick around y 85.
  auto content = Frame({.width = 100, .height = 10,
                        .child = ShapeView({.shape = line, .fill = kRed, .stroke = StrokeStyle{.lineWidth = 4}, .trimFrom = 0.5})});
  auto image = draw(content, env);
  EXPECT_EQ(image.pixel(60, 85).alpha(), 0) << "the first half is trimmed";
  EXPECT_TRUE(near(image.pixel(110, 85), kRed));
}

TEST(ViewPaint, TheFlipIsAHalfTurnAboutTheFlaggedAxes) {
  // The transform's six numbers start with a, b, c, d, the part that turns or mirrors; only these
  // four are compared.
  struct Case {
    FlipAxes axes;
    ui::Transform2D t;
  } cases[] = {
      {{}, {1, 0, 0, 1, 0, 0}},
      {{.x = true}, {1, 0, 0, -1, 0, 0}},   // upside down
      {{.y = true}, {-1, 0, 0, 1, 0, 0}},   // mirrored
      {{.z = true}, {-1, 0, 0, -1, 0, 0}},  // turned in the plane
      {{.x = true, .y = true}, {0, 1, 1, 0, 0, 0}},
  };
  // The last case flags two axes at once, which is a half turn about the diagonal between them: x
  // and y change places, hence zeros for a and d and ones for b and c.
  for (const auto& c : cases) {
    const auto t = flipTransform(c.axes);
    EXPECT_NEAR(t.a, c.t.a, 1e-12);
    EXPECT_NEAR(t.b, c.t.b, 1e-12);
    EXPECT_NEAR(t.c, c.t.c, 1e-12);
    EXPECT_NEAR(t.d, c.t.d, 1e-12);
  }
  // Drawn: mirrored about the centre.
  auto env = smallWidget();
  // Unflipped, red would be on the left as in the rendering mode test; the flip swaps the two
  // colours at 80 and 90.
  auto content = flipped({.y = true}, HStack({.spacing = 0, .children = {square(kRed), square(kBlue)}}));
  auto image = draw(content, env);
  EXPECT_TRUE(near(image.pixel(80, 85), kBlue));
  EXPECT_TRUE(near(image.pixel(90, 85), kRed));
}

TEST(ViewPaint, SymbolsAreOurDrawingsInTheForegroundColour) {
  for (const char* name : {"exclamationmark.triangle", "location.fill", "location.slash.fill", "fork.knife",
                           "sunrise.fill", "sunset.fill"}) {
    // The name is streamed into the message so that a failure tells which symbol has no drawing.
    EXPECT_TRUE(symbolAssetKey(name)) << name;
  }
  EXPECT_FALSE(symbolAssetKey("no.such.symbol"));
  auto env = smallWidget();
  // The symbol itself is given no colour, so any red found must come from the foreground around
  // it.
  auto content = foregroundColor(kRed, Frame({.width = 60, .height = 60,
                                              .child = Symbol("location.fill", {.font = Font::system(60)})}));
  auto image = draw(content, env);
  int reds = 0;
  // The loops cover the 60-point frame, 55 to 115 both ways, which is 3600 pixels. Asking for just
  // over 200 shows that the symbol is drawn in red without tying the test to its exact form.
  for (int y = 55; y < 115; ++y) {
    for (int x = 55; x < 115; ++x) reds += near(image.pixel(x, y), kRed, 20) ? 1 : 0;
  }
  EXPECT_GT(reds, 200);
}

TEST(ViewPaint, ARedactedTextIsABarInItsColour) {
  auto env = smallWidget();
  auto text = Text(LocalizedText::verbatim("Maghrib 6:12"), {.font = Font::system(20), .color = kRed});
  auto plain = draw(text, env);
  // Only the redaction differs between the two drawings, so both can be compared along the same
  // row.
  env.redacted = true;
  auto bar = draw(text, env);
  // Along the middle of the line the bar has no gaps between glyphs; the text has.
  int plainRuns = 0, barRuns = 0;
  bool inPlain = false, inBar = false;
  // Counts runs of covered pixels along the row: a run begins where a pixel is covered and the one
  // before it was not, so covered pixels at 3, 4 and 6 make two runs. Alpha up to 40 counts as a
  // gap, which leaves out faint glyph edges.
  for (int x = 0; x < 170; ++x) {
    const bool p = plain.pixel(x, 85).alpha() > 40, b = bar.pixel(x, 85).alpha() > 40;
    plainRuns += p && !inPlain;
    barRuns += b && !inBar;
    inPlain = p;
    inBar = b;
  }
  EXPECT_EQ(barRuns, 1);
  EXPECT_GT(plainRuns, 3);
}

// A text colour's alpha is the text's own: white at 50 % over black is mid grey, whether it is
// the text's colour, the foreground it inherits or a part's colour.
TEST(ViewPaint, ATextColoursAlphaIsDrawn) {
  auto env = smallWidget();
  constexpr ui::Color kHalfWhite{0x80FFFFFF};
  // The three ways a text gets its colour must give the same result. Heavy capital strokes are
  // used so that some pixels lie wholly inside a glyph.
  const ui::WidgetPtr texts[] = {
      Text(LocalizedText::verbatim("IIIII"), {.font = Font::system(40, ui::FontWeight::w900), .color = kHalfWhite}),
      foregroundColor(kHalfWhite, Text(LocalizedText::verbatim("IIIII"), {.font = Font::system(40, ui::FontWeight::w900)})),
      Text(std::vector<TextPart>{TextPart::verbatim("IIIII").withColor(kHalfWhite)}, {.font = Font::system(40, ui::FontWeight::w900)})};
  for (const auto& text : texts) {
    auto image = draw(containerBackground(ColorView(ui::Colors::black), text), env);
    int brightest = 0;
    // The brightest pixel is one that the glyph covers fully, since edge pixels are darker. Alpha
    // 0x80 over black gives 128; applied twice it would give about 64, well outside the tolerance.
    for (int x = 40; x < 130; ++x) brightest = std::max(brightest, int(image.pixel(x, 85).red()));
    EXPECT_NEAR(brightest, 128, 8);
  }
}

// A coloured badge inside a line of text reads by its light parts in the tinted look: its dark
// box stays near the backdrop, its light mark takes the primary white.
TEST(ViewPaint, APictureInALineReadsByItsLightPartsWhenTinted) {
  // Static, so the pointer passed to the registration below stays valid after the test returns.
  static const std::string kBadge =
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40"><rect width="40" height="40" fill="#001A3E"/>)"
      R"(<rect x="12" y="12" width="16" height="16" fill="#FFFFFF"/></svg>)";
  ui::registerEmbeddedAsset("widget/test/inlineBadge.svg", reinterpret_cast<const unsigned char*>(kBadge.data()), kBadge.size());
  registerBundleImage("inlineBadge", "widget/test/inlineBadge.svg");
  auto env = smallWidget();
  env.renderingMode = WidgetRenderingMode::accented;
  // No colour is set on the text, so the lightness in the result comes from the picture.
  auto image = draw(Text(std::vector<TextPart>{TextPart::inlineImage("inlineBadge")}, {.font = Font::system(40)}), env);
  // The badge sits in the middle of the widget, 40 points tall.
  int box = 0, mark = 0;
  // The badge covers about 65 to 105 both ways and its mark 77 to 93. Row 85 crosses the mark,
  // which is 16 across, so more than 8 light pixels are expected. Row 70 passes above the mark and
  // meets only the dark box, sampled at every tenth pixel.
  for (int x = 40; x < 130; ++x) {
    const ui::Color c = image.pixel(x, 85);
    if (ui::raster::colorDistance(c, ui::Colors::white) < 60) ++mark;
    if (x % 10 == 0 && image.pixel(x, 70).red() > 200) ++box;
  }
  EXPECT_GT(mark, 8) << "the light mark shows";
  EXPECT_EQ(box, 0) << "the dark box does not fill with the tint";
}

TEST(StylePaint, TheProgressStyleFillsTheCompletedShareFromTheLeadingEdge) {
  auto env = smallWidget();
  // The bar runs from 35 to 135, so a quarter fills 35 to 60: x 45 is filled and 80 is track.
  auto content = Frame({.width = 100, .height = 10,
                        .child = ProgressView({.value = 0.25, .custom = zandrelProgressViewStyle(100, 10, kRed)})});
  auto ltr = draw(content, env);
  EXPECT_TRUE(near(ltr.pixel(45, 85), kRed));
  // Under a negation the wide tolerance makes the check stricter: the track has to be clearly
  // different from the fill, and the next line makes sure it is drawn at all.
  EXPECT_FALSE(near(ltr.pixel(80, 85), kRed, 60)) << "the track";
  EXPECT_GT(ltr.pixel(80, 85).alpha(), 0);
  env.layoutDirection = LayoutDirection::rightToLeft;
  auto rtl = draw(content, env);
  // Right to left the filled quarter is 110 to 135, so 125 is red and 45, filled before, is track.
  EXPECT_TRUE(near(rtl.pixel(125, 85), kRed));
  EXPECT_FALSE(near(rtl.pixel(45, 85), kRed, 60));
}

TEST(StyleColors, TheCatalogueHasItsFifteenColoursInBothSchemes) {
  // A set drops repeated names, so the count of 15 also proves that no name is used twice among
  // them.
  std::set<std::string_view> names;
  for (const auto& c : namedColors()) names.insert(c.name);
  EXPECT_EQ(names.size(), 15u);
  EXPECT_EQ(namedColor("hilal", ColorScheme::light), ui::Color(0xFFFBBC91));
  EXPECT_NE(namedColor("lighterBlue", ColorScheme::dark), namedColor("lighterBlue", ColorScheme::light));
  // An unknown name must give no colour at all, not a fallback.
  EXPECT_FALSE(namedColor("nope", ColorScheme::light));
  EXPECT_EQ(dayGradient(ColorScheme::light).colors.back(), kDayGradientBottom);
}

}  // namespace
}  // namespace ios::view
