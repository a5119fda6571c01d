#pragma once
// The London unified timetable as the extensions read it: "LondonPrayerTimes.json" of the
// resource bundle, held for the process behind a lock, replaceable from a text or a parsed
// object, and restored by clearCache. A missing, unreadable or malformed table gives no day;
// nothing is reported.

#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "core/json_fwd.h"
#include "mirvex/src/ext/date_utilities.h"

namespace mirvex::ext {

class ResourceBundle;

// The library's error: invalidData from LondonTimesLookup::initialize; nothing raises
// missingData.
class MirvexError : public std::exception {
 public:
  enum class Kind { invalidData, missingData };
  static MirvexError invalidData(std::string message) { return {Kind::invalidData, std::move(message)}; }
  static MirvexError missingData(std::string message) { return {Kind::missingData, std::move(message)}; }

  Kind kind() const { return kind_; }
  const std::string& message() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }
  // The case and its message: invalidData("JSON root must be an object").
  std::string description() const;

 private:
  MirvexError(Kind kind, std::string message) : kind_(kind), message_(std::move(message)) {}
  Kind kind_;
  std::string message_;
};

// One day of the table: the day's own date text and six London wall-clock times "H:MM".
struct LondonPrayerTimes {
  std::string date, fajr, sunrise, dhuhr, asr, maghrib, isha;

  LondonPrayerTimes(std::string date, std::string fajr, std::string sunrise, std::string dhuhr, std::string asr,
                    std::string maghrib, std::string isha);
  // From a day object: seven strings, Maghrib under "maghrib" or else "magrib"; nothing when
  // one is missing or not a string.
  static std::optional<LondonPrayerTimes> init(const core::Json& day);
  // Hours and minutes (split at ":", empty pieces dropped, exactly two decimal integers) on
  // the calendar day in Europe/London; nothing for any other text or a day without its year,
  // month or day.
  static std::optional<Instant> parseTime(std::string_view text, const DateComponents& day);

  bool operator==(const LondonPrayerTimes&) const = default;
};

struct LondonTimesLookup {
  LondonTimesLookup() = delete;
  // Replaces the table by the parsed text. Throws MirvexError::invalidData ("Invalid JSON
  // string encoding", or "Failed to parse JSON: " and the reason) and keeps the table then.
  static void initialize(std::string_view text);
  // Replaces the table by the object as it is.
  static void initialize(const core::Json& object);
  // The entry of the day (key YYYY-MM-DD from the year, month and day); nothing when the day
  // lacks one of them, or the table lacks a readable entry.
  static std::optional<LondonPrayerTimes> get(const DateComponents& day);
  // Loads the bundle's table again and makes it the table.
  static void clearCache();
  // The day's entry of the table a bundle ships (nothing when its resource is missing or
  // malformed), without touching the process's table.
  static std::optional<LondonPrayerTimes> shippedDay(const ResourceBundle& bundle, const DateComponents& day);
};

}  // namespace mirvex::ext
