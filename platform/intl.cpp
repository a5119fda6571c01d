/*
 * Formats dates and numbers, reads numeric dates strictly, picks plural categories, answers
 * questions about a locale, cuts text at character boundaries and converts Hijri dates, all on top
 * of ICU. Text comes in and goes out as UTF-8 and is UTF-16 only while ICU holds it. The
 * formatters, date symbols and plural rules go through a strict locale and turn ICU's failures
 * into ArgumentError, while the locale queries and text helpers fall back to a default answer.
 * Symbols, plural rules, numbering systems and Hijri years are costly to get, so they are kept for
 * the process in caches behind mutexes.
 */
#include "platform/intl.h"

#include <unicode/brkiter.h>
#include <unicode/calendar.h>
#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/numsys.h>
#include <unicode/plurrule.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdio>
#include <array>
#include <atomic>
#include <cctype>
#include <climits>
#include <map>
#include <mutex>

#include "core/errors.h"
#include "core/utf8.h"

namespace platform {

namespace {

std::string utf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

icu::UnicodeString ustr(std::string_view s) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), int32_t(s.size())));
}

// ICU calls return at once when handed a status that has already failed, so callers may make
// several calls in a row and check once after the last. Warnings, such as a fallback to the
// default locale's data, are not failures and pass.
void check(UErrorCode status, const char* what, std::string_view subject) {
  if (U_FAILURE(status)) {
    throw core::ArgumentError(std::string(what) + " (" + u_errorName(status) + ")", "value", std::string(subject));
  }
}

// The locale with the digits asked for and, for dates, the Gregorian calendar whatever the
// region's own ("ar-SA" would otherwise count in Hijri years).
icu::Locale makeLocale(std::string_view tag, Digits digits, bool gregorian) {
  std::string t(tag);
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale loc;
  if (t.find('@') != std::string::npos) {
    // An ICU identifier with keywords ("ar_US@calendar=gregorian;numbers=latn"), as the
    // extensions' app language gives its formatting locale: no language tag reads it.
    loc = icu::Locale::createFromName(t.c_str());
  } else {
    std::replace(t.begin(), t.end(), '_', '-');
    loc = icu::Locale::forLanguageTag(t, status);
  }
  // createFromName() reports no status, so isBogus() is what catches a bad identifier on that
  // path. The empty text is refused by name here, not left to ICU's reading of it.
  if (U_FAILURE(status) || loc.isBogus() || t.empty()) throw core::ArgumentError("Not a locale", "locale", t);
  // Replaces a numbering system named in the tag itself: "ar-u-nu-arab" with Digits::latin ends up
  // with numbers=latn.
  loc.setKeywordValue("numbers", digits == Digits::latin ? "latn" : "arab", status);
  if (gregorian) loc.setKeywordValue("calendar", "gregorian", status);
  check(status, "Cannot set up the locale", t);
  return loc;
}

// The sign is taken off first, because dividing a negative offset would give negative hours and
// minutes. -12600 gives a = 12600, 3 hours and 210 % 60 = 30 minutes, so "GMT-03:30"; seconds are
// dropped from the name.
std::string gmtName(int64_t offsetSeconds) {
  int64_t a = offsetSeconds < 0 ? -offsetSeconds : offsetSeconds;
  char buf[16];
  std::snprintf(buf, sizeof buf, "GMT%c%02d:%02d", offsetSeconds < 0 ? '-' : '+', int(a / 3600), int(a / 60 % 60));
  return buf;
}

}  // namespace

// --- dates ---

struct DateFormat::Impl {
  std::unique_ptr<icu::SimpleDateFormat> format;
  std::string locale;
  Digits digits = Digits::latin;
};

