/*
 * Reads string tables from JSON (localization, key, text), picks localizations for a user's
 * languages and builds display texts. A one-pass reader takes the plain form; text that leaves it
 * goes to the JSON parser, and text the parser refuses gives empty tables. The embedded tables are
 * first scanned for their names alone, and their texts are read once, when a text or a key list is
 * first asked for. A LocalizedText keeps its pieces unresolved; resolving it looks each key up in
 * a bundle and fills the slots of what it finds.
 */
#include "ios/Shared/localized_strings.h"

#include <algorithm>
#include <mutex>
#include <optional>

#include "core/json.h"
#include "core/utf8.h"
#include "platform/device.h"
#include "platform/log.h"

extern "C" const unsigned char ios_shared_strings[];
extern "C" const unsigned long ios_shared_strings_size;

namespace ios {

namespace {

// The language part in lower case: "zh-Hant_TW" gives "zh". Without a separator the whole tag is
// taken.
std::string languageOf(std::string_view tag) {
  const auto cut = tag.find_first_of("-_");
  std::string l(tag.substr(0, cut));
  // Taking unsigned char matters: tolower is undefined for the negative values a plain char can
  // hold.
  std::transform(l.begin(), l.end(), l.begin(), [](unsigned char c) { return std::tolower(c); });
  return l;
}

std::string normalTag(std::string_view tag) {
  std::string t(tag);
  std::replace(t.begin(), t.end(), '_', '-');
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
  return t;
}

// Other texts go through the parser, straight into the tables as it meets them (a whole
// document first searches its objects' keys on each insertion). A repeated key keeps its last
// text, as in a document.
class TablesReader : public nlohmann::json_sax<core::Json> {
 public:
  ExtensionBundle::Tables tables;
  std::string fault;

  // A false return stops the parse at once, and tablesOf then drops whatever was read, so a wrong
  // kind of value never leaves half-filled tables.
  bool null() override { return refuse(); }
  bool boolean(bool) override { return refuse(); }
  bool number_integer(number_integer_t) override { return refuse(); }
  bool number_unsigned(number_unsigned_t) override { return refuse(); }
  bool number_float(number_float_t, const string_t&) override { return refuse(); }
  bool binary(binary_t&) override { return refuse(); }
  bool start_array(std::size_t) override { return refuse(); }
  bool end_array() override { return refuse(); }
  bool string(string_t& text) override {
    // Depth 1 is the outer object and depth 2 a localization's table. Texts belong only at depth
    // 2, so {"en": "x"} is refused.
    if (depth_ != 2) return refuse();
    table_->insert_or_assign(std::move(key_), std::move(text));
    return true;
  }
  bool start_object(std::size_t) override {
    if (depth_ == 2) return refuse();
    if (depth_ == 1) {
      // Map nodes do not move, so this pointer stays good while later localizations are added.
      table_ = &tables[localization_];
      // A localization named twice keeps its last table whole, not a merge:
      // {"en":{"a":"1"},"en":{"b":"2"}} leaves only b.
      table_->clear();
    }
    ++depth_;
    return true;
  }
  bool end_object() override {
    --depth_;
    return true;
  }
  bool key(string_t& name) override {
    (depth_ == 1 ? localization_ : key_) = std::move(name);
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    fault = e.what();
    return false;
  }

 private:
  bool refuse() {
    fault = "not a table of texts";
    return false;
  }
  int depth_ = 0;
  std::string localization_, key_;
  ExtensionBundle::Table* table_ = nullptr;
};

// The plain form the resource files are written in: objects of quoted texts without escapes or
// control characters, in UTF-8; read in one pass.
struct PlainReader {
  std::string_view text;
  bool checked = true;  // false: the texts only skipped, an escape still leaving the form
  size_t i = 0;

