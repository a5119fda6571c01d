/*
 * Draws the chips for recording why a fast was missed and the cards for fasts that can be made up,
 * and carries out the taps on those cards. The chips load their data through FastingLoader and
 * pass the chosen stored value to the caller's callback, without saving anything themselves. The
 * cards do write: they add or remove a make-up through FastingTrackerManager, with the page's date
 * as the day of the make-up. Reasons travel as fixed stored strings and become translated labels
 * and icons only when drawn. Day comparisons for make-ups use local calendar dates, while the
 * missed and Sunnah checks go through the manager with a page index and a Hijri offset.
 */
#include "tessarin/components/fasting_tracker_modal/fasting_options.h"

#include "core/json.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/date_time_manager.h"
#include "tessarin/backend/managers/fasting_tracker_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/components/fasting_tracker_modal/fasting_loader.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/calendar/calendar_date_text.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/foundation/error_sink.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {

using core::DateTime;

namespace {

ui::TextStyle poppins(double size, ui::Color color, ui::FontWeight weight = ui::FontWeight::w500) {
  return ui::TextStyle{.color = color, .fontSize = size, .fontWeight = weight, .fontFamily = "Poppins"};
}

// Falls back to an offset of 0 when no DateTimeManager is provided above the widget.
int64_t hijriOffsetOf(ui::BuildContext& context) {
  auto* dates = ui::maybeRead<DateTimeManager>(context);
  return dates ? dates->hijriOffset() : 0;
}

}  // namespace

// The order matters because the option card takes its two rows by index, 0 to 2 and 3 to 4; a
// sixth entry would not appear until those ranges change. The first strings are compared with
// saved reasons, so changing one would stop existing records from matching. The list is built
// once, on the first call, and the returned reference stays valid afterwards.
const std::vector<FastingReason>& fastingReasons() {
  static const std::vector<FastingReason> reasons{{"Travel", "plane.png"},
                                                  {"Health", "health-care.png"},
                                                  {"Other", "cloud.png"},
                                                  {"Menstruation", "menstrual-cycle.png"},
                                                  {"Pregnancy", "feeding-bottle.png"}};
  return reasons;
}

// Matches the stored value exactly, including case: "Travel" gives "plane.png". A value outside
// the list, such as "Shawwal", gets the same cloud as "Other".
std::string fastingReasonIcon(const std::string& storedValue) {
  for (const auto& r : fastingReasons()) {
    if (storedValue == r.storedValue) return r.icon;
  }
  return "cloud.png";
}

// Covers more values than fastingReasons offers: "White Days" and "Shawwal" can be labelled but
// are not chips to choose from. Shawwal is the tenth Hijri month, hence the 10. An unknown value
// is shown as it is stored, so a label is still drawn for it.
std::string fastingOptionLabel(const AppLocalizations& l10n, const std::string& v) {
  if (v == "Travel") return l10n.fastingReasonTravel();
  if (v == "Health") return l10n.fastingReasonHealth();
  if (v == "Other") return l10n.fastingReasonOther();
  if (v == "Menstruation") return l10n.fastingReasonMenstruation();
  if (v == "Pregnancy") return l10n.fastingReasonPregnancy();
  if (v == "White Days") return l10n.eventWhiteDays();
  if (v == "Shawwal") return hijriMonthName(l10n, 10);
  return v;
}

// Selecting a chip swaps its two colours: coral on navy becomes navy on coral, with the border
// coral in both cases.
ui::WidgetPtr FastingReasonChip::build(ui::BuildContext&) const {
  ui::Color fg = args.selected ? ZandrelColor::navy : ZandrelColor::coral;
  double icon = Dimensions::dynamicSizeOf(16);
  // The icon's name decides the widget: "svg" anywhere in it picks SVGImage, otherwise the name is
  // drawn as an image asset. The icons in fastingReasons end in ".png" and take the second path.
  ui::WidgetPtr glyph = args.icon.find("svg") != std::string::npos
                            ? ui::WidgetPtr(SVGImage({.assetName = args.icon, .color = fg, .height = icon, .width = icon}))
                            : ui::WidgetPtr(ImageAssetWidget({.assetName = args.icon, .height = icon, .width = icon, .color = fg}));
  return ui::Container(
      {.padding = ui::EdgeInsets::symmetric(Dimensions::dynamicSizeOf(12), Dimensions::dynamicSizeOf(7)),
       .decoration = ui::BoxDecoration{.color = args.selected ? ZandrelColor::coral : ZandrelColor::navy,
                                       .border = ui::Border::all(ZandrelColor::coral),
                                       .borderRadius = ui::BorderRadius::circular(40)},
       .child = ui::Row({.children = {ui::Text(args.label, {.style = poppins(Dimensions::fontSize12(), fg)}),
                                      ui::SizedBox({.width = Dimensions::dynamicSizeOf(6)}), glyph},
                         .mainAxisSize = ui::MainAxisSize::min})});
}

