#pragma once
// The My Ten Nights banners the screens place: the prayers screen's compact one (always the
// banner id "prayer", always its close button) and the Laylatul Qadr banner in three layouts
// ("tracker", "qibla", "settings"). A tap records the tap with ShareManager (the provider's, when
// there is one) and opens the partner page; the close button records the dismissal, then calls
// `onClose`. The Qibla layout's share button shares the campaign text and opens nothing.

#include <functional>
#include <string>

#include "ui/widgets/framework.h"

namespace tessarin {

struct MtnBannerArgs {
  bool showCloseButton = false;
  std::string placement;
  std::function<void()> onClose{};
  ui::Key key{};
};

class MtnBannerAlt : public ui::StatelessWidget {
 public:
  explicit MtnBannerAlt(MtnBannerArgs a) : StatelessWidget(a.key), args(std::move(a)) {}
  MtnBannerArgs args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class MtnBannerLaylatulQadr : public ui::StatelessWidget {
 public:
  explicit MtnBannerLaylatulQadr(MtnBannerArgs a) : StatelessWidget(a.key), args(std::move(a)) {}
  MtnBannerArgs args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
