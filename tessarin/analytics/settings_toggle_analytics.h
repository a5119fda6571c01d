#pragma once
// SettingsToggleAnalytics wraps a settings switch's change handler so that every flip is
// reported ("settings_toggle_tapped" with the setting, the new value and, when known, the
// screen and sheet it happened on) before the switch's own handler runs.

#include <functional>
#include <string>

#include "core/json_fwd.h"

namespace tessarin {

class SettingsToggleAnalytics {
 public:
  using Handler = std::function<void(bool)>;
  // Where the switch is: the screen context's map ("screen", "sheet", ...). None by default;
  // the screen-context tracking installs its reader. A reader that fails counts as none.
  using LocationSource = std::function<core::Json()>;

  static Handler wrap(std::string setting, Handler handler);
  static void setLocationSource(LocationSource source);
};

}  // namespace tessarin
