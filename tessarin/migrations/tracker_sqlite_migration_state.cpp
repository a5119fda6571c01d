/*
 * Reads and writes the validation progress as separate preference entries, with no cached copy in
 * between, so each query reflects what the store holds at that moment. An absent entry and one of
 * the wrong type read alike, and the state text and both version numbers have to agree before the
 * copy counts as validated. The writers await one write before starting the next, so statement
 * order decides which entries exist after a failure. Both marking operations write the state text
 * first for that reason.
 */
#include "tessarin/migrations/tracker_sqlite_migration_state.h"

#include <stdexcept>
#include <utility>

#include "platform/shared_preferences.h"

namespace tessarin {

namespace {

using S = TrackerSqliteMigrationState;

// The type is tested first because std::get on another alternative throws; the text "1" under an
// integer key thus reads as absent.
std::optional<int64_t> intOrNull(const platform::SharedPreferences& prefs, const char* key) {
  auto v = prefs.get(key);
  if (v && std::holds_alternative<int64_t>(*v)) return std::get<int64_t>(*v);
  return std::nullopt;
}

std::optional<std::string> stringOrNull(const platform::SharedPreferences& prefs, const char* key) {
  auto v = prefs.get(key);
  if (v && std::holds_alternative<std::string>(*v)) return std::get<std::string>(*v);
  return std::nullopt;
}

}  // namespace

// Takes the key by value so that the coroutine still owns the text when it resumes after the
// write. An exception from the write itself passes through unchanged.
runtime::Future<void> requirePreferenceWrite(runtime::Future<bool> write, std::string key) {
  bool ok = co_await write;
  if (!ok) throw std::runtime_error("Failed to write " + key);
}

std::string_view name(TrackerSqliteValidationState state) {
  switch (state) {
    case TrackerSqliteValidationState::unknown: return "unknown";
    case TrackerSqliteValidationState::pending: return "pending";
    case TrackerSqliteValidationState::validating: return "validating";
    case TrackerSqliteValidationState::validated: return "validated";
    case TrackerSqliteValidationState::failed: return "failed";
  }
  return "unknown";
}

std::string toString(TrackerSqliteValidationState state) {
  return "TrackerSqliteValidationState." + std::string(name(state));
}

// Matches the stored text against name(), while the writers below spell "pending" and "failed" as
// literals, so both places have to change together. Text that matches none of the four reads as
// unknown.
TrackerSqliteValidationState TrackerSqliteMigrationState::state(const platform::SharedPreferences& prefs) {
  auto text = stringOrNull(prefs, kStateKey);
  if (!text) return TrackerSqliteValidationState::unknown;
  for (auto s : {TrackerSqliteValidationState::pending, TrackerSqliteValidationState::validating,
                 TrackerSqliteValidationState::validated, TrackerSqliteValidationState::failed}) {
    if (*text == name(s)) return s;
  }
  return TrackerSqliteValidationState::unknown;
}

// An absent number is an empty optional and compares unequal, so a missing version alone makes
// this false. Raising either constant has the same effect on results stored earlier.
bool TrackerSqliteMigrationState::isValidated(const platform::SharedPreferences& prefs) {
  return state(prefs) == TrackerSqliteValidationState::validated &&
         intOrNull(prefs, kVersionKey) == kValidationVersion && intOrNull(prefs, kSchemaVersionKey) == kSchemaVersion;
}

int64_t TrackerSqliteMigrationState::attemptCount(const platform::SharedPreferences& prefs) {
  return prefs.getCount(kAttemptCountKey);
}

bool TrackerSqliteMigrationState::shouldRunAutomaticValidation(const platform::SharedPreferences& prefs) {
  switch (state(prefs)) {
    case TrackerSqliteValidationState::unknown:
    case TrackerSqliteValidationState::pending: return true;
    // A stored "validating" is an attempt whose end was not recorded. With a limit of 2, a count
    // of 1 allows another run and a count of 2 does not.
    case TrackerSqliteValidationState::validating: return attemptCount(prefs) < kMaxAutomaticAttempts;
    default: return false;
  }
}

runtime::Future<void> TrackerSqliteMigrationState::markPendingForPostFrameValidation(
    platform::SharedPreferences& prefs) {
  if (isValidated(prefs) || state(prefs) != TrackerSqliteValidationState::unknown) co_return;
  auto a = requirePreferenceWrite(prefs.setString(kStateKey, "pending"), kStateKey);
  co_await a;
  auto b = requirePreferenceWrite(prefs.setInt(kVersionKey, kValidationVersion), kVersionKey);
  co_await b;
  auto c = requirePreferenceWrite(prefs.setInt(kSchemaVersionKey, kSchemaVersion), kSchemaVersionKey);
  co_await c;
}

runtime::Future<void> TrackerSqliteMigrationState::invalidateAfterPartialWrite(std::string operation,
                                                                               platform::SharedPreferences& prefs,
                                                                               bool localStoreFailed,
                                                                               bool sqliteFailed) {
  if (!localStoreFailed && !sqliteFailed) co_return;
  // Comes before the other writes so that isValidated is already false if a later one fails.
  auto a = requirePreferenceWrite(prefs.setString(kStateKey, "failed"), kStateKey);
  co_await a;
  // Only "completed" moves back; an absent or different checkpoint keeps its value.
  if (stringOrNull(prefs, kCheckpointKey) == std::string(kCheckpointCompleted)) {
    auto b = requirePreferenceWrite(prefs.setString(kCheckpointKey, kCheckpointStatsDone), kCheckpointKey);
    co_await b;
  }
  auto c = requirePreferenceWrite(prefs.setInt(kVersionKey, kValidationVersion), kVersionKey);
  co_await c;
  auto d = requirePreferenceWrite(prefs.setInt(kSchemaVersionKey, kSchemaVersion), kSchemaVersionKey);
  co_await d;
  auto e = requirePreferenceWrite(prefs.setStringList(kFailureDomainsKey, {kPostValidationDualWrite}),
                                  kFailureDomainsKey);
  co_await e;
  // The guard at the top ensures at least one entry; when both sides failed, the local store comes
  // first.
  std::vector<std::string> sources;
  if (localStoreFailed) sources.push_back(operation + ".local_store");
  if (sqliteFailed) sources.push_back(operation + ".sqlite");
  auto f = requirePreferenceWrite(prefs.setStringList(kErrorSourcesKey, std::move(sources)), kErrorSourcesKey);
  co_await f;
}

// The list is built once and lives until the program ends, so reset can hold references into it
// across its awaits. kCheckpointKey is not in it, which is why a reset leaves the checkpoint
// alone.
const std::vector<std::string>& TrackerSqliteMigrationState::keys() {
  static const std::vector<std::string> all{kStateKey,        kVersionKey,         kSchemaVersionKey,
                                            kAttemptCountKey, kLastAttemptAtMsKey, kFailureDomainsKey,
                                            kErrorSourcesKey, kPendingEventsKey};
  return all;
}

runtime::Future<void> TrackerSqliteMigrationState::reset(platform::SharedPreferences& prefs) {
  for (const auto& key : keys()) {
    auto removing = requirePreferenceWrite(prefs.remove(key), key);
    co_await removing;
  }
}

}  // namespace tessarin
