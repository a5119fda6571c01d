#pragma once
// A mosque report: one statement about one fact of one mosque on one day, the JSON the
// mosque-times service takes ("/v1/reports", masjid_times_client.h), and the checks every
// report passes when it is built. Bodies, claims and reports are immutable values shared by
// pointer; a change makes a new one. A broken rule throws core::ArgumentError naming the
// argument: the report screens only build valid reports, so these mark programming faults.
// Bodies are made with std::make_shared (a refinement that keeps one hands out that pointer).

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/json_fwd.h"

namespace tessarin {

enum class ReportStance { confirm, dispute, inform };
enum class ReportBasis { prayedThere, sawBoard, printedTimetable, announcement, heardFromSomeone };
enum class ReportScope { unsure, today, ongoing };
enum class StanceMemory { none, standing, dated };
enum class AccessWindow { fajr, dhuhr, asr, maghrib, isha, jumuah, between };
enum class AccessFinding { locked, closedSign, boardedUp, differentOrg };
enum class AmenityPresence { yes, no, notFound };
enum class AddressIssue { street, postcode, area, elsewhere, other };
enum class ClosureStatus { closedTemporarily, closedPermanently, moved, notHere, notPublic };
enum class MasjidPrayer { fajr, dhuhr, asr, maghrib, isha };
// Where the report sheet was opened from, and on which mosque screen; its follow-up questions.
enum class MasjidReportEntry { pill, receipt, row };
enum class MasjidReportSurface { nearby, preview, saved };
enum class MasjidReportRefine { addressText, basis, reopening, scope };

// The value's name ("closedTemporarily"); `wire` the text that is sent ("closed_temporarily").
std::string_view name(ReportStance v);
std::string_view name(ReportScope v);
std::string_view name(AddressIssue v);
std::string_view name(MasjidPrayer v);
std::string_view wire(ReportBasis v);
std::string_view wire(AccessWindow v);
std::string_view wire(AccessFinding v);
std::string_view wire(AmenityPresence v);
std::string_view wire(ClosureStatus v);
std::optional<ReportStance> reportStanceNamed(std::string_view name);
// "ReportScope.today": the type's name, a dot and the value's name.
std::string toString(ReportScope v);
std::string toString(ReportStance v);
std::string toString(MasjidReportEntry v);
std::string toString(MasjidReportSurface v);
std::string toString(MasjidReportRefine v);

// What a time report claims instead of the time shown, with its scope.
class TimeClaim {
 public:
  virtual ~TimeClaim() = default;
  ReportScope scope() const { return scope_; }
  virtual core::Json claimWire() const = 0;
  virtual std::shared_ptr<const TimeClaim> withScope(ReportScope scope) const = 0;

  // Earlier or later, by an exact time or by 5, 15, 30 or 60 minutes (never both), or neither.
  static std::shared_ptr<const TimeClaim> earlier(std::optional<std::string> time = std::nullopt,
                                                  std::optional<int> approxMinutes = std::nullopt);
  static std::shared_ptr<const TimeClaim> later(std::optional<std::string> time = std::nullopt,
                                                std::optional<int> approxMinutes = std::nullopt);
  static std::shared_ptr<const TimeClaim> additional(std::string time);
  static std::shared_ptr<const TimeClaim> notHeld();

 protected:
  explicit TimeClaim(ReportScope scope) : scope_(scope) {}

 private:
  ReportScope scope_;
};

class TimeShifted : public TimeClaim {
 public:
  TimeShifted(bool later, std::optional<std::string> time, std::optional<int> approxMinutes, ReportScope scope);
  bool later() const { return later_; }
  const std::optional<std::string>& time() const { return time_; }
  std::optional<int> approxMinutes() const { return approxMinutes_; }
  core::Json claimWire() const override;
  std::shared_ptr<const TimeClaim> withScope(ReportScope scope) const override;

 private:
  bool later_;
  std::optional<std::string> time_;
  std::optional<int> approxMinutes_;
};

class AdditionalJamaat : public TimeClaim {
 public:
  AdditionalJamaat(std::string time, ReportScope scope);
  const std::string& time() const { return time_; }
  core::Json claimWire() const override;
  std::shared_ptr<const TimeClaim> withScope(ReportScope scope) const override;

 private:
  std::string time_;
};

class NotHeld : public TimeClaim {
 public:
  explicit NotHeld(ReportScope scope) : TimeClaim(scope) {}
  core::Json claimWire() const override;
  std::shared_ptr<const TimeClaim> withScope(ReportScope scope) const override;
};

class MasjidReportBody : public std::enable_shared_from_this<MasjidReportBody> {
 public:
  virtual ~MasjidReportBody() = default;
  virtual std::string fact() const = 0;
  virtual int version() const { return 1; }
  virtual ReportStance stance() const = 0;
  virtual StanceMemory stanceMemory() const = 0;
  // What the app showed for this fact, and what the user claims instead; JSON null when
  // there is nothing.
  virtual core::Json shownWire() const = 0;
  virtual core::Json claimWire() const = 0;
  // The same body with its claim's scope replaced, or a reopening day; itself where neither
  // applies.
  virtual std::shared_ptr<const MasjidReportBody> withScope(ReportScope scope) const;
  virtual std::shared_ptr<const MasjidReportBody> withReopening(const std::string& day) const;

