/*
 * Embeds the platform's map view and keeps it in step with the widget's arguments. The first state
 * travels as creation parameters; once the host reports the view, a method channel is opened and
 * carries the theme and the pins or the single mosque, and later argument changes become separate
 * calls on it. Calls made before the channel exists are dropped, so onCreated sends the current
 * arguments itself. In the other direction the host reports pin taps, dropped pins and direction
 * requests; the last opens a sheet that hands the destination to Apple Maps or Google Maps.
 */
#include "tessarin/components/masjid/masjid_map_view.h"

#include <algorithm>
#include <any>
#include <charconv>

#include "core/json.h"
#include "runtime/future_utils.h"
#include "platform/channels.h"
#include "platform/url_launcher.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/frames.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/widgets/zandrel_text_styles.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/platform_view.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

// An opaque white, 0xFFFFFFFF, is 4294967295 and would not fit a signed 32-bit number, so colours
// travel as 64-bit integers.
core::Json argb(ui::Color c) { return static_cast<int64_t>(c.value()); }
// An unset value is sent as JSON null, so its key is present in the message either way.
core::Json argbOrNull(std::optional<ui::Color> c) { return c ? argb(*c) : core::Json(); }
core::Json orNull(std::optional<double> v) { return v ? core::Json(*v) : core::Json(); }

// to_chars writes the fewest digits that read back as the same double and ignores the locale. A
// decimal comma would break the "lat,lng" pair in the map addresses. The shortest form of a double
// takes at most 24 characters, so the buffer is large enough.
std::string shortest(double v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Compares ids in order, so the same pins in another order count as a new list, while a changed
// name under the same id does not.
bool samePins(const std::vector<MasjidSummary>& a, const std::vector<MasjidSummary>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].id != b[i].id) return false;
  return true;
}

// Covers the arguments that themeArguments() reads. One added there has to be added here as well,
// or a change to it alone would not send "setTheme".
bool sameTheme(const MasjidMapView::Args& a, const MasjidMapView::Args& b) {
  return a.isNight == b.isNight && a.fadeTo == b.fadeTo && a.fadeHeight == b.fadeHeight &&
         a.pillBackground == b.pillBackground && a.pillForeground == b.pillForeground && a.pinColor == b.pinColor &&
         a.pinGlyphColor == b.pinGlyphColor;
}

// The pin's name: the mosque's own, title-cased when written all in capitals.
std::string pinName(const MasjidSummary& m) { return m.displayName(); }

class MasjidMapViewState : public ui::State<MasjidMapView> {
 public:
  void initState() override { popInPending_ = widget().args.popInTrigger; }

  // Compares the old and new arguments and sends only the difference. The order matters: the
  // pop-in flag is raised first so that sendPins() in the same update carries it, and the content
  // is cleared or replaced before reset, route and frame calls refer to it.
  void didUpdateWidget(const MasjidMapView& oldWidget) override {
    const auto& o = oldWidget.args;
    const auto& a = widget().args;
    // Only the change from off to on counts; a trigger that stays on does not ask for another
    // pop-in.
    if (!o.popInTrigger && a.popInTrigger) popInPending_ = true;
    bool cleared = false;
    // Clears when the last pin goes, or when the single mosque goes and there are no pins to show
    // instead.
    if ((a.pins.empty() && !o.pins.empty()) || (a.pins.empty() && o.masjid && !a.masjid)) {
      send("clearMosque");
      cleared = true;
    } else if (!a.pins.empty() && !samePins(a.pins, o.pins)) {
      // The new list carries the selected index with it, so the separate "selectMosque" call is
      // needed only when the pins stayed the same.
      sendPins();
    } else if (!a.pins.empty() && a.selectedPin != o.selectedPin) {
      send("selectMosque", {{"index", a.selectedPin}});
    }
    // The token's value has no meaning, only that it differs from the last one. A map cleared in
    // this same update is not reset as well.
    if (a.masjid && !cleared && a.resetToken != o.resetToken) send("reset");
    if (!a.pins.empty()) {
      // Pins take precedence over the single mosque here, as they do in onCreated(). The route is
      // requested only when showRoute turns on; turning it off sends nothing.
      if (a.showRoute && !o.showRoute) send("showRoute");
    } else if (a.masjid && !o.masjid) {
      sendMosque();
    } else if (a.masjid && o.masjid && a.masjid->id == o.masjid->id && a.showRoute && !o.showRoute) {
      send("showRoute");
    }
    // Sent when a place to frame first appears and no mosque is shown.
    if (!a.masjid && a.frameMasjid && !o.frameMasjid) send("frame", {{"lat", a.frameMasjid->lat}, {"lng", a.frameMasjid->lng}});
    if (a.touchTop != o.touchTop || a.touchBottom != o.touchBottom)
      send("setTouchInsets", {{"touchTop", a.touchTop}, {"touchBottom", a.touchBottom}});
    if (!sameTheme(a, o)) send("setTheme", MasjidMapView::themeArguments(a));
  }

