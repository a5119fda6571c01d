/*
 * Draws the header of the Qibla tab, the troubleshooting sheet behind its information button and
 * the debug sensor strip. The caption, city, auto-pilot badge and information button take `facing`
 * from their caller and colour themselves through one tint function, so they change together.
 * Prayer facts, hooks and the view model are looked up in the context; facts and hooks may be
 * absent, which leaves the city empty and the switch off. User actions leave through the hooks:
 * the switch hands its new value to onAutoPilotChanged, and the support button first builds an
 * address, then closes the sheet, then launches it. Code that runs after a wait tests a lifetime
 * token before it touches a widget state or the navigator.
 */
#include "tessarin/screens/qibla_screen/qibla_header.h"

#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/analytics/settings_toggle_analytics.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/qibla_screen/compass.h"
#include "tessarin/screens/qibla_screen/qibla_screen.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/viewmodels/qibla_viewmodel.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/controls/controls.h"
#include "ui/controls/snack_bar.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

// Used at half opacity for a manual location that has not been refreshed.
const ui::Color kGrey{0xFF9E9E9E};
const ui::Color kDarkBlue{0xFF0B1F3A};

// Scales a design size to the device. Sizes written without it, such as those of the debug strip,
// stay the same on every screen.
double headerSize(double v) { return Dimensions::dynamicSizeOf(v); }
bool large() { return Device::get().isLargeScreen; }

// A missing preference and one stored with another type both count as off, so a bad value cannot
// break a build.
bool manualMode() {
  try {
    return platform::SharedPrefs::instance().getBool("manualMode").value_or(false);
  } catch (const platform::PreferenceTypeError&) {
    return false;
  }
}

// Reads without subscribing: a widget that uses only this is rebuilt by its parent, not by a
// change of the facts. No facts in the context counts as off.
bool inAppAutomatic(ui::BuildContext& context) {
  auto* facts = ui::maybeRead<QiblaPrayerFacts>(context);
  return facts && facts->inAppAutomaticLocationPermission();
}

// Shared by the location caption and the auto-pilot badge, so that the two texts on that row keep
// the same look.
ui::TextStyle captionStyle(ui::Color tint) {
  return ui::TextStyle{.color = tint, .fontSize = large() ? headerSize(16) : headerSize(12), .fontWeight = ui::FontWeight::w200,
                       .letterSpacing = 0.5, .fontFamily = "Poppins"};
}

}  // namespace

// The order of the tests matters. Facing wins with in-app automatic location, or with a manual
// location that was just updated. Facing on a stale manual location is not shown as peach: with
// `full` it gives grey, without it white. For example facing = true, inApp = false and nothing
// just updated fails the first two tests and ends in grey for the city but white for the caption.
ui::Color qiblaHeaderTint(bool facing, bool inApp, bool full) {
  if (facing && inApp) return ZandrelColor::peach;
  if (locationJustUpdated() && !inApp && facing) return ZandrelColor::peach;
  if (full && !locationJustUpdated() && !inApp) return kGrey.withOpacity(0.5);
  return ui::Colors::white;
}

// Works byte by byte, which is sound for UTF-8 because the blank's byte never occurs inside a
// longer character. The blank itself is kept and the hair space, three bytes long, comes after it:
// "Al Ain " has 7 bytes and 2 blanks, so the result has 7 + 2 * 3 = 13 bytes.
std::string qiblaSpacedText(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == ' ') out += "\u200A";
  }
  return out;
}

std::string QiblaLocationText::setLocationIcon(bool inApp) {
  return inApp ? "assets/auto_location_on.svg" : "assets/location_gps.svg";
}

