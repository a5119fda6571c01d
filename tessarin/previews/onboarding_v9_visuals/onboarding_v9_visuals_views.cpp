/*
 * Draws the v9 onboarding's pictures away from their pages, with the preview supplying the
 * animations they need. An option lambda parses its arguments into locals and passes them to a
 * small builder, whose result previewApp wraps with the chosen language. Pictures held at one
 * point get constant animations, while the reveal and the globe have a stateful widget, because a
 * running controller needs an owner that starts it and disposes of it. Numeric options are
 * range-checked as they are read.
 */
#include "tessarin/previews/onboarding_v9_visuals/onboarding_v9_visuals_views.h"

#include <charconv>

#include "core/errors.h"
#include "runtime/future_utils.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "platform/gazetteer.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_makkah_globe_v9.h"
#include "tessarin/screens/onboarding_kit/onboarding_nav_bar_phone_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_prayer_screen_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_prayer_timelapse_v9.h"
#include "tessarin/screens/onboarding_kit/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_kit/zandrel_icon_v9.h"
#include "ui/animation/curves.h"
#include "ui/widgets/basic.h"

namespace tessarin {

namespace {

// Every glyph in declaration order, six to a row, each drawn on as the page lands.
ui::WidgetPtr glyphGrid() {
  ui::WidgetList icons;
  int i = 0;
  for (ZandrelGlyphV9 g : allZandrelGlyphsV9()) {
    // The first glyph is white, the second peach, and so on; as six is even, each column keeps one
    // colour (glyphs 0 and 6 are both white).
    const ui::Color colour = i++ % 2 ? OnboardingV9Colors::peach : ui::Colors::white;
    icons.push_back(ui::SizedBox(
        {.width = 56,
         .height = 56,
         .child = ui::Center({.child = ZandrelIconV9({.glyph = g, .size = 36, .color = colour,
                                                      .entrance = ZandrelIconEntranceV9::onLanding})})}));
  }
  // The width of 6 * 56 = 336 is what breaks the wrap after six cells, so a new cell size has to
  // be carried over to here.
  return onV9Navy(ui::Padding({.padding = ui::EdgeInsets::symmetric(0, 24),
                           .child = ui::Center({.child = ui::SizedBox({.width = 6 * 56, .child = ui::Wrap({.children = icons})})})}));
}

// Accepts a number only if it fills the whole text and lies within the bounds, both included: for
// 0 to 1439, 12 passes, but 12x and an empty text do not. The range test is a negated condition so
// that nan, which from_chars can parse, is refused as well. The message cuts the bounds to whole
// numbers, which loses nothing for the bounds passed in this code.
double numberOption(const std::string& option, const std::string& text, double low, double high) {
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || !(v >= low && v <= high))
    throw core::ArgumentError(option + " wants a number from " + std::to_string(int(low)) + " to " + std::to_string(int(high)));
  return v;
}

// The sky a page would pick for the moment: night outside Fajr to Isha, the Fajr sky until
// sunrise, else the day's.
TimelapseFrame frameFor(const TimelapseDay& day, double minute, WeatherCondition weather) {
  TimelapseFrame f{.day = day, .minute = minute, .weather = {weather, weather, 0, 0}};
  // Each span includes its start and excludes its end, so the minute of sunrise already counts as
  // day and the minute of Isha as night, where neither weight is set.
  if (minute >= day.of(TimelapsePrayer::fajr) && minute < day.of(TimelapsePrayer::sunrise)) f.fajrWeight = 1;
  else if (minute >= day.of(TimelapsePrayer::sunrise) && minute < day.of(TimelapsePrayer::isha)) f.dayWeight = 1;
  return f;
}

// A mock screen in the phone's frame, scaled to fit the page.
ui::WidgetPtr phone(ui::WidgetPtr screen, ui::Size size) {
  // The inner box lays the screen out at its full design size, such as 402 by 800, and FittedBox
  // scales the result, so the layout does not change with the space available.
  return ui::Padding({.padding = ui::EdgeInsets::all(12),
                      .child = ui::FittedBox({.child = ui::SizedBox({.width = size.width,
                                                                     .height = size.height,
                                                                     .child = onboarding_v9::phoneFrame(std::move(screen))})})});
}

// The reveal on one timeline: the headline types, the countdown flips in, the line runs, the
// rows rise one after another and the sky comes last (the page's own timing comes with it).
class RevealPreview : public ui::StatefulWidget {
 public:
  RevealPreview(TimelapseFrame frame, bool use24h) : frame(std::move(frame)), use24h(use24h) {}
  TimelapseFrame frame;
  bool use24h;
  // The controller's duration, the divisor that turns milliseconds into fractions and the view's
  // default moment all use this value. Parts of the reveal have to end within it.
  static constexpr int kLengthMs = 6000;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// Owns the controller that the parts of the reveal hang on. It is started in initState and only
// read in build, so a rebuild does not restart the reveal.
class RevealPreviewState final : public ui::State<RevealPreview> {
 public:
  void initState() override {
    timeline_ = ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(RevealPreview::kLengthMs)});
    runtime::unawaited(timeline_->forward(), "reveal preview");
  }
  void dispose() override { timeline_->dispose(); }
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    // Turns a window in milliseconds into an Interval of the one timeline: 300 to 1700 of 6000
    // becomes 0.05 to about 0.28. A part stays at 0 before its window and at 1 after it.
    auto part = [this](double fromMs, double toMs) -> ui::AnimationPtr<double> {
      return ui::CurvedAnimation::create(timeline_, std::make_shared<ui::Interval>(fromMs / RevealPreview::kLengthMs, toMs / RevealPreview::kLengthMs));
    };
    OnboardingPrayerRevealV9 reveal{
        .headlineText = [&l10n](const std::string& p, const std::string& c) { return l10n.onboardingCurrentlyPrayerInCity(p, c); },
        .city = "London",
        .use24h = widget().use24h,
        .headline = part(300, 1700),
        .countdown = part(1700, 2500),
        .curve = part(2000, 3800),
        .decor = part(4600, 5600)};
    // Each row takes 600 ms and starts 180 ms after the one before, so neighbours overlap: row 0
    // runs from 2600 to 3200, row 1 from 2780 to 3380. The first rows rise while the curve is
    // still running, until 3800.
    for (size_t i = 0; i < reveal.rows.size(); ++i) reveal.rows[i] = part(2600 + 180.0 * i, 3200 + 180.0 * i);
    return phone(OnboardingPrayerScreenV9({.frame = widget().frame, .screenSize = {402, 800}, .reveal = std::move(reveal)}), {402, 800});
  }

 private:
  ui::AnimationControllerPtr timeline_;
};

