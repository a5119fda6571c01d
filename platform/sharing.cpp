#include "platform/sharing.h"

#include <filesystem>
#include <stdexcept>

#include "core/date_time.h"
#include "core/json.h"
#include "platform/json_lines_log.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "platform/user_defaults.h"

namespace platform {
namespace {

constexpr size_t kMaxShared = 20;

std::shared_ptr<UserDefaults> sharingFile() {
  std::filesystem::path data = Paths::dataDirectory();
  if (data.empty()) return nullptr;
  return std::make_shared<UserDefaults>(data / "Library" / "Sharing" / "state.json");
}

runtime::Future<void> failed(const char* what) {
  return runtime::Future<void>::error(std::make_exception_ptr(std::runtime_error(what)));
}

class RecordingClipboard final : public Clipboard {
 public:
  runtime::Future<void> setText(std::string text) override {
    auto f = sharingFile();
    if (!f || !f->set("clipboard", DefaultsValue(std::move(text)))) return failed("The clipboard could not be written");
    return runtime::Future<void>::done();
  }
  runtime::Future<std::optional<std::string>> text() override {
    auto f = sharingFile();
    return runtime::Future<std::optional<std::string>>::value(f ? f->getString("clipboard") : std::nullopt);
  }
};

class RecordingShareSheet final : public ShareSheet {
 public:
  runtime::Future<void> share(SharedItem item) override {
    auto f = sharingFile();
    if (!f) return failed("The share sheet could not be shown");
    DefaultsValue::Array a = f->getArray("shared").value_or(DefaultsValue::Array{});
    a.push_back(DefaultsValue(DefaultsValue::Dictionary{{"text", DefaultsValue(item.text)},
                                                        {"subject", DefaultsValue(item.subject)},
                                                        {"x", DefaultsValue(item.x)},
                                                        {"y", DefaultsValue(item.y)},
                                                        {"width", DefaultsValue(item.width)},
                                                        {"height", DefaultsValue(item.height)}}));
    if (a.size() > kMaxShared) a.erase(a.begin(), a.end() - kMaxShared);
    if (!f->set("shared", DefaultsValue(std::move(a)))) return failed("The share sheet could not be shown");
    // Every share, for the person driving the host (the state keeps only the last ones).
    JsonLinesLog::append("", "shares",
                         core::Json{{"at", core::DateTime::now().toIso8601String()},
                                    {"subject", item.subject},
                                    {"text", item.text}});
    return runtime::Future<void>::done();
  }
};

class RecordingStoryShare final : public StoryShare {
 public:
  runtime::Future<void> shareSticker(StorySticker sticker) override {
    std::string appId = Settings::get(kAppIdSetting);
    if (appId.empty()) return failed("Instagram stories need the app's Meta app identifier");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(sticker.stickerPath, ec)) return failed("The sticker picture is missing");
    // The identifier is the app's public one, not a secret; it is still left out of the record.
    JsonLinesLog::append("host", "instagram-story",
                         core::Json{{"at", core::DateTime::now().toIso8601String()},
                                    {"stickerImage", sticker.stickerPath},
                                    {"backgroundTopColor", sticker.topBackgroundColor},
                                    {"backgroundBottomColor", sticker.bottomBackgroundColor}});
    return runtime::Future<void>::done();
  }
};

std::shared_ptr<StoryShare>& storySlot() {
  static std::shared_ptr<StoryShare> s = std::make_shared<RecordingStoryShare>();
  return s;
}

std::shared_ptr<Clipboard>& clipboardSlot() {
  static std::shared_ptr<Clipboard> c = std::make_shared<RecordingClipboard>();
  return c;
}

std::shared_ptr<ShareSheet>& shareSlot() {
  static std::shared_ptr<ShareSheet> s = std::make_shared<RecordingShareSheet>();
  return s;
}

std::string textOf(const DefaultsValue::Dictionary& d, const char* key) {
  auto it = d.find(key);
  const std::string* s = it == d.end() ? nullptr : it->second.asString();
  return s ? *s : std::string();
}

double numberOf(const DefaultsValue::Dictionary& d, const char* key) {
  auto it = d.find(key);
  if (it == d.end()) return 0;
  return it->second.asReal().value_or(0);
}

}  // namespace

Clipboard& Clipboard::instance() { return *clipboardSlot(); }
void Clipboard::setInstance(std::shared_ptr<Clipboard> clipboard) {
  clipboardSlot() = clipboard ? std::move(clipboard) : std::make_shared<RecordingClipboard>();
}

runtime::Future<void> ShareSheet::shareFiles(SharedFiles files) {
  core::Json paths = core::Json::array();
  for (const auto& p : files.paths) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(p, ec)) return failed("A shared file is missing");
    paths.push_back(p);
  }
  core::Json record{{"at", core::DateTime::now().toIso8601String()},
                    {"files", paths},
                    {"x", files.x},
                    {"y", files.y},
                    {"width", files.width},
                    {"height", files.height}};
  if (!files.subject.empty()) record["subject"] = files.subject;
  if (!files.text.empty()) record["text"] = files.text;
  JsonLinesLog::append("", "shares", record);
  return runtime::Future<void>::done();
}

StoryShare& StoryShare::instance() { return *storySlot(); }
void StoryShare::setInstance(std::shared_ptr<StoryShare> share) {
  storySlot() = share ? std::move(share) : std::make_shared<RecordingStoryShare>();
}

ShareSheet& ShareSheet::instance() { return *shareSlot(); }
void ShareSheet::setInstance(std::shared_ptr<ShareSheet> sheet) {
  shareSlot() = sheet ? std::move(sheet) : std::make_shared<RecordingShareSheet>();
}

std::vector<SharedItem> ShareSheet::shared() {
  std::vector<SharedItem> out;
  auto f = sharingFile();
  if (!f) return out;
  if (auto a = f->getArray("shared")) {
    for (const auto& v : *a) {
      const auto* d = v.asDictionary();
      if (!d) continue;
      out.push_back({textOf(*d, "text"), textOf(*d, "subject"), numberOf(*d, "x"), numberOf(*d, "y"),
                     numberOf(*d, "width"), numberOf(*d, "height")});
    }
  }
  return out;
}

}  // namespace platform
