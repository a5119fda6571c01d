/*
 * Opens the app-group suite; `sharedSuite` keeps the result of its first open, even a null one,
 * for the process.
 */
#include "ios/Shared/app_group.h"

#include "platform/user_defaults.h"

namespace ios {

std::shared_ptr<platform::UserDefaults> sharedSuite() {
  static const std::shared_ptr<platform::UserDefaults> suite = openSuite();
  return suite;
}

std::shared_ptr<platform::UserDefaults> openSuite() {
  return platform::UserDefaults::suite(kAppGroupIdentifier);
}

}  // namespace ios