DateFormat::DateFormat(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
DateFormat::DateFormat(DateFormat&&) noexcept = default;
DateFormat& DateFormat::operator=(DateFormat&&) noexcept = default;
DateFormat::~DateFormat() = default;

// Field order and punctuation stay as the caller wrote them; the locale supplies only names and
// digits. skeleton() is the one that lets the locale arrange the fields.
DateFormat DateFormat::pattern(std::string_view pattern, std::string_view locale, Digits digits) {
  auto loc = makeLocale(locale, digits, true);
  UErrorCode status = U_ZERO_ERROR;
  auto impl = std::make_unique<Impl>();
  impl->format = std::make_unique<icu::SimpleDateFormat>(ustr(pattern), loc, status);
  check(status, "Not a date pattern", pattern);
  impl->locale = std::string(locale);
  impl->digits = digits;
  return DateFormat(std::move(impl));
}

// A skeleton names only the fields wanted and their widths; the locale's generator picks order and
// separators. "yMd" becomes "M/d/y" for "en-US" and "d.M.y" for "de", and resolvedPattern() tells
// which was chosen.
DateFormat DateFormat::skeleton(std::string_view skeleton, std::string_view locale, Digits digits) {
  auto loc = makeLocale(locale, digits, true);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(loc, status));
  check(status, "No date patterns for the locale", locale);
  icu::UnicodeString best = generator->getBestPattern(ustr(skeleton), status);
  check(status, "Not a date skeleton", skeleton);
  auto impl = std::make_unique<Impl>();
  impl->format = std::make_unique<icu::SimpleDateFormat>(best, loc, status);
  check(status, "Not a date pattern", utf8(best));
  impl->locale = std::string(locale);
  impl->digits = digits;
  return DateFormat(std::move(impl));
}

DateFormat& DateFormat::withAmPm(std::string am, std::string pm) {
  // The formatter hands out its symbols read-only, so a copy is changed and set back. ICU takes
  // the markers by position, AM first and PM second.
  icu::DateFormatSymbols symbols(*impl_->format->getDateFormatSymbols());
  icu::UnicodeString markers[2] = {ustr(am), ustr(pm)};
  symbols.setAmPmStrings(markers, 2);
  impl_->format->setDateFormatSymbols(symbols);
  return *this;
}

// Each call gives the shared formatter a new time zone although the method is const, so one
// DateFormat must not format on two threads at once. The formatter adopts the zone and deletes it.
// An offset of 7200 becomes 7200000 ms, named "GMT+02:00"; the instant itself stays in UTC.
std::string DateFormat::formatAt(int64_t utcMillis, int64_t offsetSeconds) const {
  // A fixed zone of the offset core computed: the wall clock then agrees with DateTime's own
  // fields, whatever ICU's copy of the zone database says.
  impl_->format->adoptTimeZone(new icu::SimpleTimeZone(int32_t(offsetSeconds * 1000), ustr(gmtName(offsetSeconds))));
  icu::UnicodeString out;
  impl_->format->format(UDate(utcMillis), out);
  return utf8(out);
}

std::string DateFormat::format(const core::DateTime& instant) const {
  return formatAt(instant.millisecondsSinceEpoch(), instant.timeZoneOffset().inSeconds());
}

std::string DateFormat::format(const core::ZonedDateTime& instant) const {
  // Instants before 1970 are negative, and plain division would round them toward zero, into the
  // next millisecond: -1 / 1000 is 0, where the floor is -1.
  return formatAt(core::civil::floorDiv(instant.microsecondsSinceEpoch(), 1000), instant.timeZoneOffset().inSeconds());
}

std::string DateFormat::resolvedPattern() const {
  icu::UnicodeString p;
  impl_->format->toPattern(p);
  return utf8(p);
}

const std::string& DateFormat::locale() const { return impl_->locale; }
Digits DateFormat::digits() const { return impl_->digits; }

