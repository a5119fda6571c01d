#pragma once
// Warms the image caches once the root view has drawn its first frame: the vector drawings the
// first screens show, one after another, then (while the root is still there) the raster images,
// one after another, each decoded by the kit's backend into its cache. A missing or undecodable
// asset is logged and skipped. Loop-bound.

#include <functional>
#include <string>
#include <vector>

#include "runtime/future.h"

namespace tessarin {

class AssetCacheHelper {
 public:
  static const std::vector<std::string>& vectorAssets();
  static const std::vector<std::string>& rasterAssets();

  // `mounted` tells whether the root is still there; each asset is decoded in a task of its own.
  static runtime::Future<void> precacheAssets(std::function<bool()> mounted);
};

}  // namespace tessarin