// --- the reason options ---

namespace {

// Holds what one load answers, so the card is drawn from a single finished result and not from
// parts that arrive at different times.
struct MissedFastData {
  std::vector<FastingDay> fastingDays;
  bool isSunnahFastToday = false;
  bool isMissedOnPageDay = false;
};

class MissedFastOptionsState final : public ui::State<MissedFastOptions> {
 public:
  ui::WidgetPtr build(ui::BuildContext&) override {
    const auto& a = widget().args;
    // The choice of reasons exists only on pages that fall in Ramadan under the given offset. The
    // manager is tested first because the loader below needs it.
    if (!a.manager || !FastingTrackerManager::isHijriMonthRamadan(a.currentDayPage, a.hijriOffset)) {
      return ui::SizedBox({.width = 0, .height = 0});
    }
    // The loader's closures get copies of these values and do not capture this. The manager is
    // copied as a plain pointer, so it has to outlive the reads.
    FastingTrackerManager* m = a.manager;
    int64_t page = a.currentDayPage, offset = a.hijriOffset;
    auto onTap = a.onOptionTap;
    // No initial value is given, so the loader draws nothing until the first read has answered.
    return FastingLoader<MissedFastData>(
        {.load = [m, page, offset] { return fetchMissedFastData(m, page, offset); },
         .builder = [page, offset, onTap](ui::BuildContext& context, const MissedFastData& d) {
           return buildContent(context, d, page, offset, onTap);
         }});
  }

 private:
  // The three reads run one after another, and if one throws there is no result at all. The white
  // days are asked for by the Hijri year and month of the page, not of the present day, so
  // browsing to another month checks that month's fasts.
  static runtime::Future<MissedFastData> fetchMissedFastData(FastingTrackerManager* m, int64_t page, int64_t offset) {
    MissedFastData d;
    d.fastingDays = co_await m->fastingDays();
    auto hijri = FastingTrackerManager::getHijriDateForPage(page, offset);
    auto white = co_await m->getWhiteFastingDays(hijri.year, hijri.month);
    auto shawwal = co_await m->shawwalFastingDays();
    d.isSunnahFastToday = FastingTrackerManager::checkIfSunnahFastToday(white, shawwal, page, offset);
    d.isMissedOnPageDay = FastingTrackerManager::isFastMissedOnCurrentHijriDay(d.fastingDays, page, offset);
    co_return d;
  }

