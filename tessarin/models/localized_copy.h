#pragma once
// The per-language copies of a remotely configured record: {"localized": {"fr": {"title": …}}}
// holds, per language, texts that replace the record's own fields.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_fwd.h"

namespace tessarin {

class LocalizedCopy {
 public:
  LocalizedCopy();
  ~LocalizedCopy();
  LocalizedCopy(const LocalizedCopy&);
  LocalizedCopy& operator=(const LocalizedCopy&);

  // Keeps the languages (2-3 lower-case letters, not "en") that give every listed field the
  // record itself fills with a non-blank text; none kept: the empty copy.
  static LocalizedCopy parse(const core::Json& object, const std::vector<std::string>& fields);

  bool empty() const { return languages_.empty(); }
  const std::map<std::string, std::map<std::string, std::string>>& languages() const { return languages_; }
  // The languages map.
  core::Json toJson() const;

  // The base with the language's fields laid over it, or none when the language has no copy.
  std::unique_ptr<core::Json> mergedFor(std::string_view languageCode) const;

  // The record for the language: `record` itself without a copy, else the builder's record of
  // the merged map.
  template <class T>
  T resolve(std::string_view languageCode, const T& record, const std::function<T(const core::Json&)>& fromJson) const {
    auto merged = mergedFor(languageCode);
    return merged ? fromJson(*merged) : record;
  }

 private:
  std::unique_ptr<core::Json> base_;
  std::map<std::string, std::map<std::string, std::string>> languages_;
  // Language codes in the document's order, and the fields in the order asked.
  std::vector<std::string> order_, fields_;
};

}  // namespace tessarin
