#include "platform/host_state_file.h"

#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "platform/atomic_file.h"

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
    case JsonKind::objects:
      if (!v.is_array()) return false;
      for (const auto& item : v) {
        if (!item.is_object()) return false;
      }
      return true;
    case JsonKind::string: return v.is_string();
    case JsonKind::boolean: return v.is_boolean();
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

struct Parsed {
  bool present = false;
  core::Json document;
  std::string problem;  // set when present and unreadable
};

Parsed parse(const std::filesystem::path& file, const HostStateShape& shape) {
  Parsed p;
  std::optional<FileText> whole;
  try {
    whole = readWholeFile(file);
  } catch (const NotAStoreFile& e) {
    // A directory, a FIFO or a file no store writes in its place holds no document: it is set
    // aside as a damaged file is.
    p.present = true;
    p.problem = e.problem();
    return p;
  }
  if (!whole) return p;
  p.present = true;
  if (auto problem = parseHostState(whole->text, shape, p.document)) {
    p.problem = *problem;
    p.document = nullptr;
  }
  return p;
}

}  // namespace

HostStateShape objectWith(std::initializer_list<std::pair<const char*, JsonKind>> members) {
  std::vector<std::pair<std::string, JsonKind>> kinds(members.begin(), members.end());
  return [kinds = std::move(kinds)](const core::Json& doc) -> std::optional<std::string> {
    if (!doc.is_object()) return std::string(jsonKindName(doc)) + ", not an object";
    for (const auto& [name, kind] : kinds) {
      auto it = doc.find(name);
      if (it == doc.end() || it->is_null() || isOfKind(*it, kind)) continue;
      return "\"" + name + "\" is " + jsonKindName(*it) + ", not " + kindExpected(kind);
    }
    return std::nullopt;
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
  if (shape) return shape(document);
  return std::nullopt;
}

core::Json readHostStateFile(const std::filesystem::path& file, const HostStateShape& shape) {
  sweepEndedWritersFiles(file);
  Parsed p = parse(file, shape);
  if (!p.present || p.problem.empty()) return std::move(p.document);
  // Set aside under the lock, after a second look: a writer may have just replaced it.
  FileLock lock(file);
  p = parse(file, shape);
  if (p.present && !p.problem.empty()) {
    setAsideUnreadable(file, p.problem, kLogTag, "state file");
    return nullptr;
  }
  return std::move(p.document);
}

void updateHostStateFile(const std::filesystem::path& file, const std::function<bool(core::Json& document)>& edit,
                         const HostStateShape& shape) {
  FileLock lock(file);
  Parsed p = parse(file, shape);
  if (p.present && !p.problem.empty()) {
    setAsideUnreadable(file, p.problem, kLogTag, "state file");
    p.document = nullptr;
  }
  if (!edit(p.document)) return;
  writeFileAtomically(file, p.document.dump(2) + "\n");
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