// The tint is asked for without `full`, so this caption never turns grey; a stale manual location
// leaves it white at the row's half opacity.
ui::WidgetPtr QiblaLocationText::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  bool inApp = inAppAutomatic(context);
  ui::Color tint = qiblaHeaderTint(facing, inApp, false);
  // Manual mode takes precedence over the automatic location icon, whatever the in-app setting
  // says.
  ui::WidgetPtr icon = manualMode()
                           ? ui::WidgetPtr(ui::Image("assets/manual_location.png", {.height = headerSize(7) + 3, .color = tint}))
                           : ui::WidgetPtr(ui::Image(setLocationIcon(inApp), {.width = headerSize(20), .height = headerSize(10), .color = tint}));
  // Left out for screen readers because the city pill speaks the same caption together with the
  // city.
  return ui::ExcludeSemantics(
      {.child = ui::Opacity({.opacity = 0.5,
                             .child = ui::Row({.children = {ui::Text(l10n.qiblaLocationCaption(), {.style = captionStyle(tint)}),
                                                            ui::SizedBox({.width = headerSize(5)}), icon},
                                               .mainAxisSize = ui::MainAxisSize::min})})});
}

// Needs a QiblaViewModel in the context, while the prayer facts are optional.
ui::WidgetPtr QiblaCityNameWidget::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  auto& vm = ui::read<QiblaViewModel>(context);
  auto* facts = ui::maybeRead<QiblaPrayerFacts>(context);
  // Subscribes so that a new city or permission redraws the pill. The watch comes only after
  // maybeRead has found the facts, since they may not be provided. The view model is merely read
  // here; the screen watches it and builds this widget again.
  if (facts) ui::watch<QiblaPrayerFacts>(context);
  // Near the Kaaba the localized Makkah name replaces the manager's city. Without facts the name
  // is empty and the pill shows just the trailing blank.
  std::string city = vm.isNearKaaba() ? l10n.makkah() : (facts ? facts->cityName() : std::string());
  ui::Color tint = qiblaHeaderTint(facing, facts && facts->inAppAutomaticLocationPermission(), true);
  // One line that never wraps: a name longer than the pill's maximum width, headerSize(200) +
  // headerSize(26.5), ends in an ellipsis.
  auto text = ui::Text(qiblaSpacedText(city + " "),
                       {.style = ui::TextStyle{.color = tint, .fontSize = large() ? 35 : Dimensions::fontSize30(),
                                               .fontWeight = ui::FontWeight::w600, .letterSpacing = 0.5,
                                               .fontFamily = "Poppins"},
                        .softWrap = false, .overflow = ui::TextOverflow::ellipsis, .maxLines = 1});
  // The pill shows where the user is: it is masked in screen recordings, and screen readers
  // hear the caption and the city without the added spaces.
  return ui::GestureDetector(
      {.onTap = [] {},
       .child = ui::Semantics(
           {.label = l10n.qiblaLocationCaption() + ": " + city,
            .identifier = std::string("session-replay-mask"),
            .excludeSemantics = true,
            .child = ui::Container({.padding = ui::EdgeInsets::symmetric(headerSize(14), headerSize(4)),
                                    .decoration = ui::BoxDecoration{.color = ZandrelColor::navy,
                                                                    .borderRadius = ui::BorderRadius::circular(headerSize(30))},
                                    .constraints = ui::BoxConstraints(0, headerSize(200) + headerSize(26.5), 0, ui::kInfinity),
                                    .child = text})})});
}

// Like the location caption it passes false for `full`, so it is peach or white, never grey.
ui::WidgetPtr AutoPilotText::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  ui::Color tint = qiblaHeaderTint(facing, inAppAutomatic(context), false);
  return ui::Container(
      {.alignment = ui::AlignmentDirectional::topStart(),
       .margin = ui::EdgeInsetsDirectional::only(0, headerSize(14), headerSize(30), 0),
       .child = ui::Opacity({.opacity = 0.5, .child = ui::Text(l10n.autopilotBadge(), {.style = captionStyle(tint)})})});
}

