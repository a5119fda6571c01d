#pragma once
// Explains the "Always" location permission; its button climbs the permission ladder: when-in-use
// first (a permanently denied one: the app's page in the system settings, the flag set on return,
// the sheet stays), then always (granted: PrayerTimeManager.locationPermissionAlwaysOn set;
// permanently denied: asked once more, then the system settings and the sheet closes). Which
// answers close the sheet follows the ladder; the opener reads the always status again when it
// closes.

#include "runtime/future.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class AlwaysOnLocationInfoModal : public ui::StatefulWidget {
 public:
  explicit AlwaysOnLocationInfoModal(ui::Key key = {}) : StatefulWidget(std::move(key)) {}
  std::unique_ptr<ui::StateBase> createState() const override;
};

// Completes when the modal closes.
runtime::Future<void> showAlwaysOnLocationInfoModal(ui::BuildContext& context);

}  // namespace tessarin