  void dispose() override {
    // The handler points back to this state, so it is taken off the channel before the state goes
    // away.
    if (channel_) channel_->setMethodCallHandler(nullptr);
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& a = widget().args;
    const auto* l10n = AppLocalizations::of(context);
    // The text "{duration}" is passed in where a real duration would go, so the host receives the
    // translated sentence with a gap it can fill for each route. The call also sets
    // framedOnCreate_, which onCreated() reads later.
    auto params = std::make_shared<core::Json>(MasjidMapView::creationParams(
        a, framedOnCreate_, l10n->masjidWalkTime("{duration}"), l10n->masjidDriveTime("{duration}"), l10n->min(),
        l10n->hr()));
    ui::WidgetPtr view = ui::PlatformView({.viewType = MasjidMapView::kViewType,
                                           .creationParams = params,
                                           .onPlatformViewCreated = [this](int id) { onCreated(id); },
                                           .eagerGestures = true});
    std::string label = a.masjid ? l10n->masjidMapLabel(a.masjid->displayName()) : l10n->masjidMapLabelUser();
    ui::WidgetPtr clipped = ui::Semantics(
        {.label = label, .image = true, .container = true,
         .child = ui::ClipRect({.child = ui::Stack({.children = {ui::Positioned::fill(view)}})})});
    // With fillParent the height argument is ignored; otherwise a missing height becomes a scaled
    // 200.
    if (a.fillParent) return ui::SizedBox::expand(clipped);
    return ui::SizedBox({.height = a.height.value_or(Dimensions::dynamicSizeOf(200)), .child = clipped});
  }

 private:
  void onCreated(int id) {
    // Each view has a channel of its own, named by type and id: a view with id 7 gets the view
    // type followed by "_7".
    channel_.emplace(std::string(MasjidMapView::kViewType) + "_" + std::to_string(id));
    auto alive = lifetime();
    channel_->setMethodCallHandler(platform::syncHandler([this, alive](const platform::MethodCall& call) -> core::Json {
      // The lifetime handle is tested first because mounted() itself reads this state, which may
      // be gone when a late call arrives. Every call is answered with null, handled or not.
      if (!alive.expired() && mounted()) onHostCall(call);
      return nullptr;
    }));
    const auto& a = widget().args;
    // The theme goes out ahead of the content, so pins and route are drawn after their colours are
    // known to the host.
    send("setTheme", MasjidMapView::themeArguments(a));
    if (!a.pins.empty()) {
      sendPins();
      return;
    }
    if (!a.masjid) {
      // When the frame already went out with the creation parameters, sending it again would be a
      // repeat, so the flag holds it back.
      if (a.frameMasjid && !framedOnCreate_) send("frame", {{"lat", a.frameMasjid->lat}, {"lng", a.frameMasjid->lng}});
      return;
    }
    sendMosque();
  }

  void onHostCall(const platform::MethodCall& call) {
    const auto& a = widget().args;
    const core::Json& args = call.arguments();
    if (call.method() == "openDirections") {
      openDirections(args);
    } else if (call.method() == "selectMosque") {
      // The type is checked before get<int>() because a wrong type would throw. A call with a
      // missing or non-integer index, or without a listener, is dropped.
      if (args.is_object() && args.contains("index") && args["index"].is_number_integer() && a.onSelectMosque)
        a.onSelectMosque(args["index"].get<int>());
    } else if (call.method() == "pinsDropped") {
      if (args.is_object() && args.contains("count") && args["count"].is_number_integer() && args.contains("total") &&
          args["total"].is_number_integer() && a.onPinsDropped)
        a.onPinsDropped(args["count"].get<int>(), args["total"].get<int>());
    }
    // "problem" and anything else: accepted and ignored.
  }

