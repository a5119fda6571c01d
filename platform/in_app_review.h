#pragma once
// The store's in-app review prompt. There is no store here: whether a review can be asked for
// is the setting ZANDREL_IN_APP_REVIEW ("available", the default, or "unavailable"), and each
// request is appended to <data>/host/in-app-review.jsonl. Tests put a double in its place.

#include <memory>

#include "runtime/future.h"

namespace platform {

class InAppReview {
 public:
  static constexpr const char* kSetting = "ZANDREL_IN_APP_REVIEW";
  virtual ~InAppReview() = default;
  static InAppReview& instance();
  static void setInstance(std::shared_ptr<InAppReview> review);  // null: the default

  virtual runtime::Future<bool> isAvailable() = 0;
  // Completes once asked; the store decides whether a prompt shows.
  virtual runtime::Future<void> requestReview() = 0;
};

}  // namespace platform
