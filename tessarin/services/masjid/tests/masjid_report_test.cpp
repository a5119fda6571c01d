/*
 * Pins down what a masjid report accepts and sends. A body, such as a confirmation, a dispute or a
 * note, is built first and refuses bad values of its own; the envelope then adds the masjid, the
 * observed day and a note, checks what depends on both, and writes the wire form. The later tests
 * turn a day's timetable into rows and ask which prayer a clock time, in minutes since midnight,
 * points to. Bodies are shared pointers, so comparing two asks whether they are the same object.
 */
#include "tessarin/services/masjid/masjid_report.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "core/json.h"
#include "tessarin/services/masjid/masjid_report_day.h"

namespace tessarin {
namespace {

using core::ArgumentError;
using core::Json;

// The argument error `f` throws, as "<name>: <message>".
template <class F>
std::string refusal(F f) {
  // Other exception types pass through and fail the calling test, so an unrelated error is not
  // mistaken for a refusal.
  try {
    f();
  } catch (const ArgumentError& e) {
    return e.name() + ": " + e.message();
  }
  return "accepted";
}

MasjidReportBodyPtr note(const std::string& text) { return std::make_shared<NoteReport>(text); }
MasjidReportBodyPtr asr() { return IqamahReport::confirm(MasjidPrayer::asr, "15:30", "15:12"); }

TEST(MasjidReportEnvelope, TheObservedDayMustBeReal) {
  EXPECT_EQ(refusal([] { MasjidReport(asr(), "m", "2024-02-29"); }), "accepted");
  // Refused in turn: a day missing from a non-leap year, month 13, missing zero padding,
  // full-width digits that are not ASCII, and a trailing space that is not trimmed away.
  for (const char* bad : {"2023-02-29", "2025-13-01", "2025-3-7", "２０２５-03-07", "2025-03-07 "})
    EXPECT_EQ(refusal([&] { MasjidReport(asr(), "m", bad); }), "observedOn: must be a real YYYY-MM-DD date") << bad;
  // One body serves both dates: 2025-03-06 is a Thursday and 2025-03-07 a Friday, so the refusal
  // comes from the envelope, where body and date first meet.
  auto jumuah = JumuahReport::confirm(1, "13:15");
  EXPECT_EQ(refusal([&] { MasjidReport(jumuah, "m", "2025-03-06"); }), "observedOn: Jumuah only happens on a Friday");
  EXPECT_EQ(refusal([&] { MasjidReport(jumuah, "m", "2025-03-07"); }), "accepted");
}

TEST(MasjidReportEnvelope, NotesAreTrimmedAndCountedInCodePoints) {
  std::string emoji;
  // This emoji is one code point but four UTF-8 bytes, so 280 of them take 1120 bytes. A limit on
  // bytes would refuse text that must pass.
  for (int i = 0; i < 280; ++i) emoji += "😀";
  EXPECT_EQ(MasjidReport(asr(), "m", "2025-03-07", emoji).note(), emoji);
  EXPECT_EQ(refusal([&] { MasjidReport(asr(), "m", "2025-03-07", emoji + "😀"); }), "note: must be at most 280 chars");
  // Text that trims to nothing becomes an absent note, whereas a note report with blank text is
  // refused. There a no-break space counts as blank too.
  EXPECT_EQ(MasjidReport(asr(), "m", "2025-03-07", "   \t").note(), std::nullopt);
  EXPECT_EQ(MasjidReport(asr(), "m", "2025-03-07", "  doors open  ").note(), "doors open");
  EXPECT_EQ(MasjidReport(note("  wet floor "), "m", "2025-03-07").note(), "wet floor");
  EXPECT_EQ(refusal([] { MasjidReport(note("x"), "m", "2025-03-07", "y"); }), "note: a note report carries its own");
  EXPECT_EQ(refusal([] { note(" \u00a0 "); }), "text: must not be blank");
}

TEST(MasjidReportEnvelope, TheWireOfAFreshPinConfirmation) {
  MasjidReport r(PinReport::confirm(51.5, -0.12), "lon-al-furqan", "2025-03-07");
  Json w = r.toWire("reporter-id");
  // Absent fields are written as null rather than left out, so the size is 12 even here. The dump
  // is compared as text, which fixes the key order as well.
  EXPECT_EQ(w.size(), 12u);
  EXPECT_EQ(w.dump(), R"({"report_id":")" + r.reportId() +
                          R"(","reporter":"reporter-id","masjid_id":"lon-al-furqan","fact":"pin","v":1,"stance":"confirm",)"
                          R"("observed_on":"2025-03-07","basis":null,"on_site":null,"note":null,"shown":{"lat":51.5,"lng":-0.12},)"
                          R"("claim":null})");
  EXPECT_EQ(r.reportId().size(), 36u);
  EXPECT_EQ(refusal([] { PinReport::dispute(91, 0); }), "shownLat: out of range");
  EXPECT_EQ(refusal([] { PinReport::dispute(0, 0, MasjidPoint{0, 181}); }), "proposal.lng: out of range");
  // Comparisons with NaN are false, so a check for values below the minimum or above the maximum
  // would let it through. The check has to ask whether the value lies inside.
  EXPECT_EQ(refusal([] { PinReport::confirm(std::nan(""), 0); }), "shownLat: out of range");
  EXPECT_EQ(PinReport::dispute(1, 2)->stance(), ReportStance::dispute);
  EXPECT_TRUE(PinReport::dispute(1, 2)->claimWire().is_null());
}