namespace {

// Keeps no copy of the switch position. Each build asks the hooks, so a change that the handler
// refuses or delays leaves the switch showing the real setting.
class AutoPilotQiblaState : public ui::State<AutoPilotQiblaWidget> {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) override {
    auto* hooks = ui::maybeRead<QiblaScreenHooks>(context);
    // The switch follows the manager's auto-pilot, changed here or elsewhere.
    if (ui::maybeRead<QiblaPrayerFacts>(context)) ui::watch<QiblaPrayerFacts>(context);
    // Without hooks, or with the autoPilot hook unset, the switch is drawn as off.
    bool value = hooks && hooks->autoPilot ? hooks->autoPilot() : false;
    auto onChanged = [this, hooks](bool v) {
      // With no handler set a change is dropped here and the switch stays where it was.
      if (!hooks || !hooks->onAutoPilotChanged || !mounted()) return;
      // The handler may wait for sheets and permissions and ask its `mounted` callback long after
      // this state is gone. The callback therefore holds a weak token and tests it before
      // mounted(), because calling through `this` after destruction would be invalid; swapping the
      // two tests would break that.
      std::weak_ptr<void> alive = lifetime();
      runtime::unawaited(hooks->onAutoPilotChanged(this->context(), v,
                                                   [this, alive] { return !alive.expired() && mounted(); }),
                         "auto-pilot switch");
    };
    return AutoPilotSwitch({.value = value, .onChanged = onChanged});
  }
};

}  // namespace

// Stateless: it shows args.value as given, and the owner has to rebuild it with the new value
// after a change.
ui::WidgetPtr AutoPilotSwitch::build(ui::BuildContext& context) const {
  // Wrapped for analytics only when there is both a name and a handler. An empty handler is passed
  // on as it is, so that the wrapper does not turn it into a callable one.
  auto onChanged = args.name.empty() || !args.onChanged ? args.onChanged : SettingsToggleAnalytics::wrap(args.name, args.onChanged);
  // Read by the badge's name above it.
  const auto* l10n = AppLocalizations::of(context);
  // The caller's label comes first, then the badge's localized name. If there are no localizations
  // in the context either, the label stays unset.
  std::optional<std::string> label = args.label;
  if (!label && l10n) label = l10n->autopilotBadge();
  return ui::Semantics({.label = label, .child = ui::Container(
      {.alignment = ui::Alignment::center(),
       .decoration = ui::BoxDecoration{.color = ZandrelColor::navy, .borderRadius = ui::BorderRadius::circular(headerSize(30))},
       .width = headerSize(100),
       .height = headerSize(50) + headerSize(3),
       .child = ui::SizedBox({.width = headerSize(50), .height = headerSize(35),
                              .child = ui::Center({.child = ui::Switch({.value = args.value, .onChanged = onChanged,
                                                                        .activeColor = ZandrelColor::coral})})})})});
}

std::unique_ptr<ui::StateBase> AutoPilotQiblaWidget::createState() const { return std::make_unique<AutoPilotQiblaState>(); }

// Passes true for `full`, so the "i" greys out together with the city when a manual location is
// stale.
ui::WidgetPtr QiblaInformation::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  ui::Color tint = qiblaHeaderTint(facing, inAppAutomatic(context), true);
  ui::BuildContext* ctx = &context;
  auto open = [ctx] {
    runtime::unawaited(AnalyticsService::instance().track(AnalyticsEvent::qiblaInfoIconTapped));
    // The context is a parameter and the lambda captures nothing on purpose: the lambda object is
    // a temporary that is gone once the call returns, so captures would dangle when the coroutine
    // resumes, whereas parameters are kept in its frame. The sheet's own background is transparent
    // and its elevation zero because the panel paints its own rounded one.
    runtime::unawaited([](ui::BuildContext& c) -> runtime::Future<void> {
      co_await ui::showModalBottomSheet(c, {.builder = [](ui::BuildContext&) -> ui::WidgetPtr { return QiblaInformationSheet(); },
                                            .backgroundColor = ui::Color(0x00000000),
                                            .elevation = 0,
                                            .isScrollControlled = true});
    }(*ctx));
  };
  return ui::Semantics(
      {.label = l10n.qiblaInfoButtonLabel(),
       .button = true,
       .excludeSemantics = true,
       .child = ui::GestureDetector(
           {.onTap = open,
            .child = ui::Container(
                {.alignment = ui::Alignment::center(),
                 .decoration = ui::BoxDecoration{.color = ZandrelColor::navy, .shape = ui::BoxShape::circle},
                 .width = headerSize(50),
                 .height = headerSize(50),
                 .child = ui::Text("i", {.style = ui::TextStyle{.color = tint,
                                                                .fontSize = large() ? 28 : Dimensions::fontSize22(),
                                                                .fontWeight = ui::FontWeight::w600,
                                                                .fontFamily = "Poppins"}})})})});
}

