#pragma once
// Stand-in for the mock mosque times screen (a mosque's timetable for today): until it is built,
// a navy screen of the given size with the mosque's name and place in its middle.

#include "tessarin/services/masjid/masjid_records.h"
#include "ui/foundation/geometry.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingMosqueTimesScreenV9 : public ui::StatelessWidget {
 public:
  OnboardingMosqueTimesScreenV9(MasjidSummary mosque, ui::Size size, ui::Key key = {})
      : StatelessWidget(std::move(key)), mosque(std::move(mosque)), size(size) {}
  MasjidSummary mosque;
  ui::Size size;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