  void openDirections(const core::Json& args) {
    const auto& a = widget().args;
    // The single mosque comes first here, and only without one is the selected pin used.
    std::optional<MasjidSummary> target = a.masjid;
    // The index is held inside the list: with 3 pins, 5 becomes 2 and -1 becomes 0. The test for
    // an empty list has to come first, since clamp is undefined when its upper bound, here -1,
    // lies below the lower one.
    if (!target && !a.pins.empty())
      target = a.pins[std::clamp(a.selectedPin, 0, static_cast<int>(a.pins.size()) - 1)];
    if (!target || !mounted()) return;
    // Anything other than the string "walking" means driving, including a call without arguments.
    bool walking = args.is_object() && args.contains("mode") && args["mode"].is_string() && args["mode"] == "walking";
    ZandrelHaptics::medium(context());
    runtime::unawaited(DirectionsSheet::show(context(), *target, walking ? DirectionsMode::walking : DirectionsMode::driving),
                       "directions sheet");
  }

  // The host names a pin by its index in both directions, so the list must go out in the order of
  // args.pins.
  void sendPins() {
    const auto& a = widget().args;
    core::Json mosques = core::Json::array();
    for (const auto& p : a.pins)
      mosques.push_back({{"lat", p.lat}, {"lng", p.lng}, {"name", pinName(p)}, {"address", p.addressLine()}});
    send("setMosques", {{"mosques", mosques}, {"selected", a.selectedPin}, {"showRoute", a.showRoute}, {"focus", a.focus},
                        {"popIn", popInPending_}});
    // The request is used up by one list; the next goes out with popIn false unless the trigger
    // turns on again.
    popInPending_ = false;
  }

  // Dereferences the mosque without a check, so callers make sure that one is set.
  void sendMosque() {
    const auto& m = *widget().args.masjid;
    send("setMosque", {{"lat", m.lat}, {"lng", m.lng}, {"name", m.displayName()}, {"address", m.addressLine()},
                       {"showRoute", widget().args.showRoute}, {"focus", widget().args.focus}});
  }

  void send(const std::string& method, core::Json args = nullptr) {
    if (!channel_) return;  // the host has not made the view yet
    // Nobody waits for the answer. The call is wrapped so that an error from the host ends in
    // ignoreFailure() and does not reach the widget.
    auto call = channel_->invokeMethod(method, std::move(args));
    runtime::unawaited(ignoreFailure(std::move(call)), "masjid map call");
  }
  // Takes the future by value: the coroutine then owns it while it waits, after send() has
  // returned.
  static runtime::Future<void> ignoreFailure(runtime::Future<core::Json> call) {
    try {
      co_await call;
    } catch (const std::exception&) {
      // The map keeps its last state.
    }
  }

  std::optional<platform::MethodChannel> channel_;
  bool framedOnCreate_ = false, popInPending_ = false;
};


// One row of the directions sheet. The semantics node hides its children, so it repeats the label
// and the tap callback itself; without them a screen reader would find neither. The row grows with
// the screen scale but is never lower than 48.
class MapOption : public ui::StatelessWidget {
 public:
  MapOption(std::string label, std::string glyph, std::function<void()> onTap, ui::Key key)
      : ui::StatelessWidget(std::move(key)), label_(std::move(label)), glyph_(std::move(glyph)), onTap_(std::move(onTap)) {}
  ui::WidgetPtr build(ui::BuildContext&) const override {
    ui::TextStyle white{.color = ui::Color(0xFFFFFFFF), .fontSize = 14, .fontWeight = ui::FontWeight::w600,
                        .height = 1.25, .fontFamily = "Poppins"};
    return ui::Semantics(
        {.label = label_, .button = true, .onTap = onTap_, .container = true, .excludeSemantics = true,
         .child = ui::GestureDetector(
             {.onTap = onTap_,
              .behavior = ui::HitTestBehavior::opaque,
              .child = ui::Container(
                  {.padding = ui::EdgeInsets::symmetric(16, 14),
                   .decoration = ui::BoxDecoration{.color = ZandrelColor::navy, .border = ui::Border::all(ZandrelColor::navy, 2),
                                                   .borderRadius = ui::BorderRadius::circular(8)},
                   .constraints = ui::BoxConstraints(0, ui::kInfinity, std::max(48.0, Dimensions::dynamicSizeOf(58)), ui::kInfinity),
                   .child = ui::Row({.children = {ui::SizedBox({.width = 24, .child = ui::Center({.child = ui::Text(
                                                                                  glyph_, {.style = ui::TextStyle{.color = ui::Color(0xFFFFFFFF), .fontSize = 20}})})}),
                                                  ui::SizedBox({.width = 14}),
                                                  ui::Expanded({.child = ui::Text(label_, {.style = white})}),
                                                  ui::Text("\u203A", {.style = ui::TextStyle{.color = ui::Color(0x66FFFFFF), .fontSize = 14}})}})})})});
  }

