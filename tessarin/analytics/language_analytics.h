#pragma once
// LanguageAnalytics keeps the language super properties current ("app_language",
// "app_language_source", "device_language") and reports a change of language.

#include <optional>
#include <string>

#include "runtime/future.h"

namespace tessarin {

// The language manager's facts about the app's language.
struct LanguageFacts {
  std::string appLanguage;                    // the effective app language ("en", "ar", ...)
  std::optional<std::string> deviceLanguage;  // the first device locale's language; none without one
  std::string source;                         // "device" or "user_selected"

  bool operator==(const LanguageFacts&) const = default;
};

class LanguageAnalytics {
 public:
  static runtime::Future<void> registerFacts(LanguageFacts facts);
  // The facts after are registered first, then "app_language_changed" is tracked.
  static runtime::Future<void> recordChange(LanguageFacts before, LanguageFacts after);
};

}  // namespace tessarin
