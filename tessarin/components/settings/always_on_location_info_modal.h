#pragma once
// Explains the "Always" location permission. Its button asks for the when-in-use and then the
// always permission (a permanently denied one opens the app's page in the system settings) and
// closes the modal once both are answered; the opener reads the always status again when it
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
