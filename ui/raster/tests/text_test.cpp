// Text through Pango: shaping, right-to-left, fonts and their fallback, lines, ellipsis, spans.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "ui/raster/cairo_canvas.h"
#include "ui/raster/fonts.h"
#include "ui/raster/raster_internal.h"
#include "ui/raster/renderer.h"
#include "ui/raster/text_engine.h"

namespace ui::raster {
namespace {

class RasterText : public ::testing::Test {
 protected:
  void SetUp() override { installRasterBackend(); }
};

std::shared_ptr<const Paragraph> lay(const std::string& text, TextStyle style = {}, double width = kInfinity,
                                     TextDirection dir = TextDirection::ltr, ParagraphStyle ps = {}) {
  style.fontSize = style.fontSize.value_or(20);
  style.color = style.color.value_or(Color(0xFF000000));
  style.fontWeight = style.fontWeight.value_or(FontWeight::w400);
  ps.textDirection = dir;
  return pangoLayout({TextRun{text, style}}, ps, {}, width);
}

const PangoParagraph& pango(const std::shared_ptr<const Paragraph>& p) { return static_cast<const PangoParagraph&>(*p); }

// Every glyph of the first line with the family of the font it was shaped with.
struct Glyph {
  PangoGlyph id;
  std::string family;
  int weight;
};
std::vector<Glyph> glyphs(const PangoParagraph& p) {
  std::vector<Glyph> out;
  PangoLayoutLine* line = pango_layout_get_line_readonly(p.layout, 0);
  for (GSList* r = line->runs; r; r = r->next) {
    auto* gi = static_cast<PangoGlyphItem*>(r->data);
    PangoFontDescription* d = pango_font_describe(gi->item->analysis.font);
    std::string family = pango_font_description_get_family(d);
    int weight = pango_font_description_get_weight(d);
    pango_font_description_free(d);
    for (int i = 0; i < gi->glyphs->num_glyphs; ++i) out.push_back({gi->glyphs->glyphs[i].glyph, family, weight});
  }
  return out;
}

TEST_F(RasterText, ArabicIsShapedIntoJoiningFormsAndRunsRightToLeft) {
  // A lam alone and a lam between two others take different glyphs (isolated and medial).
  auto alone = glyphs(pango(lay("\u0644")));
  auto three = glyphs(pango(lay("\u0644\u0644\u0644", {}, kInfinity, TextDirection::rtl)));
  ASSERT_EQ(alone.size(), 1u);
  ASSERT_EQ(three.size(), 3u);
  EXPECT_NE(alone[0].id, three[1].id);
  EXPECT_EQ(three[1].family, kArabicUiFamily) << "the UI cut, installed by scripts/setup";
  for (const auto& g : three) EXPECT_EQ(g.id & PANGO_GLYPH_UNKNOWN_FLAG, 0u) << "every letter has a glyph";

  // The first letter of a right-to-left paragraph sits at the right.
  auto p = lay("\u0633\u0644\u0627\u0645 \u0639\u0644\u064a\u0643\u0645", {}, kInfinity, TextDirection::rtl);
  PangoRectangle first, last;
  pango_layout_index_to_pos(pango(p).layout, 0, &first);
  pango_layout_index_to_pos(pango(p).layout, int(std::string("\u0633\u0644\u0627\u0645 \u0639\u0644\u064a\u0643").size()), &last);
  EXPECT_GT(first.x, last.x);
}

TEST_F(RasterText, ArabicIndicDigitsHaveGlyphs) {
  auto g = glyphs(pango(lay("\u0661\u0662\u0663:\u0664\u0665")));
  ASSERT_EQ(g.size(), 6u);
  for (const auto& x : g) EXPECT_EQ(x.id & PANGO_GLYPH_UNKNOWN_FLAG, 0u);
  EXPECT_EQ(g[0].family, kArabicUiFamily);
}

// The private-use mark of catalogue texts ("This feature uses \uF8FF Weather") is ours to draw:
// it has a glyph of our marks font, in the design font's line and in an Arabic one alike.
TEST_F(RasterText, ThePrivateUseMarkHasOurOwnGlyph) {
  for (TextDirection dir : {TextDirection::ltr, TextDirection::rtl}) {
    auto p = lay(dir == TextDirection::ltr ? "uses \uF8FF Weather" : "\u064A\u0633\u062A\u062E\u062F\u0645 \uF8FF Weather",
                 {.fontFamily = kDesignFontFamily}, kInfinity, dir);
    std::string missing;
    for (char32_t c : p->missingGlyphs()) missing += " U+" + std::to_string(uint32_t(c));
    EXPECT_EQ(missing, "");
    auto g = glyphs(pango(p));
    EXPECT_TRUE(std::any_of(g.begin(), g.end(), [](const Glyph& x) { return x.family == "Zandrel Marks"; }));
  }
  EXPECT_TRUE(std::filesystem::exists(marksFontFile()));
}

// An emoji sequence is drawn in its colours, from the colour face, even where a text face has
// the character (the symbols face's heart); the same character without its emoji selector, and
// the arrows, stay the text faces'.
TEST_F(RasterText, ColourEmojiAreDrawnFromTheColourFaceAtTheSizeOfTheText) {
  auto g = glyphs(pango(lay("\U0001F1EC\U0001F1E7")));
  if (g.empty() || g[0].family != "Noto Color Emoji") GTEST_SKIP() << "the colour emoji font is not installed";
  // Its strikes are 109 pixels; a flag at 20 points is about as wide as it is high.
  auto flag = lay("\U0001F1EC\U0001F1E7");
  EXPECT_LT(flag->lines[0].width, 40);
  EXPECT_LT(flag->height, 40);
  const struct {
    const char* text;
    bool colour;
  } cases[] = {{"Zandrel \u2764\uFE0F", true}, {"\u2B50", true}, {"Zandrel \u2764", false}, {"\u2192", false}};
  for (const auto& c : cases) {
    auto drawn = glyphs(pango(lay(c.text, {.fontFamily = kDesignFontFamily})));
    ASSERT_FALSE(drawn.empty()) << c.text;
    EXPECT_EQ(std::any_of(drawn.begin(), drawn.end(), [](const Glyph& x) { return x.family == "Noto Color Emoji"; }), c.colour)
        << c.text << ": " << drawn.back().family;
  }
}

TEST_F(RasterText, ARightToLeftParagraphStartsAtTheRightEdge) {
  RenderOptions o;
  o.view.size = {200, 40};
  o.view.devicePixelRatio = 1;
  // Start alignment in a 200-wide box: the ink of a short Arabic word is in the right half.
  ParagraphStyle ps;
  auto p = lay("\u0633\u0644\u0627\u0645", {.color = Color(0xFF000000)}, 200, TextDirection::rtl, ps);
  ASSERT_EQ(p->lines.size(), 1u);
  EXPECT_GT(p->lines[0].left, 100);
  EXPECT_NEAR(p->lines[0].left + p->lines[0].width, 200, 0.5);
}

// Where a character of the text stands on its line (the left edge of its cell); found in the
// layout's own text, which holds the marks of paragraphs of their own directions too.
double xOf(const PangoParagraph& p, const std::string& text, const std::string& part) {
  (void)text;
  const size_t at = std::string(pango_layout_get_text(p.layout)).find(part);
  EXPECT_NE(at, std::string::npos) << part;
  PangoRectangle pos;
  pango_layout_index_to_pos(p.layout, int(at), &pos);
  return std::min(pos.x, pos.x + pos.width) / double(PANGO_SCALE);
}

// A paragraph without a letter of the screen's script comes from outside the catalogue (an
// address, a name, a number with its unit, a remote or English text) and reads in its own
// direction; one with such a letter reads in the screen's, unless the text is marked as outside.
TEST_F(RasterText, ParagraphsReadInTheirOwnDirectionWhenTheyHoldNothingOfTheScreensAndIsolatesHold) {
  struct Case {
    const char* what;
    std::string text;
    bool directionFromText;
    std::string left, right;  // `left` stands left of `right`
    TextDirection context = TextDirection::rtl;
  };
  const std::string hadith =
      "\u201cThe first of his deeds is his Salah; else he has failed and lost.\u201d\n"
      "\u2014 Prophet Muhammad \ufdfa";
  const std::vector<Case> cases{
      // Addresses, distances and readings in an Arabic screen keep their number where it stands.
      {"address", "41 Varden Row, London", false, "41", "Varden"},
      {"distance and address", "1.6 mi \u00b7 22 Pennant Yard, London", false, "1.6", "mi"},
      {"distance and address, the dot", "1.6 mi \u00b7 22 Pennant Yard, London", false, "\u00b7", "22"},
      {"reading with its unit", "118.62 deg", false, "118", "deg"},
      {"log line", "Stack Trace:", false, "Trace", ":"},
      // An English text in an Arabic screen: the full stop ends the sentence at the right.
      {"english, unmarked", "Days 30.", false, "D", "."},
      {"english, marked", "Days 30.", true, "D", "."},
      // The hadith kept in English: each line in its own direction, the honorific ligature not
      // counting as Arabic.
      {"hadith", hadith, false, "lost", ".\u201d"},
      {"hadith, attribution", hadith, false, "\u2014", "Prophet"},
      {"hadith, honorific", hadith, false, "Muhammad", "\ufdfa"},
      // Each line of a text is a paragraph of its own.
      {"second line, own direction", "Join the\nRamadan Challenge!", true, "R", "!"},
      // A catalogue text that starts with a Latin name stays right to left; marked as outside it
      // follows its first letter.
      {"arabic with a latin name", "Zandrel \u0647\u0646\u0627 \u0644\u064a\u0633\u0627\u0639\u062f\u0643.",
       false, ".", "Zandrel"},
      {"arabic first, own direction", "\u0645\u0633\u062c\u062f Zandrel", true, "Z", "\u0645"},
      // Lines of both directions in one text.
      {"arabic then english, first line",
       "\u0642\u0627\u0644 \u0627\u0644\u0646\u0628\u064a:\n\u201cThe first.\u201d", false, ":", "\u0642"},
      {"arabic then english, second line",
       "\u0642\u0627\u0644 \u0627\u0644\u0646\u0628\u064a:\n\u201cThe first.\u201d", false, "The", ".\u201d"},
      // The catalogue's isolates keep a reference and an age in their own order; what stands in an
      // isolate does not decide the paragraph's direction.
      {"verse reference", "\u0633\u0648\u0631\u0629 (\u206823:1-2\u2069)", false, "23", "-2"},
      {"age option", "\u206646+\u2069", false, "4", "+"},
      // A label built from the catalogue's parts where the context is left to right (the map's
      // pills): Arabic reads from the right, the isolated duration first.
      {"walk pill, own direction", "\u206854 \u062f\u2069 \u0633\u064a\u0631\u064b\u0627", true, "\u0633",
       "54", TextDirection::ltr},
      {"walk pill, unmarked", "\u206854 \u062f\u2069 \u0633\u064a\u0631\u064b\u0627", false, "\u0633", "54",
       TextDirection::ltr},
      // An English text with an Arabic word in an English screen stays left to right.
      {"english with an arabic word", "Say \u0633\u0628\u062d\u0627\u0646 33 times.", false, "Say", ".",
       TextDirection::ltr},
  };
  for (const auto& c : cases) {
    ParagraphStyle ps;
    ps.directionFromText = c.directionFromText;
    auto p = lay(c.text, {}, 600, c.context, ps);
    EXPECT_LT(xOf(pango(p), c.text, c.left), xOf(pango(p), c.text, c.right)) << c.what;
  }
}

// Lines of different directions are told apart by marks of the layout's own: a line's text,
// its runs' boxes and the lines' alignment stay the text's.
TEST_F(RasterText, TheMarksOfLinesInTheirOwnDirectionsStayOutOfTheText) {
  const std::string arabic = "\u0642\u0627\u0644 \u0627\u0644\u0646\u0628\u064a:";
  const std::string english = "\u201cThe first.\u201d";
  TextStyle style{.color = Color(0xFF000000), .fontSize = 20, .fontWeight = FontWeight::w400};
  ParagraphStyle ps;
  ps.textDirection = TextDirection::rtl;
  auto p = pangoLayout({TextRun{arabic + "\n", style}, TextRun{english, style}}, ps, {}, 400);
  ASSERT_EQ(p->lines.size(), 2u);
  EXPECT_EQ(p->lines[0].text, arabic);
  EXPECT_EQ(p->lines[1].text, english);
  // Both lines end at the right edge, as start-aligned lines of an Arabic screen do.
  for (const auto& line : p->lines) EXPECT_NEAR(line.left + line.width, 400, 0.5) << line.text;
  // The second run's box is on the second line.
  bool second = false;
  for (const auto& box : p->boxes) second = second || (box.run == 1 && box.rect.top >= p->lines[1].top - 0.5);
  EXPECT_TRUE(second);
}

TEST_F(RasterText, TheDesignFontIsUsedWhenInstalledAndNotoWhenNot) {
  const bool installed = fontStatus().designFontInstalled;
  auto g = glyphs(pango(lay("Fajr", {.fontWeight = FontWeight::w500, .fontFamily = std::string("Poppins")})));
  ASSERT_FALSE(g.empty());
  if (installed) {
    EXPECT_EQ(g[0].family, "Poppins");
    EXPECT_EQ(g[0].weight, 500);
  } else {
    EXPECT_EQ(g[0].family, "Noto Sans");
  }

  configureFonts(std::string());  // as on a machine where the download failed
  EXPECT_FALSE(fontStatus().designFontInstalled);
  auto fallback = glyphs(pango(lay("Fajr", {.fontFamily = std::string("Poppins")})));
  ASSERT_FALSE(fallback.empty());
  EXPECT_EQ(fallback[0].family, "Noto Sans");
  EXPECT_EQ(fallback[0].id & PANGO_GLYPH_UNKNOWN_FLAG, 0u);
  configureFonts(defaultDesignFontDir());
  EXPECT_EQ(fontStatus().designFontInstalled, installed);
  if (!installed) GTEST_SKIP() << "Poppins is not installed (scripts/setup could not fetch it)";
}

TEST_F(RasterText, ExtensionFontNamesStandForFamilyWeightAndFeatures) {
  if (!fontStatus().designFontInstalled) GTEST_SKIP() << "Poppins is not installed";
  auto g = glyphs(pango(lay("10:45", {.fontFamily = std::string("Poppins-SemiBold")})));
  ASSERT_FALSE(g.empty());
  EXPECT_EQ(g[0].family, "Poppins");
  EXPECT_EQ(g[0].weight, 600);
  // Tabular figures (the count-downs' face): a 1 is as wide as a 0, narrower in the plain one.
  double plain1 = lay("1", {.fontFamily = std::string("Poppins-SemiBold")})->maxIntrinsicWidth;
  double plain0 = lay("0", {.fontFamily = std::string("Poppins-SemiBold")})->maxIntrinsicWidth;
  double tab1 = lay("1", {.fontFamily = std::string("ZandrelTabular-SemiBold")})->maxIntrinsicWidth;
  double tab0 = lay("0", {.fontFamily = std::string("ZandrelTabular-SemiBold")})->maxIntrinsicWidth;
  EXPECT_LT(plain1, plain0);
  EXPECT_NEAR(tab1, tab0, 0.01);
}

TEST_F(RasterText, LinesWrapAndStopAtMaxLinesWithAnEllipsis) {
  const std::string text = "The times of Fajr, sunrise, Dhuhr, Asr, Maghrib and Isha for today";
  auto wrapped = lay(text, {}, 150);
  EXPECT_GT(wrapped->lines.size(), 2u);
  for (const auto& l : wrapped->lines) EXPECT_LE(l.width, 150.5);
  EXPECT_GT(wrapped->maxIntrinsicWidth, 150);
  EXPECT_LT(wrapped->minIntrinsic(), 150);
  EXPECT_GT(wrapped->minIntrinsic(), 20);

  ParagraphStyle ps;
  ps.maxLines = 2;
  ps.ellipsis = "\u2026";
  auto cut = lay(text, {}, 150, TextDirection::ltr, ps);
  ASSERT_EQ(cut->lines.size(), 2u);
  EXPECT_TRUE(cut->didExceedMaxLines);
  EXPECT_EQ(cut->lines[1].text.substr(cut->lines[1].text.size() - 3), "\u2026");
  EXPECT_NEAR(cut->height, wrapped->lines[0].height + wrapped->lines[1].height, 0.5);

  ParagraphStyle clipped;
  clipped.maxLines = 2;
  auto two = lay(text, {}, 150, TextDirection::ltr, clipped);
  ASSERT_EQ(two->lines.size(), 2u);
  EXPECT_TRUE(two->didExceedMaxLines);
  EXPECT_EQ(two->lines[1].text.find("\u2026"), std::string::npos);

  ParagraphStyle single;
  single.softWrap = false;
  single.ellipsis = "\u2026";
  auto one = lay(text, {}, 150, TextDirection::ltr, single);
  ASSERT_EQ(one->lines.size(), 1u);
  EXPECT_LE(one->lines[0].width, 150.5);
  EXPECT_TRUE(one->didExceedMaxLines);
}

TEST_F(RasterText, StyleHeightLetterSpacingAndSizeChangeTheMetrics) {
  auto base = lay("Asr", {.fontSize = 20.0});
  auto tall = lay("Asr", {.fontSize = 20.0, .height = 2.0});
  auto spaced = lay("Asr", {.fontSize = 20.0, .letterSpacing = 4.0});
  auto big = lay("Asr", {.fontSize = 40.0});
  EXPECT_NEAR(tall->height, 40, 0.5);
  EXPECT_NEAR(spaced->maxIntrinsicWidth, base->maxIntrinsicWidth + 8, 1.0) << "between the three letters";
  EXPECT_NEAR(big->maxIntrinsicWidth, 2 * base->maxIntrinsicWidth, 1.0);
  // A text laid out at its own width stays on one line, letter spacing and all; a word wider
  // than its line breaks between letters without a hyphen.
  auto own = lay("Increment", {.letterSpacing = 0.25}, lay("Increment", {.letterSpacing = 0.25})->maxIntrinsicWidth);
  EXPECT_EQ(own->lines.size(), 1u);
  auto split = lay("Increment", {}, 40);
  EXPECT_GT(split->lines.size(), 1u);
  for (const auto& l : split->lines) EXPECT_EQ(l.text.find('-'), std::string::npos) << l.text;
  EXPECT_GT(base->alphabeticBaseline, 10);
  EXPECT_LT(base->alphabeticBaseline, base->height);
}

TEST_F(RasterText, AnArabicLineIsAsTallAsALatinOneAndAStyleHeightHoldsOverMixedFonts) {
  // The Arabic fallback's line is no taller than the design font's, so a screen laid out in
  // Latin holds its Arabic (the tracker's header once pushed its last rows out).
  const TextStyle poppins{.fontSize = 17.0, .fontWeight = FontWeight::w600, .fontFamily = "Poppins"};
  EXPECT_LE(lay("\u064a\u0646\u0627\u064a\u0631", poppins)->height, lay("January", poppins)->height + 0.5);
  // A month heading mixes the Arabic face and the design font's digits: with a height of its
  // own its line is that height, one line or three, its glyphs inside.
  TextStyle fixed = poppins;
  fixed.height = 24.0 / 17.0;
  const double latinBaseline = lay("January 2026", fixed)->alphabeticBaseline;
  EXPECT_GT(latinBaseline, 12);
  EXPECT_LT(latinBaseline, 24);
  for (const std::string text : {"January 2026", "\u064a\u0646\u0627\u064a\u0631 2026", "Fajr \U0001F600 05:27"}) {
    auto one = lay(text, fixed, kInfinity, TextDirection::rtl);
    EXPECT_NEAR(one->height, 24, 0.01) << text;
    ASSERT_EQ(one->lines.size(), 1u);
    EXPECT_NEAR(one->alphabeticBaseline, latinBaseline, 0.01) << text << ": on the style's own font's baseline";
    auto three = lay(text + "\n" + text + "\n" + text, fixed);
    ASSERT_EQ(three->lines.size(), 3u);
    EXPECT_NEAR(three->height, 72, 0.01) << text;
    EXPECT_NEAR(three->lines[2].top, 48, 0.01) << text;
    EXPECT_NEAR(three->lines[2].baseline - three->lines[0].baseline, 48, 0.01) << text;
  }
  // One font alone keeps Pango's own placing.
  auto latin = lay("Asr", fixed);
  auto latinWithRuns = pangoLayout({TextRun{"As", {.fontSize = 17.0, .height = 24.0 / 17.0, .fontFamily = "Poppins"}},
                                    TextRun{"r", {.fontSize = 17.0, .height = 1.0, .fontFamily = "Poppins"}}},
                                   {}, {}, kInfinity);
  EXPECT_NEAR(latin->height, 24, 0.01);
  EXPECT_GE(latinWithRuns->height, 23.5) << "runs of different heights are Pango's";
}

TEST_F(RasterText, RichSpansKeepTheirRunsAndBoxes) {
  ParagraphStyle ps;
  std::vector<TextRun> runs{{"18:", TextStyle{.color = Color(0xFF000000), .fontSize = 20.0}},
                            {"42", TextStyle{.color = Color(0xFFFF0000), .fontSize = 20.0, .fontWeight = FontWeight::w700}}};
  auto p = pangoLayout(runs, ps, {}, kInfinity);
  ASSERT_EQ(p->lines.size(), 1u);
  EXPECT_EQ(p->lines[0].text, "18:42");
  ASSERT_GE(p->boxes.size(), 2u);
  Rect first = p->boxes[0].rect, second = p->boxes[1].rect;
  EXPECT_EQ(p->boxes[0].run, 0);
  EXPECT_EQ(p->boxes[1].run, 1);
  EXPECT_NEAR(first.right, second.left, 0.5);
  EXPECT_EQ(p->runAt(second.center()), 1);
}

TEST_F(RasterText, InlinePlaceholdersTakeTheirSizeOnTheLine) {
  ParagraphStyle ps;
  std::vector<TextRun> runs{{"Kaaba ", TextStyle{.fontSize = 20.0}}, {{}, TextStyle{.fontSize = 20.0}, 0}, {" now", TextStyle{.fontSize = 20.0}}};
  auto p = pangoLayout(runs, ps, {{Size(30, 12), PlaceholderAlignment::middle}}, kInfinity);
  ASSERT_EQ(p->placeholderBoxes.size(), 1u);
  Rect box = p->placeholderBoxes[0];
  EXPECT_NEAR(box.width(), 30, 0.01);
  EXPECT_GT(box.left, 40);
  EXPECT_GT(box.top, 0);
  EXPECT_LT(box.bottom, p->height);
}

// A one-line text with a picture in it, cut at every width: it ends in a visible "…" after what
// fits of it, in order, and the picture shows only when it stands before the cut. (Pango gives its
// ellipsis the attributes of the first character it hides, a picture's shape among them.) Its
// widest line is still the whole text's, however it was cut.
TEST_F(RasterText, AOneLineTextWithAPictureIsCutAtItsEndWithAnEllipsis) {
  const TextStyle base{.color = Color(0xFF000000), .fontSize = 15.0, .fontWeight = FontWeight::w600};
  const std::vector<TextRun> runs{{"| Sonnenaufgang ", base}, {{}, base, 0}, {"2:41:00", base}, {" übrig", base}};
  const std::vector<PlaceholderDimensions> picture{{Size(16, 16), PlaceholderAlignment::middle}};
  ParagraphStyle ps;
  ps.maxLines = 1;
  ps.ellipsis = "\u2026";
  const std::string whole = "| Sonnenaufgang \uFFFC2:41:00 übrig";
  const double full = pangoLayout(runs, ps, picture, kInfinity)->maxIntrinsicWidth;
  const double name = lay("| Sonnenaufgang", base)->maxIntrinsicWidth;
  for (double w = name - 10; w < full - 0.5; w += 0.5) {
    SCOPED_TRACE(w);
    auto p = pangoLayout(runs, ps, picture, w);
    ASSERT_EQ(p->lines.size(), 1u);
    std::string shown = p->lines[0].text;
    ASSERT_GE(shown.size(), 3u);
    ASSERT_EQ(shown.substr(shown.size() - 3), "\u2026") << shown;
    shown.resize(shown.size() - 3);
    EXPECT_EQ(whole.rfind(shown, 0), 0u) << shown;
    EXPECT_LE(p->lines[0].width, w + 0.5);
    EXPECT_NEAR(p->maxIntrinsicWidth, full, 0.01);
    const Rect box = p->placeholderBoxes.at(0);
    if (shown.find("\uFFFC") != std::string::npos) {
      EXPECT_NEAR(box.width(), 16, 0.01);
      EXPECT_LE(box.right, p->lines[0].width + 0.5);
    } else {
      EXPECT_EQ(box.width(), 0) << "a hidden picture is not drawn";
    }
  }
}

TEST_F(RasterText, SingleLineWidthFollowsTheEngine) {
  double w = singleLineTextWidth("Next prayer in 2 h", TextStyle{.fontSize = 14.0});
  EXPECT_GT(w, 60);
  EXPECT_LT(w, 160);
  EXPECT_GT(singleLineTextWidth("Next prayer in 2 hours", TextStyle{.fontSize = 14.0}), w);
}



// A text placed at its own width keeps the lines Pango broke at the wider one: the same metrics,
// boxes and pixels as laying it out at that width; where the lines could break otherwise, none.
TEST_F(RasterText, ATextAtItsOwnWidthKeepsItsLinesAndMatchesAFreshLayout) {
  const TextStyle base{.color = Color(0xFF000000), .fontSize = 20.0, .fontWeight = FontWeight::w500};
  TextStyle spaced = base;
  spaced.letterSpacing = 1.5;
  const std::vector<PlaceholderDimensions> box{{Size(30, 12), PlaceholderAlignment::middle}};
  struct Case {
    const char* name;
    std::vector<TextRun> runs;
    ParagraphStyle style;
    std::vector<PlaceholderDimensions> placeholders;
    bool kept;  // placed from the lines kept, not laid out anew
  };
  auto ps = [](TextAlign align, TextDirection dir) {
    ParagraphStyle p;
    p.textAlign = align;
    p.textDirection = dir;
    return p;
  };
  ParagraphStyle ellipsised = ps(TextAlign::start, TextDirection::ltr);
  ellipsised.ellipsis = "\u2026";
  ellipsised.maxLines = 1;
  ParagraphStyle twoLines = ps(TextAlign::start, TextDirection::ltr);
  twoLines.maxLines = 1;
  const Case cases[] = {
      {"start", {{"Fajr 05:12", base}}, ps(TextAlign::start, TextDirection::ltr), {}, true},
      {"centre", {{"Fajr 05:12", base}}, ps(TextAlign::center, TextDirection::ltr), {}, true},
      {"right to left", {{"\u0627\u0644\u0641\u062c\u0631 \u0665:\u0661\u0662", base}},
       ps(TextAlign::start, TextDirection::rtl), {}, true},
      {"end, spaced", {{"Isha 19:40", spaced}}, ps(TextAlign::end, TextDirection::ltr), {}, true},
      {"two paragraphs", {{"Maghrib\nsunset", base}}, ps(TextAlign::center, TextDirection::ltr), {}, true},
      {"placeholder", {{"Kaaba ", base}, {{}, base, 0}, {" now", base}}, ps(TextAlign::right, TextDirection::ltr), box, true},
      {"ellipsis that fits", {{"Dhuhr", base}}, ellipsised, {}, true},
      {"wrapped", {{"The next prayer begins in two hours", base}}, ps(TextAlign::start, TextDirection::ltr), {}, false},
      {"lines hidden", {{"one\ntwo", base}}, twoLines, {}, false},
  };
  PangoTextEngine engine;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double wide = c.kept ? 400 : 120;
    auto first = engine.layout(c.runs, c.style, c.placeholders, wide);
    const double own = std::max(first->maxIntrinsicWidth, 1.0);
    auto placed = engine.atWidth(*first, own);
    ASSERT_EQ(placed != nullptr, c.kept);
    if (!placed) continue;
    auto fresh = engine.layout(c.runs, c.style, c.placeholders, own);
    EXPECT_EQ(placed->width, fresh->width);
    EXPECT_EQ(placed->height, fresh->height);
    EXPECT_EQ(placed->maxIntrinsicWidth, fresh->maxIntrinsicWidth);
    EXPECT_EQ(placed->alphabeticBaseline, fresh->alphabeticBaseline);
    ASSERT_EQ(placed->lines.size(), fresh->lines.size());
    for (size_t i = 0; i < fresh->lines.size(); ++i) {
      EXPECT_EQ(placed->lines[i].text, fresh->lines[i].text);
      EXPECT_EQ(placed->lines[i].left, fresh->lines[i].left);
      EXPECT_EQ(placed->lines[i].width, fresh->lines[i].width);
      EXPECT_EQ(placed->lines[i].baseline, fresh->lines[i].baseline);
    }
    ASSERT_EQ(placed->boxes.size(), fresh->boxes.size());
    for (size_t i = 0; i < fresh->boxes.size(); ++i) EXPECT_EQ(placed->boxes[i].rect, fresh->boxes[i].rect);
    EXPECT_EQ(placed->placeholderBoxes, fresh->placeholderBoxes);
    auto picture = [](const std::shared_ptr<const Paragraph>& p) {
      RasterImage img(200, 90);
      CairoCanvas canvas(img, 3);
      canvas.drawParagraph(p, {2, 2});
      canvas.flush();
      return img.pixels;
    };
    EXPECT_TRUE(picture(placed) == picture(fresh));
  }
  // Laid out without a width: kept only where no width changes Pango's settings.
  EXPECT_EQ(engine.atWidth(*engine.layout({{"Asr", base}}, {}, {}, kInfinity), 60), nullptr);
  ParagraphStyle oneLine;
  oneLine.softWrap = false;
  oneLine.textAlign = TextAlign::center;
  auto unbounded = engine.layout({{"Asr", base}}, oneLine, {}, kInfinity);
  auto placed = engine.atWidth(*unbounded, 60);
  ASSERT_NE(placed, nullptr);
  auto fresh = engine.layout({{"Asr", base}}, oneLine, {}, 60);
  EXPECT_EQ(placed->width, fresh->width);
  ASSERT_EQ(placed->lines.size(), 1u);
  EXPECT_EQ(placed->lines[0].left, fresh->lines[0].left);
}

// --- the font folder ---

TEST(FontFolder, SitsBesideTheDesignFontFolder) {
  struct Case {
    std::string design, expectDesign, fallback, cache;
  } cases[] = {
      {"/a/fonts/poppins", "/a/fonts/poppins", "/a/fonts/noto", "/a/fonts/cache"},
      {"/a/fonts/poppins/", "/a/fonts/poppins", "/a/fonts/noto", "/a/fonts/cache"},
      {"/a/x/../fonts/./poppins", "/a/fonts/poppins", "/a/fonts/noto", "/a/fonts/cache"},
  };
  for (const auto& c : cases) {
    const FontFolder f = fontFolderOf(c.design);
    EXPECT_EQ(f.design, c.expectDesign) << c.design;
    EXPECT_EQ(f.fallback, c.fallback) << c.design;
    EXPECT_EQ(f.cache, c.cache) << c.design;
  }
}

class FontFolderFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    installRasterBackend();
    const char* tmp = std::getenv("ZANDREL_TEST_TMP");
    root = std::filesystem::path(tmp && *tmp ? tmp : std::filesystem::temp_directory_path().string()) /
           ("font-folder-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "fonts" / "poppins");
    design = (root / "fonts" / "poppins").string();
    // The system's fallback files, as the build finds them (prepared once into a scratch folder).
    std::string error;
    if (!prepareFontFolder((root / "probe" / "poppins").string(), std::nullopt, error)) {
      GTEST_SKIP() << error;
    }
    for (const auto& e : std::filesystem::directory_iterator(root / "probe" / "noto")) {
      system.push_back(std::filesystem::read_symlink(e.path()).string());
    }
    std::sort(system.begin(), system.end());
  }
  void TearDown() override {
    configureFonts(defaultDesignFontDir());
    std::filesystem::remove_all(root);
  }
  bool filesUnder(const std::string& dir) const {
    for (const auto& f : fontStatus().files) {
      if (f.rfind(dir + "/", 0) == 0) return true;
    }
    return false;
  }
  std::filesystem::path root;
  std::string design;
  std::vector<std::string> system;
};

