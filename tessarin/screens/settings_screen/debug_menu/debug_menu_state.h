#pragma once
// DebugMenuState: the developer menu's state while its sheet is open, and the menu's shared
// look (tiles, colours, snack bars). The sections are built by members defined next to the
// section they build (debug_menu_*.cpp). Loop-bound.

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "core/date_time.h"
#include "runtime/future.h"
#include "tessarin/components/developer_tools/dev_tools_kit.h"
#include "tessarin/screens/settings_screen/debug_menu/debug_menu.h"
#include "ui/foundation/color.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class TrackerMigrationPanelModel;

namespace debug_menu {
// The developer tools' colours (accent, action, navy and the plain ones).
using dev_tools::kAccent;
using dev_tools::kAction;
using dev_tools::kGreen;
using dev_tools::kGrey;
using dev_tools::kOrange;
using dev_tools::kRed;
using dev_tools::kWhite;

// The menu's glyphs (the system's sans font has no icon set): one symbol per role.
enum class Glyph { copy, check, refresh, document, openInNew, play, restore, remove, logout, toggleOn, toggleOff, clear, block, moon };
ui::WidgetPtr glyph(Glyph g, ui::Color color = kAccent, double size = 20);

struct TileArgs {
  std::string title;
  std::optional<std::string> subtitle{};
  bool rawSubtitle = false;  // raw data: a point smaller
  std::optional<ui::Color> subtitleColor{};
  ui::WidgetPtr trailing{};
  std::function<void()> onTap{};
  bool dense = false;
};
ui::WidgetPtr tile(TileArgs a);
ui::WidgetPtr iconButton(Glyph g, std::function<void()> onPressed, ui::Color color = kAccent, std::string tooltip = {});
ui::WidgetPtr actionButton(std::string label, std::function<void()> onPressed, ui::Color background = kAction,
                           ui::Color foreground = ui::Color(0xFF000000));
ui::WidgetPtr switchControl(bool value, std::function<void(bool)> onChanged);
ui::WidgetPtr heading(std::string text);
ui::WidgetPtr note(std::string text);
ui::WidgetPtr divider();
std::string onOff(bool value);

// Shows `text` on the nearest messenger of `context` (4 s unless given).
void snack(ui::BuildContext& context, std::string text, std::optional<ui::Color> background = std::nullopt,
           int milliseconds = 4000);
// A dialog of a text (at most 90 % of the screen's width, 80 % of its height): the title in bold
// with a close icon, the text selectable in a small monospace face, scrolling, and "Copy to
// Clipboard", which copies it and says `copied` for 1 s; the dialog stays open.
void showTextDialog(ui::BuildContext& context, const std::string& title, const std::string& text, const std::string& view,
                    const std::string& copied);

// A spinner the barrier does not close, named `view` for the screenshots; opened without waiting.
void showProgressDialog(ui::BuildContext& context, const std::string& view);

// The transient "Copied!" label, 320 right and 350 down of `context`'s corner, for 1.5 s; a
// second call adds a second label.
void showPopup(ui::BuildContext& context);
}  // namespace debug_menu

class DebugMenuState : public ui::State<DebugMenu> {
 public:
  void initState() override;
  void didChangeDependencies() override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;

  ui::WidgetPtr buildScreenshotContent(ui::BuildContext& context);
  ui::WidgetPtr buildCollapsibleSection(const std::string& id, const std::string& title);
  void saveSectionExpansionState(const std::string& id, bool expanded);
  void loadSectionExpansionStates();
  runtime::Future<void> loadInstallSource();
  runtime::Future<std::string> getReferrer();
  runtime::Future<void> loadTestFlightNotes();

  std::map<std::string, bool> sectionExpanded;

  // "Never" when absent, "Invalid date" when not a date-time, "Just now" under a whole minute (a
  // time ahead included), else "<d>d ago", "<h>h ago" or "<m>m ago" in whole units.
  static std::string formatLastFetchedTime(const std::optional<std::string>& text, const core::DateTime& now);

 private:
  // The children of section `id`, built while it is open.
  ui::WidgetList sectionChildren(const std::string& id);
  ui::WidgetPtr section(const std::string& id, const std::string& title);
  // Whether `self` is still shown: its lifetime token first, so a freed state is never touched.
  static bool alive(const DebugMenuState* self, const std::weak_ptr<void>& token) { return !token.expired() && self->mounted(); }

