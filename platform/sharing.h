#pragma once
// The clipboard and the system share sheet. There is neither here: the defaults record what the
// app put on the clipboard and what it shared (the newest 20, with the subject and the anchor
// rectangle) in the data directory (Library/Sharing/state.json), so the host and tests can see
// it; every share is also appended to <data>/shares.jsonl ({"at", "subject", "text"}). Tests may
// put doubles in their place.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/future.h"

namespace platform {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  static Clipboard& instance();
  static void setInstance(std::shared_ptr<Clipboard> clipboard);  // null: the default

  // Completes once the text is on the clipboard; fails when it cannot be put there.
  virtual runtime::Future<void> setText(std::string text) = 0;
  virtual runtime::Future<std::optional<std::string>> text() = 0;
};

struct SharedItem {
  std::string text;
  std::string subject;
  // The rectangle the sheet points at on a tablet (x, y, width, height in points).
  double x = 0, y = 0, width = 0, height = 0;
  bool operator==(const SharedItem&) const = default;
};

class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  static ShareSheet& instance();
  static void setInstance(std::shared_ptr<ShareSheet> sheet);  // null: the default

  // Completes once the sheet was shown; fails when it cannot be.
  virtual runtime::Future<void> share(SharedItem item) = 0;

  // What the default has shared, oldest first.
  static std::vector<SharedItem> shared();
};

}  // namespace platform
