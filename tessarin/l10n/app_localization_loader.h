#pragma once
// The catalogue for code that runs without a view context (notification texts, quick actions,
// Live Activity texts): the stored selection, read without migrating, resolved with the device's
// locales, loaded through the Arabic-digit delegate.

#include <memory>

#include "runtime/future.h"
#include "tessarin/backend/managers/app_locale.h"
#include "tessarin/l10n/generated/app_localizations.h"

namespace tessarin {

class AppLocalizationLoader {
 public:
  // Waits for the preference store itself (it does not need SharedPrefs to be set already).
  static runtime::Future<AppLocale> resolve();
  static runtime::Future<std::shared_ptr<AppLocalizations>> load();
};

}  // namespace tessarin
