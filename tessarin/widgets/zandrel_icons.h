#pragma once
// The app's icon set (there is no icon font on this platform): one-colour line icons drawn on a
// 24-unit grid, stroked 2 units wide with round ends and joins, scaled to a square, decorative
// (no semantics). Each is named for what it shows; the chevron and the speaker follow the text
// direction.

#include "ui/foundation/color.h"
#include "ui/widgets/framework.h"

namespace tessarin {

enum class ZandrelIcon {
  // marks and states
  warning, info, error, help, check, checkCircle, checkCircleFilled, chevron, expand, close, cross,
  // things and actions
  locationPin, locationOff, notifications, science, openBook, brush, languages, threeDots, storage, bug,
  verifiedUser, email, questionAnswer, handshake, logout, share, externalLink, copy, refresh, supportAgent,
  touch, tune, settings, celebration, play, playCircle, vibration, timer, star, thumbUp, analytics, deleteSweep,
  eye, calendar, remove, volumeUp, stopCircle,
};

class ZandrelIconView : public ui::StatelessWidget {
 public:
  ZandrelIconView(ZandrelIcon icon, double size, ui::Color color, ui::Key key = {})
      : StatelessWidget(std::move(key)), icon(icon), size(size), color(color) {}
  ZandrelIcon icon;
  double size;
  ui::Color color;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
