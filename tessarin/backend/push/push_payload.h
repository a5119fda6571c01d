#pragma once
// The payload of the local notification that shows a push: {"type":"fcm","message":{<the push's
// data>}}, written when the push is shown and read back when the user taps it. The text comes
// back from the notification centre, so its reader takes any text.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tessarin {

std::string pushNotificationPayload(const std::map<std::string, std::string>& data);
// The push's data in a payload of that form (a value that is no text comes back as its JSON
// text); none for a JSON text of another form. Throws core::FormatError for a text that is no JSON.
std::optional<std::map<std::string, std::string>> readPushNotificationPayload(std::string_view payload);

}  // namespace tessarin