  static ui::WidgetPtr buildContent(ui::BuildContext& context, const MissedFastData& d, int64_t page, int64_t offset,
                                    const std::function<void(const std::string&)>& onTap) {
    const auto& l10n = *AppLocalizations::of(context);
    std::optional<FastingDay> today = FastingTrackerManager::getTodaysMissedFastByHijri(d.fastingDays, page, offset);
    auto chip = [&](const FastingReason& r) -> ui::WidgetPtr {
      std::string value = r.storedValue;
      std::string label = fastingOptionLabel(l10n, value);
      // A chip is selected only when the page's day is missed and its saved reason is this one:
      // with "Health" saved, the second chip alone is lit. The optional is tested before its
      // reason is read.
      bool selected = d.isMissedOnPageDay && today && today->reason == value;
      return ui::GestureDetector(
          {.onTap = [onTap, value] {
             // The callback is optional, and calling an empty std::function would throw.
             if (onTap) onTap(value);
           },
           .child = ui::Semantics({.label = l10n.fastingMissedAction(label),
                                   .button = true,
                                   .selected = selected,
                                   .excludeSemantics = true,
                                   .child = FastingReasonChip({.label = label, .icon = r.icon, .selected = selected})})});
    };
    const auto& reasons = fastingReasons();
    double gap = Dimensions::dynamicSizeOf(8);
    // Builds the chips from index from up to but not including to, with a gap before each one but
    // the first. row(0, 3) gives three chips and two gaps, row(3, 5) two chips and one gap.
    auto row = [&](size_t from, size_t to) -> ui::WidgetPtr {
      ui::WidgetList chips;
      for (size_t i = from; i < to; ++i) {
        if (i > from) chips.push_back(ui::SizedBox({.width = gap}));
        chips.push_back(chip(reasons[i]));
      }
      // The row shrinks as a whole to fit, never grows, and keeps to the start.
      return ui::FittedBox({.fit = ui::BoxFit::scaleDown,
                            .alignment = ui::AlignmentDirectional::centerStart(),
                            .child = ui::Row({.children = std::move(chips), .mainAxisSize = ui::MainAxisSize::min})});
    };
    auto card = ui::Container(
        {.padding = ui::EdgeInsets::all(Dimensions::dynamicSizeOf(14)),
         .decoration = ui::BoxDecoration{.color = ZandrelColor::navy, .borderRadius = ui::BorderRadius::circular(16)},
         .child = ui::Column({.children = {row(0, 3), ui::SizedBox({.height = gap}), row(3, 5)},
                              .crossAxisAlignment = ui::CrossAxisAlignment::start})});
    // The fade changes only the look: the chips keep their tap handlers at half opacity, so the
    // caller's callback still receives those taps.
    return ui::Opacity({.opacity = d.isMissedOnPageDay || d.isSunnahFastToday ? 0.5 : 1.0, .child = card});
  }
};

// --- one missed fast ---

class MissedFastingDayWidgetState final : public ui::State<MissedFastingDayWidget> {
 public:
  // The result of the watch is discarded; the call is there to have the card rebuilt when the
  // manager notifies.
  ui::WidgetPtr build(ui::BuildContext& context) override {
    (void)ui::maybeWatch<FastingTrackerManager>(context);
    const auto& l10n = *AppLocalizations::of(context);
    const FastingDay& fast = widget().args.fastingDay;
    // After a successful undo the widget may still hold the old record with isMadeUp set, so
    // undone_ overrides it and the tick disappears at once.
    bool madeUp = fast.isMadeUp && !undone_;
    double button = Dimensions::dynamicSizeOf(30);
    ui::WidgetPtr check = ui::GestureDetector(
        {.onTap = [this] { runtime::unawaited(onCheckPressed(), "made-up check"); },
         .behavior = ui::HitTestBehavior::opaque,
         .child = ui::Semantics(
             {.label = l10n.fastingMissedLabel(),
              .button = true,
              .checked = madeUp,
              .excludeSemantics = true,
              .child = ui::Container(
                  {.decoration = ui::BoxDecoration{.border = ui::Border::all(madeUp ? ZandrelColor::peach : ui::Color(0xFFDFE3E6).withOpacity(0.2), 1.5),
                                                   .shape = ui::BoxShape::circle},
                   .width = button,
                   .height = button,
                   .child = madeUp ? ui::WidgetPtr(ui::Center({.child = SVGImage({.assetName = "check_navbar.svg",
                                                                                  .color = ZandrelColor::peach,
                                                                                  .height = button * 0.5,
                                                                                  .width = button * 0.5})}))
                                   : ui::WidgetPtr(ui::SizedBox({}))})})});
    check = ui::KeyedSubtree(check, ui::Key("madeUpCheck"));
    auto texts = ui::Column(
        {.children = {ui::Text(l10n.fastingMissedLabel(), {.style = poppins(Dimensions::fontSize14(), ui::Color(0xFFFFFFFF))}),
                      ui::Text(fastingHijriDateText(l10n, fast.date),
                               {.style = poppins(Dimensions::fontSize12(), ui::Color(0x80FFFFFF), ui::FontWeight::w400)})},
         .crossAxisAlignment = ui::CrossAxisAlignment::start});
    auto card = ui::Container(
        {.padding = ui::EdgeInsets::symmetric(Dimensions::dynamicSizeOf(14), Dimensions::dynamicSizeOf(12)),
         .decoration = ui::BoxDecoration{.color = ZandrelColor::navy, .borderRadius = ui::BorderRadius::circular(16)},
         .child = ui::Row({.children = {check, ui::SizedBox({.width = Dimensions::dynamicSizeOf(12)}),
                                        ui::Expanded({.child = texts}), missedPrayerOption(l10n, fast.reason)}})});
    return ui::GestureDetector({.onTap = [this] { runtime::unawaited(handleTapAction(), "missed fast tap"); },
                                .child = ui::Semantics({.label = l10n.fastingMissedLabel() + ", " +
                                                                 fastingHijriDateText(l10n, fast.date) + ", " +
                                                                 fastingOptionLabel(l10n, fast.reason),
                                                        .button = true,
                                                        .child = card})});
  }

