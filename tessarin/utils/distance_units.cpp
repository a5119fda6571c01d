/*
 * Chooses between miles and kilometres and turns distances into short labels. usesMiles starts the
 * host request without waiting for it and goes by the locale's region until an answer is stored in
 * the process-wide UnitsState, so a label may change its unit after the answer arrives. ask writes
 * that answer, and ensureLoaded shares one request among the callers on a loop. The overloads
 * without a miles argument pass the current choice to those that take one.
 */
#include "tessarin/utils/distance_units.h"

#include <cmath>

#include <algorithm>
#include <cctype>
#include <string>

#include "core/json.h"
#include "platform/channels.h"
#include "platform/device.h"
#include "runtime/future_utils.h"
#include "runtime/loop.h"
#include "tessarin/utils/text.h"
#include "ui/foundation/locale.h"

namespace tessarin {
namespace {

struct UnitsState {
  std::optional<bool> miles;
  std::optional<runtime::Future<void>> request;
  runtime::LoopHandle loop;  // the request's
};
UnitsState& unitsState() {
  static UnitsState s;
  return s;
}

runtime::Future<void> ask() {
  try {
    auto asking = platform::MethodChannel(DistanceUnits::kChannel).invokeMethod("readMeasurementSystem");
    core::Json answer = co_await asking;
    // A string other than "metric" counts as miles. A reply that is not a string leaves the value
    // unset, so the locale rule still applies.
    if (answer.is_string()) unitsState().miles = answer.get<std::string>() != "metric";
  } catch (...) {
    // No answer: the locale rule stays.
  }
}

// The region subtag of the first device locale, deprecated codes replaced.
std::string deviceRegion() {
  const auto& locales = platform::Device::info().preferredLocales;
  if (locales.empty()) return "";
  std::string tag = locales.front();
  std::replace(tag.begin(), tag.end(), '_', '-');
  std::string region;
  // Starting at the first separator skips the language. In "zh-Hant-HK" the part "Hant" is passed
  // over for its length and "HK" is taken; three-character parts starting with a digit, such as
  // "419", count as regions too.
  size_t start = tag.find('-');
  while (start != std::string::npos) {
    size_t end = tag.find('-', start + 1);
    std::string part = tag.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
    if ((part.size() == 2 && std::isalpha((unsigned char)part[0])) || (part.size() == 3 && std::isdigit((unsigned char)part[0]))) {
      region = part;
      break;
    }
    start = end;
  }
  return ui::canonicalRegionCode(asciiUpper(region));
}

}  // namespace

runtime::Future<void> DistanceUnits::ensureLoaded() {
  auto& s = unitsState();
  // A request belongs to the loop that made it, which may end before the process does (each
  // picture the host draws runs a loop of its own): a later loop gets the answer kept, or asks.
  if (s.request && s.loop.ended()) s.request.reset();
  if (!s.request) {
    s.loop = runtime::Loop::handleOf(runtime::Loop::currentOrNull());
    // An answer kept from an earlier loop gives a finished future, and the host is not asked
    // again.
    s.request = s.miles ? runtime::Future<void>::done() : ask();
  }
  return *s.request;
}

bool DistanceUnits::usesMiles() {
  runtime::unawaited(ensureLoaded());
  if (auto m = unitsState().miles) return *m;
  std::string region = deviceRegion();
  return region == "US" || region == "GB" || region == "LR" || region == "MM";
}

std::optional<bool> DistanceUnits::hostAnswer() { return unitsState().miles; }

void DistanceUnits::resetForTesting() { unitsState() = UnitsState{}; }

namespace {

// Commas between groups of three digits.
std::string grouped(long long n) {
  std::string digits = std::to_string(n < 0 ? -n : n), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits left, this one included, are a multiple of 3: for 12345
    // that is at i = 2, giving "12,345".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return n < 0 ? "-" + out : out;
}

}  // namespace

std::string DistanceUnits::format(double kilometres) { return format(kilometres, usesMiles()); }

std::string DistanceUnits::format(double kilometres, bool miles) {
  double x = miles ? kilometres * kKilometresToMiles : kilometres;
  if (x < 1) {
    // The unit was already chosen from x, so rounding cannot move it: 0.456 km gives "460 m" and
    // 0.996 km gives "1,000 m".
    double n = x * (miles ? 1760 : 1000);
    return grouped(std::llround(n / 10) * 10) + (miles ? " yd" : " m");
  }
  const char* unit = miles ? " mi" : " km";
  if (x >= 100) return grouped(std::llround(x)) + unit;
  // Counting in whole tenths lets rounding carry into the whole part: 9.96 becomes 99.6, then 100
  // tenths, and prints as "10.0".
  double tenths = std::floor(x * 10 + 0.5);
  long long whole = static_cast<long long>(tenths) / 10, tenth = static_cast<long long>(tenths) % 10;
  return grouped(whole) + "." + std::to_string(tenth) + unit;
}

std::string DistanceUnits::formatRadius() { return formatRadius(usesMiles()); }

std::string DistanceUnits::formatRadius(bool miles) {
  // In miles the conversion factor cancels back to 20; in kilometres 20 / 0.621371 is about 32.19.
  // Rounding to a whole number gives 20 or 32.
  double x = miles ? kSearchRadiusKilometres * kKilometresToMiles : kSearchRadiusKilometres;
  return grouped(std::llround(x)) + (miles ? " mi" : " km");
}

}  // namespace tessarin
