#pragma once
// SunnahFastsSection: the voluntary fasts of a fasting tracker page — the six of Shawwal on any
// Shawwal day, the white days on the 13th to 15th of a month, never in Ramadan — with the
// progress of what is recorded (six squares for the page's Hijri year's Shawwal fasts; three
// moons for the month's white days) and one option per kind. The section only reads: a tap
// goes to the sheet, which records or removes the fast.
//
// SunnahButton: one mark of a progress card.

#include <cstdint>
#include <functional>
#include <optional>

#include "ui/widgets/framework.h"

namespace tessarin {

class FastingTrackerManager;

class SunnahFastsSection : public ui::StatelessWidget {
 public:
  struct Args {
    FastingTrackerManager* manager = nullptr;
    int64_t currentDayPage = 0;
    // kind 0 Shawwal, 1 the white days; the page.
    std::function<void(int kind, int64_t page)> onOptionTap{};
    bool isMadeUpOnPageDay = false;  // a missed fast was made up on the page's date: dimmed, no taps
    int64_t hijriOffset = 0;
    ui::Key key{};
  };
  explicit SunnahFastsSection(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class SunnahButton : public ui::StatelessWidget {
 public:
  struct Args {
    bool isFilled = false;
    bool isShawwal = false;
    std::optional<int> day{};  // the Hijri day of a recorded white-day fast
    ui::Key key{};
  };
  explicit SunnahButton(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
  // "Day1.png" for the 13th, "Day2.png" for the 14th, "Day3.png" for any other day.
  static const char* moonAsset(int day);
};

}  // namespace tessarin
