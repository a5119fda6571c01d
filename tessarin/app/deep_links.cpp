/*
 * Turns links into small pieces of start-up state: a tab to open, a day offset for the tracker, or
 * preference values from a QA setup link. At start bootstrapApp calls the QA injector first and
 * the launch target's capture second, and both read the same initial link. The results are kept in
 * function-local statics that other code reads and that resetDeepLinkStateForTesting puts back
 * together. A link that cannot be parsed is logged or ignored and does not stop the start.
 */
#include "tessarin/app/deep_links.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "core/civil.h"
#include "core/errors.h"
#include "platform/app_links.h"
#include "platform/channels.h"
#include "platform/shared_preferences.h"
#include "tessarin/app/startup/qa_setup_keys.h"
#include "tessarin/screens/main_scaffold/tab_helper.h"
#include "tessarin/utils/day_key_helper.h"
#include "tessarin/utils/environment_manager.h"
#include "tessarin/utils/onboarding_guard.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

// The whole text must be a number: "-3" passes, while "12a", "+5", an empty text and a value
// beyond 64 bits fail. Use `out` only after true, because "12a" has already put 12 in it when
// false is returned.
bool parseWholeInt(std::string_view text, int64_t& out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

// Names only the scheme and the target, so query values and the rest of the path stay out of the
// log.
std::string describeDeepLinkForLog(std::string_view url) {
  auto u = LinkUri::tryParse(url);
  if (!u) return "invalid";
  return "scheme=" + (u->scheme.empty() ? std::string("unknown") : u->scheme) + ",target=" + u->target().value_or("none");
}

namespace {

// "T10:30", " 10:30:15.250Z", "T23:00:00+03:00": the time part a date-time may follow its date
// with. Only the written date counts: a zone moves no day.
bool isIsoTimeOfDay(std::string_view t) {
  // Six characters are the shortest form, a separator and "10:30", and this check makes the fixed
  // positions read below valid. Digits are checked but not their ranges, as the time itself is
  // thrown away.
  if (t.size() < 6 || (t[0] != 'T' && t[0] != ' ')) return false;
  auto digits = [&](size_t at, size_t n) {
    if (at + n > t.size()) return false;
    for (size_t i = at; i < at + n; ++i) {
      if (t[i] < '0' || t[i] > '9') return false;
    }
    return true;
  };
  if (!digits(1, 2) || t[3] != ':' || !digits(4, 2)) return false;
  size_t i = 6;
  // Seconds are optional, and a fraction may follow only them and needs at least one digit. For
  // "T10:30:15.250Z", i goes from 6 to 9, the fraction runs from 10 to 13, and the Z at 13 is the
  // last character.
  if (i < t.size() && t[i] == ':') {
    if (!digits(i + 1, 2)) return false;
    i += 3;
    if (i < t.size() && (t[i] == '.' || t[i] == ',')) {
      size_t start = ++i;
      while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
      if (i == start) return false;
    }
  }
  if (i == t.size()) return true;
  if (t[i] == 'Z' || t[i] == 'z') return i + 1 == t.size();
  if (t[i] != '+' && t[i] != '-') return false;
  if (!digits(i + 1, 2)) return false;
  // The zone may be "+03", "+0300" or "+03:00". A colon with nothing after it fails, as two digits
  // must follow.
  size_t rest = i + 3;
  if (rest == t.size()) return true;
  if (t[rest] == ':') ++rest;
  return digits(rest, 2) && rest + 2 == t.size();
}

}  // namespace

// A usable `day` wins over `date`. A malformed one, such as 2023-02-29, is not an error but falls
// through to `date`, and without that either the result is none.
std::optional<int64_t> trackerLinkDayOffset(const LinkUri& uri, core::DateTime now) {
  if (auto day = uri.queryValue("day")) {
    const std::string& d = *day;
    int64_t y = 0, m = 0, dd = 0;
    // The length is tested first, which keeps the fixed indexes and the substr calls in range. The
    // day is compared with the length of its month last, once year and month are known to be
    // numbers and the month lies within 1 to 12.
    if ((d.size() == 10 || (d.size() > 10 && isIsoTimeOfDay(std::string_view(d).substr(10)))) && d[4] == '-' && d[7] == '-' && parseWholeInt(std::string_view(d).substr(0, 4), y) &&
        parseWholeInt(std::string_view(d).substr(5, 2), m) && parseWholeInt(std::string_view(d).substr(8, 2), dd) &&
        m >= 1 && m <= 12 && dd >= 1 && dd <= core::civil::daysInMonth(y, int(m))) {
      // Both ends are local midnights, so the hour at which the link is opened does not change the
      // count.
      core::DateTime local = now.toLocal();
      core::DateTime today = core::DateTime::local(local.year(), local.month(), local.day());
      core::DateTime target = core::DateTime::local(int(y), int(m), int(dd));
      return calendarDaysUntil(today, target);
    }
  }
  // Despite its name this holds a number of days, not a date: "-1" gives -1, while "2024-03-08" is
  // no whole number and gives none.
  if (auto date = uri.queryValue("date")) {
    int64_t offset = 0;
    if (parseWholeInt(*date, offset)) return offset;
  }
  return std::nullopt;
}

std::optional<int>& launchTabIndex() {
  static std::optional<int> v;
  return v;
}
std::optional<int64_t>& pendingTrackerDayOffset() {
  static std::optional<int64_t> v;
  return v;
}
// Allocated once and never deleted, so a listener that detaches while the process exits still
// finds it.
runtime::ValueNotifier<int64_t>& trackerTodayLinkOpened() {
  static auto* v = new runtime::ValueNotifier<int64_t>(0);
  return *v;
}
std::optional<std::string>& qaConfigSummary() {
  static std::optional<std::string> v;
  return v;
}
void resetDeepLinkStateForTesting() {
  launchTabIndex().reset();
  pendingTrackerDayOffset().reset();
  // Set back to 0, not replaced, so references to the notifier stay valid.
  trackerTodayLinkOpened().setValue(0);
  qaConfigSummary().reset();
}

// Leaves the index untouched while the onboarding is incomplete, as that screen opens first, and
// for targets other than the tracker and the settings.
runtime::Future<void> LaunchDeepLinkTarget::capture() {
  if (!OnboardingGuard::isOnboardingComplete(platform::SharedPrefs::instance())) co_return;
  std::optional<std::string> link;
  try {
    auto reading = platform::AppLinks::initialLink();
    link = co_await reading;
  } catch (const platform::PlatformException& e) {
    ZandrelLogger::debug(std::string("🔗 Could not read the launch deep link: ") + e.what());
    co_return;
  }
  if (!link || link->empty()) co_return;
  std::optional<LinkUri> uri;
  try {
    uri = LinkUri::parse(*link);
  } catch (const core::FormatError& e) {
    ZandrelLogger::debug(std::string("🔗 Launch deep link is not a URI: ") + e.what());
    co_return;
  }
  auto target = uri->target();
  std::optional<int> tab;
  if (target == "tracker") tab = TabHelper::indexOf(ZandrelTab::trackerScreen);
  if (target == "settings") tab = TabHelper::indexOf(ZandrelTab::settingsScreen);
  if (!tab) co_return;
  launchTabIndex() = *tab;
  ZandrelLogger::debug("🔗 Launch deep link opens tab " + std::to_string(*tab));
}

// A given isTestFlight settles the matter together with debugMode, and the environment is then not
// asked: false with no debugMode refuses even on staging. With neither given, only staging allows
// the link.
bool QaDeeplinkInjector::isAllowed(std::optional<bool> debugMode, std::optional<bool> isTestFlight) {
  if (isTestFlight) return *isTestFlight || debugMode.value_or(false);
  if (EnvironmentManager::instance().isStaging()) return true;
  return debugMode.value_or(false);
}

bool QaDeeplinkInjector::isAllowedKey(std::string_view key) {
  return std::find(kQaSetupKeys.begin(), kQaSetupKeys.end(), key) != kQaSetupKeys.end();
}

// The host counts as the first path segment unless it is the web domain, so host "qa" with path
// "setup" and the web domain with path "qa/setup" both match. Extra segments make the link
// something else.
std::optional<QaDeeplinkInjector::Params> QaDeeplinkInjector::parseSetupLink(const LinkUri& uri) {
  if (uri.scheme != "zandrel") return std::nullopt;
  std::vector<std::string> segments;
  if (!uri.host.empty() && uri.host != kWebDomain) segments.push_back(uri.host);
  segments.insert(segments.end(), uri.segments.begin(), uri.segments.end());
  if (segments != std::vector<std::string>{"qa", "setup"}) return std::nullopt;
  Params params;
  for (const auto& [key, text] : uri.query) {
    // Text is the fallback when no narrower type fits. "true" becomes a bool, "12" an integer and
    // "1.5" a double; a whole number too large for 64 bits ends up as a double. "inf" and "nan"
    // parse as doubles but stay text, as only finite values are taken.
    Value v = text;
    int64_t i = 0;
    double d = 0;
    if (text == "true") {
      v = true;
    } else if (text == "false") {
      v = false;
    } else if (parseWholeInt(text, i)) {
      v = i;
    } else if (!text.empty()) {
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
      if (ec == std::errc() && end == text.data() + text.size() && std::isfinite(d)) v = d;
    }
    params.emplace_back(key, std::move(v));
  }
  return params;
}

// The parameters are held by reference across the awaits, so the caller must keep them alive until
// the future is done. Writes go one at a time in the given order; if a key occurs twice, the later
// value stays.
runtime::Future<std::string> QaDeeplinkInjector::applyToPrefs(const Params& params) {
  auto& prefs = platform::SharedPrefs::instance();
  std::vector<std::string> written, skipped;
  for (const auto& [key, value] : params) {
    if (!isAllowedKey(key)) {
      skipped.push_back(key);
      continue;
    }
    std::string shown;
    if (const bool* b = std::get_if<bool>(&value)) {
      co_await prefs.setBool(key, *b);
      shown = *b ? "true" : "false";
    } else if (const int64_t* i = std::get_if<int64_t>(&value)) {
      co_await prefs.setInt(key, *i);
      shown = std::to_string(*i);
    } else if (const double* d = std::get_if<double>(&value)) {
      co_await prefs.setDouble(key, *d);
      std::ostringstream os;
      os << *d;
      shown = os.str();
      // The stream prints 2.0 as "2", so ".0" is added to tell it from the integer 2 in the
      // summary. A text with an exponent is left as it is.
      if (shown.find_first_of(".e") == std::string::npos) shown += ".0";
    } else {
      const std::string& s = std::get<std::string>(value);
      co_await prefs.setString(key, s);
      shown = s;
    }
    written.push_back(key + "=" + shown);
  }
  std::string summary;
  for (size_t i = 0; i < written.size(); ++i) summary += (i ? ", " : "") + written[i];
  if (!skipped.empty()) {
    if (!summary.empty()) summary += ", ";
    summary += "skipped: ";
    for (size_t i = 0; i < skipped.size(); ++i) summary += (i ? ", " : "") + skipped[i];
  }
  co_return summary;
}

runtime::Future<void> QaDeeplinkInjector::maybeInjectFromInitialLink(
    std::function<runtime::Future<std::optional<std::string>>()> initialLinkProvider, std::optional<bool> isTestFlight,
    std::optional<bool> debugMode) {
  try {
    if (!initialLinkProvider) initialLinkProvider = [] { return platform::AppLinks::initialLink(); };
    auto reading = initialLinkProvider();
    std::optional<std::string> link = co_await reading;
    if (!link) co_return;
    auto uri = LinkUri::tryParse(*link);
    if (!uri) co_return;
    auto params = parseSetupLink(*uri);
    if (!params) co_return;
    // Asked only after the link has proved to be a setup link, so ordinary links leave no
    // "ignored" line in the log.
    if (!isAllowed(debugMode, isTestFlight)) {
      ZandrelLogger::debug("QA setup link ignored: not a TestFlight/debug build");
      co_return;
    }
    if (params->empty()) {
      ZandrelLogger::debug("QA setup link had no params, nothing to apply");
      co_return;
    }
    auto applying = applyToPrefs(*params);
    std::string summary = co_await applying;
    // Set only after the last write. If a write throws, the keys before it stay written and the
    // summary keeps its former value.
    qaConfigSummary() = summary;
    ZandrelLogger::debug("QA config applied: " + summary);
  } catch (...) {
    ZandrelLogger::error("QA deeplink injection failed: " + describeError(std::current_exception()));
  }
}

}  // namespace tessarin
