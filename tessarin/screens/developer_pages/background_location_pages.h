#pragma once
// The background-location mode's diagnostic pages, behind the settings row "Background
// Location" (shown while "backgroundLocationMode" is on):
//
// - BackgroundLocationSettingsPage: the title bar, the selected tab's body and the bottom bar
//   with "Data", "Logs" and "Settings"; each tab is built anew when selected, so it reads the
//   store again.
// - LocationData: the location requests per distance filter (the digits after the first
//   "DF:" of each "locationFetchScheduleLogs" line, in first-seen order) as a bar chart, and the
//   last reverse-geocoded address ("currentAddress" without any square bracket).
// - LocationLogs: both logs, newest first, and "Export All Logs", which shares them oldest first
//   as text.
// - TogglesPage: the tracker's twelve settings as drop-downs ("<value> - <label>"), each choice
//   written at once without waiting.
//
// Developer pages: fixed English texts. Each page reads the store once when it opens.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ui/widgets/framework.h"

namespace tessarin {

class LocationData : public ui::StatefulWidget {
 public:
  LocationData() : StatefulWidget(ui::Key{}) {}
  std::unique_ptr<ui::StateBase> createState() const override;
  // Lines per distance-filter text, in the order each first occurs; lines without digits after
  // "DF:" are not counted.
  static std::vector<std::pair<std::string, int64_t>> calculateDFCounts(const std::vector<std::string>& logs);
  // The address as shown: every "[" and "]" removed.
  static std::string addressText(const std::string& stored);
};

class LocationLogs : public ui::StatefulWidget {
 public:
  LocationLogs() : StatefulWidget(ui::Key{}) {}
  std::unique_ptr<ui::StateBase> createState() const override;
  // What "Export All Logs" shares: both logs oldest first under their headings.
  static std::string exportText(const std::vector<std::string>& locationLogs,
                                const std::vector<std::string>& notificationLogs);
};

class TogglesPage : public ui::StatefulWidget {
 public:
  struct Setting {
    std::string heading, key, description;
    bool boolean = false;
    std::vector<std::pair<int64_t, std::string>> options;  // integer settings: value, label (may be empty)
    int64_t defaultValue = 0;                               // booleans: 1 or 0
  };
  TogglesPage() : StatefulWidget(ui::Key{}) {}
  std::unique_ptr<ui::StateBase> createState() const override;
  // The twelve settings in the order shown.
  static const std::vector<Setting>& settings();
  // A drop-down entry: "<value> - <label>"; "Enabled" or "Disabled" for a boolean.
  static std::string entryText(const Setting& setting, int64_t value);
};

class BackgroundLocationSettingsPage : public ui::StatefulWidget {
 public:
  struct Args {
    int initialTab = 0;  // the pictures' tab; the app always opens on "Data"
    ui::Key key{};
  };
  BackgroundLocationSettingsPage() : BackgroundLocationSettingsPage(Args{}) {}
  explicit BackgroundLocationSettingsPage(Args a) : StatefulWidget(a.key), args(a) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
  // "data", "logs", "toggles".
  static const char* viewName(int tab);
};

}  // namespace tessarin
