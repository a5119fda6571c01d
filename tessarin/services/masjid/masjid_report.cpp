/*
 * Builds mosque reports and turns them into the JSON that is sent. A claim goes into a body, the
 * body into a MasjidReport, and toWire() reads the finished report. Rules are checked in
 * constructors and in the dispute factories, which throw ArgumentError, so a refinement that
 * rebuilds an object passes the constructor checks again. Refinements run from amended() or
 * amendedInPlace() through refined() to the body and, for time reports, on to the claim; the
 * objects they start from stay unchanged. The text helpers measure and trim UTF-8 by code point
 * rather than by byte.
 */
#include "tessarin/services/masjid/masjid_report.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cmath>

#include "core/civil.h"
#include "core/errors.h"
#include "core/json.h"
#include "platform/crypto.h"

namespace tessarin {
namespace {

using core::ArgumentError;
using core::Json;

// Both limits count code points, not bytes. The error texts below repeat the numbers, so a new
// limit has to be changed there too.
constexpr size_t kMaxNote = 280, kMaxAddress = 300;

// Both branches are spelled as Json because the conditional operator needs one common type. The
// key stays in the object with null when the value is absent.
Json reportOrNull(const std::optional<std::string>& v) { return v ? Json(*v) : Json(nullptr); }

// Hands the value back so that a constructor can check and store it in one member initializer.
std::string clockTime(const std::string& value, const char* argument) {
  if (!isReportClockTime(value)) throw ArgumentError("must be HH:MM, 00:00 to 23:59", argument, value);
  return value;
}

std::optional<std::string> optionalClockTime(const std::optional<std::string>& value, const char* argument) {
  if (!value) return std::nullopt;
  return clockTime(*value, argument);
}

// One digit at most, so the fact key of a Friday session runs from "jumuah:1" to "jumuah:9".
void checkSession(int session) {
  if (session < 1 || session > 9) throw ArgumentError("must be 1 to 9", "session", std::to_string(session));
}

// Nothing listed: only an additional congregation can be claimed.
void claimFor(const std::optional<std::string>& shown, const std::shared_ptr<const TimeClaim>& claim) {
  // Without this check a dispute with a null claim would build a report whose stance() reads
  // confirm, since the stance is derived from the claim pointer.
  if (!claim) throw ArgumentError("a dispute needs a claim", "claim");
  if (!shown && !dynamic_cast<const AdditionalJamaat*>(claim.get()))
    throw ArgumentError("nothing is listed, so the only claim is additional", "claim");
}

// Neither value is fine and means the size of the shift is unknown. With a time of "13:30" and 15
// minutes it throws for the conflict; with 15 alone it passes; with 20 alone it throws for the
// value.
void checkShift(const std::optional<std::string>& time, std::optional<int> minutes) {
  if (!minutes) return;
  if (time) throw ArgumentError("an exact time and an approximate shift conflict");
  if (*minutes != 5 && *minutes != 15 && *minutes != 30 && *minutes != 60)
    throw ArgumentError("must be one of {5, 15, 30, 60}", "approxMinutes", std::to_string(*minutes));
}

double coordinate(double value, double limit, const char* argument) {
  // NaN needs its own test because each comparison with it is false, so it would slip through the
  // range check. The limits themselves are accepted: 90 passes as a latitude, 90.5 does not.
  if (std::isnan(value) || value < -limit || value > limit) throw ArgumentError("out of range", argument, std::to_string(value));
  return value;
}

// Trims before counting, so 280 letters with spaces around them still pass. A blank text comes
// back empty without an error, and the caller decides: NoteReport rejects it, MasjidReport treats
// it as no note.
std::string checkedNote(const std::string& text) {
  std::string t = trimmedText(text);
  if (codePointCount(t) > kMaxNote) throw ArgumentError("must be at most 280 chars", "note", text);
  return t;
}

std::string isoDayOrThrow(const std::string& day, const char* argument) {
  if (!parseReportIsoDay(day)) throw ArgumentError("must be a real YYYY-MM-DD date", argument, day);
  return day;
}

}  // namespace

// --- names ---

std::string_view name(ReportStance v) {
  switch (v) {
    case ReportStance::confirm: return "confirm";
    case ReportStance::dispute: return "dispute";
    case ReportStance::inform: return "inform";
  }
  // Reached only by a value outside the enumerators, such as a bad cast. The switch has no
  // default, so a compiler can warn when a new enumerator lacks a case; the other switches here
  // follow the same pattern.
  return "confirm";
}

std::string_view name(ReportScope v) {
  switch (v) {
    case ReportScope::unsure: return "unsure";
    case ReportScope::today: return "today";
    case ReportScope::ongoing: return "ongoing";
  }
  return "unsure";
}

std::string_view name(AddressIssue v) {
  switch (v) {
    case AddressIssue::street: return "street";
    case AddressIssue::postcode: return "postcode";
    case AddressIssue::area: return "area";
    case AddressIssue::elsewhere: return "elsewhere";
    case AddressIssue::other: return "other";
  }
  return "other";
}

std::string_view name(MasjidPrayer v) {
  switch (v) {
    case MasjidPrayer::fajr: return "fajr";
    case MasjidPrayer::dhuhr: return "dhuhr";
    case MasjidPrayer::asr: return "asr";
    case MasjidPrayer::maghrib: return "maghrib";
    case MasjidPrayer::isha: return "isha";
  }
  return "fajr";
}

// These texts go out in the report, so renaming an enumerator must leave them as they are.
std::string_view wire(ReportBasis v) {
  switch (v) {
    case ReportBasis::prayedThere: return "prayed_there";
    case ReportBasis::sawBoard: return "saw_board";
    case ReportBasis::printedTimetable: return "printed_timetable";
    case ReportBasis::announcement: return "announcement";
    case ReportBasis::heardFromSomeone: return "heard_from_someone";
  }
  return "prayed_there";
}

std::string_view wire(AccessWindow v) {
  switch (v) {
    case AccessWindow::fajr: return "fajr";
    case AccessWindow::dhuhr: return "dhuhr";
    case AccessWindow::asr: return "asr";
    case AccessWindow::maghrib: return "maghrib";
    case AccessWindow::isha: return "isha";
    case AccessWindow::jumuah: return "jumuah";
    case AccessWindow::between: return "between";
  }
  return "between";
}

std::string_view wire(AccessFinding v) {
  switch (v) {
    case AccessFinding::locked: return "locked";
    case AccessFinding::closedSign: return "closed_sign";
    case AccessFinding::boardedUp: return "boarded_up";
    case AccessFinding::differentOrg: return "different_org";
  }
  return "locked";
}

std::string_view wire(AmenityPresence v) {
  switch (v) {
    case AmenityPresence::yes: return "yes";
    case AmenityPresence::no: return "no";
    case AmenityPresence::notFound: return "not_found";
  }
  return "yes";
}

std::string_view wire(ClosureStatus v) {
  switch (v) {
    case ClosureStatus::closedTemporarily: return "closed_temporarily";
    case ClosureStatus::closedPermanently: return "closed_permanently";
    case ClosureStatus::moved: return "moved";
    case ClosureStatus::notHere: return "not_here";
    case ClosureStatus::notPublic: return "not_public";
  }
  return "moved";
}

std::optional<ReportStance> reportStanceNamed(std::string_view n) {
  // Compares against name(), so both directions share one spelling. The match is exact and
  // case-sensitive, and a new stance has to be added to this list to be found.
  for (ReportStance s : {ReportStance::confirm, ReportStance::dispute, ReportStance::inform}) {
    if (name(s) == n) return s;
  }
  return std::nullopt;
}

std::string toString(ReportScope v) { return "ReportScope." + std::string(name(v)); }
std::string toString(ReportStance v) { return "ReportStance." + std::string(name(v)); }
std::string toString(MasjidReportEntry v) {
  // Indexed by the enumerator's value, so the order must match the declaration in the header: row
  // is 2 and gives "MasjidReportEntry.row". Reordering or inserting an enumerator means changing
  // this array as well; the two functions below depend on order in the same way.
  static const char* n[] = {"pill", "receipt", "row"};
  return std::string("MasjidReportEntry.") + n[int(v)];
}
std::string toString(MasjidReportSurface v) {
  static const char* n[] = {"nearby", "preview", "saved"};
  return std::string("MasjidReportSurface.") + n[int(v)];
}
std::string toString(MasjidReportRefine v) {
  static const char* n[] = {"addressText", "basis", "reopening", "scope"};
  return std::string("MasjidReportRefine.") + n[int(v)];
}

// --- helpers ---

bool isReportClockTime(std::string_view t) {
  // Exactly five bytes, so "5:45" fails and a time has to be zero-padded before it goes into a
  // claim or body. The length test also comes first to keep the indexing below within the text.
  if (t.size() != 5 || t[2] != ':') return false;
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (!digit(t[0]) || !digit(t[1]) || !digit(t[3]) || !digit(t[4])) return false;
  int h = (t[0] - '0') * 10 + (t[1] - '0');
  // The tens digit of the minute is enough, since t[3] and t[4] are already known to be digits:
  // "12:60" fails on '6', "23:59" passes, and "24:00" fails on the hour.
  return h <= 23 && t[3] <= '5';
}

std::optional<int64_t> parseReportIsoDay(std::string_view s) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
  // Checked before num() runs, because num() subtracts '0' without looking and would turn other
  // characters into wrong numbers.
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
  }
  auto num = [&](size_t at, size_t n) {
    int v = 0;
    for (size_t i = at; i < at + n; ++i) v = v * 10 + (s[i] - '0');
    return v;
  };
  int y = num(0, 4), m = num(5, 2), d = num(8, 2);
  int64_t days = core::civil::daysFromCivil(y, m, d);
  // The round trip rejects days that are not in the calendar. "2023-02-30" has the right shape,
  // but no day number converts back to 30 February, so the parts differ and the result is none.
  auto back = core::civil::civilFromDays(days);
  if (back.year != y || back.month != m || back.day != d) return std::nullopt;
  return days;
}

