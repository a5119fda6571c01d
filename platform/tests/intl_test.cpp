/*
 * Compares the platform's date, number, plural, calendar, locale and text functions with what a
 * user should read, mostly through literal expected values. Tests that cover the eight languages
 * walk one shared list and take each expected row by the same index. Two tests use ICU itself as
 * the reference instead: one for the Hijri month table, one for numbering systems and text
 * direction over many language tags. Input that names no locale, or a date outside the table, must
 * throw, whereas date text that does not fit its pattern gives an empty optional. One test changes
 * the device time zone and has to put it back.
 */
#include <gtest/gtest.h>
#include <unicode/calendar.h>
#include <unicode/numsys.h>
#include <unicode/timezone.h>
#include <unicode/uloc.h>

#include <memory>

#include <string>
#include <tuple>
#include <vector>

#include "core/errors.h"
#include "core/time_zone.h"
#include "platform/intl.h"

namespace platform {
namespace {

// The order matters: the date, number and plural tests hold their expected rows in this order and
// index them by position. A language added here needs a row at the same place in each of those
// tables, or the loops read past their end.
const std::vector<std::string> kLanguages = {"ar", "de", "en", "es", "fr", "it", "nl", "tr"};

TEST(DateFormat, TwelveHourClockInEnglishAndInArabicWithArabicIndicDigits) {
  auto t = core::DateTime::utc(2026, 2, 18, 13, 5);
  EXPECT_EQ(DateFormat::pattern("h:mm a", "en").format(t), "1:05 PM");
  EXPECT_EQ(DateFormat::pattern("h:mm a", "ar", Digits::arabicIndic).format(t), "١:٠٥ م");
  // Without a digits argument the numerals stay Latin even in Arabic; only the day-period marker
  // follows the language.
  EXPECT_EQ(DateFormat::pattern("h:mm a", "ar").format(t), "1:05 م");
  // The extensions draw times without a day-period marker.
  EXPECT_EQ(DateFormat::pattern("h:mm a", "en").withAmPm("", "").format(t), "1:05 ");
  // The app language's formatting locale is an ICU identifier with keywords.
  EXPECT_EQ(DateFormat::pattern("h:mm", "ar_US@calendar=gregorian;hours=h12;numbers=latn").format(t), "1:05");
}

TEST(DateFormat, PatternsAndSkeletonsInTheEightLanguages) {
  auto t = core::DateTime::utc(2026, 2, 18, 13, 5);  // a Wednesday
  struct Row {
    std::string weekday, longDate, shortDay;
  };
  // A skeleton names the fields and leaves their order and punctuation to the language, so "MMMEd"
  // puts the weekday first in English but last in Turkish. A pattern keeps the order it is given.
  const std::vector<Row> expected = {
      {"الأربعاء", "18 فبراير 2026", "الأربعاء، 18 فبراير"},
      {"Mittwoch", "18. Februar 2026", "Mi., 18. Feb."},
      {"Wednesday", "February 18, 2026", "Wed, Feb 18"},
      {"miércoles", "18 de febrero de 2026", "mié, 18 feb"},
      {"mercredi", "18 février 2026", "mer. 18 févr."},
      {"mercoledì", "18 febbraio 2026", "mer 18 feb"},
      {"woensdag", "18 februari 2026", "wo 18 feb"},
      {"Çarşamba", "18 Şubat 2026", "18 Şubat Çar"},
  };
  for (size_t i = 0; i < kLanguages.size(); ++i) {
    const auto& l = kLanguages[i];
    EXPECT_EQ(DateFormat::pattern("EEEE", l).format(t), expected[i].weekday) << l;
    EXPECT_EQ(DateFormat::skeleton("yMMMMd", l).format(t), expected[i].longDate) << l;
    EXPECT_EQ(DateFormat::skeleton("MMMEd", l).format(t), expected[i].shortDay) << l;
    // The same text is right for Arabic too, because digits are Latin unless asked for otherwise.
    EXPECT_EQ(DateFormat::pattern("HH:mm", l).format(t), "13:05") << l;
  }
  EXPECT_EQ(DateFormat::skeleton("yMMMMd", "ar", Digits::arabicIndic).format(t), "١٨ فبراير ٢٠٢٦");
  EXPECT_EQ(DateFormat::skeleton("yMMMMd", "en").resolvedPattern(), "MMMM d, y");
  // A region whose own calendar is Hijri still formats Gregorian dates.
  EXPECT_EQ(DateFormat::pattern("d MMMM y", "ar-SA").format(t), "18 فبراير 2026");
}

TEST(DateFormat, WallClockOfTheInstantsZone) {
  const auto& saved = core::TimeZone::device();
  // The device zone is set through a static call, so it outlasts this test body unless restored.
  // The checks below are EXPECT and not ASSERT, so a failed one still lets the last line put the
  // old zone back.
  core::TimeZone::setDevice(core::TimeZone::get("Asia/Riyadh"));
  auto utc = core::DateTime::utc(2026, 2, 18, 23, 30);
  auto format = DateFormat::pattern("EEE HH:mm xxx", "en");
  // The formatter takes the wall clock from the value it is given, not from the device. 23:30 UTC
  // on Wednesday becomes 02:30 on Thursday three hours ahead, and 18:30 still on Wednesday five
  // hours behind.
  EXPECT_EQ(format.format(utc), "Wed 23:30 +00:00");
  EXPECT_EQ(format.format(utc.toLocal()), "Thu 02:30 +03:00");
  EXPECT_EQ(format.format(core::ZonedDateTime(utc, core::TimeZone::get("America/New_York"))), "Wed 18:30 -05:00");
  core::TimeZone::setDevice(saved);
}

// The whole text must match and name a real day, or the result is empty. A one-letter field also
// takes a leading zero, so "02/09/2024" reads as 9 February, while "yyyyMMdd" has no separators
// and splits "20260305" by field width into 2026, 03 and 05.
TEST(DateFormat, StrictReadingOfNumericDates) {
  struct Case {
    const char* pattern;
    Digits digits;
    const char* text;
    std::optional<core::civil::Ymd> expected;
  } cases[] = {
      {"M/d/y", Digits::latin, "2/29/2024", core::civil::Ymd{2024, 2, 29}},
      {"M/d/y", Digits::latin, "02/09/2024", core::civil::Ymd{2024, 2, 9}},
      {"M/d/y", Digits::latin, "2/30/2024", std::nullopt},   // no such day
      {"M/d/y", Digits::latin, "2/29/2023", std::nullopt},
      {"M/d/y", Digits::latin, "13/1/2024", std::nullopt},   // no such month
      {"M/d/y", Digits::latin, "0/1/2024", std::nullopt},
      {"M/d/y", Digits::latin, "1/2/24", core::civil::Ymd{24, 1, 2}},  // the year as typed
      {"M/d/y", Digits::latin, "1/2/2024/", std::nullopt},  // something left over
      {"M/d/y", Digits::latin, "1-2-2024", std::nullopt},
      {"M/d/y", Digits::latin, "1/2", std::nullopt},
      {"M/d/y", Digits::latin, "", std::nullopt},
      {"M/d/y", Digits::latin, "1/2/1234567890", std::nullopt},
      {"dd.MM.y", Digits::latin, "28.12.2000", core::civil::Ymd{2000, 12, 28}},
      {"d-M-y", Digits::latin, "5-3-2026", core::civil::Ymd{2026, 3, 5}},
      {"yyyyMMdd", Digits::latin, "20260305", core::civil::Ymd{2026, 3, 5}},
      {"d 'de' M y", Digits::latin, "5 de 3 2026", core::civil::Ymd{2026, 3, 5}},
      {"d/M/y", Digits::arabicIndic, "\u0665/\u0663/\u0662\u0660\u0662\u0666", core::civil::Ymd{2026, 3, 5}},
      {"d/M/y", Digits::arabicIndic, "5/3/2026", std::nullopt},  // not the format's digits
      {"d/M/y", Digits::latin, "\u0665/3/2026", std::nullopt},
  };
  for (const auto& c : cases) {
    // The locale is "en" throughout, so the digits argument alone decides which numerals are
    // accepted.
    auto parsed = DateFormat::pattern(c.pattern, "en", c.digits).parseStrict(c.text);
    EXPECT_EQ(parsed.has_value(), c.expected.has_value()) << c.pattern << " " << c.text;
    // Both must hold a value before they are dereferenced. If only one does, the check above has
    // already reported it.
    if (parsed && c.expected) {
      EXPECT_EQ(parsed->year, c.expected->year) << c.text;
      EXPECT_EQ(parsed->month, c.expected->month) << c.text;
      EXPECT_EQ(parsed->day, c.expected->day) << c.text;
    }
  }
  // A pattern with a month name cannot be read strictly at all. That is the caller's mistake and
  // throws, unlike text that fails to match, which gives an empty result.
  EXPECT_THROW(DateFormat::pattern("MMM d, y", "en").parseStrict("Mar 5, 2026"), core::ArgumentError);
  EXPECT_EQ(DateFormat::pattern("d/M/y", "ar", Digits::arabicIndic).locale(), "ar");
  EXPECT_EQ(DateFormat::pattern("d/M/y", "ar", Digits::arabicIndic).digits(), Digits::arabicIndic);
}

TEST(DateSymbols, MonthsWeekdaysAndTheFirstDayOfTheWeek) {
  // The lists start at January, so index 2 is March.
  EXPECT_EQ(abbreviatedMonthNames("en")[2], "Mar");
  EXPECT_EQ(abbreviatedMonthNames("fr")[1], "f\u00e9vr.");
  EXPECT_EQ(abbreviatedMonthNames("de").size(), 12u);
  // The week starts at Sunday here whatever the locale's own first day is.
  EXPECT_EQ(narrowWeekdayNames("en"), (std::vector<std::string>{"S", "M", "T", "W", "T", "F", "S"}));
  EXPECT_EQ(narrowWeekdayNames("ar").size(), 7u);
  struct Case {
    const char* locale;
    // Counted from Sunday as 0, so 1 is Monday and 6 is Saturday. The region can change the answer
    // within one language: "en" gives 0 and "en-GB" gives 1.
    int first;
  } cases[] = {{"en", 0}, {"en-GB", 1}, {"de", 1}, {"fr", 1}, {"tr", 1}, {"ar", 6}, {"ar-SA", 0}};
  for (const auto& c : cases) EXPECT_EQ(firstWeekdayOf(c.locale), c.first) << c.locale;
}

TEST(NumberFormat, DecimalPatternWithEachLanguagesSymbols) {
  // French groups with U+202F, a narrow no-break space, written as an escape because it looks like
  // a plain space in the source.
  const std::vector<std::string> expected = {
      "1,234,567.891", "1.234.567,891", "1,234,567.891", "1.234.567,891",
      "1\u202f234\u202f567,891", "1.234.567,891", "1.234.567,891", "1.234.567,891",
  };
  for (size_t i = 0; i < kLanguages.size(); ++i) {
    // The explicit pattern and the decimal() shorthand must agree in every language of the list,
    // so both are held to one expected value.
    EXPECT_EQ(NumberFormat::pattern("#,##0.###", kLanguages[i]).format(1234567.891), expected[i]) << kLanguages[i];
    EXPECT_EQ(NumberFormat::decimal(kLanguages[i]).format(1234567.891), expected[i]) << kLanguages[i];
  }
  EXPECT_EQ(NumberFormat::pattern("#,##0.###", "ar", Digits::arabicIndic).format(1234567.891), "١٬٢٣٤٬٥٦٧٫٨٩١");
  // CLDR's Spanish data leaves four-digit numbers ungrouped, so this result has to come from the
  // pattern and not from the locale's default.
  EXPECT_EQ(NumberFormat::pattern("#,##0.###", "es").format(int64_t(1234)), "1.234");  // grouped by three always
  EXPECT_EQ(NumberFormat::pattern("#,##0.###", "en").format(int64_t(-25)), "-25");
  // 2.25 is exact in binary, so this is a true tie. Rounding halves to even would give 2.2.
  EXPECT_EQ(NumberFormat::pattern("0.#", "en").format(2.25), "2.3");  // halves away from zero
  EXPECT_EQ(NumberFormat::pattern("0.#", "en").format(-2.25), "-2.3");
  EXPECT_EQ(NumberFormat::decimal("de").setFractionDigits(2, 2).format(3.1), "3,10");
}

TEST(PluralCategory, CldrCategoriesOfTheEightLanguages) {
  // These are the columns of the table below. For Arabic they reach all six categories; 1.5 shows
  // that French looks only at the integer part, which is 1.
  const std::vector<double> numbers = {0, 1, 2, 3, 11, 100, 1.5};
  using P = PluralCategory;
  const std::vector<std::vector<P>> expected = {
      {P::zero, P::one, P::two, P::few, P::many, P::other, P::other},     // ar
      {P::other, P::one, P::other, P::other, P::other, P::other, P::other},  // de
      {P::other, P::one, P::other, P::other, P::other, P::other, P::other},  // en
      {P::other, P::one, P::other, P::other, P::other, P::other, P::other},  // es
      {P::one, P::one, P::other, P::other, P::other, P::other, P::one},      // fr: i = 0 or 1
      {P::other, P::one, P::other, P::other, P::other, P::other, P::other},  // it
      {P::other, P::one, P::other, P::other, P::other, P::other, P::other},  // nl
      {P::other, P::one, P::other, P::other, P::other, P::other, P::other},  // tr
  };
  for (size_t l = 0; l < kLanguages.size(); ++l) {
    for (size_t i = 0; i < numbers.size(); ++i) {
      EXPECT_EQ(pluralCategory(kLanguages[l], numbers[i]), expected[l][i]) << kLanguages[l] << " " << numbers[i];
    }
  }
  // Arabic goes by the last two digits: 103 leaves 3, which is few, and 1000000 leaves 0, which is
  // other.
  EXPECT_EQ(pluralCategory("ar", 103), P::few);
  EXPECT_EQ(pluralCategory("ar", int64_t(1000000)), P::other);
  // Spanish and French have a separate category for whole millions, which the small numbers in the
  // table never reach.
  EXPECT_EQ(pluralCategory("es", int64_t(1000000)), P::many);
  EXPECT_EQ(pluralCategory("fr", int64_t(2000000)), P::many);
  EXPECT_EQ(pluralCategory("en", int64_t(10000000000)), P::other);
}

TEST(UmmAlQura, ConvertsBothWays) {
  struct Case {
    HijriDate hijri;
    core::civil::Ymd gregorian;
  };
  const std::vector<Case> cases = {
      {{1447, 9, 1}, {2026, 2, 18}},   // 1 Ramadan 1447
      {{1447, 10, 1}, {2026, 3, 20}},  // 1 Shawwal 1447
      {{1447, 1, 1}, {2025, 6, 26}},   // 1 Muharram 1447
      {{1446, 9, 1}, {2025, 3, 1}},
      {{1300, 1, 1}, {1882, 11, 12}},  // the first day of the table
  };
  for (const auto& c : cases) {
    auto g = UmmAlQura::toGregorian(c.hijri);
    EXPECT_EQ(std::tuple(g.year, g.month, g.day), std::tuple(c.gregorian.year, c.gregorian.month, c.gregorian.day))
        << c.hijri.year << "/" << c.hijri.month;
    EXPECT_EQ(UmmAlQura::fromGregorian(c.gregorian), c.hijri);
  }
  // Ramadan 1447 starts on 18 February 2026: 11 days to the end of February and 19 in March make
  // 30. So 19 March is its last day, and the next day is the 1 Shawwal of the table above.
  EXPECT_EQ(UmmAlQura::daysInMonth(1447, 9), 30);
  EXPECT_EQ(UmmAlQura::fromGregorian(2026, 3, 19), (HijriDate{1447, 9, 30}));
}

// The kept month table gives ICU's own calendar: each month's length and its first and last
// day, both ways, over every fifth year and the table's last.
TEST(UmmAlQura, TheMonthsOfTheTableAreIcusMonths) {
  UErrorCode status = U_ZERO_ERROR;
  // createInstance takes ownership of the time zone, hence the clone, and the caller owns the
  // calendar it returns. GMT keeps the day boundaries equal to those of the civil day count.
  std::unique_ptr<icu::Calendar> icu(icu::Calendar::createInstance(
      icu::TimeZone::getGMT()->clone(), icu::Locale("en@calendar=islamic-umalqura"), status));
  ASSERT_TRUE(U_SUCCESS(status));
  // Milliseconds in a day; ICU gives times as milliseconds since 1970.
  constexpr int64_t kDay = 86400000;
  // Goes by five years while that stays within the table, then by one, so the last year is reached
  // whatever the length of the range.
  for (int y = UmmAlQura::kFirstYear; y <= UmmAlQura::kLastYear; y += y + 5 > UmmAlQura::kLastYear ? 1 : 5) {
    for (int m = 1; m <= 12; ++m) {
      // Fields keep their values between passes, so they are dropped before the next date is set.
      icu->clear();
      // ICU counts months from 0, hence m - 1.
      icu->set(y, m - 1, 1, 12, 0);
      // Dates before 1970 are negative, so the division must round down. Noon on 31 December 1969
      // is -43200000 ms, which is day -1; truncation would give day 0.
      const int64_t first = core::civil::floorDiv(int64_t(icu->getTime(status)), kDay);
      const int length = icu->getActualMaximum(UCAL_DATE, status);
      // ICU calls do nothing once the status holds a failure, so one check covers both calls
      // above.
      ASSERT_TRUE(U_SUCCESS(status));
      ASSERT_EQ(UmmAlQura::daysInMonth(y, m), length) << y << "/" << m;
      const auto g = UmmAlQura::toGregorian(y, m, 1);
      ASSERT_EQ(core::civil::daysFromCivil(g.year, g.month, g.day), first) << y << "/" << m;
      // The first day counts as one of the month's days, hence the - 1.
      const auto last = core::civil::civilFromDays(first + length - 1);
      ASSERT_EQ(UmmAlQura::fromGregorian(last), (HijriDate{y, m, length})) << y << "/" << m;
      ASSERT_EQ(UmmAlQura::fromGregorian(core::civil::civilFromDays(first)), (HijriDate{y, m, 1})) << y << "/" << m;
    }
  }
  EXPECT_THROW(UmmAlQura::fromGregorian(2174, 11, 26), core::ArgumentError);  // 1 Muharram 1601
  EXPECT_EQ(UmmAlQura::fromGregorian(2174, 11, 25).year, 1600);
}

TEST(UmmAlQura, OutsideTheTableOrTheMonthFails) {
  EXPECT_THROW(UmmAlQura::toGregorian(1299, 12, 1), core::ArgumentError);
  EXPECT_THROW(UmmAlQura::toGregorian(1601, 1, 1), core::ArgumentError);
  EXPECT_THROW(UmmAlQura::toGregorian(1447, 13, 1), core::ArgumentError);
  // Day 31 is refused because this month has 30 days; it does not roll over into the next month.
  // The same holds below for 29 February in a common year.
  EXPECT_THROW(UmmAlQura::toGregorian(1447, 9, 31), core::ArgumentError);
  EXPECT_THROW(UmmAlQura::toGregorian(1447, 9, 0), core::ArgumentError);
  EXPECT_THROW(UmmAlQura::fromGregorian(1882, 11, 11), core::ArgumentError);
  EXPECT_THROW(UmmAlQura::fromGregorian(2026, 2, 29), core::ArgumentError);
  // The day count of a year is about 365 times the year, which for the last two values does not
  // fit in 64 bits. Such years must throw and not wrap round to a date inside the table.
  for (int64_t year : {int64_t(-1), int64_t(1000000000), INT64_MAX / 2, INT64_MIN / 2}) {
    EXPECT_THROW(UmmAlQura::fromGregorian(year, 1, 1), core::ArgumentError) << year;
  }
}

TEST(Intl, NoLocaleIsAnArgumentError) {
  EXPECT_THROW(DateFormat::pattern("HH:mm", ""), core::ArgumentError);
  EXPECT_THROW(NumberFormat::pattern("#,##0", "!!"), core::ArgumentError);
}

TEST(Locales, NumberingHourCycleAndCalendarFollowKeywordsThenTheRegion) {
  struct Case {
    const char* locale;
    const char* numbers;
    const char* hours;
    const char* calendar;
  };
  // Each property is settled on its own: a keyword wins, and what no keyword names comes from the
  // region or language. "ar_SA@numbers=latn;calendar=gregorian" overrides two of them and still
  // gets h12 from its region. Both ICU identifiers and language tags are accepted.
  const Case cases[] = {
      {"en-US", "latn", "h12", "gregorian"},
      {"en_GB", "latn", "h23", "gregorian"},
      {"ar-EG", "arab", "h12", "gregorian"},
      {"ar-MA", "latn", "h23", "gregorian"},
      {"ar-SA", "arab", "h12", "islamic-umalqura"},
      {"ar_SA@numbers=latn;calendar=gregorian", "latn", "h12", "gregorian"},
      {"fr_GB@calendar=gregorian;hours=h12;numbers=arab", "arab", "h12", "gregorian"},
      {"fa-IR", "arabext", "h23", "persian"},
      {"tr-u-nu-arab", "arab", "h23", "gregorian"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(numberingSystemOf(c.locale), c.numbers);
    EXPECT_EQ(hourCycleOf(c.locale), c.hours);
    EXPECT_EQ(calendarOf(c.locale), c.calendar);
  }
}

// The languages answered without ICU's data give what ICU gives, for every region ICU knows
// (and with a script or a numbering system asked for in the tag).
TEST(Locales, LatinLanguagesWithoutTheData) {
  // The reference answer: ICU's own numbering system for the tag, or "latn" where ICU reports a
  // failure. One status runs through both calls, so a tag that fails to parse also ends in "latn".
  auto fromData = [](const std::string& tag) {
    UErrorCode status = U_ZERO_ERROR;
    const auto locale = icu::Locale::forLanguageTag(tag, status);
    std::unique_ptr<icu::NumberingSystem> ns(icu::NumberingSystem::createInstance(locale, status));
    return U_SUCCESS(status) && ns ? std::string(ns->getName()) : std::string("latn");
  };
  std::vector<std::string> regions;
  // The array of country codes ends with a null pointer.
  for (const char* const* r = uloc_getISOCountries(); *r; ++r) regions.emplace_back(*r);
  for (const std::string language : {"en", "de", "fr", "es", "it", "nl", "tr"}) {
    // These tags could upset a shortcut that looks at the language alone: a script that turns the
    // direction, a region with other digits, and an explicit numbering system. After "-x-"
    // everything is private use, so "nu-arab" there is no request for Arabic digits.
    std::vector<std::string> tags{language,           language + "-419",        language + "-Latn",
                                  language + "-Arab", language + "-Arab-EG",    language + "-u-nu-arab",
                                  language + "-EG-u-nu-deva", language + "-x-nu-arab", language + "_EG"};
    for (const auto& region : regions) tags.push_back(language + "-" + region);
    for (const auto& tag : tags) {
      SCOPED_TRACE(tag);
      EXPECT_EQ(numberingSystemOf(tag), fromData(tag));
      UErrorCode status = U_ZERO_ERROR;
      EXPECT_EQ(isRightToLeft(tag), icu::Locale::forLanguageTag(tag, status).isRightToLeft());
    }
  }
  // The keyword form is an ICU identifier and not a language tag, so it is checked against a
  // literal here.
  EXPECT_EQ(numberingSystemOf("en_US@numbers=arab"), "arab");
  EXPECT_EQ(numberingSystemOf("tr_TR"), "latn");
}

TEST(Locales, Direction) {
  for (const char* rtl : {"ar", "he", "fa", "ur", "ar-SA"}) EXPECT_TRUE(isRightToLeft(rtl)) << rtl;
  for (const char* ltr : {"en", "tr", "de", "zh-Hant"}) EXPECT_FALSE(isRightToLeft(ltr)) << ltr;
}

TEST(Text, NfcAndUserPerceivedCharacters) {
  // "e" and a combining acute accent compose into one character.
  EXPECT_EQ(normalizedNfc("caf\x65\xcc\x81"), "caf\xc3\xa9");
  // The byte 0xff cannot occur in UTF-8; such text comes back unchanged.
  EXPECT_EQ(normalizedNfc("\xff"), "\xff");
  EXPECT_EQ(prefixOfCharacters("abcdef", 3), "abc");
  EXPECT_EQ(prefixOfCharacters("ab", 3), "ab");
  // One decomposed character and a family emoji count as one character each.
  EXPECT_EQ(prefixOfCharacters("e\xcc\x81xyz", 2), "e\xcc\x81x");
  // Three emoji of four bytes each with two zero-width joiners of three bytes between them: 18
  // bytes that count as one character.
  const std::string family = "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7";
  // No joiner stands between the two families, so the cut falls between them.
  EXPECT_EQ(prefixOfCharacters(family + family + "a", 1), family);
  // One family, one accented letter and two plain letters make 4. The literal is split before "ab"
  // because a hex escape takes in every hex digit that follows it; the "9" below is kept apart for
  // the same reason.
  EXPECT_EQ(characterCount(family + "e\xcc\x81" + "ab"), 4u);
  EXPECT_EQ(characterCount(""), 0u);
  EXPECT_EQ(splitCharacters(family + "e\xcc\x81" + "9"), (std::vector<std::string>{family, "e\xcc\x81", "9"}));
  EXPECT_TRUE(splitCharacters("").empty());
}

}  // namespace
}  // namespace platform
