#pragma once
// The main tabs' screens in the app, each its own screen over the app-wide providers.

#include <memory>

#include "tessarin/screens/main_scaffold/tab_helper.h"
#include "ui/widgets/framework.h"

namespace tessarin {

struct AppData;
struct MainScaffoldHooks;
class QiblaViewModel;

// The page of a tab; none when its providers are missing (never in the app): the scaffold then
// shows the tab's name.
ui::WidgetPtr appTabPage(ZandrelTab tab, ui::BuildContext& context);

// The scaffold's hooks of the tabs: their pages, the compass check, the Qibla tab's release when
// the user leaves it.
void installAppTabPages(MainScaffoldHooks& hooks);

// The Qibla view model of the providers: the bearing of the record's place (0 without one),
// the sensors on the host's compass channels, positions from the app's geolocation; the
// support report's "qibla" section reads it from then on.
std::shared_ptr<QiblaViewModel> createQiblaViewModel(const AppData& record);

}  // namespace tessarin