TEST_F(FontFolderFiles, APreparedFolderIsReadFromItsCachesAndDrawsArabic) {
  std::string error;
  ASSERT_TRUE(prepareFontFolder(design, system, error)) << error;
  configureFonts(design);
  EXPECT_TRUE(fontStatus().fromCache);
  EXPECT_TRUE(fontStatus().fallbackInstalled);
  EXPECT_FALSE(fontStatus().designFontInstalled) << "an empty design folder";
  EXPECT_TRUE(filesUnder((root / "fonts" / "noto").string()));
  auto g = glyphs(pango(lay("\u0644\u0644\u0644", {}, kInfinity, TextDirection::rtl)));
  ASSERT_EQ(g.size(), 3u);
  EXPECT_EQ(g[1].family, kArabicUiFamily);
  EXPECT_EQ(g[1].id & PANGO_GLYPH_UNKNOWN_FLAG, 0u);
}

TEST_F(FontFolderFiles, LinksFollowTheFilesGivenAndAnIncompleteFolderFallsBackToTheSystem) {
  std::string error;
  // One family only: the folder cannot stand for both, so the system's files are scanned.
  std::vector<std::string> latinOnly;
  for (const auto& f : system) {
    if (f.find("Arabic") == std::string::npos) latinOnly.push_back(f);
  }
  ASSERT_FALSE(latinOnly.empty());
  ASSERT_TRUE(prepareFontFolder(design, latinOnly, error)) << error;
  configureFonts(design);
  EXPECT_FALSE(fontStatus().fromCache);
  EXPECT_TRUE(fontStatus().fallbackInstalled);

  // Prepared again with both: the links follow and the run reads the caches.
  ASSERT_TRUE(prepareFontFolder(design, system, error)) << error;
  size_t links = 0;
  for (const auto& e : std::filesystem::directory_iterator(root / "fonts" / "noto")) {
    ++links;
    EXPECT_NE(std::find(system.begin(), system.end(), std::filesystem::read_symlink(e.path()).string()), system.end());
  }
  EXPECT_EQ(links, system.size());
  configureFonts(design);
  EXPECT_TRUE(fontStatus().fromCache);

  // A link whose file went away: not used (its cache would name a missing file).
  std::filesystem::create_directories(root / "gone");
  const auto copy = root / "gone" / "Extra.ttf";
  std::filesystem::copy_file(latinOnly[0], copy);
  auto withCopy = system;
  withCopy.push_back(copy.string());
  ASSERT_TRUE(prepareFontFolder(design, withCopy, error)) << error;
  std::filesystem::remove(copy);
  configureFonts(design);
  EXPECT_FALSE(fontStatus().fromCache);
  EXPECT_TRUE(fontStatus().fallbackInstalled);
  EXPECT_FALSE(filesUnder((root / "fonts" / "noto").string()));
}

