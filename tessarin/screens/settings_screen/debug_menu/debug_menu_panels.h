#pragma once
// The developer menu's self-contained sections, each a stateful view the frame puts into its
// panel (built when the panel opens, gone when it closes): the prayer-reminder Live Activity
// nudge, the push registry, mosque discovery's geofences and the Quran reader's font.
//
// Each runs one action at a time: a thrown failure becomes "<label> failed: <error>".

#include <memory>
#include <optional>
#include <string>

#include "core/date_time.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class PrayerLaNudgeDebugSection : public ui::StatefulWidget {
 public:
  PrayerLaNudgeDebugSection() : StatefulWidget(ui::Key{}) {}
  std::unique_ptr<ui::StateBase> createState() const override;
};

class PushRegistryDebugSection : public ui::StatefulWidget {
 public:
  PushRegistryDebugSection() : StatefulWidget(ui::Key{}) {}
  std::unique_ptr<ui::StateBase> createState() const override;
  // "channel: <testflight|appstore> (detected) · env: <name>", " (overridden)" when the
  // environment is not the detected one.
  static std::string channelSummary();
};

class MasjidDiscoveryDebugSection : public ui::StatefulWidget {
 public:
  static constexpr const char* kChannel = "com.zandrel.zandrel/masjid_discovery";
  static constexpr const char* kBypassKey = "masjid_discovery_bypass_gates";
  MasjidDiscoveryDebugSection() : StatefulWidget(ui::Key{}) {}
  std::unique_ptr<ui::StateBase> createState() const override;
};

class MushafTypefaceDebugSection : public ui::StatefulWidget {
 public:
  MushafTypefaceDebugSection() : StatefulWidget(ui::Key{}) {}
  std::unique_ptr<ui::StateBase> createState() const override;
};

namespace debug_menu {
// 2026-03-01 14:05:09.000, in local time.
std::string localStamp(const core::DateTime& at);
// A native push-to-start token as the summary shows it: 12 characters, then "…".
std::string shortToken(const std::string& token);
}  // namespace debug_menu

}  // namespace tessarin
