#pragma once
// A widget as the system draws it: the content centred in the widget's box within the content
// margins, clipped to the widget's outline (rounded on the home screen, round for the circular
// accessory), over the container background the content asked for (only in full colour), and
// drawn in the rendering mode: as it is, accented (a tinted backdrop, the content's groups in
// white and the accent tint), or vibrant (white by luminance, for the lock screen), dimmed
// when the always-on display reduces the luminance. `renderWidget` draws it to pixels.

#include <string>

#include "ios/Shared/View/environment.h"
#include "ios/Shared/View/shapes.h"
#include "ui/raster/raster_image.h"
#include "ui/widgets/framework.h"

namespace ios::view {

// The widget's container background: drawn behind the whole widget (margins included) when
// the system shows container backgrounds, whatever the size of `content`.
ui::WidgetPtr containerBackground(ui::WidgetPtr background, ui::WidgetPtr content);

// The system's translucent backing of a lock-screen accessory (a disc, or a rounded box).
ui::WidgetPtr accessoryWidgetBackground();

// The widget's outline in its family.
Shape widgetShape(WidgetFamily family);

// The whole widget: environment, direction, margins, outline and rendering mode around the
// entry view. What tests pump and what `renderWidget` draws.
ui::WidgetPtr widgetRoot(ui::WidgetPtr content, const ViewEnvironment& env);

struct WidgetRenderOptions {
  ViewEnvironment environment{};
  double scale = 3;  // pixels per point
};

// The widget's picture at its size (the environment's display size) and scale, over a
// lock-screen wallpaper for the accessory families, with clear corners on the home screen.
// core::StateError when the view failed to build or lay out.
ui::raster::RasterImage renderWidget(ui::WidgetPtr content, const WidgetRenderOptions& options);
std::string renderWidgetPng(ui::WidgetPtr content, const WidgetRenderOptions& options);

// The colours the system puts behind a widget: the lock screen's wallpaper and the accented
// mode's tinted backdrop.
inline constexpr ui::Color kLockScreenWallpaper{0xFF27324A};
ui::Color accentedBackdrop(ui::Color accent);

}  // namespace ios::view
