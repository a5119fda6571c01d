#pragma once
// The screens' benchmarks draw on a phone: 393 x 852 points at 3x with its insets, at a fixed moment.

#include "core/date_time.h"
#include "ui/raster/renderer.h"

inline ui::raster::RenderOptions phoneRenderOptions() {
  ui::raster::RenderOptions o;
  o.view.size = {393, 852};
  o.view.devicePixelRatio = 3;
  o.view.padding = o.view.viewPadding = ui::EdgeInsets::only(0, 59, 0, 34);
  o.at = core::DateTime::utc(2026, 3, 3, 7);
  return o;
}