TEST(MasjidReportBodies, StanceKeysByMemory) {
  // Access and iqamah keys end in the observed day, so the same finding on another day gets
  // another key. Amenity, address and status keys leave the day out, and a note has no key.
  EXPECT_EQ(std::make_shared<AccessReport>(AccessWindow::isha, AccessFinding::locked)->stanceKey("2025-03-07"),
            "access:isha@2025-03-07");
  auto wudu = std::make_shared<AmenityReport>("wudu", AmenityPresence::notFound);
  EXPECT_EQ(wudu->stanceKey("2025-03-07"), "amenity:wudu");
  EXPECT_EQ(wudu->stance(), ReportStance::inform);
  EXPECT_EQ(wudu->claimWire(), (Json{{"present", "not_found"}}));
  EXPECT_EQ(note("x")->stanceKey("2025-03-07"), std::nullopt);
  EXPECT_EQ(std::make_shared<AddressReport>("12 High St")->stanceKey("2025-03-07"), "address");
  EXPECT_EQ(std::make_shared<StatusReport>()->stanceKey("2025-03-07"), "status");
  EXPECT_EQ(asr()->stanceKey("2025-03-07"), "iqamah:asr@2025-03-07");
  EXPECT_EQ(JumuahReport::confirm(2, std::nullopt)->kind(), "jumuah");
  EXPECT_EQ(refusal([] { AddressReport(""); }), "shownText: must be 1 to 300 chars");
  EXPECT_EQ(refusal([] { AddressReport(std::string(301, 'a')); }), "shownText: must be 1 to 300 chars");
  EXPECT_EQ(AddressReport(" 12 ", AddressIssue::postcode).shownWire(), (Json{{"text", " 12 "}}));
}

TEST(MasjidReportBodies, TimeClaims) {
  // The claim is valid by itself; it is refused because no iqamah is listed for it to be later
  // than. The athan of 20:00 does not count as a listed time.
  EXPECT_EQ(refusal([] { IqamahReport::dispute(TimeClaim::later(std::nullopt, 15), MasjidPrayer::isha, std::nullopt, "20:00"); }),
            "claim: nothing is listed, so the only claim is additional");
  EXPECT_EQ(refusal([] { IqamahReport::dispute(TimeClaim::notHeld(), MasjidPrayer::isha, std::nullopt, std::nullopt); }),
            "claim: nothing is listed, so the only claim is additional");
  // The wire of an additional claim lacks approx_minutes altogether, while the earlier claim
  // further down carries that key with null. The scope is unsure until one is set.
  auto extra = IqamahReport::dispute(TimeClaim::additional("21:00"), MasjidPrayer::isha, std::nullopt, "20:00");
  EXPECT_EQ(extra->claimWire(), (Json{{"change", "additional"}, {"time", "21:00"}, {"scope", "unsure"}}));
  EXPECT_EQ(extra->shownWire(), (Json{{"iqamah", nullptr}, {"athan", "20:00"}}));
  EXPECT_EQ(refusal([] { TimeClaim::later("18:05", 15); }), ": an exact time and an approximate shift conflict");
  EXPECT_EQ(refusal([] { TimeClaim::later(std::nullopt, 10); }), "approxMinutes: must be one of {5, 15, 30, 60}");
  EXPECT_EQ(TimeClaim::earlier()->claimWire(),
            (Json{{"change", "earlier"}, {"time", nullptr}, {"approx_minutes", nullptr}, {"scope", "unsure"}}));
  for (const char* ok : {"23:59", "00:00"}) EXPECT_TRUE(isReportClockTime(ok)) << ok;
  for (const char* bad : {"24:00", "7:30", "07:30 ", "07:5", "07:60"}) EXPECT_FALSE(isReportClockTime(bad)) << bad;
  EXPECT_EQ(refusal([] { IqamahReport::confirm(MasjidPrayer::fajr, "5:45", std::nullopt); }),
            "shownIqamah: must be HH:MM, 00:00 to 23:59");
  for (int s : {0, 10}) EXPECT_EQ(refusal([&] { JumuahReport::confirm(s, "13:00"); }), "session: must be 1 to 9") << s;
  for (int s : {1, 9}) EXPECT_EQ(refusal([&] { JumuahReport::confirm(s, "13:00"); }), "accepted") << s;
}

