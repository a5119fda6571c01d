// The report wizard's sentences and its text limit, against the catalogue's English (and the
// Turkish capitals of the title).

#include "tessarin/components/masjid/masjid_report_text.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "tessarin/components/masjid/masjid_report_controls.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localizations_delegate.h"

namespace tessarin {
namespace {

// Friday 14 March 2025, noon at the mosque.
const core::DateTime kNow = core::DateTime::utc(2025, 3, 14, 12, 0);

// A nullopt iqamah makes a prayer with nothing listed. The athan is 05:00 whatever the prayer, so
// a sentence that quoted it in place of the iqamah would match none of the expected strings.
MasjidReportTarget prayer(MasjidPrayer p, std::string label, std::optional<std::string> iqamah,
                          std::string day = "2025-03-14") {
  MasjidReportTarget t;
  t.prayer = p;
  t.label = std::move(label);
  t.day = std::move(day);
  t.iqamah = std::move(iqamah);
  t.athan = "05:00";
  return t;
}

// A session target carries a number where prayer() sets a prayer, and has no athan. There are just
// two labels, so n should be 1 or 2: anything other than 1 reads "Jumuah 2".
MasjidReportTarget session(int n, std::optional<std::string> time) {
  MasjidReportTarget t;
  t.session = n;
  t.label = n == 1 ? "Jumuah 1" : "Jumuah 2";
  t.day = "2025-03-14";
  t.iqamah = std::move(time);
  return t;
}

// statement() takes the claim in its wire form, not as a TimeClaim. A null pointer becomes JSON
// null, which is what a confirmation passes and also what the "dispute without a claim" row
// passes.
core::Json claimOf(const std::shared_ptr<const TimeClaim>& c) { return c ? c->claimWire() : core::Json(nullptr); }

// The rows pin which detail wins. A time in the claim is quoted as it is. Without one, 60 minutes
// reads "about an hour", while 15 minutes falls back to the listed time: Fajr listed at 05:30
// gives "earlier than 5:30 AM". With neither a usable offset nor a listed time there is no
// sentence at all. An additional time where nothing is listed is told as the plain time, since
// there is no first iqama for it to be "another" to.
TEST(MasjidReportText, TimeStatementsRetellEachAnswer) {
  auto en = lookupAppLocalizations("en");
  auto fajr = prayer(MasjidPrayer::fajr, "Fajr", "05:30");
  auto asr = prayer(MasjidPrayer::asr, "Asr", "16:45");
  auto dhuhrUnlisted = prayer(MasjidPrayer::dhuhr, "Dhuhr", std::nullopt);
  struct Case {
    const char* what;
    MasjidReportTarget target;
    ReportStance stance;
    std::shared_ptr<const TimeClaim> claim;
    bool military;
    // nullopt means statement() must return no sentence, which is different from returning an
    // empty one.
    std::optional<std::string> want;
  } cases[] = {
      {"confirm, 12-hour", asr, ReportStance::confirm, nullptr, false, "Asr iqama was at 4:45 PM"},
      {"confirm, 24-hour", asr, ReportStance::confirm, nullptr, true, "Asr iqama was at 16:45"},
      {"noon stays 12:00", prayer(MasjidPrayer::dhuhr, "Dhuhr", "12:00"), ReportStance::confirm, nullptr, false,
       "Dhuhr iqama was at 12:00"},
      {"confirm, nothing listed", dhuhrUnlisted, ReportStance::confirm, nullptr, false, "there's no Dhuhr iqama here"},
      {"earlier at a time", fajr, ReportStance::dispute, TimeClaim::earlier("05:10"), false,
       "Fajr iqama was at 5:10 AM"},
      {"about an hour", fajr, ReportStance::dispute, TimeClaim::earlier(std::nullopt, 60), false,
       "Fajr iqama was about an hour earlier"},
      {"an hour later", fajr, ReportStance::dispute, TimeClaim::later(std::nullopt, 60), false,
       "Fajr iqama was about an hour later"},
      {"15 minutes, listed", fajr, ReportStance::dispute, TimeClaim::earlier(std::nullopt, 15), false,
       "Fajr iqama was earlier than 5:30 AM"},
      {"later, neither", fajr, ReportStance::dispute, TimeClaim::later(), false, "Fajr iqama was later than 5:30 AM"},
      {"15 minutes, nothing listed", dhuhrUnlisted, ReportStance::dispute, TimeClaim::earlier(std::nullopt, 15), false,
       std::nullopt},
      {"not held", fajr, ReportStance::dispute, TimeClaim::notHeld(), false, "there was no Fajr iqama"},
      {"a second one, listed", fajr, ReportStance::dispute, TimeClaim::additional("06:15"), false,
       "there was another Fajr iqama at 6:15 AM"},
      {"a second one, nothing listed", dhuhrUnlisted, ReportStance::dispute, TimeClaim::additional("13:20"), false,
       "Dhuhr iqama was at 1:20 PM"},
      {"session confirm", session(1, "13:15"), ReportStance::confirm, nullptr, true, "Jumuah 1 was at 13:15"},
      {"session not held", session(2, "14:00"), ReportStance::dispute, TimeClaim::notHeld(), true,
       "there was no Jumuah 2"},
      {"another session", session(1, "13:15"), ReportStance::dispute, TimeClaim::additional("14:30"), true,
       "there was another Jumuah session at 14:30"},
      {"session an hour earlier", session(1, "13:15"), ReportStance::dispute, TimeClaim::earlier(std::nullopt, 60), true,
       "Jumuah 1 was about an hour earlier"},
      {"session later than", session(1, "13:15"), ReportStance::dispute, TimeClaim::later(), true,
       "Jumuah 1 was later than 13:15"},
      {"dispute without a claim", fajr, ReportStance::dispute, nullptr, false, std::nullopt},
  };
  for (const auto& c : cases) {
    // The clock style is fixed when the text object is built, so every row needs its own. With
    // military false 16:45 becomes "4:45 PM", but noon is expected as a bare "12:00" with no AM or
    // PM.
    MasjidReportText text(*en, c.military, kNow);
    EXPECT_EQ(text.statement(c.target, c.stance, claimOf(c.claim)), c.want) << c.what;
  }
}

// Day words are counted back from kNow, Friday the 14th: the 14th is "today", the 13th
// "yesterday", and the 11th, three days back, is named by its weekday, Tuesday. The "x" stands in
// for any statement, because both line builders put it in unchanged.
TEST(MasjidReportText, DaysTitlesAndLines) {
  auto en = lookupAppLocalizations("en");
  MasjidReportText text(*en, false, kNow);
  EXPECT_EQ(text.receiptLine("Fajr iqama was at 5:10 AM", "2025-03-14"), "You said Fajr iqama was at 5:10 AM today");
  EXPECT_EQ(text.receiptLine("x", "2025-03-13"), "You said x yesterday");
  EXPECT_EQ(text.receiptLine("x", "2025-03-11"), "You said x on Tuesday");
  EXPECT_EQ(text.savedLine("x", "2025-03-13"), "Saved: x yesterday.");
  EXPECT_EQ(text.savedLine("x", "2025-03-11"), "Saved: x on Tuesday.");
  EXPECT_EQ(text.nav("East London Mosque", "2025-03-14"), "EAST LONDON MOSQUE · FRI 14 MAR");
  auto tr = lookupAppLocalizations("tr");
  // Turkish capitalises i as the dotted İ, so a language-blind upper-casing would give "FATIH
  // CAMII" and fail here. The search covers the name alone and leaves the Turkish date unpinned.
  EXPECT_NE(MasjidReportText(*tr, true, kNow).nav("Fatih Camii", "2025-03-14").find("FATİH CAMİİ"), std::string::npos);
  // U+2060 is the word joiner, which forbids a line break where it stands; one is expected after
  // each hyphen so that a hyphenated name isn't split across lines. The escape takes exactly four
  // hex digits, so the "e" after the second one is still a letter of the name.
  EXPECT_EQ(reportTitleName("Al-Noor Masjid-e-Nur"), "Al-\u2060Noor Masjid-\u2060e-\u2060Nur");
}

// A fact key may carry a detail after a colon, and both halves must be known: "access:isha" ends
// in "around Isha", whereas "access:teatime" gives no sentence. The same answer can also be valid
// for one amenity and not for another: "no" works for wudu and step_free, but for sisters_area
// only "not_found" has a sentence among these rows.
TEST(MasjidReportFactText, FactsAndTheAttachedLocation) {
  auto en = lookupAppLocalizations("en");
  MasjidReportFactText facts(*en);
  struct Case {
    const char* fact;
    ReportStance stance;
    core::Json claim;
    std::optional<std::string> want;
  } cases[] = {
      {"access:isha", ReportStance::dispute, {{"finding", "locked"}}, "the doors were locked, around Isha"},
      {"access:jumuah", ReportStance::dispute, {{"finding", "closed_sign"}}, "there was a closed sign, around Jumuah"},
      {"access:between", ReportStance::dispute, {{"finding", "boarded_up"}}, "it was boarded up or empty, between prayers"},
      {"access:teatime", ReportStance::dispute, {{"finding", "locked"}}, std::nullopt},
      {"status", ReportStance::confirm, nullptr, "Al-Noor is open"},
      {"status", ReportStance::dispute, {{"status", "closed_temporarily"}, {"until", nullptr}}, "Al-Noor is closed for now"},
      {"status", ReportStance::dispute, {{"status", "closed_permanently"}}, "Al-Noor has closed for good"},
      {"status", ReportStance::dispute, {{"status", "not_here"}}, "there's no mosque at this address"},
      {"address", ReportStance::confirm, nullptr, "the address is right"},
      {"address", ReportStance::dispute, {{"issue", "postcode"}}, "the postcode or ZIP is wrong"},
      {"amenity:wudu", ReportStance::inform, {{"present", "no"}}, "there's no wudu area"},
      {"amenity:sisters_area", ReportStance::inform, {{"present", "not_found"}}, "you couldn't find the sisters' area"},
      {"amenity:sisters_area", ReportStance::inform, {{"present", "no"}}, std::nullopt},
      {"amenity:step_free", ReportStance::inform, {{"present", "no"}}, "there are steps to get in"},
      {"pin", ReportStance::confirm, nullptr, "the pin is right"},
      {"pin", ReportStance::dispute, nullptr, "the pin is in the wrong place"},
      {"pin", ReportStance::dispute, {{"lat", 51.5}, {"lng", -0.1}}, "the entrance is where you are"},
      {"note", ReportStance::inform, nullptr, std::nullopt},
  };
  // Several rows share a fact, so a failure prints the claim as well to tell them apart. The
  // mosque's name shows up just in the status sentences that mention it.
  for (const auto& c : cases)
    EXPECT_EQ(facts.factStatement(c.fact, c.stance, c.claim, "Al-Noor"), c.want) << c.fact << " " << c.claim.dump();

  // The unit is chosen after rounding to whole metres: 999.6 rounds to 1000 and reads "1 km",
  // while 999.4 rounds to 999 and stays in metres. Kilometres keep one decimal, dropped when it is
  // zero, so 1240 reads "1.2 km".
  struct Distance {
    double metres;
    const char* want;
  } distances[] = {{1240, "Location attached · 1.2 km from our pin"},
                   {999.6, "Location attached · 1 km from our pin"},
                   {999.4, "Location attached · 999 m from our pin"},
                   {12, "Location attached · 12 m from our pin"}};
  for (const auto& d : distances) EXPECT_EQ(facts.locationAttached(d.metres), d.want) << d.metres;
}

TEST(MasjidReportThanks, HeadlinesSubLinesAndFollowUps) {
  auto en = lookupAppLocalizations("en");
  MasjidReportText text(*en, false, kNow);
  // The target's day is the day before kNow, which is why the headlines below end in "yesterday".
  // Its listed 05:30 is the time quoted after "We show".
  auto fajr = prayer(MasjidPrayer::fajr, "Fajr", "05:30", "2025-03-13");
  PendingReport pending{"r1"};

  auto earlier = fajr.dispute(TimeClaim::earlier("05:10"));
  auto t = MasjidReportThanks::forTime(earlier, "Al-Noor", pending, fajr, text);
  EXPECT_EQ(t.headline, "Saved: Fajr iqama was at 5:10 AM yesterday. We show 5:30 AM.");
  EXPECT_EQ(t.subLine, "Your report helps keep Al-Noor's times right.");
  EXPECT_EQ(t.day, "2025-03-13");
  // A corrected time can be followed up on both scope and basis; the confirmation further down
  // offers basis alone. Comparing sets keeps the order of the follow-ups out of the test.
  EXPECT_EQ(t.refinements, (std::set{MasjidReportRefine::scope, MasjidReportRefine::basis}));

  // An additional time doesn't contradict the listed one, so the headline has no "We show 5:30
  // AM." after it.
  auto second = MasjidReportThanks::forTime(fajr.dispute(TimeClaim::additional("06:15")), "Al-Noor", pending, fajr, text);
  EXPECT_EQ(second.headline, "Saved: there was another Fajr iqama at 6:15 AM yesterday.");
  auto confirmed = MasjidReportThanks::forTime(fajr.confirm(), "Al-Noor", pending, fajr, text);
  EXPECT_EQ(confirmed.headline, "Saved: Fajr iqama was at 5:30 AM yesterday.");
  EXPECT_EQ(confirmed.refinements, (std::set{MasjidReportRefine::basis}));

  // The note's own words are not repeated in the headline, and its sub-line replaces the usual one
  // about keeping the mosque's details right.
  auto note = MasjidReportThanks::forFact(std::make_shared<NoteReport>("Fajr is upstairs"), "Al-Noor", "2025-03-14",
                                          pending, text);
  EXPECT_EQ(note.headline, "Saved: your note to the Zandrel team.");
  EXPECT_EQ(note.subLine, "Only the Zandrel team reads notes.");
  // For a fact the caller supplies the follow-ups, here in the last argument, and they come back
  // unchanged. The report is dated today, yet the headline carries no day word.
  auto status = MasjidReportThanks::forFact(std::make_shared<StatusReport>(ClosureStatus::closedTemporarily), "Al-Noor",
                                            "2025-03-14", pending, text, std::nullopt, std::nullopt,
                                            {MasjidReportRefine::reopening});
  EXPECT_EQ(status.headline, "Saved: Al-Noor is closed for now.");
  EXPECT_EQ(status.subLine, "Your report helps keep Al-Noor's details right.");
  EXPECT_EQ(status.refinements, (std::set{MasjidReportRefine::reopening}));
}

TEST(CodePointLimit, CutsAtTheLimitWithoutSplittingACharacter) {
  CodePointLimit limit;
  auto repeat = [](std::string_view s, int n) {
    // This repeats whole byte sequences, so n equals the number of code points only while s holds
    // a single one. An emoji is four bytes in UTF-8, so 300 of them are 1200 bytes and the
    // expected cut leaves 1120.
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  struct Case {
    const char* what;
    std::string old, typed, want;
  } cases[] = {
      {"300 pasted emoji", "", repeat("😀", 300), repeat("😀", 280)},
      {"the 281st letter", repeat("a", 280), repeat("a", 280) + "b", repeat("a", 280)},
      {"accented letters count once", "", repeat("é", 281), repeat("é", 280)},
      {"at the limit", "", repeat("ب", 280), repeat("ب", 280)},
  };
  for (const auto& c : cases) {
    auto out = limit.formatEditUpdate({c.old, {}}, {c.typed, ui::TextSelection::collapsed(3)});
    EXPECT_EQ(out.text, c.want) << c.what;
    // The caret goes in at 3 and must come out at 280, the end of the cut text counted in code
    // points, for emoji as well as for letters. The row already at the limit isn't cut, so its
    // caret is not checked here.
    if (c.typed != c.want) EXPECT_EQ(out.selection, ui::TextSelection::collapsed(280)) << c.what;
  }
  // An edit within the limit keeps its own caret.
  EXPECT_EQ(limit.formatEditUpdate({}, {"abc", ui::TextSelection::collapsed(1)}).selection,
            ui::TextSelection::collapsed(1));
}

}  // namespace
}  // namespace tessarin
