#include "platform/permission_host.h"

#include "core/json.h"
#include "platform/app_lifecycle.h"
#include "platform/channel_registry.h"
#include "platform/channels.h"
#include "platform/host_state_file.h"
#include "platform/location_host.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "runtime/loop.h"

namespace platform {

struct PermissionHost::State {
  PermissionStatus notification = PermissionStatus::denied;
  PermissionStatus dialogAnswer = PermissionStatus::granted;
  bool asked = false;  // the notification dialog was shown once
  std::function<void()> visit;
  int settingsOpened = 0;
  std::vector<std::string> calls;
  std::optional<std::filesystem::path> keptIn;
};

namespace {

bool isNotification(const core::Json& args) {
  return args.is_object() && args.contains("permission") && args.at("permission").is_string() &&
         args.at("permission").get<std::string>() == toString(Permission::notification);
}

constexpr const char* kNotificationKey = "notification";

// What the host keeps of the answers: a file of another shape is set aside, never read as none.
const HostStateShape& permissionsShape() {
  static const HostStateShape shape = objectWith({{kNotificationKey, JsonKind::object}});
  return shape;
}

// Written after every change, so the next process starts where this one ended; a failed write
// is logged and the run goes on with what it holds.
void keep(const PermissionHost::State& state) {
  if (!state.keptIn) return;
  try {
    updateHostStateFile(*state.keptIn, [&state](core::Json& document) {
      if (!document.is_object()) document = core::Json::object();
      document[kNotificationKey] = {{"status", std::string(toString(state.notification))}, {"asked", state.asked}};
      return true;
    }, permissionsShape());
  } catch (const std::exception& e) {
    log(LogLevel::warning, "host", std::string("cannot keep the permission answers: ") + e.what());
  }
}

// The notification dialog shows once, while the permission is not decided; as on the phone the
// app turns inactive under it and resumed when it closes.
PermissionStatus answerDialog(PermissionHost::State& state) {
  if (state.asked || state.notification != PermissionStatus::denied) return state.notification;
  state.asked = true;
  state.notification = state.dialogAnswer;
  keep(state);
  if (AppLifecycle::instance().isResumed()) {
    AppLifecycle::instance().setState(AppLifecycleState::inactive);
    runtime::Loop::current().post([] { AppLifecycle::instance().setState(AppLifecycleState::resumed); });
  }
  return state.notification;
}

}  // namespace

// The user leaves for the settings page, does there what the host was told, and comes back;
// each step is posted by the one before, so the app's work of each state runs in between.
void PermissionHost::playSettingsVisit(std::weak_ptr<State> weak, int step) {
  static constexpr AppLifecycleState kSteps[] = {AppLifecycleState::inactive, AppLifecycleState::paused,
                                                  AppLifecycleState::paused, AppLifecycleState::inactive,
                                                  AppLifecycleState::resumed};
  if (step >= 5) return;
  runtime::Loop::current().post([weak, step] {
    auto state = weak.lock();
    if (!state) return;
    if (step == 2) {
      if (state->visit) state->visit();
    } else {
      AppLifecycle::instance().setState(kSteps[step]);
    }
    playSettingsVisit(weak, step + 1);
  });
}

PermissionHost::PermissionHost(LocationHost* location) : PermissionHost(ChannelRegistry::instance(), location) {}

PermissionHost::PermissionHost(ChannelRegistry& registry, LocationHost* location)
    : registry_(registry), location_(location), state_(std::make_shared<State>()) {
  std::weak_ptr<State> weak = state_;
  registry_.setMethodHandler(
      Permissions::kChannel, syncHandler([weak, location](const MethodCall& call) -> core::Json {
        auto state = weak.lock();
        const std::string& m = call.method();
        if (!state) throw MissingPluginException(m, Permissions::kChannel);
        if (m == "openAppSettings") {
          ++state->settingsOpened;
          state->calls.push_back("openAppSettings");
          if (state->visit) playSettingsVisit(weak);
          return true;
        }
        if (isNotification(call.arguments()) && (m == "status" || m == "request")) {
          state->calls.push_back(m + " notification");
          if (m == "request") return std::string(toString(answerDialog(*state)));
          return std::string(toString(state->notification));
        }
        if (location) {
          if (auto answer = location->answerPermission(m, call.arguments())) return *answer;
        }
        throw MissingPluginException(m, Permissions::kChannel);
      }));
}

PermissionHost::~PermissionHost() {
  registry_.setMethodHandler(Permissions::kChannel, nullptr);
  if (location_) location_->installPermissionHandler();
}

void PermissionHost::setNotificationStatus(PermissionStatus status) {
  state_->notification = status;
  state_->asked = status != PermissionStatus::denied;
  keep(*state_);
}

std::filesystem::path PermissionHost::defaultFile() { return Paths::dataDirectory() / "Library" / "Host" / "permissions.json"; }

std::optional<PermissionHost::KeptAnswer> PermissionHost::keptNotificationAnswer(
    const std::filesystem::path& file) {
  core::Json document;
  try {
    document = readHostStateFile(file, permissionsShape());
  } catch (const std::exception& e) {
    log(LogLevel::warning, "host", std::string("cannot read the kept permission answers: ") + e.what());
    return std::nullopt;
  }
  if (!document.is_object() || !document.contains(kNotificationKey)) return std::nullopt;
  const core::Json& kept = document.at(kNotificationKey);
  if (!kept.is_object()) return std::nullopt;
  auto status = kept.contains("status") && kept.at("status").is_string()
                    ? permissionStatusFromString(kept.at("status").get<std::string>())
                    : std::nullopt;
  if (!status) return std::nullopt;
  KeptAnswer answer;
  answer.status = *status;
  answer.asked = kept.contains("asked") && kept.at("asked").is_boolean()
                     ? kept.at("asked").get<bool>()
                     : *status != PermissionStatus::denied;
  return answer;
}

void PermissionHost::keepAnswersIn(std::filesystem::path file) {
  state_->keptIn = std::move(file);
  auto kept = keptNotificationAnswer(*state_->keptIn);
  if (!kept) return;
  state_->notification = kept->status;
  state_->asked = kept->asked;
}
void PermissionHost::setNotificationDialogAnswer(PermissionStatus answer) { state_->dialogAnswer = answer; }
PermissionStatus PermissionHost::notificationStatus() const { return state_->notification; }
bool PermissionHost::requestNotification() {
  state_->calls.push_back("requestPermissions notification");
  return answerDialog(*state_) == PermissionStatus::granted;
}
void PermissionHost::setSettingsVisit(std::function<void()> visit) { state_->visit = std::move(visit); }
int PermissionHost::settingsOpened() const { return state_->settingsOpened; }
std::vector<std::string> PermissionHost::calls() const { return state_->calls; }

}  // namespace platform
