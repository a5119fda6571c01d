/*
 * Holds the process-wide services pointer, which is null until a caller assigns it.
 */
#include "tessarin/screens/prayers_screen/prayer_screen_services.h"

namespace tessarin {

std::shared_ptr<PrayerScreenServices>& PrayerScreenServices::shared() {
  static std::shared_ptr<PrayerScreenServices> services;
  return services;
}

}  // namespace tessarin
