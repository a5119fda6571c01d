/*
 * Reads the watch's stored record and hands it out decoded. A read goes from a fresh session
 * through its repository to the suite's text and then to the decoder, which remembers the last
 * text it accepted on that thread. A suite, text or record that is missing or unreadable ends as
 * an empty optional.
 */
#include "ios/ZandrelWatchWidget/watch_session.h"

#include <cstdio>

#include "core/json.h"
#include "core/utf8.h"
#include "platform/user_defaults.h"

namespace ios::watch {

std::shared_ptr<platform::UserDefaults> watchSuiteDefaults() {
  // The static keeps a null result too: a suite that failed to open is not tried again in this
  // process.
  static const std::shared_ptr<platform::UserDefaults> suite = platform::UserDefaults::suite(kWatchSuiteName);
  return suite;
}

std::optional<HostData> decodeHostData(std::string_view text) {
  // Every entry of a timeline reads the session afresh, most often the same text: a text that
  // decoded without a message gives its record again.
  thread_local std::string lastText;
  thread_local std::optional<HostData> last;
  // Needed beside the text: before anything is remembered, lastText is empty and would match an
  // empty text.
  thread_local bool any = false;
  if (any && text == lastText) return last;
  auto remember = [&](std::optional<HostData> value) {
    lastText = std::string(text);
    last = value;
    any = true;
    return value;
  };
  // This return and the two failures below bypass remember, so a bad text is decoded again, and
  // its message printed again, at each read.
  if (!core::isValidUtf8(text)) {
    std::printf("😨 Failed to convert HostData string to data\n");
    return std::nullopt;
  }
  core::Json json;
  try {
    json = core::Json::parse(text);
  } catch (const std::exception& e) {
    std::printf("😨 Failed to decode HostData: %s\n", describeDecodingError(e).c_str());
    return std::nullopt;
  }
  // The record is an object; the lenient reading supplies every missing key.
  if (!json.is_object()) {
    std::printf("😨 Failed to decode HostData: typeMismatch at root: Expected to decode a dictionary but found %s "
                "instead.\n",
                json.type_name());
    return std::nullopt;
  }
  auto record = HostData::fromJson(json);
  // 0/0 marks a record without a place. It is remembered as none, so the same text skips the parse
  // next time.
  if (record.latitude == 0 && record.longitude == 0) return remember(std::nullopt);
  return remember(std::move(record));
}

UserDefaultsUserSessionRepository::UserDefaultsUserSessionRepository(std::string_view suiteName)
    : userDefaults(platform::UserDefaults::suite(suiteName)) {
  if (!userDefaults) {
    std::printf("Failed to initialize UserDefaults with suite name: %.*s\n", int(suiteName.size()), suiteName.data());
  }
}

std::optional<HostData> UserDefaultsUserSessionRepository::loadHostData() {
  if (!userDefaults) return std::nullopt;
  const auto text = userDefaults->getString(kSharedDefaultsKey);
  if (!text) return std::nullopt;
  return decodeHostData(*text);
}

UserSession::UserSession(std::shared_ptr<UserSessionRepository> repository) : repository_(std::move(repository)) {
  // Read here and not again: a later change in the suite is seen only by a new session.
  if (repository_) hostData_ = repository_->loadHostData();
}

std::optional<HostData> readSessionHostData() {
  UserSession session(std::make_shared<UserDefaultsUserSessionRepository>(kWatchSuiteName));
  return session.hostData();
}

}  // namespace ios::watch
