/*
 * Runs a practice prayer tracker: a plain model, `TrackerDemo`, holds ticks, setting, period mode
 * and coaching, and the page state redraws from it after changes made inside `setState`. The first
 * `didChangeDependencies` resolves the live window and builds the model; `play` then starts the
 * entrance, which arms the coach tag. Ticks travel from a ring to the model, and a ring's
 * completion callback launches motes that hold back the badge's fill until they land. The list's
 * gaps and the floating tag share one `CoachPlacement` per build, so the room opened matches where
 * the tag goes.
 */
#include "tessarin/screens/onboarding_v9/pages/onboarding_tracker_page_v9.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "runtime/timer.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_question_key.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_footer_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_text_entrances_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_v9/icons/zandrel_icon_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_tracker_parts_v9.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/animation/curves.h"
#include "ui/controls/controls.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/layer_link.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/overlay.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

namespace onboarding_v9 {

// --- the model ---

void TrackerDemo::toggle(TrackerPrayer p) {
  // `erase` returns how many it removed, so it both tests and unticks. Unticking the live prayer
  // puts its setting back to solo, so a later tick starts from solo again.
  if (marked_.erase(p)) {
    if (p == live_) setting_ = TrackerSetting::solo;
  } else {
    marked_.insert(p);
  }
  // Runs after the change above. Touching another prayer while the live one is ticked counts as
  // passing over the setting question: with asr live and ticked, tapping fajr makes `settingTag`
  // false and the coach moves on to `next`.
  if (p != live_ && marked_.contains(live_)) decided_ = true;
}

// The result tells the page whether to play its haptic. Tapping the pill that is already selected
// returns false but still sets `decided_`, so accepting solo with a tap also ends the setting tag.
bool TrackerDemo::choose(TrackerSetting s) {
  decided_ = true;
  if (s == setting_) return false;
  setting_ = s;
  return true;
}

// Outside the period the call is ignored, which covers a ring callback that arrives after the
// switch has gone back.
void TrackerDemo::excuse(TrackerPrayer p) {
  if (period_) marked_.insert(p);
}

// `excused_` is kept apart from `marked_`: it feeds the row's `autoExcuse`, while the tick itself
// comes in through `excuse`. A row dims once its prayer is in both.
void TrackerDemo::excuseTimerFired(TrackerPrayer p) {
  if (period_) excused_.insert(p);
}

// Entering saves the ticks and the setting, and leaving puts them back. The equality test matters
// for that: a second "on" would overwrite the saved ticks with excused ones.
void TrackerDemo::setPeriod(bool on, bool reducedMotion) {
  if (on == period_) return;
  if (!on) {
    period_ = false;
    excused_.clear();
    // The motes' share is dropped with the period's ticks, so the restored ticks show in the fill
    // in full at once. The page takes the flying motes away itself before it calls this.
    inFlight_ = 0;
    marked_ = savedMarks_;
    setting_ = savedSetting_;
    return;
  }
  savedMarks_ = marked_;
  savedSetting_ = setting_;
  period_ = true;
  // With reduced motion no timers follow, so the five prayers are excused and ticked here in one
  // go; otherwise the page's timers bring them in through `excuseTimerFired`.
  if (reducedMotion)
    for (auto p : kTrackerPrayers) excused_.insert(p), marked_.insert(p);
}

// One landing gives back 0.05, and a burst has four motes, so a burst gives back 0.2, the share of
// one prayer in five. The clamp absorbs a landing that comes after `inFlight_` was reset.
void TrackerDemo::moteArrived() {
  inFlight_ = std::clamp(inFlight_ - 0.05, 0.0, 1.0);
  // Repeated subtraction of 0.05 can leave a tiny remainder; clearing it lets five ticks reach a
  // fill of exactly 1.
  if (inFlight_ < 0.001) inFlight_ = 0;
}

// The first unticked prayer in `kTrackerPrayers` order, the live one included; empty when the five
// are ticked.
std::optional<TrackerPrayer> TrackerDemo::next() const {
  for (auto p : kTrackerPrayers)
    if (!marked_.contains(p)) return p;
  return std::nullopt;
}

// Asked while the live prayer is ticked and the question has been neither answered nor passed
// over. It goes ahead of the next-prayer tag in `placement` and silences the pulse.
bool TrackerDemo::settingTag() const { return showSetting_ && marked_.contains(live_) && !decided_; }

std::optional<TrackerPrayer> TrackerDemo::pulsing() const {
  if (period_ || !coachActive_ || settingTag()) return std::nullopt;
  return next();
}

// Picks the prayer and the side for the tag. With asr live (index 2): fajr above the list, dhuhr
// below itself in the gap over the card, asr above itself in the same gap, maghrib above itself in
// the gap under the card, isha below the list.
std::optional<CoachPlacement> TrackerDemo::placement() const {
  if (period_ || !coachActive_) return std::nullopt;
  const bool setting = settingTag();
  const auto n = setting ? std::optional(live_) : next();
  if (!n) return std::nullopt;
  CoachPlacement c{.prayer = *n, .setting = setting};
  const int i = indexOf(*n), l = indexOf(live_);
  // The order of the tests counts: with maghrib live (3), isha is both `l + 1` and 4, and the
  // first match puts its tag above, in the gap beside the card. The last branch takes rows inside
  // a longer group, such as maghrib with fajr live.
  if (setting) c.above = false;
  else if (i == 0 || i == l || i == l + 1) c.above = true;
  else if (i == l - 1 || i == 4) c.above = false;
  else c.above = true;
  return c;
}

// Ticks count in the model at once, but the part still carried by motes is taken off: three ticks
// with 0.2 in flight give 0.6 − 0.2 = 0.4.
double TrackerDemo::fill() const { return std::clamp(marked_.size() / 5.0 - inFlight_, 0.0, 1.0); }

// --- the live window ---

LiveWindow LiveWindow::demo(const core::DateTime& now) {
  // Builds a window that is 32 % gone at `now`: 6432 s remain, shown as 1:47:12, and they are 68 %
  // of the length, 6432 / 0.68 ≈ 9459 s, so the start lies about 3027 s back.
  LiveWindow w;
  w.prayer = TrackerPrayer::asr;
  w.end = now.add(core::Duration::seconds(6432));
  w.start = w.end.subtract(core::Duration::milliseconds(std::llround(6432.0 / 0.68 * 1000)));
  return w;
}

// Before the window opens the countdown runs to its start, and after that to its end. Past the end
// it holds at zero, which the card's clock uses as its sign to stop redrawing.
core::Duration LiveWindow::remainingAt(const core::DateTime& t) const {
  const auto left = t.isBefore(start) ? start - t : end - t;
  return left < core::Duration::zero() ? core::Duration::zero() : left;
}

// Counts in whole seconds. A window shorter than one second, or one that ends before it starts,
// yields 0 and keeps the division away from zero; times outside the window clamp to 0 or 1.
double LiveWindow::fractionAt(const core::DateTime& t) const {
  const int64_t length = (end - start).inSeconds();
  if (length < 1) return 0;
  return std::clamp(double((t - start).inSeconds()) / double(length), 0.0, 1.0);
}

// Chooses the prayer the page treats as live. Missing coordinates, no manager or a standard
// exception from the lookup lead to the demo window, so the page can still be shown.
LiveWindow resolveLiveWindow(const OnboardingServices& services, const PrayerTimeManager* manager, const core::DateTime& now) {
  try {
    auto& prefs = services.prefs();
    if (!prefs.getDouble("latitude") || !prefs.getDouble("longitude") || !manager) return LiveWindow::demo(now);
    // The night's window crosses midnight: the schedule's hops give the evening's Isha and the
    // morning's Fajr (each on its own calendar day).
    const DaySchedule schedule = manager->daySchedule(now);
    const auto& today = schedule.today();
    using mirvex::Prayer;
    switch (schedule.currentPrayer()) {
      case Prayer::none:
      case Prayer::isha: return {TrackerPrayer::isha, schedule.currentPrayerTime(), schedule.nextPrayerTime()};
      // From tomorrow's Fajr begun before midnight, that Fajr to tomorrow's sunrise.
      case Prayer::fajr: return {TrackerPrayer::fajr, schedule.currentPrayerTime(), schedule.nextPrayerTime()};
      // Between sunrise and dhuhr, dhuhr is shown as coming: its start still lies ahead, so
      // `remainingAt` counts down to it and `fractionAt` stays 0.
      case Prayer::sunrise:
      case Prayer::dhuhr: return {TrackerPrayer::dhuhr, today.dhuhr(), today.asr()};
      case Prayer::asr: return {TrackerPrayer::asr, today.asr(), today.maghrib()};
      case Prayer::maghrib: return {TrackerPrayer::maghrib, today.maghrib(), today.isha()};
    }
  } catch (const std::exception&) {
  }
  return LiveWindow::demo(now);
}

// 6432 s becomes 1:47:12: 6432 / 3600 = 1, 6432 / 60 % 60 = 47, 6432 % 60 = 12. Hours are not
// padded, and a negative span reads 0:00:00.
std::string liveCountdown(core::Duration remaining) {
  const int64_t s = std::max<int64_t>(0, remaining.inSeconds());
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(s / 3600), static_cast<long long>(s / 60 % 60),
                static_cast<long long>(s % 60));
  return text;
}