TEST(MasjidReportBodies, ScopesAndReopenings) {
  auto confirmed = asr();
  // A confirmation has no claim for a scope to apply to, so the same object comes back. A dispute
  // returns a new body and keeps the rest of its claim, here the 15 minutes.
  EXPECT_EQ(confirmed->withScope(ReportScope::today), confirmed);
  auto disputed = IqamahReport::dispute(TimeClaim::later(std::nullopt, 15), MasjidPrayer::asr, "15:30", "15:12");
  auto today = disputed->withScope(ReportScope::today);
  EXPECT_NE(today, disputed);
  EXPECT_EQ(today->claimWire()["scope"], "today");
  EXPECT_EQ(today->claimWire()["approx_minutes"], 15);

  auto closed = std::make_shared<StatusReport>(ClosureStatus::closedTemporarily);
  EXPECT_EQ(closed->claimWire(), (Json{{"status", "closed_temporarily"}, {"until", nullptr}}));
  EXPECT_EQ(refusal([&] { closed->withReopening("2025-02-30"); }), "until: must be a real YYYY-MM-DD date");
  EXPECT_EQ(closed->withReopening("2025-04-01")->claimWire()["until"], "2025-04-01");
  auto gone = std::make_shared<StatusReport>(ClosureStatus::closedPermanently);
  // A permanent closure ignores a reopening date and returns the same object, while the
  // constructor throws when given a date with a status that cannot have one.
  EXPECT_EQ(gone->withReopening("2025-04-01"), gone);
  EXPECT_EQ(gone->claimWire(), (Json{{"status", "closed_permanently"}}));
  EXPECT_EQ(refusal([] { StatusReport(ClosureStatus::moved, "2025-04-01"); }), "until: only a temporary closure has an end date");
  auto open = std::make_shared<StatusReport>();
  EXPECT_EQ(open->stance(), ReportStance::confirm);
  EXPECT_TRUE(open->claimWire().is_null());
  EXPECT_EQ(toString(ReportScope::today), "ReportScope.today");
}

TEST(MasjidReportEnvelope, RefinementsKeepOrRenewTheId) {
  MasjidReport first(IqamahReport::dispute(TimeClaim::later(), MasjidPrayer::asr, "15:30", "15:12"), "m", "2025-03-07",
                     "late");
  // Fields not named here keep their value, so the note stays. Amending in place keeps the
  // report's id; a plain amendment gets a new id but carries over earlier refinements such as the
  // basis.
  MasjidReport inPlace = first.amendedInPlace({.basis = ReportBasis::sawBoard, .scope = ReportScope::ongoing});
  EXPECT_EQ(inPlace.reportId(), first.reportId());
  EXPECT_EQ(inPlace.toWire("r")["basis"], "saw_board");
  EXPECT_EQ(inPlace.toWire("r")["claim"]["scope"], "ongoing");
  EXPECT_EQ(inPlace.note(), "late");
  MasjidReport copy = inPlace.amended({.note = "much later"});
  EXPECT_NE(copy.reportId(), first.reportId());
  EXPECT_EQ(copy.basis(), ReportBasis::sawBoard);
  EXPECT_EQ(copy.note(), "much later");
  MasjidReport n(note("hello"), "m", "2025-03-07");
  // The text belongs to the body, so this note is ignored, not refused as in the constructor.
  EXPECT_EQ(n.amendedInPlace({.note = "other"}).note(), "hello");
}

std::array<std::string, 6> kNames = {"Fajr", "Sunrise", "Dhuhr", "Asr", "Maghrib", "Isha"};
std::string sessionName(int i, int n) { return n == 1 ? "Jumuah" : "Jumuah " + std::to_string(i); }

// The arrays do not line up: athan has six entries with sunrise at index 1, iqamah has five
// without it. Dhuhr is therefore athan[2] but iqamah[1].
MasjidDay dayWith(std::array<std::optional<std::string>, 6> athan, std::array<std::optional<std::string>, 5> iqamah,
                  std::vector<std::string> jummah = {}) {
  MasjidDay d;
  d.date = "x";
  d.athan = athan;
  d.iqamah = iqamah;
  d.jummah = std::move(jummah);
  return d;
}

const MasjidDay kFriday = dayWith({"05:10", "06:40", "12:50", "15:40", "18:00", "19:30"},
                                  {"05:30", "13:30", "15:45", "18:05", "19:45"}, {"13:15", "14:30"});

