#include "tessarin/utils/notifications/iftar_navigation.h"

#include "runtime/future_utils.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

class MainScaffoldStandInState : public ui::State<MainScaffoldStandIn> {
 public:
  void initState() override {
    // The callback holds a bare pointer to this state, which may be destroyed before the frame
    // ends. The token must be tested first, because mounted() and widget() already use that
    // pointer.
    std::weak_ptr<void> alive = lifetime();
    ui::Binding::instance().addPostFrameCallback([this, alive](core::Duration) {
      if (alive.expired() || !mounted() || !widget().onStart) return;
      widget().onStart(context());
    });
  }
  ui::WidgetPtr build(ui::BuildContext&) override {
    return ui::Semantics({.label = "tab " + std::to_string(widget().initialIndex),
                          .child = ui::ColoredBox({.color = ZandrelColor::deepNavy, .child = ui::SizedBox({})})});
  }
};

}  // namespace

std::unique_ptr<ui::StateBase> MainScaffoldStandIn::createState() const { return std::make_unique<MainScaffoldStandInState>(); }

IftarSheetBuilder& iftarSheet() {
  // Returned by reference so that the app can assign its builder; it is empty until then.
  static IftarSheetBuilder sheet;
  return sheet;
}

void openIftarOverMainTabs(ui::NavigatorState& navigator, int initialIndex, MainScaffoldBuilder scaffold,
                           IftarSheetBuilder sheet) {
  if (!scaffold) {
    scaffold = [](int index, std::function<void(ui::BuildContext&)> onStart) -> ui::WidgetPtr {
      return MainScaffoldStandIn(index, std::move(onStart));
    };
  }
  // Resolved now and captured by value, so a builder registered later does not affect a navigation
  // already under way.
  if (!sheet) sheet = iftarSheet();
  auto onStart = [sheet](ui::BuildContext& context) {
    // With neither a passed nor a registered builder, the main tabs still open, just without a
    // sheet.
    if (!sheet) return;
    runtime::unawaited(ui::showModalBottomSheet(
        context, {.builder = [sheet](ui::BuildContext&) { return sheet("notification"); },
                  .backgroundColor = ui::Color(0x00000000),
                  .elevation = 0.0}));
  };
  auto route = std::make_unique<ui::MaterialPageRoute>(
      [scaffold, initialIndex, onStart](ui::BuildContext&) { return scaffold(initialIndex, onStart); });
  // The predicate decides which old routes may stay; false for each of them removes the whole
  // stack below the new page.
  runtime::unawaited(navigator.pushAndRemoveUntil(std::move(route), [](const ui::Route&) { return false; }));
}

}  // namespace tessarin
