/*
 * The sink captures nothing and looks the Screen Time service up at each completion; it returns
 * that service's own result to the writer.
 */
#include "tessarin/app/app_blocking/app_blocking_wiring.h"

#include <string>
#include <utility>

#include "tessarin/repositories/tracker_repository_provider.h"
#include "tessarin/services/screen_time/screen_time_service.h"

namespace tessarin {

void connectAppBlocking() {
  HabitTrackingService::setCompletionSink([](std::string prayer, int64_t status, core::DateTime day) {
    return ScreenTimeService::instance().syncPrayerCompletion(std::move(prayer), status, day);
  });
}

}  // namespace tessarin