namespace {
struct PreviewMarks {
  std::vector<TrackerPrayer> prayers;
  bool period = false;
};
// One slot shared by the setter and the page. As a function-local static it is built on first use,
// so a caller that runs early in start-up finds it ready.
std::optional<PreviewMarks>& previewMarks() {
  static std::optional<PreviewMarks> marks;
  return marks;
}
}  // namespace

// Replaces whatever was waiting in the slot. Names must match exactly, in lower case, and others
// are dropped without notice. The page toggles the entries in turn, so a prayer listed twice ends
// up unticked.
void setTrackerPreviewMarks(const std::vector<std::string>& prayers, bool period) {
  PreviewMarks m{.prayers = {}, .period = period};
  for (const auto& name : prayers) {
    for (auto p : kTrackerPrayers) {
      static const char* names[] = {"fajr", "dhuhr", "asr", "maghrib", "isha"};
      if (name == names[indexOf(p)]) m.prayers.push_back(p);
    }
  }
  previewMarks() = std::move(m);
}

// No answer is treated like the top answer. The comparison is on the stored text, so the wording
// here must stay the same as the wording that is saved.
bool trackerShowsSetting(const std::optional<std::string>& routine) {
  return !routine || *routine == "I pray 5x a day on time, every day";
}

// The right-hand side dereferences `routine`, but an empty one makes `trackerShowsSetting` true
// and evaluation stops there. Whoever gets the pills therefore gets the bar too, while the second
// answer gives the bar alone.
bool trackerShowsBar(const std::optional<std::string>& routine) {
  return trackerShowsSetting(routine) || *routine == "I pray 5x daily, but not always on time";
}

}  // namespace onboarding_v9

using namespace onboarding_v9;

namespace onboarding_v9 {
// Returns the slot itself and does not empty it; the page resets it after use.
std::optional<PreviewMarks>& previewMarksTaken() { return previewMarks(); }
}  // namespace onboarding_v9

