#pragma once
// The v9 rating page: wreaths around five stars, the headline, the user count and five store
// reviews as chat bubbles (a US or Canadian reader sees their country's review first), and one
// button. Its first tap asks the platform for the in-app rating sheet; the page moves on by
// itself once the outcome is known (no sheet within 3 s, or 900 ms after the app comes back
// from the sheet). One outcome per visit is reported.

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/widgets/framework.h"

namespace platform {
class SharedPreferences;
}

namespace tessarin {

// The reviews to show: for "us" or "ca" (any case) the first review of that country moved to
// the front; otherwise, or when there is none, the list as it is.
template <class T>
std::vector<T> onboardingV9ReviewsForCountry(std::vector<T> reviews, std::optional<std::string> countryCode,
                                             const std::function<std::string(const T&)>& countryOf) {
  if (!countryCode) return reviews;
  std::string code = *countryCode;
  std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (code != "us" && code != "ca") return reviews;
  auto it = std::find_if(reviews.begin(), reviews.end(), [&](const T& r) { return countryOf(r) == code; });
  if (it == reviews.end() || it == reviews.begin()) return reviews;
  std::rotate(reviews.begin(), it, it + 1);
  return reviews;
}

// The user-count line's highlight: the first "\d[\d.,]*(M\+)?" in the text as (start, length)
// in bytes, or none.
std::optional<std::pair<size_t, size_t>> onboardingV9CountHighlight(const std::string& text);

class OnboardingRatingPageV9 : public ui::StatefulWidget {
 public:
  explicit OnboardingRatingPageV9(std::function<void()> next, ui::Key key = {})
      : StatefulWidget(std::move(key)), next(std::move(next)) {}
  std::function<void()> next;
  static constexpr int kFallbackMs = 3000, kResumeMs = 900;
  // The reviews' countries in the order this device shows them.
  static std::vector<std::string> shownCountries(platform::SharedPreferences& prefs);
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
