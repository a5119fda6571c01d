#pragma once
// Ramadan duas: the record, the fixed list of nine (their texts kept exactly, English in every
// language), the list sheet, the detail sheet, and the card and dots the Iftar sheet shares.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/future.h"
#include "ui/widgets/framework.h"

namespace tessarin {

struct Duah {
  std::string title, meaning, arabic, transliteration;
  std::optional<std::string> source;
};

// The list sheet's nine duas, in order.
const std::vector<Duah>& duahCatalogue();

// A rounded navy card, inset 24, its text centred in coral (the Arabic at a line height of
// 1.8); the text scrolls inside when longer than the card.
ui::WidgetPtr duaContainerWidget(const std::string& text, bool arabic, double fontSize);
// Three dots, the current page's white, the others white at 50 %.
ui::WidgetPtr carouselDotWidget(int currentPage);

class DuahListItemWidget : public ui::StatelessWidget {
 public:
  DuahListItemWidget(std::function<void()> onTap, std::string title)
      : onTap(std::move(onTap)), title(std::move(title)) {}
  std::function<void()> onTap;
  std::string title;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class DuahListModal : public ui::StatefulWidget {
 public:
  DuahListModal() = default;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class DuahDetailsModal : public ui::StatefulWidget {
 public:
  explicit DuahDetailsModal(Duah duah) : duah(std::move(duah)) {}
  Duah duah;
  // 210 for the two long duas ("For Witr prayers after Isha", "Dhikr to repeat"), else 120.
  static double carouselDesignHeight(const std::string& title);
  std::unique_ptr<ui::StateBase> createState() const override;
};

// Opens the list as the Ramadan tab and the "iftar" link do (transparent, as high as it wants).
runtime::Future<void> showDuahListModal(ui::BuildContext& context);

}  // namespace tessarin
