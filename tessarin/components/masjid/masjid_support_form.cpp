/*
 * Opens the standard support report for mosque times, choosing its entry point and diagnostics by
 * whether a mosque id is given.
 */
#include "tessarin/components/masjid/masjid_support_form.h"

#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/components/support/support_report_launcher.h"
#include "tessarin/services/masjid/masjid_support_diagnostics.h"
#include "tessarin/services/support/support_diagnostics_service.h"
#include "ui/widgets/provider.h"

namespace tessarin {

runtime::Future<bool> openMasjidSupportForm(ui::BuildContext& context, std::optional<std::string> masjidId) {
  const auto& source = masjidId ? support_sources::kMasjidPreview : support_sources::kMasjidTimetables;
  auto* manager = ui::maybeRead<PrayerTimeManager>(context);
  // The string_view points into masjidId, which is taken by value and so lives in the coroutine
  // frame until the await below has finished.
  auto opening = openSupportReport(context, source.entryPoint, manager, nullptr,
                                   buildMasjidSupportDiagnostics(masjidId ? std::optional<std::string_view>(*masjidId)
                                                                          : std::nullopt));
  co_return co_await opening;
}

}  // namespace tessarin
