/*
 * Applies status changes arriving from the native side and reports the app's own changes back over
 * the same channel. handle checks the call's arguments in full before running the first step, then
 * awaits the writes one after another and asks whether the tracker is still shown before the later
 * ones. install keeps one shared copy of the steps in the handler, and each call gets its own
 * copy.
 */
#include "tessarin/screens/habits_screen/prayer_status_channel.h"

#include "core/json.h"
#include "platform/channels.h"
#include "runtime/future_utils.h"
#include "tessarin/utils/prayer_status_key_parser.h"
#include "tessarin/utils/text.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

namespace {

// Ends by throwing, so the checks in handle need no return after it.
[[noreturn]] void refuse(const std::string& why) {
  ZandrelLogger::warning("prayerStatusChanged refused: " + why);
  throw platform::PlatformException("invalid_arguments", why);
}

// A habit key ("pref." allowed) or a completion key "prayer_status_<prayer>_<y>_<m>_<d>" of a
// real date and one of the five prayers.
bool namesRealSlot(std::string_view key) {
  if (key.starts_with("pref.")) key.remove_prefix(5);
  std::string habit(key);
  if (key.starts_with("prayer_status_")) {
    // For example, "prayer_status_fajr_2025_3_7" splits into six parts and becomes
    // "habit,2025,3,7,fajr", so both key forms go through the same reader.
    auto parts = splitText(key, '_');
    if (parts.size() != 6) return false;
    habit = "habit," + std::string(parts[3]) + "," + std::string(parts[4]) + "," + std::string(parts[5]) + "," +
            std::string(parts[2]);
  }
  // A reader that throws counts as no slot, so the caller refuses the key with its own message.
  try {
    return readHabitKeySlot(habit).has_value();
  } catch (const std::exception&) {
    return false;
  }
}

runtime::Future<void> sendToWatch(core::Json arguments) {
  try {
    co_await platform::MethodChannel(PrayerStatusChannel::kChannel).invokeMethod("sendUpdateToWatch", std::move(arguments));
  } catch (const std::exception& e) {
    ZandrelLogger::warning(std::string("sendUpdateToWatch failed: ") + e.what());
  }
}

}  // namespace

runtime::Future<core::Json> PrayerStatusChannel::handle(Steps steps, std::string method, core::Json arguments) {
  if (method != "prayerStatusChanged") co_return nullptr;  // other methods are not ours
  if (!arguments.is_object()) refuse("arguments must be a map of \"key\" and \"value\"");
  // A missing entry becomes a null value, which then fails the type checks below and is refused
  // like a wrong type.
  const core::Json& key = arguments.contains("key") ? arguments["key"] : core::Json();
  const core::Json& value = arguments.contains("value") ? arguments["value"] : core::Json();
  if (!key.is_string()) refuse("\"key\" must be a text");
  if (!value.is_number_integer()) refuse("\"value\" must be an integer");
  int64_t status = value.get<int64_t>();
  if (status < 0 || status > 3) refuse("\"value\" must be a status from 0 to 3");
  std::string received = key.get<std::string>();
  // Only a key that names a real day's prayer may reach the stores: its parts are read as
  // written (the normalising reader rolls month 13 into the next year).
  if (!namesRealSlot(received)) refuse("\"key\" is no tracker key: " + received);
  std::string habitKey = normalizePrayerStatusKeyToHabit(received);

  // This step is called without testing that it is set, so Steps must always carry it; the others
  // may be left empty.
  co_await steps.updateTracker(habitKey, status);
  if (steps.syncOrvessa) co_await steps.syncOrvessa(habitKey, status);
  // Asked again after the waits, since the tracker may have closed meanwhile; the writes above
  // stand either way. With no shown function it counts as shown.
  if (steps.shown && !steps.shown()) co_return nullptr;
  if (steps.updateFromKey) co_await steps.updateFromKey(received, status);
  if (steps.reload && (!steps.shown || steps.shown())) steps.reload();
  co_return nullptr;
}

void PrayerStatusChannel::install(Steps steps) {
  auto shared = std::make_shared<const Steps>(std::move(steps));
  platform::MethodChannel(kChannel).setMethodCallHandler(
      [shared](const platform::MethodCall& call) { return handle(*shared, call.method(), call.arguments()); });
}

void PrayerStatusChannel::remove() { platform::MethodChannel(kChannel).setMethodCallHandler(nullptr); }

void PrayerStatusChannel::sendUpdateToWatch(std::string key, int64_t value) {
  runtime::unawaited(sendToWatch(core::Json{{"key", std::move(key)}, {"value", value}}), "sendUpdateToWatch");
}

}  // namespace tessarin
