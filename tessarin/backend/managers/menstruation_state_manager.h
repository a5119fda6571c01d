#pragma once
// MenstruationStateManager: the app-wide menstruation flag the views show. It switches the mode
// through MenstruationManager and, around a switch, pauses or resumes app blocking and
// suppresses or restores the prayer-reminder Live Activity nudge. One instance for the app,
// made with the app's OrvessaStateManager (shared, not owned). Loop-bound.
//
// One switch at a time: a tap while one runs is dropped. A switch that could not be stored
// changes nothing: the flag returns to its value and nothing around it runs.

#include <functional>
#include <memory>

#include "runtime/change_notifier.h"
#include "runtime/future.h"
#include "tessarin/backend/managers/menstruation_manager.h"

namespace tessarin {

class OrvessaStateManager;
class TrackerRepository;

struct MenstruationStateDependencies {
  TrackerRepository* repository = nullptr;  // none: TrackerRepositoryProvider::instance()
  // The nudge's suppression; none: PrayerLaNudgeService::instance().setMenstruationSuppressed.
  std::function<runtime::Future<void>(bool suppressed)> setNudgeSuppressed;
};

class MenstruationStateManager : public runtime::ChangeNotifier {
 public:
  static constexpr const char* kOrvessaEnabledBeforeKey = "orvessaEnabledBeforeMenstruation";

  // Starts loading the stored mode (listeners hear of it once read).
  explicit MenstruationStateManager(OrvessaStateManager* orvessa, MenstruationStateDependencies deps = {});
  ~MenstruationStateManager() override;

  bool isEnabled() const { return isEnabled_; }
  bool isToggling() const { return isToggling_; }
  OrvessaStateManager* orvessaStateManager() const { return orvessa_; }

  // Switches the mode; true when it was switched. Dropped (false) while a switch runs. A failure
  // after the switch was stored (app blocking's coordination, the preference store) reaches the
  // caller, with the guard cleared.
  runtime::Future<bool> toggle(MenstruationCaller caller);
  // Re-reads the stored mode; notifies only when it changed.
  runtime::Future<void> reload();

 protected:
  std::string debugName() const override { return "MenstruationStateManager"; }

 private:
  runtime::Future<void> loadState();
  runtime::Future<void> coordinateOrvessa(bool previous);
  runtime::Future<void> coordinateLiveActivityNudge(bool enabled);
  TrackerRepository& repo() const;

  OrvessaStateManager* orvessa_;
  MenstruationStateDependencies deps_;
  MenstruationManager menstruationManager_;
  bool isEnabled_ = false;
  bool isToggling_ = false;
};

}  // namespace tessarin
