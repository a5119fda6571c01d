#pragma once
// The host's stand-in for the system's permission answers beyond location: the notification
// permission (its status and what the user answers the dialog) and the app's page in the system
// settings. It takes the permissions channel and hands location permissions to the location
// stand-in when there is one (which plays "always", the upgrade and permanently denied).
//
// The settings page: each "openAppSettings" is recorded; when the host was told what the user
// does there (`setSettingsVisit`), the app goes to the background, the visit is applied and the
// app comes back (inactive, paused, inactive, resumed, one loop turn apart), so the app's resume
// handlers run as they do on the phone.
//
// Kept answers: as the phone remembers a permission across launches, a host that calls
// `keepAnswersIn` reads the notification permission (its status and whether the dialog was shown)
// from that file and writes every change back to it; without it each process starts undecided.
//
// Loop-bound; one per process at a time. Made after the location stand-in it is given and gone
// before it, it gives that stand-in its channel back.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/permissions.h"

namespace platform {

class ChannelRegistry;
class LocationHost;

class PermissionHost {
 public:
  explicit PermissionHost(LocationHost* location = nullptr);
  PermissionHost(ChannelRegistry& registry, LocationHost* location);
  ~PermissionHost();
  PermissionHost(const PermissionHost&) = delete;
  PermissionHost& operator=(const PermissionHost&) = delete;

  // The notification permission now, and what a request turns a denied one into (a permanently
  // denied one stays; the dialog shows only once, as on the phone).
  void setNotificationStatus(PermissionStatus status);
  void setNotificationDialogAnswer(PermissionStatus answer);
  PermissionStatus notificationStatus() const;
  // The local-notification plug-in's request (NotificationCentre::setPermissionRequest): the
  // same dialog; only a grant answers true (provisional does not).
  bool requestNotification();

  // <data directory>/Library/Host/permissions.json
  static std::filesystem::path defaultFile();
  // Takes the answers kept in `file` (none, or an unreadable one: undecided) and keeps every
  // later change there. A value the host sets afterwards is kept too.
  void keepAnswersIn(std::filesystem::path file = defaultFile());
  // The notification answer kept in `file`: its status and whether the dialog was shown; none
  // when nothing (readable) is kept there.
  struct KeptAnswer {
    PermissionStatus status = PermissionStatus::denied;
    bool asked = false;
  };
  static std::optional<KeptAnswer> keptNotificationAnswer(const std::filesystem::path& file = defaultFile());

  // What the user does in the settings page (none: nothing changes and the app is not sent
  // away and back).
  void setSettingsVisit(std::function<void()> visit);

  int settingsOpened() const;
  // "request notification", "status notification", "openAppSettings", in order.
  std::vector<std::string> calls() const;

  // "granted", "denied", "permanentlyDenied", … (permissionStatusFromString's names).
  static std::optional<PermissionStatus> parseStatus(const std::string& text) { return permissionStatusFromString(text); }

  struct State;  // public for the dialog helper of the .cpp

 private:
  static void playSettingsVisit(std::weak_ptr<State> weak, int step = 0);
  ChannelRegistry& registry_;
  LocationHost* location_;
  std::shared_ptr<State> state_;
};

}  // namespace platform