  void skipSpace() {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\n' || text[i] == '\r' || text[i] == '\t')) ++i;
  }
  bool take(char c) {
    skipSpace();
    if (i >= text.size() || text[i] != c) return false;
    ++i;
    return true;
  }
  // Gives the text between the quotes as a view into the input and steps past the closing quote.
  // An empty text is a result; nothing means the plain form was left, and the position is then not
  // restored.
  std::optional<std::string_view> quoted() {
    if (!take('"')) return std::nullopt;
    // The next quote may be an escaped one, but then the body found ends in a backslash and is
    // refused below, so a text is never cut short at an escaped quote.
    const size_t close = text.find('"', i);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view body = text.substr(i, close - i);
    if (!checked) {
      if (body.find('\\') != std::string_view::npos) return std::nullopt;
    } else {
      // As unsigned char, the bytes of multi-byte characters are 0x80 and above; as negative chars
      // they would pass for control characters.
      for (unsigned char c : body) {
        if (c == '\\' || c < 0x20) return std::nullopt;
      }
      if (!core::isValidUtf8(body)) return std::nullopt;
    }
    i = close + 1;
    return body;
  }
  bool atEnd() {
    skipSpace();
    return i == text.size();
  }
  // Reads the tables, handing each localization's name and each of its texts to `onTable` and
  // `onText`; false when the text leaves the plain form.
  template <class OnTable, class OnText>
  bool read(OnTable onTable, OnText onText) {
    if (!take('{')) return false;
    if (!take('}')) {
      do {
        const auto localization = quoted();
        if (!localization || !take(':') || !take('{')) return false;
        onTable(*localization);
        // In a do-while, continue goes to the condition, so an empty table still looks for the
        // comma before the next localization.
        if (take('}')) continue;
        do {
          const auto key = quoted();
          if (!key || !take(':')) return false;
          const auto value = quoted();
          if (!value) return false;
          onText(*key, *value);
        } while (take(','));
        if (!take('}')) return false;
      } while (take(','));
      if (!take('}')) return false;
    }
    // Anything but space after the outer object also leaves the plain form.
    return atEnd();
  }
};

// Every extension run reads its tables at start, and the parser's reading was most of a
// Screen Time extension's own work: the plain form is read in one pass; nothing when the text
// leaves it.
std::optional<ExtensionBundle::Tables> plainTablesOf(std::string_view text) {
  ExtensionBundle::Tables tables;
  ExtensionBundle::Table* table = nullptr;
  const bool plain = PlainReader{text}.read(
      [&](std::string_view localization) {
        table = &tables[std::string(localization)];
        table->clear();
      },
      [&](std::string_view key, std::string_view value) { table->insert_or_assign(std::string(key), std::string(value)); });
  if (!plain) return std::nullopt;
  return tables;
}

ExtensionBundle::Tables tablesOf(std::string_view text) {
  // Leaving the plain form is not an error: escaped texts, for one, are valid JSON that the parser
  // below still reads.
  if (auto plain = plainTablesOf(text)) return std::move(*plain);
  TablesReader reader;
  if (!core::Json::sax_parse(text, &reader)) {
    // A build fault; the keys themselves are shown.
    platform::log(platform::LogLevel::error, "ios.strings", "String tables unreadable: " + reader.fault);
    return {};
  }
  return std::move(reader.tables);
}

// The names of tables in the plain form, their texts skipped (most runs ask only which
// localizations there are); nothing when the text leaves that form.
std::optional<std::vector<std::string>> plainLocalizationsOf(std::string_view text) {
  std::vector<std::string> names;
  if (!PlainReader{text, false}.read([&](std::string_view name) { names.emplace_back(name); },
                                     [](std::string_view, std::string_view) {})) {
    return std::nullopt;
  }
  // In the tables' own order, a repeated name once.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

std::vector<std::string> namesOf(const ExtensionBundle::Tables& tables) {
  std::vector<std::string> out;
  for (const auto& [name, table] : tables) out.push_back(name);
  return out;
}

}  // namespace

// Held through a shared pointer because a once_flag can be neither copied nor moved; copies of a
// bundle share one reading and its result.
struct ExtensionBundle::Unread {
  std::string_view text;
  std::once_flag once;
  Tables tables;
};

const ExtensionBundle& ExtensionBundle::main() {
  static const ExtensionBundle bundle = [] {
    const std::string_view text(reinterpret_cast<const char*>(ios_shared_strings), ios_shared_strings_size);
    // When the quick scan fails, the tables are read here at once, and the bundle is built from
    // them with nothing left unread.
    auto names = plainLocalizationsOf(text);
    if (!names) return ExtensionBundle(tablesOf(text));
    auto unread = std::make_shared<Unread>();
    // Only a view is kept, which holds because the embedded array lasts as long as the process.
    unread->text = text;
    return ExtensionBundle(std::move(*names), std::move(unread));
  }();
  return bundle;
}

ExtensionBundle ExtensionBundle::fromJson(std::string_view text) { return ExtensionBundle(tablesOf(text)); }

// The names are taken from tables_ after the argument has been moved into it, which relies on
// tables_ being declared before localizations_.
ExtensionBundle::ExtensionBundle(Tables tables, std::string developmentLocalization)
    : tables_(std::move(tables)), localizations_(namesOf(tables_)), development_(std::move(developmentLocalization)) {}

ExtensionBundle::ExtensionBundle(std::vector<std::string> localizations, std::shared_ptr<Unread> unread)
    : localizations_(std::move(localizations)), development_("en"), unread_(std::move(unread)) {}

const ExtensionBundle::Tables& ExtensionBundle::tables() const {
  if (!unread_) return tables_;
  // Threads that ask at the same time wait for one reading. This const method can fill the tables
  // because they sit behind the pointer, not in the bundle itself.
  std::call_once(unread_->once, [this] { unread_->tables = tablesOf(unread_->text); });
  return unread_->tables;
}

std::vector<std::string> ExtensionBundle::localizations() const { return localizations_; }

std::vector<std::string> ExtensionBundle::preferredLocalizations(
    const std::vector<std::string>& preferred) const {
  // Tables "ar", "en", "pt-BR" with preferences "pt_PT", "en-GB" give "pt-BR", then "en": neither
  // tag matches in full, so the first localization of the same language is taken for each. A
  // localization reached by two preferences is listed once, at its earlier place.
  std::vector<std::string> out;
  auto add = [&](const std::string& l) {
    if (std::find(out.begin(), out.end(), l) == out.end()) out.push_back(l);
  };
  for (const auto& language : preferred) {
    std::optional<std::string> sameLanguage;
    bool found = false;
    for (const auto& name : localizations_) {
      if (normalTag(name) == normalTag(language)) {
        add(name);
        found = true;
        break;
      }
      // Only remembered here: a later name with the same full tag still wins over it.
      if (!sameLanguage && languageOf(name) == languageOf(language)) sameLanguage = name;
    }
    if (!found && sameLanguage) add(*sameLanguage);
  }
  // Callers can rely on at least one entry, even when the list of preferences is empty.
  if (out.empty()) out.push_back(development_);
  return out;
}

std::vector<std::string> ExtensionBundle::preferredLocalizations() const {
  return preferredLocalizations(platform::Device::info().preferredLocales);
}

std::vector<std::string> ExtensionBundle::keys(std::string_view localization) const {
  std::vector<std::string> out;
  if (auto t = tables().find(localization); t != tables().end()) {
    for (const auto& [key, text] : t->second) out.push_back(key);
  }
  return out;
}

// The localization must be a table's exact name; no case folding or related language is tried
// here, so callers pass a name that preferredLocalizations chose.
std::optional<std::string> ExtensionBundle::string(std::string_view key,
                                                   std::string_view localization) const {
  const auto& tables = this->tables();
  auto t = tables.find(localization);
  if (t == tables.end()) return std::nullopt;
  auto s = t->second.find(key);
  if (s == t->second.end()) return std::nullopt;
  return s->second;
}

LocalizedText LocalizedText::key(std::string key, std::vector<std::string> arguments) {
  LocalizedText t;
  t.pieces_.push_back({true, std::move(key), std::move(arguments)});
  return t;
}

LocalizedText LocalizedText::verbatim(std::string text) {
  LocalizedText t;
  t.pieces_.push_back({false, std::move(text), {}});
  return t;
}

LocalizedText LocalizedText::operator+(const LocalizedText& other) const {
  LocalizedText t = *this;
  // Pieces are joined end to end, never merged, so equality compares how a text was built:
  // verbatim "ab" is not equal to "a" + "b", though both resolve alike.
  t.pieces_.insert(t.pieces_.end(), other.pieces_.begin(), other.pieces_.end());
  return t;
}

std::string LocalizedText::resolve(std::string_view localization, const ExtensionBundle& bundle) const {
  std::string out;
  for (const auto& p : pieces_) {
    // Fixed text skips the format filler, so a percent sign in it stays as written.
    if (!p.isKey) {
      out += p.text;
      continue;
    }
    // A key without a text serves as its own format, and its slots are still filled: "%lld min"
    // with "5" gives "5 min".
    out += formatted(bundle.string(p.text, localization).value_or(p.text), p.arguments);
  }
  return out;
}

std::string formatted(std::string_view format, const std::vector<std::string>& arguments) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    // A percent sign at the very end is copied, which also keeps format[j] below within the text.
    if (format[i] != '%' || i + 1 == format.size()) {
      out += format[i];
      continue;
    }
    size_t j = i + 1;
    if (format[j] == '%') {
      out += '%';
      i = j;
      continue;
    }
    // An optional position "n$".
    size_t position = 0;
    size_t k = j;
    // At most three digits are read, which bounds the position; a longer number finds no "$" here
    // and is not taken as a slot.
    while (k < format.size() && format[k] >= '0' && format[k] <= '9' && k - j < 3)
      position = position * 10 + (format[k++] - '0');
    if (k > j && k < format.size() && format[k] == '$') {
      j = k + 1;
    } else {
      // The digits belonged to no position; j still stands on the first of them, so no slot
      // matches and they are copied as plain text.
      position = 0;
    }
    size_t end = std::string_view::npos;
    for (std::string_view slot : {"@", "lld", "ld", "d"}) {
      if (format.substr(j, slot.size()) == slot) {
        end = j + slot.size();
        break;
      }
    }
    if (end == std::string_view::npos) {
      // Not a slot: only the percent sign is copied here and the loop takes up the rest, so "100%
      // sure" comes out unchanged.
      out += format[i];
      continue;
    }
    // Positions count from 1, and a positioned slot does not advance the running count: "%2$@ of
    // %@" with "3" and "10" gives "10 of 3".
    const size_t index = position > 0 ? position - 1 : next++;
    if (index < arguments.size()) out += arguments[index];
    // One short of the slot's end, since the loop's own step adds one.
    i = end - 1;
  }
  return out;
}

}  // namespace ios
