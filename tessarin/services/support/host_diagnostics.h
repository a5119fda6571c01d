#pragma once
// The support report's sections about what the system does for the app: "notifications" (the
// permission, the switches and the last scheduling run's counts), "widgets" and "apple_watch"
// (the native host's own diagnostics). None carries notification texts, coordinates, tokens or
// names; each ends with a constant "privacy" block that says so, except a widget or watch
// section whose host call failed.

#include <functional>
#include <string>
#include <string_view>

#include "core/duration.h"
#include "platform/permissions.h"
#include "tessarin/services/support/support_diagnostics.h"

namespace tessarin {

class NotificationDiagnosticsService {
 public:
  using PermissionProbe = std::function<runtime::Future<platform::PermissionStatus>()>;

  // The system's notification permission status.
  NotificationDiagnosticsService();
  explicit NotificationDiagnosticsService(PermissionProbe probe) : probe_(std::move(probe)) {}

  // The permission first, then the preferences; a preference of the wrong type fails it.
  runtime::Future<core::Json> buildLog(core::DateTime generatedAt, platform::SharedPreferences& prefs) const;

 private:
  PermissionProbe probe_;
};

class NotificationDiagnosticsAdapter : public SupportDiagnosticsAdapter {
 public:
  static constexpr std::string_view kKey = "notifications";
  NotificationDiagnosticsAdapter() = default;
  explicit NotificationDiagnosticsAdapter(NotificationDiagnosticsService service) : service_(std::move(service)) {}
  std::string key() const override { return std::string(kKey); }
  runtime::Future<core::Json> collect(const SupportDiagnosticsContext& context) override;

 private:
  NotificationDiagnosticsService service_;
};

// One host's "getDiagnosticsSnapshot": "generated_at", "supported_platform", the host's
// entries in its order, then "privacy"; when the call fails (a platform error, the time limit,
// no handler), "snapshot_error" in place of the entries and no "privacy". Never fails.
class HostSnapshotDiagnosticsService {
 public:
  HostSnapshotDiagnosticsService(std::string channel, core::Duration timeLimit, core::Json privacy);
  runtime::Future<core::Json> buildLog(core::DateTime generatedAt) const;

 private:
  std::string channel_;
  core::Duration timeLimit_;
  std::shared_ptr<const core::Json> privacy_;
};

class WidgetDiagnosticsService : public HostSnapshotDiagnosticsService {
 public:
  static constexpr const char* kChannel = "com.zandrel.widget_reload_tracker";
  static constexpr core::Duration kTimeLimit = core::Duration::seconds(5);
  explicit WidgetDiagnosticsService(core::Duration timeLimit = kTimeLimit);
};

// The watch is bounded like the widgets: a watch that never answers would otherwise hold the
// report, its button and the form for good.
class AppleWatchDiagnosticsService : public HostSnapshotDiagnosticsService {
 public:
  static constexpr const char* kChannel = "com.tessarin.tessarin/watch";
  static constexpr core::Duration kTimeLimit = core::Duration::seconds(5);
  explicit AppleWatchDiagnosticsService(core::Duration timeLimit = kTimeLimit);
};

class WidgetDiagnosticsAdapter : public SupportDiagnosticsAdapter {
 public:
  static constexpr std::string_view kKey = "widgets";
  WidgetDiagnosticsAdapter() = default;
  explicit WidgetDiagnosticsAdapter(WidgetDiagnosticsService service) : service_(std::move(service)) {}
  std::string key() const override { return std::string(kKey); }
  // The section plus "setup_state" from the set-up flags.
  runtime::Future<core::Json> collect(const SupportDiagnosticsContext& context) override;

 private:
  WidgetDiagnosticsService service_;
};

class AppleWatchDiagnosticsAdapter : public SupportDiagnosticsAdapter {
 public:
  static constexpr std::string_view kKey = "apple_watch";
  AppleWatchDiagnosticsAdapter() = default;
  explicit AppleWatchDiagnosticsAdapter(AppleWatchDiagnosticsService service) : service_(std::move(service)) {}
  std::string key() const override { return std::string(kKey); }
  runtime::Future<core::Json> collect(const SupportDiagnosticsContext& context) override;

 private:
  AppleWatchDiagnosticsService service_;
};

}  // namespace tessarin
