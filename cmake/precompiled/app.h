#pragma once
// Precompiled for every target over the app's managers: the view kit's set and the app's
// headers most of its files include (the logger, the managers, analytics, the text catalogue).
// Each only where it is: a header that moves leaves this set slower, not broken (this header
// is compiled only where no compiler cache is in use, as in CI).
#include "cmake/precompiled/ui.h"

#if __has_include("tessarin/analytics/analytics_service.h")
#include "tessarin/analytics/analytics_service.h"
#endif
#if __has_include("tessarin/utils/environment_manager.h")
#include "tessarin/utils/environment_manager.h"
#endif
#if __has_include("tessarin/backend/managers/feature_flag_manager.h")
#include "tessarin/backend/managers/feature_flag_manager.h"
#endif
#if __has_include("tessarin/backend/managers/prayer_time_manager.h")
#include "tessarin/backend/managers/prayer_time_manager.h"
#endif
#if __has_include("tessarin/l10n/catalogue_base.h")
#include "tessarin/l10n/catalogue_base.h"
#endif
#if __has_include("tessarin/l10n/generated/app_localizations.h")
#include "tessarin/l10n/generated/app_localizations.h"
#endif
#if __has_include("tessarin/utils/dimensions.h")
#include "tessarin/utils/dimensions.h"
#endif
#if __has_include("tessarin/utils/zandrel_logger.h")
#include "tessarin/utils/zandrel_logger.h"
#endif