namespace {

double trackerSize(double v) { return onboardingV9Size(v); }
core::Duration trackerMs(int v) { return core::Duration::milliseconds(v); }

// A context without a `MediaQuery` counts as full motion.
bool trackerReducedMotion(ui::BuildContext& context) {
  return ui::MediaQuery::maybeOf(context) && ui::MediaQuery::disableAnimationsOf(context);
}

std::string trackerPrayerName(TrackerPrayer p, const AppLocalizations& l10n) {
  switch (p) {
    case TrackerPrayer::fajr: return l10n.fajr();
    case TrackerPrayer::dhuhr: return l10n.dhuhr();
    case TrackerPrayer::asr: return l10n.asr();
    case TrackerPrayer::maghrib: return l10n.maghrib();
    case TrackerPrayer::isha: return l10n.isha();
  }
  return {};
}

std::string settingName(TrackerSetting s, const AppLocalizations& l10n) {
  switch (s) {
    case TrackerSetting::solo: return l10n.onboardingV9TrackerSolo();
    case TrackerSetting::group: return l10n.onboardingV9TrackerGroup();
    case TrackerSetting::mosque: return l10n.onboardingV9TrackerMosque();
  }
  return {};
}

// A rounded person: the head and the shoulders.
class PersonPainter final : public ui::CustomPainter {
 public:
  explicit PersonPainter(ui::Color colour) : colour(colour) {}
  ui::Color colour;
  // Sized from the width alone, so it needs a square box, which `settingIcon` gives it. The
  // shoulder curve peaks at 0.25 × 0.92 + 0.75 × 0.58 = 0.665 of the width and the head ends at
  // 0.3 + 0.2 = 0.5, which leaves a gap between them.
  void paint(ui::Canvas& canvas, ui::Size size) const override {
    const double w = size.width;
    canvas.drawCircle({w / 2, w * 0.3}, w * 0.2, ui::Paint::fill(colour));
    ui::Path body;
    body.moveTo(w * 0.15, w * 0.92);
    body.cubicTo(w * 0.15, w * 0.58, w * 0.85, w * 0.58, w * 0.85, w * 0.92);
    body.close();
    canvas.drawPath(body, ui::Paint::fill(colour));
  }
  // The cast yields null for a painter of another type, which then counts as changed.
  bool shouldRepaint(const ui::CustomPainter& old) const override {
    auto* o = dynamic_cast<const PersonPainter*>(&old);
    return !o || o->colour != colour;
  }
};

ui::WidgetPtr settingIcon(TrackerSetting s, double size, ui::Color colour) {
  switch (s) {
    case TrackerSetting::solo:
      return ui::SizedBox({.width = size, .height = size, .child = ui::CustomPaint({.painter = std::make_shared<PersonPainter>(colour)})});
    case TrackerSetting::group: return ZandrelIconV9({.glyph = ZandrelGlyphV9::people, .size = size, .color = colour});
    case TrackerSetting::mosque: return ZandrelIconV9({.glyph = ZandrelGlyphV9::mosque, .size = size, .color = colour});
  }
  return ui::SizedBox({});
}

// --- the card's look ---

enum class CardTheme { fajr, day, night };
struct CardPalette {
  // `foreground` colours text, rings, bar and pill outlines; `onForeground` is what lies on top of
  // it, such as the check and a selected pill's label. On the night card it equals the background,
  // so those look cut out.
  ui::Color top, bottom, foreground, onForeground;
  CardTheme theme;
  static CardPalette forPrayer(TrackerPrayer p) {
    switch (p) {
      case TrackerPrayer::fajr: return {ZandrelColor::rosePink, ui::Colors::white, OnboardingV9Colors::navy, ui::Colors::white, CardTheme::fajr};
      case TrackerPrayer::dhuhr:
      case TrackerPrayer::asr: return {ZandrelColor::skyBlue, ui::Colors::white, OnboardingV9Colors::navy, ui::Colors::white, CardTheme::day};
      case TrackerPrayer::maghrib:
      case TrackerPrayer::isha: return {ZandrelColor::nightNavy, ZandrelColor::nightNavy, ui::Colors::white, ZandrelColor::nightNavy, CardTheme::night};
    }
    // For a value outside the enum; the recursion ends after one step because the switch handles
    // asr.
    return forPrayer(TrackerPrayer::asr);
  }
};

// Filled circles on a design grid of `side`, scaled to the box; they never repaint.
class DiscsPainter final : public ui::CustomPainter {
 public:
  struct Disc {
    double x, y, r;
    ui::Color colour;
  };
  DiscsPainter(double side, std::vector<Disc> discs) : side(side), discs(std::move(discs)) {}
  double side;
  std::vector<Disc> discs;
  void paint(ui::Canvas& canvas, ui::Size size) const override {
    // One factor scales positions and radii, so a disc of radius 69 on a side of 138 touches the
    // edges at any size. Discs are painted in list order, so the translucent halos must come
    // before the core.
    const double k = size.width / side;
    for (const auto& d : discs) canvas.drawCircle({d.x * k, d.y * k}, d.r * k, ui::Paint::fill(d.colour));
  }
  bool shouldRepaint(const ui::CustomPainter&) const override { return false; }
};

std::shared_ptr<DiscsPainter> sunPainter() {
  return std::make_shared<DiscsPainter>(138, std::vector<DiscsPainter::Disc>{{69, 69, 69, ZandrelColor::paleGold.withOpacity(0.5)},
                                                                            {69, 69, 44.647, ZandrelColor::amber.withOpacity(0.56)},
                                                                            {70.353, 69.451, 27.059, ZandrelColor::amber}});
}
std::shared_ptr<DiscsPainter> fajrSunPainter() {
  return std::make_shared<DiscsPainter>(50, std::vector<DiscsPainter::Disc>{{25, 25, 25, ZandrelColor::tangerine.withOpacity(0.4)},
                                                                           {25.745, 24.99, 14.706, ZandrelColor::tangerine}});
}
std::shared_ptr<DiscsPainter> moonPainter() {
  return std::make_shared<DiscsPainter>(57, std::vector<DiscsPainter::Disc>{{28.5, 28.5, 28.5, ui::Colors::white.withOpacity(0.3)},
                                                                           {28.5, 28.5, 21.257, ui::Colors::white.withOpacity(0.56)},
                                                                           {28.5005, 28.5005, 11.1795, ui::Colors::white}});
}

// Placed from the card's top and end edges (negative values reach outside; the card clips).
ui::WidgetList scenery(CardTheme theme, bool rtl) {
  // Right-to-left layouts move the scenery to the left by choosing which edge is set; the painting
  // itself is not mirrored.
  auto at = [rtl](double top, double end, double side, std::shared_ptr<DiscsPainter> p) -> ui::WidgetPtr {
    auto paint = ui::CustomPaint({.painter = std::move(p)});
    if (rtl) return ui::Positioned({.left = trackerSize(end), .top = trackerSize(top), .width = trackerSize(side), .height = trackerSize(side), .child = paint});
    return ui::Positioned({.top = trackerSize(top), .right = trackerSize(end), .width = trackerSize(side), .height = trackerSize(side), .child = paint});
  };
  switch (theme) {
    case CardTheme::fajr: return {at(37, -27, 50, fajrSunPainter())};
    // The box is 138 wide and pushed out by 78 at the top and 60 at the end, so a piece 60 high
    // and 78 wide is left inside the card.
    case CardTheme::day: return {at(-78, -60, 138, sunPainter())};
    case CardTheme::night:
      return {ui::Positioned::fill(ui::Image::asset("assets/tracker_live_card_stars.png",
                                                    {.fit = ui::BoxFit::cover, .alignment = ui::Alignment::topCenter(), .excludeFromSemantics = true})),
              at(-18.4, -17, 57, moonPainter())};
  }
  return {};
}

// The timing bar: a faint track with the elapsed part (a dot at least), or, once logged, the
// early-to-late scale with a pointer at now. Mirrored in right-to-left layouts.
class BarPainter final : public ui::CustomPainter {
 public:
  BarPainter(ui::Color colour, double fraction, bool done, double h, bool rtl)
      : colour(colour), fraction(fraction), done(done), h(h), rtl(rtl) {}
  ui::Color colour;
  double fraction;
  bool done;
  double h;
  bool rtl;
  void paint(ui::Canvas& canvas, ui::Size size) const override {
    const double w = size.width;
    canvas.save();
    // Moves the origin to the right edge and flips x, so a point at x lands at w − x and the rest
    // of the method can draw left to right.
    if (rtl) {
      canvas.translate(w, 0);
      canvas.scale(-1, 1);
    }
    const auto radius = ui::Radius::circular(h / 2);
    const auto track = ui::RRect::fromRectAndRadius(ui::Rect::fromLTWH(0, 0, w, h), radius);
    if (!done) {
      canvas.drawRRect(track, ui::Paint::fill(colour.withOpacity(0.1)));
      // The elapsed part is at least as wide as the bar is high, so at its smallest it is a full
      // circle. With h = 11 and w = 200, a fraction of 0.02 would be 4 wide and is raised to 11.
      canvas.drawRRect(ui::RRect::fromRectAndRadius(ui::Rect::fromLTWH(0, 0, std::max(h, w * fraction), h), radius), ui::Paint::fill(colour));
    } else {
      ui::Paint scale;
      scale.shader = ui::Shader::linear({0, 0}, {w, 0}, {ui::Color(0xFF4CC38A), ui::Color(0xFFF2A93B), ui::Color(0xFFD9631E)});
      canvas.drawRRect(track, scale);
      // Keeps the pointer inside the bar: 5 for its half-width plus 1 for half of the 2-wide edge
      // line. The inner `max` holds the upper bound at 6 when the bar is under 12 wide, since
      // `std::clamp` needs its bounds in order.
      const double x = std::clamp(w * fraction, 6.0, std::max(6.0, w - 6));
      ui::Path pointer;
      pointer.moveTo(x, h + 4.5);
      pointer.lineTo(x + 5, h + 10.5);
      pointer.lineTo(x - 5, h + 10.5);
      pointer.close();
      canvas.drawPath(pointer, ui::Paint::fill(colour));
      // Outlining the filled triangle in its own colour with round joins softens its corners.
      ui::Paint edge = ui::Paint::stroke(colour, 2);
      edge.strokeJoin = ui::StrokeJoin::round;
      canvas.drawPath(pointer, edge);
    }
    canvas.restore();
  }
  bool shouldRepaint(const ui::CustomPainter& old) const override {
    auto* o = dynamic_cast<const BarPainter*>(&old);
    return !o || o->colour != colour || o->fraction != fraction || o->done != done || o->h != h || o->rtl != rtl;
  }
};

// The card's setting pill: outlined, filled when selected (the fill fading over 150 ms).
ui::WidgetPtr settingPill(ui::Color colour, ui::Color selectedColour, const std::string& label, TrackerSetting s, bool selected,
                          bool reduced, std::function<void()> onTap) {
  const auto ink = selected ? selectedColour : colour;
  // The outer node carries label, role and tap for screen readers and the subtree is excluded, so
  // the pill is announced once, as one button.
  return ui::Semantics(
      {.label = label,
       .button = true,
       .selected = selected,
       .onTap = onTap,
       .excludeSemantics = true,
       .child = ui::GestureDetector(
           {.onTap = onTap,
            .behavior = ui::HitTestBehavior::opaque,
            .excludeFromSemantics = true,
            .child = ui::TweenAnimationBuilder<double>(
                {.tween = ui::Tween<double>(selected ? 1.0 : 0.0, selected ? 1.0 : 0.0),
                 .duration = reduced ? core::Duration::zero() : trackerMs(150),
                 .builder = [colour](ui::BuildContext&, const double& f, const ui::WidgetPtr& c) -> ui::WidgetPtr {
                   // The tween has equal ends, so the first build shows the final state without
                   // animating, and a rebuild with a new end fades from the present value. `f`
                   // scales the colour's own opacity, so a see-through colour does not turn solid
                   // at f = 1.
                   return ui::Container({.padding = ui::EdgeInsets::symmetric(trackerSize(12), 0),
                                         .decoration = ui::BoxDecoration{.color = colour.withOpacity(colour.opacity() * f),
                                                                         .border = ui::Border::all(colour, 1),
                                                                         .borderRadius = ui::BorderRadius::circular(trackerSize(35))},
                                         .height = trackerSize(30),
                                         .child = c});
                 },
                 .child = ui::Row({.children = {ui::Text(label, {.style = ui::TextStyle{.color = ink,
                                                                                       .fontSize = trackerSize(12),
                                                                                       .fontWeight = ui::FontWeight::w500,
                                                                                       .fontFamily = kOnboardingV9Font}}),
                                                ui::SizedBox({.width = trackerSize(6)}), settingIcon(s, trackerSize(14), ink)},
                                   .mainAxisSize = ui::MainAxisSize::min})})})});
}

// Animates its child's opacity and height (top-aligned): shown, or no room at all.
ui::WidgetPtr reveal(bool shown, core::Duration d, ui::WidgetPtr child) {
  // The child stays in the tree at zero height, so it can animate both ways. At v = 0.5 it takes
  // half its height at half opacity, and the clip cuts what hangs below.
  return ui::ClipRect({.child = ui::TweenAnimationBuilder<double>(
                           {.tween = ui::Tween<double>(shown ? 1.0 : 0.0, shown ? 1.0 : 0.0),
                            .duration = d,
                            .curve = ui::Curves::easeOutCubic,
                            .builder = [](ui::BuildContext&, const double& v, const ui::WidgetPtr& c) -> ui::WidgetPtr {
                              return ui::Align({.alignment = ui::AlignmentDirectional::topStart(),
                                                .heightFactor = std::max(0.0, v),
                                                .child = ui::Opacity({.opacity = std::clamp(v, 0.0, 1.0), .child = c})});
                            },
                            .child = child})});
}

// --- the live card ---

struct LiveCardArgs {
  std::string name;
  LiveWindow window;
  bool done = false, ticking = false;
  TrackerSetting setting = TrackerSetting::solo;
  // Tied to the card's outer box; the coach tag and `tagTop` find the card through it.
  ui::LayerLinkPtr link;
  bool pulsing = false, showBar = true, showSetting = true;
  std::function<void()> toggle;
  // Receives a point in global coordinates, which the page uses as the motes' origin.
  std::function<void(ui::Offset)> complete;
  std::function<void(TrackerSetting)> choose;
};

class LiveCard : public ui::StatefulWidget {
 public:
  explicit LiveCard(LiveCardArgs a) : args(std::move(a)) {}
  LiveCardArgs args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class LiveCardState final : public ui::State<LiveCard> {
 public:
  // `now_` is set first because the build and the clock's callback read it.
  void initState() override {
    now_ = core::DateTime::now();
    sync();
  }
  void didUpdateWidget(const LiveCard& old) override {
    if (old.args.ticking != widget().args.ticking) sync();
  }
  // The clock's callback holds `this`, so it must stop with the state.
  void dispose() override { clock_.cancel(); }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& a = widget().args;
    const auto& l10n = *AppLocalizations::of(context);
    const bool reduced = trackerReducedMotion(context);
    const auto d = reduced ? core::Duration::zero() : trackerMs(220);
    const auto palette = CardPalette::forPrayer(a.window.prayer);
    const bool rtl = ui::Directionality::of(context) == ui::TextDirection::rtl;
    const auto nameStyle = ui::TextStyle{.color = palette.foreground,
                                         .fontSize = trackerSize(26),
                                         .fontWeight = ui::FontWeight::w600,
                                         .height = 1.0,
                                         .fontFamily = kOnboardingV9Font};
    auto countStyle = nameStyle;
    countStyle.color = palette.foreground.withOpacity(0.3);
    // Digits of equal width keep the countdown from shifting sideways as it ticks.
    countStyle.fontFeatures = "tnum 1";
    ui::WidgetList nameRow{ui::Flexible({.child = ui::FittedBox({.fit = ui::BoxFit::scaleDown,
                                                                 .alignment = ui::AlignmentDirectional::centerStart(),
                                                                 .child = ui::Text(a.name, {.style = nameStyle, .softWrap = false, .maxLines = 1})})})};
    if (a.done && a.setting != TrackerSetting::solo) {
      nameRow.push_back(ui::SizedBox({.width = trackerSize(10)}));
      nameRow.push_back(settingIcon(a.setting, trackerSize(16), palette.foreground.withOpacity(0.55)));
    }
    // Once ticked, the countdown fades to nothing but keeps its place, so the room for the name
    // does not jump.
    ui::WidgetPtr header = ui::Row(
        {.children = {CheckRing({.label = a.name,
                                 .done = a.done,
                                 .tap = a.toggle,
                                 .complete = a.complete,
                                 .ring = palette.foreground,
                                 .check = palette.onForeground,
                                 .idle = palette.foreground.withOpacity(0.35),
                                 .halo = a.pulsing && !a.done}),
                      ui::SizedBox({.width = trackerSize(8)}),
                      ui::Expanded({.child = ui::Row({.children = std::move(nameRow)})}),
                      ui::SizedBox({.width = trackerSize(10)}),
                      ui::AnimatedOpacity({.opacity = a.done ? 0.0 : 1.0,
                                           .duration = d,
                                           .child = ui::Text(liveCountdown(a.window.remainingAt(now_)), {.style = countStyle, .softWrap = false, .maxLines = 1})})}});
    ui::WidgetList column;
    // Without the bar, 18 above and 18 below the header replace the bar's 14 of gap and 22 of
    // height. Both add up to 36, so the unticked card is equally tall either way.
    if (!a.showBar) column.push_back(ui::SizedBox({.height = trackerSize(18)}));
    column.push_back(header);
    if (a.showBar) {
      column.push_back(ui::SizedBox({.height = trackerSize(14)}));
      // The key changes when `done` does, so the switcher crossfades between the two bars; on a
      // clock tick the key stays the same and the bar is updated in place.
      column.push_back(ui::Padding(
          {.padding = ui::EdgeInsetsDirectional::fromSTEB(trackerSize(8), 0, trackerSize(54), 0),
           .child = ui::AnimatedSwitcher({.child = ui::SizedBox({.width = ui::kInfinity,
                                                                 .height = trackerSize(22),
                                                                 .child = ui::CustomPaint({.painter = std::make_shared<BarPainter>(
                                                                                               palette.foreground, a.window.fractionAt(now_), a.done, trackerSize(11), rtl)}),
                                                                 .key = ui::Key(a.done ? "bar-done" : "bar")}),
                                          .duration = d})}));
      column.push_back(reveal(a.done, d,
                              ui::Padding({.padding = ui::EdgeInsetsDirectional::fromSTEB(trackerSize(8), trackerSize(4), trackerSize(54), 0),
                                           .child = ui::Text(l10n.onboardingV9TrackerBarCaption(a.name),
                                                             {.style = ui::TextStyle{.color = palette.foreground.withOpacity(0.7),
                                                                                     .fontSize = trackerSize(12),
                                                                                     .fontWeight = ui::FontWeight::w500,
                                                                                     .height = 1.35,
                                                                                     .fontFamily = kOnboardingV9Font}})})));
    } else {
      column.push_back(ui::SizedBox({.height = trackerSize(18)}));
    }
    ui::WidgetList pills;
    for (auto s : {TrackerSetting::solo, TrackerSetting::group, TrackerSetting::mosque}) {
      // Copied so that the tap handler does not point into `a`, which belongs to a widget that a
      // rebuild may replace. An empty callback is allowed.
      auto choose = a.choose;
      pills.push_back(settingPill(palette.foreground, palette.onForeground, settingName(s, l10n), s, a.setting == s, reduced,
                                  [choose, s] { if (choose) choose(s); }));
    }
    column.push_back(reveal(a.done && a.showSetting, d,
                            ui::Padding({.padding = ui::EdgeInsetsDirectional::fromSTEB(trackerSize(8), trackerSize(8), 0, 0),
                                         .child = ui::Wrap({.children = std::move(pills), .spacing = trackerSize(8), .runSpacing = trackerSize(8)})})));
    // Scenery goes first to lie behind the content. Its pieces are positioned, so the padded
    // column alone sets the card's height.
    ui::WidgetList layers = scenery(palette.theme, rtl);
    layers.push_back(ui::Padding({.padding = ui::EdgeInsetsDirectional::fromSTEB(trackerSize(12), trackerSize(18), trackerSize(20), trackerSize(16)),
                                  .child = ui::Column({.children = std::move(column),
                                                       .mainAxisSize = ui::MainAxisSize::min,
                                                       .crossAxisAlignment = ui::CrossAxisAlignment::stretch})}));
    // The anchor wraps the clip, so the tag lines up with the card's outer box; the clip trims the
    // scenery to the rounded corners.
    return ui::CompositedTransformTarget(a.link, ui::ClipRRect(
        {.borderRadius = ui::BorderRadius::circular(trackerSize(15)),
         .child = ui::DecoratedBox({.decoration = ui::BoxDecoration{.gradient = ui::LinearGradient{.begin = ui::Alignment::topCenter(),
                                                                                                   .end = ui::Alignment::bottomCenter(),
                                                                                                   .colors = {palette.top, palette.bottom}}},
                                    .child = ui::Stack({.children = std::move(layers), .clipBehavior = ui::Clip::hardEdge})})}));
  }

