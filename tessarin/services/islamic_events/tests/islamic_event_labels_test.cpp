// The Islamic events' titles, relative days, eclipse visibility and card labels.

#include "tessarin/services/islamic_events/islamic_event_labels.h"

#include <gtest/gtest.h>

#include <map>

#include "core/time_zone.h"
#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/l10n/arabic_digits.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "ui/foundation/locale.h"

namespace tessarin {
namespace {

using Id = IslamicEventId;

// Loads a language on first use and keeps it for the whole run. Inserting into a std::map leaves
// existing entries in place, so a reference taken for one language survives loading another.
const AppLocalizations& catalogue(const char* code) {
  static std::map<std::string, std::shared_ptr<AppLocalizations>> loaded;
  auto& slot = loaded[code];
  if (!slot) slot = ArabicDigitLocalizations::load(ui::Locale(code));
  return *slot;
}

// Date and Hijri fields are the same for whatever id is passed; the label functions under test
// read only the id, the position and the regions. A position brings a total of 10, no position
// brings none.
IslamicEventPtr event(Id id, std::optional<int> position = std::nullopt, std::vector<EclipseRegion> regions = {}) {
  core::DateTime date = core::DateTime::local(2026, 5, 26);
  return std::make_shared<const IslamicEvent>(IslamicEvent{.id = id,
                                                           .date = date,
                                                           .observance = IslamicEventObservance::civilDay(date),
                                                           .hijriYear = 1447,
                                                           .hijriMonth = 12,
                                                           .hijriDay = 9,
                                                           .dayInRange = position,
                                                           .totalDaysInRange = position ? std::optional<int>(10) : std::nullopt,
                                                           .visibleFrom = std::move(regions)});
}

// Checks one title built from the service's own rows and labels, then hand-made events for cases
// that are hard to meet on one real date.
TEST(IslamicEventLabels, TitlesWithTheirDetails) {
  const auto& en = catalogue("en");
  // From the service itself: 9 Dhu al-Hijjah 1447.
  IslamicEventsService service(IslamicEventObservance::fixedNight);
  core::DateTime arafah = core::DateTime::local(2026, 5, 26);
  auto rows = service.rowsOn(arafah, 0);
  // ASSERT rather than EXPECT, because rows[0] is read next. One row is right: the Day of Arafah
  // falls on this date too but comes back from labelsOn.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(eventTitle(en, *rows[0], service.labelsOn(arafah, 0)), "First Ten Days of Dhul Hijjah (Day 9, Day of Arafah)");

  // White Day 2 and last night 3 both have a position, yet only the latter shows it in its own
  // title. The Turkish row checks that the catalogue, not the code, sets the order of number and
  // word.
  struct Case {
    const char* code;
    IslamicEventPtr e;
    IslamicEventList labels;
    const char* title;
  } cases[] = {
      {"en", event(Id::eidAlFitr, 2), {}, "Eid al-Fitr (Day 2)"},
      {"tr", event(Id::eidAlFitr, 2), {}, "Ramazan Bayram\u0131 (2. g\u00fcn)"},
      {"en", event(Id::lastTenNights, 3), {}, "Last Ten Nights (Night 3)"},
      {"en", event(Id::whiteDay, 2), {}, "White Days"},
      {"en", event(Id::ashura), {}, "Ashura"},
      // Labels of the event's own id add nothing.
      {"en", event(Id::dayOfArafah), {event(Id::dayOfArafah)}, "Day of Arafah"},
      // A label with a run position carries it.
      {"en", event(Id::ashura), {event(Id::eidAlAdha, 1), event(Id::whiteDay, 2)},
       "Ashura (Eid al-Adha Day 1, White Days Day 2)"},
  };
  for (const auto& c : cases) EXPECT_EQ(eventTitle(catalogue(c.code), *c.e, c.labels), c.title) << c.title;
  // No run position and no labels means nullopt, not an empty string.
  EXPECT_FALSE(eventTitleDetails(en, *event(Id::ashura), {}));
  EXPECT_EQ(localizedCalendarList(en, {"Europe"}), "Europe");
  EXPECT_EQ(localizedCalendarList(en, {}), "");
  // Three items send the result of the first join through the pattern again, here with the Arabic
  // comma U+060C.
  EXPECT_EQ(localizedCalendarList(catalogue("ar"), {"a", "b", "c"}), "a\u060c b\u060c c");
}

// Covers each branch of relativeDayLabel. The row with -1 and night set shows that the past has no
// night wording, and 1000 shows the grouping of digits: a comma in English, none in French and
// Turkish below.
TEST(IslamicEventLabels, RelativeDays) {
  const auto& en = catalogue("en");
  struct Case {
    int64_t d;
    bool night;
    const char* text;
  } cases[] = {
      {0, true, "Tonight"},      {0, false, "Today"},        {1, true, "Tomorrow night"}, {1, false, "Tomorrow"},
      {-1, true, "Yesterday"},   {2, false, "2 days away"},  {-2, false, "2 days ago"},   {1000, false, "1,000 days away"},
  };
  for (const auto& c : cases) EXPECT_EQ(relativeDayLabel(en, c.d, c.night), c.text) << c.d;
  EXPECT_EQ(relativeDayLabel(catalogue("fr"), 1000, false), "Dans 1000 jours");
  EXPECT_EQ(relativeDayLabel(catalogue("tr"), 1000, false), "1000 g\u00fcn sonra");

  const auto& ar = catalogue("ar");
  // The digit setting outlives this test, so it is saved here and put back at the end. EXPECT does
  // not leave the function on failure, so the restoring line is still reached; an ASSERT in
  // between could skip it.
  ArabicDigits before = ArabicDigitSetting::current();
  ArabicDigitSetting::apply(ArabicDigits::arabicIndic);
  EXPECT_EQ(relativeDayLabel(ar, 3, false), "\u0628\u0639\u062f \u0663 \u0623\u064a\u0627\u0645");  // بعد ٣ أيام
  // Arabic has a dual form for two days, so the text holds no digit to convert.
  EXPECT_EQ(relativeDayLabel(ar, 2, false), "\u0628\u0639\u062f \u064a\u0648\u0645\u064a\u0646");   // بعد يومين
  ArabicDigitSetting::apply(ArabicDigits::western);
  // Eleven takes another plural form than three, and the western setting leaves its digits as 11.
  EXPECT_EQ(relativeDayLabel(ar, 11, false), "\u0628\u0639\u062f 11 \u064a\u0648\u0645\u064b\u0627");
  ArabicDigitSetting::apply(before);
}

// Tests both sides of the limit between listing regions and the general wording, then the four
// combinations of date line and visibility.
TEST(IslamicEventLabels, EclipseVisibilityAndCardLabels) {
  const auto& en = catalogue("en");
  using R = EclipseRegion;
  // An event without regions gives nullopt, which is how a card knows to leave the line out.
  EXPECT_FALSE(eclipseVisibility(en, *event(Id::ashura)));
  EXPECT_EQ(eclipseVisibility(en, *event(Id::solarEclipse, std::nullopt, {R::europe})), "Visible from parts of Europe");
  EXPECT_EQ(eclipseVisibility(en, *event(Id::solarEclipse, std::nullopt, {R::europe, R::africa})),
            "Visible from parts of Europe, Africa");
  EXPECT_EQ(eclipseVisibility(catalogue("tr"), *event(Id::solarEclipse, std::nullopt, {R::europe, R::africa})),
            "Avrupa, Afrika b\u00f6lgelerinin baz\u0131 kesimlerinden g\u00f6r\u00fclebilir");
  // Five is the longest list still spelled out. The regions are not in enum order, so this also
  // shows that the given order is kept.
  auto five = event(Id::lunarEclipse, std::nullopt, {R::oceania, R::northAmerica, R::southAmerica, R::europe, R::africa});
  EXPECT_EQ(eclipseVisibility(en, *five),
            "Visible from parts of Oceania, North America, South America, Europe, Africa");
  // Six regions, the smallest count that gets the general wording.
  auto six = event(Id::lunarEclipse, std::nullopt, {R::europe, R::africa, R::westAsia, R::asia, R::polar, R::atlantic});
  EXPECT_EQ(eclipseVisibility(en, *six), "Visible across much of the world");

  // With a part missing, its separator must go too: no leading or trailing comma may remain.
  EXPECT_EQ(eventCardSemanticsLabel(en, "Today", "Ashura", std::nullopt), "Today, Ashura");
  EXPECT_EQ(eventCardSemanticsLabel(en, "Today", "Solar Eclipse", "Visible from parts of Asia"),
            "Today, Solar Eclipse, Visible from parts of Asia");
  EXPECT_EQ(eventCardSemanticsLabel(en, std::nullopt, "Solar Eclipse", "Visible from parts of Asia"),
            "Solar Eclipse, Visible from parts of Asia");
  EXPECT_EQ(eventCardSemanticsLabel(en, std::nullopt, "Ashura", std::nullopt), "Ashura");
}

}  // namespace
}  // namespace tessarin