  // New arguments bring their own record, so the override is dropped here. If it stayed, a fast
  // made up again would still be drawn without its tick.
  void didUpdateWidget(const MissedFastingDayWidget&) override { undone_ = false; }

 private:
  // Kept out of the semantics because the card's own label already ends with this reason.
  ui::WidgetPtr missedPrayerOption(const AppLocalizations& l10n, const std::string& reason) {
    return ui::ExcludeSemantics(
        {.child = FastingReasonChip({.label = fastingOptionLabel(l10n, reason), .icon = fastingReasonIcon(reason)})});
  }

  FastingTrackerManager* manager() { return ui::maybeRead<FastingTrackerManager>(context()); }

  // Tests against the page's date, not the present day: a fast made up on the 5th counts as this
  // page's make-up only on the page for the 5th.
  bool didWeMakeUpThisFast() const {
    const auto& a = widget().args;
    return a.fastingDay.dateTimeMadeUp && MissedFastingDayWidget::sameDate(*a.fastingDay.dateTimeMadeUp, a.pageDate);
  }

  bool shouldRemoveCurrentFast() const {
    const auto& a = widget().args;
    return a.fastingDay.isMadeUp && MissedFastingDayWidget::didWeMakeUpAFastToday(a.fastingDays, a.pageDate) &&
           didWeMakeUpThisFast();
  }

  // Returns a copy of the first match in list order, so the result stays usable across the waits
  // that follow even if the widget receives a new list.
  std::optional<FastingDay> findExistingMadeUpFastForToday() const {
    const auto& a = widget().args;
    for (const auto& f : a.fastingDays) {
      if (f.dateTimeMadeUp && MissedFastingDayWidget::sameDate(*f.dateTimeMadeUp, a.pageDate)) return f;
    }
    return std::nullopt;
  }

  // Adds a make-up when nothing blocks it, takes it back when this fast was made up on the page's
  // day, or else moves the day's make-up here. Suppose fast A is made up on this day and B is
  // tapped: the day is blocked, B has nothing to undo, A is found and removed, then B is added. If
  // the day is blocked only because it is missed itself or has a Sunnah fast, nothing is written.
  runtime::Future<void> handleTapAction() {
    auto alive = lifetime();
    FastingTrackerManager* m = manager();
    if (!m) co_return;
    auto a = widget().args;  // the state tested is the one of the tap
    int64_t offset = hijriOffsetOf(context());
    bool blocked = a.isMissedOnPageDay || MissedFastingDayWidget::didWeMakeUpAFastToday(a.fastingDays, a.pageDate) ||
                   a.fastingDay.isMadeUp;
    // Asked only when the checks on the widget's own data leave the day free, which spares the
    // read in the other cases.
    if (!blocked) blocked = co_await m->isSunnahFastSelectedForDay(a.currentDayPage, offset);
    if (alive.expired() || !mounted()) co_return;
    if (!blocked) {
      co_await addMadeUpFastingDay(m, a.fastingDay, a.pageDate);
    } else if (shouldRemoveCurrentFast()) {
      co_await removeMadeUpFastingDay(m, a.fastingDay, true);
    } else if (auto existing = findExistingMadeUpFastForToday()) {
      // The day's make-up moves from the other fast to this one.
      if (co_await removeMadeUpFastingDay(m, *existing, true)) co_await addMadeUpFastingDay(m, a.fastingDay, a.pageDate);
    }
  }