 private:
  // Brings the clock in line with `ticking`. The `isActive` test leaves a clock that already runs
  // alone instead of starting its second over again.
  void sync() {
    if (widget().args.ticking) {
      if (clock_.isActive()) return;
      clock_ = runtime::Timer::periodic(core::Duration::seconds(1), [this](runtime::Timer&) {
        // Tests the time last shown, not the current one, so the tick that reaches the end is
        // still drawn as 0:00:00 and later ticks change nothing.
        if (!mounted() || widget().args.window.remainingAt(now_) == core::Duration::zero()) return;
        // Takes the current time instead of adding a second, so late ticks and pauses do not build
        // up an error.
        setState([&] { now_ = core::DateTime::now(); });
      });
    } else {
      clock_.cancel();
    }
  }
  // The time last drawn; it stands still while the clock is stopped.
  core::DateTime now_;
  runtime::Timer clock_;
};

std::unique_ptr<ui::StateBase> LiveCard::createState() const { return std::make_unique<LiveCardState>(); }

// --- a prayer's row ---

struct PrayerRowArgs {
  std::string name;
  bool done = false, roundedTop = false, roundedBottom = false;
  ui::LayerLinkPtr link;
  bool pulsing = false, upcoming = false, excused = false, periodRow = false;
  std::function<void()> tap;
  std::function<void(ui::Offset)> complete;
};

ui::WidgetPtr prayerRow(const PrayerRowArgs& a, bool reduced) {
  const auto d = reduced ? core::Duration::zero() : trackerMs(420);
  // Copied out because the nested builders run after this call, when `a` may be gone.
  const bool top = a.roundedTop, bottom = a.roundedBottom;
  ui::WidgetPtr content = ui::Row(
      {.children = {CheckRing({.label = a.name,
                               .done = a.done,
                               .tap = a.tap,
                               .complete = a.complete,
                               .ring = ui::Colors::white,
                               .check = OnboardingV9Colors::navy,
                               .idle = ui::Colors::white.withOpacity(0.2),
                               .halo = a.pulsing && !a.done,
                               .autoExcuse = a.excused,
                               .enabled = !a.periodRow}),
                    ui::SizedBox({.width = trackerSize(8)}),
                    ui::Expanded({.child = ui::Text(a.name, {.style = ui::TextStyle{.color = a.upcoming && !a.done ? ui::Colors::white.withOpacity(0.5) : ui::Colors::white,
                                                                                   .fontSize = Dimensions::designHeight() / 53.25,
                                                                                   .fontFamily = kOnboardingV9Font},
                                                             .overflow = ui::TextOverflow::ellipsis,
                                                             .maxLines = 1})})}});
  // Dims when the prayer is both excused and ticked, so a row whose timer has fired stays bright
  // until its tick is in.
  content = ui::AnimatedOpacity({.opacity = a.excused && a.done ? 0.45 : 1.0, .duration = reduced ? core::Duration::zero() : trackerMs(360),
                                 .curve = ui::Curves::easeOut, .child = content});
  // Two nested tweens let the top and bottom corners move separately, since a row can lose one
  // pair and keep the other. The content is passed down as the child, so animation frames rebuild
  // just the box around it.
  return ui::CompositedTransformTarget(
      a.link,
      ui::TweenAnimationBuilder<double>(
          {.tween = ui::Tween<double>(top ? 1.0 : 0.0, top ? 1.0 : 0.0),
           .duration = d,
           .curve = ui::Curves::easeInOutCubic,
           .builder = [bottom, d](ui::BuildContext&, const double& t, const ui::WidgetPtr& c) -> ui::WidgetPtr {
             return ui::TweenAnimationBuilder<double>(
                 {.tween = ui::Tween<double>(bottom ? 1.0 : 0.0, bottom ? 1.0 : 0.0),
                  .duration = d,
                  .curve = ui::Curves::easeInOutCubic,
                  .builder = [t, bottom](ui::BuildContext&, const double& b, const ui::WidgetPtr& c) -> ui::WidgetPtr {
                    // Half way, at t = 0.5, the radius is 7.5 design units. The hairline is left
                    // out when `bottom` is set, as no row of the group follows to be parted from.
                    const auto rt = ui::Radius::circular(trackerSize(15) * t), rb = ui::Radius::circular(trackerSize(15) * b);
                    return ui::Container({.padding = ui::EdgeInsetsDirectional::fromSTEB(trackerSize(12), 0, 0, 0),
                                          .decoration = ui::BoxDecoration{.color = ZandrelColor::midnightNavy,
                                                                          .border = bottom ? std::nullopt
                                                                                           : std::optional(ui::Border{.bottom = ui::BorderSide{ui::Colors::white.withOpacity(0.08), 1, ui::BorderStyle::solid}}),
                                                                          .borderRadius = ui::BorderRadius::only(rt, rt, rb, rb)},
                                          .height = trackerSize(50),
                                          .child = c});
                  },
                  .child = c});
           },
           .child = content}));
}

// --- the height floor ---

class RenderHeightFloor final : public ui::RenderProxyBox {
 public:
  // Height of the latest layout, not the largest so far, so the floor comes down again with the
  // child.
  double floor = 0;
 protected:
  void performLayout() override {
    RenderProxyBox::performLayout();
    floor = size().height;
  }
  // The `AnimatedSize` inside may still be drawn tall while its child's natural height is already
  // the shorter one. Answering with the larger of the two keeps a parent that asks for intrinsic
  // heights from giving less room than is in use.
  double computeMinIntrinsicHeight(double width) override { return std::max(RenderObject::computeMinIntrinsicHeight(width), floor); }
  double computeMaxIntrinsicHeight(double width) override { return std::max(RenderObject::computeMaxIntrinsicHeight(width), floor); }
};

class HeightFloor final : public ui::SingleChildRenderObjectWidget {
 public:
  explicit HeightFloor(ui::WidgetPtr child) : SingleChildRenderObjectWidget(std::move(child)) {}
  std::unique_ptr<ui::RenderObject> createRenderObject(ui::BuildContext&) const override { return std::make_unique<RenderHeightFloor>(); }
};

// --- the coach tag ---

class PointerPainter final : public ui::CustomPainter {
 public:
  explicit PointerPainter(bool up) : up(up) {}
  // True puts the tip at the top, for a tag that hangs below its prayer.
  bool up;
  void paint(ui::Canvas& canvas, ui::Size s) const override {
    ui::Path p;
    if (up) {
      p.moveTo(s.width / 2, 0);
      p.lineTo(s.width, s.height);
      p.lineTo(0, s.height);
    } else {
      p.moveTo(0, 0);
      p.lineTo(s.width, 0);
      p.lineTo(s.width / 2, s.height);
    }
    p.close();
    canvas.drawPath(p, ui::Paint::fill(OnboardingV9Colors::coral));
  }
  bool shouldRepaint(const ui::CustomPainter& old) const override {
    auto* o = dynamic_cast<const PointerPainter*>(&old);
    return !o || o->up != up;
  }
};

ui::WidgetPtr coachTag(const std::string& text, double pointerInset, bool pointerUp) {
  ui::WidgetPtr bubble = ui::Container(
      {.padding = ui::EdgeInsets::symmetric(trackerSize(14), trackerSize(8)),
       .decoration = ui::BoxDecoration{.color = OnboardingV9Colors::coral,
                                       .borderRadius = ui::BorderRadius::circular(trackerSize(35)),
                                       .boxShadow = {ui::BoxShadow{.color = ui::Colors::black.withAlpha(0x33), .offset = {0, 2}, .blurRadius = 8}}},
       .child = ui::Text(text, {.style = ui::TextStyle{.color = OnboardingV9Colors::navy,
                                                       .fontSize = trackerSize(13),
                                                       .height = 1.25,
                                                       .fontFamily = kOnboardingV9Font},
                                .overflow = ui::TextOverflow::ellipsis,
                                .maxLines = 2})});
  // `pointerInset` runs from the bubble's start edge to the pointer's tip, the middle of a 14-wide
  // triangle, so 7 comes off: 56 gives a padding of 49 and 34 gives 27. `max` rules out a negative
  // padding.
  ui::WidgetPtr pointer = ui::Padding({.padding = ui::EdgeInsetsDirectional::fromSTEB(std::max(0.0, pointerInset - trackerSize(7)), 0, 0, 0),
                                       .child = ui::CustomPaint({.painter = std::make_shared<PointerPainter>(pointerUp), .size = ui::Size(trackerSize(14), trackerSize(7))})});
  return ui::Column({.children = pointerUp ? ui::WidgetList{pointer, bubble} : ui::WidgetList{bubble, pointer},
                     .mainAxisSize = ui::MainAxisSize::min,
                     .crossAxisAlignment = ui::CrossAxisAlignment::start});
}

// --- the period switch ---

ui::WidgetPtr periodToggle(bool on, bool reduced, const AppLocalizations& l10n, std::function<void(bool)> onChanged) {
  const double text = Dimensions::designHeight() / 53.25;
  // Title, status line and switch merge into one node for screen readers. The row's tap and the
  // switch both end in `onChanged`, and the page's `setPeriod` ignores a value it already has.
  return ui::MergeSemantics(ui::GestureDetector(
      {.onTap = [onChanged, on] { onChanged(!on); },
       .behavior = ui::HitTestBehavior::opaque,
       .child = ui::Container(
           {.padding = ui::EdgeInsets::symmetric(trackerSize(14), trackerSize(12)),
            .decoration = ui::BoxDecoration{.color = ZandrelColor::midnightNavy, .borderRadius = ui::BorderRadius::circular(trackerSize(15))},
            .child = ui::Row(
                {.children = {ZandrelIconV9({.glyph = ZandrelGlyphV9::drop, .size = trackerSize(22), .color = ui::Colors::white}),
                              ui::SizedBox({.width = trackerSize(12)}),
                              ui::Expanded({.child = ui::Column(
                                                {.children = {ui::Text(l10n.onboardingV9TrackerPeriodTitle(),
                                                                       {.style = ui::TextStyle{.color = ui::Colors::white, .fontSize = text, .fontFamily = kOnboardingV9Font}}),
                                                              ui::AnimatedSwitcher(
                                                                  {.child = ui::Text(on ? l10n.onboardingV9TrackerPeriodOn() : l10n.onboardingV9TrackerPeriodOff(),
                                                                                     {.style = ui::TextStyle{.color = ui::Colors::white.withOpacity(0.6),
                                                                                                             .fontSize = trackerSize(12),
                                                                                                             .fontFamily = kOnboardingV9Font},
                                                                                      .key = ui::Key(on ? "period-on" : "period-off")}),
                                                                   .duration = reduced ? core::Duration::zero() : trackerMs(220),
                                                                   .layoutBuilder = [](ui::WidgetPtr current, const ui::WidgetList& previous) -> ui::WidgetPtr {
                                                                     // The old text lies under the new one, both held at
                                                                     // the start edge, so lines of different length
                                                                     // crossfade without sliding sideways.
                                                                     ui::WidgetList all = previous;
                                                                     if (current) all.push_back(current);
                                                                     return ui::Stack({.children = std::move(all), .alignment = ui::AlignmentDirectional::centerStart()});
                                                                   }})},
                                                 .mainAxisSize = ui::MainAxisSize::min,
                                                 .crossAxisAlignment = ui::CrossAxisAlignment::start})}),
                              ui::SizedBox({.width = trackerSize(8)}),
                              ui::Transform::scale(0.82, ui::Switch({.value = on,
                                                                     .onChanged = onChanged,
                                                                     .activeColor = ui::Colors::white,
                                                                     .activeTrackColor = OnboardingV9Colors::coral,
                                                                     .inactiveTrackColor = ui::Colors::white.withOpacity(0.15),
                                                                     .key = ui::Key("onboarding-v9-period-switch")}))}})})}));
}

// --- the page ---

struct LastTag {
  // The last tag shown. It outlives its placement, so a tag that is going away fades out with its
  // text and anchor intact.
  bool above = false;
  double pointerInset = 0;
  TrackerPrayer prayer = TrackerPrayer::fajr;
  std::string text;
};

class TrackerPageState final : public ui::State<OnboardingTrackerPageV9>, public TrackerProbed {
 public:
  void initState() override {
    entrance_ = ui::AnimationController::create(vsync(), {.duration = trackerMs(OnboardingTrackerPageV9::kEntranceMs)});
    entranceListener_ = entrance_->addStatusListener([this](ui::AnimationStatus s) { onEntrance(s); });
    // Starts at 1, the end of the slide, so a tag drawn before a slide has run sits at its anchor
    // with no offset.
    tagSlide_ = ui::AnimationController::create(vsync(), {.duration = trackerMs(520), .value = 1.0});
    // One link per prayer for the life of the state, so anchors survive rebuilds and the `at`
    // lookups find their entry.
    for (auto p : kTrackerPrayers) links_.emplace(p, std::make_shared<ui::LayerLink>());
  }
  void didChangeDependencies() override {
    // Needs inherited values, so it waits for this call instead of `initState`. The test makes it
    // a one-time step: a later change, such as a new text size, must not wipe the user's ticks.
    if (!demo_) {
      window_ = resolveLiveWindow(OnboardingServices::of(context()), ui::maybeRead<PrayerTimeManager>(context()), core::DateTime::now());
      demo_.emplace(window_.prayer, trackerShowsSetting(routine()));
      // Ticks go in before the period, because `setPeriod` saves what is ticked at that moment.
      // Passing true for reduced motion fills the period state at once without timers, and the
      // reset leaves nothing for a later page.
      if (auto& marks = previewMarksTaken(); marks) {
        for (auto p : marks->prayers) demo_->toggle(p);
        if (marks->period) demo_->setPeriod(true, true);
        marks.reset();
      }
    }
    // Must follow the creation of the model, since `play` can reach `onEntrance`, which reads it.
    play();
  }
  void didUpdateWidget(const OnboardingTrackerPageV9& old) override {
    if (old.isSettled != widget().isSettled) play();
  }
  void dispose() override {
    // Timers, mote entries and the entrance listener hold `this`, so they are let go first and the
    // controllers after them.
    coachTimer_.cancel();
    excuseTimers_.clear();
    clearMotes();
    entrance_->removeStatusListener(entranceListener_);
    entrance_->dispose();
    tagSlide_->dispose();
  }

