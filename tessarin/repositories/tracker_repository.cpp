/*
 * Supplies the interface's fallbacks, built on its own virtual reads and writes, so a store that
 * implements those gets both without further code.
 */
#include "tessarin/repositories/tracker_repository.h"

namespace tessarin {

runtime::Future<ExcusedPrayersByDay> TrackerRepository::getExcusedPrayers(core::DateTime start, core::DateTime end) {
  auto reading = getPrayerStatusesForDateRange(start, end);
  DayPrayerStatuses statuses = co_await reading;
  ExcusedPrayersByDay out;
  for (const auto& [day, prayers] : statuses) {
    for (const auto& [prayer, status] : prayers) {
      // Indexing creates the day's entry at its first 3, so other days stay absent.
      if (status == 3) out[day].insert(prayer);
    }
  }
  co_return out;
}

runtime::Future<std::vector<PrayerIdentifier>> TrackerRepository::markPrayersExcusedForMenstruationIfUnmarked(
    std::vector<PrayerIdentifier> slots) {
  std::vector<PrayerIdentifier> marked;
  for (const auto& slot : slots) {
    auto reading = getPrayerStatus(slot.date, slot.prayerName);
    // Read just before each write: a slot listed twice reads 3 the second time and is skipped.
    if (co_await reading != 0) continue;
    auto marking = setPrayerExcusedForMenstruation(slot.date, slot.prayerName);
    co_await marking;
    marked.push_back(slot);
  }
  co_return marked;
}

}  // namespace tessarin
