#pragma once
// The prayer-time manager the host's headless paths build over the data directory, wired as
// the app wires its own: the widget export's hooks (the record, the shared location keys, the
// reload) and the location layer's refresh, so what such a path changes reaches the widgets.

#include <functional>
#include <memory>
#include <optional>

#include "platform/shared_preferences.h"
#include "tessarin/app/startup/app_data.h"
#include "tessarin/backend/managers/prayer_time_manager.h"

namespace tessarin {

// `revision` is the feature-flag revision the manager follows; it must outlive the manager.
std::unique_ptr<PrayerTimeManager> makeHeadlessPrayerTimeManager(const AppData& record,
                                                                 runtime::ValueNotifier<int64_t>& revision);

// The official-times store of the data directory a headless manager reads; none (logged) where
// it does not open, so the days are calculated.
runtime::Future<std::shared_ptr<StoreOwner>> openHeadlessOfficialTimes(std::shared_ptr<platform::SharedPreferences> prefs);

// `ask` of a prayer-time manager made from the stored settings record, with the official-times
// store of the data directory, as the app's own answers it (a notification action's prayer day,
// the tracker's day of `screentime log`); none without a stored place. Needs the preference
// holder set up; failures of the reading or of `ask` reach the caller.
runtime::Future<std::optional<core::DateTime>> askStoredPrayerTimes(
    std::function<core::DateTime(const PrayerTimeManager&)> ask);

}  // namespace tessarin
