#pragma once
// Settings: secrets and service addresses the app is configured with, never written in the
// code. A setting's value is the environment variable of its name, else the member of that
// name in the data directory's config.json (a JSON object of strings), else empty. Values are
// never logged; a missing or malformed config file counts as empty (a malformed one is
// reported by name only).

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace platform {

class Settings {
 public:
  static std::string get(std::string_view name);
  static bool isSet(std::string_view name) { return !get(name).empty(); }
  // The config file is read once per process; this reads it again.
  static void reload();
  // The settings of a config.json text: its members whose values are texts (the others are
  // named in the log, never their values); none for a text that is no JSON object.
  static std::map<std::string, std::string, std::less<>> parseConfig(std::string_view text);
};

}  // namespace platform
