#pragma once
// The watch's sheets and banner. The set-up sheet follows the host's installation and sync
// events on "com.tessarin.tessarin/watch" (its own handler while it is open) until the first
// sync succeeds; the settings sheet shows the connection (polled every 3 s until connected) and
// the last sync, sends the data on demand and opens the watch support form. The banner offers
// the set-up while a watch is paired, not set up, and the banner not dismissed.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "runtime/future.h"
#include "runtime/timer.h"
#include "ui/widgets/framework.h"

namespace ui {
class AnimationController;
}

namespace tessarin {

class AppLocalizations;

enum class AppleWatchSetupState { notInstalled, notOpened, opened, syncing, error, complete };
enum class WatchConnectionStatus { connected, notReachable, notConnected };

// The state a host event leads to: "failed" and any unknown event are errors; "end" is none
// (it closes the sheet).
std::optional<AppleWatchSetupState> watchSetupStateForEvent(const std::string& method);

struct WatchSetupStateData {
  static std::string title(AppleWatchSetupState state, const AppLocalizations& l10n);
  static std::string message(AppleWatchSetupState state, const AppLocalizations& l10n);
  // "Install" for notInstalled only.
  static std::optional<std::string> buttonCTA(AppleWatchSetupState state, const AppLocalizations& l10n);
};

std::string watchStatusText(WatchConnectionStatus status, const AppLocalizations& l10n);

class AppleWatchSetupSheet : public ui::StatefulWidget {
 public:
  static constexpr const char* kChannel = "com.tessarin.tessarin/watch";
  static constexpr const char* kLastSyncKey = "apple_watch_last_sync";
  // The app always starts at notInstalled; the pictures show the other states.
  explicit AppleWatchSetupSheet(AppleWatchSetupState initial = AppleWatchSetupState::notInstalled)
      : initial(initial) {}
  AppleWatchSetupState initial;
  std::unique_ptr<ui::StateBase> createState() const override;
  // Tells the host, then closes the sheet if it is still shown.
  static runtime::Future<void> dismiss(ui::BuildContext& context);
};

class AppleWatchSetupSheetState : public ui::State<AppleWatchSetupSheet> {
 public:
  void initState() override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;
  AppleWatchSetupState state() const { return state_; }
  bool rotating() const;
  void onHostEvent(const std::string& method);

 private:
  runtime::Future<void> openAppStore();
  AppleWatchSetupState state_ = AppleWatchSetupState::notInstalled;
  std::shared_ptr<ui::AnimationController> rotation_;
};

class AppleWatchSettingsSheet : public ui::StatefulWidget {
 public:
  static constexpr core::Duration kPollPeriod = core::Duration::seconds(3);
  AppleWatchSettingsSheet() = default;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class AppleWatchSettingsSheetState : public ui::State<AppleWatchSettingsSheet> {
 public:
  void initState() override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;
  WatchConnectionStatus status() const { return status_; }
  bool loading() const { return loading_; }
  bool polling() const { return poll_.isActive(); }
  runtime::Future<void> loadStatus();
  runtime::Future<void> syncNow();

 private:
  WatchConnectionStatus status_ = WatchConnectionStatus::notConnected;
  bool loading_ = true;
  std::optional<std::string> lastSync_;
  runtime::Timer poll_;
};

class AppleWatchSetupBanner : public ui::StatefulWidget {
 public:
  static constexpr const char* kDismissedKey = "appleWatchSetupBannerDismissed";
  explicit AppleWatchSetupBanner(std::function<void()> onTap, ui::Key key = {})
      : StatefulWidget(std::move(key)), onTap(std::move(onTap)) {}
  std::function<void()> onTap;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// What the banner and the carousel load first: the "isWatchSetupComplete" flag refreshed from
// the store, then whether a watch is paired (false after a failure).
runtime::Future<bool> refreshWatchSetUpThenPaired();

// Open the sheets as modal sheets; complete when they close.
runtime::Future<void> showAppleWatchSetupSheet(ui::BuildContext& context);
runtime::Future<void> showAppleWatchSettingsSheet(ui::BuildContext& context);

}  // namespace tessarin
