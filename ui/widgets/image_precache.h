#pragma once
// Warming the image caches ahead of an image's first draw: the raster backend decodes the asset
// into its cache (a vector drawing is parsed for its renderer too), so the frame that first
// shows it does not pay for it. Without a backend nothing is decoded and the asset is only
// looked up in the bundle.

#include <functional>
#include <string>

namespace ui {

// True once the asset is in the cache; false when there is no such asset or it cannot be
// decoded. An asset already there costs a look-up.
bool precacheImage(const std::string& assetName);
bool precacheVectorImage(const std::string& assetName);

// The backend's decoder (`vector`: a drawing for the vector renderer); null: the bundle alone.
using ImagePrecacher = std::function<bool(const std::string& assetName, bool vector)>;
void setImagePrecacher(ImagePrecacher precacher);

}  // namespace ui
