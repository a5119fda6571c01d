#pragma once
// LogViewerModal: the developer tools' viewer of the logger's ring. A dark sheet 90 % of the
// screen tall that lists the entries (level, category, time, message, stack trace), filters
// them by category and level, pulls in the native side's records on opening and every 10 s
// while open, and copies, shares or clears the logs. The developer tools are English only, so
// are its texts.
//
// Imports are the logger's own (one at a time; a tick during one is skipped). The semantics
// node "log_viewer" carries the number of listed entries as its value.

#include <optional>
#include <string>
#include <vector>

#include "core/duration.h"
#include "runtime/future.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class LogViewerModal : public ui::StatefulWidget {
 public:
  static constexpr core::Duration kImportPeriod = core::Duration::seconds(10);
  static constexpr const char* kAllCategories = "All";
  static constexpr const char* kAllLevels = "All Levels";

  LogViewerModal() : ui::StatefulWidget(ui::Key{}) {}
  std::unique_ptr<ui::StateBase> createState() const override;

  // Opens it as a modal sheet with a transparent background (the sheet draws its own panel).
  static runtime::Future<void> show(ui::BuildContext& context);

  // The category filter's options, in order.
  static const std::vector<std::string>& categoryOptions();
  // "<category> (<count>)", or "<category> " when the count is 0.
  static std::string categoryOptionLabel(const std::string& category, size_t count);
  // "<icon> <label>" of a level; "All Levels" for none.
  static std::string levelOptionLabel(std::optional<LogLevel> level);
  // The listed entries: oldest first, the category exactly equal unless "All", the level when set.
  static std::vector<LogEntry> listed(const std::string& category, std::optional<LogLevel> level);
  // What Copy and Share carry: the whole export for "All", else the category's.
  static std::string exportText(const std::string& category);
  // Production without production logging (read now).
  static bool loggingDisabled();
};

}  // namespace tessarin
