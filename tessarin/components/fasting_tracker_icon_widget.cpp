/*
 * Draws a round fasting button with a count badge and opens the fasting tracker when it is tapped.
 * The count comes from an optional FastingTrackerManager: the state listens to it, starts a fresh
 * asynchronous read on each notification and keeps only the newest answer. A tap runs a coroutine
 * that may first store the guide's date and show the guide, then reports the opening and shows the
 * tracker sheet. Because the widget can go away during a wait, the code checks that the state is
 * still alive and mounted before touching it again.
 */
#include "tessarin/components/fasting_tracker_icon_widget.h"

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/fasting_tracker_manager.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/components/fasting_tracker_info_modal.h"
#include "tessarin/components/fasting_tracker_modal/fasting_tracker_modal.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

constexpr const char* kInfoDateKey = "shownFastingTrackerInfoModalDate";

double unit(double v) { return Dimensions::dynamicSizeOf(v); }

// Turns a page index into a timestamp by counting days from the calendar's start index and adding
// them to the present moment, so the time of day is that of the call. A page 3 past the start
// index gives now plus 72 hours; a page before it gives a negative offset and a past moment.
std::string pageMoment(int64_t page) {
  core::DateTime now = core::DateTime::now().toLocal();
  int64_t days = page - AdditionalPrayersService::calendarStartIndex();
  return (now + core::Duration::hours(24 * days)).toLocal().toIso8601String();
}

class FastingTrackerIconWidgetState : public ui::State<FastingTrackerIconWidget> {
 public:
  void initState() override {
    infoDue_ = widget().args.infoDue;
    // Without a provided manager the pointer stays null: no listener is added and no count is
    // read, but the button still draws and still responds to taps.
    manager_ = ui::maybeRead<FastingTrackerManager>(context());
    if (manager_) listener_ = manager_->addListener([this] { reload(); });
    reload();
  }
  void dispose() override {
    // The listener captures this, so it has to be removed before the state is destroyed or a later
    // notification would call into freed memory.
    if (manager_) manager_->removeListener(listener_);
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    ui::WidgetList layers{ui::Center(
        {.child = ui::Container(
             {.alignment = ui::Alignment::center(),
              .decoration = ui::BoxDecoration{.color = ZandrelColor::navy, .shape = ui::BoxShape::circle},
              .width = unit(41),
              .height = unit(41),
              .child = ui::Container({.alignment = ui::Alignment::center(),
                                      .decoration = ui::BoxDecoration{.color = ZandrelColor::navy,
                                                                      .border = ui::Border::all(ui::Color(0x14FFFFFF), 1),
                                                                      .shape = ui::BoxShape::circle},
                                      .width = unit(36),
                                      .height = unit(36),
                                      .child = ImageAssetWidget({.assetName = "Fasting_icon.png",
                                                                 .height = unit(16),
                                                                 .width = unit(16)})})})})};
    // A reload does not clear count_, so the old badge stays up while a newer read runs. An answer
    // without a value does clear it.
    if (count_ && *count_ != 0) {
      layers.push_back(ui::Positioned(
          {.top = 0,
           .right = 0,
           .child = ui::Container({.alignment = ui::Alignment::center(),
                                   .decoration = ui::BoxDecoration{.color = ui::Color(0xFFD00206),
                                                                   .shape = ui::BoxShape::circle},
                                   .width = unit(20),
                                   .height = unit(20),
                                   .child = ui::Text(std::to_string(*count_),
                                                     {.style = ui::TextStyle{.color = ui::Color(0xFFFFFFFF),
                                                                .fontSize = unit(14),
                                                                .fontFamily = "Poppins"}})})}));
    }
    ui::WidgetPtr button = ui::GestureDetector(
        {.onTap = [this] { runtime::unawaited(onTap(), "fasting button"); },
         .behavior = ui::HitTestBehavior::opaque,
         .child = ui::SizedBox({.width = unit(50), .height = unit(50), .child = ui::Stack({.children = std::move(layers)})})});
    // Both designs are read by the catalogue's name of what the button opens.
    return ui::Semantics({.label = AppLocalizations::of(context)->fastingOpenTracker(),
                          .button = true,
                          .onTap = [this] { runtime::unawaited(onTap(), "fasting button"); },
                          .container = true,
                          .excludeSemantics = true,
                          .child = button});
  }

 private:
  void reload() {
    if (!manager_) return;
    // Each read takes a number. If two notifications come close together, the reads get 1 and 2;
    // should answer 1 arrive last, it no longer matches generation_ and is dropped.
    int64_t generation = ++generation_;
    // The lambda captures nothing and takes its state as parameters because parameters are copied
    // into the coroutine frame, while captures would die with the temporary lambda at the first
    // suspension.
    runtime::unawaited(
        [](FastingTrackerIconWidgetState* self, std::weak_ptr<void> alive, FastingTrackerManager* m,
           int64_t generation) -> runtime::Future<void> {
          std::optional<int64_t> count = co_await m->missedFastingDaysOrNone();
          // The lifetime token must be tested first, since self may only be dereferenced while it
          // has not expired.
          if (alive.expired() || !self->mounted() || generation != self->generation_) co_return;
          self->setState([&] { self->count_ = count; });
        }(this, lifetime(), manager_, generation),
        "missed fasts count");
  }

  void track() {
    if (widget().args.previousDesign) return;
    runtime::unawaited(AnalyticsService::instance().trackWithMap(
                           AnalyticsEvent::fastingModalOpened,
                           {{"date", pageMoment(widget().args.pageIndex)}, {"source", "fasting_tracker_icon_button"}}),
                       "fasting event");
  }

  runtime::Future<void> onTap() {
    auto alive = lifetime();
    auto& prefs = platform::SharedPrefs::instance();
    infoDue_ = fastingTrackerInfoDue(prefs.getString(kInfoDateKey).value_or(""), core::DateTime::now());
    // Copied before the first wait, so the sheet opens for the page that was shown when the tap
    // came.
    int64_t page = widget().args.pageIndex;
    if (infoDue_) {
      infoDue_ = false;
      // The date is stored before the guide opens, so the 90 days count from its opening, however
      // the reader leaves it.
      co_await prefs.setString(kInfoDateKey, core::DateTime::now().toLocal().toIso8601String());
      if (alive.expired() || !mounted()) co_return;
      // Waiting here holds back the event and the tracker sheet until the guide's sheet call
      // completes.
      co_await ui::showModalBottomSheet(context(), {.builder = [](ui::BuildContext&) -> ui::WidgetPtr {
                                                      return FastingTrackerInfoModal();
                                                    },
                                                    .backgroundColor = ui::Color(0x00000000),
                                                    .elevation = 0,
                                                    .isScrollControlled = true});
      if (alive.expired() || !mounted()) co_return;
    }
    track();
    co_await showFastingTrackerModal(context(), page);
  }

  FastingTrackerManager* manager_ = nullptr;
  runtime::ChangeNotifier::ListenerId listener_ = 0;
  std::optional<int64_t> count_;
  int64_t generation_ = 0;
  bool infoDue_ = false;
};

}  // namespace

bool fastingTrackerInfoDue(const std::string& stored, const core::DateTime& now) {
  if (stored.empty()) return true;
  core::DateTime shown = core::DateTime::parse(stored);
  // Only whole days count: 89 days and 23 hours give 89 and the guide is not due, one hour more
  // gives 90 and it is.
  return (now - shown).inDays() >= 90;
}

std::unique_ptr<ui::StateBase> FastingTrackerIconWidget::createState() const {
  return std::make_unique<FastingTrackerIconWidgetState>();
}

}  // namespace tessarin
