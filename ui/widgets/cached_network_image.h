#pragma once
// An image from the network, kept once fetched: in memory for the process and on disk under the
// data directory (Library/Caches/network_images/, named by the address's SHA-256), so a later
// build or launch draws it without a request. While it loads the placeholder shows (an empty
// box of the given size by default); a failed fetch (any error, a status other than 200, an
// empty body) shows the error view (nothing by default) and is not retried in this process.
// Fetches go through the image's own client, else the process-wide one (CurlHttpClient unless
// set). Loop-bound.

#include <memory>
#include <optional>
#include <string>

#include "ui/widgets/framework.h"

namespace platform {
class HttpClient;
}

namespace ui {

class CachedNetworkImage : public StatefulWidget {
 public:
  struct Args {
    std::string url;
    std::optional<double> width{}, height{};
    WidgetPtr placeholder{};
    WidgetPtr errorWidget{};
    // The client of this image's fetch; none: the process-wide one.
    std::shared_ptr<platform::HttpClient> client{};
    Key key{};
  };
  explicit CachedNetworkImage(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> createState() const override;

  static void setHttpClient(std::shared_ptr<platform::HttpClient> client);  // null: the default
  // Forgets the process's memory of fetched and failed addresses (tests).
  static void resetForTesting();
};

}  // namespace ui
