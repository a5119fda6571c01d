#pragma once
// The Iftar navigation of a Maghrib notification tap: the whole navigation stack replaced with
// the main tabs at a tab index, whose start opens the Iftar sheet (source "notification") as a
// modal bottom sheet with a transparent background and no elevation.
//
// The main tab scaffold (App shell) and the Iftar sheet (partner campaigns) live above this
// room: the caller passes the scaffold (the app always does; without one, in tests, a stand-in
// records its tab index and runs its start callback once after its first frame), and the app
// sets the sheet (`iftarSheet()`).

#include <functional>
#include <string>

#include "ui/widgets/framework.h"
#include "ui/widgets/navigator.h"

namespace tessarin {

using MainScaffoldBuilder = std::function<ui::WidgetPtr(int initialIndex, std::function<void(ui::BuildContext&)> onStart)>;
using IftarSheetBuilder = std::function<ui::WidgetPtr(std::string source)>;

class MainScaffoldStandIn : public ui::StatefulWidget {
 public:
  static inline const ui::Key kKey{"mainScaffoldStandIn"};
  MainScaffoldStandIn(int initialIndex, std::function<void(ui::BuildContext&)> onStart)
      : StatefulWidget(kKey), initialIndex(initialIndex), onStart(std::move(onStart)) {}
  int initialIndex;
  std::function<void(ui::BuildContext&)> onStart;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// The sheet the main tabs open ("notification"); the app sets IftarModal here. Empty: no sheet.
IftarSheetBuilder& iftarSheet();

// Replaces every route of `navigator` with the main tabs at `initialIndex` whose start opens the
// Iftar sheet with the source "notification".
void openIftarOverMainTabs(ui::NavigatorState& navigator, int initialIndex, MainScaffoldBuilder scaffold = {},
                           IftarSheetBuilder sheet = {});

}  // namespace tessarin