ui::WidgetPtr QiblaInformationSheet::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  ui::Size size = ui::MediaQuery::sizeOf(context);
  ui::EdgeInsets pad = ui::MediaQuery::paddingOf(context);
  // Takes 92 % of the height left between the system insets. With a height of 844 and insets of 47
  // and 34 that is 0.92 * 763, about 702. Longer text scrolls inside the panel.
  double height = 0.92 * (size.height - pad.top - pad.bottom);
  ui::Color body = ui::Colors::white.withOpacity(0.7);
  auto style = [&](ui::FontWeight w) {
    return ui::TextStyle{.color = body, .fontSize = Dimensions::fontSize15(), .fontWeight = w, .fontFamily = "Poppins"};
  };
  // One numbered row: the number in a fixed circle and the text in the remaining width, so that
  // long steps wrap beside the number and not under it. The text is a span, which lets a step mix
  // weights, as the fourth does.
  auto step = [&](std::string number, ui::InlineSpanPtr text) -> ui::WidgetPtr {
    return ui::Padding(
        {.padding = ui::EdgeInsets::only(0, headerSize(8), 0, headerSize(8)),
         .child = ui::Row({.children = {ui::Container({.alignment = ui::Alignment::center(),
                                                        .decoration = ui::BoxDecoration{.color = ZandrelColor::navy,
                                                                                        .shape = ui::BoxShape::circle},
                                                        .width = headerSize(28),
                                                        .height = headerSize(28),
                                                        .child = ui::Text(number, {.style = ui::TextStyle{
                                                                                       .color = ui::Colors::white.withOpacity(0.5),
                                                                                       .fontWeight = ui::FontWeight::w500}})}),
                                         ui::SizedBox({.width = headerSize(12)}),
                                         ui::Expanded({.child = ui::Text::rich(text)})}})});
  };

  auto panel = ui::Container(
      {.decoration = ui::BoxDecoration{.color = kDarkBlue,
                                       .borderRadius = ui::BorderRadius::only(ui::Radius::circular(headerSize(24)), ui::Radius::circular(headerSize(24)))},
       .height = height,
       .child = ui::SingleChildScrollView(
           {.padding = ui::EdgeInsets::all(headerSize(24)),
            .child = ui::Column(
                {.children =
                     {ui::Text(l10n.qiblaTroubleshoot(),
                               {.style = ui::TextStyle{.color = ui::Colors::white, .fontSize = 2 * Dimensions::fontSize13(),
                                                       .fontWeight = ui::FontWeight::w600, .fontFamily = "Poppins"},
                                .textAlign = ui::TextAlign::center}),
                      ui::SizedBox({.height = headerSize(20)}),
                      ui::Text::rich(ui::textSpan("", std::nullopt,
                                                  {ui::textSpan(l10n.qiblaTroubleshootInstructions1(), style(ui::FontWeight::w400)),
                                                   ui::textSpan(l10n.warning() + ": ", style(ui::FontWeight::w600)),
                                                   ui::textSpan(l10n.qiblaTroubleshootInstructions2(), style(ui::FontWeight::w400))})),
                      ui::SizedBox({.height = headerSize(16)}),
                      step("1", ui::textSpan(l10n.qiblaTroubleshootStep1(), style(ui::FontWeight::w400))),
                      step("2", ui::textSpan(l10n.qiblaTroubleshootStep2(), style(ui::FontWeight::w400))),
                      step("3", ui::textSpan(l10n.qiblaTroubleshootStep3(), style(ui::FontWeight::w400))),
                      step("4", ui::textSpan("", std::nullopt,
                                             {ui::textSpan(l10n.veryRareCircumstances() + ": ", style(ui::FontWeight::w600)),
                                              ui::textSpan(l10n.qiblaTroubleshootStep4(), style(ui::FontWeight::w400))})),
                      ui::SizedBox({.height = headerSize(24)}),
                      ui::Center({.child = QiblaStillHaveAnIssueButton()})},
                 .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})});
  // The labels name the sheet apart from the tab beneath it, whose own scope carries a different
  // set.
  return ScreenshotScope({.labels = {{"screen", "qibla"}, {"sheet", "qibla_information"}}, .child = panel});
}

namespace {

// Its busy_ flag both swaps the label for a spinner and blocks a second run while the address is
// being built.
class StillHaveAnIssueState : public ui::State<QiblaStillHaveAnIssueButton> {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    ui::WidgetPtr face = busy_ ? ui::WidgetPtr(ui::SizedBox(
                                     {.width = 20, .height = 20,
                                      .child = ui::CircularProgressIndicator({.color = ZandrelColor::navy, .strokeWidth = 2})}))
                               : ui::WidgetPtr(ui::Text(l10n.qiblaStillHaveIssue(),
                                                        {.style = ui::TextStyle{.color = ZandrelColor::navy,
                                                                                .fontSize = Dimensions::fontSize20(),
                                                                                .fontWeight = ui::FontWeight::w600,
                                                                                .fontFamily = "Poppins"}}));
    // The label is set here and the child's semantics are left out, so a screen reader still hears
    // the button's name while the spinner is shown.
    return ui::Semantics(
        {.label = l10n.qiblaStillHaveIssue(),
         .button = true,
         .excludeSemantics = true,
         .child = ui::GestureDetector(
             {.onTap = [this] {
                // Further taps are ignored until run() has cleared the flag.
                if (!busy_) runtime::unawaited(run(), "qibla support form");
              },
              .child = ui::Container({.alignment = ui::Alignment::center(),
                                      .decoration = ui::BoxDecoration{.color = ZandrelColor::peach,
                                                                      .borderRadius = ui::BorderRadius::circular(headerSize(12))},
                                      .width = headerSize(300) + headerSize(35) + headerSize(14),
                                      .height = headerSize(31) + headerSize(20),
                                      .child = face})})});
  }

 private:
  // One at a time; the form opens only when the sheet is still the current route once its
  // address is built.
  runtime::Future<void> run() {
    busy_ = true;
    setState([] {});
    // Everything that needs this widget's context is fetched before the first wait: the user may
    // close the sheet meanwhile, and the context cannot be used then. The error text is also taken
    // now because it is shown after the sheet has gone.
    auto* hooks = ui::maybeRead<QiblaScreenHooks>(context());
    const QiblaViewModel* vm = ui::maybeRead<QiblaViewModel>(context());
    ui::NavigatorState* navigator = ui::Navigator::maybeOf(context());
    // Without a navigator the token is empty and so reads as expired, which makes the tests below
    // return before the null pointer is used.
    std::weak_ptr<void> navigatorAlive = navigator ? navigator->lifetime() : std::weak_ptr<void>();
    std::string failure = AppLocalizations::of(context())->supportFormOpenError();
    ui::ModalRoute* modal = ui::ModalRoute::of(context());
    // Holds a share of the route, so that isCurrent() can still be asked if the sheet was closed
    // during the wait.
    ui::RoutePtr route = modal ? modal->shared_from_this() : nullptr;
    auto alive = lifetime();
    runtime::unawaited(AnalyticsService::instance().track(AnalyticsEvent::qiblaStillHaveAnIssueTapped));
    std::string uri;
    try {
      if (hooks && hooks->buildQiblaFeedbackUri && vm) uri = co_await hooks->buildQiblaFeedbackUri(*vm);
    } catch (...) {
      // A failed build ends the spinner and leaves the sheet open for another try. The error then
      // goes on to the unawaited call that started the run.
      if (!alive.expired() && mounted()) setState([this] { busy_ = false; });
      throw;
    }
    if (!alive.expired() && mounted()) setState([this] { busy_ = false; });
    // Stops when the sheet was closed or something else was opened over it: pop() removes the top
    // route, so without the isCurrent() test it could close the wrong page. The navigator's token
    // is tested before the pointer is used.
    if (navigatorAlive.expired() || !navigator->mounted() || !route || !route->isCurrent()) co_return;
    navigator->pop();
    // A missing launcher counts as a form that did not open and leads to the same message.
    bool opened = hooks && hooks->launchSupportUri ? co_await hooks->launchSupportUri(uri) : false;
    // Launching is a second wait, so the navigator has to be checked again before its context is
    // used.
    if (opened || navigatorAlive.expired() || !navigator->mounted()) co_return;
    // Looked up from the navigator's context because the sheet, and this button with it, has been
    // popped.
    if (auto* messenger = ui::ScaffoldMessenger::maybeOf(navigator->context())) {
      messenger->showSnackBar(ui::SnackBar({.content = ui::Text(failure)}));
    }
  }

  bool busy_ = false;
};

}  // namespace