TEST_F(FontFolderFiles, AFileChangedAfterTheFolderWasMadeHasItsCacheMadeAgain) {
  std::string error;
  ASSERT_TRUE(prepareFontFolder(design, system, error)) << error;
  const auto noto = root / "fonts" / "noto";
  // As if a package upgrade rewrote a file after the folder was made: the folder is older than
  // the file's status time.
  struct stat file {};
  ASSERT_EQ(stat(system[0].c_str(), &file), 0);
  const struct timespec older[2] = {{file.st_ctim.tv_sec - 10, 0}, {file.st_ctim.tv_sec - 10, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, noto.c_str(), older, 0), 0);
  ASSERT_TRUE(prepareFontFolder(design, system, error)) << error;
  struct stat after {};
  ASSERT_EQ(stat(noto.c_str(), &after), 0);
  EXPECT_GT(after.st_mtim.tv_sec, older[1].tv_sec) << "the folder is touched, so fontconfig reads its files again";
  configureFonts(design);
  EXPECT_TRUE(fontStatus().fromCache);
  EXPECT_TRUE(fontStatus().fallbackInstalled);
}

// A character the design font lacks is drawn by the same face however the fonts were found: the
// system's files scanned (no folder prepared beside the design fonts, as a build of the program
// alone left it), the prepared folder's caches (as the test build has it), or the same files in
// another order. Left to fontconfig's ranking of equals, the face came from the order the fonts
// were found in: the tour's back arrow from the symbols face in the one (its two-em line cut in
// the 44-point button) and from the math face in the other.
TEST_F(FontFolderFiles, ACharacterOnlyTheFallbacksHaveIsDrawnByOneFaceHoweverTheFontsWereFound) {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(defaultDesignFontDir(), ec)) {
    if (e.path().extension() == ".ttf")
      std::filesystem::copy_file(e.path(), std::filesystem::path(design) / e.path().filename());
  }
  const std::vector<std::string> texts = {"\u2190", "\u2192", "\u2713", "\u2715",
                                          "\u2605", "\u2600", "\u221E", "\U0001F54C"};
  struct Face {
    std::string family;
    double height;
  };
  auto faces = [&] {
    std::vector<Face> out;
    for (const auto& t : texts) {
      auto p = lay(t, {.fontSize = 22, .fontFamily = std::string("Poppins")});
      auto g = glyphs(pango(p));
      out.push_back({g.empty() ? "" : g[0].family, p->height});
    }
    return out;
  };
  configureFonts(design);
  ASSERT_FALSE(fontStatus().fromCache);
  const auto scanned = faces();
  std::string error;
  ASSERT_TRUE(prepareFontFolder(design, system, error)) << error;
  configureFonts(design);
  ASSERT_TRUE(fontStatus().fromCache);
  const auto prepared = faces();
  // The same faces found in the opposite order (their files so named): the choice stays.
  std::vector<std::string> reversed;
  std::filesystem::create_directories(root / "reversed");
  for (size_t i = 0; i < system.size(); ++i) {
    const std::string& file = system[system.size() - 1 - i];
    const auto link =
        root / "reversed" / (std::to_string(10 + i) + "-" + std::filesystem::path(file).filename().string());
    std::filesystem::create_symlink(file, link);
    reversed.push_back(link.string());
  }
  ASSERT_TRUE(prepareFontFolder(design, reversed, error)) << error;
  configureFonts(design);
  const auto reordered = faces();
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(scanned[i].family, prepared[i].family) << texts[i];
    EXPECT_DOUBLE_EQ(scanned[i].height, prepared[i].height) << texts[i];
    EXPECT_EQ(reordered[i].family, prepared[i].family) << texts[i];
    EXPECT_DOUBLE_EQ(reordered[i].height, prepared[i].height) << texts[i];
  }
  if (std::none_of(system.begin(), system.end(),
                   [](const std::string& f) { return f.find("NotoSansMath-") != std::string::npos; }))
    GTEST_SKIP() << "Noto Sans Math is not installed";
  EXPECT_EQ(prepared[0].family, "Noto Sans Math");
  EXPECT_LE(prepared[0].height, 44) << "the arrow's line fits the tour's 44-point back button";
}

// Text kept for its space in a transparent colour draws nothing (Pango reads an alpha of 0 as
// none set); a half-transparent one still draws.
TEST_F(RasterText, TransparentTextDrawsNothing) {
  auto inked = [](Color colour) {
    RasterImage img(120, 40);
    CairoCanvas c(img, 1);
    c.drawParagraph(lay("Hidden", TextStyle{.color = colour}), {0, 0});
    c.flush();
    return std::count_if(img.pixels.begin(), img.pixels.end(), [](uint32_t p) { return (p >> 24) != 0; });
  };
  EXPECT_EQ(inked(Color(0x00000000)), 0);
  EXPECT_EQ(inked(Color(0x00FFFFFF)), 0);
  EXPECT_GT(inked(Color(0x80000000)), 0);
}

}  // namespace
}  // namespace ui::raster
