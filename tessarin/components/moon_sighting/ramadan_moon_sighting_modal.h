#pragma once
// The views of the Ramadan moon-sighting question: RamadanMoonSightingModal, a sheet in three
// states (the question; "we'll ask again tomorrow" after a no; the Ramadan Kareem confirmation
// after a yes, which has moved the app's Hijri offset so that today is 1 Ramadan), and
// RamadanMoonSightingBanner, the prayers screen's card that opens it. The answers are stored by
// RamadanMoonSightingService; each tap reads the Hijri offset (DateTimeManager) and whether it
// is evening at that moment (the Hijri day at the moment, HijriDayAt, is the next date's).

#include <functional>
#include <cstdint>
#include <memory>
#include <optional>

#include "runtime/future.h"
#include "ui/widgets/framework.h"

namespace tessarin {

enum class MoonSightingModalState { question, noFeedback, yesConfirmation };

// The state a sheet starts in: the question, unless the host draws another one.
struct MoonSightingModalStart {
  MoonSightingModalState state = MoonSightingModalState::question;
  std::optional<int64_t> confirmedYear{};
};

class RamadanMoonSightingModal : public ui::StatefulWidget {
 public:
  using ModalState = MoonSightingModalState;
  using Start = MoonSightingModalStart;
  explicit RamadanMoonSightingModal(std::function<void()> onMoonSighted = {}, Start start = {}, ui::Key key = {})
      : StatefulWidget(std::move(key)), onMoonSighted(std::move(onMoonSighted)), start(start) {}
  std::function<void()> onMoonSighted;  // after a yes has moved the offset
  Start start;
  std::unique_ptr<ui::StateBase> createState() const override;

  // What redraws the widgets after a yes has moved the offset (the app wires the main
  // scaffold's save; none: nothing is redrawn).
  using WidgetRefresh = std::function<runtime::Future<void>(ui::BuildContext&)>;
  static void setWidgetRefresh(WidgetRefresh refresh);
};

// Opens the sheet (transparent, no elevation, dismissed by a drag or a tap outside); completes
// when it closes, however it closes.
runtime::Future<void> showRamadanMoonSightingModal(ui::BuildContext& context, std::function<void()> onMoonSighted = {});

class RamadanMoonSightingBanner : public ui::StatelessWidget {
 public:
  struct Args {
    std::function<void()> onTap{};
    std::function<void()> onClose{};
    ui::Key key{};
  };
  explicit RamadanMoonSightingBanner(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  // The design height the prayers screen reserves for the banner.
  static constexpr double kReservedHeight = 120;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
