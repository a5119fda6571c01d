/*
 * Keeps JSON documents in the locked store of locked_change.h. A read and a change both hand the
 * store a parse callback that fills a document local to the call and gives a reason when the text
 * is of no use; a change then runs the caller's edit on that same document and returns its new
 * text. The shape builders make closures that hold their own copies of what they check, and
 * parseHostState is where text is parsed and a shape applied to it.
 */
#include "platform/host_state_file.h"

#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "platform/locked_change.h"

namespace platform {

namespace {

constexpr const char* kLogTag = "host";

const char* jsonKindName(const core::Json& v) {
  if (v.is_object()) return "an object";
  if (v.is_array()) return "a list";
  if (v.is_string()) return "a text";
  if (v.is_boolean()) return "a boolean";
  if (v.is_number()) return "a number";
  return "null";
}

bool isOfKind(const core::Json& v, JsonKind kind) {
  switch (kind) {
    case JsonKind::object: return v.is_object();
    case JsonKind::array: return v.is_array();
    // An empty list passes, as it has no item of another kind.
    case JsonKind::objects:
      if (!v.is_array()) return false;
      for (const auto& item : v) {
        if (!item.is_object()) return false;
      }
      return true;
    case JsonKind::string: return v.is_string();
    case JsonKind::boolean: return v.is_boolean();
    // 3 is an integer and also a number; 3.0 is parsed as floating point and is only a number.
    case JsonKind::integer: return v.is_number_integer();
    case JsonKind::number: return v.is_number();
  }
  return false;
}

const char* kindExpected(JsonKind kind) {
  switch (kind) {
    case JsonKind::object: return "an object";
    case JsonKind::array: return "a list";
    case JsonKind::objects: return "a list of objects";
    case JsonKind::string: return "a text";
    case JsonKind::boolean: return "a boolean";
    case JsonKind::integer: return "a whole number";
    case JsonKind::number: return "a number";
  }
  return "";
}

// Reads a state file's text into `document` (null when there is none or it cannot be used).
StoreParse parsedInto(core::Json& document, const HostStateShape& shape) {
  // The callback holds references to the document and the shape, so it may run only while both are
  // alive; the callers below use it up within their own call.
  return [&document, &shape](const std::optional<FileText>& whole) -> std::optional<std::string> {
    document = nullptr;
    if (!whole) return std::nullopt;
    auto problem = parseHostState(whole->text, shape, document);
    // A failed shape check leaves the parsed document filled in, so it is cleared here: an edit
    // that follows starts from null.
    if (problem) document = nullptr;
    return problem;
  };
}

}  // namespace

const StoreKind kHostStateFile{kLogTag, "state file"};

HostStateShape objectWith(std::initializer_list<std::pair<const char*, JsonKind>> members) {
  // The closure outlives the caller's initializer list, so the members are copied into it.
  std::vector<std::pair<std::string, JsonKind>> kinds(members.begin(), members.end());
  return [kinds = std::move(kinds)](const core::Json& doc) -> std::optional<std::string> {
    if (!doc.is_object()) return std::string(jsonKindName(doc)) + ", not an object";
    for (const auto& [name, kind] : kinds) {
      auto it = doc.find(name);
      // A missing or null member passes, so readers must still expect its absence. The first
      // mismatch ends the check: 3 where a text belongs gives "is a number, not a text".
      if (it == doc.end() || it->is_null() || isOfKind(*it, kind)) continue;
      return "\"" + name + "\" is " + jsonKindName(*it) + ", not " + kindExpected(kind);
    }
    return std::nullopt;
  };
}

HostStateShape formatWith(const core::Json& format,
                          std::initializer_list<std::pair<const char*, JsonKind>> members) {
  return [object = objectWith(members), format](const core::Json& doc) -> std::optional<std::string> {
    // This comes first because the search for "format" below needs an object.
    if (auto problem = object(doc)) return problem;
    auto it = doc.find("format");
    // Whole JSON values are compared: with a format of 2, the text "2" is refused.
    if (it != doc.end() && *it == format) return std::nullopt;
    const std::string found =
        it == doc.end() ? "missing" : it->dump(-1, ' ', false, core::Json::error_handler_t::replace);
    return "\"format\" " + found + ", not " + format.dump();
  };
}

HostStateShape listOfObjects() {
  return [](const core::Json& doc) -> std::optional<std::string> {
    if (isOfKind(doc, JsonKind::objects)) return std::nullopt;
    return std::string(doc.is_array() ? "a list of other things" : jsonKindName(doc)) + ", not a list of objects";
  };
}

std::optional<std::string> parseHostState(std::string_view text, const HostStateShape& shape, core::Json& document) {
  try {
    document = core::Json::parse(text);
  } catch (const std::exception& e) {
    return *e.what() ? std::string(e.what()) : std::string("not JSON");
  }
  // Calling an empty std::function would throw, so a missing shape is tested for.
  if (shape) return shape(document);
  return std::nullopt;
}

core::Json readHostStateFile(const std::filesystem::path& file, const HostStateShape& shape) {
  core::Json document;
  readStoreFile(file, kHostStateFile, parsedInto(document, shape));
  return document;
}

void updateHostStateFile(const std::filesystem::path& file, const std::function<bool(core::Json& document)>& edit,
                         const HostStateShape& shape) {
  core::Json document;
  changeStoreFile(file, kHostStateFile, parsedInto(document, shape),
                  [&](const StoreRead&) -> std::optional<std::string> {
                    if (!edit(document)) return std::nullopt;
                    // Text that is not valid UTF-8 makes dump throw, so no new text is returned to
                    // the store.
                    return document.dump(2) + "\n";
                  });
}

void writeHostStateFile(const std::filesystem::path& file, const core::Json& document, const HostStateShape& shape) {
  updateHostStateFile(
      file,
      [&](core::Json& doc) {
        doc = document;
        return true;
      },
      shape);
}

}  // namespace platform