namespace {

// One piece of a date pattern: a run of one field letter, or literal text.
struct PatternPiece {
  char field = 0;  // 'd', 'M', 'y', or 0 for a literal
  int width = 0;
  std::string literal;
};

// Splits a pattern for parseStrict(): "dd.MM.y" becomes d of width 2, ".", M of width 2, "." and y
// of width 1. Neighbouring literal text, quoted or not, is joined into one piece, so two literals
// never stand side by side.
std::vector<PatternPiece> piecesOf(const std::string& pattern) {
  std::vector<PatternPiece> pieces;
  auto literal = [&](std::string_view text) {
    if (pieces.empty() || pieces.back().field != 0) pieces.push_back({});
    pieces.back().literal += text;
  };
  for (size_t i = 0; i < pattern.size();) {
    char c = pattern[i];
    if (c == '\'') {
      if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {  // '' is one quote
        literal("'");
        i += 2;
        continue;
      }
      size_t j = i + 1;
      std::string quoted;
      while (j < pattern.size()) {
        // The doubled quote has to be tested before the single one, which would end the quoted
        // text too early: 'o''clock' reads as o'clock.
        if (pattern[j] == '\'' && j + 1 < pattern.size() && pattern[j + 1] == '\'') {
          quoted += '\'';
          j += 2;
        } else if (pattern[j] == '\'') {
          break;
        } else {
          quoted += pattern[j++];
        }
      }
      literal(quoted);
      // Steps over the closing quote. When there is none, the text runs to the pattern's end and
      // this ends the outer loop.
      i = j + 1;
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      // ICU reserves all unquoted ASCII letters for fields, so another letter, such as the E of a
      // weekday, is refused here and not matched as literal text.
      if (c != 'd' && c != 'M' && c != 'y') {
        throw core::ArgumentError("Only day, month and year fields can be read", "pattern", pattern);
      }
      size_t j = i;
      while (j < pattern.size() && pattern[j] == c) ++j;
      // Three or more letters of M would stand for a month's name, which digits cannot match. A
      // year may have any width.
      if (c != 'y' && j - i > 2) throw core::ArgumentError("Only numeric fields can be read", "pattern", pattern);
      pieces.push_back({c, int(j - i), {}});
      i = j;
    } else {
      // Works byte by byte: the bytes of a multi-byte character go one after another into the same
      // literal, so the character comes out whole.
      literal(std::string_view(&pattern[i], 1));
      ++i;
    }
  }
  return pieces;
}

// The value of the digit at `text[at]` in the set, and its length in bytes; 0 bytes when none.
int digitAt(std::string_view text, size_t at, Digits digits, int& value) {
  // Only the set asked for is read, so Latin digits do not match under Digits::arab, nor the
  // reverse. When 0 is returned, `value` is left as it was.
  if (digits == Digits::latin) {
    if (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      value = text[at] - '0';
      return 1;
    }
    return 0;
  }
  // U+0660 ... U+0669 are D9 A0 ... D9 A9.
  if (at + 1 < text.size() && uint8_t(text[at]) == 0xD9 && uint8_t(text[at + 1]) >= 0xA0 && uint8_t(text[at + 1]) <= 0xA9) {
    // For the bytes D9 A5 this is 0xA5 - 0xA0 = 5.
    value = uint8_t(text[at + 1]) - 0xA0;
    return 2;
  }
  return 0;
}

}  // namespace

// Walks the pattern's pieces over the text from its first byte to its last, skipping no spaces.
// With "dd.MM.y", "05.03.2024" fills day 5, month 3 and year 2024; "5.3.2024" does too, as a width
// binds only between adjacent fields. A text that does not fit gives nothing, while a pattern
// piecesOf() cannot read throws.
std::optional<core::civil::Ymd> DateFormat::parseStrict(std::string_view text) const {
  const std::vector<PatternPiece> pieces = piecesOf(resolvedPattern());
  size_t at = 0;
  int64_t fields[3] = {-1, -1, -1};  // day, month, year
  for (size_t p = 0; p < pieces.size(); ++p) {
    const PatternPiece& piece = pieces[p];
    if (piece.field == 0) {
      // `at` moves only over bytes that were matched, so it never passes the end and substr()
      // cannot throw. A text that stops early gives a shorter piece and fails the comparison.
      if (text.substr(at, piece.literal.size()) != piece.literal) return std::nullopt;
      at += piece.literal.size();
      continue;
    }
    // Two fields side by side are told apart by width; otherwise a field reads every digit.
    const bool fieldFollows = p + 1 < pieces.size() && pieces[p + 1].field != 0;
    // With "yyyyMMdd", "20240305" splits into 2024, 03 and then 05, whose field is last and so may
    // read up to nine digits. Nine digits also fit an int, which the casts at the end rely on.
    const int maxDigits = fieldFollows ? piece.width : 9;
    int64_t value = 0;
    int count = 0, digit = 0;
    while (count < maxDigits) {
      int bytes = digitAt(text, at, impl_->digits, digit);
      if (bytes == 0) break;
      value = value * 10 + digit;
      at += size_t(bytes);
      ++count;
    }
    if (count == 0) return std::nullopt;
    // A field beyond nine digits is no date.
    if (count == maxDigits && !fieldFollows && digitAt(text, at, impl_->digits, digit) != 0) return std::nullopt;
    int64_t& slot = fields[piece.field == 'd' ? 0 : piece.field == 'M' ? 1 : 2];
    // A field the pattern names twice must read the same both times. -1 marks a field not yet
    // read, so a zero counts as read and is left to the range checks.
    if (slot >= 0 && slot != value) return std::nullopt;
    slot = value;
  }
  // All three fields are needed: under a pattern such as "d.M" no text is accepted, because the
  // year stays -1.
  if (at != text.size() || fields[0] < 0 || fields[1] < 0 || fields[2] < 0) return std::nullopt;
  if (fields[1] < 1 || fields[1] > 12) return std::nullopt;
  // The month must be checked before this line, which looks up its length. 29.02.2024 passes,
  // 29.02.2023 does not.
  if (fields[0] < 1 || fields[0] > core::civil::daysInMonth(fields[2], int(fields[1]))) return std::nullopt;
  return core::civil::Ymd{fields[2], int(fields[1]), int(fields[0])};
}

