#include "ios/ZandrelShieldAction/shield_action.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "core/time_zone.h"
#include "ios/OrvessaKit/orvessa_callback.h"
#include "ios/Shared/extension_process.h"
#include "platform/crypto.h"
#include "platform/user_defaults.h"

namespace ios {

namespace {

using orvessa::BypassKind;
using orvessa::OrvessaBypassStore;
using orvessa::OrvessaKeys;

platform::ShieldTokens without(const platform::ShieldTokens& tokens, const std::string& token) {
  auto out = tokens.value_or(std::set<std::string>{});
  out.erase(token);
  if (out.empty()) return std::nullopt;
  return out;
}

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// The date components of the schedule: Gregorian, in the device zone, to the second.
platform::ScheduleTime componentsOf(const core::DateTime& t) {
  const auto f = core::ZonedDateTime(t, core::TimeZone::device()).fields();
  return {f.hour, f.minute, f.second, int(f.year), f.month, f.day};
}

// The platform's description of a date: "2026-12-14 23:00:05 +0000".
std::string describe(const core::DateTime& t) {
  const auto f = t.toUtc().fields();
  char out[40];
  std::snprintf(out, sizeof out, "%04lld-%02d-%02d %02d:%02d:%02d +0000", static_cast<long long>(f.year), f.month,
                f.day, f.hour, f.minute, f.second);
  return out;
}

}  // namespace

// A tap's scope in this object, for the steps it calls.
struct ShieldActionExtension::Callback : orvessa::OrvessaCallbackScope {
  explicit Callback(ShieldActionExtension& e) : extension(e) { extension.callback_ = this; }
  ~Callback() { extension.callback_ = nullptr; }
  ShieldActionExtension& extension;
};

std::shared_ptr<platform::UserDefaults> ShieldActionExtension::suite() {
  return callback_ ? callback_->suite() : OrvessaKeys::sharedDefaults();
}

std::string_view toString(ShieldActionResponse response) {
  switch (response) {
    case ShieldActionResponse::close:
      return "close";
    case ShieldActionResponse::defer:
      return "defer";
    case ShieldActionResponse::none:
      break;
  }
  return "none";
}

void ShieldActionExtension::handleApplication(ShieldAction action, const std::string& token,
                                              const Completion& completion) {
  handleShieldAction(action, token, &ShieldActionExtension::bypassApplication, completion);
}
void ShieldActionExtension::handleWebDomain(ShieldAction action, const std::string& token,
                                            const Completion& completion) {
  handleShieldAction(action, token, &ShieldActionExtension::bypassWebDomain, completion);
}
void ShieldActionExtension::handleCategory(ShieldAction action, const std::string& token,
                                           const Completion& completion) {
  handleShieldAction(action, token, &ShieldActionExtension::bypassCategory, completion);
}

void ShieldActionExtension::handleShieldAction(ShieldAction action, const std::string& token,
                                               void (ShieldActionExtension::*routine)(const std::string&),
                                               const Completion& completion) {
  if (action != ShieldAction::secondaryButtonPressed) {
    completion(ShieldActionResponse::close);
    return;
  }
  try {
    Callback callback(*this);
    (this->*routine)(token);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ZandrelShieldAction: %s\n", e.what());
  }
  completion(ShieldActionResponse::defer);
}

void ShieldActionExtension::bypassApplication(const std::string& token) {
  if (!recordBypass(BypassKind::application, bytesOf(platform::encodeToken(token)))) return;
  platform::ScreenTimeLock lock;
  store_.setApplications(without(store_.shield().applications, token));
}

void ShieldActionExtension::bypassWebDomain(const std::string& token) {
  if (!recordBypass(BypassKind::webDomain, bytesOf(platform::encodeToken(token)))) return;
  platform::ScreenTimeLock lock;
  store_.setWebDomains(without(store_.shield().webDomains, token));
}

void ShieldActionExtension::bypassCategory(const std::string& token) {
  if (!recordBypass(BypassKind::category, bytesOf(platform::encodeToken(token)))) return;
  platform::ScreenTimeLock lock;
  auto policy = store_.shield().applicationCategories;
  // Only a specific policy names its categories; any other is left as it is.
  if (!policy || policy->kind != platform::ShieldCategoryPolicy::Kind::specific) return;
  policy->categories.erase(token);
  if (policy->categories.empty()) {
    store_.setApplicationCategories(std::nullopt);
  } else {
    store_.setApplicationCategories(platform::ShieldCategoryPolicy::specific(policy->categories, policy->exceptApplications));
  }
}

bool ShieldActionExtension::recordBypass(BypassKind kind, const std::vector<uint8_t>& tokenData) {
  std::string id = platform::uuidV4();
  for (auto& c : id) c = char(std::toupper(static_cast<unsigned char>(c)));
  const double expiry = double(core::DateTime::now().microsecondsSinceEpoch()) / 1e6 + kBypassSeconds;
  auto suite = this->suite();
  if (!suite) return false;
  platform::ScreenTimeLock lock;
  if (!callback_) suite->synchronize();
  auto profiles = OrvessaBypassStore::load(suite.get());
  profiles[id] = {id, kind, tokenData, expiry};
  if (!OrvessaBypassStore::save(profiles, suite.get())) return false;
  if (!scheduleBypassEnd(id)) {
    // Nothing will end this bypass: its profile goes, and the token stays shielded.
    profiles.erase(id);
    OrvessaBypassStore::save(profiles, suite.get());
    return false;
  }
  // In a tap the profile was only held: it is on disk before the token goes, or the bypass is
  // taken back.
  if (callback_ && !callback_->commit()) {
    platform::DeviceActivityCenter().stopMonitoring({OrvessaKeys::bypassEndActivityName(id)});
    return false;
  }
  return true;
}

bool ShieldActionExtension::scheduleBypassEnd(const std::string& id) {
  const auto name = OrvessaKeys::bypassEndActivityName(id);
  const auto now = core::DateTime::now();
  const auto start = now + core::Duration::seconds(kScheduleDelaySeconds);
  const auto end = start + core::Duration::seconds(int64_t(kBypassSeconds));
  const platform::DeviceActivitySchedule schedule{componentsOf(start), componentsOf(end), false, std::nullopt};
  if (!platform::DeviceActivityCenter().startMonitoring(name, schedule)) {
    appendShieldActionLog("Failed to schedule bypass end: The activity could not be monitored.");
    return false;
  }
  appendShieldActionLog("Scheduled bypass end " + id + ": start=" + describe(start) + ", end=" + describe(end) +
                        ", mode=intervalDidEnd, warningLead=0.0s");
  return true;
}

void ShieldActionExtension::appendShieldActionLog(const std::string& message) {
  auto suite = this->suite();
  if (!suite) return;
  platform::ScreenTimeLock lock;
  if (!callback_) suite->synchronize();
  orvessa::OrvessaTextLog::append(OrvessaKeys::shieldActionDebugLog, message, suite.get(), core::DateTime::now());
}

int runShieldAction(int argc, char** argv) {
  static constexpr const char* kUsage =
      "usage: ZandrelShieldAction <primary|secondary> <application|webDomain|category> <token>\n";
  if (argc != 4) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string button = argv[1], kind = argv[2], token = argv[3];
  ShieldAction action = button == "primary"     ? ShieldAction::primaryButtonPressed
                        : button == "secondary" ? ShieldAction::secondaryButtonPressed
                                                : ShieldAction::other;
  if (kind != "application" && kind != "webDomain" && kind != "category") {
    std::fputs(kUsage, stderr);
    return 2;
  }
  ShieldActionResponse response = ShieldActionResponse::none;
  int code = runExtensionCallback([&] {
    ShieldActionExtension extension;
    auto done = [&](ShieldActionResponse r) { response = r; };
    if (kind == "application") {
      extension.handleApplication(action, token, done);
    } else if (kind == "webDomain") {
      extension.handleWebDomain(action, token, done);
    } else {
      extension.handleCategory(action, token, done);
    }
    return 0;
  });
  // The system is always answered.
  if (response == ShieldActionResponse::none) response = ShieldActionResponse::close;
  std::printf("%s\n", std::string(toString(response)).c_str());
  return code;
}

}  // namespace ios
