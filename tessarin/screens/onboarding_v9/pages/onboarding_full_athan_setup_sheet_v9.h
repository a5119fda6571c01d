#pragma once
// The full-athan set-up sheet as the reminder-type page opens it. Until the feature pages bring
// the whole sheet (preview, prayer picker, alarm permission), a stand-in of one step: its
// button stores the answer "Yes" with the five prayers and answers true; dismissed, false.

#include "runtime/future.h"
#include "ui/widgets/framework.h"

namespace tessarin {

runtime::Future<bool> showOnboardingFullAthanSetupSheetV9(ui::BuildContext& context, bool alarmsAvailable);

}  // namespace tessarin
