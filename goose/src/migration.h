#pragma once
// One step of bringing stored data up to date: a constant snake_case name, a description, and
// the asynchronous work. Migrations are immutable objects; the runner applies each once.

#include <string>
#include <string_view>

#include "core/errors.h"
#include "runtime/future.h"

namespace goose {

class Migration {
 public:
  virtual ~Migration() = default;
  virtual std::string_view name() const = 0;
  virtual std::string_view description() const = 0;
  // False for a position of the list whose migration this build does not carry yet: the
  // runner stops before it, so a later build runs it and everything after it in order.
  virtual bool isAvailable() const { return true; }
  virtual runtime::Future<void> up() const = 0;
};

// A position kept for a migration that a later build brings. It is never run.
class ReservedMigration final : public Migration {
 public:
  ReservedMigration(std::string name, std::string description)
      : name_(std::move(name)), description_(std::move(description)) {}
  std::string_view name() const override { return name_; }
  std::string_view description() const override { return description_; }
  bool isAvailable() const override { return false; }
  runtime::Future<void> up() const override {
    throw core::StateError("Migration " + name_ + " is not available in this build");
  }

 private:
  std::string name_;
  std::string description_;
};

}  // namespace goose
