/*
 * Checks which translations LocalizedCopy keeps from a record's "localized" object and how they
 * are laid over the record's own fields. parse takes the document and the names of the
 * translatable fields; mergedFor then gives the merged document for a language or nothing, and
 * resolve builds a record from it or hands back the one it was given.
 */
#include "tessarin/models/localized_copy.h"

#include <gtest/gtest.h>

#include "core/json.h"

namespace tessarin {
namespace {

using core::Json;

// Only fr survives: ar lacks bodyText, nl has a blank one, tr is not an object, and EN and en are
// dropped although both fields are filled.
TEST(LocalizedCopy, KeepsOnlyLanguagesThatGiveEveryField) {
  Json doc = Json::parse(R"({"title": "Hello", "bodyText": "World", "url": "u",
    "localized": {"ar": {"title": "مرحبا"}, "EN": {"title": "X", "bodyText": "Y"},
                  "fr": {"title": "Bonjour", "bodyText": " Monde "}, "en": {"title": "a", "bodyText": "b"},
                  "tr": "not an object", "nl": {"title": "Hallo", "bodyText": "   "}}})");
  auto copy = LocalizedCopy::parse(doc, {"title", "bodyText"});
  EXPECT_EQ(copy.toJson(), Json::parse(R"({"fr": {"title": "Bonjour", "bodyText": " Monde "}})"));
  // The language's fields over the base, untrimmed; the other fields stay.
  auto fr = copy.mergedFor("fr");
  ASSERT_TRUE(fr);
  EXPECT_EQ((*fr)["title"], "Bonjour");
  EXPECT_EQ((*fr)["bodyText"], " Monde ");
  EXPECT_EQ((*fr)["url"], "u");
  // The merged document is flat, so a builder written for the plain record can read it unchanged.
  EXPECT_FALSE(fr->contains("localized"));
  EXPECT_FALSE(copy.mergedFor("ar"));
  // A record resolves to itself without a copy.
  std::string record = "base";
  auto build = std::function<std::string(const Json&)>([](const Json& j) { return j["title"].get<std::string>(); });
  EXPECT_EQ(copy.resolve<std::string>("de", record, build), "base");
  EXPECT_EQ(copy.resolve<std::string>("fr", record, build), "Bonjour");
}

TEST(LocalizedCopy, EmptyCopies) {
  // In the first document the record's own fields are blank, so there is nothing to translate and
  // even a complete fr entry is dropped. In the others "localized" is an array or absent, or the
  // document itself is an array.
  for (const char* doc : {R"({"title": "", "bodyText": " ", "localized": {"fr": {"title": "a", "bodyText": "b"}}})",
                          R"({"title": "a", "localized": ["fr"]})", R"({"title": "a"})", R"([1])"}) {
    EXPECT_TRUE(LocalizedCopy::parse(Json::parse(doc), {"title", "bodyText"}).empty()) << doc;
  }
  // Only the fields the record fills are required of a language.
  auto copy = LocalizedCopy::parse(Json::parse(R"({"title": "a", "localized": {"de": {"title": "b"}}})"),
                                   {"title", "bodyText"});
  EXPECT_FALSE(copy.empty());
}

}  // namespace
}  // namespace tessarin
