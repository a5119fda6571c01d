/*
 * Checks how a localized text becomes styled spans, and how case and direction depend on the
 * language. The span tests compare whole sequences, so a lost, merged or reordered part fails. The
 * string tests set a language with a special rule beside others where the text is treated plainly.
 */
#include "tessarin/l10n/localized_text.h"

#include <gtest/gtest.h>

namespace tessarin {
namespace {

const ui::TextStyle kEm{.fontWeight = ui::FontWeight::w700};
const ui::TextStyle kBase{.fontSize = 12.0};

// Reduces each span to its text and whether it carries kEm; a span with no style compares unequal
// and counts as not emphasised.
std::vector<std::pair<std::string, bool>> parts(const std::vector<std::shared_ptr<const ui::TextSpan>>& spans) {
  std::vector<std::pair<std::string, bool>> out;
  for (const auto& s : spans) out.emplace_back(s->text, s->style == kEm);
  return out;
}

TEST(LocalizedText, EmphasisSpans) {
  using P = std::vector<std::pair<std::string, bool>>;
  struct Case {
    std::string text;
    P expected;
  };
  // Tags match in lower case only, an unclosed tag stays as text, an empty pair still gives an
  // empty span, and an empty text gives none.
  const Case cases[] = {
      {"A <em>B</em> C", {{"A ", false}, {"B", true}, {" C", false}}},
      {"<em>x</em><em>y</em>", {{"x", true}, {"y", true}}},
      {"A <EM>B</EM>", {{"A <EM>B</EM>", false}}},
      {"<em>one\ntwo</em>", {{"one\ntwo", true}}},
      {"a<em></em>b", {{"a", false}, {"", true}, {"b", false}}},
      {"plain", {{"plain", false}}},
      {"", {}},
      {"open <em>never closed", {{"open <em>never closed", false}}},
  };
  for (const auto& c : cases) EXPECT_EQ(parts(emphasisSpans(c.text, kEm, kBase)), c.expected) << c.text;
  // Base parts carry the given style (absent: inherit).
  auto spans = emphasisSpans("A <em>B</em>", kEm);
  EXPECT_FALSE(spans[0]->style.has_value());
}

TEST(LocalizedText, MessageSpansFollowTheMessagesOrder) {
  auto a = std::make_shared<ui::TextSpan>("[A]");
  auto b = std::make_shared<ui::TextSpan>("[B]");
  // The message uses the second placeholder first and the first one twice, so two spans go in and
  // five come out: "x ", b, " y ", a, a.
  auto spans = messageSpans([](const std::vector<std::string>& p) { return "x " + p[1] + " y " + p[0] + p[0]; },
                            {a, b});
  ASSERT_EQ(spans.size(), 5u);
  EXPECT_EQ(static_cast<const ui::TextSpan&>(*spans[0]).text, "x ");
  // Comparing the pointers shows that the given span itself is used, not a copy.
  EXPECT_EQ(spans[1], b);
  EXPECT_EQ(static_cast<const ui::TextSpan&>(*spans[2]).text, " y ");
  EXPECT_EQ(spans[3], a);
  EXPECT_EQ(spans[4], a);
  // Without placeholders: one plain span; a placeholder past the spans stays text; a code point
  // of four bytes is kept whole.
  auto plain = messageSpans([](const std::vector<std::string>&) { return "only 🕌 " + placeholderCharacter(3); }, {a});
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(static_cast<const ui::TextSpan&>(*plain[0]).text, "only 🕌 " + placeholderCharacter(3));
  EXPECT_EQ(placeholderCharacter(0), "\xEE\x80\x80");
}

TEST(LocalizedText, LocaleUpperCase) {
  EXPECT_EQ(localeUpperCase("istanbul", "tr"), "İSTANBUL");
  EXPECT_EQ(localeUpperCase("istanbul", "en"), "ISTANBUL");
  EXPECT_EQ(localeUpperCase("ılık", "tr"), "ILIK");
  // Upper-casing can change the number of letters: one ß becomes SS.
  EXPECT_EQ(localeUpperCase("straße", "de"), "STRASSE");
  EXPECT_EQ(localeUpperCase("مكة", "ar"), "مكة");
}

TEST(LocalizedText, FixedTextsStandLeftToRightInArabic) {
  EXPECT_EQ(fixedLeftToRight("46+", "ar"), "\u206646+\u2069");
  EXPECT_EQ(fixedLeftToRight("App Store", "ar"), "\u2066App Store\u2069");
  for (const char* language : {"en", "de", "tr"}) EXPECT_EQ(fixedLeftToRight("46+", language), "46+") << language;
  // An empty text gets no marks, so it stays empty.
  EXPECT_EQ(fixedLeftToRight("", "ar"), "");
}

}  // namespace
}  // namespace tessarin
