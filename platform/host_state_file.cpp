#include "platform/host_state_file.h"

#include <optional>
#include <string>

#include "core/json.h"
#include "platform/atomic_file.h"

namespace platform {

namespace {

constexpr const char* kLogTag = "host";

struct Parsed {
  bool present = false;
  core::Json document;
  std::string problem;  // set when present and unreadable
};

Parsed parse(const std::filesystem::path& file) {
  Parsed p;
  auto whole = readWholeFile(file);
  if (!whole) return p;
  p.present = true;
  try {
    p.document = core::Json::parse(whole->text);
  } catch (const std::exception& e) {
    p.problem = e.what();
    if (p.problem.empty()) p.problem = "not JSON";
  }
  return p;
}

}  // namespace

core::Json readHostStateFile(const std::filesystem::path& file) {
  Parsed p = parse(file);
  if (!p.present || p.problem.empty()) return std::move(p.document);
  // Set aside under the lock, after a second look: a writer may have just replaced it.
  FileLock lock(file);
  p = parse(file);
  if (p.present && !p.problem.empty()) {
    setAsideUnreadable(file, p.problem, kLogTag, "state file");
    return nullptr;
  }
  return std::move(p.document);
}

void updateHostStateFile(const std::filesystem::path& file, const std::function<bool(core::Json& document)>& edit) {
  FileLock lock(file);
  Parsed p = parse(file);
  if (p.present && !p.problem.empty()) {
    setAsideUnreadable(file, p.problem, kLogTag, "state file");
    p.document = nullptr;
  }
  if (!edit(p.document)) return;
  writeFileAtomically(file, p.document.dump(2) + "\n", 0644);
}

void writeHostStateFile(const std::filesystem::path& file, const core::Json& document) {
  updateHostStateFile(file, [&](core::Json& doc) {
    doc = document;
    return true;
  });
}

}  // namespace platform