namespace {

struct DateSymbols {
  std::vector<std::string> shortMonths, narrowWeekdays;
  int firstWeekday = 0;
};

// The lock is held while ICU loads, so a locale is loaded once even if two threads ask together.
// Entries are never erased and sit behind unique_ptr, so the returned reference stays good after
// the lock is gone. The key is the text as given: "en_GB" and "en-GB" get an entry each. A failed
// load throws before anything is stored.
const DateSymbols& symbolsOf(std::string_view locale) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<DateSymbols>, std::less<>> cache;
  std::lock_guard lock(mutex);
  auto it = cache.find(locale);
  if (it != cache.end()) return *it->second;
  icu::Locale loc = makeLocale(locale, Digits::latin, true);
  UErrorCode status = U_ZERO_ERROR;
  icu::DateFormatSymbols symbols(loc, status);
  check(status, "No date symbols for the locale", locale);
  auto out = std::make_unique<DateSymbols>();
  int32_t n = 0;
  const icu::UnicodeString* months =
      symbols.getMonths(n, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::ABBREVIATED);
  for (int32_t i = 0; i < n && i < 12; ++i) out->shortMonths.push_back(utf8(months[i]));
  const icu::UnicodeString* days =
      symbols.getWeekdays(n, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::NARROW);
  // ICU's list starts with an empty entry: UCAL_SUNDAY is 1.
  for (int32_t i = UCAL_SUNDAY; i < n && i <= UCAL_SATURDAY; ++i) out->narrowWeekdays.push_back(utf8(days[i]));
  std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(loc, status));
  check(status, "No calendar for the locale", locale);
  // Moves ICU's count from 1 to 0 for Sunday, so that the number indexes narrowWeekdays: a week
  // that starts on Monday, ICU's 2, gives 1.
  out->firstWeekday = int(calendar->getFirstDayOfWeek(status)) - UCAL_SUNDAY;
  check(status, "No first weekday for the locale", locale);
  return *cache.emplace(std::string(locale), std::move(out)).first->second;
}

}  // namespace

const std::vector<std::string>& abbreviatedMonthNames(std::string_view locale) { return symbolsOf(locale).shortMonths; }
const std::vector<std::string>& narrowWeekdayNames(std::string_view locale) { return symbolsOf(locale).narrowWeekdays; }
int firstWeekdayOf(std::string_view locale) { return symbolsOf(locale).firstWeekday; }

// --- numbers ---

struct NumberFormat::Impl {
  std::unique_ptr<icu::DecimalFormat> format;
};