 private:
  std::string label_, glyph_;
  std::function<void()> onTap_;
};

// The mosque is taken by value because the coroutine outlives the sheet that started it. The
// context is used only before the first co_await: the sheet is popped there, so the context may no
// longer exist when the launch returns.
runtime::Future<void> openApp(ui::BuildContext& context, MasjidSummary m, DirectionsMode mode, bool apple) {
  core::Json props = m.analyticsProps();
  props["map_app"] = apple ? "apple" : "google";
  runtime::unawaited(AnalyticsService::instance().trackWithMap(AnalyticsEvent::masjidDirectionsAppChosen, props));
  ui::Navigator::maybePop(context);
  std::string url = apple ? DirectionsSheet::appleMapsUrl(m, mode) : DirectionsSheet::googleMapsUrl(m, mode);
  try {
    // A launch can fail in two ways, by returning false or by throwing. Both end as a warning in
    // the log, and the sheet stays closed.
    bool opened = co_await platform::UrlLauncher::instance().launch(url, platform::LaunchMode::externalApplication);
    if (!opened) ZandrelLogger::warning("Could not open directions: the launcher refused " + url);
  } catch (const std::exception& e) {
    ZandrelLogger::warning(std::string("Could not open directions: ") + e.what());
  }
}

}  // namespace

// Shared by the creation parameters and the "setTheme" call, so both use the same keys and
// defaults. A missing fade height is filled in here with a scaled 120, while missing colours stay
// null.
core::Json MasjidMapView::themeArguments(const Args& a) {
  return {{"isNight", a.isNight},
          {"fadeTo", argbOrNull(a.fadeTo)},
          {"fadeHeight", a.fadeHeight.value_or(Dimensions::dynamicSizeOf(120))},
          {"pillBackground", argb(a.pillBackground)},
          {"pillForeground", argb(a.pillForeground)},
          {"pinColor", argb(a.pinColor)},
          {"pinGlyphColor", argbOrNull(a.pinGlyphColor)},
          {"problemColor", nullptr}};
}

// Builds the full set of parameters for a new view. framedOnCreate is a result: it tells the
// caller whether the frame position is already included, so that it is not sent a second time.
core::Json MasjidMapView::creationParams(const Args& a, bool& framedOnCreate, const std::string& walkLabel,
                                         const std::string& driveLabel, const std::string& unitMin,
                                         const std::string& unitHr) {
  core::Json p = themeArguments(a);
  p["unitMin"] = unitMin;
  p["unitHr"] = unitHr;
  p["walkLabel"] = walkLabel;
  p["driveLabel"] = driveLabel;
  // With pins present the single-mosque fields stay null even if a mosque is set; the pins
  // themselves follow through "setMosques" once the view exists.
  bool one = a.pins.empty() && a.masjid;
  p["lat"] = one ? core::Json(a.masjid->lat) : core::Json();
  p["lng"] = one ? core::Json(a.masjid->lng) : core::Json();
  p["name"] = one ? core::Json(a.masjid->displayName()) : core::Json();
  p["address"] = one ? core::Json(a.masjid->addressLine()) : core::Json();
  p["focus"] = a.focus;
  p["userLat"] = a.userPosition ? core::Json(a.userPosition->first) : core::Json();
  p["userLng"] = a.userPosition ? core::Json(a.userPosition->second) : core::Json();
  p["controlsTopInset"] = orNull(a.controlsTopInset);
  p["fitBottomInset"] = orNull(a.fitBottomInset);
  p["touchTop"] = a.touchTop;
  p["touchBottom"] = a.touchBottom;
  p["controlsCenterY"] = orNull(a.controlsCenterY);
  p["showsDirectionsControl"] = a.showsDirectionsControl;
  p["revealOnRender"] = a.revealOnRender;
  // The frame is included only for a map that reveals itself on rendering and has no mosque of its
  // own to centre on.
  framedOnCreate = a.revealOnRender && !a.masjid && a.frameMasjid;
  if (framedOnCreate) {
    p["frameLat"] = a.frameMasjid->lat;
    p["frameLng"] = a.frameMasjid->lng;
  }
  return p;
}

