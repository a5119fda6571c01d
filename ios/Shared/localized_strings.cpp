#include "ios/Shared/localized_strings.h"

#include <algorithm>

#include "core/json.h"
#include "platform/device.h"
#include "platform/log.h"

extern "C" const unsigned char ios_shared_strings[];
extern "C" const unsigned long ios_shared_strings_size;

namespace ios {

namespace {

std::string languageOf(std::string_view tag) {
  const auto cut = tag.find_first_of("-_");
  std::string l(tag.substr(0, cut));
  std::transform(l.begin(), l.end(), l.begin(), [](unsigned char c) { return std::tolower(c); });
  return l;
}

std::string normalTag(std::string_view tag) {
  std::string t(tag);
  std::replace(t.begin(), t.end(), '_', '-');
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
  return t;
}

ExtensionBundle::Tables tablesOf(std::string_view text) {
  ExtensionBundle::Tables tables;
  try {
    const auto json = core::Json::parse(text);
    for (const auto& [localization, table] : json.items()) {
      auto& t = tables[localization];
      for (const auto& [key, text] : table.items()) t.emplace(key, text.get<std::string>());
    }
  } catch (const std::exception& e) {
    // A build fault; the keys themselves are shown.
    platform::log(platform::LogLevel::error, "ios.strings",
                  std::string("String tables unreadable: ") + e.what());
    return {};
  }
  return tables;
}

}  // namespace

const ExtensionBundle& ExtensionBundle::main() {
  static const ExtensionBundle bundle(
      tablesOf(std::string_view(reinterpret_cast<const char*>(ios_shared_strings), ios_shared_strings_size)));
  return bundle;
}

ExtensionBundle ExtensionBundle::fromJson(std::string_view text) { return ExtensionBundle(tablesOf(text)); }

ExtensionBundle::ExtensionBundle(Tables tables, std::string developmentLocalization)
    : tables_(std::move(tables)), development_(std::move(developmentLocalization)) {}

std::vector<std::string> ExtensionBundle::localizations() const {
  std::vector<std::string> out;
  for (const auto& [name, table] : tables_) out.push_back(name);
  return out;
}

std::vector<std::string> ExtensionBundle::preferredLocalizations(
    const std::vector<std::string>& preferred) const {
  std::vector<std::string> out;
  auto add = [&](const std::string& l) {
    if (std::find(out.begin(), out.end(), l) == out.end()) out.push_back(l);
  };
  for (const auto& language : preferred) {
    std::optional<std::string> sameLanguage;
    bool found = false;
    for (const auto& [name, table] : tables_) {
      if (normalTag(name) == normalTag(language)) {
        add(name);
        found = true;
        break;
      }
      if (!sameLanguage && languageOf(name) == languageOf(language)) sameLanguage = name;
    }
    if (!found && sameLanguage) add(*sameLanguage);
  }
  if (out.empty()) out.push_back(development_);
  return out;
}

std::vector<std::string> ExtensionBundle::preferredLocalizations() const {
  return preferredLocalizations(platform::Device::info().preferredLocales);
}

std::optional<std::string> ExtensionBundle::string(std::string_view key,
                                                   std::string_view localization) const {
  auto t = tables_.find(localization);
  if (t == tables_.end()) return std::nullopt;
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
  t.pieces_.insert(t.pieces_.end(), other.pieces_.begin(), other.pieces_.end());
  return t;
}

std::string LocalizedText::resolve(std::string_view localization, const ExtensionBundle& bundle) const {
  std::string out;
  for (const auto& p : pieces_) {
    if (!p.isKey) {
      out += p.text;
      continue;
    }
    out += formatted(bundle.string(p.text, localization).value_or(p.text), p.arguments);
  }
  return out;
}

std::string formatted(std::string_view format, const std::vector<std::string>& arguments) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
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
    while (k < format.size() && format[k] >= '0' && format[k] <= '9' && k - j < 3)
      position = position * 10 + (format[k++] - '0');
    if (k > j && k < format.size() && format[k] == '$') {
      j = k + 1;
    } else {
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
      out += format[i];
      continue;
    }
    const size_t index = position > 0 ? position - 1 : next++;
    if (index < arguments.size()) out += arguments[index];
    i = end - 1;
  }
  return out;
}

}  // namespace ios
