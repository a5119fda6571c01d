#pragma once
// The support form about mosque times, inside the app: the standard report with a "masjid"
// section when a mosque is named. The entry point is "masjid_preview" whenever an id is given
// (a blank one too, which adds no section), else "masjid_timetables". A form that does not
// open shows "Could not open the support form." in a snack bar.

#include <optional>
#include <string>

#include "runtime/future.h"
#include "ui/widgets/framework.h"

namespace tessarin {

runtime::Future<bool> openMasjidSupportForm(ui::BuildContext& context, std::optional<std::string> masjidId = std::nullopt);

}  // namespace tessarin
