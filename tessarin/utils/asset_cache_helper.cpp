/*
 * Walks two fixed lists of asset names in one coroutine, giving the loop a turn before each
 * decode; a failed decode costs a warning and the walk goes on.
 */
#include "tessarin/utils/asset_cache_helper.h"

#include "runtime/future_utils.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/widgets/image_precache.h"

namespace tessarin {

const std::vector<std::string>& AssetCacheHelper::vectorAssets() {
  static const std::vector<std::string> names = {"assets/prayer_rug.svg", "assets/siri_logo.svg",
                                                 "assets/menstruation_icon.svg", "assets/compass_needle.svg",
                                                 "assets/Kaba_Qibla_Icon.svg"};
  return names;
}

const std::vector<std::string>& AssetCacheHelper::rasterAssets() {
  static const std::vector<std::string> names = {"assets/threeTrees.png", "assets/sun_top_right.png",
                                                 "assets/New_feature_icon.png", "assets/Fasting_icon.png"};
  return names;
}

// `mounted` is taken by value so that the callable lives in the coroutine's frame; a reference
// could dangle once the caller returns at the first suspension.
runtime::Future<void> AssetCacheHelper::precacheAssets(std::function<bool()> mounted) {
  for (const auto& name : vectorAssets()) {
    // One decode per turn of the loop, so the frames in between are not held up.
    co_await runtime::delay(core::Duration::zero());
    if (!ui::precacheVectorImage(name)) ZandrelLogger::warning("Could not precache " + name + "; skipped");
  }
  for (const auto& name : rasterAssets()) {
    co_await runtime::delay(core::Duration::zero());
    // Asked after the delay, because the root can go away while this is suspended. An empty
    // function counts as still mounted.
    if (mounted && !mounted()) co_return;
    if (!ui::precacheImage(name)) ZandrelLogger::warning("Could not precache " + name + "; skipped");
  }
}

}  // namespace tessarin
