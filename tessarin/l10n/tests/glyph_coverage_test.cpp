// Every character a user can be shown has a glyph in the installed fonts: the catalogue's texts
// in its eight languages, and the characters the views and extensions write themselves (arrows,
// the close cross, the chips' marks, emoji). A missing one is drawn as a box.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "core/json.h"
#include "core/utf8.h"
#include "ui/painting/text_layout.h"
#include "ui/raster/text_engine.h"

namespace tessarin {
namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Appends the code points of a UTF-8 text beyond ASCII, with where they were met.
void collect(const std::string& text, const std::string& where, std::map<char32_t, std::string>& out) {
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (c >= 0x80 && i + n <= text.size()) {
      char32_t cp = c & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
      for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
      out.try_emplace(cp, where);
    }
    i += n;
  }
}

// The string literals of a source file, with \u and \U escapes read as characters (comments
// and characters outside literals are not drawn).
std::string literals(const std::string& source) {
  std::string out;
  bool inString = false;
  for (size_t i = 0; i < source.size(); ++i) {
    const char c = source[i];
    if (!inString) {
      if (c == '/' && i + 1 < source.size() && source[i + 1] == '/') {
        i = source.find('\n', i);
        if (i == std::string::npos) break;
      } else if (c == '/' && i + 1 < source.size() && source[i + 1] == '*') {
        i = source.find("*/", i + 2);
        if (i == std::string::npos) break;
        ++i;
      } else if (c == '\'' ) {
        // A character literal ('"' must not open a string).
        size_t end = source.find('\'', i + (i + 1 < source.size() && source[i + 1] == '\\' ? 3 : 2));
        if (end != std::string::npos && end - i <= 12) i = end;
      } else if (c == 'R' && i + 2 < source.size() && source[i + 1] == '"') {
        // A raw literal R"delim( ... )delim".
        size_t open = source.find('(', i + 2);
        if (open == std::string::npos) break;
        std::string close = ")" + source.substr(i + 2, open - i - 2) + "\"";
        size_t end = source.find(close, open);
        if (end == std::string::npos) break;
        out += source.substr(open + 1, end - open - 1) + "\n";
        i = end + close.size() - 1;
      } else if (c == '"') {
        inString = true;
      }
      continue;
    }
    if (c == '"') {
      inString = false;
      out += '\n';
    } else if (c == '\\' && i + 1 < source.size()) {
      const char e = source[++i];
      const size_t digits = e == 'u' ? 4 : e == 'U' ? 8 : 0;
      if (digits && i + digits < source.size()) {
        const char32_t cp = char32_t(std::stoul(source.substr(i + 1, digits), nullptr, 16));
        core::appendUtf8(out, cp);
        i += digits;
      }
    } else if (c == '\n') {
      inString = false;  // an unterminated quote in a macro or a comment's leftovers
    } else {
      out += c;
    }
  }
  return out;
}

std::vector<char32_t> missing(const std::map<char32_t, std::string>& chars) {
  std::string text;
  for (const auto& [cp, where] : chars) {
    core::appendUtf8(text, cp);
    text += ' ';
  }
  ui::TextStyle style{.color = ui::Color(0xFF000000), .fontSize = 14, .fontWeight = ui::FontWeight::w400,
                      .fontFamily = std::string("Poppins")};
  auto paragraph = ui::raster::PangoTextEngine().layout({ui::TextRun{text, style}}, {}, {}, ui::kInfinity);
  return paragraph->missingGlyphs();
}

std::string describe(const std::vector<char32_t>& absent, const std::map<char32_t, std::string>& chars) {
  std::string out;
  for (char32_t cp : absent) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X ", unsigned(cp));
    out += code;
    core::appendUtf8(out, cp);
    auto it = chars.find(cp);
    out += " (" + (it == chars.end() ? std::string("?") : it->second) + ")\n";
  }
  return out;
}

bool isFormatCharacter(char32_t cp) {
  // Joiners, marks of direction and variation selectors draw nothing of their own.
  return (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) ||
         (cp >= 0xFE00 && cp <= 0xFE0F) || cp == 0x2060 || cp == 0xFEFF || cp == 0x061C;
}

TEST(GlyphCoverage, EveryTextOfTheCatalogueHasItsGlyphs) {
  std::map<char32_t, std::string> chars;
  for (const auto& file : fs::directory_iterator(ZANDREL_CATALOGUE_SOURCE)) {
    if (file.path().extension() != ".json") continue;
    const core::Json table = core::Json::parse(fileText(file.path()));
    for (const auto& [key, entry] : table["entries"].items()) {
      for (const char* lang : {"ar", "de", "en", "es", "fr", "it", "nl", "tr"}) {
        if (entry.contains(lang) && entry[lang].is_string()) collect(entry[lang].get<std::string>(), key + " " + lang, chars);
      }
    }
  }
  // U+F8FF is the phone maker's logo, which only its system font draws: the view that shows it
  // (the weather attribution) draws the logo itself.
  std::erase_if(chars, [](const auto& c) { return isFormatCharacter(c.first) || c.first == 0xF8FF; });
  ASSERT_GT(chars.size(), 100u) << "the catalogue was not read";
  const auto absent = missing(chars);
  EXPECT_TRUE(absent.empty()) << describe(absent, chars);
}

TEST(GlyphCoverage, EveryCharacterTheViewsWriteHasItsGlyph) {
  std::map<char32_t, std::string> chars;
  for (const char* folder : {"tessarin", "ios"}) {
    for (const auto& file : fs::recursive_directory_iterator(fs::path(ZANDREL_SOURCE_ROOT) / folder)) {
      const fs::path& p = file.path();
      if (p.extension() != ".cpp" && p.extension() != ".h") continue;
      const std::string path = p.string();
      if (path.find("/tests/") != std::string::npos || path.find("/tools/") != std::string::npos) continue;
      collect(literals(fileText(p)), fs::relative(p, ZANDREL_SOURCE_ROOT).string(), chars);
    }
  }
  std::erase_if(chars, [](const auto& c) { return isFormatCharacter(c.first); });
  ASSERT_FALSE(chars.empty()) << "the sources were not read";
  const auto absent = missing(chars);
  EXPECT_TRUE(absent.empty()) << describe(absent, chars);
}

}  // namespace
}  // namespace tessarin