  // The fact key up to its first colon ("iqamah"); the analytics property "fact_kind".
  std::string kind() const;
  // The key of the receipt of this fact observed on `observedOn`: none, the fact, or the fact,
  // "@" and the day, by its stance memory.
  std::optional<std::string> stanceKey(const std::string& observedOn) const;
};
using MasjidReportBodyPtr = std::shared_ptr<const MasjidReportBody>;

class IqamahReport : public MasjidReportBody {
 public:
  static std::shared_ptr<const IqamahReport> confirm(MasjidPrayer prayer, std::optional<std::string> shownIqamah,
                                                     std::optional<std::string> shownAthan);
  // Without a listed iqamah the only claim allowed is an additional congregation.
  static std::shared_ptr<const IqamahReport> dispute(std::shared_ptr<const TimeClaim> claim, MasjidPrayer prayer,
                                                     std::optional<std::string> shownIqamah,
                                                     std::optional<std::string> shownAthan);
  MasjidPrayer prayer() const { return prayer_; }
  const std::optional<std::string>& shownIqamah() const { return shownIqamah_; }
  const std::optional<std::string>& shownAthan() const { return shownAthan_; }
  const std::shared_ptr<const TimeClaim>& claim() const { return claim_; }

  std::string fact() const override;
  ReportStance stance() const override { return claim_ ? ReportStance::dispute : ReportStance::confirm; }
  StanceMemory stanceMemory() const override { return StanceMemory::dated; }
  core::Json shownWire() const override;
  core::Json claimWire() const override;
  MasjidReportBodyPtr withScope(ReportScope scope) const override;

  IqamahReport(MasjidPrayer prayer, std::optional<std::string> shownIqamah, std::optional<std::string> shownAthan,
               std::shared_ptr<const TimeClaim> claim);

 private:
  MasjidPrayer prayer_;
  std::optional<std::string> shownIqamah_, shownAthan_;
  std::shared_ptr<const TimeClaim> claim_;
};

class JumuahReport : public MasjidReportBody {
 public:
  static std::shared_ptr<const JumuahReport> confirm(int session, std::optional<std::string> shownTime);
  static std::shared_ptr<const JumuahReport> dispute(std::shared_ptr<const TimeClaim> claim, int session,
                                                     std::optional<std::string> shownTime);
  int session() const { return session_; }
  const std::optional<std::string>& shownTime() const { return shownTime_; }
  const std::shared_ptr<const TimeClaim>& claim() const { return claim_; }

  std::string fact() const override { return "jumuah:" + std::to_string(session_); }
  ReportStance stance() const override { return claim_ ? ReportStance::dispute : ReportStance::confirm; }
  StanceMemory stanceMemory() const override { return StanceMemory::dated; }
  core::Json shownWire() const override;
  core::Json claimWire() const override;
  MasjidReportBodyPtr withScope(ReportScope scope) const override;

  JumuahReport(int session, std::optional<std::string> shownTime, std::shared_ptr<const TimeClaim> claim);

 private:
  int session_;
  std::optional<std::string> shownTime_;
  std::shared_ptr<const TimeClaim> claim_;
};

class StatusReport : public MasjidReportBody {
 public:
  // No status: the mosque is open. Only a temporary closure takes an until day.
  explicit StatusReport(std::optional<ClosureStatus> status = std::nullopt, std::optional<std::string> until = std::nullopt);
  const std::optional<ClosureStatus>& status() const { return status_; }
  const std::optional<std::string>& until() const { return until_; }

  std::string fact() const override { return "status"; }
  ReportStance stance() const override { return status_ ? ReportStance::dispute : ReportStance::confirm; }
  StanceMemory stanceMemory() const override { return StanceMemory::standing; }
  core::Json shownWire() const override;
  core::Json claimWire() const override;
  MasjidReportBodyPtr withReopening(const std::string& day) const override;

 private:
  std::optional<ClosureStatus> status_;
  std::optional<std::string> until_;
};

struct MasjidPoint {
  double lat = 0, lng = 0;
};

class PinReport : public MasjidReportBody {
 public:
  static std::shared_ptr<const PinReport> confirm(double shownLat, double shownLng);
  static std::shared_ptr<const PinReport> dispute(double shownLat, double shownLng,
                                                  std::optional<MasjidPoint> proposal = std::nullopt);
  std::string fact() const override { return "pin"; }
  ReportStance stance() const override { return disputed_ ? ReportStance::dispute : ReportStance::confirm; }
  StanceMemory stanceMemory() const override { return StanceMemory::standing; }
  core::Json shownWire() const override;
  core::Json claimWire() const override;

