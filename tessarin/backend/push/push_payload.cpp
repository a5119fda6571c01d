/*
 * Packs a push's string map into JSON text and unpacks it again. The reader checks the shape
 * before it takes the inner object.
 */
#include "tessarin/backend/push/push_payload.h"

#include "core/errors.h"
#include "core/json.h"

namespace tessarin {

std::string pushNotificationPayload(const std::map<std::string, std::string>& data) {
  core::Json message = core::Json::object();
  for (const auto& [k, v] : data) message[k] = v;
  return core::Json{{"type", "fcm"}, {"message", message}}.dump();
}

std::optional<std::map<std::string, std::string>> readPushNotificationPayload(std::string_view payload) {
  core::Json j = core::Json::parse(payload, nullptr, false);
  if (j.is_discarded()) throw core::FormatError("the notification payload is not JSON");
  // is_object() is tested first, so the member lookups run only on an object: the text [1] ends
  // here as none.
  if (!j.is_object() || j.value("type", core::Json()) != "fcm" || !j.contains("message") || !j["message"].is_object()) {
    return std::nullopt;
  }
  std::map<std::string, std::string> out;
  // The number 5 comes back as the text "5".
  for (const auto& [k, v] : j["message"].items()) out[k] = v.is_string() ? v.get<std::string>() : v.dump();
  return out;
}

}  // namespace tessarin
