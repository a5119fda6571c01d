#pragma once
// The app's resources by key, as the screens name them ("assets/tree_two.png"): bytes linked
// into the program at build time, or files of a folder registered at run time (a later
// registration of the same key wins). Decoding belongs to the raster backend.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace ui {

using AssetBytes = std::shared_ptr<const std::string>;

// `data` must live as long as the process (embedded resources do).
void registerEmbeddedAsset(const std::string& key, const unsigned char* data, size_t size);
// Keys `prefix` + the path under `directory` ("assets/" + "onboarding/x.webp").
void registerAssetDirectory(const std::string& prefix, const std::string& directory);
// Bytes fetched at run time (a network image) under a key of their own; they win over the
// folders and the embedded assets.
void registerAssetBytes(const std::string& key, AssetBytes bytes);
// The bytes of an asset, or null when there is none. Reads of a folder are cached.
AssetBytes loadAsset(const std::string& key);
bool hasAsset(const std::string& key);
// Every key known, sorted.
std::vector<std::string> assetKeys();

}  // namespace ui
