#pragma once
// The Iftar sheet: Ramadan's name and "Iftar" with the full athan's play button, the two duas of
// breaking the fast in swipeable cards, the row to the fasting tracker, and the Ramadan partner
// banners. Opened by a Maghrib notification tap in Ramadan ("notification") and the developer
// menu ("debug_menu").

#include <functional>
#include <string>

#include "runtime/future.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class IftarModal : public ui::StatefulWidget {
 public:
  explicit IftarModal(std::string source, ui::Key key = {})
      : StatefulWidget(std::move(key)), source(std::move(source)) {}
  std::string source;
  std::unique_ptr<ui::StateBase> createState() const override;

  // "Track Missed Fasts": the app replaces the navigation with the main tabs on the tracker tab
  // and runs `onStart` after their first frame with the context of their state (set by the app;
  // empty: nothing happens).
  using OpenTrackerTab =
      std::function<void(ui::BuildContext&, std::function<void(ui::BuildContext&)> onStart)>;
  static OpenTrackerTab& openTrackerTab();
};

// Opens the sheet as a notification tap does (transparent, no elevation, the default height
// limit); the developer menu's launcher passes "debug_menu".
runtime::Future<void> showIftarModal(ui::BuildContext& context, std::string source);

}  // namespace tessarin
