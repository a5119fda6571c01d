#pragma once
// What the settings tab's everyday sheets ask of the app: the app wiring fills it (the sheets sit
// below the scaffold and cannot reach its hooks).

#include <functional>

#include "runtime/future.h"
#include "ui/widgets/framework.h"

namespace tessarin {

struct SettingsSheetHooks {
  // The widgets rewritten after a change (theme, Hijri offset); unset: nothing written.
  std::function<runtime::Future<void>(ui::BuildContext&)> saveWidgets;

  static SettingsSheetHooks& shared() {
    static SettingsSheetHooks hooks;
    return hooks;
  }
};

}  // namespace tessarin
