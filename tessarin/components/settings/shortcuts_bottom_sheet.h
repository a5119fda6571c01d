#pragma once
// The shortcuts sheet: ShortcutsManager's list as cards in the order received (a card opens its
// shared link outside the app), the card to suggest a shortcut (the request form, the setting
// ZANDREL_SHORTCUT_REQUEST_FORM_URL, with the app and device parameters) and the button that
// opens the Shortcuts app. Cards and the button run one at a time; the suggest card always.
// ShortcutsSetupBanner offers the sheet until it was opened or the banner closed.

#include <memory>
#include <vector>

#include "runtime/future.h"
#include "tessarin/backend/managers/shortcuts_manager.h"
#include "tessarin/widgets/settings_controls.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class ShortcutsBottomSheet : public ui::StatefulWidget {
 public:
  static constexpr const char* kRequestFormSetting = "ZANDREL_SHORTCUT_REQUEST_FORM_URL";
  ShortcutsBottomSheet() = default;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class ShortcutsBottomSheetState : public ui::State<ShortcutsBottomSheet> {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) override;
  bool busy() const { return busy_; }
  // Runs `action` unless one runs; the flag is cleared however it ends.
  runtime::Future<void> runGated(std::function<runtime::Future<void>()> action);
  runtime::Future<void> openShortcut(std::shared_ptr<const IosShortcut> shortcut);
  void openSuggestForm();
  runtime::Future<void> openShortcutsApp();

 private:
  bool busy_ = false;
};

// "shortcuts" (the body; children "cards" with one "shortcut:<id>:<n>" per shortcut then
// "suggest", and "open").
SettingsControlCollection<ShortcutsBottomSheetState> shortcutsSettingsControls(
    const ShortcutsManager::List& shortcuts);

class ShortcutsSetupBanner : public ui::StatefulWidget {
 public:
  explicit ShortcutsSetupBanner(ui::Key key = {}) : StatefulWidget(std::move(key)) {}
  std::unique_ptr<ui::StateBase> createState() const override;
};

runtime::Future<void> showShortcutsBottomSheet(ui::BuildContext& context);

}  // namespace tessarin
