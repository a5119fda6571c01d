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

// Files for the share sheet (a picture, a backup file), with the rectangle it points at and
// an optional subject and text that go with them.
struct SharedFiles {
  std::vector<std::string> paths;
  std::string subject{};
  std::string text{};
  double x = 0, y = 0, width = 0, height = 0;
  bool operator==(const SharedFiles&) const = default;
};

class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  static ShareSheet& instance();
  static void setInstance(std::shared_ptr<ShareSheet> sheet);  // null: the default

  // Completes once the sheet was shown; fails when it cannot be.
  virtual runtime::Future<void> share(SharedItem item) = 0;
  // The same for files. By default appended to <data>/shares.jsonl ({"at", "files", "x", "y",
  // "width", "height", and "subject" and "text" when given}); fails when a file is missing.
  virtual runtime::Future<void> shareFiles(SharedFiles files);

  // What the default has shared, oldest first.
  static std::vector<SharedItem> shared();
};

// A picture handed to Instagram's story composer as a sticker, through the host: two background
// colours ("#RRGGBB"), no attribution link, and the app's Meta app identifier (the setting
// ZANDREL_STORY_SHARE_APP_ID). The default appends each hand-off to
// <data>/host/instagram-story.jsonl; it fails without the identifier or the file.
struct StorySticker {
  std::string stickerPath;
  std::string topBackgroundColor;
  std::string bottomBackgroundColor;
  bool operator==(const StorySticker&) const = default;
};

class StoryShare {
 public:
  static constexpr const char* kAppIdSetting = "ZANDREL_STORY_SHARE_APP_ID";
  virtual ~StoryShare() = default;
  static StoryShare& instance();
  static void setInstance(std::shared_ptr<StoryShare> share);  // null: the default

  virtual runtime::Future<void> shareSticker(StorySticker sticker) = 0;
};

}  // namespace platform
