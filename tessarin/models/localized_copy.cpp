/*
 * Extracts complete per-language texts from a configured record and merges them back on request.
 * parse keeps the source object without its "localized" part as the base, and mergedFor overlays
 * one language on a copy of it, so the base never changes.
 */
#include "tessarin/models/localized_copy.h"

#include <algorithm>

#include "core/json.h"

namespace tessarin {
namespace {

// An empty string counts as blank. The unsigned char parameter matters because isspace is
// undefined for negative values, which UTF-8 bytes can be as plain char.
bool blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

bool languageCode(const std::string& s) {
  return s.size() >= 2 && s.size() <= 3 && std::all_of(s.begin(), s.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

}  // namespace

// base_ is never null, which the copy operations and mergedFor rely on. Declaring the copy
// operations also suppresses moves, so std::move on a LocalizedCopy copies and cannot leave a null
// base behind.
LocalizedCopy::LocalizedCopy() : base_(std::make_unique<core::Json>(core::Json::object())) {}
LocalizedCopy::~LocalizedCopy() = default;
LocalizedCopy::LocalizedCopy(const LocalizedCopy& o)
    : base_(std::make_unique<core::Json>(*o.base_)), languages_(o.languages_), order_(o.order_), fields_(o.fields_) {}
LocalizedCopy& LocalizedCopy::operator=(const LocalizedCopy& o) {
  if (this != &o) {
    base_ = std::make_unique<core::Json>(*o.base_);
    languages_ = o.languages_;
    order_ = o.order_;
    fields_ = o.fields_;
  }
  return *this;
}

LocalizedCopy LocalizedCopy::parse(const core::Json& object, const std::vector<std::string>& fields) {
  LocalizedCopy copy;
  if (!object.is_object()) return copy;
  auto localized = object.find("localized");
  if (localized == object.end() || !localized->is_object()) return copy;
  std::vector<std::string> baseFields;
  for (const auto& f : fields) {
    auto v = object.find(f);
    if (v != object.end() && v->is_string() && !blank(v->get<std::string>())) baseFields.push_back(f);
  }
  if (baseFields.empty()) return copy;
  for (auto it = localized->begin(); it != localized->end(); ++it) {
    const std::string& code = it.key();
    if (code == "en" || !languageCode(code) || !it.value().is_object()) continue;
    std::map<std::string, std::string> texts;
    for (const auto& f : baseFields) {
      auto v = it.value().find(f);
      if (v != it.value().end() && v->is_string() && !blank(v->get<std::string>())) texts[f] = v->get<std::string>();
    }
    // A language is taken whole or not at all, so texts never mix languages: with title and
    // subtitle both filled in the record, a "fr" entry holding only a title is dropped. If the
    // record's own subtitle is blank, the title alone is enough.
    if (texts.size() != baseFields.size()) continue;
    copy.languages_[code] = std::move(texts);
    copy.order_.push_back(code);
  }
  if (copy.languages_.empty()) return LocalizedCopy();
  copy.fields_ = baseFields;
  *copy.base_ = object;
  copy.base_->erase("localized");
  return copy;
}

core::Json LocalizedCopy::toJson() const {
  core::Json out = core::Json::object();
  for (const auto& code : order_) {
    core::Json texts = core::Json::object();
    // at() cannot throw here, since parse stores only languages that have every field in fields_.
    for (const auto& field : fields_) texts[field] = languages_.at(code).at(field);
    out[code] = std::move(texts);
  }
  return out;
}

std::unique_ptr<core::Json> LocalizedCopy::mergedFor(std::string_view languageCode) const {
  auto it = languages_.find(std::string(languageCode));
  if (it == languages_.end()) return nullptr;
  auto merged = std::make_unique<core::Json>(*base_);
  for (const auto& [field, text] : it->second) (*merged)[field] = text;
  return merged;
}

}  // namespace tessarin
