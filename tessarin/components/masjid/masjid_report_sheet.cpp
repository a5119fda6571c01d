#include "tessarin/components/masjid/masjid_report_sheet.h"

#include <any>

#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/masjid/masjid_timetables_service.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"

namespace tessarin {
namespace {

runtime::ValueNotifier<int>& openCount() {
  static runtime::ValueNotifier<int> count(0);
  return count;
}

// Counts the sheet open from its first build to its disposal.
class OpenReportSheet : public ui::StatefulWidget {
 public:
  explicit OpenReportSheet(ui::WidgetPtr child) : child(std::move(child)) {}
  ui::WidgetPtr child;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class OpenReportSheetState : public ui::State<OpenReportSheet> {
 public:
  void initState() override { openCount().setValue(openCount().value() + 1); }
  void dispose() override { openCount().setValue(openCount().value() - 1); }
  ui::WidgetPtr build(ui::BuildContext&) override { return widget().child; }
};

std::unique_ptr<ui::StateBase> OpenReportSheet::createState() const { return std::make_unique<OpenReportSheetState>(); }

}  // namespace

int MasjidReportSheet::openSheets() { return openCount().value(); }
runtime::ChangeNotifier& MasjidReportSheet::openSheetsChanged() { return openCount(); }

runtime::Future<void> MasjidReportSheet::show(ui::BuildContext& context, int64_t epoch, std::string entry,
                                              const MasjidSummary& mosque, MasjidReportSurface,
                                              std::optional<MasjidReportTarget> target) {
  auto* access = ui::maybeRead<MasjidTimetablesService>(context);
  if (!access || !access->isCurrentAccessEpoch(epoch)) co_return;
  // The mosque's and the row's own texts, each isolated in its direction.
  ui::WidgetList lines{MediumTextWidget({.text = "\u2068" + mosque.displayName() + "\u2069", .isBold = true})};
  if (target) {
    lines.push_back(ui::SizedBox({.height = 8}));
    lines.push_back(SmallTextWidget({.color = ui::Color(0xB3FFFFFF), .text = "\u2068" + target->label + "\u2069"}));
  }
  ui::WidgetPtr body = ui::Container(
      {.color = ui::Color(0xFF0E2240),
       .child = ui::SafeArea({.top = false,
                              .child = ui::Padding({.padding = ui::EdgeInsets::fromLTRB(24, 28, 24, 28),
                                                    .child = ui::Column({.children = std::move(lines),
                                                                         .mainAxisSize = ui::MainAxisSize::min})})}),
       .key = ui::Key("masjid_report_sheet_" + entry)});
  std::any closed = co_await ui::showModalBottomSheet(
      context, {.builder = [body](ui::BuildContext&) { return OpenReportSheet(body); },
                .backgroundColor = ui::Color(0x00000000),
                .elevation = 0.0,
                .routeSettings = {.name = "masjid_report"}});
  (void)closed;
}

MasjidReportSheet::RowTap MasjidReportSheet::rowTap(ui::BuildContext& context, int64_t epoch, const MasjidSummary& mosque,
                                                    MasjidReportSurface surface) {
  if (!FeatureFlagManager::isEnabled(FeatureFlag::masjidReports)) return {};
  ui::BuildContext* ctx = &context;
  return [ctx, epoch, mosque, surface](MasjidReportTarget target) {
    return show(*ctx, epoch, "row", mosque, surface, std::move(target));
  };
}

}  // namespace tessarin
