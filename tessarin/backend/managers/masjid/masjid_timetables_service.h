#pragma once
// Whether the mosque features are active, and the access epoch that numbers each period of
// activity. Active needs four things: the remote configuration ready (the in-app defaults
// installed), the remote flags `mosquePlatform` and `labs`, and the user's own switch
// ("masjidTimetablesEnabled", default on). Every change between active and inactive raises the
// epoch and notifies, synchronously; mosque screens and operations capture the epoch when they
// start and hand it back, so anything of an earlier period is refused or dropped.
// Created once by the root view; loop-bound.

#include <cstdint>
#include <optional>

#include "runtime/change_notifier.h"
#include "runtime/future.h"

namespace tessarin {

struct MasjidTimetablesAccessSnapshot {
  bool configReady = false;
  bool mosquePlatform = false;
  bool labs = false;
  bool enabledByUser = true;

  bool isActive() const { return configReady && mosquePlatform && labs && enabledByUser; }
  bool hasSameInputs(const MasjidTimetablesAccessSnapshot& o) const {
    return configReady == o.configReady && mosquePlatform == o.mosquePlatform && labs == o.labs &&
           enabledByUser == o.enabledByUser;
  }
};

class MasjidTimetablesService : public runtime::ChangeNotifier {
 public:
  static constexpr const char* kEnabledKey = "masjidTimetablesEnabled";

  // Reads the switch (throws "SharedPrefs not initialized" before the store is ready), takes a
  // snapshot (epoch 1 when it is active, else 0) and follows the flags' revision.
  MasjidTimetablesService();
  ~MasjidTimetablesService() override;

  bool isActive() const { return snapshot_.isActive(); }
  // The epoch while active, else none.
  std::optional<int64_t> activeAccessEpoch() const;
  bool isCurrentAccessEpoch(int64_t epoch) const { return isActive() && epoch == epoch_; }
  int64_t accessEpoch() const { return epoch_; }
  const MasjidTimetablesAccessSnapshot& snapshot() const { return snapshot_; }

  // The feature can be offered (in the labs settings): the configuration is ready and
  // `mosquePlatform` is on.
  bool isAvailable() const;
  bool isEnabledByUser() const { return snapshot_.enabledByUser; }
  // A new value recomputes access at once, then is stored; writes reach the store in call
  // order. A failed write fails the future with core::StateError("Could not persist mosque
  // timetable preference"); the new value stays in force.
  runtime::Future<void> setEnabledByUser(bool enabled);

  // Reads the inputs again (the flags' revision calls it; so may an owner that knows better).
  void recompute();
  void dispose() override;

 protected:
  std::string debugName() const override { return "MasjidTimetablesService"; }

 private:
  MasjidTimetablesAccessSnapshot read() const;

  bool enabledByUser_ = true;
  MasjidTimetablesAccessSnapshot snapshot_;
  int64_t epoch_ = 0;
  runtime::Future<void> writes_ = runtime::Future<void>::done();
  runtime::ChangeNotifier::ListenerId revisionListener_ = 0;
  bool following_ = false;
};

}  // namespace tessarin
