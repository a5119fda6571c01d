#pragma once
// PreferenceKeys: the preferences the app reads, each with the type its readers take and, where a
// reader takes only some values of it, which. One table for two uses: the backup import refuses a
// file that gives a listed key another type, and the fault tests plant each key's wrong type, a
// value out of range, an empty and a huge value under the app's readers.
//
// A value of another type reads as absent for every reader (platform/shared_preferences.h); a
// value outside what a reader takes reads as absent or as that reader's default. A key of a family
// is listed by its fixed part ("habit," for "habit,<y>,<m>,<d>,<Prayer>"); the feature flags'
// mirrors come from their own table.

#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "platform/shared_preferences.h"

namespace tessarin {

enum class PreferenceType { boolean, integer, real, text, textList };

struct PreferenceKey {
  enum class Match { exact, prefix, suffix };
  // What a text holds, when its readers parse it.
  enum class Form { any, dateTime, json, words };

  std::string_view name;
  PreferenceType type = PreferenceType::boolean;
  Match match = Match::exact;
  // Integer: the numbers taken. Real: the values taken.
  int64_t min = std::numeric_limits<int64_t>::min(), max = std::numeric_limits<int64_t>::max();
  double low = -std::numeric_limits<double>::infinity(), high = std::numeric_limits<double>::infinity();
  // Text (and each text of a list): its form; for `words`, the texts taken.
  Form form = Form::any;
  std::vector<std::string_view> words;
};

class PreferenceKeys {
 public:
  static const std::vector<PreferenceKey>& all();
  // The entry for `key`: its own, else its family's; null for a key the app does not read.
  static const PreferenceKey* find(std::string_view key);
  static bool hasType(const PreferenceKey& key, const platform::PrefValue& value);
};

}  // namespace tessarin
