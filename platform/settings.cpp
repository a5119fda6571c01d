/*
 * Looks a setting up in the environment first and then in config.json, which is read on the first
 * lookup that needs it and kept for the process until reload() drops it. One mutex guards the kept
 * map, and a file that cannot be used counts as one without settings.
 */
#include "platform/settings.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>

#include "core/json.h"
#include "platform/atomic_file.h"
#include "platform/log.h"
#include "platform/paths.h"

namespace platform {

namespace {

std::mutex& mutex() {
  static std::mutex m;
  return m;
}

// Unset means not read yet, which differs from an empty map: a missing file is kept as empty and
// not tried again before reload().
std::optional<std::map<std::string, std::string, std::less<>>>& cache() {
  static std::optional<std::map<std::string, std::string, std::less<>>> c;
  return c;
}

// Runs while get() holds the mutex, which is not recursive, so nothing called from here may call
// back into get() or reload().
std::map<std::string, std::string, std::less<>> readConfig() {
  std::map<std::string, std::string, std::less<>> out;
  std::filesystem::path file;
  try {
    file = Paths::configFile();
  } catch (const std::exception&) {
    return out;
  }
  std::optional<FileText> read;
  try {
    read = readWholeFile(file);
  } catch (const NotAStoreFile& e) {
    // A FIFO in its place is not waited on.
    log(LogLevel::warning, "platform.settings", "config.json is " + e.problem() + "; no settings read from it");
    return out;
  } catch (const std::system_error&) {
    return out;
  }
  if (!read) return out;
  return Settings::parseConfig(read->text);
}

}  // namespace

std::map<std::string, std::string, std::less<>> Settings::parseConfig(std::string_view text) {
  std::map<std::string, std::string, std::less<>> out;
  auto json = core::Json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    log(LogLevel::warning, "platform.settings", "config.json is not a JSON object; no settings read from it");
    return out;
  }
  for (const auto& [key, value] : json.items()) {
    if (value.is_string()) {
      out[key] = value.get<std::string>();
    } else {
      log(LogLevel::warning, "platform.settings", "config.json: setting " + key + " is not a string; ignored");
    }
  }
  return out;
}

std::string Settings::get(std::string_view name) {
  std::string key(name);
  // A variable set to empty text counts as unset and falls through to the file.
  if (const char* v = std::getenv(key.c_str()); v && *v) return v;
  std::lock_guard lock(mutex());
  auto& c = cache();
  if (!c) c = readConfig();
  auto it = c->find(name);
  return it == c->end() ? std::string() : it->second;
}

void Settings::reload() {
  std::lock_guard lock(mutex());
  cache().reset();
}

}  // namespace platform