NumberFormat::NumberFormat(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
NumberFormat::NumberFormat(NumberFormat&&) noexcept = default;
NumberFormat& NumberFormat::operator=(NumberFormat&&) noexcept = default;
NumberFormat::~NumberFormat() = default;

namespace {

// Both ways of making a NumberFormat end here, so they round and group alike. ICU's own default
// rounds halves to the even neighbour: without fraction digits 2.5 would give 2, where this gives
// 3.
void tune(icu::DecimalFormat& f) {
  f.setRoundingMode(icu::DecimalFormat::kRoundHalfUp);  // halves away from zero
  f.setMinimumGroupingDigits(1);                         // "1.234" in Spanish too
}

}  // namespace

// The pattern is in ICU's neutral notation, with "." for the decimal and "," for the grouping
// separator in any locale; the symbols put in the locale's own. "#,##0.00" writes 1234.5 as
// "1.234,50" for "de".
NumberFormat NumberFormat::pattern(std::string_view pattern, std::string_view locale, Digits digits) {
  auto loc = makeLocale(locale, digits, false);
  UErrorCode status = U_ZERO_ERROR;
  auto* symbols = new icu::DecimalFormatSymbols(loc, status);
  check(status, "No number symbols for the locale", locale);
  auto impl = std::make_unique<Impl>();
  impl->format = std::make_unique<icu::DecimalFormat>(ustr(pattern), symbols, status);  // adopts the symbols
  check(status, "Not a number pattern", pattern);
  tune(*impl->format);
  return NumberFormat(std::move(impl));
}

NumberFormat NumberFormat::decimal(std::string_view locale, Digits digits) {
  auto loc = makeLocale(locale, digits, false);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::NumberFormat> base(icu::NumberFormat::createInstance(loc, UNUM_DECIMAL, status));
  check(status, "No number format for the locale", locale);
  auto* decimal = dynamic_cast<icu::DecimalFormat*>(base.get());
  if (!decimal) throw core::ArgumentError("No decimal format for the locale", "locale", std::string(locale));
  auto impl = std::make_unique<Impl>();
  // `decimal` is the object `base` still owns. Nothing between the two steps can throw, so it ends
  // with one owner and is deleted once.
  impl->format.reset(decimal);
  base.release();
  tune(*impl->format);
  return NumberFormat(std::move(impl));
}

NumberFormat& NumberFormat::setFractionDigits(int minimum, int maximum) {
  impl_->format->setMinimumFractionDigits(minimum);
  // ICU lowers the minimum when it is given a smaller maximum, so the maximum is raised first: (2,
  // 0) gives exactly two digits.
  impl_->format->setMaximumFractionDigits(std::max(minimum, maximum));
  return *this;
}

std::string NumberFormat::format(double value) const {
  icu::UnicodeString out;
  impl_->format->format(value, out);
  return utf8(out);
}

// Kept apart from the double overload, which could not hold all integers beyond 2^53 exactly.
std::string NumberFormat::format(int64_t value) const {
  icu::UnicodeString out;
  impl_->format->format(int64_t(value), out);
  return utf8(out);
}

// --- plurals ---

std::string_view toString(PluralCategory c) {
  switch (c) {
    case PluralCategory::zero: return "zero";
    case PluralCategory::one: return "one";
    case PluralCategory::two: return "two";
    case PluralCategory::few: return "few";
    case PluralCategory::many: return "many";
    case PluralCategory::other: return "other";
  }
  // Reached only by a value outside the enum. With no default in the switch, a compiler can warn
  // when a new category has no name.
  return "other";
}

namespace {

PluralCategory categoryOf(const icu::UnicodeString& keyword) {
  std::string k = utf8(keyword);
  if (k == "zero") return PluralCategory::zero;
  if (k == "one") return PluralCategory::one;
  if (k == "two") return PluralCategory::two;
  if (k == "few") return PluralCategory::few;
  if (k == "many") return PluralCategory::many;
  // "other" is the one category that the rules of every language have, so it also takes any
  // keyword not known here.
  return PluralCategory::other;
}

// Rules are immutable once made; select() on them is safe from any thread.
const icu::PluralRules& rulesFor(std::string_view locale) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<icu::PluralRules>, std::less<>> cache;
  std::lock_guard lock(mutex);
  auto it = cache.find(locale);
  if (it != cache.end()) return *it->second;
  auto loc = makeLocale(locale, Digits::latin, false);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(loc, status));
  check(status, "No plural rules for the locale", locale);
  // Taken before the move: the map receives the pointer, the rules stay where they are, and the
  // reference remains good because entries are never erased.
  auto& ref = *rules;
  cache.emplace(std::string(locale), std::move(rules));
  return ref;
}

}  // namespace

// A double keeps no trailing zeros, so 1.0 is judged as 1 is and gives "one" in English.
PluralCategory pluralCategory(std::string_view locale, double n) { return categoryOf(rulesFor(locale).select(n)); }

PluralCategory pluralCategory(std::string_view locale, int64_t n) {
  const auto& rules = rulesFor(locale);
  // select() takes an int32_t or a double, so a larger count goes through double and may be
  // rounded beyond 2^53.
  if (n >= INT32_MIN && n <= INT32_MAX) return categoryOf(rules.select(int32_t(n)));
  return categoryOf(rules.select(double(n)));
}

// --- locales and text ---

namespace {

// Bogus (the root locale's answers follow) for a text that is no locale.
icu::Locale parseLocale(std::string_view text) {
  // The lenient counterpart of makeLocale(): it does not throw, and it leaves the tag's own
  // keywords in place for the queries below to see.
  std::string t(text);
  if (t.find('@') != std::string::npos) return icu::Locale::createFromName(t.c_str());
  std::replace(t.begin(), t.end(), '_', '-');
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale loc = icu::Locale::forLanguageTag(t, status);
  if (U_FAILURE(status)) return icu::Locale::getRoot();
  return loc;
}

std::string keyword(const icu::Locale& loc, const char* name) {
  UErrorCode status = U_ZERO_ERROR;
  std::string value;
  icu::StringByteSink<std::string> sink(&value);
  loc.getKeywordValue(name, sink, status);
  // An absent keyword and a failed lookup both come out as the empty text, so callers compare with
  // the values they know.
  return U_SUCCESS(status) ? value : std::string();
}

// The grapheme-cluster boundaries of the text; null when ICU cannot make the iterator.
std::unique_ptr<icu::BreakIterator> characterBreaks(const icu::UnicodeString& text) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> it(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status) || !it) return nullptr;
  // The iterator keeps a reference to the text, not a copy, so the caller's UnicodeString must
  // outlive it unchanged.
  it->setText(text);
  return it;
}