  PinReport(double shownLat, double shownLng, bool disputed, std::optional<MasjidPoint> proposal);

 private:
  double shownLat_, shownLng_;
  bool disputed_;
  std::optional<MasjidPoint> proposal_;
};

class NoteReport : public MasjidReportBody {
 public:
  // Trimmed; not blank, at most 280 code points.
  explicit NoteReport(const std::string& text);
  const std::string& text() const { return text_; }
  std::string fact() const override { return "note"; }
  ReportStance stance() const override { return ReportStance::inform; }
  StanceMemory stanceMemory() const override { return StanceMemory::none; }
  core::Json shownWire() const override;
  core::Json claimWire() const override;

 private:
  std::string text_;
};

class AddressReport : public MasjidReportBody {
 public:
  // The address line shown, 1 to 300 code points, not trimmed.
  AddressReport(std::string shownText, std::optional<AddressIssue> issue = std::nullopt);
  std::string fact() const override { return "address"; }
  ReportStance stance() const override { return issue_ ? ReportStance::dispute : ReportStance::confirm; }
  StanceMemory stanceMemory() const override { return StanceMemory::standing; }
  core::Json shownWire() const override;
  core::Json claimWire() const override;

 private:
  std::string shownText_;
  std::optional<AddressIssue> issue_;
};

class AccessReport : public MasjidReportBody {
 public:
  AccessReport(AccessWindow window, AccessFinding finding) : window_(window), finding_(finding) {}
  std::string fact() const override { return "access:" + std::string(wire(window_)); }
  ReportStance stance() const override { return ReportStance::dispute; }
  StanceMemory stanceMemory() const override { return StanceMemory::dated; }
  core::Json shownWire() const override;
  core::Json claimWire() const override;

 private:
  AccessWindow window_;
  AccessFinding finding_;
};

class AmenityReport : public MasjidReportBody {
 public:
  // `amenity`: "wudu", "sisters_area", "parking" or "step_free". The app shows no amenities,
  // so an answer only informs.
  AmenityReport(std::string amenity, AmenityPresence presence) : amenity_(std::move(amenity)), presence_(presence) {}
  static bool isKnownAmenity(std::string_view amenity) {
    return amenity == "wudu" || amenity == "sisters_area" || amenity == "parking" || amenity == "step_free";
  }
  std::string fact() const override { return "amenity:" + amenity_; }
  ReportStance stance() const override { return ReportStance::inform; }
  StanceMemory stanceMemory() const override { return StanceMemory::standing; }
  core::Json shownWire() const override;
  core::Json claimWire() const override;

 private:
  std::string amenity_;
  AmenityPresence presence_;
};

struct ReportRefinements {
  std::optional<ReportBasis> basis{};
  std::optional<std::string> note{};
  std::optional<ReportScope> scope{};
  std::optional<std::string> until{};
};

class MasjidReport {
 public:
  // A new report (a random UUID v4 as its id), checked: `observedOn` a real "YYYY-MM-DD" day
  // (a Friday for Jumuah), the note trimmed and at most 280 code points (a blank one absent; a
  // note report takes none beside its own text).
  MasjidReport(MasjidReportBodyPtr body, std::string masjidId, std::string observedOn,
               std::optional<std::string> note = std::nullopt);

  const std::string& reportId() const { return reportId_; }
  const std::string& masjidId() const { return masjidId_; }
  const std::string& observedOn() const { return observedOn_; }
  const MasjidReportBodyPtr& body() const { return body_; }
  const std::optional<ReportBasis>& basis() const { return basis_; }
  const std::optional<std::string>& note() const { return note_; }

  // The refinements applied under the same id, or under a new one.
  MasjidReport amendedInPlace(const ReportRefinements& refinements) const;
  MasjidReport amended(const ReportRefinements& refinements) const;

  // The twelve keys the service takes, in order; absent values as null.
  core::Json toWire(const std::string& reporter) const;

 private:
  MasjidReport(std::string reportId, MasjidReportBodyPtr body, std::string masjidId, std::string observedOn,
               std::optional<ReportBasis> basis, std::optional<std::string> note);
  MasjidReport refined(std::string reportId, const ReportRefinements& refinements) const;

  std::string reportId_;
  std::string masjidId_;
  std::string observedOn_;
  MasjidReportBodyPtr body_;
  std::optional<ReportBasis> basis_;
  std::optional<std::string> note_;
};

// The handle of a queued report.
struct PendingReport {
  std::string reportId;
  bool operator==(const PendingReport&) const = default;
};

// Helpers the report screens share with the model.
bool isReportClockTime(std::string_view text);  // "HH:MM", 00:00 to 23:59
// The day of a real "YYYY-MM-DD" text (ASCII digits) as days since 1970-01-01; none otherwise.
std::optional<int64_t> parseReportIsoDay(std::string_view text);
// Unicode code points of a UTF-8 text.
size_t codePointCount(std::string_view text);
// Without Unicode white space at either end.
std::string trimmedText(std::string_view text);

}  // namespace tessarin
