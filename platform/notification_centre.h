#pragma once
// The host's side of the local-notification plug-in: the phone's notification centre. It
// answers "com.zandrel.zandrel/local_notifications" (local_notifications.h), keeps what the app
// scheduled in the data directory (<data>/Library/Notifications/centre.json), and lets the host
// program list it, fire a request and pass the user's answer to the app.
//
// As the phone's centre does, it keeps at most 64 pending requests, the soonest (a later one
// beyond the budget is dropped), replaces a request scheduled again under the same id, and
// counts a request whose fire time has come as delivered, no longer pending. It refuses an id
// outside the 32-bit range and a fire time that is not in the future ("invalid_arguments").
//
// Several host processes may share the file: each change is one locked read-modify-write,
// replaced atomically (host_state_file.h), so none loses another's requests and a crash leaves
// the old or the new state. Loop-bound; file I/O on the loop (the host's own process).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/json_fwd.h"
#include "platform/local_notifications.h"
#include "runtime/future.h"

namespace platform {

class ChannelRegistry;

class NotificationCentre {
 public:
  static constexpr size_t kMaxPending = 64;
  static constexpr size_t kMaxDelivered = 64;

  struct Request {
    int64_t id = 0;
    std::string title;
    std::string body;
    int64_t fireMicros = 0;  // UTC microseconds; 0 for one shown at once
    std::string zone;        // the zone the app gave the fire time in
    NotificationDetails details;
    std::string payload;  // empty when the app gave none

    core::Json toJson() const;
    static Request fromJson(const core::Json& json);
  };

  // <data directory>/Library/Notifications/centre.json
  static std::filesystem::path defaultFile();

  explicit NotificationCentre(std::filesystem::path file = defaultFile());
  ~NotificationCentre();
  NotificationCentre(const NotificationCentre&) = delete;
  NotificationCentre& operator=(const NotificationCentre&) = delete;

  // Answers the plug-in's channel on `registry` (the process-wide one by default) until
  // destroyed.
  void install(ChannelRegistry* registry = nullptr);

  // The pending requests, soonest first (requests whose time has come are delivered first).
  std::vector<Request> pending();
  // The requests delivered so far (fired or shown at once), the newest last.
  std::vector<Request> delivered();
  // A pending or delivered request of that id (pending first).
  std::optional<Request> find(int64_t id);
  // The settings of the app's latest initialisation (its categories), none before one.
  std::optional<NotificationInitializationSettings> settings();

  // The user answers request `id` while the app runs: the request counts as delivered and the
  // response goes to the app's foreground handler. Fails when no request has that id, when
  // the action is not one of the request's category, or when the app installed no handler.
  runtime::Future<void> respond(int64_t id, std::optional<std::string> actionId);
  // The same for a response taken before (responseFor): the app started after the user's tap
  // gets what was tapped, whatever the app changed in the centre meanwhile.
  runtime::Future<void> respond(NotificationResponse response);
  // The response the host would hand to a background worker; it marks the request delivered.
  NotificationResponse responseFor(int64_t id, std::optional<std::string> actionId);
  // What getNotificationAppLaunchDetails answers next (once).
  void setLaunchResponse(std::optional<NotificationResponse> response);

  // Who answers the app's permission request: the system's dialog (the permission host's
  // notification status, permission_host.h). Without one the request has no answer (null),
  // which the app takes as a refusal.
  void setPermissionRequest(std::function<std::optional<bool>()> ask) { askPermission_ = std::move(ask); }

  // The clock the centre reads (microseconds since the epoch; core's clock by default).
  void setClock(std::function<int64_t()> now) { now_ = std::move(now); }

 private:
  struct State;
  // The stored document as a state.
  static State stateOf(const core::Json& document);
  // Moves what fell due to delivered; whether there was any.
  bool deliverDue(State& state) const;
  // The stored document's text, each request's text taken from `texts` when it is there (and
  // `texts` left holding those of this document).
  // By (id, fire time): the request and its text.
  using RequestTexts = std::map<std::pair<int64_t, int64_t>, std::pair<Request, std::string>>;
  static std::string documentText(const State& state, RequestTexts& texts);
  State load();
  // One change under the file's lock; `edit` returns whether it changed the state (what fell
  // due is written either way).
  void modify(const std::function<bool(State& state)>& edit);
  core::Json handle(const std::string& method, const core::Json& args);

  std::filesystem::path file_;
  std::function<std::optional<bool>()> askPermission_;
  ChannelRegistry* registry_ = nullptr;
  std::function<int64_t()> now_;
  // The version of the file last read or written here, as a state.
  struct Cache;
  std::unique_ptr<Cache> cache_;
};

}  // namespace platform
