#pragma once
// The tracker's fast records: a missed Ramadan fast (FastingDay) and a voluntary fast day dated
// in the Hijri calendar (SunnahFastingDay), with the JSON forms the preference store keeps, one
// JSON text per fast.

#include <cstdint>
#include <optional>
#include <string>

#include "core/date_time.h"
#include "core/json_fwd.h"

namespace tessarin {

// One missed Ramadan fast. The stores keep at most one per calendar day of `date`.
struct FastingDay {
  std::optional<std::string> id{};  // the store's identifier; none until a store gives one
  core::DateTime date{};            // the missed day (a store may keep its calendar day only)
  std::optional<core::DateTime> dateTimeMadeUp{};
  std::string reason{};  // "Travel", "Health", "Other", "Menstruation", "Pregnancy"
  bool isMadeUp = false;
  std::optional<int64_t> hijriDay{}, hijriMonth{}, hijriYear{};

  bool operator==(const FastingDay&) const = default;

  // The legacy object, keys in this order: "id" (text or null), "date" (date-time text),
  // "reason", "isMadeUp" (the text "true" or "false"), "dateTimeMadeUp" (date-time text or the
  // text "null"), "hijriDay", "hijriMonth", "hijriYear" (decimal texts or null). Date-times in
  // core::DateTime::toString's form ("2025-03-05 00:00:00.000").
  core::Json toJson() const;
  // Reads that object back; throws core::FormatError for an object it cannot take (not an
  // object, "date" missing, not a text or not a date-time, "reason" not a text, "id" neither
  // text nor null, "dateTimeMadeUp" neither "null" nor a date-time text). "isMadeUp" is true
  // only for the text "true" or JSON true; a Hijri field that is no integer is left empty.
  static FastingDay fromMap(const core::Json& json);
};

// One voluntary fast day. sunnahFast is "Shawwal" for a Shawwal fast, "White" for a white day.
struct SunnahFastingDay {
  std::optional<std::string> id{};  // absent in entries written before identifiers existed
  std::string month{};              // Hijri month, decimal text
  std::string day{};                // Hijri day, decimal text
  std::string year{};               // Hijri year, decimal text
  std::string sunnahFast{};

  bool operator==(const SunnahFastingDay&) const = default;
  bool isShawwal() const { return sunnahFast == "Shawwal"; }

  // Keys in this order: "id" (only when present), "day", "month", "year", "sunnahFast".
  core::Json toJson() const;
  // Throws core::FormatError unless "day", "month", "year" and "sunnahFast" are texts and "id"
  // is missing, null or a text.
  static SunnahFastingDay fromMap(const core::Json& json);
};

}  // namespace tessarin