// A tag of one of the app's Latin-script languages, with a region at most ("tr", "de-CH",
// "en_GB"): every one is written left to right in Latin digits, answered without opening ICU's
// data, a good part of a short program's run. Scripts, extensions ("-u-nu-arab") and keywords
// ("@numbers=arab") go to ICU.
bool plainLatinLanguageTag(std::string_view locale) {
  // Without a separator the whole text is the language. The comparison heeds case, so "EN" takes
  // the slower way through ICU.
  const auto language = locale.substr(0, locale.find_first_of("-_"));
  if (language != "en" && language != "de" && language != "fr" && language != "es" && language != "it" &&
      language != "nl" && language != "tr") {
    return false;
  }
  if (language.size() == locale.size()) return true;
  // This is all the rest of the tag, so the length tests below turn away more than a region:
  // "de-Latn-DE" leaves "Latn-DE" and fails, while "es-419" passes on its three digits.
  const auto region = locale.substr(language.size() + 1);
  const auto isAlpha = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
  const auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  return (region.size() == 2 && isAlpha(region[0]) && isAlpha(region[1])) ||
         (region.size() == 3 && isDigit(region[0]) && isDigit(region[1]) && isDigit(region[2]));
}

}  // namespace

std::string numberingSystemOf(std::string_view locale) {
  if (plainLatinLanguageTag(locale)) return "latn";
  // The others from ICU's data, once per locale: a screen asks for each text it draws.
  static std::mutex mutex;
  static std::map<std::string, std::string, std::less<>> known;
  {
    std::lock_guard lock(mutex);
    if (auto it = known.find(locale); it != known.end()) return it->second;
  }
  // ICU works outside the lock, so two threads may both look up a new locale; emplace() then keeps
  // the first entry. The "latn" given on failure is remembered too.
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::NumberingSystem> ns(icu::NumberingSystem::createInstance(parseLocale(locale), status));
  std::string name = U_FAILURE(status) || !ns ? "latn" : ns->getName();
  std::lock_guard lock(mutex);
  known.emplace(std::string(locale), name);
  return name;
}

std::string hourCycleOf(std::string_view locale) {
  const auto loc = parseLocale(locale);
  // An hour cycle asked for in the tag wins over the region's habit: "en-US-u-hc-h23" answers
  // "h23", plain "en-US" "h12". Any other value of the keyword is ignored.
  if (auto hours = keyword(loc, "hours"); hours == "h11" || hours == "h12" || hours == "h23" || hours == "h24") {
    return hours;
  }
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> gen(icu::DateTimePatternGenerator::createInstance(loc, status));
  if (U_FAILURE(status) || !gen) return "h23";
  const auto cycle = gen->getDefaultHourCycle(status);
  if (U_FAILURE(status)) return "h23";
  switch (cycle) {
    case UDAT_HOUR_CYCLE_11: return "h11";
    case UDAT_HOUR_CYCLE_12: return "h12";
    case UDAT_HOUR_CYCLE_24: return "h24";
    default: return "h23";
  }
}

// The locale's own calendar, not the Gregorian one makeLocale() forces on dates, under ICU's name
// for it: "th-TH" gives "buddhist".
std::string calendarOf(std::string_view locale) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> cal(icu::Calendar::createInstance(parseLocale(locale), status));
  if (U_FAILURE(status) || !cal) return "gregorian";
  return cal->getType();
}

bool isRightToLeft(std::string_view language) {
  return !plainLatinLanguageTag(language) && parseLocale(language).isRightToLeft();
}

std::string normalizedNfc(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  // Invalid UTF-8 is given back untouched, since the conversion would put replacement characters
  // in place of the bad bytes. The normalizer belongs to ICU and must not be deleted.
  if (U_FAILURE(status) || !core::isValidUtf8(text)) return std::string(text);
  icu::UnicodeString out = nfc->normalize(ustr(text), status);
  return U_SUCCESS(status) ? utf8(out) : std::string(text);
}

