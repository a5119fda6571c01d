#pragma once
// One mosque's congregation times of one day as the report screens talk about them: a target
// per prayer (the Friday sessions beside a Dhuhr that Jumuah replaces) with the times the app
// shows, and the clock rules that pick the default target, the congregation the user may have
// just attended, and the access window of the present moment. Times are the mosque's wall
// clock; "now" is minutes since the mosque's midnight.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "tessarin/services/masjid/masjid_records.h"
#include "tessarin/services/masjid/masjid_report.h"

namespace tessarin {

struct MasjidReportTarget {
  std::optional<MasjidPrayer> prayer{};  // the five prayer targets
  std::optional<int> session{};          // a Friday session, from 1
  std::string label{};
  std::string day{};  // "YYYY-MM-DD"
  std::optional<std::string> iqamah{};  // "HH:MM" only
  std::optional<std::string> athan{};   // "HH:MM" only; none for sessions
  std::vector<MasjidReportTarget> fridaySessions{};  // on a Dhuhr replaced by Jumuah

  // "jumuah:<session>" or "iqamah:<prayer>".
  std::string fact() const;
  bool supersededByJumuah() const { return !fridaySessions.empty(); }
  // The report confirming what is shown, and the one disputing it with `claim`.
  MasjidReportBodyPtr confirm() const;
  MasjidReportBodyPtr dispute(std::shared_ptr<const TimeClaim> claim) const;
};

struct MasjidReportSlot {
  MasjidReportTarget target;
  bool dhuhrToo = false;  // the Dhuhr of a Friday with sessions: a Dhuhr held besides Jumuah
};

struct MasjidReportDay {
  std::vector<MasjidReportTarget> prayers;   // always the five
  std::vector<MasjidReportTarget> sessions;  // Fridays only

  // The label of session `i` of `n` (the catalogue's `masjidJumuahName`).
  using SessionNamer = std::function<std::string(int i, int n)>;
  // `prayerNames`: Fajr, sunrise, Dhuhr, Asr, Maghrib, Isha, localised.
  static MasjidReportDay of(const core::DateTime& date, const MasjidDay& masjidDay, const SessionNamer& sessionName,
                            const std::array<std::string, 6>& prayerNames);

  // The five prayers with the sessions right after Dhuhr.
  std::vector<MasjidReportTarget> rows() const;
  std::vector<MasjidReportSlot> slots() const;

  // The first row whose iqama is after `now`.
  std::optional<MasjidReportTarget> nextIqama(int now) const;
  // The congregation that began within the last 90 minutes (the latest one).
  std::optional<MasjidReportTarget> witness(int now) const;
  MasjidReportTarget defaultTarget(int now) const;
  AccessWindow nowWindow(int now) const;
  std::vector<AccessWindow> passedWindows(int now) const;
};

// "YYYY-MM-DD" of a date's calendar fields.
std::string isoDay(const core::DateTime& date);

}  // namespace tessarin
