/*
 * Builds the report targets of one mosque day and answers clock questions about them. `of` makes
 * the five prayer targets and, on a Friday, the sessions; `rows` joins both into one ordered list,
 * which `slots`, `nextIqama`, `witness` and `nowWindow` walk. `defaultTarget` asks `witness` first
 * and falls back on the athan times. `passedWindows` and `defaultTarget` read the sessions from
 * the copy that the Dhuhr target carries, not from `sessions`.
 */
#include "tessarin/services/masjid/masjid_report_day.h"

#include <cstdlib>

#include "tessarin/services/masjid/masjid_times_client.h"

namespace tessarin {
namespace {

// Text that is not a report clock time becomes absent, so a target made by `of` holds an accepted
// time or none.
std::optional<std::string> validClock(const std::optional<std::string>& t) {
  if (t && isReportClockTime(*t)) return t;
  return std::nullopt;
}

AccessWindow windowOf(MasjidPrayer p) {
  switch (p) {
    case MasjidPrayer::fajr: return AccessWindow::fajr;
    case MasjidPrayer::dhuhr: return AccessWindow::dhuhr;
    case MasjidPrayer::asr: return AccessWindow::asr;
    case MasjidPrayer::maghrib: return AccessWindow::maghrib;
    case MasjidPrayer::isha: return AccessWindow::isha;
  }
  return AccessWindow::between;
}

}  // namespace

std::string isoDay(const core::DateTime& date) { return masjidDateKey(date); }

std::string MasjidReportTarget::fact() const {
  // The session decides first: session 2 gives "jumuah:2", whatever `prayer` holds. `confirm` and
  // `dispute` choose in the same order, so all three speak of the same congregation.
  if (session) return "jumuah:" + std::to_string(*session);
  return "iqamah:" + std::string(name(prayer.value_or(MasjidPrayer::fajr)));
}

MasjidReportBodyPtr MasjidReportTarget::confirm() const {
  if (session) return JumuahReport::confirm(*session, iqamah);
  return IqamahReport::confirm(prayer.value_or(MasjidPrayer::fajr), iqamah, athan);
}

MasjidReportBodyPtr MasjidReportTarget::dispute(std::shared_ptr<const TimeClaim> claim) const {
  if (session) return JumuahReport::dispute(std::move(claim), *session, iqamah);
  return IqamahReport::dispute(std::move(claim), prayer.value_or(MasjidPrayer::fajr), iqamah, athan);
}

MasjidReportDay MasjidReportDay::of(const core::DateTime& date, const MasjidDay& d, const SessionNamer& sessionName,
                                    const std::array<std::string, 6>& names) {
  MasjidReportDay out;
  std::string day = isoDay(date);
  const bool friday = date.weekday() == 5;
  if (friday) {
    int n = int(d.jummah.size());
    for (int i = 1; i <= n; ++i) {
      MasjidReportTarget s;
      s.session = i;
      // Calling an empty std::function would throw, so without a namer the label stays empty.
      s.label = sessionName ? sessionName(i, n) : std::string();
      s.day = day;
      // Sessions count from 1 and the list from 0. A session whose time is not valid still gets
      // its target, so the numbering of the others does not shift.
      s.iqamah = validClock(d.jummah[size_t(i - 1)]);
      out.sessions.push_back(std::move(s));
    }
  }
  struct Row {
    MasjidPrayer prayer;
    int name, athan, iqamah;
  };
  // MasjidDay's athan keys: fajr, sunrise, dhuhr, asr, maghrib, isha; its iqamah keys skip sunrise.
  static constexpr Row kRows[] = {{MasjidPrayer::fajr, 0, 0, 0},
                                  {MasjidPrayer::dhuhr, 2, 2, 1},
                                  {MasjidPrayer::asr, 3, 3, 2},
                                  {MasjidPrayer::maghrib, 4, 4, 3},
                                  {MasjidPrayer::isha, 5, 5, 4}};
  for (const Row& r : kRows) {
    MasjidReportTarget t;
    t.prayer = r.prayer;
    t.label = names[size_t(r.name)];
    t.day = day;
    t.athan = validClock(d.athan[size_t(r.athan)]);
    // The sessions must already be built here. A Dhuhr they replace keeps its athan but gets no
    // iqamah; a Friday without sessions keeps its ordinary Dhuhr iqamah.
    if (r.prayer == MasjidPrayer::dhuhr && !out.sessions.empty()) {
      t.fridaySessions = out.sessions;
    } else {
      t.iqamah = validClock(d.iqamah[size_t(r.iqamah)]);
    }
    out.prayers.push_back(std::move(t));
  }
  return out;
}

std::vector<MasjidReportTarget> MasjidReportDay::rows() const {
  std::vector<MasjidReportTarget> out;
  for (const auto& p : prayers) {
    out.push_back(p);
    if (p.prayer == MasjidPrayer::dhuhr) out.insert(out.end(), sessions.begin(), sessions.end());
  }
  return out;
}

std::vector<MasjidReportSlot> MasjidReportDay::slots() const {
  std::vector<MasjidReportSlot> out;
  for (auto& t : rows()) {
    // Worked out before the move below, which may empty `fridaySessions`.
    bool too = t.prayer == MasjidPrayer::dhuhr && t.supersededByJumuah();
    out.push_back({std::move(t), too});
  }
  return out;
}

std::optional<MasjidReportTarget> MasjidReportDay::nextIqama(int now) const {
  for (const auto& r : rows()) {
    auto c = masjidTimeMinutes(r.iqamah);
    // The first match in row order, not the smallest time. An iqamah at this very minute no longer
    // counts: at 780 a 13:00 one is passed over.
    if (c && *c > now) return r;
  }
  return std::nullopt;
}

std::optional<MasjidReportTarget> MasjidReportDay::witness(int now) const {
  std::optional<MasjidReportTarget> best;
  // Below every minute of the day, so an iqamah at midnight, minute 0, can still win.
  int bestAt = -1;
  for (const auto& r : rows()) {
    auto c = masjidTimeMinutes(r.iqamah);
    // Both ends count: an iqamah at 13:00 (780) is witnessed from 780 to 870, which is 14:30.
    if (!c || *c > now || now - *c > 90) continue;
    if (*c > bestAt) {  // an equal start keeps the earlier row
      best = r;
      bestAt = *c;
    }
  }
  return best;
}

MasjidReportTarget MasjidReportDay::defaultTarget(int now) const {
  if (auto w = witness(now)) return *w;
  // Needs a non-empty `prayers`, which `of` provides. Before the first athan the front one, Fajr,
  // stays the target; after that the last in list order whose athan has come.
  MasjidReportTarget target = prayers.front();
  for (const auto& p : prayers) {
    auto a = masjidTimeMinutes(p.athan);
    if (a && *a <= now) target = p;
  }
  // Reached when no congregation is recent enough. With sessions at 13:00 and 14:00, at 15:31 the
  // second is 91 minutes old, so `witness` gives nothing; if Asr's athan has not come, the loop
  // still picks the second.
  if (target.supersededByJumuah()) {
    MasjidReportTarget session = target.fridaySessions.front();
    for (const auto& s : target.fridaySessions) {
      auto c = masjidTimeMinutes(s.iqamah);
      if (c && *c <= now) session = s;
    }
    return session;
  }
  return target;
}

AccessWindow MasjidReportDay::nowWindow(int now) const {
  std::optional<MasjidReportTarget> best;
  int bestDistance = 0;
  for (const auto& r : rows()) {
    // Without this skip the replaced Dhuhr would compete through its athan, since the next line
    // falls back on it.
    if (r.prayer == MasjidPrayer::dhuhr && r.supersededByJumuah()) continue;
    auto c = masjidTimeMinutes(r.iqamah ? r.iqamah : r.athan);
    // Open from 30 minutes before the time to 60 after, ends included: 13:00 covers 12:30 to
    // 14:00. Where ranges overlap the nearest time wins, and a tie keeps the earlier row.
    if (!c || *c < now - 60 || *c > now + 30) continue;
    int distance = std::abs(now - *c);
    if (!best || distance < bestDistance) {
      best = r;
      bestDistance = distance;
    }
  }
  if (!best) return AccessWindow::between;
  // Session rows have no `prayer`, so this test must come before it is dereferenced.
  if (best->session) return AccessWindow::jumuah;
  return windowOf(*best->prayer);
}

std::vector<AccessWindow> MasjidReportDay::passedWindows(int now) const {
  std::vector<AccessWindow> out;
  for (const auto& p : prayers) {
    if (p.supersededByJumuah()) {
      // Jumuah counts as passed from its first session's iqamah, an ordinary prayer from its
      // athan. A missing time leaves the window out.
      auto c = masjidTimeMinutes(p.fridaySessions.front().iqamah);
      if (c && *c <= now) out.push_back(AccessWindow::jumuah);
    } else {
      auto a = masjidTimeMinutes(p.athan);
      if (a && *a <= now) out.push_back(windowOf(*p.prayer));
    }
  }
  // Added at any hour, so the result is never empty.
  out.push_back(AccessWindow::between);
  return out;
}

}  // namespace tessarin
