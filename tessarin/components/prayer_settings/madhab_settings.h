#pragma once
// The madhab: the hub's row ("Earlier Asr" / "Later Asr") and the sheet that offers the two
// schools and applies a tap at once (notifications and app-blocking windows follow).

#include "mirvex/src/calculation_vocabulary.h"
#include "runtime/future.h"
#include "tessarin/widgets/settings_controls.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class PrayerTimeManager;

class MadhabBottomSheet : public ui::StatefulWidget {
 public:
  explicit MadhabBottomSheet(ui::Key key = {}) : StatefulWidget(std::move(key)) {}
  std::unique_ptr<ui::StateBase> createState() const override;
};

class MadhabBottomSheetState : public ui::State<MadhabBottomSheet> {
 public:
  void didChangeDependencies() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;
  runtime::Future<void> selectMadhab(mirvex::Madhab madhab);
  PrayerTimeManager* prayerTimeManager = nullptr;
};
SettingsControlCollection<MadhabBottomSheetState> madhabSettingsControls();

class MadhabSettings : public ui::StatefulWidget {
 public:
  explicit MadhabSettings(ui::Key key = {}) : StatefulWidget(std::move(key)) {}
  std::unique_ptr<ui::StateBase> createState() const override;
};

class MadhabSettingsState : public ui::State<MadhabSettings> {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) override;
};
SettingsControlCollection<MadhabSettingsState> madhabRowSettingsControls();

}  // namespace tessarin
