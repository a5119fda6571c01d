/*
 * Registers one renderable view, a card of five prayer rows over a practice slot, built from fixed
 * sample times and statuses and the localised prayer names. The registry's builder makes a new
 * SlotPreview on each call, and its state lays out both parts. After the first frame the state
 * presses the Asr row through a global key, so the render's default advance falls within a running
 * hold.
 */
#include "tessarin/screens/habits_screen/habits_screen_views.h"

#include "tessarin/backend/managers/haptic_experiment_manager.h"
#include "tessarin/components/prayer_tracker_tutorial_v2/widgets/interactive_prayer_slots.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/habits_screen/widgets/prayer_time_slot_widget.h"
#include "tessarin/utils/dimensions.h"
#include "ui/raster/render_registry.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"

namespace tessarin {

namespace {

constexpr ui::Color kTrackerBackground{0xFF00193E};

// The five slots of a day in their card, with Asr pressed on the first frame: the render's
// advance of 400 ms shows its ring half full.
class SlotPreview : public ui::StatefulWidget {
 public:
  std::unique_ptr<ui::StateBase> createState() const override;
};

class SlotPreviewState final : public ui::State<SlotPreview> {
 public:
  // The press waits for the first frame because the key has no current state until the row has
  // been built and mounted. The callback holds a copy of the key and not this object, and if the
  // row is gone by then the press is skipped.
  void initState() override {
    ui::Binding::instance().addPostFrameCallback([key = asr_](core::Duration) {
      if (auto* s = key.currentState()) s->handlePressStart();
    });
  }
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto* l10n = AppLocalizations::of(context);
    // Gives an empty name when no localisations are found, so the preview still builds. The
    // default case serves index 4, Isha.
    auto name = [&](int i) -> std::string {
      if (!l10n) return "";
      switch (i) {
        case 0: return l10n->fajr();
        case 1: return l10n->dhuhr();
        case 2: return l10n->asr();
        case 3: return l10n->maghrib();
        default: return l10n->isha();
      }
    };
    const char* times[] = {"05:12", "12:24", "15:41", "18:02", "19:20"};
    // Names, times and statuses share one index: row 2 is Asr at 15:41 with status 0, and it is
    // the row that gets pressed.
    const int statuses[] = {1, 2, 0, 3, 0};
    ui::WidgetList rows;
    for (int i = 0; i < 5; ++i) {
      // A global key may stand on one mounted widget at a time, so the pressed row alone gets it
      // and the other four get an empty key.
      ui::Key key = i == 2 ? ui::Key(asr_) : ui::Key();
      rows.push_back(ui::Padding({.padding = ui::EdgeInsets::symmetric(Dimensions::dynamicSizeOf(20),
                                                                       Dimensions::dynamicSizeOf(12)),
                                  .child = PrayerTimeSlotWidget({.status = statuses[i],
                                                                 .prayerName = name(i),
                                                                 .timeText = times[i],
                                                                 .key = key})}));
    }
    ui::WidgetPtr card = ui::Container(
        {.decoration = ui::BoxDecoration{.color = ui::Color(0xFFFFFFFF).withOpacity(0.05),
                                         .borderRadius = ui::BorderRadius::circular(Dimensions::dynamicSizeOf(20))},
         .margin = ui::EdgeInsets::symmetric(Dimensions::dynamicSizeOf(16), 0),
         .child = ui::Column({.children = std::move(rows), .mainAxisSize = ui::MainAxisSize::min})});
    // Borrows the name and time of index 4, but with status 2, while the card shows that same
    // prayer with status 0.
    ui::WidgetPtr practice = ui::Padding(
        {.padding = ui::EdgeInsets::symmetric(Dimensions::dynamicSizeOf(36), Dimensions::dynamicSizeOf(12)),
         .child = ui::Column({.children = {TutorialProgressBar(1, 5), ui::SizedBox({.height = Dimensions::dynamicSizeOf(16)}),
                                           FullInteractiveSlot({.prayerName = name(4), .timeText = times[4], .status = 2})},
                              .mainAxisSize = ui::MainAxisSize::min})});
    return ui::ColoredBox(
        {.color = kTrackerBackground,
         .child = ui::Center({.child = ui::Column({.children = {card, ui::SizedBox({.height = Dimensions::dynamicSizeOf(40)}),
                                                                practice},
                                                   .mainAxisSize = ui::MainAxisSize::min})})});
  }

 private:
  // Typed with the row's state class, so the post-frame callback can call handlePressStart on it
  // directly.
  ui::GlobalKey<PrayerTimeSlotWidgetState> asr_;
};

std::unique_ptr<ui::StateBase> SlotPreview::createState() const { return std::make_unique<SlotPreviewState>(); }

}  // namespace

void registerTrackerRenderableViews(ui::raster::RenderRegistry& registry) {
  ui::raster::RenderableView slot;
  slot.name = "tracker.slot";
  slot.description = "the tracker's prayer slots (Asr held half way) and a practice slot under the tutorial's bar";
  slot.build = [] { return ui::WidgetPtr(SlotPreview()); };
  slot.defaults.advance = core::Duration::milliseconds(400);
  registry.add(std::move(slot));
}

}  // namespace tessarin
