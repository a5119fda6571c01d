/*
 * Runs the migrations past the stored count in list order, writes the new count after each and
 * publishes the states of the whole list. The work is done by coroutines that hold the shared Impl
 * by value, so a run keeps the list, the callbacks and the stream alive even if its Goose is
 * destroyed. The count is not cached: each run and each list of states reads it through the
 * getter.
 */
#include "goose/src/goose.h"

#include <algorithm>
#include <utility>

#include "platform/log.h"

namespace goose {

std::string MigrationState::toString() const {
  return "MigrationState(name: \"" + name + "\", description: \"" + description +
         "\" isMigrated: " + (isMigrated ? "true" : "false") + ")";
}

size_t MigrationState::hash() const {
  size_t h = std::hash<std::string>()(name);
  // Covers the three fields that equality compares, so equal states hash alike.
  h = h * 31 + std::hash<std::string>()(description);
  return h * 31 + std::hash<bool>()(isMigrated);
}

struct Goose::Impl {
  MigrationList migrations;
  SetVersion setVersion;
  GetVersion getVersion;
  runtime::StreamController<std::vector<MigrationState>> states{true};
};

namespace {

// The stored count, absent or negative counting as none applied.
runtime::Future<size_t> storedCount(std::shared_ptr<Goose::Impl> impl) {
  auto reading = impl->getVersion();
  std::optional<int64_t> v = co_await reading;
  co_return v && *v > 0 ? size_t(*v) : size_t(0);
}

runtime::Future<std::vector<MigrationState>> statesOf(std::shared_ptr<Goose::Impl> impl) {
  auto counting = storedCount(impl);
  size_t v = co_await counting;
  std::vector<MigrationState> out;
  out.reserve(impl->migrations.size());
  for (size_t i = 0; i < impl->migrations.size(); ++i) {
    const auto& m = *impl->migrations[i];
    out.push_back({std::string(m.name()), std::string(m.description()), i < v});
  }
  co_return out;
}

runtime::Future<void> runUp(std::shared_ptr<Goose::Impl> impl) {
  auto counting = storedCount(impl);
  size_t v = co_await counting;
  // A count at or past the end of the list, such as 9 for four migrations, makes no pass.
  for (size_t i = v; i < impl->migrations.size(); ++i) {
    const auto& m = *impl->migrations[i];
    if (!m.isAvailable()) {
      platform::log(platform::LogLevel::debug, "Goose",
                    "Stopping before " + std::string(m.name()) + " (position " + std::to_string(i) +
                        "): not in this build");
      co_return;
    }
    auto applying = m.up();
    co_await applying;
    // Stores a count, not an index: after index 2 it writes 3. If this write fails, the finished
    // migration runs again next time, so up() must bear repeating.
    auto storing = impl->setVersion(int64_t(i + 1));
    co_await storing;
    // Read back through the getter instead of derived from i, so listeners see what the storage
    // now holds.
    auto reading = statesOf(impl);
    auto states = co_await reading;
    if (!impl->states.isClosed()) impl->states.add(std::move(states));
  }
}

}  // namespace

Goose::Goose(MigrationList migrations, SetVersion setVersion, GetVersion getVersion)
    : impl_(std::make_shared<Impl>()) {
  impl_->migrations = std::move(migrations);
  impl_->setVersion = std::move(setVersion);
  impl_->getVersion = std::move(getVersion);
}

const Goose::MigrationList& Goose::migrations() const { return impl_->migrations; }

runtime::Stream<std::vector<MigrationState>> Goose::states() const { return impl_->states.stream(); }

runtime::Future<void> Goose::up() const { return runUp(impl_); }

runtime::Future<std::vector<MigrationState>> Goose::getMigrationState() const { return statesOf(impl_); }

}  // namespace goose
