#pragma once
// The Live Activities as the system shows them, for the host's pictures and the tests: the
// lock-screen card and the Dynamic Island (expanded, compact, minimal) of one activity, read
// from the system's record, drawn at a moment with each presentation's language settings.
//
// Our sizes: the lock-screen card 361 × 128 (the Ramadan card 361 × 160); the expanded island
// 371 × 160 (the reminder's leading region 290 × 96 and trailing 81 × 96 over the bottom
// 371 × 64; the Ramadan leading and trailing 110 × 70 beside the centre 151 × 70, over the
// bottom 371 × 90), the compact island 300 × 37 (leading and trailing 87 × 37 beside the
// camera's 126), the minimal 37 × 37.

#include <optional>
#include <string>
#include <string_view>

#include "core/date_time.h"
#include "platform/live_activities.h"
#include "ui/foundation/geometry.h"
#include "ui/raster/raster_image.h"
#include "ui/widgets/framework.h"

namespace ios {

enum class ActivityView { lock, expanded, compact, minimal };
std::optional<ActivityView> activityViewFromName(std::string_view name);  // "lock", ...
ui::Size activityViewSize(ActivityView view, std::string_view type);

// The view of a record (core::FormatError when its attributes or content do not decode, or
// its type is not one the extension presents), with the app language afresh.
ui::WidgetPtr activityPresentation(const platform::LiveActivityRecord& record, ActivityView view, const core::DateTime& now);
// Its picture at the scale, and that picture as PNG.
ui::raster::RasterImage renderActivity(const platform::LiveActivityRecord& record, ActivityView view,
                                       const core::DateTime& now, double scale);
std::string renderActivityPng(const platform::LiveActivityRecord& record, ActivityView view, const core::DateTime& now,
                              double scale);

}  // namespace ios
