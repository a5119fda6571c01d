/*
 * Exports the preferences as a versioned JSON document, restores them from one, and clears them
 * together with the tracker database. An export runs from exportBackupJson through backupJsonOf
 * into a temporary file or, as base64, to the host's save dialog. An import runs from the picked
 * file's base64 through decoding and full validation to replacePrefsData, which swaps the whole
 * content and writes the old one back on failure. Only after that swap is the tracker database
 * cleared and its migration set to run again. Most failures surface as SharedPrefsBackupException,
 * whose code tells the cases apart.
 */
#include "tessarin/services/shared_prefs_backup_service.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/errors.h"
#include "core/json.h"
#include "core/utf8.h"
#include "platform/base64.h"
#include "platform/atomic_file.h"
#include "platform/channels.h"
#include "platform/paths.h"
#include "platform/shared_preferences.h"
#include "tessarin/backend/managers/preference_keys.h"
#include "tessarin/database/tracker_database.h"
#include "tessarin/migrations/migration_handler.h"
#include "runtime/worker.h"

namespace tessarin {

namespace {

using Entries = std::vector<std::pair<std::string, platform::PrefValue>>;

// The backup's entries in file order, every value one the store can hold; nothing is written.
Entries parseAndValidate(const std::string& text) {
  core::Json root;
  try {
    // Whatever the parser throws is replaced by one error with the code "invalid_json", so callers
    // need not know the parser's exception types.
    root = core::Json::parse(text);
  } catch (...) {
    throw SharedPrefsBackupException("Backup file is not valid JSON.", "invalid_json");
  }
  if (!root.is_object()) throw SharedPrefsBackupException("Backup format is invalid.", "invalid_json");
  // The version must be the integer 1; a missing version, the text "1" and the fraction 1.0 are
  // all refused.
  if (!root.contains("schemaVersion") || !root["schemaVersion"].is_number_integer() ||
      root["schemaVersion"].get<int64_t>() != 1) {
    throw SharedPrefsBackupException("Unsupported backup schema version.", "invalid_schema");
  }
  if (!root.contains("data") || !root["data"].is_object()) {
    throw SharedPrefsBackupException("Backup data payload is missing.", "invalid_schema");
  }
  Entries out;
  const auto& data = root["data"];
  for (auto it = data.begin(); it != data.end(); ++it) {
    const auto& v = it.value();
    // Built for each entry so that the message names the key at fault.
    auto unsupported = [&] {
      return SharedPrefsBackupException("Backup contains unsupported value for key \"" + it.key() + "\".",
                                        "unsupported_type");
    };
    if (v.is_boolean()) {
      out.emplace_back(it.key(), v.get<bool>());
    } else if (v.is_number_integer()) {
      // The store holds signed 64-bit integers. 9223372036854775807 still fits, while
      // 9223372036854775808 is refused here, as the conversion below would turn it into a negative
      // number. Negative input is not unsigned and skips the comparison.
      if (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(INT64_MAX)) throw unsupported();
      out.emplace_back(it.key(), v.get<int64_t>());
    } else if (v.is_number_float()) {
      // The spelling in the file decides the type: 1 is stored as an integer, 1.0 as a double.
      out.emplace_back(it.key(), v.get<double>());
    } else if (v.is_string()) {
      out.emplace_back(it.key(), v.get<std::string>());
    } else if (v.is_array()) {
      // Lists hold text only. An empty array gives an empty list, while one number among the
      // strings refuses the whole file.
      std::vector<std::string> list;
      for (const auto& e : v) {
        if (!e.is_string()) throw unsupported();
        list.push_back(e.get<std::string>());
      }
      out.emplace_back(it.key(), std::move(list));
    } else {
      // Null and nested objects end up here.
      throw unsupported();
    }
    // A key the app reads must hold the type it reads: a file cannot plant one that no reader
    // takes (an old or hand-made backup).
    if (const auto* known = PreferenceKeys::find(it.key()); known && !PreferenceKeys::hasType(*known, out.back().second)) {
      throw unsupported();
    }
  }
  return out;
}

// The way back from parseAndValidate: whichever alternative the variant holds becomes the matching
// JSON value.
core::Json jsonOf(const platform::PrefValue& v) {
  return std::visit([](const auto& x) { return core::Json(x); }, v);
}

// Used for the text of an error message only; lists, maps and null get fixed names, other values
// the JSON library's own.
std::string jsonTypeName(const core::Json& v) {
  if (v.is_array()) return "List<dynamic>";
  if (v.is_object()) return "Map<String, dynamic>";
  if (v.is_null()) return "Null";
  return v.type_name();
}

// all_of is true for an empty array, so an empty list can be exported, but ["a", 1] cannot.
bool storable(const core::Json& v) {
  if (v.is_boolean() || v.is_number_integer() || v.is_number_float() || v.is_string()) return true;
  return v.is_array() && std::all_of(v.begin(), v.end(), [](const core::Json& e) { return e.is_string(); });
}

// Turns both ways a write can fail into a backup exception: a false result gives "persist_failed",
// a value the store refuses gives "unsupported_type".
runtime::Future<void> writeEntry(platform::SharedPreferences& prefs, const std::string& key,
                                 const platform::PrefValue& value) {
  bool ok = false;
  try {
    auto writing = prefs.set(key, value);
    ok = co_await writing;
  } catch (const core::ArgumentError&) {
    // Text the store cannot hold (not UTF-8).
    throw SharedPrefsBackupException("Unsupported value type for key \"" + key + "\".", "unsupported_type");
  }
  if (!ok) throw SharedPrefsBackupException("Failed to persist key \"" + key + "\".", "persist_failed");
}

// Everything replaced by `entries`; on a failure the previous content is written back and the
// failure rethrown.
runtime::Future<void> replacePrefsData(platform::SharedPreferences& prefs, Entries entries) {
  // Copied before anything is cleared, since this is the only source for the write-back further
  // down.
  Entries snapshot;
  for (const auto& key : prefs.getKeys()) {
    if (auto v = prefs.get(key)) snapshot.emplace_back(key, *v);
  }
  // co_await is not allowed inside a catch handler, so the failure is kept here and the write-back
  // runs after the block.
  std::exception_ptr failure;
  try {
    auto clearing = prefs.clear();
    if (!co_await clearing)
      throw SharedPrefsBackupException("Failed to clear preferences.", "persist_failed");
    for (const auto& [key, value] : entries) {
      auto writing = writeEntry(prefs, key, value);
      co_await writing;
    }
    // Inside the try block as well, so a failed reload also brings the old content back.
    auto reloading = prefs.reload();
    co_await reloading;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  // From here on, each step swallows its own exception: one key that cannot be written must not
  // keep the others from being restored, nor hide the first failure.
  try {
    auto clearing = prefs.clear();
    co_await clearing;
  } catch (...) {
  }
  for (const auto& [key, value] : snapshot) {
    try {
      auto writing = prefs.set(key, value);
      co_await writing;
    } catch (...) {
    }
  }
  try {
    auto reloading = prefs.reload();
    co_await reloading;
  } catch (...) {
  }
  // The caller sees what went wrong with the import, for example the key that could not be
  // persisted, and not a later error from the write-back.
  std::rethrow_exception(failure);
}

}  // namespace

// The base class is initialised first, so what() is built from both strings before they are moved
// into the members. It reads like "SharedPrefsBackupException(invalid_json): Backup file is not
// valid JSON."
SharedPrefsBackupException::SharedPrefsBackupException(std::string message, std::string code)
    : std::runtime_error("SharedPrefsBackupException(" + code + "): " + message),
      message_(std::move(message)),
      code_(std::move(code)) {}

// An empty function selects the real database. The default looks up TrackerDatabase::instance()
// when it is called, not when the service is constructed.
SharedPrefsBackupService::SharedPrefsBackupService(
    std::function<runtime::Future<void>()> clearTrackerDatabase)
    : clearTrackerDatabase_(clearTrackerDatabase ? std::move(clearTrackerDatabase)
                                                 : std::function<runtime::Future<void>()>([] {
                                                     return TrackerDatabase::instance()->clearAllTables();
                                                   })) {}

// Decides what clearHabitsRelatedPrefsData removes, so a habit or tracker key missing from these
// rules survives that clear.
bool SharedPrefsBackupService::isHabitsRelatedKey(const std::string& key) {
  static const char* const exact[] = {"missed_fasting_days",
                                      "missed_fasting_days_counter",
                                      "shawwal_fasting_days",
                                      "shownFastingTrackerInfoModalDate",
                                      "menstruationDates",
                                      "selectedMenstruationPrayers",
                                      "deselectedMenstruationPrayers",
                                      "isMenstruating",
                                      "orvessaEnabledBeforeMenstruation",
                                      "shownMenstruationInfoModalDate",
                                      "shownPrayerTrackerTutorial",
                                      "lastPrayerTrackedDate",
                                      "lastCelebratedStreakDay",
                                      "shownIntroducingBadges",
                                      "trendsWidgetPage",
                                      "trendsWidgetItemId",
                                      "trackerOrvessaInitialFocusCompleted",
                                      "feedbackPrayerDayStreak",
                                      "feedbackModalShown",
                                      "enableTrackerDebugging",
                                      "newFeatureAnalyticsSeen",
                                      "newFeatureFastingTallySeen",
                                      "newFeatureBadgesSeen"};
  // These keys have a variable part and are matched by their fixed start or end. The comma belongs
  // to the prefix: "habit,x" matches, "habits" does not.
  if (key.starts_with("habit,") || key.starts_with("badge_") || key.starts_with("tracker_stats_") ||
      key.ends_with("-white_fasting_days")) {
    return true;
  }
  // The remaining keys must match in full; comparing a std::string with a C string compares the
  // text, not the pointers.
  return std::any_of(std::begin(exact), std::end(exact), [&](const char* k) { return key == k; });
}

// Works only on the entries and time passed in and does not read the store. One value that cannot
// be exported fails the whole backup, so no key is left out silently.
std::string SharedPrefsBackupService::backupJsonOf(const std::vector<std::pair<std::string, core::Json>>& entries,
                                                   core::DateTime exportedAt) {
  core::Json data = core::Json::object();
  for (const auto& [key, value] : entries) {
    if (!storable(value)) {
      throw SharedPrefsBackupException(
          "SharedPreferences value for key \"" + key + "\" has unsupported type " + jsonTypeName(value) + ".",
          "unsupported_type");
    }
    // The encoder would write null for these; the file then no longer reads back.
    if (value.is_number_float() && !std::isfinite(value.get<double>())) {
      throw core::FormatError("Converting object to an encodable object failed: " +
                              std::to_string(value.get<double>()));
    }
    // If a key occurs twice in the entries, the later value wins.
    data[key] = value;
  }
  core::Json root = core::Json::object();
  root["schemaVersion"] = 1;
  root["platform"] = "ios";
  root["app"] = "tessarin";
  root["exportedAt"] = exportedAt.toLocal().toIso8601String();
  root["data"] = std::move(data);
  return root.dump(2);
}

std::string SharedPrefsBackupService::exportBackupJson() const {
  auto& prefs = platform::SharedPrefs::instance();
  std::vector<std::pair<std::string, core::Json>> entries;
  for (const auto& key : prefs.getKeys()) {
    // A key that yields no value is skipped and does not appear in the backup.
    if (auto v = prefs.get(key)) entries.emplace_back(key, jsonOf(*v));
  }
  return backupJsonOf(entries, core::DateTime::now());
}

runtime::Future<std::filesystem::path> SharedPrefsBackupService::exportBackupFile() const {
  // The text is complete before the worker starts; the worker gets only the path and the finished
  // string and does not touch the preferences.
  std::string text = exportBackupJson();
  auto file = platform::Paths::temporaryDirectory() / kFileName;
  auto writing = runtime::runOnWorker([file, text = std::move(text)] {
    // The directory has to exist before the file can be written into it. The file name is fixed,
    // so a new export takes the place of the previous one.
    platform::Paths::ensureDirectory(file.parent_path());
    platform::writeFileAtomically(file, text);
    return file;
  });
  co_return co_await writing;
}

runtime::Future<void> SharedPrefsBackupService::saveBackupFileOnIOS() const {
  std::string text = exportBackupJson();
  core::Json args = {{"fileName", kFileName},
                     {"base64Content", platform::base64Encode(reinterpret_cast<const uint8_t*>(text.data()),
                                                              text.size())}};
  try {
    auto saving = platform::MethodChannel(kChannel).invokeMethod("savePrefsBackupFile", std::move(args));
    co_await saving;
  } catch (const platform::PlatformException& e) {
    // A cancelled dialog gets its own code so that callers can tell it from a failure. Other host
    // codes are passed on unchanged, with a substitute text if the host sent no message.
    if (e.code() == "PICKER_CANCELLED") {
      throw SharedPrefsBackupException("Backup file save was cancelled.", "picker_cancelled");
    }
    throw SharedPrefsBackupException(e.message().value_or("Failed to save backup file on iOS."), e.code());
  } catch (const platform::MissingPluginException&) {
    throw SharedPrefsBackupException(
        "Native save flow is unavailable in this app build. Please install an updated iOS build and fully "
        "relaunch the app.",
        "missing_plugin");
  }
}

runtime::Future<void> SharedPrefsBackupService::clearAllPrefsData() {
  // Checked first: clearing the tables and then failing on the store would leave the two tracker
  // stores apart (statuses in the preferences, none in SQL).
  auto& prefs = platform::SharedPrefs::instance();
  // If this throws, the preferences have not been touched yet.
  auto clearing = clearTrackerDatabase_();
  co_await clearing;
  auto removing = prefs.clear();
  if (!co_await removing) throw SharedPrefsBackupException("Failed to clear preferences.", "persist_failed");
  auto reloading = prefs.reload();
  co_await reloading;
}

runtime::Future<PickedPrefsBackupFile> SharedPrefsBackupService::pickBackupFileForImport() {
  // Declared outside the try block because the reply is checked after it; errors in the checks
  // must not pass through the handlers for the host call.
  core::Json reply;
  try {
    auto picking = platform::MethodChannel(kChannel).invokeMethod("pickPrefsBackupFile");
    reply = co_await picking;
  } catch (const platform::PlatformException& e) {
    if (e.code() == "PICKER_CANCELLED") {
      throw SharedPrefsBackupException("Backup file selection was cancelled.", "picker_cancelled");
    }
    throw SharedPrefsBackupException(e.message().value_or("Failed to pick backup file from iOS."), e.code());
  } catch (const platform::MissingPluginException&) {
    throw SharedPrefsBackupException(
        "Import picker is unavailable in this app build. Please install an updated iOS build and fully "
        "relaunch the "
        "app.",
        "missing_plugin");
  }
  if (!reply.is_object())
    throw SharedPrefsBackupException("Invalid picker response from iOS.", "invalid_picker_response");
  // Both fields are required: absent, not text and empty are treated alike, so a picked file
  // without content is already refused here.
  auto field = [&](const char* k) -> std::string {
    if (!reply.contains(k) || !reply[k].is_string() || reply[k].get<std::string>().empty()) {
      throw SharedPrefsBackupException("Invalid backup file payload from iOS.", "invalid_picker_response");
    }
    return reply[k].get<std::string>();
  };
  PickedPrefsBackupFile file;
  file.fileName = field("fileName");
  file.base64Content = field("base64Content");
  co_return file;
}

runtime::Future<void> SharedPrefsBackupService::importBackupFromBase64(std::string base64Content) {
  auto bytes = platform::base64Decode(base64Content);
  // A failed decode leaves the text empty, which is valid UTF-8, so the condition below has to
  // test `bytes` as well.
  std::string text = bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
  if (!bytes || !core::isValidUtf8(text)) {
    throw SharedPrefsBackupException("Backup file is not valid base64/UTF-8 JSON.", "invalid_json");
  }
  auto importing = importBackupFromJson(std::move(text));
  co_await importing;
}

runtime::Future<void> SharedPrefsBackupService::importBackupFromJson(std::string json) {
  auto& prefs = platform::SharedPrefs::instance();
  // Validates the whole file before the first write; a file that is refused leaves both the
  // preferences and the database as they were.
  Entries entries = parseAndValidate(json);
  // An access right never comes from a file: the device's own value stays (absent stays absent).
  const std::string guarded = kDebugMenuAuthenticatedKey;
  std::erase_if(entries, [&](const auto& e) { return e.first == guarded; });
  if (auto own = prefs.get(guarded)) entries.emplace_back(guarded, *own);
  auto replacing = replacePrefsData(prefs, std::move(entries));
  // If the replacement throws, the function ends here and the tracker database keeps the data that
  // belongs to the restored preferences.
  co_await replacing;
  // Held back so that the sentinels are reset even when clearing fails; awaiting that reset inside
  // the handler is not possible.
  std::exception_ptr clearFailure;
  try {
    auto clearing = clearTrackerDatabase_();
    co_await clearing;
  } catch (...) {
    clearFailure = std::current_exception();
  }
  // Also after a failed clear: the next start copies the imported statuses into SQL again.
  auto resetting = MigrationHandler::resetTrackerMigrationSentinels(prefs);
  co_await resetting;
  // The caller learns that the clear failed, but the imported preferences stay in place.
  if (clearFailure) std::rethrow_exception(clearFailure);
}

runtime::Future<HabitsPrefsClearResult> SharedPrefsBackupService::clearHabitsRelatedPrefsData() {
  auto& prefs = platform::SharedPrefs::instance();
  // The keys are collected before the first removal, so the listing is not changed while it is
  // being walked; sorting makes the order of removal predictable.
  std::vector<std::string> keys;
  for (const auto& k : prefs.getKeys()) {
    if (isHabitsRelatedKey(k)) keys.push_back(k);
  }
  std::sort(keys.begin(), keys.end());
  for (const auto& k : keys) {
    auto removing = prefs.remove(k);
    // Stops at the first key that cannot be removed, before the tracker database is cleared.
    if (!co_await removing)
      throw SharedPrefsBackupException("Failed to persist key \"" + k + "\".", "persist_failed");
  }
  auto reloading = prefs.reload();
  co_await reloading;
  auto clearing = clearTrackerDatabase_();
  co_await clearing;
  // Counts the preference keys removed, not database rows. With no matching key it is 0, and the
  // database has been cleared all the same.
  co_return HabitsPrefsClearResult{int64_t(keys.size())};
}

}  // namespace tessarin
