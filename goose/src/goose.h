#pragma once
// Goose: applies an ordered list of migrations once each, keeping the number applied (counted
// from the start of the list) through the two functions it is given.
//
// - up() runs the migrations from the stored count on, one after another, storing the count
//   after each; the first error stops the run and reaches the caller, and the count then names
//   the failed migration, so the next run resumes with it.
// - A reserved position (Migration::isAvailable() false) ends the run before it without error:
//   the count never passes a migration this build does not have.
// - After each applied migration the states of the whole list go to states() (broadcast).
//
// Loop-bound; the Goose must outlive nothing: a run keeps what it needs.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "goose/src/migration.h"
#include "runtime/future.h"
#include "runtime/stream.h"

namespace goose {

struct MigrationState {
  std::string name;
  std::string description;
  bool isMigrated = false;

  bool operator==(const MigrationState&) const = default;
  // MigrationState(name: "a", description: "b" isMigrated: false)
  std::string toString() const;
  size_t hash() const;
};

class Goose {
 public:
  using MigrationList = std::vector<std::shared_ptr<const Migration>>;
  using SetVersion = std::function<runtime::Future<void>(int64_t count)>;
  using GetVersion = std::function<runtime::Future<std::optional<int64_t>>()>;

  Goose(MigrationList migrations, SetVersion setVersion, GetVersion getVersion);

  const MigrationList& migrations() const;
  runtime::Stream<std::vector<MigrationState>> states() const;

  runtime::Future<void> up() const;
  // One state per migration, in list order: migrated when its index is below the stored count.
  runtime::Future<std::vector<MigrationState>> getMigrationState() const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace goose

template <>
struct std::hash<goose::MigrationState> {
  size_t operator()(const goose::MigrationState& s) const { return s.hash(); }
};
