/*
 * Answers the app's backup save and pick calls from a plain folder, and gives the command line the
 * verbs that fill the folder and steer the next answer. The two sides meet in a small JSON state
 * file: a verb leaves a choice or a cancellation there, and the channel's handler takes it out
 * when the app next asks, so the two may run in different processes. Both sides put a name through
 * isPlainName before writing it into the folder.
 */
#include "host/files_host.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "core/json.h"
#include "host/cli_args.h"
#include "platform/atomic_file.h"
#include "platform/base64.h"
#include "platform/channel_registry.h"
#include "platform/channels.h"
#include "platform/host_state_file.h"
#include "platform/paths.h"
#include "platform/settings.h"

namespace host {

namespace {

constexpr const char* kUsage =
    "usage: zandrel files <list|put FILE|pick NAME|cancel-next>\n"
    "\n"
    "The phone's Files folder (<data>/Files), where the app's preferences backup is saved and\n"
    "picked from.\n"
    "\n"
    "  list         the folder's files with their sizes, and what the next pick answers\n"
    "  put FILE     copy a file of this machine into the folder (under its own name)\n"
    "  pick NAME    the next document pick answers the folder's file NAME\n"
    "  cancel-next  the next save dialog or document pick is cancelled\n"
    "\n"
    "With ZANDREL_PREFS_BACKUP=missing the app finds no native save flow.\n";

std::filesystem::path stateFile() { return platform::Paths::dataDirectory() / "Library" / "Host" / "files.json"; }

// What the host keeps: a file of another shape is set aside.
const platform::HostStateShape& filesShape() {
  // `list` reads "pick" as a string and "cancelNext" as a boolean without a type check of its own;
  // it leans on this shape for that.
  static const platform::HostStateShape shape =
      platform::objectWith({{"pick", platform::JsonKind::string}, {"cancelNext", platform::JsonKind::boolean}});
  return shape;
}

// Takes the one-shot cancellation, when one waits.
bool takeCancel() {
  // Read and erased within one update, so a cancellation serves one call: a second takeCancel
  // right after gives false.
  bool cancel = false;
  platform::updateHostStateFile(
      stateFile(), [&](core::Json& doc) {
    if (!doc.is_object() || !doc.value("cancelNext", false)) return false;
    cancel = true;
    doc.erase("cancelNext");
    return true;
  }, filesShape());
  return cancel;
}

// The choice is gone from the state even if reading the chosen file fails afterwards, so another
// pick needs a new choice.
std::optional<std::string> takeChoice() {
  std::optional<std::string> name;
  platform::updateHostStateFile(
      stateFile(), [&](core::Json& doc) {
    if (!doc.is_object() || !doc.contains("pick") || !doc["pick"].is_string()) return false;
    name = doc["pick"].get<std::string>();
    doc.erase("pick");
    return true;
  }, filesShape());
  return name;
}

std::string readWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw platform::PlatformException("READ_FAILED", "The file could not be read.");
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

core::Json answer(const platform::MethodCall& call) {
  if (call.method() == "savePrefsBackupFile") {
    const auto& args = call.arguments();
    if (!args.is_object() || !args.contains("fileName") || !args["fileName"].is_string() ||
        !args.contains("base64Content") || !args["base64Content"].is_string()) {
      throw platform::PlatformException("INVALID_ARGUMENTS", "fileName and base64Content are required.");
    }
    std::string name = args["fileName"].get<std::string>();
    // The name comes from the app: it never leads outside the folder.
    if (!FilesHost::isPlainName(name)) throw platform::PlatformException("INVALID_ARGUMENTS", "Not a plain file name.");
    auto bytes = platform::base64Decode(args["base64Content"].get<std::string>());
    if (!bytes) throw platform::PlatformException("INVALID_ARGUMENTS", "The content is not Base64.");
    // Asked after the arguments are checked, so a malformed call leaves the cancellation waiting
    // for the next proper one.
    if (takeCancel()) throw platform::PlatformException("PICKER_CANCELLED", "The user cancelled the save.");
    auto folder = FilesHost::folder();
    platform::Paths::ensureDirectory(folder);
    platform::writeUsersFileAtomically(folder / name, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    return nullptr;
  }
  if (call.method() == "pickPrefsBackupFile") {
    // Cancellation comes before the choice: after `pick a.json` and `cancel-next`, the first pick
    // is PICKER_CANCELLED with a.json still kept, and the second answers a.json.
    if (takeCancel()) throw platform::PlatformException("PICKER_CANCELLED", "The user cancelled the pick.");
    auto name = takeChoice();
    if (!name) throw platform::PlatformException("PICKER_CANCELLED", "No file was chosen.");
    auto file = FilesHost::folder() / *name;
    std::string content = readWhole(file);
    // The content travels as Base64, since a JSON string must be valid text and the file may hold
    // any bytes.
    return core::Json{{"fileName", *name},
                      {"base64Content", platform::base64Encode(reinterpret_cast<const uint8_t*>(content.data()), content.size())}};
  }
  throw platform::MissingPluginException(call.method(), FilesHost::kChannel);
}

int bad(const std::string& message) { return refuse("files", message); }

}  // namespace

std::filesystem::path FilesHost::folder() { return platform::Paths::dataDirectory() / "Files"; }

bool FilesHost::isPlainName(std::string_view name) {
  // A control character (C0, DEL or C1) would break the name's line where it is listed.
  for (size_t i = 0; i < name.size(); ++i) {
    // Compared unsigned: where char is signed, a byte from 0x80 up would be negative and pass for
    // a control character.
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7f) return false;
    if (c == 0xc2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) <= 0x9f) return false;
  }
  // Of the dotted names just "." and ".." themselves are refused; ".hidden" and "..a" pass.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

void FilesHost::install() {
  auto& registry = platform::ChannelRegistry::instance();
  // The setting is looked at once, here; a later change has no effect until install runs again.
  if (platform::Settings::get("ZANDREL_PREFS_BACKUP") == "missing") {
    registry.setMethodHandler(kChannel, nullptr);
    return;
  }
  registry.setMethodHandler(kChannel, platform::syncHandler(answer));
}

// A new choice replaces the one waiting, and none clears it; a waiting cancellation is left in
// place.
void FilesHost::choose(std::optional<std::string> name) {
  platform::updateHostStateFile(
      stateFile(), [&](core::Json& doc) {
    if (!doc.is_object()) doc = core::Json::object();
    if (name) {
      doc["pick"] = *name;
    } else {
      doc.erase("pick");
    }
    return true;
  }, filesShape());
}

void FilesHost::cancelNext() {
  platform::updateHostStateFile(
      stateFile(), [](core::Json& doc) {
    if (!doc.is_object()) doc = core::Json::object();
    // A flag and not a count: asking twice before the next save or pick still cancels one.
    doc["cancelNext"] = true;
    return true;
  }, filesShape());
}

namespace {

// Why `source` is no file `put` can copy, named for what it is (a pipe or a device would be read
// for ever or without end); none for a regular file.
std::optional<std::string> notAFileToPut(const std::filesystem::path& source) {
  namespace fs = std::filesystem;
  // status follows symbolic links, so a link to a regular file can be put. With the error code it
  // reports a failure instead of throwing, and the default case below words it.
  std::error_code ec;
  const fs::file_status status = fs::status(source, ec);
  const std::string name = source.string();
  switch (status.type()) {
    case fs::file_type::regular: return std::nullopt;
    case fs::file_type::not_found: return "no such file: " + name;
    case fs::file_type::directory: return name + " is a directory, not a file";
    case fs::file_type::fifo: return name + " is a named pipe (FIFO), not a regular file";
    case fs::file_type::character: return name + " is a character device, not a regular file";
    case fs::file_type::block: return name + " is a block device, not a regular file";
    case fs::file_type::socket: return name + " is a socket, not a regular file";
    default: return ec ? "cannot read " + name + ": " + ec.message() : name + " is not a regular file";
  }
}

}  // namespace

// Bad arguments are refused through bad(); a source that `put` cannot open is not, and readWhole's
// exception goes on to the caller.
int filesCommand(const std::vector<std::string_view>& args) {
  if (args.empty()) return bad("give a verb (zandrel files --help)");
  std::string verb(args[0]);
  if (verb == "--help" || verb == "-h" || verb == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  auto folder = FilesHost::folder();
  if (verb == "list") {
    if (args.size() != 1) return bad("list takes nothing more");
    std::vector<std::pair<std::string, uintmax_t>> files;
    // With the error code a missing folder gives an empty walk, not an exception, and `list` does
    // not create it.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
      if (e.is_regular_file()) files.emplace_back(e.path().filename().string(), e.file_size());
    std::sort(files.begin(), files.end());
    if (files.empty()) std::printf("(no files in %s)\n", folder.string().c_str());
    // A name the folder got from elsewhere keeps to its line.
    for (const auto& [name, size] : files) std::printf("%s  %ju bytes\n", escapedText(name).c_str(), size);
    // Read without taking, so listing leaves the choice and the cancellation for the app.
    auto doc = platform::readHostStateFile(stateFile(), filesShape());
    if (doc.is_object() && doc.contains("pick")) std::printf("next pick: %s\n", doc["pick"].get<std::string>().c_str());
    if (doc.is_object() && doc.value("cancelNext", false)) std::printf("next save or pick: cancelled\n");
    return 0;
  }
  if (verb == "put") {
    if (args.size() != 2) return bad("put takes one file");
    std::filesystem::path source{std::string(args[1])};
    if (auto why = notAFileToPut(source)) return bad(*why);
    // The folders of the path are dropped: /tmp/a.json lands as a.json.
    std::string name = source.filename().string();
    if (!FilesHost::isPlainName(name)) return bad("not a file name the folder takes: " + quotedValue(name));
    // The source is read in full before the folder is touched, so a failed read changes nothing
    // there.
    std::string content = readWhole(source);
    platform::Paths::ensureDirectory(folder);
    platform::writeUsersFileAtomically(folder / name, content);
    std::printf("%s\n", (folder / name).string().c_str());
    return 0;
  }
  if (verb == "pick") {
    if (args.size() != 2) return bad("pick takes one file name");
    std::string name(args[1]);
    if (!FilesHost::isPlainName(name)) return bad("not a plain file name: " + quotedValue(name));
    // The choice keeps the name, not the content: the app gets the file as it is at the time of
    // the pick, and READ_FAILED if it is gone by then.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(folder / name, ec)) return bad("no such file in " + folder.string() + ": " + name);
    FilesHost::choose(name);
    std::printf("the next pick answers %s\n", name.c_str());
    return 0;
  }
  if (verb == "cancel-next") {
    if (args.size() != 1) return bad("cancel-next takes nothing more");
    FilesHost::cancelNext();
    std::printf("the next save or pick is cancelled\n");
    return 0;
  }
  return bad("unknown verb " + quotedValue(verb) + " (zandrel files --help)");
}

}  // namespace host
