#pragma once
// One Islamic event as a card: a two-colour gradient by the kind of event, its drawing at the end
// edge, and up to four lines (date line, title, subtitle, where an eclipse is seen).

#include <functional>
#include <optional>
#include <string>

#include "tessarin/components/calendar_events/event_card_art.h"
#include "tessarin/services/islamic_events/islamic_events_service.h"
#include "ui/foundation/color.h"
#include "ui/widgets/framework.h"

namespace tessarin {

struct EventVisual {
  ui::Color start, end;
  EventArt art;
};
const EventVisual& eventVisualFor(IslamicEventId id);

class EventCard : public ui::StatelessWidget {
 public:
  struct Args {
    IslamicEventPtr event;
    core::DateTime today;
    std::optional<std::string> dateLine{};
    std::optional<std::string> subtitle{};
    bool muted = false;
    // None: the card is inert and its texts are read as they stand.
    std::function<void()> onTap{};
    IslamicEventList sameDayLabels{};
    ui::Key key{};
  };
  explicit EventCard(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  static double height();  // 96 design points
};

}  // namespace tessarin
