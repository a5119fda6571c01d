#pragma once
// What every caller of the support report does on a tap: the report of its entry point (the
// standard set of sections over the prayer-time manager, or none for the icon's quick action),
// the event, the form opened in the caller's mode; when the form does not open (or the form's
// host is not configured), the catalogue's `supportFormOpenError` in a snack bar.

#include <memory>
#include <string_view>
#include <vector>

#include "runtime/future.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class PrayerTimeManager;
class SupportDiagnosticsAdapter;

// True when the form was opened. `manager` outlives the run; `qiblaSection` is the Qibla
// screen's own section (none: the registered one); `extraSections` follow the standard set (a
// mosque's section). Throws core::ArgumentError for an unknown entry point.
runtime::Future<bool> openSupportReport(ui::BuildContext& context, std::string_view entryPoint,
                                        const PrayerTimeManager* manager,
                                        std::shared_ptr<SupportDiagnosticsAdapter> qiblaSection = nullptr,
                                        std::vector<std::shared_ptr<SupportDiagnosticsAdapter>> extraSections = {});
// The same run without a screen to tell (the icon's quick action): false when the form's host
// is not configured (logged) or the form did not open.
runtime::Future<bool> openSupportForm(std::string entryPoint, const PrayerTimeManager* manager,
                                      std::shared_ptr<SupportDiagnosticsAdapter> qiblaSection = nullptr,
                                      std::vector<std::shared_ptr<SupportDiagnosticsAdapter>> extraSections = {});

}  // namespace tessarin
