#pragma once
// Asks the user to turn on the location permission in the system settings, and closes itself
// (with "dialog") as soon as the app comes back with the permission granted.

#include <memory>

#include "runtime/future.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class LifecycleEventHandler;

class NoPermissionBottomSheet : public ui::StatefulWidget {
 public:
  explicit NoPermissionBottomSheet(ui::Key key = {}) : StatefulWidget(std::move(key)) {}
  std::unique_ptr<ui::StateBase> createState() const override;
};

class NoPermissionBottomSheetState : public ui::State<NoPermissionBottomSheet> {
 public:
  void initState() override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;
  runtime::Future<void> checkPermissions();

 private:
  std::unique_ptr<LifecycleEventHandler> observer_;
};

// Over the screen of the context: transparent, no elevation, not dismissed by a tap outside or
// a drag; does not wait for the sheet.
void showNoPermissionBottomSheet(ui::BuildContext& context);
// The same, completing when the sheet closes.
runtime::Future<void> openNoPermissionBottomSheet(ui::BuildContext& context);

}  // namespace tessarin