std::unique_ptr<ui::StateBase> RevealPreview::createState() const { return std::make_unique<RevealPreviewState>(); }

// The sample day is built from the current time, and minute picks the point in it. use24h reaches
// only the reveal; the still screen does not use it, and has its own width and bottom inset.
ui::WidgetPtr prayerScreen(double minute, WeatherCondition weather, bool reveal, bool use24h) {
  const TimelapseFrame frame = frameFor(onboardingV9LondonDay(core::DateTime::now()), minute, weather);
  if (reveal) return onV9Navy(RevealPreview(frame, use24h));
  return onV9Navy(phone(OnboardingPrayerScreenV9({.frame = frame, .screenSize = {366, 800}, .navBarBottomInset = 10.0}), {366, 800}));
}

// The timelapse held at one sweep value, the weather still clear.
ui::WidgetPtr timelapse(double sweep) {
  return onV9Navy(ui::Padding({.padding = ui::EdgeInsets::all(12),
                           .child = OnboardingPrayerTimelapseV9({.sweep = std::make_shared<ui::AlwaysStoppedAnimation<double>>(sweep),
                                                                 .weather = std::make_shared<ui::AlwaysStoppedAnimation<double>>(0.0)})}));
}

// The location page's globe, 400 design units high, its idle cycle running: without a place it
// sways; with one, the reveal held at `moment` (the city's name from the gazetteer).
class GlobePreview : public ui::StatefulWidget {
 public:
  GlobePreview(std::optional<MakkahRouteV9> route, double moment) : route(std::move(route)), moment(moment) {}
  std::optional<MakkahRouteV9> route;
  double moment;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class GlobePreviewState final : public ui::State<GlobePreview> {
 public:
  void initState() override {
    idle_ = ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(21600)});
    // The cycle repeats without an end, so its future is not waited for and dispose is what stops
    // it.
    runtime::unawaited(idle_->repeat(), "globe preview");
  }
  void dispose() override { idle_->dispose(); }
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    std::optional<std::string> place;
    // The label needs both a route and a gazetteer hit; otherwise place stays empty and the globe
    // is given no place name.
    if (widget().route)
      if (auto near = platform::Gazetteer::nearest(widget().route->lat, widget().route->lng)) place = std::string(near->name);
    return onV9Navy(ui::Column(
        {.children = {ui::SizedBox({.height = onboardingV9Size(400),
                                    .child = OnboardingMakkahGlobeV9({.idle = idle_,
                                                                      .moment = std::make_shared<ui::AlwaysStoppedAnimation<double>>(widget().moment),
                                                                      .spin = std::make_shared<ui::AlwaysStoppedAnimation<double>>(0.0),
                                                                      .makkahLabel = l10n.makkah(),
                                                                      .placeLabel = place,
                                                                      .route = widget().route})})}}));
  }

 private:
  ui::AnimationControllerPtr idle_;
};

