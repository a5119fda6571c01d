/*
 * Asks whether the Ramadan moon was sighted, in a bottom sheet and in a banner that leads to it.
 * The sheet's state object holds one of three views, and each answer goes to
 * RamadanMoonSightingService before the view changes or the sheet closes. A yes also stores the
 * Hijri offset the service returns, starts the registered widget refresh and then calls the
 * caller's callback. The handlers are coroutines, so they check after each await that the sheet
 * still exists. The banner keeps no state and only forwards its taps.
 */
#include "tessarin/components/moon_sighting/ramadan_moon_sighting_modal.h"

#include <optional>

#include "runtime/future_utils.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/backend/managers/date_time_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localized_text.h"
#include "tessarin/services/moon_sighting/ramadan_moon_sighting_service.h"
#include "tessarin/utils/calendar/calendar_date_text.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/navigation_state.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/animation/curves.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {
namespace {

// One process-wide slot, created on first use and returned by reference so that the setter and the
// yes handler share it. It is an empty function until setWidgetRefresh is called.
RamadanMoonSightingModal::WidgetRefresh& widgetRefresh() {
  static RamadanMoonSightingModal::WidgetRefresh refresh;
  return refresh;
}

using ModalState = RamadanMoonSightingModal::ModalState;

constexpr ui::Color kWhite{0xFFFFFFFF};
constexpr ui::Color kDim{0x99FFFFFF};

ui::TextStyle poppins(double size, ui::Color color, ui::FontWeight weight = ui::FontWeight::w400) {
  return ui::TextStyle{.color = color, .fontSize = size, .fontWeight = weight, .fontFamily = "Poppins"};
}

// Gives each view a distinct, stable key. build() uses it both to tag the content and to tell
// incoming from outgoing, so two states must never share a string. The last case breaks out to the
// final return, which leaves a return on every path.
std::string stateKey(ModalState s) {
  switch (s) {
    case ModalState::question:
      return "moonSighting.question";
    case ModalState::noFeedback:
      return "moonSighting.noFeedback";
    case ModalState::yesConfirmation:
      break;
  }
  return "moonSighting.yesConfirmation";
}

// Whether the Hijri day at the moment is the next calendar day's (HijriDayAt).
bool eveningNow(ui::BuildContext& context) {
  // Without a prayer time manager above the context the answer is false, so the day is treated as
  // not yet turned.
  auto* prayers = ui::maybeRead<PrayerTimeManager>(context);
  if (!prayers) return false;
  return prayers->hijriDayAt().isEveningOf(core::DateTime::now());
}

// Views are built from state_ alone; the handlers at the end change it through setState.
class RamadanMoonSightingModalState final : public ui::State<RamadanMoonSightingModal> {
 public:
  // The start values are copied once. After that the taps own the state, and a rebuild with
  // another `start` does not reset the view.
  void initState() override {
    state_ = widget().start.state;
    confirmedYear_ = widget().start.confirmedYear;
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    auto media = ui::MediaQuery::of(context);
    // Height between the system insets: a screen of 800 with insets of 40 and 20 leaves 740, so
    // the sheet is at least 740 * 0.65 = 481 high.
    double safeHeight = media.size.height - media.padding.top - media.padding.bottom;
    ui::WidgetPtr content;
    switch (state_) {
      case ModalState::question:
        content = question(l10n);
        break;
      case ModalState::noFeedback:
        content = noFeedback(l10n);
        break;
      case ModalState::yesConfirmation:
        content = yesConfirmation(l10n);
        break;
    }
    // The switcher compares its old and new child by type and key. Without the key, all three
    // views would look like the same widget and be swapped with no animation.
    content = ui::KeyedSubtree(content, ui::Key(stateKey(state_)));
    // Captured by value in the transition builder, which still runs on later animation frames when
    // this build has returned.
    std::string current = stateKey(state_);
    auto switcher = ui::AnimatedSwitcher(
        {.child = content,
         .duration = core::Duration::milliseconds(400),
         .switchInCurve = ui::Curves::easeInOutCubic,
         .switchOutCurve = ui::Curves::easeInOutCubic,
         .transitionBuilder = [current](ui::WidgetPtr child, ui::AnimationPtr<double> animation) -> ui::WidgetPtr {
           // The incoming content comes from the right; the outgoing one (played backwards) leaves to the left.
           bool incoming = child->key == ui::Key(current);
           // An offset of 1 is one full width of the child. The incoming view runs from 1 to 0;
           // the outgoing one has its animation reversed, so it runs from 0 to -1 and fades as it
           // goes.
           ui::Offset from = incoming ? ui::Offset(1, 0) : ui::Offset(-1, 0);
           return ui::SlideTransition(
               {.position = ui::Tween<ui::Offset>(from, ui::Offset(0, 0)).animate(animation),
                .child = ui::FadeTransition({.opacity = animation, .child = child})});
         }});
    // Only the minimum height is set, so the sheet keeps its size between short and long views yet
    // can grow with the text. The clip inside keeps sliding content from being drawn outside the
    // sheet, and the bottom inset is added to the padding so the last link stays above the system
    // bar.
    return ui::ConstrainedBox(
        {.constraints = ui::BoxConstraints(0, ui::kInfinity, safeHeight * 0.65, ui::kInfinity),
         .child = ui::DecoratedBox(
             {.decoration = {.color = ZandrelColor::sheetNavy,
                             .borderRadius = ui::BorderRadius::vertical(ui::Radius::circular(24), {})},
              .child = ui::ClipRect({.child = ui::Padding(
                                         {.padding = ui::EdgeInsets::only(Dimensions::dynamicSizeOf(24), Dimensions::dynamicSizeOf(28),
                                                                          Dimensions::dynamicSizeOf(24),
                                                                          media.padding.bottom + Dimensions::dynamicSizeOf(20)),
                                          .child = switcher})})})});
  }

