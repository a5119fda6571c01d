#include "tessarin/components/masjid/masjid_preview_sheet.h"

#include <any>

#include "tessarin/backend/managers/masjid/masjid_timetables_service.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

constexpr ui::Color kSheet{0xFF0E2240};

class MasjidPreviewSheetState : public ui::State<MasjidPreviewSheet> {
 public:
  void didChangeDependencies() override {
    auto* access = ui::maybeRead<MasjidTimetablesService>(context());
    if (access == access_) return;
    stopFollowing();
    access_ = access;
    accessAlive_ = access ? access->lifetime() : std::weak_ptr<void>();
    if (access_) listener_ = access_->addListener([this] { onAccessChanged(); });
  }
  void dispose() override { stopFollowing(); }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto* l10n = AppLocalizations::of(context);
    const MasjidSummary& m = widget().args.mosque;
    // The mosque's own texts take the direction of their first strong letter, whatever the
    // page's (an address that starts with a number stays in its order in Arabic).
    auto isolated = [](const std::string& t) { return "\u2068" + t + "\u2069"; };
    std::string address = m.addressLine();
    ui::WidgetList children = {
        MediumTextWidget({.text = isolated(m.displayName()), .isBold = true}),
    };
    if (!address.empty()) {
      children.push_back(ui::SizedBox({.height = 8}));
      children.push_back(SmallTextWidget({.color = ui::Color(0xB3FFFFFF), .text = isolated(address)}));
    }
    children.push_back(ui::SizedBox({.height = 28}));
    children.push_back(ZandrelModalButton(l10n ? l10n->masjidNearbyAdd() : "", [this] { choose(true); },
                                          ui::Key("masjid_preview_add")));
    children.push_back(ui::SizedBox({.height = 8}));
    children.push_back(ui::Semantics(
        {.label = l10n ? l10n->masjidPreviewCancel() : "",
         .button = true,
         .excludeSemantics = true,
         .child = ui::GestureDetector(
             {.onTap = [this] { choose(false); },
              .behavior = ui::HitTestBehavior::opaque,
              .child = ui::Padding({.padding = ui::EdgeInsets::all(12),
                                    .child = SmallTextWidget({.color = ui::Color(0xFFFFFFFF),
                                                              .text = l10n ? l10n->masjidPreviewCancel() : ""})}),
              .key = ui::Key("masjid_preview_cancel")})}));
    return ui::Container(
        {.color = kSheet,
         .child = ui::SafeArea({.top = false,
                                .child = ui::Padding({.padding = ui::EdgeInsets::fromLTRB(24, 28, 24, 16),
                                                      .child = ui::Column({.children = std::move(children),
                                                                           .mainAxisSize = ui::MainAxisSize::min})})}),
         .key = ui::Key("masjid_preview_sheet")});
  }

 private:
  void choose(bool add) {
    if (done_) return;
    done_ = true;
    if (widget().args.onChoice) {
      widget().args.onChoice(add);
    } else {
      ui::Navigator::maybePop(context(), std::any(add));
    }
  }
  void onAccessChanged() {
    if (!mounted() || done_ || !access_) return;
    if (access_->isCurrentAccessEpoch(widget().args.epoch)) return;
    done_ = true;
    if (widget().args.onChoice) {
      widget().args.onChoice(false);
    } else {
      ui::Navigator::maybePop(context(), std::any(false));
    }
  }
  void stopFollowing() {
    if (access_ && !accessAlive_.expired() && !access_->isDisposed()) access_->removeListener(listener_);
    access_ = nullptr;
  }

  MasjidTimetablesService* access_ = nullptr;
  std::weak_ptr<void> accessAlive_;
  runtime::ChangeNotifier::ListenerId listener_ = 0;
  bool done_ = false;
};

}  // namespace

std::unique_ptr<ui::StateBase> MasjidPreviewSheet::createState() const { return std::make_unique<MasjidPreviewSheetState>(); }

runtime::Future<bool> MasjidPreviewSheet::show(ui::BuildContext& context, const MasjidSummary& mosque, int64_t epoch) {
  auto* access = ui::maybeRead<MasjidTimetablesService>(context);
  if (!access || !access->isCurrentAccessEpoch(epoch)) co_return false;
  std::weak_ptr<void> alive = access->lifetime();
  MasjidSummary m = mosque;
  auto opening = ui::showModalBottomSheet(
      context, {.builder = [m, epoch](ui::BuildContext&) { return MasjidPreviewSheet({.mosque = m, .epoch = epoch}); },
                .backgroundColor = ui::Color(0x00000000),
                .elevation = 0.0,
                .isScrollControlled = true,
                .routeSettings = {.name = "masjid_preview"}});
  std::any answer = co_await opening;
  const bool* add = std::any_cast<bool>(&answer);
  co_return add && *add && !alive.expired() && access->isCurrentAccessEpoch(epoch);
}

}  // namespace tessarin
