#pragma once
// The watch extension's bundle `PrayerWidgets`: its six complications in order (wave, next
// prayer, current-prayer countdown and progress, today's prayers, tracker grid), each with its
// kind, gallery texts (keys of the string tables), families in order, margins and background.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_fwd.h"
#include "ios/Shared/Providers/widget_kit.h"

namespace ios::watch {

struct WatchWidgetConfiguration {
  std::string type;  // "WaveWatchWidget"
  ComplicationKind kind = ComplicationKind::wave;
  std::string displayName, description;
  std::vector<WidgetFamily> families;
  bool contentMarginsDisabled = false;
  bool tertiaryFillBackground = false;  // the system's tertiary fill behind the content

  std::string kindString() const { return std::string(rawValue(kind)); }
  core::Json toJson() const;
};

const std::vector<WatchWidgetConfiguration>& watchWidgetCatalogue();
std::optional<WatchWidgetConfiguration> watchWidgetConfiguration(std::string_view kind);

// Our sizes at 2×: circular 50 × 50, rectangular 170 × 74, inline 170 × 20.
DisplaySize watchDisplaySize(WidgetFamily family);

}  // namespace ios::watch