 private:
  // --- the three states ---

  ui::WidgetPtr question(const AppLocalizations& l10n) {
    // Keeps the part before the underscore: "en_GB" gives "en". With no underscore, find returns
    // npos and substr keeps the whole name.
    std::string language = l10n.localeName.substr(0, l10n.localeName.find('_'));
    // Month 9 of the Hijri year is Ramadan. The language is passed along because upper-casing
    // depends on it; Turkish, for one, has a dotted capital I.
    std::string month = localeUpperCase(hijriMonthName(l10n, 9), language);
    return ui::Column(
        {.children = {ui::Text(month, {.style = poppins(Dimensions::fontSize12(), ZandrelColor::peach, ui::FontWeight::w500),
                                       .textAlign = ui::TextAlign::center}),
                      ui::SizedBox({.height = Dimensions::dynamicSizeOf(10)}),
                      ui::Text(l10n.moonSightingModalQuestion(),
                               {.style = poppins(Dimensions::fontSize26(), kWhite, ui::FontWeight::w500),
                                .textAlign = ui::TextAlign::center}),
                      ui::SizedBox({.height = Dimensions::dynamicSizeOf(10)}),
                      ui::Text(l10n.moonSightingModalCalendarBody(),
                               {.style = poppins(Dimensions::fontSize14(), kDim), .textAlign = ui::TextAlign::center}),
                      picture("finding_crescent.webp"),
                      ui::Row({.children = {ui::Expanded({.child = actionButton(l10n.moonSightingYes(),
                                                                                [this] {
                                                                                  // A tap callback returns nothing while the handler
                                                                                  // returns a future, so the future is handed to
                                                                                  // unawaited with a label. The two other answers do
                                                                                  // the same.
                                                                                  runtime::unawaited(onYesTapped(), "moon sighted");
                                                                                },
                                                                                false, "check_navbar.svg")}),
                                            ui::SizedBox({.width = Dimensions::dynamicSizeOf(12)}),
                                            ui::Expanded({.child = actionButton(l10n.moonSightingNo(),
                                                                                [this] {
                                                                                  runtime::unawaited(onNoTapped(), "moon not sighted");
                                                                                },
                                                                                false, "close_icon.svg")})}}),
                      ui::SizedBox({.height = Dimensions::dynamicSizeOf(14)}),
                      textLink(l10n.moonSightingNotClear(), [this] { runtime::unawaited(onNotClearTapped(), "not clear yet"); })},
         .mainAxisSize = ui::MainAxisSize::min});
  }

  // Shown after a no has been recorded. Its button only closes the sheet, as nothing is left to
  // store.
  ui::WidgetPtr noFeedback(const AppLocalizations& l10n) {
    return ui::Column(
        {.children = {picture("binoculars.webp"),
                      ui::Text(l10n.moonSightingModalAskTomorrow(),
                               {.style = poppins(Dimensions::fontSize26(), kWhite, ui::FontWeight::w500),
                                .textAlign = ui::TextAlign::center}),
                      ui::SizedBox({.height = Dimensions::dynamicSizeOf(24)}),
                      actionButton(l10n.moonSightingClose(), [this] { dismiss(); }, true)},
         .mainAxisSize = ui::MainAxisSize::min});
  }

