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

// The Qibla view model of the providers (`QiblaViewModel::forApp` at the record's place).
std::shared_ptr<QiblaViewModel> createQiblaViewModel(const AppData& record);
// The providers' Qibla view model, made now when nothing has read it yet; null without an app.
// Every support report's "qibla" section is its.
std::shared_ptr<QiblaViewModel> appQiblaViewModel();

}  // namespace tessarin