size_t codePointCount(std::string_view text) {
  size_t n = 0;
  // Counts each byte except UTF-8 continuation bytes (binary 10xxxxxx). "é" is C3 A9: C3 counts,
  // A9 does not, which gives 1.
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

std::string trimmedText(std::string_view text) {
  auto space = [](UChar32 c) { return u_isUWhiteSpace(c) != 0; };
  int32_t len = int32_t(text.size()), begin = 0, end = len;
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  while (begin < end) {
    int32_t i = begin;
    UChar32 c;
    // U8_NEXT moves i past one whole code point, and begin follows only once that was white space,
    // so the cut never splits a character. A negative c marks ill-formed bytes, which end the
    // trimming and stay in the text.
    U8_NEXT(s, i, len, c);
    if (c < 0 || !space(c)) break;
    begin = i;
  }
  // For a text of nothing but white space begin has already reached end, so this loop is skipped
  // and the result is empty. Passing begin as the lower bound keeps U8_PREV from reading back into
  // the part already cut.
  while (end > begin) {
    int32_t i = end;
    UChar32 c;
    U8_PREV(s, begin, i, c);
    if (c < 0 || !space(c)) break;
    end = i;
  }
  return std::string(text.substr(size_t(begin), size_t(end - begin)));
}

// --- claims ---

std::shared_ptr<const TimeClaim> TimeClaim::earlier(std::optional<std::string> time, std::optional<int> approxMinutes) {
  // The factories start with the scope unsure; a known scope comes later through withScope(),
  // which builds a new claim.
  return std::make_shared<TimeShifted>(false, std::move(time), approxMinutes, ReportScope::unsure);
}
std::shared_ptr<const TimeClaim> TimeClaim::later(std::optional<std::string> time, std::optional<int> approxMinutes) {
  return std::make_shared<TimeShifted>(true, std::move(time), approxMinutes, ReportScope::unsure);
}
std::shared_ptr<const TimeClaim> TimeClaim::additional(std::string time) {
  return std::make_shared<AdditionalJamaat>(std::move(time), ReportScope::unsure);
}
std::shared_ptr<const TimeClaim> TimeClaim::notHeld() { return std::make_shared<NotHeld>(ReportScope::unsure); }

TimeShifted::TimeShifted(bool later, std::optional<std::string> time, std::optional<int> approxMinutes,
                         ReportScope scope)
    : TimeClaim(scope), later_(later), time_(optionalClockTime(time, "time")), approxMinutes_(approxMinutes) {
  // Runs after the initializers, so a malformed time is reported before a conflict between time
  // and minutes.
  checkShift(time_, approxMinutes_);
}

Json TimeShifted::claimWire() const {
  // The time, the minutes or both may be null. Later by 15 minutes gives change "later", time
  // null, approx_minutes 15; a bare "earlier" sends null for both.
  return Json{{"change", later_ ? "later" : "earlier"},
              {"time", reportOrNull(time_)},
              {"approx_minutes", approxMinutes_ ? Json(*approxMinutes_) : Json(nullptr)},
              {"scope", name(scope())}};
}

std::shared_ptr<const TimeClaim> TimeShifted::withScope(ReportScope s) const {
  // Goes through the constructor again, which cannot fail here because the stored time and minutes
  // have already passed it.
  return std::make_shared<TimeShifted>(later_, time_, approxMinutes_, s);
}

AdditionalJamaat::AdditionalJamaat(std::string time, ReportScope scope)
    : TimeClaim(scope), time_(clockTime(time, "time")) {}

Json AdditionalJamaat::claimWire() const {
  return Json{{"change", "additional"}, {"time", time_}, {"scope", name(scope())}};
}

std::shared_ptr<const TimeClaim> AdditionalJamaat::withScope(ReportScope s) const {
  return std::make_shared<AdditionalJamaat>(time_, s);
}

Json NotHeld::claimWire() const { return Json{{"change", "not_held"}, {"scope", name(scope())}}; }

std::shared_ptr<const TimeClaim> NotHeld::withScope(ReportScope s) const { return std::make_shared<NotHeld>(s); }

// --- bodies ---

MasjidReportBodyPtr MasjidReportBody::withScope(ReportScope) const { return shared_from_this(); }
MasjidReportBodyPtr MasjidReportBody::withReopening(const std::string&) const { return shared_from_this(); }

std::string MasjidReportBody::kind() const {
  std::string f = fact();
  // Without a colon find() gives npos and substr() takes the whole text: "iqamah:fajr" becomes
  // "iqamah", "status" stays "status".
  return f.substr(0, f.find(':'));
}

// A dated fact gets a new key each day, such as "iqamah:fajr@2024-03-01", while a standing one
// like "status" keeps the same key whatever the day. The day is appended as given, without a check
// here.
std::optional<std::string> MasjidReportBody::stanceKey(const std::string& observedOn) const {
  switch (stanceMemory()) {
    case StanceMemory::none: return std::nullopt;
    case StanceMemory::standing: return fact();
    case StanceMemory::dated: return fact() + "@" + observedOn;
  }
  return std::nullopt;
}

IqamahReport::IqamahReport(MasjidPrayer prayer, std::optional<std::string> shownIqamah,
                           std::optional<std::string> shownAthan, std::shared_ptr<const TimeClaim> claim)
    : prayer_(prayer),
      shownIqamah_(optionalClockTime(shownIqamah, "shownIqamah")),
      shownAthan_(optionalClockTime(shownAthan, "shownAthan")),
      claim_(std::move(claim)) {}

std::shared_ptr<const IqamahReport> IqamahReport::confirm(MasjidPrayer prayer, std::optional<std::string> shownIqamah,
                                                          std::optional<std::string> shownAthan) {
  // The null claim is what makes this a confirmation; stance() and claimWire() both look only at
  // that pointer.
  return std::make_shared<IqamahReport>(prayer, std::move(shownIqamah), std::move(shownAthan), nullptr);
}

std::shared_ptr<const IqamahReport> IqamahReport::dispute(std::shared_ptr<const TimeClaim> claim, MasjidPrayer prayer,
                                                          std::optional<std::string> shownIqamah,
                                                          std::optional<std::string> shownAthan) {
  // Must run before the moves in the next line, which empty the claim pointer.
  claimFor(shownIqamah, claim);
  return std::make_shared<IqamahReport>(prayer, std::move(shownIqamah), std::move(shownAthan), std::move(claim));
}

std::string IqamahReport::fact() const { return "iqamah:" + std::string(name(prayer_)); }

Json IqamahReport::shownWire() const {
  return Json{{"iqamah", reportOrNull(shownIqamah_)}, {"athan", reportOrNull(shownAthan_)}};
}

Json IqamahReport::claimWire() const {
  if (!claim_) return nullptr;
  return claim_->claimWire();
}

MasjidReportBodyPtr IqamahReport::withScope(ReportScope scope) const {
  // A confirmation has no claim to carry a scope, so the refinement has no effect on it.
  if (!claim_) return shared_from_this();
  // Passes through dispute(), so the rule for an unlisted iqamah is applied again. withScope()
  // keeps the claim's type, so an additional congregation still counts as one.
  return dispute(claim_->withScope(scope), prayer_, shownIqamah_, shownAthan_);
}

JumuahReport::JumuahReport(int session, std::optional<std::string> shownTime, std::shared_ptr<const TimeClaim> claim)
    : session_(session), shownTime_(std::move(shownTime)), claim_(std::move(claim)) {
  // The session is checked before the time, so when both are bad the error names the session.
  checkSession(session_);
  shownTime_ = optionalClockTime(shownTime_, "shownTime");
}

std::shared_ptr<const JumuahReport> JumuahReport::confirm(int session, std::optional<std::string> shownTime) {
  return std::make_shared<JumuahReport>(session, std::move(shownTime), nullptr);
}

std::shared_ptr<const JumuahReport> JumuahReport::dispute(std::shared_ptr<const TimeClaim> claim, int session,
                                                          std::optional<std::string> shownTime) {
  claimFor(shownTime, claim);
  return std::make_shared<JumuahReport>(session, std::move(shownTime), std::move(claim));
}

Json JumuahReport::shownWire() const { return Json{{"time", reportOrNull(shownTime_)}}; }

Json JumuahReport::claimWire() const {
  if (!claim_) return nullptr;
  return claim_->claimWire();
}

MasjidReportBodyPtr JumuahReport::withScope(ReportScope scope) const {
  if (!claim_) return shared_from_this();
  return dispute(claim_->withScope(scope), session_, shownTime_);
}

StatusReport::StatusReport(std::optional<ClosureStatus> status, std::optional<std::string> until)
    : status_(status), until_(std::move(until)) {
  if (!until_) return;
  // An empty optional also compares unequal to closedTemporarily, so an until day on a report that
  // the mosque is open throws as well.
  if (status_ != ClosureStatus::closedTemporarily)
    throw ArgumentError("only a temporary closure has an end date", "until", *until_);
  isoDayOrThrow(*until_, "until");
}

Json StatusReport::claimWire() const {
  if (!status_) return nullptr;
  Json c = {{"status", wire(*status_)}};
  // Only a temporary closure carries the "until" key, with null when the reopening day is unknown;
  // other statuses leave the key out.
  if (*status_ == ClosureStatus::closedTemporarily) c["until"] = reportOrNull(until_);
  return c;
}

// Replaces an until day that is already set. The constructor checks the new one and throws if it
// is not a real date; with any other status the day is ignored, not rejected.
MasjidReportBodyPtr StatusReport::withReopening(const std::string& day) const {
  if (status_ != ClosureStatus::closedTemporarily) return shared_from_this();
  return std::make_shared<StatusReport>(status_, day);
}

// The proposal is only checked when there is one, and the results of those coordinate() calls are
// dropped because only the throw matters.
PinReport::PinReport(double shownLat, double shownLng, bool disputed, std::optional<MasjidPoint> proposal)
    : shownLat_(coordinate(shownLat, 90, "shownLat")),
      shownLng_(coordinate(shownLng, 180, "shownLng")),
      disputed_(disputed),
      proposal_(proposal) {
  if (proposal_) {
    coordinate(proposal_->lat, 90, "proposal.lat");
    coordinate(proposal_->lng, 180, "proposal.lng");
  }
}

std::shared_ptr<const PinReport> PinReport::confirm(double shownLat, double shownLng) {
  return std::make_shared<PinReport>(shownLat, shownLng, false, std::nullopt);
}

std::shared_ptr<const PinReport> PinReport::dispute(double shownLat, double shownLng, std::optional<MasjidPoint> proposal) {
  // A dispute without a proposal says the pin is wrong but not where it belongs. Its claim is
  // null, as in a confirmation, which is why disputed_ is stored and not derived from proposal_.
  return std::make_shared<PinReport>(shownLat, shownLng, true, proposal);
}

Json PinReport::shownWire() const { return Json{{"lat", shownLat_}, {"lng", shownLng_}}; }

Json PinReport::claimWire() const {
  if (!proposal_) return nullptr;
  return Json{{"lat", proposal_->lat}, {"lng", proposal_->lng}};
}

NoteReport::NoteReport(const std::string& text) : text_(checkedNote(text)) {
  // text_ is already trimmed here, so a text of spaces only is empty and throws; the error carries
  // the text as it was passed in.
  if (text_.empty()) throw ArgumentError("must not be blank", "text", text);
}

AddressReport::AddressReport(std::string shownText, std::optional<AddressIssue> issue)
    : shownText_(std::move(shownText)), issue_(issue) {
  // Surrounding spaces count towards the limit, because the line is kept exactly as given.
  size_t n = codePointCount(shownText_);
  if (n == 0 || n > kMaxAddress) throw ArgumentError("must be 1 to 300 chars", "shownText", shownText_);
}

Json AddressReport::shownWire() const { return Json{{"text", shownText_}}; }

Json AddressReport::claimWire() const {
  if (!issue_) return nullptr;
  return Json{{"issue", name(*issue_)}};
}

Json StatusReport::shownWire() const { return nullptr; }
Json NoteReport::shownWire() const { return nullptr; }
// The text of a note report travels in the envelope's "note" key, so the body itself has nothing
// to send.
Json NoteReport::claimWire() const { return nullptr; }
Json AccessReport::shownWire() const { return nullptr; }
Json AmenityReport::shownWire() const { return nullptr; }

// The time window is already part of the fact key, as in "access:fajr", so the claim holds only
// the finding. The amenity report below splits its data in the same way.
Json AccessReport::claimWire() const { return Json{{"finding", wire(finding_)}}; }

Json AmenityReport::claimWire() const { return Json{{"present", wire(presence_)}}; }

// --- the envelope ---

MasjidReport::MasjidReport(MasjidReportBodyPtr body, std::string masjidId, std::string observedOn,
                           std::optional<std::string> note)
    : MasjidReport(platform::uuidV4(), std::move(body), std::move(masjidId), std::move(observedOn), std::nullopt,
                   std::move(note)) {}

// The public constructor and refined() both end here, so the rules below hold for new and amended
// reports alike.
MasjidReport::MasjidReport(std::string reportId, MasjidReportBodyPtr body, std::string masjidId, std::string observedOn,
                           std::optional<ReportBasis> basis, std::optional<std::string> note)
    : reportId_(std::move(reportId)),
      masjidId_(std::move(masjidId)),
      observedOn_(std::move(observedOn)),
      body_(std::move(body)),
      basis_(basis) {
  // Tests the member, not the parameter of nearly the same name, which has been moved from by now.
  if (!body_) throw ArgumentError("a report needs a body", "body");
  auto day = parseReportIsoDay(observedOn_);
  if (!day) throw ArgumentError("must be a real YYYY-MM-DD date", "observedOn", observedOn_);
  // The one rule that needs body and day together, so neither the body nor the date check can
  // apply it alone. Here 5 stands for Friday.
  if (dynamic_cast<const JumuahReport*>(body_.get()) && core::civil::weekdayFromDays(*day) != 5)
    throw ArgumentError("Jumuah only happens on a Friday", "observedOn", observedOn_);
  if (auto* n = dynamic_cast<const NoteReport*>(body_.get())) {
    if (note) throw ArgumentError("a note report carries its own", "note", *note);
    // Copies the body's text into the envelope, so note() and toWire() need no special case for
    // note reports.
    note_ = n->text();
  } else if (note) {
    std::string t = checkedNote(*note);
    // A blank note leaves note_ absent, so it is sent as null and not as an empty text.
    if (!t.empty()) note_ = std::move(t);
  }
}

MasjidReport MasjidReport::refined(std::string reportId, const ReportRefinements& r) const {
  MasjidReportBodyPtr body = body_;
  // Scope and until are applied in turn, each to the result of the one before. A body they do not
  // concern returns itself, so a refinement that does not fit is dropped without an error.
  if (r.scope) body = body->withScope(*r.scope);
  if (r.until) body = body->withReopening(*r.until);
  std::optional<std::string> note;
  // A note report gets no note here, since the constructor takes the text from the body and throws
  // if another is passed; a note in the refinements is then ignored. For other reports a given
  // note replaces the old one, and a blank one clears it because the constructor drops it.
  if (!dynamic_cast<const NoteReport*>(body_.get())) note = r.note ? r.note : note_;
  // Basis works as a replacement only: a missing value keeps the old one, so a basis once set
  // cannot be removed this way. The mosque and the observed day carry over unchanged.
  return MasjidReport(std::move(reportId), std::move(body), masjidId_, observedOn_, r.basis ? r.basis : basis_,
                      std::move(note));
}

// Keeps the report id, so the result stands for the same report; amended() draws a new id and the
// result counts as a separate one.
MasjidReport MasjidReport::amendedInPlace(const ReportRefinements& r) const { return refined(reportId_, r); }
MasjidReport MasjidReport::amended(const ReportRefinements& r) const { return refined(platform::uuidV4(), r); }

Json MasjidReport::toWire(const std::string& reporter) const {
  // The reporter is not stored in the report but passed in for each call. "on_site" is null for
  // every report built here.
  return Json{{"report_id", reportId_},
              {"reporter", reporter},
              {"masjid_id", masjidId_},
              {"fact", body_->fact()},
              {"v", body_->version()},
              {"stance", name(body_->stance())},
              {"observed_on", observedOn_},
              {"basis", basis_ ? Json(wire(*basis_)) : Json(nullptr)},
              {"on_site", nullptr},
              {"note", reportOrNull(note_)},
              {"shown", body_->shownWire()},
              {"claim", body_->claimWire()}};
}

}  // namespace tessarin
