/*
 * Reads shortcut records strictly from JSON, writes them back, lays a language's texts over them,
 * and holds four built-in records. A localized record is not patched field by field: LocalizedCopy
 * keeps the source object, merges the texts into it, and fromJson runs again over the result. The
 * built-ins are created on first request and then shared for the life of the process.
 */
#include "tessarin/models/ios_shortcut.h"

#include "core/errors.h"
#include "core/json.h"
#include "platform/settings.h"

namespace tessarin {
namespace {

const std::string& requiredString(const core::Json& json, const char* key) {
  auto it = json.find(key);
  if (it == json.end() || !it->is_string())
    throw core::FormatError(std::string("shortcut \"") + key + "\" is not a string");
  return it->get_ref<const std::string&>();
}

// The link is read from the settings when this runs. The callers keep the result in a static, so
// the setting must be in place before a built-in is first requested, and a later change does not
// reach it.
std::shared_ptr<const IosShortcut> builtIn(std::string id, std::string title, std::string subtitle,
                                           const char* urlSetting, std::string iconType, int64_t order) {
  return std::make_shared<const IosShortcut>(IosShortcut{.id = std::move(id),
                                                         .title = std::move(title),
                                                         .subtitle = std::move(subtitle),
                                                         .url = platform::Settings::get(urlSetting),
                                                         .iconType = std::move(iconType),
                                                         .displayOrder = order,
                                                         .isActive = true});
}

}  // namespace

IosShortcut IosShortcut::fromJson(const core::Json& json, std::optional<int64_t> index) {
  if (!json.is_object()) throw core::FormatError("shortcut is not an object");
  IosShortcut s;
  s.id = requiredString(json, "id");
  s.title = requiredString(json, "title");
  s.subtitle = requiredString(json, "subtitle");
  s.url = requiredString(json, "url");
  s.iconType = requiredString(json, "iconType");
  auto order = json.find("displayOrder");
  // The position in the list stands in for a missing order: the entry at index 3 without
  // "displayOrder" gets 3. A value such as 2.0 or "2" is not an integer and throws.
  if (order == json.end() || order->is_null()) {
    s.displayOrder = index.value_or(0);
  } else if (order->is_number_integer()) {
    s.displayOrder = order->get<int64_t>();
  } else {
    throw core::FormatError("shortcut \"displayOrder\" is not an integer");
  }
  auto active = json.find("isActive");
  if (active == json.end() || !active->is_boolean())
    throw core::FormatError("shortcut \"isActive\" is not a bool");
  s.isActive = active->get<bool>();
  // Gets the whole object, not just the two texts, because the copy must later supply every field
  // that fromJson requires.
  s.localized = LocalizedCopy::parse(json, {"title", "subtitle"});
  return s;
}

core::Json IosShortcut::toJson() const {
  core::Json out = {{"id", id},
                    {"title", title},
                    {"subtitle", subtitle},
                    {"url", url},
                    {"iconType", iconType},
                    {"displayOrder", displayOrder},
                    {"isActive", isActive}};
  if (!localized.empty()) out["localized"] = localized.toJson();
  return out;
}

IosShortcut IosShortcut::forLanguage(std::string_view languageCode) const {
  // The kept source object may have no "displayOrder", and fromJson would then give 0. Passing the
  // current order as the index keeps a record that took 3 from its list position at 3. The merged
  // object has no "localized" key, so the returned record carries no copies, and asking it for
  // another language returns it as it is.
  int64_t order = displayOrder;
  return localized.resolve<IosShortcut>(
      languageCode, *this, [order](const core::Json& merged) { return fromJson(merged, order); });
}

// The static is initialised once, even with concurrent first calls, and each call returns the same
// pointer. Comparing by identity depends on this, so a fresh copy with equal fields would not
// match.
const std::shared_ptr<const IosShortcut>& IosShortcut::fajrAlarm() {
  static const auto s =
      builtIn("fajr_alarm", "Wake up for Fajr",
              "Use this shortcut to automate your Fajr alarm every morning using iOS native alarms.",
              "ZANDREL_SHORTCUT_FAJR_ALARM_URL", "clock", 1);
  return s;
}
const std::shared_ptr<const IosShortcut>& IosShortcut::tahajjudAlarm() {
  static const auto s =
      builtIn("tahajjud_alarm", "Tahajjud Alarm",
              "Set an alarm for Tahajjud directly through an automation in the shortcuts app.",
              "ZANDREL_SHORTCUT_TAHAJJUD_ALARM_URL", "clock", 2);
  return s;
}
const std::shared_ptr<const IosShortcut>& IosShortcut::createCalendar() {
  static const auto s = builtIn("create_calendar", "Add the prayer times to your calendar",
                                "Easily add prayer times to the calendar to build your day around salah.",
                                "ZANDREL_SHORTCUT_CALENDAR_URL", "calendar", 3);
  return s;
}
const std::shared_ptr<const IosShortcut>& IosShortcut::createCalendarMonth() {
  static const auto s =
      builtIn("create_calendar_month", "Make time for your prayers during the month",
              "Automatically block off time for your daily prayers in your calendar for the whole "
              "month, ensuring uninterrupted focus on Salah.",
              "ZANDREL_SHORTCUT_CALENDAR_MONTH_URL", "calendar", 4);
  return s;
}

}  // namespace tessarin
