#pragma once
// The activity centre's fasting cards: the white days (13th-15th) of one Hijri month at a time
// over the last twelve months, the twelve months at a glance, and the six fasts of the current
// Shawwal season. They only display what the activity centre prepared.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tessarin/models/fasting_day.h"
#include "ui/widgets/framework.h"

namespace tessarin {

// (Hijri month 1-12, Hijri year).
using HijriMonth = std::pair<int, int>;
using WhiteDaysSnapshot = std::map<HijriMonth, std::vector<SunnahFastingDay>>;

// "12" and "13" → 0, "14" → 1, anything else → 2.
int whiteDaySlot(const std::string& day);
bool whiteDaySlotFilled(int slot, const std::vector<SunnahFastingDay>& records);

class WhiteDaysFastsCard : public ui::StatefulWidget {
 public:
  struct Args {
    std::vector<HijriMonth> months;
    int initialMonth = 1, initialYear = 1;
    WhiteDaysSnapshot whiteDaysSnapshot;
    ui::Key key{};
  };
  explicit WhiteDaysFastsCard(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class WhiteDaysYearlyCard : public ui::StatelessWidget {
 public:
  struct Args {
    std::vector<HijriMonth> months;
    WhiteDaysSnapshot whiteDaysSnapshot;
    ui::Key key{};
  };
  explicit WhiteDaysYearlyCard(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class ShawwalFastsCard : public ui::StatelessWidget {
 public:
  explicit ShawwalFastsCard(std::vector<SunnahFastingDay> shawwalFasts, ui::Key key = {})
      : StatelessWidget(key), shawwalFasts(std::move(shawwalFasts)) {}
  std::vector<SunnahFastingDay> shawwalFasts;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