std::vector<std::string> labels(const std::vector<MasjidReportTarget>& ts) {
  std::vector<std::string> out;
  for (const auto& t : ts) out.push_back(t.label + (t.iqamah ? "@" + *t.iqamah : ""));
  return out;
}

TEST(MasjidReportDayTargets, AFridayWithTwoSessions) {
  auto day = MasjidReportDay::of(core::DateTime::utc(2025, 3, 14), kFriday, sessionName, kNames);
  EXPECT_EQ(labels(day.rows()), (std::vector<std::string>{"Fajr@05:30", "Dhuhr", "Jumuah 1@13:15", "Jumuah 2@14:30",
                                                          "Asr@15:45", "Maghrib@18:05", "Isha@19:45"}));
  auto slots = day.slots();
  EXPECT_TRUE(slots[1].dhuhrToo);
  EXPECT_FALSE(slots[2].dhuhrToo);
  EXPECT_EQ(slots[2].target.fact(), "jumuah:1");
  EXPECT_EQ(day.rows()[2].athan, std::nullopt);
  EXPECT_EQ(day.defaultTarget(13 * 60 + 20).label, "Jumuah 1");
  // At 12:55 the Dhuhr athan of 12:50 has passed and no session has begun, yet the first session
  // is chosen over Dhuhr.
  EXPECT_EQ(day.defaultTarget(12 * 60 + 55).label, "Jumuah 1");
  EXPECT_EQ(day.passedWindows(13 * 60 + 20), (std::vector<AccessWindow>{AccessWindow::fajr, AccessWindow::jumuah, AccessWindow::between}));
  // The same timetable on a Thursday.
  auto thursday = MasjidReportDay::of(core::DateTime::utc(2025, 3, 13), kFriday, sessionName, kNames);
  // Away from Friday the session times are dropped and Dhuhr regains its iqamah of 13:30.
  EXPECT_EQ(labels(thursday.rows()),
            (std::vector<std::string>{"Fajr@05:30", "Dhuhr@13:30", "Asr@15:45", "Maghrib@18:05", "Isha@19:45"}));
  EXPECT_TRUE(thursday.sessions.empty());
  EXPECT_EQ(thursday.rows()[1].confirm()->shownWire(), (Json{{"iqamah", "13:30"}, {"athan", "12:50"}}));
}

TEST(MasjidReportDayTargets, ClockRules) {
  auto day = MasjidReportDay::of(core::DateTime::utc(2025, 3, 13), kFriday, sessionName, kNames);
  EXPECT_EQ(day.witness(17 * 60)->label, "Asr");  // 75 minutes after 15:45
  // 17:16 is 91 minutes after 15:45, too late to count as a witness of that prayer. The default
  // target still exists, because it falls back on the last athan.
  EXPECT_EQ(day.witness(17 * 60 + 16), std::nullopt);
  EXPECT_EQ(day.defaultTarget(17 * 60 + 16).label, "Asr");  // the last athan passed
  EXPECT_EQ(day.defaultTarget(4 * 60).label, "Fajr");
  // An iqamah in the current minute is no longer next, and after the day's last one nothing rolls
  // over to tomorrow.
  EXPECT_EQ(day.nextIqama(15 * 60 + 45)->label, "Maghrib");
  EXPECT_EQ(day.nextIqama(20 * 60), std::nullopt);
  auto tie = MasjidReportDay::of(core::DateTime::utc(2025, 3, 13),
                                 dayWith({}, {std::nullopt, std::nullopt, std::nullopt, "18:00", "18:40"}), sessionName,
                                 kNames);
  // 18:20 lies 20 minutes after Maghrib at 18:00 and 20 before Isha at 18:40; the tie goes to the
  // earlier prayer.
  EXPECT_EQ(tie.nowWindow(18 * 60 + 20), AccessWindow::maghrib);
  auto unpadded = MasjidReportDay::of(core::DateTime::utc(2025, 3, 13), dayWith({"5:10"}, {"5:45"}), sessionName, kNames);
  // A time without its leading zero is treated as absent, not repaired. At 06:00, 15 minutes after
  // 5:45, the window is therefore between and not Fajr.
  EXPECT_EQ(unpadded.rows()[0].iqamah, std::nullopt);
  EXPECT_EQ(unpadded.rows()[0].athan, std::nullopt);
  EXPECT_EQ(unpadded.nowWindow(6 * 60), AccessWindow::between);
  EXPECT_EQ(unpadded.passedWindows(23 * 60), std::vector<AccessWindow>{AccessWindow::between});
}

}  // namespace
}  // namespace tessarin
