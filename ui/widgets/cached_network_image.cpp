/*
 * Draws network images from one process-wide map of entries keyed by url, so widgets showing the
 * same address share one fetch. A widget's state queues a callback on the entry, and the first to
 * do so starts `fetch`, which looks on disk, then asks the HTTP client, and registers the bytes as
 * an asset under the entry's key. `settle` then records the outcome and runs the callbacks, which
 * rebuild the widgets. `build` only reads the entry.
 */
#include "ui/widgets/cached_network_image.h"

#include <functional>
#include <map>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/crypto.h"
#include "platform/http.h"
#include "platform/paths.h"
#include "runtime/future_utils.h"
#include "ui/painting/asset_bundle.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace ui {
namespace {

enum class Fetch { loading, ready, failed };

struct Entry {
  Fetch state = Fetch::loading;
  std::string key;  // the asset key of the bytes
  std::vector<std::function<void()>> waiting;
};

std::map<std::string, Entry>& entries() {
  static std::map<std::string, Entry> e;
  return e;
}

std::shared_ptr<platform::HttpClient>& clientSlot() {
  static std::shared_ptr<platform::HttpClient> c;
  return c;
}

platform::HttpClient& client() {
  auto& c = clientSlot();
  if (!c) c = std::make_shared<platform::CurlHttpClient>();
  return *c;
}

// The decoder goes by the key's extension.
std::string extensionOf(const std::string& url) {
  // The query and fragment are cut off first: "a/b.webp?w=2" is matched as "a/b.webp" and gives
  // ".webp". With neither present, find_first_of returns npos and the whole string stays.
  std::string path = url.substr(0, url.find_first_of("?#"));
  for (const char* ext : {".png", ".webp", ".jpg", ".jpeg", ".svg"}) {
    const std::string e(ext);
    if (path.size() >= e.size() && path.compare(path.size() - e.size(), e.size(), e) == 0) return e;
  }
  return ".png";
}

std::filesystem::path diskFile(const std::string& digest) {
  auto data = platform::Paths::dataDirectory();
  // An empty path means there is no place for a disk copy; `fetch` then skips both the read and
  // the write.
  if (data.empty()) return {};
  return data / "Library" / "Caches" / "network_images" / digest;
}

void settle(const std::string& url, Fetch state) {
  auto& e = entries()[url];
  // The state is set before the callbacks run, so the rebuilds they ask for see the outcome.
  // Taking the list out first makes each callback run once.
  e.state = state;
  auto waiting = std::move(e.waiting);
  for (auto& w : waiting) w();
}

// Both parameters are taken by value because the coroutine can outlive the widget state that
// started it.
runtime::Future<void> fetch(std::string url, std::shared_ptr<platform::HttpClient> through) {
  auto& e = entries()[url];
  const std::string digest = platform::sha256Hex(url);
  e.key = "network_images/" + digest + extensionOf(url);
  const auto file = diskFile(digest);
  if (!file.empty()) {
    std::optional<platform::FileText> text;
    try {
      text = platform::readWholeFile(file);
    } catch (...) {
      // An unreadable copy is fetched again.
    }
    // An empty cached file counts as missing, so the request is made.
    if (text && !text->text.empty()) {
      registerAssetBytes(e.key, std::make_shared<const std::string>(std::move(text->text)));
      settle(url, Fetch::ready);
      co_return;
    }
  }
  bool ok = false;
  try {
    platform::HttpClient& http = through ? *through : client();
    platform::HttpResponse response = co_await http.send({.url = url, .maxBodyBytes = size_t(8) << 20});
    if (response.status == 200 && !response.body.empty()) {
      if (!file.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        try {
          (void)platform::writeFileAtomically(file, response.body);
        } catch (...) {
          // The memory copy still serves this process.
        }
      }
      registerAssetBytes(entries()[url].key, std::make_shared<const std::string>(std::move(response.body)));
      ok = true;
    }
  } catch (...) {
  }
  settle(url, ok ? Fetch::ready : Fetch::failed);
}

class CachedNetworkImageState : public State<CachedNetworkImage> {
 public:
  void initState() override { start(); }
  void didUpdateWidget(const CachedNetworkImage& old) override {
    if (old.args.url != widget().args.url) start();
  }

  WidgetPtr build(BuildContext&) override {
    const auto& a = widget().args;
    auto it = entries().find(a.url);
    if (a.url.empty() || (it != entries().end() && it->second.state == Fetch::failed)) {
      return a.errorWidget ? a.errorWidget : WidgetPtr(SizedBox({.width = 0, .height = 0}));
    }
    if (it == entries().end() || it->second.state == Fetch::loading) {
      return a.placeholder ? a.placeholder : WidgetPtr(SizedBox({.width = a.width, .height = a.height}));
    }
    return Image(it->second.key, {.width = a.width, .height = a.height, .excludeFromSemantics = true});
  }

 private:
  void start() {
    const std::string url = widget().args.url;
    if (url.empty()) return;
    auto& e = entries()[url];
    if (e.state != Fetch::loading) return;
    // Must be read before the push below: an entry with neither a key nor a callback has not been
    // fetched yet. A second widget finds the first one's callback and only joins the queue.
    const bool first = e.key.empty() && e.waiting.empty();
    // The weak token is tested before `mounted()`, since `this` may be gone by the time the fetch
    // settles.
    e.waiting.push_back([this, alive = std::weak_ptr<void>(lifetime())] {
      if (!alive.expired() && mounted()) setState();
    });
    if (first) runtime::unawaited(fetch(url, widget().args.client), "network image");
  }
};

}  // namespace

std::unique_ptr<StateBase> CachedNetworkImage::createState() const {
  return std::make_unique<CachedNetworkImageState>();
}

void CachedNetworkImage::setHttpClient(std::shared_ptr<platform::HttpClient> c) {
  clientSlot() = std::move(c);
}

void CachedNetworkImage::resetForTesting() { entries().clear(); }

}  // namespace ui
