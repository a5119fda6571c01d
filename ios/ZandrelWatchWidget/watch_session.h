#pragma once
// The watch's session over its app-group suite "group.com.zandrel.watchapp": the handle kept for
// the process, the repository that opens the suite and decodes the record the watch app keeps
// under "SharedDefaults" (the phone's widget-data record), and the session a provider run makes
// and reads once. Nothing here writes; the few messages go to the standard output.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ios/Shared/host_data.h"

namespace platform {
class UserDefaults;
}

namespace ios::watch {

inline constexpr std::string_view kWatchSuiteName = "group.com.zandrel.watchapp";
inline constexpr const char* kSharedDefaultsKey = "SharedDefaults";

// The suite's handle, opened once for the process; null when the suite cannot be opened.
std::shared_ptr<platform::UserDefaults> watchSuiteDefaults();

// The record of a stored text: none for text that is not UTF-8 or not a JSON object (each with
// its line on the standard output) and, silently, for a record at latitude and longitude 0.
std::optional<HostData> decodeHostData(std::string_view text);

class UserSessionRepository {
 public:
  virtual ~UserSessionRepository() = default;
  // The stored record, decoded; none without one.
  virtual std::optional<HostData> loadHostData() = 0;
};

class UserDefaultsUserSessionRepository : public UserSessionRepository {
 public:
  // Opens the suite. When it cannot be opened the message "Failed to initialize UserDefaults
  // with suite name: <name>" goes out and the repository holds no record (the extension goes
  // on without data rather than stopping).
  explicit UserDefaultsUserSessionRepository(std::string_view suiteName);
  std::shared_ptr<platform::UserDefaults> userDefaults;  // null when it could not be opened
  std::optional<HostData> loadHostData() override;
};

// In memory; nothing of the extension makes one.
class MockUserSessionRepository : public UserSessionRepository {
 public:
  std::optional<HostData> storedHostData;
  std::optional<std::string> storedJsonString;
  bool firstLaunch = true;
  std::optional<HostData> loadHostData() override {
    if (storedHostData) return storedHostData;
    if (storedJsonString) return decodeHostData(*storedJsonString);
    return std::nullopt;
  }
};

// A provider run's session: the record is read once, when it is made.
class UserSession {
 public:
  explicit UserSession(std::shared_ptr<UserSessionRepository> repository);
  const std::optional<HostData>& hostData() const { return hostData_; }
  const std::shared_ptr<UserSessionRepository>& repository() const { return repository_; }

 private:
  std::shared_ptr<UserSessionRepository> repository_;
  std::optional<HostData> hostData_;
};

// What every provider does first: a session over the watch suite, its record.
std::optional<HostData> readSessionHostData();

}  // namespace ios::watch
