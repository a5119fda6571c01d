#pragma once
// The app's start: `bootstrapApp` prepares everything the root view needs and gives the settings
// record; `splashHold` is what the start-up shell waits for (the bootstrap, then the rest of the
// splash minimum). Most steps are named start-up tasks with budgets: a task over its budget no
// longer holds the start, keeps running, and may still apply a late result.
//
// Loop-bound. One bootstrap per process.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "runtime/future.h"
#include "tessarin/app/startup/app_data.h"
#include "tessarin/screens/prayers_screen/prayer_screen_warm_up.h"
#include "tessarin/utils/startup_debug_options.h"
#include "ui/widgets/view.h"

namespace tessarin {

class OfficialTimesStoreHolder;
class StoreOwner;

// The bootstrap's slow collaborators; each empty one is the app's own (tests replace them).
struct BootstrapHooks {
  std::function<runtime::Future<void>()> initializeFirebaseCore;
  std::function<runtime::Future<std::shared_ptr<StoreOwner>>()> openOfficialTimesOwner;
  // Runs after the first frame drawn after the bootstrap (none without a view binding: at once).
  std::function<void(std::function<void()>)> afterNextFrame;
  // Replaces warmUpFirstScreen during the hold (tests count it).
  std::function<void()> warmUpFirstScreen;

  static BootstrapHooks& current();
  static void reset();
};

// The official-times store of this run: attached when it opens, however late.
OfficialTimesStoreHolder& officialTimesStoreHolder();

runtime::Future<AppData> bootstrapApp();

// The splash minimum in milliseconds: the developer override, else the remote value, else 1,500;
// within 0..10,000.
int64_t splashMinimumMs();

// Awaits `bootstrap` (the app's by default), then holds until the splash minimum has passed since
// it started, and gives the record. A hold first runs warmUpFirstScreen and
// NotificationManager::warmUpRun.
runtime::Future<AppData> splashHold(std::function<runtime::Future<AppData>()> bootstrap = nullptr);

// Prepares the first screen's first frame through the view kit's warm-up (its picture memory,
// faces, sizes, characters and pictures: firstScreenWarmUp, for the binding's view or `view`, in
// the app language unless given) and the formats of the prayer times and date; the host's
// pictures of views run it too, as the app draws every screen after its splash. The screen is
// `first`, else the onboarding while the stored onboarding is not complete and the prayers tab
// once it is (the host's pictures say which their view is); its page is `page`, else the
// onboarding's stored resume point.
void warmUpFirstScreen(const ui::ViewConfiguration* view = nullptr,
                       std::optional<std::string> languageCode = std::nullopt,
                       std::optional<FirstScreen> first = std::nullopt, std::optional<std::string> page = std::nullopt);

// What the bootstrap did, for the host and the tests.
struct BootstrapFacts {
  bool storeTrusted = true;
  bool coreReady = false;
  bool defaultsInstalled = false;
  bool postFrameScheduled = false;
  bool analyticsEnabled = false;
  int64_t splashMinMs = 0;
  int64_t bootstrapMs = 0;
  int64_t splashHoldMs = 0;
  static BootstrapFacts& current();
};

// The holder, the hooks and the facts back to the start (tests, between cases).
void resetBootstrapForTesting();

// Small start-up steps of services that have no start-up task of their own.
namespace startup_steps {
// "hijri_explainer_first_open_timestamp" once.
runtime::Future<void> initializeHijriExplainer();
}  // namespace startup_steps

}  // namespace tessarin
