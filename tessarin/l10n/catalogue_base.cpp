/*
 * Turns a message key and its arguments into text by interpreting compiled catalogue strings.
 * CatalogueBase::message() finds the string, with English and then the key's name as fallbacks.
 * formatMessage() runs render() over it, which inserts arguments and calls itself for the chosen
 * case of a plural or select. The result goes through finish(), where a subclass can still change
 * it.
 */
#include "tessarin/l10n/catalogue_base.h"

#include <algorithm>
#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/utf8.h"
#include "platform/intl.h"
#include "tessarin/l10n/arabic_digits.h"
#include "tessarin/l10n/catalogue_tables.h"

namespace tessarin::l10n {

namespace {

// Indexed by the Language value, in the same order as the tables in tableOf(). languageOfCode()
// turns a position back into a Language, so the enum and both lists must change together.
constexpr std::array<std::string_view, 8> kCodes = {"ar", "de", "en", "es", "fr", "it", "nl", "tr"};

const tables::Table& tableOf(Language language) {
  static const std::array<const tables::Table*, 8> all = {&tables::kAr, &tables::kDe, &tables::kEn,
                                                          &tables::kEs, &tables::kFr, &tables::kIt,
                                                          &tables::kNl, &tables::kTr};
  return *all[static_cast<size_t>(language)];
}

// The compiled form (see tools/catalogue.py): literal bytes; \x01 <arg> <t|d> inserts an argument
// as given or as a formatted count; \x02 <arg> <p|s> opens a choice whose cases are
// \x03 <name> \x04 <text>, closed by \x05.
constexpr char kInsert = '\x01', kChoice = '\x02', kCase = '\x03', kCaseText = '\x04', kEnd = '\x05';

// "#,##0.###" with the language's symbols; for Arabic, those of the current digit setting.
std::string formatCount(Language language, int64_t n) {
  struct Cache {
    std::array<std::unique_ptr<platform::NumberFormat>, 9> formats;
  };
  // One cache per thread, so the formats need no lock. Slots 0 to 7 belong to the languages and
  // slot 8 to Arabic with Arabic-Indic digits, so a changed digit setting picks another slot
  // instead of a stale format.
  thread_local Cache cache;
  bool indic = language == Language::ar && ArabicDigitSetting::current() == ArabicDigits::arabicIndic;
  size_t slot = indic ? 8 : static_cast<size_t>(language);
  auto& f = cache.formats[slot];
  if (!f) {
    f = std::make_unique<platform::NumberFormat>(platform::NumberFormat::pattern(
        "#,##0.###", codeOf(language), indic ? platform::Digits::arabicIndic : platform::Digits::latin));
  }
  return f->format(n);
}

struct Case {
  std::string_view name, body;
};

// The cases of a choice that starts at `pos` (just after its header); leaves `pos` after its end.
std::vector<Case> readCases(std::string_view m, size_t& pos) {
  std::vector<Case> cases;
  while (pos < m.size() && m[pos] == kCase) {
    size_t nameEnd = m.find(kCaseText, pos + 1);
    if (nameEnd == std::string_view::npos) break;
    size_t bodyStart = nameEnd + 1, i = bodyStart;
    // Counts the choices opened inside this body. Only a case mark or an end mark at depth 0
    // closes the body; without the count, a plural nested in a select would cut it short.
    int depth = 0;
    for (; i < m.size(); ++i) {
      char c = m[i];
      if (c == kChoice) {
        ++depth;
      } else if (c == kEnd) {
        if (depth == 0) break;
        --depth;
      } else if (c == kCase && depth == 0) {
        break;
      }
    }
    // Both views point into m, so the cases are valid only while the compiled text is.
    cases.push_back({m.substr(pos + 1, nameEnd - pos - 1), m.substr(bodyStart, i - bodyStart)});
    pos = i;
  }
  if (pos < m.size() && m[pos] == kEnd) ++pos;
  return cases;
}

const Case* findCase(const std::vector<Case>& cases, std::string_view name) {
  for (const auto& c : cases) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

// Exact 0, 1 and 2 first when the text has those forms; then the language's CLDR category, with
// two falling back to few, and every missing form to other.
const Case* choosePlural(const std::vector<Case>& cases, Language language, int64_t n) {
  if (n == 0) {
    if (auto* c = findCase(cases, "zero")) return c;
  } else if (n == 1) {
    if (auto* c = findCase(cases, "one")) return c;
  } else if (n == 2) {
    if (auto* c = findCase(cases, "two")) return c;
  }
  // An exact form that is missing falls through to here. French 0 without a "zero" case has the
  // category one and takes the "one" text, while English 0 takes "other".
  auto category = platform::pluralCategory(codeOf(language), n);
  if (auto* c = findCase(cases, platform::toString(category))) return c;
  if (category == platform::PluralCategory::two) {
    if (auto* c = findCase(cases, "few")) return c;
  }
  return findCase(cases, "other");
}

// The exact case, then the part after the value's last ".", then other.
const Case* chooseSelect(const std::vector<Case>& cases, std::string_view value) {
  if (auto* c = findCase(cases, value)) return c;
  // Lets a printed enum value choose its case: "ArabicDigits.western" matches a case named
  // "western".
  size_t dot = value.rfind('.');
  if (dot != std::string_view::npos) {
    if (auto* c = findCase(cases, value.substr(dot + 1))) return c;
  }
  return findCase(cases, "other");
}

void render(std::string& out, std::string_view m, Language language, std::span<const Arg> args) {
  size_t pos = 0;
  while (pos < m.size()) {
    char c = m[pos];
    // A mark cut off before its two header bytes fails this test and is copied as a plain byte by
    // the last branch.
    if (c == kInsert && pos + 2 < m.size()) {
      size_t i = static_cast<size_t>(m[pos + 1] - '0');
      char format = m[pos + 2];
      pos += 3;
      // A character below '0' wraps to a huge index, so this one test covers both directions. The
      // insert then adds nothing.
      if (i >= args.size()) continue;
      const Arg& a = args[i];
      if (!a.isNumber()) {
        out.append(a.text());
      } else if (format == 'd') {
        out.append(formatCount(language, a.number()));
      } else {
        out.append(std::to_string(a.number()));
      }
    } else if (c == kChoice && pos + 2 < m.size()) {
      size_t i = static_cast<size_t>(m[pos + 1] - '0');
      char kind = m[pos + 2];
      pos += 3;
      // Read even when the argument is missing, because this is what moves pos past the whole
      // choice.
      auto cases = readCases(m, pos);
      const Case* chosen = nullptr;
      if (i < args.size()) {
        const Arg& a = args[i];
        // A plural argument that is not a number counts as 0.
        chosen = kind == 'p' ? choosePlural(cases, language, a.isNumber() ? a.number() : 0)
                             : chooseSelect(cases, a.text());
      }
      if (!chosen) chosen = findCase(cases, "other");
      // The body can hold inserts and choices of its own, so it gets the same full argument list.
      if (chosen) render(out, chosen->body, language, args);
    } else {
      // Starting one past pos guarantees progress even on a stray control byte. The unsigned cast
      // below keeps UTF-8 bytes from 0x80 up inside the run; as signed chars they would be
      // negative and end it.
      size_t next = pos + 1;
      while (next < m.size() && static_cast<unsigned char>(m[next]) > kEnd) ++next;
      out.append(m.substr(pos, next - pos));
      pos = next;
    }
  }
}

const char* compiled(Language language, uint16_t key) {
  const auto& t = tableOf(language);
  // The key is not checked here: callers must compare it with kKeyCount first.
  uint32_t o = t.offset[key];
  return o == tables::kNone ? nullptr : t.text + o;
}

}  // namespace

std::string_view codeOf(Language language) { return kCodes[static_cast<size_t>(language)]; }

std::optional<Language> languageOfCode(std::string_view code) {
  for (size_t i = 0; i < kCodes.size(); ++i) {
    if (kCodes[i] == code) return static_cast<Language>(i);
  }
  return std::nullopt;
}

size_t keyCount() { return tables::kKeyCount; }

std::string_view keyName(uint16_t key) {
  return key < tables::kKeyCount ? tables::kKeyName[key] : std::string_view();
}

std::optional<uint16_t> keyIndex(std::string_view name) {
  // Built once, on the first call; later calls only look up.
  static const auto index = [] {
    std::unordered_map<std::string_view, uint16_t> m;
    for (uint16_t i = 0; i < tables::kKeyCount; ++i) m.emplace(tables::kKeyName[i], i);
    return m;
  }();
  auto it = index.find(name);
  return it == index.end() ? std::nullopt : std::optional<uint16_t>(it->second);
}

bool hasText(Language language, uint16_t key) { return key < tables::kKeyCount && compiled(language, key); }

std::string marker(int i) {
  std::string s;
  // For example, 3 gives U+E003, a Private Use Area character.
  core::appendUtf8(s, 0xE000 + static_cast<uint32_t>(i));
  return s;
}

std::string formatMessage(std::string_view m, Language language, std::span<const Arg> args) {
  std::string out;
  out.reserve(m.size() + 16);
  render(out, m, language, args);
  return out;
}

CatalogueBase::CatalogueBase(Language language) : localeName(codeOf(language)), language_(language) {}

std::string CatalogueBase::message(uint16_t key, std::span<const Arg> args) const {
  if (key >= tables::kKeyCount) return {};
  // A text the language does not have yet is shown in English; a key without any text by its name.
  Language language = language_;
  const char* m = compiled(language, key);
  if (!m) {
    // The language changes together with the text, so that counts and plural forms follow English
    // rules as well.
    language = Language::en;
    m = compiled(language, key);
  }
  std::string text = m ? formatMessage(m, language, args) : std::string(tables::kKeyName[key]);
  // Fallback texts pass through here too, so a subclass may also rewrite an English text or a bare
  // key name.
  return finish(key, std::move(text));
}

std::string CatalogueBase::finish(uint16_t, std::string text) const { return text; }

}  // namespace tessarin::l10n
