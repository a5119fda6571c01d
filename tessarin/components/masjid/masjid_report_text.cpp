/*
 * Turns a report's target, stance and JSON claim into the localized sentences the user reads, and
 * fills the thanks page's data from them. Claims are read leniently: a missing or wrongly typed
 * field counts as absent, and a claim that fits no wording gives no statement rather than an
 * error. Time reports go through the target and its listed iqamah, while other facts go through a
 * "kind:rest" string. Both thanks builders ask for the statement first, then wrap it in a saved
 * line, with empty text standing in when there is none. Day words depend on the moment the text
 * object was built with.
 */
#include "tessarin/components/masjid/masjid_report_text.h"

#include <cmath>

#include "platform/intl.h"
#include "tessarin/backend/managers/masjid/masjid_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/l10n/formatting_locale.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localized_text.h"
#include "tessarin/widgets/view_helpers.h"
#include "ui/widgets/provider.h"

namespace tessarin {
namespace {

// The wall-clock midnight of a "YYYY-MM-DD" day; none for another text.
std::optional<core::DateTime> dayDate(std::string_view day) {
  // The parser gives whole days counted from the epoch, so multiplying by the 86,400,000 ms in a
  // day lands exactly on midnight: day 1 becomes 1970-01-02 00:00. It is built as UTC so that no
  // zone shift can move the calendar day.
  auto days = parseReportIsoDay(day);
  if (!days) return std::nullopt;
  return core::DateTime::fromMillisecondsSinceEpoch(*days * 86'400'000, true);
}

// These words are the selector keys handed to the localized receipt and saved lines, not text to
// show, so they must not be translated and must match the cases in the messages.
std::string_view dayChoice(MasjidReportText::DayKind kind) {
  switch (kind) {
    case MasjidReportText::DayKind::today: return "today";
    case MasjidReportText::DayKind::yesterday: return "yesterday";
    case MasjidReportText::DayKind::other: break;
  }
  return "other";
}

// A claim that is no object, a missing key and a value that is not a string all come back as empty
// text, so callers test for empty alone and cannot tell these cases apart.
std::string stringAt(const core::Json& claim, const char* key) {
  if (!claim.is_object()) return {};
  auto it = claim.find(key);
  return it != claim.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Accepts JSON integers only: 60 is read, while 60.0 or "60" gives none.
std::optional<int> intAt(const core::Json& claim, const char* key) {
  if (!claim.is_object()) return std::nullopt;
  auto it = claim.find(key);
  if (it == claim.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<int>();
}

}  // namespace

// The debug override wins over the user's setting when it is set. Without a prayer time manager in
// the tree the flag falls back to false. The given now is what later decides between today and
// yesterday, so an object kept past midnight goes on using the old day.
MasjidReportText MasjidReportText::of(ui::BuildContext& context, core::DateTime now) {
  auto* prayers = ui::maybeRead<PrayerTimeManager>(context);
  bool military = PrayerTimeManager::militaryTimeDebugOverride().value_or(prayers && prayers->militaryTime());
  return MasjidReportText(*AppLocalizations::of(context), military, now);
}

// A day that does not parse is shown as it came. Upper-casing comes last and follows the locale,
// so it covers the whole finished label, date included.
std::string MasjidReportText::nav(std::string_view name, std::string_view day) const {
  auto date = dayDate(day);
  std::string when = date ? FormattingLocale::pattern("EEE d MMM", l10n_->localeName).format(*date) : std::string(day);
  return localeUpperCase(l10n_->masjidReportNav(name, when), l10n_->localeName);
}

std::string MasjidReportText::time(std::string_view clock) const {
  // This check must come before the fixed character positions below, which rely on two digits, a
  // separator and two digits. "18:45" gives 1*10+8 = 18 and 4*10+5 = 45; other text is returned
  // unchanged.
  if (!isReportClockTime(clock)) return std::string(clock);
  int h = (clock[0] - '0') * 10 + (clock[1] - '0');
  int m = (clock[3] - '0') * 10 + (clock[4] - '0');
  // The date is only a carrier for the hour and minute.
  return formatPrayerTimeForDisplay(militaryTime_, core::DateTime::utc(2000, 1, 1, h, m));
}

// The weekday is filled in whatever the kind is; for a day that does not parse it holds the raw
// text instead.
MasjidReportText::Day MasjidReportText::dayOf(std::string_view day) const {
  auto date = dayDate(day);
  if (!date) return {std::string(day), DayKind::other};
  Day out{FormattingLocale::pattern("EEEE", l10n_->localeName).format(*date), DayKind::other};
  // The offset counts how many calendar days the date lies before now: 0 is today, 1 is yesterday.
  // Older days and future ones keep the kind "other" and are told by their weekday.
  int offset = MasjidLocalClock::calendarDayOffset(*date, now_);
  if (offset == 0) out.kind = DayKind::today;
  if (offset == 1) out.kind = DayKind::yesterday;
  return out;
}

std::string MasjidReportText::receiptLine(std::string_view statement, std::string_view day) const {
  Day d = dayOf(day);
  return l10n_->masjidReportReceiptLine(dayChoice(d.kind), statement, d.weekday);
}

std::string MasjidReportText::savedLine(std::string_view statement, std::string_view day) const {
  Day d = dayOf(day);
  return l10n_->masjidReportSavedLine(dayChoice(d.kind), statement, d.weekday);
}

// Wordings are tried from the most exact to the vaguest: not held, another congregation, a claimed
// time, about an hour off, then merely later or earlier than the listed time. With 18:45 listed, a
// claim of "later" with time "19:00" reads as at 19:00; with approx_minutes 60 and no time it
// reads as an hour later; with neither it reads as later than 18:45.
std::optional<std::string> MasjidReportText::statement(const MasjidReportTarget& target, ReportStance stance,
                                                       const core::Json& claim) const {
  const auto& l = *l10n_;
  const std::string& label = target.label;
  bool session = target.session.has_value();
  const auto& listed = target.iqamah;
  // A confirmation is worded from the target alone and never looks at the claim. With no listed
  // iqamah, what is confirmed is that there is none.
  if (stance == ReportStance::confirm) {
    if (!listed) return l.masjidReportStmtNoIqamaHere(label);
    return session ? l.masjidReportStmtJumuahAt(label, time(*listed)) : l.masjidReportStmtAt(label, time(*listed));
  }
  if (!claim.is_object()) return std::nullopt;
  std::string change = stringAt(claim, "change");
  std::string claimed = stringAt(claim, "time");
  if (change == "not_held") return session ? l.masjidReportStmtJumuahNotHeld(label) : l.masjidReportStmtNotHeld(label);
  if (change == "additional" && !claimed.empty()) {
    // "Another" only makes sense beside a listed time, so without one the claimed time is stated
    // plainly.
    if (!listed) return l.masjidReportStmtAt(label, time(claimed));
    return session ? l.masjidReportStmtJumuahAnother(time(claimed)) : l.masjidReportStmtAnother(label, time(claimed));
  }
  if (!claimed.empty())
    return session ? l.masjidReportStmtJumuahAt(label, time(claimed)) : l.masjidReportStmtAt(label, time(claimed));
  bool later = change == "later";
  // The hour wording does not quote the listed time, so it has to stay above the check that gives
  // up when nothing is listed.
  if (intAt(claim, "approx_minutes") == 60) {
    if (session) return later ? l.masjidReportStmtJumuahHourLater(label) : l.masjidReportStmtJumuahHourEarlier(label);
    return later ? l.masjidReportStmtHourLater(label) : l.masjidReportStmtHourEarlier(label);
  }
  if (!listed) return std::nullopt;
  std::string shown = time(*listed);
  if (session)
    return later ? l.masjidReportStmtJumuahLaterThan(label, shown) : l.masjidReportStmtJumuahEarlierThan(label, shown);
  return later ? l.masjidReportStmtLaterThan(label, shown) : l.masjidReportStmtEarlierThan(label, shown);
}

std::string MasjidReportFactText::window(AccessWindow w) const {
  const auto& l = *l10n_;
  switch (w) {
    case AccessWindow::fajr: return l.fajr();
    case AccessWindow::dhuhr: return l.dhuhr();
    case AccessWindow::asr: return l.asr();
    case AccessWindow::maghrib: return l.maghrib();
    case AccessWindow::isha: return l.isha();
    case AccessWindow::jumuah: return l.masjidJumuah();
    case AccessWindow::between: break;
  }
  return l.masjidReportBetweenPrayers();
}

// The fact is split at its first colon: "amenity:wudu" gives the kind "amenity" and the rest
// "wudu", while a fact without a colon is all kind with an empty rest. Unknown kinds and unknown
// claim values give none.
std::optional<std::string> MasjidReportFactText::factStatement(std::string_view fact, ReportStance stance,
                                                               const core::Json& claim,
                                                               std::string_view mosqueName) const {
  const auto& l = *l10n_;
  size_t colon = fact.find(':');
  std::string_view kind = fact.substr(0, colon);
  std::string_view rest = colon == std::string_view::npos ? std::string_view() : fact.substr(colon + 1);
  bool confirm = stance == ReportStance::confirm;
  if (kind == "access") {
    std::string found = stringAt(claim, "finding");
    std::optional<std::string> finding;
    if (found == "locked") finding = l.masjidReportStmtAccessLocked();
    if (found == "closed_sign") finding = l.masjidReportStmtAccessSign();
    if (found == "boarded_up") finding = l.masjidReportStmtAccessBoarded();
    if (found == "different_org") finding = l.masjidReportStmtAccessOtherOrg();
    std::optional<AccessWindow> win;
    // The rest is matched against each window's wire name, so a window added to the enum must be
    // added to this list too, or its reports get no statement.
    for (auto w : {AccessWindow::fajr, AccessWindow::dhuhr, AccessWindow::asr, AccessWindow::maghrib, AccessWindow::isha,
                   AccessWindow::jumuah, AccessWindow::between})
      if (wire(w) == rest) win = w;
    // An access statement needs both halves, what was found and when; the stance plays no part
    // here.
    if (!finding || !win) return std::nullopt;
    // This window has a sentence of its own, since the "around" wording expects the name of a
    // prayer.
    if (*win == AccessWindow::between) return l.masjidReportStmtAccessBetween(*finding);
    return l.masjidReportStmtAccessAround(*finding, window(*win));
  }
  if (kind == "status") {
    if (confirm) return l.masjidReportStmtStatusOpen(mosqueName);
    std::string s = stringAt(claim, "status");
    if (s == "closed_temporarily") return l.masjidReportStmtStatusClosedNow(mosqueName);
    if (s == "closed_permanently") return l.masjidReportStmtStatusClosedGood(mosqueName);
    if (s == "moved") return l.masjidReportStmtStatusMoved(mosqueName);
    if (s == "not_here") return l.masjidReportStmtStatusNotHere();
    if (s == "not_public") return l.masjidReportStmtStatusNotPublic(mosqueName);
    return std::nullopt;
  }
  if (kind == "address") {
    if (confirm) return l.masjidReportStmtAddressRight();
    std::string issue = stringAt(claim, "issue");
    if (issue == "street") return l.masjidReportStmtIssueStreet();
    if (issue == "postcode") return l.masjidReportStmtIssuePostcode();
    if (issue == "area") return l.masjidReportStmtIssueArea();
    if (issue == "elsewhere") return l.masjidReportStmtIssueElsewhere();
    if (issue == "other") return l.masjidReportStmtIssueOther();
    return std::nullopt;
  }
  if (kind == "amenity") {
    std::string present = stringAt(claim, "present");
    bool yes = present == "yes", no = present == "no";
    if (rest == "wudu" && (yes || no)) return yes ? l.masjidReportStmtWuduYes() : l.masjidReportStmtWuduNo();
    // The negative answer here is "not_found", not "no" as for the other amenities; a plain "no"
    // gives no statement.
    if (rest == "sisters_area") {
      if (yes) return l.masjidReportStmtSistersYes();
      if (present == "not_found") return l.masjidReportStmtSistersNotFound();
      return std::nullopt;
    }
    if (rest == "parking" && (yes || no)) return yes ? l.masjidReportStmtParkingYes() : l.masjidReportStmtParkingNo();
    if (rest == "step_free" && (yes || no))
      return yes ? l.masjidReportStmtStepFreeYes() : l.masjidReportStmtStepFreeNo();
    return std::nullopt;
  }
  if (kind == "pin") {
    if (confirm) return l.masjidReportStmtPinRight();
    // For an unconfirmed pin the mere presence of a claim object decides: with one the entrance is
    // "here", without one the pin is only said to be wrong.
    return claim.is_object() ? l.masjidReportStmtPinHere() : l.masjidReportStmtPinWrong();
  }
  return std::nullopt;
}

std::string MasjidReportFactText::locationAttached(double metres) const {
  // Rounding comes before the comparison so that metres never show as 1000: 999.4 reads as 999
  // metres, while 999.6 rounds to 1000 and goes to the kilometre form as 1. There 1260 metres
  // becomes 1.3.
  double n = std::round(metres);
  if (n < 1000) return l10n_->masjidReportLocationAttached(int64_t(n));
  const std::string& locale = l10n_->localeName;
  std::string km = platform::NumberFormat::pattern("0.#", locale, FormattingLocale::digitsFor(locale)).format(metres / 1000);
  return l10n_->masjidReportLocationAttachedKm(km);
}

// Adds a word joiner (U+2060) after each hyphen so that a title does not wrap there. Going byte by
// byte does not split other characters, because in UTF-8 the hyphen's byte never occurs inside a
// longer sequence. The 8 spare bytes hold two joiners of 3 bytes each; more just make the string
// grow.
std::string reportTitleName(std::string_view name) {
  std::string out;
  out.reserve(name.size() + 8);
  for (char c : name) {
    out += c;
    if (c == '-') out += "\u2060";
  }
  return out;
}

// The body must not be null, as it is read at once. The day shown and kept is the target's, not
// the day of sending.
MasjidReportThanks MasjidReportThanks::forTime(const MasjidReportBodyPtr& body, std::string_view mosqueName,
                                               const PendingReport& pending, const MasjidReportTarget& target,
                                               const MasjidReportText& text) {
  core::Json claim = body->claimWire();
  auto statement = text.statement(target, body->stance(), claim);
  MasjidReportThanks t;
  t.body = body;
  t.pending = pending;
  t.day = target.day;
  t.headline = text.savedLine(statement.value_or(""), target.day);
  std::string claimed = stringAt(claim, "time");
  // The listed time is added only when the claim puts another time in its place, such as 19:00
  // claimed against 18:45 listed. An additional congregation leaves the listed one standing, so
  // nothing is contrasted.
  if (target.iqamah && !claimed.empty() && stringAt(claim, "change") != "additional")
    t.headline += " " + text.l10n().masjidReportWeShow(text.time(*target.iqamah));
  t.subLine = text.l10n().masjidReportHelpsTimes(mosqueName);
  // A confirmation is asked only for its basis; other stances are asked for scope as well.
  if (body->stance() != ReportStance::confirm) t.refinements.insert(MasjidReportRefine::scope);
  t.refinements.insert(MasjidReportRefine::basis);
  return t;
}

MasjidReportThanks MasjidReportThanks::forFact(const MasjidReportBodyPtr& body, std::string_view mosqueName,
                                               std::string day, const PendingReport& pending,
                                               const MasjidReportText& text, std::optional<std::string> attached,
                                               std::optional<MasjidReportHelp> help,
                                               std::set<MasjidReportRefine> refinements) {
  const auto& l = text.l10n();
  MasjidReportThanks t;
  t.body = body;
  t.pending = pending;
  t.day = std::move(day);
  t.refinements = std::move(refinements);
  t.help = std::move(help);
  t.attached = std::move(attached);
  // Notes must leave before the statement is built: they get a fixed headline and the line about
  // privacy, while the day, refinements, help and attached text set above still apply to them.
  if (dynamic_cast<const NoteReport*>(body.get())) {
    t.headline = l.masjidReportSavedNote();
    t.subLine = l.masjidReportNotesPrivate();
    return t;
  }
  auto statement = MasjidReportFactText(l).factStatement(body->fact(), body->stance(), body->claimWire(), mosqueName);
  t.headline = l.masjidReportSavedPlain(statement.value_or(""));
  t.subLine = l.masjidReportHelpsDetails(mosqueName);
  return t;
}

}  // namespace tessarin