std::unique_ptr<ui::StateBase> GlobePreview::createState() const { return std::make_unique<GlobePreviewState>(); }

// The tab page's phone at the foot of a navy page.
ui::WidgetPtr navBarPhone(const OnboardingTabBarChoiceV9& choice) {
  return onV9Navy(ui::Align({.alignment = ui::Alignment::bottomCenter(),
                         .child = ui::Padding({.padding = ui::EdgeInsets::symmetric(24, 0),
                                               .child = OnboardingNavBarPhoneV9(choice, core::Duration::milliseconds(360))})}));
}

}  // namespace

// In the lambdas with options of their own, the callback returns true for an option it has taken
// and false for the rest. readPreviewOptions has a statement to itself so that the captured locals
// are filled before the picture is built from them; within one call the order of arguments would
// not be fixed.
void registerOnboardingV9VisualsViews(ui::raster::RenderRegistry& registry) {
  // The default moment is the draw-on time plus the motion time, when the icons have come to rest.
  // The 1600 in the description is written by hand and has to follow the two constants.
  addPhoneView(registry, "onboarding-glyphs", "every v9 line icon, drawn on and moved as its page lands (--at-ms N, default 1600: at rest)",
      "      --at-ms N  --rtl  --lang CODE\n",
      [](const std::vector<std::string>& args) { return previewApp(glyphGrid(), previewAppOptions(readPreviewOptions(args))); },
      ZandrelIconV9::kDrawOn + ZandrelIconV9::kMotion);

  // The last argument sets the default moment to the end of the reveal's timeline, so a plain
  // --reveal shows the finished screen.
  addPhoneView(registry, "onboarding-prayer-screen",
      "the onboarding's mock prayers screen on a sample London day (--minute M of the day, default 800; --weather CONDITION; "
      "--reveal: the reveal, --at-ms N into it, default its end; --12h: the reveal's 12-hour clock)",
      "      --minute M  --weather clear|partlyCloudy|cloudy|rain|thunderstorms|snow  --reveal  --12h  --at-ms N  --rtl  --lang CODE\n",
      [](const std::vector<std::string>& args) {
    double minute = 800;
    WeatherCondition weather = WeatherCondition::clear;
    bool reveal = false, twelve = false;
    auto lang = readPreviewOptions(args, [&](const std::string& o, const std::function<std::string()>& value) {
      // 1439 is the last whole minute of a day, 24 * 60 - 1; the default of 800 is 13:20.
      if (o == "--minute") minute = numberOption(o, value(), 0, 1439);
      else if (o == "--weather") {
        const std::string v = value();
        auto c = weatherConditionNamed(v);
        if (!c) throw core::ArgumentError("--weather wants a condition such as clear, rain or snow, not " + v);
        weather = *c;
      } else if (o == "--reveal") reveal = true;
      else if (o == "--12h") twelve = true;
      else return false;
      return true;
    });
    return previewApp(prayerScreen(minute, weather, reveal, !twelve), previewAppOptions(lang));
  }, core::Duration::milliseconds(RevealPreview::kLengthMs));

  addPhoneView(registry, "onboarding-timelapse",
      "the welcome page's phone held at a point of its day sweep (--sweep S from 0 to 1, default 0)",
      "      --sweep S  --rtl  --lang CODE\n",
      [](const std::vector<std::string>& args) {
    double sweep = 0;
    auto lang = readPreviewOptions(args, [&](const std::string& o, const std::function<std::string()>& value) {
      if (o != "--sweep") return false;
      sweep = numberOption(o, value(), 0, 1);
      return true;
    });
    return previewApp(timelapse(sweep), previewAppOptions(lang));
  });

  addPhoneView(registry, "makkah-globe",
      "the location page's globe: swaying, or with --lat and --lon the flight to Makkah held at --moment M (0 to 1, default 1)",
      "      --lat D  --lon D  --moment M  --rtl  --lang CODE\n",
      [](const std::vector<std::string>& args) {
    std::optional<double> lat, lon;
    double moment = 1;
    auto lang = readPreviewOptions(args, [&](const std::string& o, const std::function<std::string()>& value) {
      if (o == "--lat") lat = numberOption(o, value(), -90, 90);
      else if (o == "--lon") lon = numberOption(o, value(), -180, 180);
      else if (o == "--moment") moment = numberOption(o, value(), 0, 1);
      else return false;
      return true;
    });
    // One coordinate alone cannot make a route. Both are optionals, so a typed 0, such as the
    // equator, is told apart from an option left out, and testing lat alone is enough afterwards.
    if (lat.has_value() != lon.has_value()) throw core::ArgumentError("--lat and --lon go together");
    std::optional<MakkahRouteV9> route;
    if (lat) route = MakkahRouteV9(*lat, *lon);
    return previewApp(GlobePreview(route, moment), previewAppOptions(lang));
  });

  addPhoneView(registry, "onboarding-nav-bar-phone",
      "the v9 tab page's phone with a chosen tab bar (--tabs T,... of prayer, qibla, ramadan, tracker, quran_reader, "
                    "quran_habit_builder, tasbih, settings; default the initial choice)",
      "      --tabs T,...  --rtl  --lang CODE\n",
      [](const std::vector<std::string>& args) {
    OnboardingTabBarChoiceV9 choice = OnboardingTabBarChoiceV9::initial();
    auto lang = readPreviewOptions(args, [&](const std::string& o, const std::function<std::string()>& value) {
      if (o != "--tabs") return false;
      const std::string v = value();
      std::vector<OnboardingTabV9> tabs;
      // Splits at the commas; the <= lets an empty text or a trailing comma reach
      // parseOnboardingTabV9 as an empty name. For prayer,qibla the size is 12, so at goes 0, 7,
      // 13 and the loop ends. When no comma is left, min turns npos into the size.
      for (size_t at = 0; at <= v.size();) {
        const size_t comma = std::min(v.find(',', at), v.size());
        const std::string name = v.substr(at, comma - at);
        auto tab = parseOnboardingTabV9(name);
        if (!tab) throw core::ArgumentError("--tabs: no tab named \"" + name + "\"");
        tabs.push_back(*tab);
        at = comma + 1;
      }
      choice = OnboardingTabBarChoiceV9(tabs, true);
      // Counted on the finished choice and not on the typed list, because the fixed tabs take
      // places too.
      if (choice.tabs().size() > OnboardingTabBarChoiceV9::kMaxTabs) throw core::ArgumentError("--tabs: at most five tabs, the fixed ones included");
      return true;
    });
    return previewApp(navBarPhone(choice), previewAppOptions(lang));
  });
}

}  // namespace tessarin