// Counts grapheme clusters, so a letter keeps its combining marks: of "e", U+0301 and "x", a count
// of 1 returns the first two code points, three bytes.
std::string prefixOfCharacters(std::string_view text, size_t count) {
  if (text.size() <= count) return std::string(text);  // never more characters than bytes
  const icu::UnicodeString u = ustr(text);
  auto it = characterBreaks(u);
  if (!it) return utf8(u.tempSubString(0, int32_t(std::min<size_t>(count, INT32_MAX))));
  int32_t end = it->first();
  for (size_t i = 0; i < count; ++i) {
    const int32_t next = it->next();
    // A text with fewer characters than asked for leaves `end` at its last boundary, so it comes
    // back whole.
    if (next == icu::BreakIterator::DONE) break;
    end = next;
  }
  return utf8(u.tempSubString(0, end));
}

size_t characterCount(std::string_view text) {
  const icu::UnicodeString u = ustr(text);
  auto it = characterBreaks(u);
  if (!it) return size_t(u.countChar32());
  size_t n = 0;
  // The boundary at 0 is passed over uncounted; each later one closes a character, so an empty
  // text counts 0.
  it->first();
  while (it->next() != icu::BreakIterator::DONE) ++n;
  return n;
}

std::vector<std::string> splitCharacters(std::string_view text) {
  std::vector<std::string> out;
  const icu::UnicodeString u = ustr(text);
  auto it = characterBreaks(u);
  if (!it) {
    // Without an iterator the text is split by code points; moveIndex32() steps over a surrogate
    // pair as one.
    for (int32_t i = 0; i < u.length(); i = u.moveIndex32(i, 1)) out.push_back(utf8(u.tempSubString(i, u.moveIndex32(i, 1) - i)));
    return out;
  }
  int32_t start = it->first();
  for (int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next())
    out.push_back(utf8(u.tempSubString(start, end - start)));
  return out;
}

// --- Umm al-Qura ---

namespace {

constexpr int64_t kMillisPerDay = 86400000;

icu::Calendar& ummAlQura() {
  // clear() and set() change the calendar, so each thread has its own. Callers must clear it
  // before use, as it still holds the fields of the last one. In GMT each day is exactly
  // kMillisPerDay long.
  thread_local std::unique_ptr<icu::Calendar> calendar;
  if (!calendar) {
    UErrorCode status = U_ZERO_ERROR;
    calendar.reset(icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(),
                                                 icu::Locale("en@calendar=islamic-umalqura"), status));
    check(status, "No Umm al-Qura calendar", "islamic-umalqura");
  }
  return *calendar;
}

// UmmAlQuraTable::year() turns the year into an array index without a check, so a year from a
// caller has to pass here first.
void checkYear(int year) {
  if (year < UmmAlQura::kFirstYear || year > UmmAlQura::kLastYear) {
    throw core::ArgumentError("Hijri year outside the Umm al-Qura table", "year", std::to_string(year));
  }
}

// ICU's own answers, which the table below is filled from.
int icuDaysInMonth(int year, int month) {
  auto& cal = ummAlQura();
  UErrorCode status = U_ZERO_ERROR;
  cal.clear();
  // ICU counts months from 0, so the first Hijri month goes in as 0.
  cal.set(year, month - 1, 1);
  int days = cal.getActualMaximum(UCAL_DATE, status);
  check(status, "Umm al-Qura month length failed", "month");
  return days;
}

int64_t icuMonthStart(int year, int month) {
  auto& cal = ummAlQura();
  UErrorCode status = U_ZERO_ERROR;
  cal.clear();
  // Noon lies half a day from either midnight, and the floor brings it to its day's number: noon
  // on 1969-12-31 is -43200000 ms, half a day below zero, which gives -1.
  cal.set(year, month - 1, 1, 12, 0);
  UDate ms = cal.getTime(status);
  check(status, "Umm al-Qura conversion failed", "date");
  return core::civil::floorDiv(int64_t(ms), kMillisPerDay);
}

// The months of the table, one Hijri year at a time, filled from ICU's month starts on first
// use (its month length clones a calendar each time) and kept for the process: at most 301
// years of 12 months. Any thread may read; a year is written once, under the lock, before it is
// published.
struct HijriYearTable {
  int64_t start[12];  // days since 1970-01-01 of each month's first day
  int length[12];
};

