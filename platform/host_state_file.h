#pragma once
// A JSON document the host keeps for one of the system services it plays (the notification
// centre, the alarm service, the weather service, the widgets' kept timelines) in the data
// directory. Several host processes may use one at once, so it is written as the user-defaults
// files are, through the stores' one locked change (locked_change.h): a change is a
// read-modify-write under the file's lock, replaced atomically and flushed; readers take no
// lock. A file that cannot be parsed, or that parses to a document of another shape or format
// than its store keeps (a list where an object belongs), is set aside ("<file>.corrupt-<UTC
// time>", logged) and reads as null, never written over.

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/json_fwd.h"
#include "platform/locked_change.h"

namespace platform {

// The shape a store keeps: the reason a well-formed document is not of it ("a list, not an
// object"), none when it is. No shape takes any document.
using HostStateShape = std::function<std::optional<std::string>(const core::Json& document)>;

// What a member of an object is: its JSON kind, and for a list the kind of its items.
enum class JsonKind { object, array, objects, string, boolean, integer, number };
// An object whose named members, where present and not null, are of their kinds.
HostStateShape objectWith(std::initializer_list<std::pair<const char*, JsonKind>> members = {});
// The same, for a store that marks its file with "format": a file whose "format" is missing or
// another's is of another format, and is set aside as any file the store cannot use.
HostStateShape formatWith(const core::Json& format,
                          std::initializer_list<std::pair<const char*, JsonKind>> members = {});
// A list whose items are objects.
HostStateShape listOfObjects();

// How a state file is named when it is set aside (locked_change.h).
extern const StoreKind kHostStateFile;

// The document of `text` of that shape; the reason when it is not JSON or not of the shape.
std::optional<std::string> parseHostState(std::string_view text, const HostStateShape& shape, core::Json& document);

// The document; null when the file is missing or was unreadable (then set aside). Throws
// std::system_error when the file cannot be read at all.
core::Json readHostStateFile(const std::filesystem::path& file, const HostStateShape& shape = {});
// Runs `edit` on the current document (null when there is none) under the lock and stores what
// it leaves, unless it returns false (nothing to write). Throws std::system_error when the
// document cannot be written, and what `edit` throws (nothing is written then).
void updateHostStateFile(const std::filesystem::path& file, const std::function<bool(core::Json& document)>& edit,
                         const HostStateShape& shape = {});
// Replaces the document (under the lock).
void writeHostStateFile(const std::filesystem::path& file, const core::Json& document, const HostStateShape& shape = {});

}  // namespace platform