  // Valid from the first `didChangeDependencies` on; `demo_` is empty before.
  const TrackerDemo& demo() const override { return *demo_; }
  const LiveWindow& window() const override { return window_; }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const bool reduced = trackerReducedMotion(context);
    const auto& d = *demo_;
    const double width = ui::MediaQuery::sizeOf(context).width;
    // Height of a one-line tag: 8 + 8 of padding and 7 of pointer make 23, plus a line of 1.25 ×
    // 13 = 16.25, so 39.25 design units at normal text size. The line alone follows the user's
    // text scale. `tagRoom` adds 8, of which 4 part the tag from its prayer.
    const double tagHeight = trackerSize(23) + 1.25 * ui::MediaQuery::textScalerOf(context).scale(trackerSize(13));
    const double tagRoom = tagHeight + trackerSize(8);
    // Read once and handed to both the list and the overlay, so the gap and the tag agree within a
    // build.
    const auto placement = d.placement();
    auto e = entrance_;

    ui::WidgetPtr headline = OnboardingStatementV9(
        {.words = statementWordsV9([&l10n](std::string_view h) { return l10n.onboardingV9TrackerHeadline(h); }, l10n.onboardingV9TrackerHighlight()),
         .controller = entrance_,
         .size = 46,
         .delayMs = 0,
         .emphasisDelayMs = 600,
         .maxWidth = std::max(0.0, width - 48 - trackerSize(96))});
    // The key lets `spawnMotes` find the badge's box as its target.
    ui::WidgetPtr badge = StreakBadge(badgeKey_, d.complete() ? 1 : 0, d.fill(), d.complete());
    // The list is passed as the child, so entrance frames change its opacity and offset without
    // building the rows again. The offset is a transform and leaves the layout alone.
    ui::WidgetPtr list = ui::AnimatedBuilder(
        {.listenable = ui::Listenable(entrance_),
         .builder = [e](ui::BuildContext&, const ui::WidgetPtr& c) -> ui::WidgetPtr {
           const double o = entrancePhaseV9(*e, 500, 1100, ui::Curves::ease);
           const double y = entrancePhaseV9(*e, 500, 1200);
           return ui::Opacity({.opacity = o, .child = ui::Transform::translate(ui::Offset(0, trackerSize(24) * (1 - y)), c)});
         },
         .child = prayerList(l10n, reduced, placement, tagRoom)});
    // The space above the list is at least `tagRoom`, so a tag over the first row has a place
    // clear of the body text.
    ui::WidgetList body{ui::SizedBox({.height = trackerSize(8)}),
                        ui::Row({.children = {ui::Expanded({.child = headline}), ui::SizedBox({.width = trackerSize(12)}),
                                              ui::Padding({.padding = ui::EdgeInsets::only(0, 0, 0, trackerSize(6)), .child = OnboardingRiseInV9(entrance_, 500, badge)})},
                                 .crossAxisAlignment = ui::CrossAxisAlignment::end}),
                        ui::SizedBox({.height = trackerSize(14)}),
                        OnboardingRiseInV9(entrance_, 400, ui::Text(l10n.onboardingV9TrackerBody(), {.style = onboardingSupportingStyleV9(), .textAlign = ui::TextAlign::start})),
                        ui::SizedBox({.height = std::max(trackerSize(24), tagRoom)}),
                        ui::Spacer(),
                        list};
    if (widget().female) {
      body.push_back(ui::SizedBox({.height = trackerSize(16)}));
      body.push_back(OnboardingRiseInV9(entrance_, 900, periodToggle(d.period(), reduced, l10n, [this](bool on) { setPeriod(on); })));
    }
    // Twice the weight of the spacer above the list, so spare height splits into one third over it
    // and two thirds under it.
    body.push_back(ui::Spacer(2));
    body.push_back(ui::SizedBox({.height = std::max(trackerSize(32), tagRoom)}));
    ui::WidgetPtr page = ui::Padding(
        {.padding = ui::EdgeInsets::symmetric(trackerSize(24), 0),
         .child = ui::Column({.children = {ui::Expanded({.child = OnboardingFillOrScrollV9({.children = std::move(body),
                                                                                           .crossAxisAlignment = ui::CrossAxisAlignment::stretch})}),
                                           OnboardingButtonV9({.label = l10n.onboardingNext(), .onTap = widget().next})},
                              .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
    return ui::Stack({.children = {page, ui::Positioned::fill(coachOverlay(context, l10n, placement, reduced, tagHeight))}});
  }

 private:
  std::optional<std::string> routine() {
    // A separate flag is needed because an empty answer is a valid result; without it a missing
    // answer would be looked up again on each call. The answer thus stays fixed for the life of
    // the page.
    if (!routineRead_) {
      routineRead_ = true;
      routine_ = OnboardingServices::of(context()).prefs().getString(fullStorageKey(OnboardingQuestionKey::prayerRoutineQuestion));
    }
    return routine_;
  }

  void play() {
    // Lets the entrance play once: its value leaves 0 with the first run, so coming back to the
    // page does not replay it.
    if (!widget().isSettled || entrance_->value() != 0 || entrance_->isAnimating()) return;
    // Reduced motion jumps to the end and calls `onEntrance` directly. Should the listener report
    // the end as well, `showCoach` still acts once.
    if (trackerReducedMotion(context())) {
      entrance_->setValue(1);
      onEntrance(ui::AnimationStatus::completed);
      return;
    }
    runtime::unawaited(entrance_->forward(), "tracker entrance");
    // The tag comes 700 ms after the start, without waiting for the entrance to end; `onEntrance`
    // is the other way there.
    if (!coachTimerSet_) {
      coachTimerSet_ = true;
      coachTimer_ = runtime::Timer::run(trackerMs(700), [this] { showCoach(); });
    }
  }

  void onEntrance(ui::AnimationStatus s) {
    if (s != ui::AnimationStatus::completed || demo_->coachActive()) return;
    coachTimerSet_ = true;
    // A zero timer puts the `setState` off until the current call has ended: `play` can get here
    // from `didChangeDependencies`, in the middle of a build.
    coachTimer_ = runtime::Timer::run(core::Duration::zero(), [this] { showCoach(); });
  }

  void showCoach() {
    if (!mounted() || demo_->coachActive()) return;
    setState([&] { demo_->activateCoach(); });
  }

  ui::RenderObject* anchorBox(TrackerPrayer p) const { return links_.at(p)->target(); }

  // Equal tween ends mean that the first build takes the height at once and a new height animates
  // from the present one.
  ui::WidgetPtr gap(double height, core::Duration d) {
    return ui::TweenAnimationBuilder<double>({.tween = ui::Tween<double>(height, height),
                                              .duration = d,
                                              .curve = ui::Curves::easeInOutCubic,
                                              .builder = [](ui::BuildContext&, const double& h, const ui::WidgetPtr&) -> ui::WidgetPtr {
                                                return ui::SizedBox({.height = h});
                                              }});
  }

  ui::WidgetPtr prayerList(const AppLocalizations& l10n, bool reduced, const std::optional<CoachPlacement>& placement, double tagRoom) {
    const auto& d = *demo_;
    const auto live = d.live();
    const int l = indexOf(live);
    const bool period = d.period();
    const auto pulsing = d.pulsing();
    static const char* wires[] = {"fajr", "dhuhr", "asr", "maghrib", "isha"};
    // Rows form one group before the live card and one after it, with `first` and `last` as the
    // group's ends. With asr live the groups are 0..1 and 3..4, both rounded at their own ends; in
    // the period the list becomes one block, rounded at fajr's top and isha's bottom.
    auto rowFor = [&](TrackerPrayer p, int first, int last) {
      const int i = indexOf(p);
      // The ring callbacks capture by value because they outlive this call, whereas `rowFor`
      // captures by reference and is used here alone. An empty `pulsing` equals no prayer, and the
      // key keeps a row's state with its prayer.
      return ui::KeyedSubtree(prayerRow({.name = trackerPrayerName(p, l10n),
                        .done = d.marked().contains(p),
                        .roundedTop = period ? p == TrackerPrayer::fajr : i == first,
                        .roundedBottom = period ? p == TrackerPrayer::isha : i == last,
                        .link = links_.at(p),
                        .pulsing = pulsing == p,
                        .upcoming = i > l,
                        .excused = d.excused().contains(p),
                        .periodRow = period,
                        .tap = [this, p, period] { period ? excuse(p) : toggle(p); },
                        .complete = [this, period](ui::Offset at) { period ? excusedTickAt(at) : spawnMotes(at); }},
                       reduced),
                              ui::Key(std::string("tracker-row-") + wires[i]));
    };
    const double wide = std::max(trackerSize(10), tagRoom);
    auto tagAt = [&](int index, bool above) { return placement && indexOf(placement->prayer) == index && placement->above == above; };
    // The gap above the card opens for a tag over the card or under the row before it; the one
    // below opens for a tag over the next row or under the card. With asr live and dhuhr next, the
    // upper gap grows from 10 to 39.25 + 8 = 47.25 design units at normal text size. In the period
    // both close to 0.
    const double upper = period ? 0 : (tagAt(l, true) || tagAt(l - 1, false)) ? wide : trackerSize(10);
    const double lower = period ? 0 : (tagAt(l + 1, true) || tagAt(l, false)) ? wide : trackerSize(10);
    // 520 ms matches the tag's slide, so gap and tag travel together; 420 ms matches the corner
    // change in `prayerRow`.
    const auto gapTime = reduced ? core::Duration::zero() : trackerMs(period ? 420 : 520);

    ui::WidgetList column;
    for (int i = 0; i < l; ++i) column.push_back(rowFor(kTrackerPrayers[i], 0, l - 1));
    // A live prayer at either end of the day has no rows on that side, so it gets no gap there.
    if (l > 0) column.push_back(gap(upper, gapTime));
    column.push_back(liveItem(l10n, reduced));
    if (l < 4) column.push_back(gap(lower, gapTime));
    for (int i = l + 1; i < 5; ++i) column.push_back(rowFor(kTrackerPrayers[i], l + 1, 4));
    return ui::Column({.children = std::move(column), .mainAxisSize = ui::MainAxisSize::min, .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
  }

  ui::WidgetPtr liveItem(const AppLocalizations& l10n, bool reduced) {
    const auto& d = *demo_;
    const auto live = d.live();
    // The clock runs while the page is settled and the card, not the period row, is showing.
    ui::WidgetPtr card = LiveCard({.name = trackerPrayerName(live, l10n),
                                   .window = window_,
                                   .done = d.marked().contains(live),
                                   .ticking = widget().isSettled && !d.period(),
                                   .setting = d.setting(),
                                   .link = links_.at(live),
                                   .pulsing = d.pulsing() == live,
                                   .showBar = trackerShowsBar(routine()),
                                   .showSetting = trackerShowsSetting(routine()),
                                   .toggle = [this, live] { toggle(live); },
                                   .complete = [this](ui::Offset at) { spawnMotes(at); },
                                   .choose = [this](TrackerSetting s) { choose(s); }});
    card = ui::KeyedSubtree(card, ui::Key("tracker-live"));
    if (!widget().female) return card;
    const int l = indexOf(live);
    // The live prayer's form in the period, a plain row. It has its own link because card and row
    // are both in the tree during the crossfade and a `LayerLink` serves one target at a time.
    // With asr live it is rounded at neither end, as rows adjoin it on both sides.
    ui::WidgetPtr row = prayerRow({.name = trackerPrayerName(live, l10n),
                                   .done = d.period() && d.marked().contains(live),
                                   .roundedTop = !(d.period() && l > 0),
                                   .roundedBottom = !(d.period() && l < 4),
                                   .link = liveRowLink_,
                                   .excused = d.excused().contains(live),
                                   .periodRow = true,
                                   .tap = [this, live] { excuse(live); },
                                   .complete = [this](ui::Offset at) { excusedTickAt(at); }},
                                  reduced);
    ui::WidgetPtr shown = ui::KeyedSubtree(d.period() ? row : card, ui::Key(d.period() ? "live-row" : "live-card"));
    if (reduced) return shown;
    // The height follows over the same 420 ms as the crossfade. The floor goes outside
    // `AnimatedSize` because it has to record the animated height, not the final one.
    return HeightFloor(ui::AnimatedSize({.duration = trackerMs(420),
                                         .curve = ui::Curves::easeInOutCubic,
                                         .alignment = ui::Alignment::topCenter(),
                                         .child = ui::AnimatedSwitcher({.child = shown,
                                                                        .duration = trackerMs(420),
                                                                        .switchInCurve = ui::Curves::easeOut,
                                                                        .switchOutCurve = ui::Curves::easeOut})}));
  }

  ui::WidgetPtr coachOverlay(ui::BuildContext& context, const AppLocalizations& l10n, const std::optional<CoachPlacement>& placement,
                             bool reduced, double tagHeight) {
    const bool rtl = ui::Directionality::of(context) == ui::TextDirection::rtl;
    // Left as it was when `placement` is empty, so the fading tag keeps its text and anchor.
    if (placement) {
      lastTag_ = LastTag{.above = placement->above,
                         .pointerInset = placement->setting ? trackerSize(56) : trackerSize(34),
                         .prayer = placement->prayer,
                         .text = placement->setting ? l10n.onboardingV9TrackerCoachSetting()
                                                    : l10n.onboardingV9TrackerCoachTap(trackerPrayerName(placement->prayer, l10n))};
    }
    if (!lastTag_) return ui::SizedBox({});
    const auto& tag = *lastTag_;
    // A new prayer or side starts a slide. The tag is attached to its new anchor right away and
    // offset back to where it was: from y = 300 to y = 420 gives a shift of −120, which then
    // shrinks to 0. The corners come from the previous layout, as this build has not been laid out
    // yet.
    if (!anchoredPrayer_ || *anchoredPrayer_ != tag.prayer || anchoredAbove_ != tag.above) {
      const auto from = anchoredPrayer_ ? tagTop(*anchoredPrayer_, rtl, anchoredAbove_, tagHeight) : std::nullopt;
      const auto to = tagTop(tag.prayer, rtl, tag.above, tagHeight);
      // Without both corners, as for the first tag, there is no shift and the tag appears in its
      // place.
      tagShift_ = (from && to && !reduced) ? ui::Offset(from->dx - to->dx, from->dy - to->dy) : ui::Offset();
      anchoredPrayer_ = tag.prayer;
      anchoredAbove_ = tag.above;
      ++tagGeneration_;
      if (reduced) tagSlide_->setValue(1);
      else runtime::unawaited(tagSlide_->forward(0.0), "coach tag slide");
    }
    auto slide = tagSlide_;
    const auto shift = tagShift_;
    const auto prayer = tag.prayer;
    const double maxTagWidth = std::max(0.0, ui::MediaQuery::sizeOf(context).width - 2 * trackerSize(24));
    const bool above = tag.above;
    ui::WidgetPtr bubble = ui::AnimatedSwitcher(
        {.child = ui::KeyedSubtree(coachTag(tag.text, tag.pointerInset, !tag.above), ui::Key(tag.text + (tag.above ? "/above" : "/below"))),
         .duration = reduced ? core::Duration::zero() : trackerMs(240),
         .layoutBuilder = [above, rtl](ui::WidgetPtr current, const ui::WidgetList& previous) -> ui::WidgetPtr {
           // Old and new tags line up on the edge nearest the prayer, so tags of different height
           // keep that edge in place while they crossfade.
           ui::WidgetList all = previous;
           if (current) all.push_back(current);
           const auto a = above ? (rtl ? ui::Alignment::bottomRight() : ui::Alignment::bottomLeft())
                                : (rtl ? ui::Alignment::topRight() : ui::Alignment::topLeft());
           return ui::Stack({.children = std::move(all), .alignment = a});
         }});
    return ui::IgnorePointer({.child = ui::AnimatedOpacity(
                                  {.opacity = placement ? 1.0 : 0.0,
                                   .duration = reduced ? core::Duration::zero() : trackerMs(280),
                                   .curve = ui::Curves::easeOut,
                                   .child = ui::AnimatedBuilder(
                                       {.listenable = ui::Listenable(tagSlide_),
                                        .builder = [link = links_.at(prayer), slide, shift, above, rtl](ui::BuildContext&, const ui::WidgetPtr& c) -> ui::WidgetPtr {
                                          // The part of the shift still to go: 1 at the start, 0.5
                                          // when the controller is at 0.5, 0 at the end.
                                          const double k = 1 - ui::Curves::easeInOutCubic->transform(slide->value());
                                          // For a tag above, its bottom edge meets the top edge of
                                          // the prayer's box; below, its top edge meets the bottom
                                          // edge. Both use the side where reading starts.
                                          const auto start = above ? (rtl ? ui::Alignment::topRight() : ui::Alignment::topLeft())
                                                                   : (rtl ? ui::Alignment::bottomRight() : ui::Alignment::bottomLeft());
                                          const auto tagStart = above ? (rtl ? ui::Alignment::bottomRight() : ui::Alignment::bottomLeft())
                                                                      : (rtl ? ui::Alignment::topRight() : ui::Alignment::topLeft());
                                          // Placed at 0, 0 because the follower takes its position
                                          // from the link. With no target in the tree the tag is
                                          // hidden.
                                          return ui::Stack({.children = {ui::Positioned(
                                                                {.left = 0.0,
                                                                 .top = 0.0,
                                                                 .child = ui::CompositedTransformFollower(
                                                                     {.link = link,
                                                                      .showWhenUnlinked = false,
                                                                      .targetAnchor = start,
                                                                      .followerAnchor = tagStart,
                                                                      .offset = ui::Offset(shift.dx * k, shift.dy * k + (above ? -trackerSize(4) : trackerSize(4))),
                                                                      .child = c})})}});
                                        },
                                        .child = ui::ConstrainedBox({.constraints = ui::BoxConstraints(0, maxTagWidth, 0, ui::kInfinity),
                                                                     .child = bubble})})})});
  }

  // Global position of the tag's upper start corner at a given anchor, with the same 4-unit
  // spacing as the follower. In design units, a row whose top is at 500 puts a one-line tag at 500
  // − 4 − 39.25 = 456.75. Empty when the anchor has not been laid out.
  std::optional<ui::Offset> tagTop(TrackerPrayer p, bool rtl, bool above, double tagHeight) const {
    auto* a = anchorBox(p);
    if (!a || !a->hasSize()) return std::nullopt;
    const auto s = a->size();
    auto corner = a->localToGlobal({rtl ? s.width : 0, above ? 0 : s.height});
    corner = ui::Offset(corner.dx, corner.dy + (above ? -trackerSize(4) - tagHeight : trackerSize(4)));
    return corner;
  }

  void toggle(TrackerPrayer p) { setState([&] { demo_->toggle(p); }); }
  void excuse(TrackerPrayer p) { setState([&] { demo_->excuse(p); }); }
  void choose(TrackerSetting s) {
    bool changed = false;
    setState([&] { changed = demo_->choose(s); });
    if (changed) demoHaptic(context(), ui::HapticFeedbackType::selectionClick);
  }

  // Sends four motes from a ring to the badge. The early returns come before `burstLaunched`, so
  // when no motes fly nothing is held back and the fill rises at once.
  void spawnMotes(ui::Offset globalOrigin) {
    if (trackerReducedMotion(context())) return;
    auto* overlay = ui::Overlay::maybeOf(context());
    auto* overlayBox = overlay ? overlay->context().findRenderObject() : nullptr;
    auto* badge = badgeKey_.currentContext() ? badgeKey_.currentContext()->findRenderObject() : nullptr;
    if (!overlayBox || !badge || !overlayBox->hasSize() || !badge->hasSize()) return;
    const auto bs = badge->size();
    // Motes are drawn in the overlay, so both points are turned from global into its coordinates.
    const auto target = overlayBox->globalToLocal(badge->localToGlobal({bs.width / 2, bs.height / 2}));
    const auto origin = overlayBox->globalToLocal(globalOrigin);
    setState([&] { demo_->burstLaunched(); });
    // The builder needs its own entry to remove it later. Holding it weakly avoids a cycle, since
    // the entry owns the builder; the box is filled after `create` returns and before the entry is
    // inserted.
    auto entry = std::make_shared<std::weak_ptr<ui::OverlayEntry>>();
    auto made = ui::OverlayEntry::create([this, origin, target, entry](ui::BuildContext&) -> ui::WidgetPtr {
      return ui::Positioned::fill(StreakMotes({.origin = origin,
                                               .target = target,
                                               .count = 4,
                                               .arrive = [this] { moteArrived(); },
                                               .done = [this, entry] { removeBurst(entry->lock()); }}));
    });
    *entry = made;
    motes_.push_back(made);
    overlay->insert(made);
  }

  void moteArrived() {
    if (!mounted()) return;
    demoHaptic(context(), ui::HapticFeedbackType::lightImpact);
    setState([&] { demo_->moteArrived(); });
  }

  void removeBurst(const ui::OverlayEntryPtr& entry) {
    if (!entry) return;
    // Taken off the list first, so `clearMotes` does not remove it a second time.
    std::erase(motes_, entry);
    // The call comes from a widget inside the entry, so the removal waits until it has returned.
    // The lambda holds the entry until then, and `detach` lets the timer run without an owner.
    runtime::Timer::run(core::Duration::zero(), [entry] { entry->remove(); }).detach();
  }

  void excusedTickAt(ui::Offset at) {
    // A ring may finish after the switch went back; its motes would then hold back the fill of the
    // restored ticks.
    if (demo_->period()) spawnMotes(at);
  }

  void clearMotes() {
    for (auto& m : motes_) m->remove();
    motes_.clear();
  }

  void setPeriod(bool on) {
    if (on == demo_->period()) return;
    demoHaptic(context(), ui::HapticFeedbackType::selectionClick);
    // Pending excuses are dropped in both directions, before the model changes, so a quick off and
    // on starts a fresh round.
    excuseTimers_.clear();
    const bool reduced = trackerReducedMotion(context());
    // Done before the model restores its ticks, so the period's motes do not land on them.
    if (!on) clearMotes();
    setState([&] { demo_->setPeriod(on, reduced); });
    if (on && !reduced) {
      for (auto p : kTrackerPrayers) {
        // One timer per prayer, with its delay from `excuseDelay`. The callback checks the mode
        // again before it touches the model.
        excuseTimers_.push_back(runtime::Timer::run(excuseDelay(p), [this, p] {
          if (!mounted() || !demo_->period()) return;
          setState([&] { demo_->excuseTimerFired(p); });
        }));
      }
    }
  }

  std::optional<TrackerDemo> demo_;
  // Fixed when the model is made, so the live prayer stays the same while the page lives.
  LiveWindow window_;
  ui::AnimationControllerPtr entrance_, tagSlide_;
  ui::ListenerId entranceListener_ = 0;
  std::map<TrackerPrayer, ui::LayerLinkPtr> links_;
  ui::LayerLinkPtr liveRowLink_ = std::make_shared<ui::LayerLink>();
  ui::GlobalKey<> badgeKey_;
  std::vector<ui::OverlayEntryPtr> motes_;
  std::vector<runtime::Timer> excuseTimers_;
  runtime::Timer coachTimer_;
  bool coachTimerSet_ = false;
  std::optional<LastTag> lastTag_;
  // Anchor of the tag as last drawn, empty before the first one; `coachOverlay` compares it with
  // the new anchor to detect a move.
  std::optional<TrackerPrayer> anchoredPrayer_;
  bool anchoredAbove_ = false;
  // Old corner minus new one, kept so that rebuilds during a slide go on from the same offset.
  ui::Offset tagShift_;
  int tagGeneration_ = 0;
  bool routineRead_ = false;
  std::optional<std::string> routine_;
};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingTrackerPageV9::createState() const { return std::make_unique<TrackerPageState>(); }

}  // namespace tessarin