  ui::WidgetPtr yesConfirmation(const AppLocalizations& l10n) {
    // An empty confirmedYear_ gives a date without a year instead of dereferencing nothing.
    std::string year = confirmedYear_ ? localizedCalendarYear(l10n, *confirmedYear_) : std::string();
    // The day is fixed at 1 and the month at 9, since a confirmed sighting means the first of
    // Ramadan. Only the year comes from the result.
    std::string date = l10n.moonSightingTodayDate(localizedCalendarDecimal(l10n, 1), hijriMonthName(l10n, 9), year);
    auto chip = ui::Container(
        {.padding = ui::EdgeInsets::symmetric(Dimensions::dynamicSizeOf(14), Dimensions::dynamicSizeOf(6)),
         .decoration = ui::BoxDecoration{.border = ui::Border::all(ZandrelColor::peach),
                                         .borderRadius = ui::BorderRadius::circular(40)},
         .child = ui::Text(date, {.style = poppins(Dimensions::fontSize12(), ZandrelColor::peach, ui::FontWeight::w500)})});
    return ui::Column(
        {.children = {picture("simple_moon.webp"),
                      ui::Text(l10n.moonSightingGreeting(),
                               {.style = poppins(Dimensions::fontSize26(), kWhite, ui::FontWeight::w500),
                                .textAlign = ui::TextAlign::center}),
                      ui::SizedBox({.height = Dimensions::dynamicSizeOf(10)}),
                      ui::Text(l10n.moonSightingModalConfirmedBody(),
                               {.style = poppins(Dimensions::fontSize14(), kDim), .textAlign = ui::TextAlign::center}),
                      ui::SizedBox({.height = Dimensions::dynamicSizeOf(16)}),
                      chip,
                      ui::SizedBox({.height = Dimensions::dynamicSizeOf(24)}),
                      actionButton(l10n.moonSightingAlhamdulillah(), [this] { dismiss(); }, true),
                      ui::SizedBox({.height = Dimensions::dynamicSizeOf(14)}),
                      textLink(l10n.moonSightingAdjustDate(), [this] { openHijriCalendarSettings(); })},
         .mainAxisSize = ui::MainAxisSize::min});
  }

  // --- parts ---

  ui::WidgetPtr picture(const std::string& asset) {
    return ui::Padding({.padding = ui::EdgeInsets::symmetric(0, Dimensions::dynamicSizeOf(18)),
                        .child = ImageAssetWidget({.assetName = asset, .height = Dimensions::dynamicSizeOf(150)})});
  }

  // `fullWidth` asks for infinite width, which the parent's constraints cut down to what is
  // available; otherwise the width is left unset. The label is given to Semantics and the children
  // are excluded, so a screen reader announces one button and does not read the text twice.
  ui::WidgetPtr actionButton(const std::string& label, std::function<void()> onTap, bool fullWidth = false,
                             std::optional<std::string> icon = std::nullopt) {
    // The icon is appended after the label, with its gap, so a button without one has no stray
    // space and stays centred.
    ui::WidgetList row{ui::Text(label, {.style = poppins(Dimensions::fontSize15(), ZandrelColor::navy, ui::FontWeight::w600)})};
    if (icon) {
      row.push_back(ui::SizedBox({.width = Dimensions::dynamicSizeOf(8)}));
      double s = Dimensions::dynamicSizeOf(16);
      row.push_back(SVGImage({.assetName = *icon, .color = ZandrelColor::navy, .height = s, .width = s}));
    }
    auto box = ui::Container({.padding = ui::EdgeInsets::symmetric(Dimensions::dynamicSizeOf(16), Dimensions::dynamicSizeOf(14)),
                              .decoration = ui::BoxDecoration{.color = ZandrelColor::coral,
                                                              .borderRadius = ui::BorderRadius::circular(14)},
                              .width = fullWidth ? std::optional<double>(ui::kInfinity) : std::nullopt,
                              .child = ui::Row({.children = std::move(row),
                                                .mainAxisAlignment = ui::MainAxisAlignment::center,
                                                .mainAxisSize = ui::MainAxisSize::min})});
    return ui::GestureDetector(
        {.onTap = onTap,
         .child = ui::Semantics({.label = label, .button = true, .excludeSemantics = true, .child = box})});
  }

