/*
 * Turns the app-blocking feature's keys, schedule names, logs and bypass map into the text and
 * bytes kept in the shared defaults, and back again. Writing a bypass runs from save through
 * encode, and reading one runs from load through decode, with the kind names going through one
 * pair of functions in both directions. Failures come back as false, an empty optional or an empty
 * map, and exceptions from JSON handling or from storing a log are caught here. The defaults
 * handle belongs to the caller and may be null in the log and store functions.
 */
#include "ios/OrvessaKit/orvessa_keys.h"

#include <cmath>
#include <cstdio>

#include "core/json.h"
#include "core/time_zone.h"
#include "core/utf8.h"
#include "platform/base64.h"
#include "platform/intl.h"
#include "platform/user_defaults.h"

namespace orvessa {

std::shared_ptr<platform::UserDefaults> OrvessaKeys::sharedDefaults() {
  return platform::UserDefaults::suite(appGroupIdentifier);
}

std::string OrvessaKeys::completionKey(std::string_view prayerName, const core::DateTime& date,
                                       const core::TimeZone& timeZone) {
  // The zone decides the day: 1 January 2026 01:30 at UTC+3 gives 2026_1_1 there but 2025_12_31 in
  // UTC, so writer and reader must pass the same zone.
  const auto f = core::ZonedDateTime(date, timeZone).fields();
  return "prayer_status_" + std::string(prayerName) + "_" + std::to_string(f.year) + "_" +
         std::to_string(f.month) + "_" + std::to_string(f.day);
}

std::string OrvessaKeys::bypassEndActivityName(std::string_view id) {
  return std::string(bypassEndActivityPrefix) + std::string(id);
}

std::optional<std::string> OrvessaKeys::bypassId(std::string_view activityName) {
  // substr stops at the end of a shorter name, so a name of any length can be compared. The match
  // is case-sensitive.
  if (activityName.substr(0, bypassEndActivityPrefix.size()) != bypassEndActivityPrefix) return std::nullopt;
  return std::string(activityName.substr(bypassEndActivityPrefix.size()));
}

bool OrvessaTextLog::append(std::string_view key, std::string_view message, platform::UserDefaults* defaults,
                            const core::DateTime& now) {
  if (!defaults) return false;
  const auto f = now.toUtc().fields();
  char stamp[48];
  std::snprintf(stamp, sizeof stamp, "\n[%04lld-%02d-%02dT%02d:%02d:%02dZ] ", static_cast<long long>(f.year),
                f.month, f.day, f.hour, f.minute, f.second);
  const std::string k(key);
  std::string text = defaults->getString(k).value_or("") + stamp + core::utf8Repaired(message);
  // No more characters than bytes: a short log is not counted.
  if (const size_t n = text.size() <= kMaxCharacters ? 0 : platform::characterCount(text); n > kMaxCharacters) {
    // The count is in characters but erase takes bytes, hence the size of the prefix. With 10,015
    // characters the first 5,015 go, which can cut the oldest remaining entry in the middle.
    text.erase(0, platform::prefixOfCharacters(text, n - kKeptCharacters).size());
  }
  try {
    return defaults->set(k, platform::DefaultsValue(std::move(text)));
  } catch (const std::exception&) {
    return false;  // a stored log that was not valid text
  }
}

std::string_view rawValue(BypassKind kind) {
  switch (kind) {
    case BypassKind::application:
      return "application";
    case BypassKind::category:
      return "category";
    case BypassKind::webDomain:
      return "webDomain";
  }
  // Reached only by a value outside the three enumerators.
  return "application";
}

std::optional<BypassKind> bypassKindFromRawValue(std::string_view raw) {
  // Comparing against rawValue keeps one spelling for both directions. A new kind has to be added
  // to this list as well as to the switch, or its stored profiles stop decoding.
  for (auto k : {BypassKind::application, BypassKind::category, BypassKind::webDomain}) {
    if (rawValue(k) == raw) return k;
  }
  return std::nullopt;
}

bool BypassedShieldProfile::isExpired(const core::DateTime& at) const {
  // The microseconds are divided as a double, so fractions of a second count. The exact instant of
  // the timestamp is already expired.
  return double(at.microsecondsSinceEpoch()) / 1e6 >= expirationTimestamp;
}

std::optional<std::string> OrvessaBypassStore::encode(const Map& map) {
  core::Json json = core::Json::object();
  for (const auto& [id, p] : map) {
    // JSON has no number for infinity or NaN, so one such time refuses the whole map.
    if (!std::isfinite(p.expirationTimestamp)) return std::nullopt;
    json[id] = core::Json{{"id", p.id},
                          {"kind", std::string(rawValue(p.kind))},
                          {"tokenData", platform::base64Encode(p.tokenData)},
                          {"expirationTimestamp", p.expirationTimestamp}};
  }
  try {
    return json.dump();
  } catch (const std::exception&) {
    return std::nullopt;  // an id that is not valid text
  }
}

std::optional<OrvessaBypassStore::Map> OrvessaBypassStore::decode(std::string_view text) {
  try {
    const auto json = core::Json::parse(text);
    // Valid JSON of another shape, such as an array, is refused too.
    if (!json.is_object()) return std::nullopt;
    Map out;
    for (const auto& [key, value] : json.items()) {
      if (!value.is_object()) return std::nullopt;
      auto id = value.find("id");
      auto kind = value.find("kind");
      auto token = value.find("tokenData");
      auto expiration = value.find("expirationTimestamp");
      if (id == value.end() || kind == value.end() || token == value.end() || expiration == value.end()) {
        return std::nullopt;
      }
      // Types are checked before the values are read. An integer time such as 1 is accepted and
      // becomes 1.0.
      if (!id->is_string() || !kind->is_string() || !token->is_string() || !expiration->is_number())
        return std::nullopt;
      auto k = bypassKindFromRawValue(kind->get<std::string>());
      auto bytes = platform::base64Decode(token->get<std::string>());
      if (!k || !bytes) return std::nullopt;
      out[key] =
          BypassedShieldProfile{id->get<std::string>(), *k, std::move(*bytes), expiration->get<double>()};
    }
    return out;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

OrvessaBypassStore::Map OrvessaBypassStore::load(platform::UserDefaults* defaults) {
  if (!defaults) return {};
  const auto data = defaults->getData(std::string(OrvessaKeys::bypassedAppsKey));
  if (!data) return {};
  // The view points into data, which outlives the call. Text that does not decode ends up as the
  // same empty map as no data.
  return decode(std::string_view(reinterpret_cast<const char*>(data->data()), data->size())).value_or(Map{});
}

bool OrvessaBypassStore::save(const Map& map, platform::UserDefaults* defaults) {
  if (!defaults) return false;
  // Encoding comes before the write, so a map that cannot be encoded never touches the stored
  // value.
  const auto text = encode(map);
  if (!text) return false;
  // Stored as data, not as a string, because load asks for data under this key.
  if (!defaults->set(std::string(OrvessaKeys::bypassedAppsKey),
                     platform::DefaultsValue(platform::DefaultsValue::Data(text->begin(), text->end())))) {
    return false;
  }
  return true;
}

}  // namespace orvessa
