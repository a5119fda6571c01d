#pragma once
// The app-blocking settings sheet: Screen Time permission, the feature's switch, the apps to
// block, how it works, and the support form. Every row follows OrvessaStateManager (and the
// menstruation mode) at once; the sheet's own state is the busy flag that keeps one action
// (permission, app selection, switching on) running at a time.
//
// OrvessaBlockedAppPreview: the picture of a blocked app the other screens show, cut to a
// fraction of its height.

#include <functional>
#include <memory>

#include "runtime/future.h"
#include "tessarin/widgets/settings_controls.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class OrvessaStateManager;
class PrayerTimeManager;

class OrvessaBottomSheet : public ui::StatefulWidget {
 public:
  OrvessaBottomSheet() = default;
  std::unique_ptr<ui::StateBase> createState() const override;

  // Whether menstruation mode is on where no MenstruationStateManager is provided (the pictures,
  // the tests). Empty: off.
  static std::function<bool(ui::BuildContext&)>& menstruationModeOf();
};

class OrvessaBottomSheetState : public ui::State<OrvessaBottomSheet> {
 public:
  void initState() override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;

  bool isBusy() const { return isBusy_; }
  // What the rows read, valid during a build.
  OrvessaStateManager& orvessa() const { return *orvessa_; }
  bool menstruationOn() const { return menstruation_; }

  // The rows' actions.
  runtime::Future<void> requestPermission();
  runtime::Future<void> switchFeature(bool on);
  runtime::Future<void> selectApps();
  runtime::Future<void> openSupportForm();

 private:
  // Runs `action` unless one runs already; the flag is cleared however it ends (while the
  // sheet is there: the action is given the state's lifetime to check after each wait).
  runtime::Future<void> guarded(std::function<runtime::Future<void>(std::weak_ptr<void> alive)> action);
  static runtime::Future<void> blockRunningWindow(OrvessaStateManager& orvessa, PrayerTimeManager* prayers);
  void lightHaptic();
  bool shownOnTop();

  bool isBusy_ = false;
  bool menstruation_ = false;
  bool watchedRoute_ = false;
  OrvessaStateManager* orvessa_ = nullptr;
  PrayerTimeManager* prayers_ = nullptr;
  // Completes when the sheet's route closes (or the sheet goes), withdrawing a system app
  // picker that is still up.
  std::shared_ptr<runtime::Completer<void>> closed_;
};

// The controls in display order: "header", "menstruation", "permission", "enable", "apps",
// "instructions" (children "1", "2", "3"), "screenshot", "report". A control that is not shown
// in the state draws nothing.
SettingsControlCollection<OrvessaBottomSheetState> orvessaSettingsControls();

// Opens the sheet; completes when it closes.
runtime::Future<void> showOrvessaBottomSheet(ui::BuildContext& context);

class OrvessaBlockedAppPreview : public ui::StatelessWidget {
 public:
  OrvessaBlockedAppPreview(double width, ui::Alignment alignment, double visibleHeightFraction, ui::Key key = {})
      : StatelessWidget(std::move(key)), width(width), alignment(alignment), visibleHeightFraction(visibleHeightFraction) {}
  double width;  // design units
  ui::Alignment alignment;
  double visibleHeightFraction;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