class UmmAlQuraTable {
 public:
  // `y` must lie within the table. The acquire load pairs with the release store below, so a
  // thread that sees the flag also sees the filled year. Under the lock a relaxed load is enough.
  // If ICU throws, the flag stays false and the next call fills the year again.
  const HijriYearTable& year(int y) {
    const size_t i = size_t(y - UmmAlQura::kFirstYear);
    if (ready_[i].load(std::memory_order_acquire)) return years_[i];
    std::lock_guard lock(mutex_);
    if (!ready_[i].load(std::memory_order_relaxed)) {
      auto& year = years_[i];
      for (int m = 1; m <= 12; ++m) year.start[m - 1] = icuMonthStart(y, m);
      // A month is as long as the distance to the next one's start: starts 100 and 130 give 30
      // days.
      for (int m = 1; m < 12; ++m) year.length[m - 1] = int(year.start[m] - year.start[m - 1]);
      // The next year's start, except after the table's last year, which ICU only computes.
      year.length[11] = y < UmmAlQura::kLastYear ? int(icuMonthStart(y + 1, 1) - year.start[11]) : icuDaysInMonth(y, 12);
      ready_[i].store(true, std::memory_order_release);
    }
    return years_[i];
  }
  int64_t yearStart(int y) { return year(y).start[0]; }
  int64_t yearEnd(int y) { return year(y).start[11] + year(y).length[11]; }  // exclusive

 private:
  static constexpr size_t kYears = size_t(UmmAlQura::kLastYear - UmmAlQura::kFirstYear + 1);
  std::mutex mutex_;
  std::array<std::atomic<bool>, kYears> ready_{};
  std::array<HijriYearTable, kYears> years_{};
};

UmmAlQuraTable& table() {
  static UmmAlQuraTable t;
  return t;
}

}  // namespace

HijriDate UmmAlQura::fromGregorian(int64_t year, int month, int day) {
  if (month < 1 || month > 12 || day < 1 || day > core::civil::daysInMonth(year, month)) {
    throw core::ArgumentError("Not a Gregorian date", "date",
                              std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day));
  }
  // The table spans Gregorian 1882 to 2174; years far beyond would overflow the day count.
  if (year < 1882 || year > 2174 || !coversGregorian(core::civil::daysFromCivil(year, month, day))) {
    throw core::ArgumentError("Gregorian date outside the Umm al-Qura table (" + gregorianRangeText() + ")", "year",
                              std::to_string(year));
  }
  const int64_t days = core::civil::daysFromCivil(year, month, day);
  auto& t = table();
  // A mean Hijri year is 354.367 days; the guess is off by at most one year.
  int y = kFirstYear + int(double(days - t.yearStart(kFirstYear)) / 354.367);
  // Year lookups index the table unchecked, so the guess is brought into range first. The loops
  // then mend it: 3543 days from the table's start give 9.998, the tenth year, and should ten
  // years hold just 3543 days, the second loop moves on to the eleventh.
  y = std::clamp(y, kFirstYear, kLastYear);
  while (y > kFirstYear && days < t.yearStart(y)) --y;
  while (y < kLastYear && days >= t.yearEnd(y)) ++y;
  const auto& months = t.year(y);
  // Searches back from the twelfth month for the last one that has begun. The first month needs no
  // test, as the day is already known to lie in this year.
  int m = 11;
  while (m > 0 && days < months.start[m]) --m;
  return HijriDate{y, m + 1, int(days - months.start[m]) + 1};
}

bool UmmAlQura::coversGregorian(int64_t days) {
  return days >= table().yearStart(kFirstYear) && days < table().yearEnd(kLastYear);
}

std::string UmmAlQura::gregorianRangeText() {
  auto text = [](int64_t days) {
    auto d = core::civil::civilFromDays(days);
    char b[16];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d", int(d.year), d.month, d.day);
    return std::string(b);
  };
  // yearEnd() is the first day after the table, so one is taken off to name the last day covered.
  return text(table().yearStart(kFirstYear)) + " to " + text(table().yearEnd(kLastYear) - 1);
}

int UmmAlQura::daysInMonth(int year, int month) {
  checkYear(year);
  if (month < 1 || month > 12) throw core::ArgumentError("Hijri month outside 1..12", "month", std::to_string(month));
  return table().year(year).length[month - 1];
}

core::civil::Ymd UmmAlQura::toGregorian(int year, int month, int day) {
  // This also checks the year and month, so both are valid for the lookup below.
  int length = daysInMonth(year, month);
  if (day < 1 || day > length) throw core::ArgumentError("Hijri day outside the month", "day", std::to_string(day));
  // Day 1 is the month's start itself, hence the - 1: a start of 100 and day 5 give day number
  // 104.
  return core::civil::civilFromDays(table().year(year).start[month - 1] + day - 1);
}

}  // namespace platform