  // Center lies outside the gesture detector, so only the text takes taps and not the whole width
  // of the row.
  ui::WidgetPtr textLink(const std::string& label, std::function<void()> onTap) {
    auto text = ui::Text(label, {.style = ui::TextStyle{.color = kDim,
                                                        .fontSize = Dimensions::fontSize13(),
                                                        .fontWeight = ui::FontWeight::w500,
                                                        .fontFamily = "Poppins",
                                                        .decoration = ui::TextDecoration::underline}});
    return ui::Center({.child = ui::GestureDetector(
                           {.onTap = onTap,
                            .child = ui::Semantics({.label = label, .button = true, .excludeSemantics = true, .child = text})})});
  }

  // --- what the taps do ---

  int64_t hijriOffset() {
    // Read without subscribing, because this runs from tap handlers and not from build. With no
    // manager the offset counts as 0.
    auto* dates = ui::maybeRead<DateTimeManager>(context());
    return dates ? dates->hijriOffset() : 0;
  }

  // The order matters: record the sighting, store the offset, start the widget refresh, then show
  // the confirmation and tell the caller. If the service returns no result, nothing after it
  // happens and the question stays on screen.
  runtime::Future<void> onYesTapped() {
    // Taken before the first await, because the sheet can be closed and this object destroyed
    // while the coroutine is suspended.
    auto alive = lifetime();
    // The offset and the evening flag are both read before suspending, so they describe the moment
    // of the tap.
    int64_t offset = hijriOffset();
    bool evening = eveningNow(context());
    auto result = co_await RamadanMoonSightingService::markMoonSighted(offset, evening);
    // expired() has to come before mounted(): mounted() reads this object, which may be gone once
    // the token has expired.
    if (!result || alive.expired() || !mounted()) co_return;
    // The offset is stored and awaited before the refresh below, so that the refresh starts with
    // the new date in place.
    if (auto* dates = ui::maybeRead<DateTimeManager>(context())) co_await dates->setHijriOffset(result->requiredOffset);
    // The second await is another point where the sheet may have closed, so the earlier check no
    // longer holds.
    if (alive.expired() || !mounted()) co_return;
    // An empty function is skipped. The refresh is not awaited, so a slow one cannot delay the
    // confirmation.
    if (const auto& refresh = widgetRefresh()) runtime::unawaited(refresh(context()), "widgets after the moon sighting");
    // Both fields change in one update, so the confirmation is built with its year.
    setState([&] {
      confirmedYear_ = result->hijriYear;
      state_ = ModalState::yesConfirmation;
    });
    // The callback is optional and runs only after a recorded sighting, with the sheet still open.
    if (widget().onMoonSighted) widget().onMoonSighted();
  }

  runtime::Future<void> onNoTapped() {
    auto alive = lifetime();
    // The arguments are evaluated before the coroutine suspends, so context() is used only while
    // the sheet is there. After the await the same check as in the yes handler applies.
    co_await RamadanMoonSightingService::markNoAnsweredToday(hijriOffset(), eveningNow(context()));
    if (alive.expired() || !mounted()) co_return;
    setState([&] { state_ = ModalState::noFeedback; });
  }

  // Records a dismissal for the day and then closes the sheet itself, unlike a no, which moves on
  // to another view.
  runtime::Future<void> onNotClearTapped() {
    auto alive = lifetime();
    co_await RamadanMoonSightingService::markDismissedToday(hijriOffset(), eveningNow(context()));
    // Also prevents a second pop: if the user has already closed the sheet, dismiss() could take
    // away the page beneath it.
    if (alive.expired() || !mounted()) co_return;
    dismiss();
  }

  void openHijriCalendarSettings() {
    // Looked up before dismiss(), since this context belongs to the sheet being removed. The
    // settings are opened after the pop, so the pop cannot take the new page instead of the sheet.
    NavigationState& navigation = NavigationState::of(context());
    dismiss();
    navigation.openHijriDateAdjustment();
  }

  // Pops the top route, so it relies on the sheet being the topmost one when called.
  void dismiss() { ui::Navigator::pop(context()); }

  ModalState state_ = ModalState::question;
  // Set from `start` or by a successful yes; it may be empty in the other views.
  std::optional<int64_t> confirmedYear_;
};

}  // namespace

// Replaces any earlier callback; passing an empty function turns the refresh off.
void RamadanMoonSightingModal::setWidgetRefresh(WidgetRefresh refresh) { widgetRefresh() = std::move(refresh); }

std::unique_ptr<ui::StateBase> RamadanMoonSightingModal::createState() const {
  return std::make_unique<RamadanMoonSightingModalState>();
}

