#include "tessarin/repositories/tracker_repository.h"

namespace tessarin {

runtime::Future<std::vector<PrayerIdentifier>> TrackerRepository::markPrayersExcusedForMenstruationIfUnmarked(
    std::vector<PrayerIdentifier> slots) {
  std::vector<PrayerIdentifier> marked;
  for (const auto& slot : slots) {
    auto reading = getPrayerStatus(slot.date, slot.prayerName);
    if (co_await reading != 0) continue;
    auto marking = setPrayerExcusedForMenstruation(slot.date, slot.prayerName);
    co_await marking;
    marked.push_back(slot);
  }
  co_return marked;
}

}  // namespace tessarin
