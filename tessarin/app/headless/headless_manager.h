#pragma once
// The prayer-time manager the host's headless paths build over the data directory, wired as
// the app wires its own: the widget export's hooks (the record, the shared location keys, the
// reload) and the location layer's refresh, so what such a path changes reaches the widgets.

#include <memory>

#include "tessarin/app/startup/app_data.h"
#include "tessarin/backend/managers/prayer_time_manager.h"

namespace tessarin {

// `revision` is the feature-flag revision the manager follows; it must outlive the manager.
std::unique_ptr<PrayerTimeManager> makeHeadlessPrayerTimeManager(const AppData& record,
                                                                 runtime::ValueNotifier<int64_t>& revision);

}  // namespace tessarin