  // Build, device and debug toggles.
  ui::WidgetList testFlightNotesSection();
  ui::WidgetList deviceInfoSection();
  ui::WidgetList debugTogglesSection();
  void showTestFlightNotesModal(const std::string& name, const std::optional<std::string>& text);
  runtime::Future<void> showFCMTokenDialog();
  // Onboarding, menstruation and feature flags.
  ui::WidgetList malaysiaSection();
  ui::WidgetList postOnboardingSplashSection();
  ui::WidgetList onboardingVersionOverrideSection();
  ui::WidgetList menstruationSection();
  ui::WidgetList featureFlagsSection();
  runtime::Future<void> applyOverride(std::string version);
  // App reset and session.
  ui::WidgetList resetSection();
  runtime::Future<void> showResetConfirmationDialog(bool experimentLoading);
  runtime::Future<void> performCompleteReset(bool experimentLoading);

  // Notifications and shortcuts.
  ui::WidgetList notificationsSection();
  ui::WidgetList shortcutsSection();
  void loadNotificationData();
  // Stored without a rebuild of its own while the state is being built.
  void updateExpectedNotificationData(bool inBuildPhase = false);
  void loadShortcutsData();
  // Behind a progress dialog: `work`, then (still shown) the dialog closed and the green `done`,
  // or the red "<failure>: <error>", logged.
  runtime::Future<void> runWithProgress(std::string view, std::function<runtime::Future<void>()> work, std::function<std::string()> done,
                                        std::string failure);
  runtime::Future<void> rescheduleNotifications();
  runtime::Future<void> refreshShortcuts();
  void showShortcutsRawJson();
  // Watch and widget crash tests.
  ui::WidgetList watchSection();
  ui::WidgetList widgetTestingSection();
  runtime::Future<void> loadWatchStatus();
  runtime::Future<void> queryWatchAppInstalled();
  std::string watchAppInstalledLabel() const;
  runtime::Future<std::optional<int64_t>> getWatchWidgetReloadCount();
  // Screen Time.
  ui::WidgetList screenTimeSection();
  runtime::Future<void> loadScreenTimeData();
  void refreshScreenTime();
  // Live Activity modal and moon sighting.
  ui::WidgetList liveActivityModalSection();
  ui::WidgetList moonSightingSection();
  // Banners.
  ui::WidgetPtr bannersSection();
  // Qibla, weather and themes, diagnostics, location, Ramadan.
  ui::WidgetList qiblaSection();
  ui::WidgetList weatherSection();
  ui::WidgetList diagnosticsSection();
  ui::WidgetList locationSection();
  runtime::Future<void> showCitySearchDialog();
  ui::WidgetList ramadanSection();
  // Tracker migration (the developer pages' panel).
  ui::WidgetList trackerMigrationSection();

  struct NotificationCounts {
    int64_t total = 0, prayer = 0, reminder = 0, istijabah = 0, whiteDays = 0, keepAwake = 0;
  } scheduled_;
  std::optional<std::string> lastScheduledAt_;
  struct ExpectedCounts {
    int64_t perType = 0, prayer = 0, reminder = 0, istijabah = 0, whiteDays = 0, total = 0;
    bool keepAwake = false;
  } expected_;
  int64_t shortcutsCount_ = 0;
  std::optional<std::string> shortcutsLastFetchedAt_;
  bool watchSupported_ = false, watchPaired_ = false, watchReachable_ = false;
  std::optional<bool> watchAppInstalled_;
  bool watchAppInstalledQueried_ = false, queryingWatchAppInstalled_ = false;
  std::optional<int64_t> watchAppQueryMs_;
  // The reload count, asked again at each build of the state.
  std::optional<runtime::Future<std::optional<int64_t>>> reloadCount_;
  int64_t reloadRequest_ = 0;
  bool stAuthorized_ = false, stFeatureEnabled_ = false, stBlocking_ = false, stHasSelectedApps_ = false;
  int64_t stSelectedAppsCount_ = 0;
  bool liveActivityModalJustReset_ = false;
  bool expectedPending_ = false;
  bool scrolled_ = false;

  std::shared_ptr<TrackerMigrationPanelModel> trackerMigration_;
  std::optional<std::string> installSource_;
  std::optional<std::string> currentNotes_, generatedNotes_;
  bool deviceIdCopied_ = false;
  bool crashReportingEnabled_ = false, analyticsEnabled_ = false;
};

}  // namespace tessarin
