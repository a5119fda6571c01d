/*
 * Finds an asset's bytes by key across runtime bytes, registered folders and embedded data, which
 * all sit in one process-wide store behind a single mutex. The register functions fill the store
 * and drop cached results they could make stale; loadAsset searches it in order of precedence and
 * caches what it reads.
 */
#include "ui/painting/asset_bundle.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace ui {

namespace {

struct Bundle {
  std::mutex mutex;
  // Holds pointers into the caller's data; loadAsset copies the bytes on first use.
  std::map<std::string, std::pair<const unsigned char*, size_t>> embedded;
  std::vector<std::pair<std::string, std::string>> directories;  // prefix, folder; newest last
  std::map<std::string, AssetBytes> cache;
  std::map<std::string, AssetBytes> runtime;  // registerAssetBytes
};

Bundle& bundle() {
  static Bundle b;
  return b;
}

// A relative path that stays inside its folder.
bool safeRelative(const std::string& rel) {
  if (rel.empty() || rel.front() == '/') return false;
  std::filesystem::path p(rel);
  for (const auto& part : p) {
    // Compares whole path components: "a/../b" is refused, while a file named "a..b" passes.
    if (part == "..") return false;
  }
  return true;
}

}  // namespace

void registerEmbeddedAsset(const std::string& key, const unsigned char* data, size_t size) {
  Bundle& b = bundle();
  std::lock_guard<std::mutex> lock(b.mutex);
  b.embedded[key] = {data, size};
  b.cache.erase(key);
}

void registerAssetDirectory(const std::string& prefix, const std::string& directory) {
  Bundle& b = bundle();
  std::lock_guard<std::mutex> lock(b.mutex);
  b.directories.emplace_back(prefix, directory);
  // A new folder can shadow any key under its prefix, so the whole cache goes, not one entry.
  b.cache.clear();
}

void registerAssetBytes(const std::string& key, AssetBytes bytes) {
  Bundle& b = bundle();
  std::lock_guard<std::mutex> lock(b.mutex);
  // The cache needs no change here, because loadAsset looks in runtime first.
  b.runtime[key] = std::move(bytes);
}

AssetBytes loadAsset(const std::string& key) {
  Bundle& b = bundle();
  std::lock_guard<std::mutex> lock(b.mutex);
  if (auto it = b.runtime.find(key); it != b.runtime.end()) return it->second;
  if (auto it = b.cache.find(key); it != b.cache.end()) return it->second;
  // Newest folder first. A folder that lacks the file is skipped, so an older one or the embedded
  // data can still answer.
  for (auto d = b.directories.rbegin(); d != b.directories.rend(); ++d) {
    if (key.rfind(d->first, 0) != 0) continue;
    std::string rel = key.substr(d->first.size());
    if (!safeRelative(rel)) continue;
    std::ifstream in(std::filesystem::path(d->second) / rel, std::ios::binary);
    if (!in) continue;
    std::ostringstream s;
    s << in.rdbuf();
    auto bytes = std::make_shared<const std::string>(s.str());
    // Later edits to the file stay unseen until a registration drops this entry. Misses are not
    // cached, so a file added later is found.
    b.cache[key] = bytes;
    return bytes;
  }
  if (auto it = b.embedded.find(key); it != b.embedded.end()) {
    auto bytes = std::make_shared<const std::string>(reinterpret_cast<const char*>(it->second.first), it->second.second);
    b.cache[key] = bytes;
    return bytes;
  }
  return nullptr;
}

// Reads and caches the whole asset, so a following loadAsset is cheap but the check itself may not
// be.
bool hasAsset(const std::string& key) { return loadAsset(key) != nullptr; }

std::vector<std::string> assetKeys() {
  Bundle& b = bundle();
  std::lock_guard<std::mutex> lock(b.mutex);
  std::vector<std::string> keys;
  for (const auto& [k, v] : b.embedded) keys.push_back(k);
  for (const auto& [prefix, dir] : b.directories) {
    std::error_code ec;
    // The error_code overloads do not throw; a folder that cannot be opened adds no keys.
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec); !ec && it != std::filesystem::recursive_directory_iterator();
         it.increment(ec)) {
      if (it->is_regular_file(ec)) keys.push_back(prefix + std::filesystem::relative(it->path(), dir, ec).generic_string());
    }
  }
  std::sort(keys.begin(), keys.end());
  // unique removes only adjacent duplicates, so the sort has to come first.
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

}  // namespace ui
