#pragma once
// The phone's Files folder as the host plays it: <data>/Files. The app's preferences backup
// channel ("com.zandrel.zandrel/prefs_backup") is answered over it: the save dialog writes the
// file there, the document picker answers the file chosen with `zandrel files pick NAME`
// ("PICKER_CANCELLED" when none is chosen), and `zandrel files cancel-next` makes the next save
// or pick a cancelled one. With the setting ZANDREL_PREFS_BACKUP=missing the channel has no
// handler, as in a build without the native save flow. The choices wait in
// <data>/Library/Host/files.json.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class FilesHost {
 public:
  static constexpr const char* kChannel = "com.zandrel.zandrel/prefs_backup";

  static std::filesystem::path folder();
  // Installs the channel's handler (none under ZANDREL_PREFS_BACKUP=missing).
  static void install();

  // A file name the folder takes: a plain name, no folder part, not "." or "..", no control
  // character.
  static bool isPlainName(std::string_view name);
  // The file the next pick answers (it must lie in the folder), or none.
  static void choose(std::optional<std::string> name);
  static void cancelNext();
};

int filesCommand(const std::vector<std::string_view>& args);

}  // namespace host