  // The stricter check button: never consults the Sunnah fasts, never moves a make-up.
  runtime::Future<void> onCheckPressed() {
    auto alive = lifetime();
    FastingTrackerManager* m = manager();
    if (!m) co_return;
    // Reads the list again instead of using the widget's copy, so a make-up stored since the last
    // build still blocks a second one.
    auto fresh = co_await m->fastingDays();
    if (alive.expired() || !mounted()) co_return;
    auto a = widget().args;
    bool madeUpToday = MissedFastingDayWidget::didWeMakeUpAFastToday(fresh, a.pageDate);
    // All three conditions must hold: the page's day was not missed itself, no fast is made up on
    // it yet, and this fast is still open.
    if (!a.isMissedOnPageDay && !madeUpToday && !a.fastingDay.isMadeUp) {
      co_await addMadeUpFastingDay(m, a.fastingDay, a.pageDate);
    } else if (a.fastingDay.isMadeUp && madeUpToday && didWeMakeUpThisFast()) {
      // Undone only on the page whose date matches the make-up; on another page a fast already
      // made up falls through to the log line. False means no vibration, unlike the undo from the
      // card.
      co_await removeMadeUpFastingDay(m, a.fastingDay, false);
    } else {
      ZandrelLogger::debug("YOU CANT MAKE UP A FAST TODAY", "DLOG");
    }
  }

  // The event is sent once the make-up is stored; a failed store is logged and changes nothing.
  runtime::Future<bool> addMadeUpFastingDay(FastingTrackerManager* m, FastingDay fast, DateTime pageDate) {
    ZandrelLogger::debug("Adding made up fasting day: " + fast.date.toString());
    ZandrelLogger::debug("Current fasting day: " + pageDate.toString());
    try {
      // The helper takes the fast and the date by value, so they live in the coroutine frame and
      // outlast a rebuild of the card during this wait.
      co_await m->addMadeUpFastingDayTracker(fast, pageDate);
    } catch (...) {
      ZandrelLogger::error("Failed to make up fasting day: " + ui::describeError(std::current_exception()));
      co_return false;
    }
    // Not awaited, so the result goes back to the caller without waiting for the event to be sent.
    runtime::unawaited(AnalyticsService::instance().trackWithMap(AnalyticsEvent::ramadanFastMadeUp,
                                                                 core::Json{{"original_date", fast.date.toIso8601String()},
                                                                            {"made_up_date", pageDate.toIso8601String()},
                                                                            {"reason", fast.reason}}));
    co_return true;
  }

  runtime::Future<bool> removeMadeUpFastingDay(FastingTrackerManager* m, FastingDay fast, bool haptic) {
    auto alive = lifetime();
    bool vibrate = false;
    // The vibration setting is read before the wait, because the context may no longer be usable
    // afterwards. Without a PrayerTimeManager there is no vibration.
    if (auto* prayers = ui::maybeRead<PrayerTimeManager>(context())) vibrate = prayers->vibrateEnabled();
    try {
      co_await m->removeMadeUpFastingDayTracker(fast);
    } catch (...) {
      ZandrelLogger::error("Failed to undo made up fasting day: " + ui::describeError(std::current_exception()));
      // The failure becomes a return value so that moving a make-up can stop before its second
      // step.
      co_return false;
    }
    if (!alive.expired() && mounted()) {
      // When a make-up is moved, the fast removed belongs to another card. The comparison keeps
      // this card's tick from being overridden in that case.
      if (fast == widget().args.fastingDay) setState([&] { undone_ = true; });
      if (haptic && vibrate) ui::HapticFeedback::heavyImpact();
    }
    co_return true;
  }

  bool undone_ = false;  // this fast's make-up was undone; the reloaded list follows
};

}  // namespace

std::unique_ptr<ui::StateBase> MissedFastOptions::createState() const { return std::make_unique<MissedFastOptionsState>(); }
std::unique_ptr<ui::StateBase> MissedFastingDayWidget::createState() const {
  return std::make_unique<MissedFastingDayWidgetState>();
}

// Compares year, month and day after converting both to local time, so the hour plays no part:
// 00:05 and 23:50 on one day match, while 23:50 and 00:05 the next day do not, though only 15
// minutes apart.
bool MissedFastingDayWidget::sameDate(const DateTime& a, const DateTime& b) {
  auto fa = a.toLocal().fields(), fb = b.toLocal().fields();
  return fa.year == fb.year && fa.month == fb.month && fa.day == fb.day;
}

// True as soon as one fast in the list, whichever it is, has a make-up on the page's date; this is
// how the cards hold a day to one make-up. Fasts without a make-up date are passed over, and an
// empty list gives false.
bool MissedFastingDayWidget::didWeMakeUpAFastToday(const std::vector<FastingDay>& fasts, const DateTime& pageDate) {
  for (const auto& f : fasts) {
    if (f.dateTimeMadeUp && sameDate(*f.dateTimeMadeUp, pageDate)) return true;
  }
  return false;
}

}  // namespace tessarin
