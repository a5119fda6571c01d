#pragma once
// Locale facilities on ICU (CLDR data): date formatting by pattern or skeleton, decimal
// formatting, plural categories, and the Umm al-Qura Hijri calendar.
//
// Locales are BCP 47 tags or POSIX names ("ar", "de-DE", "tr_TR"). Digits are chosen per
// formatter: Latin, or Arabic-Indic (with the separators of Arabic-Indic number data, as
// "ar-EG" has them). Formatters are values that keep their ICU objects; use one on one
// thread at a time.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/civil.h"
#include "core/date_time.h"

namespace platform {

enum class Digits { latin, arabicIndic };

class DateFormat {
 public:
  // A pattern in the CLDR date-pattern syntax: "HH:mm", "h:mm a", "EEE d MMM", "M/d/y".
  static DateFormat pattern(std::string_view pattern, std::string_view locale, Digits digits = Digits::latin);
  // A skeleton ("yMMMMd", "MMMEd", "EEEE"): the locale's own pattern for those fields.
  static DateFormat skeleton(std::string_view skeleton, std::string_view locale, Digits digits = Digits::latin);

  DateFormat(DateFormat&&) noexcept;
  DateFormat& operator=(DateFormat&&) noexcept;
  ~DateFormat();

  // Replaces the locale's morning and afternoon markers (the extensions use empty ones).
  DateFormat& withAmPm(std::string am, std::string pm);

  // The wall clock of the instant in its presentation zone: UTC or the device's zone for a
  // DateTime, the given zone for a ZonedDateTime (offsets from core's time-zone database).
  std::string format(const core::DateTime& instant) const;
  std::string format(const core::ZonedDateTime& instant) const;
  // The pattern in use (a skeleton's resolved pattern).
  std::string resolvedPattern() const;
  // The locale and digits it was made with.
  const std::string& locale() const;
  Digits digits() const;
  // Strict reading of a date written in a pattern of numeric day, month and year fields (runs of
  // d, M, y) and literal text: every field in the pattern's order with its literals between,
  // nothing left over, digits of the format's own set (leading zeros allowed; a field followed
  // directly by another takes at most its own width), a month of 1-12 and a day its month has.
  // A year field takes its digits as they stand ("24" is the year 24). nullopt for text that
  // does not match; core::ArgumentError for a pattern with any other field.
  std::optional<core::civil::Ymd> parseStrict(std::string_view text) const;

 private:
  struct Impl;
  explicit DateFormat(std::unique_ptr<Impl> impl);
  std::string formatAt(int64_t utcMillis, int64_t offsetSeconds) const;
  std::unique_ptr<Impl> impl_;
};

// Date symbols of the locale's Gregorian calendar, from CLDR: the standard abbreviated month
// names, January first ("Jan", "Feb" ...; "janv.", "févr." ...), the narrow weekday names,
// Sunday first ("S", "M", "T" ...), and the first day of the week, 0 = Sunday ... 6 = Saturday
// (the locale's region, or the language's most likely one). Kept per locale once asked.
const std::vector<std::string>& abbreviatedMonthNames(std::string_view locale);
const std::vector<std::string>& narrowWeekdayNames(std::string_view locale);
int firstWeekdayOf(std::string_view locale);

class NumberFormat {
 public:
  // A decimal pattern ("#,##0.###", "0.#") with the locale's symbols. Halves round away from
  // zero; digits are always grouped by the pattern (no locale minimum for grouping).
  static NumberFormat pattern(std::string_view pattern, std::string_view locale, Digits digits = Digits::latin);
  // The locale's decimal pattern ("#,##0.###" in all eight app languages).
  static NumberFormat decimal(std::string_view locale, Digits digits = Digits::latin);

  NumberFormat(NumberFormat&&) noexcept;
  NumberFormat& operator=(NumberFormat&&) noexcept;
  ~NumberFormat();

  NumberFormat& setFractionDigits(int minimum, int maximum);
  std::string format(double value) const;
  std::string format(int64_t value) const;

 private:
  struct Impl;
  explicit NumberFormat(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

enum class PluralCategory { zero, one, two, few, many, other };

std::string_view toString(PluralCategory category);  // "zero", "one", "two", "few", "many", "other"

// The CLDR plural category of `n` in the language of `locale`. A double counts its visible
// fraction digits as its shortest decimal form shows them (1.5 has one, 1.0 none).
PluralCategory pluralCategory(std::string_view locale, double n);
PluralCategory pluralCategory(std::string_view locale, int64_t n);
inline PluralCategory pluralCategory(std::string_view locale, int n) { return pluralCategory(locale, int64_t(n)); }

// --- locales and text ---
// A locale is a BCP 47 tag ("ar-SA", "fr-u-nu-arab") or an ICU identifier with keywords
// ("fr_GB@calendar=gregorian;numbers=latn"). Each answer follows the locale's keyword first,
// then CLDR's data for the language and region.

// The numbering system numbers are written in: "latn", "arab", "arabext", ...
std::string numberingSystemOf(std::string_view locale);
// The hour cycle of the locale's clock: "h11", "h12", "h23" or "h24".
std::string hourCycleOf(std::string_view locale);
// The calendar the locale counts days in: "gregorian", "islamic-umalqura", "persian", ...
std::string calendarOf(std::string_view locale);
// Whether the language (or the locale's language) is written right to left.
bool isRightToLeft(std::string_view language);
// The text in Unicode normalisation form C; text that is not valid UTF-8 comes back as it is.
std::string normalizedNfc(std::string_view text);
// The first `count` user-perceived characters (grapheme clusters) of UTF-8 text, and how many
// such characters the text has.
std::string prefixOfCharacters(std::string_view text, size_t count);
size_t characterCount(std::string_view text);
// The user-perceived characters of UTF-8 text, in order.
std::vector<std::string> splitCharacters(std::string_view text);

struct HijriDate {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..30
  bool operator==(const HijriDate&) const = default;
};

// The Umm al-Qura calendar of Saudi Arabia, from its published table (Hijri years 1300 to
// 1600, Gregorian 1882-11-12 to 2174-11-25). Dates outside fail with core::ArgumentError.
class UmmAlQura {
 public:
  static constexpr int kFirstYear = 1300;
  static constexpr int kLastYear = 1600;

  static HijriDate fromGregorian(int64_t year, int month, int day);
  static HijriDate fromGregorian(const core::civil::Ymd& date) { return fromGregorian(date.year, date.month, date.day); }
  // Fails for a month outside 1..12 or a day beyond the month's length.
  static core::civil::Ymd toGregorian(int year, int month, int day);
  static core::civil::Ymd toGregorian(const HijriDate& date) { return toGregorian(date.year, date.month, date.day); }
  static int daysInMonth(int year, int month);  // 29 or 30
  // Whether the table holds a Gregorian day (days since 1970-01-01), and its span as
  // "1882-11-12 to 2174-11-25" for messages.
  static bool coversGregorian(int64_t days);
  static std::string gregorianRangeText();
};

}  // namespace platform