std::unique_ptr<ui::StateBase> MasjidMapView::createState() const { return std::make_unique<MasjidMapViewState>(); }

// A walking route to 51.5, -0.12 ends in "daddr=51.5,-0.12&dirflg=w"; driving puts "d" there.
std::string DirectionsSheet::appleMapsUrl(const MasjidSummary& m, DirectionsMode mode) {
  return "https://maps.apple.com/?daddr=" + shortest(m.lat) + "," + shortest(m.lng) +
         "&dirflg=" + (mode == DirectionsMode::walking ? "w" : "d");
}

// Google spells the mode out as "walking" or "driving", and api=1 is required by this form of the
// address.
std::string DirectionsSheet::googleMapsUrl(const MasjidSummary& m, DirectionsMode mode) {
  return "https://www.google.com/maps/dir/?api=1&destination=" + shortest(m.lat) + "," + shortest(m.lng) +
         "&travelmode=" + (mode == DirectionsMode::walking ? "walking" : "driving");
}

runtime::Future<void> DirectionsSheet::show(ui::BuildContext& context, MasjidSummary masjid, DirectionsMode mode) {
  core::Json props = masjid.analyticsProps();
  props["mode"] = mode == DirectionsMode::walking ? "walking" : "driving";
  runtime::unawaited(AnalyticsService::instance().trackWithMap(AnalyticsEvent::masjidDirectionsOpened, props));
  // The builder holds its own copies of mosque and mode, since it can run again for a rebuild long
  // after the caller's objects are gone.
  auto opening = ui::showModalBottomSheet(
      context, {.builder = [masjid, mode](ui::BuildContext&) { return DirectionsSheet({.masjid = masjid, .mode = mode}); },
                .backgroundColor = ui::Color(0x00000000),
                .elevation = 0.0,
                .isScrollControlled = true,
                .routeSettings = {.name = "masjid_directions"}});
  // The returned future stays open as long as the sheet does, so callers that do not want to wait
  // for it to close must detach it, as openDirections() does.
  co_await opening;
}

ui::WidgetPtr DirectionsSheet::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  MasjidSummary m = args.masjid;
  DirectionsMode mode = args.mode;
  // Works in two steps: open(true) picks the app and returns a function that still needs a
  // context. Mosque and mode are copied in because the taps come after build has returned.
  auto open = [m, mode](bool apple) {
    return [m, mode, apple](ui::BuildContext& c) { runtime::unawaited(openApp(c, m, mode, apple), "directions"); };
  };
  // The builder supplies a context from inside the sheet, so the pop in openApp() acts on the
  // navigator that holds the sheet.
  ui::WidgetPtr body = ui::Builder([open, &l10n](ui::BuildContext& c) -> ui::WidgetPtr {
    ui::BuildContext* ctx = &c;
    return ui::Padding(
        {.padding = ui::EdgeInsets::symmetric(30, 0),
         .child = ui::Column({.children = {MapOption(l10n.masjidDirectionsAppleMaps(), "\U0001F5FA",
                                                     [open, ctx] { open(true)(*ctx); }, ui::Key("directions_apple")),
                                           ui::SizedBox({.height = 10}),
                                           MapOption(l10n.masjidDirectionsGoogleMaps(), "\U0001F310",
                                                     [open, ctx] { open(false)(*ctx); }, ui::Key("directions_google"))},
                              .mainAxisSize = ui::MainAxisSize::min})});
  });
  return ScreenshotScope({.labels = {{"sheet", "directions"}},
                          .child = BottomSheetWidget({.body = body,
                                                      .title = l10n.masjidDirectionsTitle(),
                                                      .description = m.addressLine(),
                                                      .heightRatio = 0.38,
                                                      .centerHeader = true,
                                                      .key = ui::Key("directions_sheet")})});
}

