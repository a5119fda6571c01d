#pragma once
// The foot of the settings list: OurMission and PrivacyPolicy, two cards whose heading line
// toggles the body (the arrow turns a quarter in 300 ms, the card's height follows in 240 ms;
// each keeps its open state while it exists), and VersionText, "Zandrel v<version> [<build>]"
// (empty parts until the package information has loaded) whose tap opens the what's-new sheet
// and whose 3-second press opens the developer menu: at once once this device is authorised,
// else after the developer password (showDebugPasswordDialog).

#include <functional>
#include <memory>
#include <string>

#include "runtime/future.h"
#include "ui/widgets/framework.h"

namespace ui {
class TextEditingController;
}

namespace tessarin {

class OurMission : public ui::StatefulWidget {
 public:
  explicit OurMission(ui::Key key = {}) : StatefulWidget(std::move(key)) {}
  std::unique_ptr<ui::StateBase> createState() const override;
};

class PrivacyPolicy : public ui::StatefulWidget {
 public:
  explicit PrivacyPolicy(ui::Key key = {}) : StatefulWidget(std::move(key)) {}
  std::unique_ptr<ui::StateBase> createState() const override;
};

class VersionText : public ui::StatefulWidget {
 public:
  struct Args {
    // The what's-new sheet; empty: a sheet naming it.
    std::function<ui::WidgetPtr(ui::BuildContext&)> whatsNew{};
    // The developer menu, opened after the gate; empty: a sheet naming it.
    std::function<ui::WidgetPtr(ui::BuildContext&)> debugMenu{};
    ui::Key key{};
  };
  explicit VersionText(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  // "Zandrel v" + version + " [" + build + "]".
  static std::string line(const std::string& version, const std::string& build);
  std::unique_ptr<ui::StateBase> createState() const override;
};

// The developer password prompt ("password_dialog"): an obscured field on `field` (its text
// stays until "Cancel" or a right entry clears it), "Cancel" and "Submit". A right entry closes
// the dialog, stores the access flag and calls `onAccepted`; a wrong one shows "Incorrect
// password" for 4 s and keeps the dialog and the text. After five wrong entries in a row,
// Submit stays disabled for a while (DebugMenu::submitPassword).
runtime::Future<void> showDebugPasswordDialog(ui::BuildContext& context, std::shared_ptr<ui::TextEditingController> field,
                                             std::function<void()> onAccepted);

}  // namespace tessarin
