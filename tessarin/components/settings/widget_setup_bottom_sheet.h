#pragma once
// The widget set-up sheets: how to add the Home Screen and Lock Screen widgets (two tabs of four
// illustrated steps) and the streak widget (one tab), each with a button by which the user
// declares it done. Declarations go through PremiumFeaturesSetupStatusNotifier (not awaited)
// and are never taken back. The two-tab sheet opens on Home Screen every time, moves to the
// other tab after a confirmation, and closes once both are confirmed; the streak sheet closes
// after its confirmation.

#include <memory>

#include "runtime/future.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class WidgetSetupBottomSheet : public ui::StatefulWidget {
 public:
  // The app always opens on Home Screen (0); the pictures show the other tab too.
  explicit WidgetSetupBottomSheet(int initialTab = 0) : initialTab(initialTab) {}
  int initialTab;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class WidgetSetupBottomSheetState : public ui::State<WidgetSetupBottomSheet> {
 public:
  void initState() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;
  int selectedTab() const { return selectedTab_; }
  bool homeConfirmed() const { return homeConfirmed_; }
  bool lockConfirmed() const { return lockConfirmed_; }
  void selectTab(int tab);

 private:
  void confirmCurrentTab();
  int selectedTab_ = 0;
  bool homeConfirmed_ = false, lockConfirmed_ = false;
};

class StreakWidgetSetupBottomSheet : public ui::StatefulWidget {
 public:
  StreakWidgetSetupBottomSheet() = default;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class StreakWidgetSetupBottomSheetState : public ui::State<StreakWidgetSetupBottomSheet> {
 public:
  void initState() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;
  bool confirmed() const { return confirmed_; }

 private:
  void confirm();
  bool confirmed_ = false;
};

runtime::Future<void> showWidgetSetupBottomSheet(ui::BuildContext& context);
runtime::Future<void> showStreakWidgetSetupBottomSheet(ui::BuildContext& context);

}  // namespace tessarin
