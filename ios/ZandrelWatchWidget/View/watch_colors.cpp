/*
 * Keeps the extension's colour table and serves it two ways: whole, as a span or handed to
 * `setProgramColors`, and by accessors that give a `ColorResource` holding a name and no value.
 * The value is looked up when a view calls `resolve` with its context, so an accessor can be
 * called before the table is registered, but a colour should be resolved after.
 */
#include "ios/ZandrelWatchWidget/View/watch_colors.h"

#include <array>

namespace ios::watch {

namespace {

// Our values (docs/assets.md): a warm amber accent over the night blues of a watch face; the
// names the phone's catalogue has too keep the phone's values.
constexpr std::array<NamedColor, 9> kWatchColors = {{
    {"AccentColor", ui::Color(0xFFFFB36B), ui::Color(0xFFFFB36B)},
    {"darkBlue", ui::Color(0xFF0A2144), ui::Color(0xFF0A2144)},
    {"lightBlue", ui::Color(0xFF24507F), ui::Color(0xFF24507F)},
    {"darkerBlue", ui::Color(0xFF062447), ui::Color(0xFF031833)},
    {"hilal", ui::Color(0xFFFBBC91), ui::Color(0xFFF6AE7E)},
    {"waveProgressBarBackground", ui::Color(0x66FFFFFF), ui::Color(0x59FFFFFF)},
    {"zandrelWidgetBackgroundDay", ui::Color(0xFFC4E1F6), ui::Color(0xFF9FC3E2)},
    {"zandrelNightGradientTop", ui::Color(0xFF071735), ui::Color(0xFF050F26)},
    {"zandrelNightGradientBottom", ui::Color(0xFF1D3B6B), ui::Color(0xFF152D55)},
}};

}  // namespace

// The span points into a constant array that lasts for the whole program, so callers may keep it.
std::span<const NamedColor> watchColors() { return kWatchColors; }

void registerWatchColors() { setProgramColors(kWatchColors); }

// The function-local static is built on the first call and outlives its callers, so the returned
// reference stays valid. The name has to match its table row letter for letter.
#define ZANDREL_WATCH_COLOR(accessor, name)  \
  const ColorResource& WatchColors::accessor() { \
    static const ColorResource resource{name};  \
    return resource;                             \
  }
ZANDREL_WATCH_COLOR(accentColor, "AccentColor")
ZANDREL_WATCH_COLOR(darkBlue, "darkBlue")
ZANDREL_WATCH_COLOR(lightBlue, "lightBlue")
ZANDREL_WATCH_COLOR(darkerBlue, "darkerBlue")
ZANDREL_WATCH_COLOR(hilal, "hilal")
ZANDREL_WATCH_COLOR(waveProgressBarBackground, "waveProgressBarBackground")
ZANDREL_WATCH_COLOR(zandrelWidgetBackgroundDay, "zandrelWidgetBackgroundDay")
ZANDREL_WATCH_COLOR(zandrelNightGradientTop, "zandrelNightGradientTop")
ZANDREL_WATCH_COLOR(zandrelNightGradientBottom, "zandrelNightGradientBottom")
#undef ZANDREL_WATCH_COLOR

}  // namespace ios::watch
