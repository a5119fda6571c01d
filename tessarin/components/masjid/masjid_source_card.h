#pragma once
// The pieces of the prayer sources sheets: a source's card (the user's location or a mosque),
// the add-a-mosque box, the choice of the page the prayers tab opens on, a search result's row,
// a centred page message with one action, and the welcome page of the mosque pages.

#include <functional>
#include <optional>
#include <string>

#include "core/duration.h"
#include "tessarin/services/masjid/masjid_records.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/foundation/color.h"
#include "ui/painting/canvas.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class MasjidManager;

class MasjidSourceCard : public ui::StatelessWidget {
 public:
  enum class Icon { location, mosque };
  struct Args {
    Icon icon = Icon::mosque;
    std::string title;
    std::optional<std::string> detail{};  // a distance, or "GPS Location"
    std::string subtitle;
    bool selected = false;
    bool isNight = false;
    std::function<void()> onTap{};
    std::function<void()> onRemove{};  // offered as an accessibility action
    bool flat = false;                 // no rounding, no gap below: a swipe-to-remove frame rounds it
    bool mediumHaptic = true;          // else light
    ui::Key key{};
  };
  explicit MasjidSourceCard(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext&) const override;
};

// The night card's corner art: three discs on the top-right corner, radii w, 0.72 w, 0.46 w
// (on the top-left one, mirrored, right to left).
class MoonArcsPainter final : public ui::CustomPainter {
 public:
  explicit MoonArcsPainter(bool mirrored = false) : mirrored(mirrored) {}
  bool mirrored;
  void paint(ui::Canvas& canvas, ui::Size size) const override;
  bool shouldRepaint(const ui::CustomPainter&) const override { return false; }
};

// A dashed box that switches the sheet to search.
class MasjidAddMosqueButton : public ui::StatelessWidget {
 public:
  explicit MasjidAddMosqueButton(std::function<void()> onTap, ui::Key key = {})
      : StatelessWidget(std::move(key)), onTap(std::move(onTap)) {}
  std::function<void()> onTap;
  ui::WidgetPtr build(ui::BuildContext&) const override;
};

// Which page the prayers tab opens on; each pill's share of the row follows its label's
// length in UTF-16 units. Tapping another value stores it and calls `onChanged`.
class MasjidHomePageSetting : public ui::StatelessWidget {
 public:
  MasjidHomePageSetting(bool offersNearest, std::function<void()> onChanged)
      : StatelessWidget(ui::Key("masjidHomePageSetting")), offersNearest(offersNearest), onChanged(std::move(onChanged)) {}
  bool offersNearest;
  std::function<void()> onChanged;
  static constexpr core::Duration kFillDuration = core::Duration::milliseconds(180);
  // The flex of a label: its length in UTF-16 code units.
  static int flexOf(const std::string& label);
  ui::WidgetPtr build(ui::BuildContext&) const override;
};

// A search or suggestion result; a saved mosque's row does nothing.
class MasjidResultRow : public ui::StatelessWidget {
 public:
  struct Args {
    const MasjidManager* manager = nullptr;
    MasjidSummary masjid;
    std::function<void()> onTap{};
    ui::Key key{};
  };
  explicit MasjidResultRow(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext&) const override;
};

// A centred title, body and one capsule action.
class MasjidPageMessage : public ui::StatelessWidget {
 public:
  struct Args {
    std::string title, body, actionLabel;
    std::string actionKey;
    std::function<void()> onAction{};
    ui::Color color = ZandrelColor::peach;
    bool isNight = true;
    double bottomInset = 0;
    ui::Key key{};
  };
  explicit MasjidPageMessage(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext&) const override;
};

// The mosque pages' page while no mosque is saved.
class MosqueStackWelcomePage : public ui::StatelessWidget {
 public:
  struct Args {
    bool isNight = true;
    ui::Color color = ZandrelColor::peach;
    double bottomInset = 0;
    std::function<void()> onAdd{};
  };
  explicit MosqueStackWelcomePage(Args a) : args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext&) const override;
};

}  // namespace tessarin
