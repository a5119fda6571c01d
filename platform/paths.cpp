#include "platform/paths.h"

#include <cstdlib>
#include <system_error>

#include "core/errors.h"
#include "platform/log.h"

namespace platform {

namespace {

const char* nonEmptyEnv(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

}  // namespace

std::filesystem::path Paths::dataDirectory() {
  if (const char* home = nonEmptyEnv("ZANDREL_HOME")) return std::filesystem::path(home);
  if (const char* xdg = nonEmptyEnv("XDG_DATA_HOME")) return std::filesystem::path(xdg) / "zandrel";
  if (const char* home = nonEmptyEnv("HOME")) return std::filesystem::path(home) / ".local" / "share" / "zandrel";
  throw core::StateError("No data directory: set ZANDREL_HOME");
}

std::filesystem::path Paths::documentsDirectory() { return dataDirectory() / "Documents"; }
std::filesystem::path Paths::applicationSupportDirectory() { return dataDirectory() / "Library" / "Application Support"; }
std::filesystem::path Paths::temporaryDirectory() { return dataDirectory() / "tmp"; }
std::filesystem::path Paths::preferencesDirectory() { return dataDirectory() / "Library" / "Preferences"; }
std::filesystem::path Paths::configFile() { return dataDirectory() / "config.json"; }

bool Paths::ensureDirectory(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec && !std::filesystem::is_directory(dir)) {
    log(LogLevel::error, "platform.paths", "Could not create " + dir.string() + ": " + ec.message());
    return false;
  }
  return true;
}

bool AppGroup::isValidGroupId(std::string_view id) {
  constexpr std::string_view prefix = "group.";
  if (id.size() <= prefix.size() || id.substr(0, prefix.size()) != prefix || id.size() > 200) return false;
  for (char c : id) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
    if (!ok) return false;
  }
  return id.find("..") == std::string_view::npos && id.back() != '.';
}

std::optional<std::filesystem::path> AppGroup::containerPath(std::string_view groupId) {
  if (!isValidGroupId(groupId)) {
    log(LogLevel::warning, "platform.appgroup", "Not an app-group id: " + std::string(groupId));
    return std::nullopt;
  }
  std::filesystem::path dir;
  try {
    dir = Paths::dataDirectory() / "AppGroups" / std::string(groupId);
  } catch (const core::StateError& e) {
    log(LogLevel::error, "platform.appgroup", e.message());
    return std::nullopt;
  }
  if (!Paths::ensureDirectory(dir)) return std::nullopt;
  return dir;
}

std::optional<std::filesystem::path> AppGroup::officialTimesDirectory() {
  auto container = containerPath(kAppGroupId);
  if (!container) return std::nullopt;
  return *container / std::string(kOfficialTimesPath);
}

}  // namespace platform