std::unique_ptr<ui::StateBase> QiblaStillHaveAnIssueButton::createState() const {
  return std::make_unique<StillHaveAnIssueState>();
}

QiblaDebugSensorStrip::QiblaDebugSensorStrip(std::vector<QiblaDebugSensorGroup> groups, std::function<void()> onTap)
    : groups(std::move(groups)), onTap(std::move(onTap)) {}

// Uses fixed sizes: tiles of 142 with gaps of 8 in a strip 105 high. Three groups take 3 * 142 + 2
// * 8 = 442 and scroll sideways when the screen is narrower. With no groups the strip keeps its
// height and stays empty.
ui::WidgetPtr QiblaDebugSensorStrip::build(ui::BuildContext&) const {
  // The value gets the width the label leaves, and both are cut with an ellipsis, so a long
  // reading cannot widen the tile.
  auto line = [](const QiblaDebugSensorValue& v) -> ui::WidgetPtr {
    ui::TextStyle s{.fontSize = 10, .fontWeight = ui::FontWeight::w600};
    ui::TextStyle label = s, value = s;
    label.color = ui::Colors::white.withOpacity(0.52);
    value.color = ui::Colors::white.withOpacity(0.9);
    return ui::Padding(
        {.padding = ui::EdgeInsets::only(0, 1, 0, 0),
         .child = ui::Row({.children = {ui::Text(v.label + " ", {.style = label, .overflow = ui::TextOverflow::ellipsis, .maxLines = 1}),
                                        ui::Expanded({.child = ui::Text(v.value, {.style = value,
                                                                                  .overflow = ui::TextOverflow::ellipsis,
                                                                                  .maxLines = 1})})}})});
  };
  ui::WidgetList tiles;
  for (size_t i = 0; i < groups.size(); ++i) {
    // The gap goes before each tile but the first, so there is none at either end.
    if (i > 0) tiles.push_back(ui::SizedBox({.width = 8}));
    ui::WidgetList rows{ui::Text(groups[i].title,
                                 {.style = ui::TextStyle{.color = ZandrelColor::peach.withOpacity(0.86), .fontSize = 11,
                                                         .fontWeight = ui::FontWeight::w700},
                                  .overflow = ui::TextOverflow::ellipsis, .maxLines = 1}),
                        ui::SizedBox({.height = 5})};
    for (const auto& v : groups[i].values) rows.push_back(line(v));
    // Each tile scrolls its own rows, since a group may have more values than fit in the strip's
    // height.
    tiles.push_back(ui::Container(
        {.padding = ui::EdgeInsets::all(8),
         .decoration = ui::BoxDecoration{.color = ZandrelColor::navy.withOpacity(0.72),
                                         .border = ui::Border::all(ui::Colors::white.withOpacity(0.08), 1),
                                         .borderRadius = ui::BorderRadius::circular(8)},
         .width = 142,
         .child = ui::SingleChildScrollView(
             {.child = ui::Column({.children = std::move(rows), .mainAxisAlignment = ui::MainAxisAlignment::center,
                                   .crossAxisAlignment = ui::CrossAxisAlignment::start})})}));
  }
  // Opaque hit testing makes the gaps between the tiles react to a tap as well.
  return ui::GestureDetector(
      {.onTap = onTap,
       .behavior = ui::HitTestBehavior::opaque,
       .child = ui::SizedBox({.height = 105,
                              .child = ui::SingleChildScrollView({.scrollDirection = ui::Axis::horizontal,
                                                                  .child = ui::Row({.children = std::move(tiles)})})})});
}

}  // namespace tessarin
