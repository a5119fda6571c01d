#pragma once
// Where the app keeps its files. Everything lives under the data directory:
// $ZANDREL_HOME, else $XDG_DATA_HOME/zandrel, else ~/.local/share/zandrel (read on every
// call, so a test can point it at a fresh temporary directory, and a child process started by
// the test inherits it). Inside it, the phone's layout:
//
//   Documents/                       the app's documents (the tracker database)
//   Library/Application Support/     the app's support files
//   Library/Preferences/<name>.json  user-defaults stores (standard.json is the app's own)
//   tmp/                             the app's temporary directory
//   AppGroups/<group id>/            an app-group container, shared with the extensions
//   config.json                      settings (settings.h)
//
// The functions give paths; they do not create directories, except where they say so.

#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

class Paths {
 public:
  // Throws core::StateError when none of the variables is set.
  static std::filesystem::path dataDirectory();
  static std::filesystem::path documentsDirectory();
  static std::filesystem::path applicationSupportDirectory();
  static std::filesystem::path temporaryDirectory();
  static std::filesystem::path preferencesDirectory();
  static std::filesystem::path configFile();

  // Creates `dir` and its parents when missing; false (logged) when that fails.
  static bool ensureDirectory(const std::filesystem::path& dir);
};

class AppGroup {
 public:
  static constexpr std::string_view kAppGroupId = "group.com.zandrel";
  static constexpr std::string_view kWatchGroupId = "group.com.zandrel.watchapp";
  static constexpr std::string_view kOfficialTimesPath = "official-times/v1";

  // The container directory of the group, created when missing; nothing (logged) when the id
  // is not a group id ("group." and letters, digits, '.', '-', '_') or the directory cannot be
  // made, as an app built without the entitlement gets nothing.
  static std::optional<std::filesystem::path> containerPath(std::string_view groupId = kAppGroupId);
  // <container of group.com.zandrel>/official-times/v1, not created.
  static std::optional<std::filesystem::path> officialTimesDirectory();

  static bool isValidGroupId(std::string_view groupId);
};

}  // namespace platform
