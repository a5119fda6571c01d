/*
 * Sends raster and vector warm-up requests to one replaceable decoder in a mutex-guarded slot, or
 * looks in the asset bundle when none is set.
 */
#include "ui/widgets/image_precache.h"

#include <mutex>

#include "ui/painting/asset_bundle.h"

namespace ui {
namespace {

std::mutex& precacherMutex() {
  static std::mutex m;
  return m;
}
ImagePrecacher& precacherSlot() {
  static ImagePrecacher p;
  return p;
}

bool precache(const std::string& name, bool vector) {
  ImagePrecacher precacher;
  {
    // The decoder is copied under the lock and called outside it, so a slow decode does not block
    // setImagePrecacher().
    std::lock_guard<std::mutex> lock(precacherMutex());
    precacher = precacherSlot();
  }
  return precacher ? precacher(name, vector) : hasAsset(name);
}

}  // namespace

bool precacheImage(const std::string& assetName) { return precache(assetName, false); }
bool precacheVectorImage(const std::string& assetName) { return precache(assetName, true); }

void setImagePrecacher(ImagePrecacher precacher) {
  std::lock_guard<std::mutex> lock(precacherMutex());
  precacherSlot() = std::move(precacher);
}

}  // namespace ui
