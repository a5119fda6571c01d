#pragma once
// One ready-made automation for the system's Shortcuts app, as the remote list "shortcuts_list"
// and the stored copy describe it, with its per-language copies of title and subtitle. The four
// built-ins are made once and shared: the shortcuts sheet recognises the two alarms by identity.
// Their links are the settings ZANDREL_SHORTCUT_FAJR_ALARM_URL, ZANDREL_SHORTCUT_TAHAJJUD_ALARM_URL,
// ZANDREL_SHORTCUT_CALENDAR_URL and ZANDREL_SHORTCUT_CALENDAR_MONTH_URL (unset: empty).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/json_fwd.h"
#include "tessarin/models/localized_copy.h"

namespace tessarin {

struct IosShortcut {
  std::string id;
  std::string title;
  std::string subtitle;
  std::string url;
  std::string iconType;
  int64_t displayOrder = 0;
  bool isActive = true;
  LocalizedCopy localized{};

  // Fails with core::FormatError on a missing or mistyped field; "displayOrder" absent or null
  // takes `index` (0 without one).
  static IosShortcut fromJson(const core::Json& json, std::optional<int64_t> index = std::nullopt);
  // "localized" only when there is a copy.
  core::Json toJson() const;
  // The record with the language's copy laid over it, keeping this displayOrder; else itself.
  IosShortcut forLanguage(std::string_view languageCode) const;

  static const std::shared_ptr<const IosShortcut>& fajrAlarm();
  static const std::shared_ptr<const IosShortcut>& tahajjudAlarm();
  static const std::shared_ptr<const IosShortcut>& createCalendar();
  static const std::shared_ptr<const IosShortcut>& createCalendarMonth();
};

}  // namespace tessarin
