#pragma once
// The extensions' string tables and the texts built from them. A `LocalizedText` is what a
// view is given: fixed pieces and table keys (with their values), resolved only when drawn in
// a language, as the phone's views resolve a localisation key. A key a language lacks shows
// the key itself, which for these tables is the English text.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ios {

class ExtensionBundle {
 public:
  using Table = std::map<std::string, std::string, std::less<>>;
  using Tables = std::map<std::string, Table, std::less<>>;  // by localization ("ar", "en", "Base")

  // The tables the extensions ship (Resources/Localizable.json): their localizations found at
  // once, their texts read when the first one is asked.
  static const ExtensionBundle& main();
  // Tables in the form of Resources/Localizable.json (localization -> key -> text); none (logged)
  // when the text is not of that form.
  static ExtensionBundle fromJson(std::string_view text);
  explicit ExtensionBundle(Tables tables, std::string developmentLocalization = "en");

  // The localizations the tables exist for.
  std::vector<std::string> localizations() const;
  // The localizations ordered by the user's preferred languages (platform::Device): for each
  // preferred language the localization of the same tag, else of the same language; the
  // development localization when none matches.
  std::vector<std::string> preferredLocalizations(const std::vector<std::string>& preferredLanguages) const;
  std::vector<std::string> preferredLocalizations() const;
  // The keys of a localization's table.
  std::vector<std::string> keys(std::string_view localization) const;
  // The key's text in the localization, if its table holds it.
  std::optional<std::string> string(std::string_view key, std::string_view localization) const;

 private:
  struct Unread;
  ExtensionBundle(std::vector<std::string> localizations, std::shared_ptr<Unread> unread);
  const Tables& tables() const;

  Tables tables_;
  std::vector<std::string> localizations_;  // the tables' names, in their order
  std::string development_;
  std::shared_ptr<Unread> unread_;  // the text of tables read on first use, and what it gave
};

class LocalizedText {
 public:
  struct Piece {
    bool isKey;
    std::string text;                    // the fixed text, or the key
    std::vector<std::string> arguments;  // a key's values for its "%@" / "%lld" / "%1$@" slots
    bool operator==(const Piece&) const = default;
  };

  static LocalizedText key(std::string key, std::vector<std::string> arguments = {});
  static LocalizedText verbatim(std::string text);
  LocalizedText operator+(const LocalizedText& other) const;

  const std::vector<Piece>& pieces() const { return pieces_; }
  // The text in a localization of the bundle.
  std::string resolve(std::string_view localization,
                      const ExtensionBundle& bundle = ExtensionBundle::main()) const;
  bool operator==(const LocalizedText&) const = default;

 private:
  std::vector<Piece> pieces_;
};

// A format with "%@", "%d", "%ld", "%lld" and "%n$@"-style slots filled in order (or by
// position), "%%" a percent sign; a slot without a value is left empty.
std::string formatted(std::string_view format, const std::vector<std::string>& arguments);

}  // namespace ios
