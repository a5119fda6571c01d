/*
 * Caches the local date until a moment falls outside that day, and adds days on UTC midnights,
 * which clock changes cannot shift.
 */
#include "tessarin/backend/official_times/local_day.h"

namespace tessarin {

mirvex::DateComponents LocalDay::today(const core::DateTime& now) {
  if (day_ && start_ <= now && now < end_) return *day_;
  core::WallFields f = now.toLocal().fields();
  day_ = mirvex::DateComponents{static_cast<int>(f.year), f.month, f.day};
  start_ = core::DateTime::local(f.year, f.month, f.day);
  // On the 31st this passes day 32, which must roll over into the next month.
  end_ = core::DateTime::local(f.year, f.month, f.day + 1);
  return *day_;
}

mirvex::DateComponents plusDays(const mirvex::DateComponents& d, int64_t n) {
  core::DateTime t = mirvex::CalendarUtil::resolveTimeByDateComponents(d) + core::Duration::days(n);
  return mirvex::DateComponents::from(t);
}

}  // namespace tessarin
