#pragma once
// HapticExperimentSelector: the "Tracker Debug" sheet. The tracker's debug tools open it to try
// out and set every haptic and checkpoint-animation option of HapticExperimentManager (all but
// the continuous pattern); each choice is stored at once and played at once. The sheet works
// on its own copy of the settings, taken when it opens, and does not listen to the manager: a
// change made elsewhere shows the next time it opens. Closing it undoes nothing.

#include <functional>

#include "core/json_fwd.h"
#include "runtime/future.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class HapticExperimentSelector : public ui::StatefulWidget {
 public:
  explicit HapticExperimentSelector(ui::Key key = {}) : StatefulWidget(std::move(key)) {}
  std::unique_ptr<ui::StateBase> createState() const override;
};

// What the sheet names itself to screenshot analytics: {"screen": "tracker", "sheet":
// "haptic_experiment_selector"}.
core::Json hapticExperimentSelectorScreenshotContext();

// Wraps a view in the app's screenshot scope with its context map (a JSON object). The app's
// shell supplies it; without one the view goes as it is.
using ScreenshotScopeWrapper = std::function<ui::WidgetPtr(const core::Json& context, ui::WidgetPtr child)>;

// The debug row's "Haptics & Animations": a light impact when the user's vibrate setting is on,
// then the sheet as a modal bottom sheet (transparent, no elevation) in its screenshot scope.
// Completes when it closes.
runtime::Future<void> showHapticExperimentSelector(ui::BuildContext& context, bool vibrateEnabled,
                                                   ScreenshotScopeWrapper screenshotScope = {});

// The sheet as it sits in its route: in the screenshot scope, when there is one.
ui::WidgetPtr hapticExperimentSelectorSheet(const ScreenshotScopeWrapper& screenshotScope = {});

}  // namespace tessarin