// Completes when the sheet has closed, whatever the answer; a sighting is reported through the
// callback alone. The callback is copied into the builder, which may run more than once. The
// route's own background is transparent and flat so that the rounded navy box is all that shows,
// and scroll control lifts the default height limit, which the 65% minimum could otherwise exceed.
runtime::Future<void> showRamadanMoonSightingModal(ui::BuildContext& context, std::function<void()> onMoonSighted) {
  co_await ui::showModalBottomSheet(
      context, {.builder = [onMoonSighted](ui::BuildContext&) -> ui::WidgetPtr { return RamadanMoonSightingModal(onMoonSighted); },
                .backgroundColor = ui::Color(0x00000000),
                .elevation = 0.0,
                .isScrollControlled = true,
                .routeSettings = {.name = "ramadan_moon_sighting"}});
}

ui::WidgetPtr RamadanMoonSightingBanner::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  // Watched and not just read, so the banner rebuilds when the theme changes. Without a theme
  // manager it uses the day look.
  auto* theme = ui::maybeWatch<ThemeManager>(context);
  bool night = theme && theme->isNight();
  // One value sizes the close box and one inset of the body, so a change here affects both.
  double close = Dimensions::dynamicSizeOf(28);
  auto texts = ui::Column(
      {.children = {ui::Text(l10n.moonSightingBannerTitle(),
                             {.style = poppins(Dimensions::fontSize15(), kWhite, ui::FontWeight::w600)}),
                    ui::SizedBox({.height = Dimensions::dynamicSizeOf(4)}),
                    ui::Text(l10n.moonSightingQuestion(), {.style = poppins(Dimensions::fontSize12(), kDim)})},
       .mainAxisAlignment = ui::MainAxisAlignment::center,
       .mainAxisSize = ui::MainAxisSize::min,
       .crossAxisAlignment = ui::CrossAxisAlignment::start});
  // At night a thin translucent white border is added, which sets the navy card off from a dark
  // background.
  auto body = ui::Container(
      {.padding = ui::EdgeInsets::only(Dimensions::dynamicSizeOf(12), Dimensions::dynamicSizeOf(12), close,
                                       Dimensions::dynamicSizeOf(12)),
       .decoration = ui::BoxDecoration{.color = ZandrelColor::navy,
                                       .border = night ? std::optional<ui::Border>(ui::Border::all(ui::Color(0x33FFFFFF)))
                                                       : std::nullopt,
                                       .borderRadius = ui::BorderRadius::circular(Dimensions::dynamicSizeOf(16))},
       .child = ui::Row({.children = {ImageAssetWidget({.assetName = "finding_crescent.webp",
                                                        .height = Dimensions::dynamicSizeOf(70),
                                                        .width = Dimensions::dynamicSizeOf(96)}),
                                      ui::SizedBox({.width = Dimensions::dynamicSizeOf(12)}),
                                      ui::Expanded({.child = texts})}})});
  // Opaque hit testing makes the whole 28-unit square respond, not just the 12-unit icon. A tap
  // beside the icon would otherwise fall through to the banner and open it.
  auto closeBox = ui::GestureDetector(
      {.onTap = args.onClose,
       .behavior = ui::HitTestBehavior::opaque,
       .child = ui::Semantics(
           {.label = l10n.campaignClose(),
            .button = true,
            .excludeSemantics = true,
            .child = ui::SizedBox({.width = close,
                                   .height = close,
                                   .child = ui::Center({.child = SVGImage({.assetName = "close_icon.svg",
                                                                           .color = ui::Color(0x66FFFFFF),
                                                                           .height = Dimensions::dynamicSizeOf(12),
                                                                           .width = Dimensions::dynamicSizeOf(12)})})})})});
  // The close box comes last, so it is painted on top and is hit first where it overlaps the body.
  // They are siblings, which keeps them two separate buttons for a screen reader. `end` is the
  // right edge in left-to-right text and the left edge in right-to-left; with no Directionality
  // above, left-to-right is used.
  return ui::Stack(
      {.children = {ui::GestureDetector(
                        {.onTap = args.onTap,
                         .child = ui::Semantics({.label = l10n.moonSightingBannerTitle(),
                                                 .hint = l10n.moonSightingQuestion(),
                                                 .button = true,
                                                 .excludeSemantics = true,
                                                 .child = body})}),
                    ui::Positioned::directional({.textDirection = ui::Directionality::maybeOf(context).value_or(ui::TextDirection::ltr),
                                                 .top = 0,
                                                 .end = 0,
                                                 .child = closeBox})}});
}

}  // namespace tessarin
