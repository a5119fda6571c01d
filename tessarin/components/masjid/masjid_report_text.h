#pragma once
// The report wizard's sentences: the navigation title, clock times and days as the user reads
// them, the sentence that retells each kind of answer, and the records the thanks page is built
// from. Every wording comes from the catalogue; a sentence the answer cannot make is none.

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "core/date_time.h"
#include "core/json.h"
#include "tessarin/services/masjid/masjid_report.h"
#include "tessarin/services/masjid/masjid_report_day.h"

namespace ui {
class BuildContext;
}

namespace tessarin {

class AppLocalizations;

class MasjidReportText {
 public:
  enum class DayKind { today, yesterday, other };
  struct Day {
    std::string weekday;  // "EEEE" in the catalogue's locale
    DayKind kind = DayKind::other;
  };

  // `now`: the mosque's wall clock (flagged UTC, as MasjidLocalClock gives it).
  MasjidReportText(const AppLocalizations& l10n, bool militaryTime, core::DateTime now)
      : l10n_(&l10n), militaryTime_(militaryTime), now_(now) {}
  // The context's catalogue and 24-hour setting (the debug override first).
  static MasjidReportText of(ui::BuildContext& context, core::DateTime now);

  const AppLocalizations& l10n() const { return *l10n_; }
  bool militaryTime() const { return militaryTime_; }
  const core::DateTime& now() const { return now_; }

  // "NAME · EEE d MMM" of a "YYYY-MM-DD" day, upper-cased for the catalogue's language.
  std::string nav(std::string_view name, std::string_view day) const;
  // An "HH:MM" text as the user reads times; a text that is not one comes back as it is.
  std::string time(std::string_view clock) const;
  Day dayOf(std::string_view day) const;
  // "You said … today / yesterday / on Monday", "Saved: … today." and so on.
  std::string receiptLine(std::string_view statement, std::string_view day) const;
  std::string savedLine(std::string_view statement, std::string_view day) const;
  // The sentence of a time report on the target.
  std::optional<std::string> statement(const MasjidReportTarget& target, ReportStance stance,
                                       const core::Json& claim) const;

 private:
  const AppLocalizations* l10n_;
  bool militaryTime_;
  core::DateTime now_;
};

class MasjidReportFactText {
 public:
  explicit MasjidReportFactText(const AppLocalizations& l10n) : l10n_(&l10n) {}
  // The sentence of any other fact ("access:isha", "status", "amenity:wudu" ...); none for a
  // kind or a claim it does not know.
  std::optional<std::string> factStatement(std::string_view fact, ReportStance stance, const core::Json& claim,
                                           std::string_view mosqueName) const;
  std::string window(AccessWindow window) const;
  // "Location attached · 999 m from our pin", from 1,000 m in kilometres ("0.#").
  std::string locationAttached(double metres) const;

 private:
  const AppLocalizations* l10n_;
};

// The name with a word joiner after every hyphen, so that a title never breaks there.
std::string reportTitleName(std::string_view name);

// The next listed congregation an access report points the user to.
struct MasjidReportHelp {
  std::optional<std::string> label;
  std::optional<std::string> time;  // as shown
  bool tomorrow = false;
};

struct MasjidReportThanks {
  MasjidReportBodyPtr body;
  PendingReport pending;
  std::string day;
  std::string headline;
  std::string subLine;
  std::set<MasjidReportRefine> refinements;
  std::optional<MasjidReportHelp> help;
  std::optional<std::string> attached;

  static MasjidReportThanks forTime(const MasjidReportBodyPtr& body, std::string_view mosqueName,
                                    const PendingReport& pending, const MasjidReportTarget& target,
                                    const MasjidReportText& text);
  static MasjidReportThanks forFact(const MasjidReportBodyPtr& body, std::string_view mosqueName, std::string day,
                                    const PendingReport& pending, const MasjidReportText& text,
                                    std::optional<std::string> attached = std::nullopt,
                                    std::optional<MasjidReportHelp> help = std::nullopt,
                                    std::set<MasjidReportRefine> refinements = {});
};

}  // namespace tessarin
