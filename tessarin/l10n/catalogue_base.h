#pragma once
// What every catalogue object shares: its language, and the engine that builds a text from the
// compiled message of a key. The members themselves are generated (app_localizations.h).

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tessarin::l10n {

enum class Language : uint8_t { ar, de, en, es, fr, it, nl, tr };

// "ar", "de", …; the canonical locale name of each of the eight languages is its code.
std::string_view codeOf(Language language);
std::optional<Language> languageOfCode(std::string_view code);

// One argument of a text: a text (inserted as given) or a whole number.
class Arg {
 public:
  Arg(std::string_view text) : text_(text) {}
  Arg(const char* text) : text_(text) {}
  Arg(const std::string& text) : text_(text) {}
  Arg(int64_t number) : number_(number), isNumber_(true) {}
  Arg(int number) : number_(number), isNumber_(true) {}

  bool isNumber() const { return isNumber_; }
  std::string_view text() const { return text_; }
  int64_t number() const { return number_; }

 private:
  std::string_view text_;
  int64_t number_ = 0;
  bool isNumber_ = false;
};

// The keys of the catalogue, by their index in the tables.
size_t keyCount();
std::string_view keyName(uint16_t key);
std::optional<uint16_t> keyIndex(std::string_view name);
// Whether the language's table has its own text for the key (else the English one is shown).
bool hasText(Language language, uint16_t key);

// Private-use marker characters (U+E000 + i) that rich-text builders pass as arguments and find
// again in the result.
std::string marker(int i);

class CatalogueBase {
 public:
  virtual ~CatalogueBase() = default;
  CatalogueBase(const CatalogueBase&) = delete;
  CatalogueBase& operator=(const CatalogueBase&) = delete;

  // The canonical locale name: "ar", "de", "en", "es", "fr", "it", "nl" or "tr".
  const std::string localeName;
  Language language() const { return language_; }

  // The text of a key by index, with its arguments in the key's order (tests and tools; screens
  // call the named members).
  std::string message(uint16_t key, std::span<const Arg> args = {}) const;

 protected:
  explicit CatalogueBase(Language language);

  std::string text(uint16_t key) const { return message(key, {}); }
  std::string text(uint16_t key, std::initializer_list<Arg> args) const {
    return message(key, std::span<const Arg>(args.begin(), args.size()));
  }
  // The last step of every text; the Arabic-digit variant rewrites its keys' digits here.
  virtual std::string finish(uint16_t key, std::string text) const;

 private:
  Language language_;
};

// Builds a compiled message (the generator's form) in a language. Exposed for tests.
std::string formatMessage(std::string_view compiled, Language language, std::span<const Arg> args);

}  // namespace tessarin::l10n
