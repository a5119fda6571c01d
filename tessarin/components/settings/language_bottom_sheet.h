#pragma once
// The language sheet: "Device Language", then the eight app languages by native name (flag and
// name, the same in every app language). A tap selects through LanguageManager; the sheet
// stays open and follows the new language. Each row is one selectable button.

#include "tessarin/widgets/settings_controls.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class LanguageBottomSheet : public ui::StatefulWidget {
 public:
  std::unique_ptr<ui::StateBase> createState() const override;
};

class LanguageBottomSheetState : public ui::State<LanguageBottomSheet> {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) override;
};

SettingsControlCollection<LanguageBottomSheetState> languageSettingsControls();

}  // namespace tessarin
