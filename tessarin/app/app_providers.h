#pragma once
// The app-wide managers around the root view: one provider per object, in the order below,
// most of them lazy (made the first time a screen reads them).

#include <functional>
#include <memory>

#include "runtime/stream.h"
#include "tessarin/app/startup/app_data.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class PrayerTimeManager;
enum class PrayerPageTheme;

// The provider tree for the record, with the root view `Tessarin` inside.
ui::WidgetPtr buildMultiProviderApp(ui::BuildContext& context, const AppData& record);

// The prayer-time manager of the record, following the run's official-times store (an owner that
// opens after the start-up task's budget reaches the manager when it opens).
std::shared_ptr<PrayerTimeManager> createPrayerTimeManager(const AppData& record);

// "prayerPageTheme": absent or 0 AUTO, 1 DAY, anything else NIGHT.
PrayerPageTheme getTheme();

// After a language change: the notification categories and quick actions in the new language,
// then (onboarding complete, context mounted) the notifications or only the alarms rebuilt.
// `context` answers the view context while it is mounted, else null.
using ContextRef = std::function<ui::BuildContext*()>;
runtime::Future<void> syncNotificationLanguage(ContextRef context);

// The native surfaces after a language change: watch, Live Activities, the nudge token, then
// the notifications while `context` is mounted.
runtime::Future<void> syncNativeSurfaces(ContextRef context);

}  // namespace tessarin