// The tap area is at least 44 by 44 while the painted pill may be smaller. The centre factors of
// 1.0 keep the area from growing beyond that or the pill's own size, and the opaque hit test makes
// the empty margin around the pill respond too.
ui::WidgetPtr MasjidMapPill::build(ui::BuildContext&) const {
  return ui::Semantics(
      {.label = args.label, .button = true, .onTap = args.onTap, .container = true, .excludeSemantics = true,
       .child = ui::GestureDetector(
           {.onTap = args.onTap,
            .behavior = ui::HitTestBehavior::opaque,
            .child = ui::ConstrainedBox(
                {.constraints = ui::BoxConstraints(44, ui::kInfinity, 44, ui::kInfinity),
                 .child = ui::Center(
                     {.widthFactor = 1.0, .heightFactor = 1.0,
                      .child = ui::Container(
                          {.padding = ui::EdgeInsets::symmetric(14, 7),
                           .decoration = ui::BoxDecoration{.color = args.background, .borderRadius = ui::BorderRadius::circular(20)},
                           .child = ui::Text(args.label, {.style = ui::TextStyle{.color = args.foreground, .fontSize = 15,
                                                                                .fontWeight = ui::FontWeight::w600,
                                                                                .fontFamily = "Poppins"},
                                                          .maxLines = 1})})})})})});
}

// Lays the map out larger than the header, 160 above its top and 36 below its bottom, and corrects
// the control positions for that offset.
ui::WidgetPtr MasjidMapHeader::build(ui::BuildContext& context) const {
  const auto& a = args;
  double top = ui::MediaQuery::paddingOf(context).top;
  ui::Color fg = a.isNight ? ui::Color(0xFFFFFFFF) : ZandrelColor::navy;
  return ui::LayoutBuilder([a, top, fg](ui::BuildContext&, const ui::BoxConstraints& c) -> ui::WidgetPtr {
    std::optional<double> centerY;
    // The middle between the top safe area and the header's bottom, moved by 160 because the map
    // counts from its own higher edge. With top 40 and height 400 that is 220 + 160 = 380. An
    // unbounded height has no middle, so the value stays unset.
    if (c.hasBoundedHeight()) centerY = (top + c.maxHeight) / 2 + 160;
    // The stack must not clip, or the parts of the map beyond the header would be cut off. The
    // controls' top inset adds the same 160 plus a gap of 12: with top 40 it is 212.
    return ui::Stack(
        {.children = {ui::Positioned(
             {.left = 0, .top = -160, .right = 0, .bottom = -36,
              .child = MasjidMapView({.masjid = a.masjid,
                                      .pins = a.pins,
                                      .selectedPin = a.selectedPin,
                                      .onSelectMosque = a.onSelectMosque,
                                      .frameMasjid = a.frameMasjid,
                                      .showRoute = a.showRoute,
                                      .resetToken = a.resetToken,
                                      .userPosition = a.userPosition,
                                      .isNight = a.isNight,
                                      .fadeTo = a.fadeTo,
                                      .fadeHeight = a.isNight ? 170.0 : 130.0,
                                      .pillBackground = MasjidMapHeader::pillBackground(a.isNight),
                                      .pillForeground = fg,
                                      .pinColor = a.isNight ? ui::Color(0xFFFFFFFF) : ZandrelColor::sheetNavy,
                                      .pinGlyphColor = a.isNight ? std::optional(ZandrelColor::navy) : std::nullopt,
                                      .controlsTopInset = top + 160 + 12,
                                      .controlsCenterY = centerY,
                                      .showsDirectionsControl = true,
                                      .fillParent = true,
                                      .key = ui::Key("masjid_map")})})},
         .clipBehavior = ui::Clip::none});
  });
}

}  // namespace tessarin
