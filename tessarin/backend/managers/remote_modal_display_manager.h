#pragma once
// When a partner campaign's popup may show, and which of its popups comes next. A campaign key
// is also the key of its remote feature flag; its state lives in the preference store under
// "<key>_lastShown" (ms since the epoch, 0 = never), "<key>_donationClicked" and
// "<key>_currentModal" (the rotation index). A popup shows at most once in any 24 hours
// (strictly more than 86,400,000 ms since the last), and never again once a donation
// call-to-action of the campaign was tapped. No state of its own; every call fails with
// "SharedPrefs not initialized" before the store is ready. Loop-bound.

#include <string>

#include "runtime/future.h"

namespace tessarin {

class ModalDisplayManager {
 public:
  static constexpr int64_t kCooldownMs = 86'400'000;

  static runtime::Future<bool> shouldShowModal(const std::string& key);
  // The popup to show and the rotation moved on by one; "" for a key outside the campaign
  // table. A stored index past the list's end is taken modulo its length.
  static std::string getNextModalToShow(const std::string& key);
  static void updateModalShown(const std::string& key);
  static void setDonationClicked(const std::string& key);
};

}  // namespace tessarin
