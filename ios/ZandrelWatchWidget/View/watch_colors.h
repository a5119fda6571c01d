#pragma once
// The watch extension's named colours, its own asset catalogue: the nine the watch views take
// through typed resources, found by name in the extension's bundle. The catalogue is put in
// front of the shared one when the extension starts (`registerWatchColors`), so views shared
// with the phone widgets that name a colour find the watch's value.

#include <span>
#include <string_view>

#include "ios/Shared/Style/widget_style.h"

namespace ios::watch {

// A colour of the catalogue by name; a view resolves it in its scheme.
struct ColorResource {
  std::string_view name;
  ui::Color resolve(ui::BuildContext& context) const { return assetColor(context, name); }
};

// "AccentColor", "darkBlue", "lightBlue", "darkerBlue", "hilal", "waveProgressBarBackground",
// "zandrelWidgetBackgroundDay", "zandrelNightGradientTop", "zandrelNightGradientBottom".
std::span<const NamedColor> watchColors();
void registerWatchColors();

struct WatchColors {
  static const ColorResource& accentColor();
  static const ColorResource& darkBlue();
  static const ColorResource& lightBlue();
  static const ColorResource& darkerBlue();
  static const ColorResource& hilal();
  static const ColorResource& waveProgressBarBackground();
  static const ColorResource& zandrelWidgetBackgroundDay();
  static const ColorResource& zandrelNightGradientTop();
  static const ColorResource& zandrelNightGradientBottom();
};

}  // namespace ios::watch
