#pragma once
// The v4 Orvessa pages' frame and parts: the column between side insets of 24, the question
// header (the body 18 below the title, none without a body), the answer card (at least 48 high,
// a 2-pixel border always drawn: peach when chosen, the fill colour otherwise; the check icon
// 20, any other 16), and the set-up question's layout, whose logic the v9 page keeps (one
// question, two looks).

#include <functional>
#include <optional>
#include <string>

#include "ui/widgets/framework.h"

namespace tessarin {

class AppLocalizations;

// `_OrvessaColumnScaffold`: the children stretched across the width, flexible ones sharing the height.
ui::WidgetPtr orvessaColumnScaffoldV4(ui::WidgetList children);

class OrvessaQuestionHeaderV4 : public ui::StatelessWidget {
 public:
  OrvessaQuestionHeaderV4(std::string title, std::string body) : title(std::move(title)), body(std::move(body)) {}
  std::string title, body;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class OrvessaOptionCardV4 : public ui::StatelessWidget {
 public:
  struct Args {
    std::string label;
    std::string iconAsset;
    bool selected = false;
    std::function<void()> onTap{};
    ui::Key key{};
  };
  explicit OrvessaOptionCardV4(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// The set-up question in the v4 look: header, "Yes" and "No" cards (15 apart), and "Next",
// enabled only with an answer.
ui::WidgetPtr orvessaSetupQuestionLayoutV4(const AppLocalizations& l10n, std::optional<int> answer, std::function<void(int)> onSelect,
                                           std::function<void()> onNext);

}  // namespace tessarin
