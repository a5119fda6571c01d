#pragma once
// The mosque feature as the views draw it: mosque access on, a manager over the local service's
// built-in directory answered in this process (nearby, search and timetables, at once), the
// user at a place, some mosques saved; the client is provided too. The child is built once all that stands, with the
// access epoch; nothing of it outlives the view.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/widgets/framework.h"

namespace tessarin {

class MasjidViewFixture : public ui::StatefulWidget {
 public:
  struct Args {
    std::vector<std::string> saved{};  // ids of the local directory
    int selected = 0;                  // the source: 0 the location, k the k-th saved mosque
    double latitude = 51.5074, longitude = -0.1278;
    std::string city = "London", countryCode = "gb";
    // Its own prayer-time and theme managers for the child; false where the view has them.
    bool ownPrayerManagers = true;
    std::function<ui::WidgetPtr(ui::BuildContext&, int64_t epoch)> builder{};
  };
  explicit MasjidViewFixture(Args a) : args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
