#include "tessarin/screens/onboarding_v9/pages/onboarding_madhab_page_v9.h"

#include <algorithm>
#include <cmath>

#include "core/json.h"
#include "core/time_zone.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "runtime/timer.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/components/day_curve/day_curve.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "tessarin/screens/onboarding_kit/storage/onboarding_v4_answer_storage.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_footer_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_option_card_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_v9/day/onboarding_prayer_day_v9.h"
#include "tessarin/screens/onboarding_v9/icons/zandrel_icon_v9.h"
#include "tessarin/screens/onboarding_v9/onboarding_v9_london_times.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/view_helpers.h"
#include "tessarin/widgets/zandrel_text_styles.h"
#include "ui/animation/animation.h"
#include "ui/animation/curves.h"
#include "ui/gestures/recognizer.h"
#include "ui/rendering/proxy_box.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

namespace onboarding_v9 {

std::string_view storedAnswer(AsrChoice c) {
  switch (c) {
    case AsrChoice::earlier: return kOnboardingV4EarlierAsrAnswer;
    case AsrChoice::later: return kOnboardingV4LaterAsrAnswer;
    case AsrChoice::unsure: return kOnboardingV4UnsureAsrAnswer;
  }
  return {};
}

std::string_view analyticsValue(AsrChoice c) {
  switch (c) {
    case AsrChoice::earlier: return "earlier_asr";
    case AsrChoice::later: return "later_asr";
    case AsrChoice::unsure: return "not_sure";
  }
  return {};
}

std::optional<AsrChoice> asrChoiceFromStoredAnswer(std::string_view text) {
  for (auto c : {AsrChoice::earlier, AsrChoice::later, AsrChoice::unsure})
    if (storedAnswer(c) == text) return c;
  return std::nullopt;
}

std::optional<std::pair<core::DateTime, core::DateTime>> placeAsrTimes(const PrayerTimeManager& m) {
  if (m.coordinates().latitude == 0 && m.coordinates().longitude == 0) return std::nullopt;
  const auto earlier = m.getAsrTimeByMadhab(mirvex::Madhab::shafi);
  const auto later = m.getAsrTimeByMadhab(mirvex::Madhab::hanafi);
  if (!earlier || !later) return std::nullopt;
  return std::pair{*earlier, *later};
}

std::pair<core::DateTime, core::DateTime> londonAsrTimes(const PrayerTimeManager& m) {
  auto london = [&](mirvex::Madhab madhab) {
    mirvex::CalculationParameters p(m.fajrAngle());
    p.ishaAngle = m.ishaAngle();
    p.madhab = madhab;
    return onboardingV9LondonTimes(core::DateTime::now(), p).asr();
  };
  return {london(mirvex::Madhab::shafi), london(mirvex::Madhab::hanafi)};
}

std::pair<core::DateTime, core::DateTime> todaysAsrTimes(const PrayerTimeManager& m) {
  if (auto place = placeAsrTimes(m)) return *place;
  return londonAsrTimes(m);
}

double asrMinuteOf(const core::DateTime& t) {
  const auto l = t.toLocal();
  return l.hour() * 60 + l.minute() + l.second() / 60.0;
}

namespace {

double afterSunrise(const TimelapseDay& day, double m) {
  const double sunrise = day.of(TimelapsePrayer::sunrise);
  const double d = std::fmod(m - sunrise, 1440.0);
  return sunrise + (d < 0 ? d + 1440 : d);
}

}  // namespace

ui::Offset asrCurvePoint(const TimelapseDay& day, double minute, ui::Size canvas) {
  const double sunrise = day.of(TimelapsePrayer::sunrise), maghrib = day.of(TimelapsePrayer::maghrib);
  return PrayerCurveGeometry::day.pointAt(canvas, (afterSunrise(day, minute) - sunrise) / std::max(1.0, maghrib - sunrise));
}

std::vector<AsrDotTarget> asrDotTargets(const TimelapseDay& day, double earlierMinute, double laterMinute, ui::Size canvas) {
  using P = TimelapsePrayer;
  const double fajr = day.of(P::fajr), sunrise = std::max(1, day.of(P::sunrise)), maghrib = day.of(P::maghrib);
  const double isha = day.of(P::isha);
  return {
      {PrayerCurveGeometry::nightBefore.pointAt(canvas, (fajr / sunrise) / 2 + 0.5), P::fajr},
      {PrayerCurveGeometry::day.pointAt(canvas, PrayerCurveGeometry::kSunriseT), P::sunrise},
      {asrCurvePoint(day, day.of(P::dhuhr), canvas), P::dhuhr},
      {asrCurvePoint(day, earlierMinute, canvas), P::asr},
      {asrCurvePoint(day, laterMinute, canvas), P::asr},
      {PrayerCurveGeometry::day.pointAt(canvas, PrayerCurveGeometry::kMaghribT), P::maghrib},
      {PrayerCurveGeometry::nightAfter.pointAt(canvas, ((isha - maghrib) / std::max(1.0, 1439 - maghrib)) / 2), P::isha},
  };
}

namespace {

struct Span {
  double minX, maxX, minY, maxY;
};

Span focusSpan(const std::vector<AsrDotTarget>& targets) {
  Span s{1e18, -1e18, 1e18, -1e18};
  for (const auto& t : targets) {
    if (t.prayer != TimelapsePrayer::dhuhr && t.prayer != TimelapsePrayer::asr && t.prayer != TimelapsePrayer::maghrib) continue;
    s.minX = std::min(s.minX, t.point.dx), s.maxX = std::max(s.maxX, t.point.dx);
    s.minY = std::min(s.minY, t.point.dy), s.maxY = std::max(s.maxY, t.point.dy);
  }
  return s;
}

constexpr double kBandTop = 0.42;  // of the canvas height: where the band starts showing it

}  // namespace

AsrZoomView asrZoomTarget(const std::vector<AsrDotTarget>& targets, ui::Size canvas, double H) {
  const Span s = focusSpan(targets);
  const double W = canvas.width;
  const double w = std::max(1.0, s.maxX - s.minX), h = std::max(1.0, s.maxY - s.minY);
  const double scale = std::clamp(std::min((W - 80) / w, (H - 32 + 72) / h), 1.0, 2.2);
  return {scale, {W / 2 - scale * (s.minX + s.maxX) / 2, kBandTop * canvas.height + H - 32 - scale * s.maxY}};
}

std::optional<size_t> nearestAsrDot(const std::vector<ui::Offset>& points, ui::Offset p) {
  std::optional<size_t> best;
  double bestD = kAsrDotReach;
  for (size_t i = 0; i < points.size(); ++i) {
    const double d = std::hypot(points[i].dx - p.dx, points[i].dy - p.dy);
    if (d <= bestD) best = i, bestD = d;  // <=: on a tie the later one
  }
  return best;
}

// --- the band's hit area ---

namespace {

class RenderHeadroomHitArea final : public ui::RenderProxyBox {
 public:
  RenderHeadroomHitArea(double headroom, std::function<void(const ui::PointerEvent&)> down)
      : headroom(headroom), onPointerDown(std::move(down)) {}
  double headroom;
  std::function<void(const ui::PointerEvent&)> onPointerDown;

  bool hitTest(ui::HitTestResult& result, ui::Offset p) override {
    if (!hasSize() || p.dx < 0 || p.dx > size().width || p.dy < -headroom || p.dy > size().height) return false;
    hitTestChildren(result, p);
    result.add(*this);
    return true;
  }
  void handleEvent(const ui::PointerEvent& e, const ui::HitTestEntry&) override {
    if (e.isDown() && onPointerDown) onPointerDown(e);
  }
};

// Every pointer-down from `headroom` above the child's top to its bottom goes to the handler.
class HeadroomHitArea final : public ui::SingleChildRenderObjectWidget {
 public:
  HeadroomHitArea(double headroom, std::function<void(const ui::PointerEvent&)> down, ui::WidgetPtr child)
      : SingleChildRenderObjectWidget(std::move(child)), headroom(headroom), onPointerDown(std::move(down)) {}
  double headroom;
  std::function<void(const ui::PointerEvent&)> onPointerDown;
  std::unique_ptr<ui::RenderObject> createRenderObject(ui::BuildContext&) const override {
    return std::make_unique<RenderHeadroomHitArea>(headroom, onPointerDown);
  }
  void updateRenderObject(ui::BuildContext&, ui::RenderObject& ro) const override {
    auto& r = static_cast<RenderHeadroomHitArea&>(ro);
    r.headroom = headroom;
    r.onPointerDown = onPointerDown;
  }
};

const ui::Color kMuted{0xFF34445F};

// 12 units: the screen height / 71.
double labelFont() { return onboardingV9Size(12); }

// The curve, clipped and masked: faded at the bottom, and outside the afternoon dimmed with the
// zoom.
class AsrCurvePainter final : public ui::CustomPainter {
 public:
  AsrCurvePainter(TimeOfDaySineCurveArgs day, ui::Offset canvasOffset, ui::Size canvas, double bandHeight,
                  AsrZoomView view, double spanA, double spanB, double alpha, double zoom)
      : day_(std::move(day)), canvasOffset_(canvasOffset), canvas_(canvas), H_(bandHeight), view_(view),
        a_(spanA), b_(spanB), alpha_(alpha), zoom_(zoom) {}

  void paint(ui::Canvas& c, ui::Size) const override {
    if (alpha_ <= 0) return;
    const double W = canvas_.width, h = canvas_.height;
    c.save();
    c.translate(canvasOffset_.dx, canvasOffset_.dy);
    const ui::Rect clip = ui::Rect::fromLTRB(-0.2 * W, -0.2 * h, 1.2 * W, kBandTop * h + H_ + 8);
    c.clipRect(clip);
    c.saveLayer(clip, ui::Paint{});
    c.save();
    c.translate(view_.offset.dx, view_.offset.dy);
    const ui::Size scaled{canvas_.width * view_.scale, canvas_.height * view_.scale};
    GreySinCurvePainter(false, false, false, kMuted).paint(c, scaled);
    TimeOfDaySineCurvePainter(day_).paint(c, scaled);
    c.restore();
    // The bottom fade, then the focus band across the width.
    ui::Paint fade;
    fade.blendMode = ui::BlendMode::dstIn;
    const double fadeFrom = (clip.height() - 24) / clip.height();
    fade.shader = ui::Shader::linear({0, clip.top}, {0, clip.bottom}, {ui::Colors::white, ui::Colors::white, ui::Colors::transparent},
                                     {0, fadeFrom, 1});
    c.drawRect(clip, fade);
    const double cw = clip.width();
    auto at = [&](double x) { return std::clamp(x / cw, 0.0, 1.0); };
    const double a = view_.mapX(a_) - clip.left, b = view_.mapX(b_) - clip.left;
    const ui::Color inside = ui::Colors::white.withOpacity(alpha_);
    const ui::Color outside = ui::Colors::white.withOpacity(alpha_ * (1 - 0.75 * zoom_));
    ui::Paint focus;
    focus.blendMode = ui::BlendMode::dstIn;
    focus.shader = ui::Shader::linear({clip.left, 0}, {clip.right, 0}, {outside, outside, inside, inside, outside, outside},
                                      {0, at(a - 14 - 36), at(a - 14), at(b + 14), at(b + 14 + 36), 1});
    c.drawRect(clip, focus);
    c.restore();
    c.restore();
  }
  bool shouldRepaint(const ui::CustomPainter& old) const override {
    auto* o = dynamic_cast<const AsrCurvePainter*>(&old);
    return !o || o->alpha_ != alpha_ || o->zoom_ != zoom_ || o->view_.scale != view_.scale || o->view_.offset != view_.offset ||
           o->canvas_ != canvas_ || o->canvasOffset_ != canvasOffset_ || o->H_ != H_;
  }

 private:
  TimeOfDaySineCurveArgs day_;
  ui::Offset canvasOffset_;
  ui::Size canvas_;
  double H_;
  AsrZoomView view_;
  double a_, b_, alpha_, zoom_;
};

// The two Asr dots and the moving one, in band pixels.
class AsrDotPainter final : public ui::CustomPainter {
 public:
  AsrDotPainter(ui::Offset moving, ui::Offset earlier, ui::Offset later, double alpha, double growth)
      : moving(moving), earlier(earlier), later(later), alpha(alpha), growth(growth) {}
  ui::Offset moving, earlier, later;
  double alpha, growth;
  void paint(ui::Canvas& c, ui::Size) const override {
    const auto dot = ui::Paint::fill(kMuted.withOpacity(alpha));
    c.drawCircle(earlier, 6.5, dot);
    c.drawCircle(later, 6.5, dot);
    if (growth > 0) c.drawCircle(moving, 7.5 * growth, ui::Paint::fill(ZandrelColor::peach));
  }
  bool shouldRepaint(const ui::CustomPainter& old) const override {
    auto* o = dynamic_cast<const AsrDotPainter*>(&old);
    return !o || o->moving != moving || o->earlier != earlier || o->later != later || o->alpha != alpha || o->growth != growth;
  }
};

std::string prayerName(const AppLocalizations& l, TimelapsePrayer p) {
  switch (p) {
    case TimelapsePrayer::fajr: return l.fajr();
    case TimelapsePrayer::sunrise: return l.sunrise();
    case TimelapsePrayer::dhuhr: return l.dhuhr();
    case TimelapsePrayer::asr: return l.asr();
    case TimelapsePrayer::maghrib: return l.maghrib();
    case TimelapsePrayer::isha: return l.isha();
  }
  return {};
}

bool animationsOff(ui::BuildContext& context) {
  auto* m = ui::MediaQuery::maybeOf(context);
  return m && m->disableAnimations;
}

}  // namespace

// --- the curve ---

struct AsrCurveState::Impl {
  std::shared_ptr<ui::AnimationController> entrance, zoom, move;
  std::shared_ptr<ui::CurvedAnimation> zoomCurve, alpha, growth, moveCurve;
  std::optional<ui::ListenerId> entranceStatus;
  runtime::Timer zoomTimer, hideTimer;
  ui::TapGestureRecognizer tap;
  bool zoomStarted = false;
  bool entranceRan = false;
  double fromMinute = 0, toMinute = 0;
  std::vector<AsrDotTarget> targets;
  bool reduced = false;
};

std::unique_ptr<ui::StateBase> AsrCurve::createState() const { return std::make_unique<AsrCurveState>(); }

AsrCurveState::~AsrCurveState() = default;

void AsrCurveState::initState() {
  impl_ = std::make_unique<Impl>();
  auto& i = *impl_;
  i.entrance = ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(900)});
  i.zoom = ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(900)});
  i.move = ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(450), .value = 1.0});
  i.zoomCurve = ui::CurvedAnimation::create(i.zoom, ui::Curves::easeInOutCubic);
  i.alpha = ui::CurvedAnimation::create(i.entrance, std::make_shared<ui::Interval>(0.0, 0.7, ui::Curves::easeOut));
  i.growth = ui::CurvedAnimation::create(i.entrance, std::make_shared<ui::Interval>(0.45, 1.0, ui::Curves::easeOutCubic));
  i.moveCurve = ui::CurvedAnimation::create(i.move, ui::Curves::easeInOutCubic);
  i.entranceStatus = i.entrance->addStatusListener([this](ui::AnimationStatus) { scheduleZoom(); });
  const auto& a = widget().args;
  i.fromMinute = i.toMinute = asrMinuteOf(a.earlierSelected ? a.asr.first : a.asr.second);
  i.tap.onTapUp = [this](const ui::TapUpDetails& d) { handleTapUp(d.localPosition); };
}

void AsrCurveState::didChangeDependencies() {
  auto& i = *impl_;
  i.reduced = animationsOff(context());
  if (i.reduced) {
    i.entranceRan = true;
    i.entrance->setValue(1);
    i.zoomStarted = true;
    i.zoom->setValue(1);
    return;
  }
  if (!i.entranceRan && ZandrelIconLandingV9::of(context())) {
    i.entranceRan = true;
    runtime::unawaited(i.entrance->forward(), "asr curve entrance");
  }
}

void AsrCurveState::didUpdateWidget(const AsrCurve& old) {
  auto& i = *impl_;
  const auto& a = widget().args;
  if (old.args.earlierSelected != a.earlierSelected) {
    i.fromMinute = movingMinute();
    i.toMinute = asrMinuteOf(a.earlierSelected ? a.asr.first : a.asr.second);
    if (i.reduced) {
      i.move->setValue(1);
    } else {
      runtime::unawaited(i.move->forward(0.0), "asr dot");
    }
  }
  if (old.args.allowZoom != a.allowZoom) scheduleZoom();
}

void AsrCurveState::dispose() {
  auto& i = *impl_;
  i.hideTimer.cancel();
  i.zoomTimer.cancel();
  i.tap.dispose();
  if (i.entranceStatus) i.entrance->removeStatusListener(*i.entranceStatus);
  i.entrance->dispose();
  i.zoom->dispose();
  i.move->dispose();
}

double AsrCurveState::entrance() const { return impl_->entrance->value(); }
double AsrCurveState::zoom() const { return impl_->zoom->value(); }
double AsrCurveState::movingMinute() const {
  const auto& i = *impl_;
  // Along the arc from sunrise: the two minutes compared after sunrise, so the dot never wraps.
  const double t = i.moveCurve->value();
  return i.fromMinute + (i.toMinute - i.fromMinute) * t;
}
std::optional<TimelapsePrayer> AsrCurveState::namedDot() const {
  if (!nameIndex_ || *nameIndex_ >= impl_->targets.size()) return std::nullopt;
  return impl_->targets[*nameIndex_].prayer;
}
ui::Offset AsrCurveState::dotInBand(size_t index) const {
  const auto p = view_.map(impl_->targets.at(index).point);
  return {p.dx + canvasOffset_.dx, p.dy + canvasOffset_.dy};
}

void AsrCurveState::scheduleZoom() {
  auto& i = *impl_;
  if (!mounted() || !widget().args.allowZoom || i.entrance->status() != ui::AnimationStatus::completed || i.zoomStarted ||
      i.zoomTimer.isActive())
    return;
  i.zoomTimer = runtime::Timer::run(OnboardingMadhabPageV9::kZoomDelay, [this] {
    if (!mounted()) return;
    impl_->zoomStarted = true;
    runtime::unawaited(impl_->zoom->forward(), "asr curve zoom");
  });
}

void AsrCurveState::hideName() {
  impl_->hideTimer.cancel();
  if (nameVisible_) setState([&] { nameVisible_ = false; });
}

void AsrCurveState::handleTapUp(ui::Offset local) {
  auto& i = *impl_;
  const ui::Offset p{local.dx - canvasOffset_.dx, local.dy - canvasOffset_.dy};
  std::vector<ui::Offset> mapped;
  for (const auto& t : i.targets) mapped.push_back(view_.map(t.point));
  const auto hit = nearestAsrDot(mapped, p);
  if (!hit) return hideName();
  if (i.targets[*hit].prayer == TimelapsePrayer::asr) {
    hideName();
    if (widget().args.onAsrTapped) widget().args.onAsrTapped(mapped[*hit] == mapped[3]);
    return;
  }
  if (nameVisible_ && nameIndex_ == hit) return hideName();
  ui::HapticFeedback::selectionClick();
  i.hideTimer.cancel();
  i.hideTimer = runtime::Timer::run(OnboardingMadhabPageV9::kNameShown, [this] {
    if (mounted()) hideName();
  });
  setState([&] {
    nameIndex_ = hit;
    nameVisible_ = true;
  });
}

ui::WidgetPtr AsrCurveState::build(ui::BuildContext& context) {
  const auto& l10n = *AppLocalizations::of(context);
  const double screenWidth = ui::MediaQuery::sizeOf(context).width;
  return ui::LayoutBuilder([this, &l10n, screenWidth](ui::BuildContext&, const ui::BoxConstraints& box) -> ui::WidgetPtr {
    auto& i = *impl_;
    const auto& a = widget().args;
    const double avail = std::isfinite(box.maxWidth) ? box.maxWidth : screenWidth;
    const double H = std::min(0.329 * screenWidth, std::isfinite(box.maxHeight) ? box.maxHeight : 0.329 * screenWidth);
    const double W = H / 0.329, h = 0.7 * W;
    canvasSize_ = {W, h};
    canvasOffset_ = {(avail - W) / 2, -kBandTop * h};
    i.targets = asrDotTargets(a.day, asrMinuteOf(a.asr.first), asrMinuteOf(a.asr.second), canvasSize_);
    const auto target = asrZoomTarget(i.targets, canvasSize_, H);
    const Span span = focusSpan(i.targets);

    TimeOfDaySineCurveArgs dayArgs;
    const auto& d = a.day;
    dayArgs.fajr = d.at(d.of(TimelapsePrayer::fajr));
    dayArgs.sunrise = d.at(d.of(TimelapsePrayer::sunrise));
    dayArgs.dhuhr = d.at(d.of(TimelapsePrayer::dhuhr));
    dayArgs.asr = d.at(afterSunrise(d, asrMinuteOf(a.asr.first)));
    dayArgs.maghrib = d.at(d.of(TimelapsePrayer::maghrib));
    dayArgs.isha = d.at(d.of(TimelapsePrayer::isha));
    dayArgs.zone = &core::TimeZone::utc();
    dayArgs.color = ui::Colors::transparent;
    dayArgs.passedDotColor = dayArgs.upcomingDotColor = kMuted;
    dayArgs.isNight = true;
    dayArgs.nowOverride = d.zoned(0);

    const std::string time = a.formatTime ? a.formatTime(a.earlierSelected ? a.asr.first : a.asr.second) : std::string();
    const double f = labelFont();
    auto band = ui::AnimatedBuilder(
        {.listenable = ui::Listenable::merge({i.entrance, i.zoom, i.move}),
         .builder = [this, dayArgs, target, span, H, time, f, &l10n](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
           auto& i = *impl_;
           view_ = AsrZoomView{}.lerp(target, i.zoomCurve->value());
           const double c = i.alpha->value(), g = i.growth->value();
           auto inBand = [&](ui::Offset p) {
             const auto m = view_.map(p);
             return ui::Offset{m.dx + canvasOffset_.dx, m.dy + canvasOffset_.dy};
           };
           const auto moving = inBand(asrCurvePoint(widget().args.day, movingMinute(), canvasSize_));
           const auto painters = ui::CustomPaint(
               {.painter = std::make_shared<AsrCurvePainter>(dayArgs, canvasOffset_, canvasSize_, H, view_, span.minX, span.maxX,
                                                             c, i.zoom->value()),
                .foregroundPainter = std::make_shared<AsrDotPainter>(moving, inBand(i.targets[3].point), inBand(i.targets[4].point), c, g),
                .size = {0, H}});
           const auto labelStyle = [&](ui::FontWeight w, ui::Color color) {
             return ui::TextStyle{.color = color, .fontSize = f, .fontWeight = w, .height = 1.2, .fontFamily = kOnboardingV9Font};
           };
           ui::WidgetList layers = {ui::SizedBox({.width = std::numeric_limits<double>::infinity(), .height = H, .child = painters})};
           // The Asr label over the moving dot.
           layers.push_back(ui::Positioned(
               {.left = moving.dx - 50,
                .top = moving.dy - 32 - 1.2 * f - 8,
                .width = 100.0,
                .child = ui::Opacity(
                    {.opacity = g,
                     .child = ui::Column(
                         {.children = {ui::Text(l10n.asr(), {.style = labelStyle(ui::FontWeight::w500, ZandrelColor::peach),
                                                             .textAlign = ui::TextAlign::center, .softWrap = false, .maxLines = 1}),
                                       ui::AnimatedSwitcher(
                                           {.child = ui::Text(time, {.style = labelStyle(ui::FontWeight::w600, ZandrelColor::peach),
                                                                     .textAlign = ui::TextAlign::center, .softWrap = false,
                                                                     .maxLines = 1, .key = ui::Key("asr-time-" + time)}),
                                            .duration = core::Duration::milliseconds(impl_->reduced ? 0 : 220)})},
                          .mainAxisSize = ui::MainAxisSize::min})})}));
           if (nameIndex_) {
             const auto p = inBand(i.targets[*nameIndex_].point);
             const bool shown = nameVisible_;
             const auto ms = core::Duration::milliseconds(impl_->reduced ? 0 : 180);
             ui::WidgetPtr name = ui::Text(prayerName(l10n, i.targets[*nameIndex_].prayer),
                                           {.style = labelStyle(ui::FontWeight::w600, ui::Colors::white),
                                            .textAlign = ui::TextAlign::center, .softWrap = false, .maxLines = 1});
             if (!impl_->reduced) {
               name = ui::TweenAnimationBuilder<double>(
                   {.tween = ui::Tween<double>(0.85, shown ? 1.0 : 0.85),
                    .duration = ms,
                    .curve = ui::Curves::easeOutCubic,
                    .builder = [](ui::BuildContext&, const double& s, const ui::WidgetPtr& child) -> ui::WidgetPtr {
                      return ui::Transform::scale(s, child);
                    },
                    .child = name});
             }
             layers.push_back(ui::Positioned(
                 {.left = p.dx - 50,
                  .top = p.dy - 32 - 1.2 * f,
                  .width = 100.0,
                  .child = ui::IgnorePointer({.child = ui::AnimatedOpacity({.opacity = shown ? 1.0 : 0.0,
                                                                            .duration = ms,
                                                                            .curve = ui::Curves::easeOutCubic,
                                                                            .child = name,
                                                                            .key = ui::Key("asr-name-" + std::to_string(*nameIndex_))})})}));
           }
           return ui::Stack({.children = std::move(layers), .clipBehavior = ui::Clip::none});
         }});
    // The band at the bottom of its slot: the curve above it has the slot's room to draw in.
    return ui::ExcludeSemantics(
        {.child = ui::Align({.alignment = ui::Alignment::bottomCenter(),
                             .child = HeadroomHitArea(kAsrHeadroom, [this](const ui::PointerEvent& e) { impl_->tap.addPointer(e); },
                                                      ui::SizedBox({.width = avail, .height = H, .child = band}))})});
  });
}

}  // namespace onboarding_v9

// --- the page ---

namespace {

using namespace onboarding_v9;

double u(double v) { return onboardingV9Size(v); }

class MadhabPageState final : public ui::State<OnboardingMadhabPageV9> {
 public:
  void initState() override {
    services_ = OnboardingServices::of(context());
    auto& prefs = services_.prefs();
    storedEarlierAsr_ = prefs.containsKey("earlierAsrTime");
    storedAnswer_ = prefs.containsKey(kOnboardingV4MadhabKey);
    if (auto text = prefs.getString(kOnboardingV4MadhabKey); text && asrChoiceFromStoredAnswer(*text)) {
      choice_ = *asrChoiceFromStoredAnswer(*text);
    } else {
      choice_ = prefs.getBool("earlierAsrTime").value_or(true) ? AsrChoice::earlier : AsrChoice::later;
    }
    manager_ = ui::maybeRead<PrayerTimeManager>(context());
    if (manager_) {
      // Where a madhab has no Asr at the place today, both dots and the day they lie on are
      // London's sample, as without a place.
      const auto place = placeAsrTimes(*manager_);
      const mirvex::Coordinates& at = manager_->coordinates();
      asr_ = place ? *place : londonAsrTimes(*manager_);
      day_ = (place || (at.latitude == 0 && at.longitude == 0) ? OnboardingPrayerDayV9::forToday(prefs, *manager_)
                                                                : OnboardingPrayerDayV9::london(*manager_))
                 .timelapseDay();
    }
    runtime::unawaited(services_.analytics().track(AnalyticsEvent::onboardingViewedMadhab), "onboarding event");
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    auto display = [this](const core::DateTime& t) {
      const auto debug = PrayerTimeManager::militaryTimeDebugOverride();
      const bool military = debug ? *debug : (manager_ && manager_->militaryTime());
      return formatPrayerTimeForDisplay(military, t);
    };
    const bool later = choice_ == AsrChoice::later;
    const auto title = ui::TextStyle{.color = ui::Colors::white, .fontSize = u(26), .fontWeight = ui::FontWeight::w600,
                                     .fontFamily = kOnboardingV9Font};
    const auto body = ui::TextStyle{.color = ui::Colors::white.withOpacity(0.72), .fontSize = u(17.6),
                                    .fontWeight = ui::FontWeight::w500, .height = 1.45, .fontFamily = kOnboardingV9Font};
    ui::WidgetPtr curve = ui::SizedBox({});
    if (manager_) {
      curve = AsrCurve({.day = day_,
                        .asr = asr_,
                        .earlierSelected = !later,
                        .allowZoom = widget().isSettled,
                        .onAsrTapped = [this](bool earlier) { select(earlier ? AsrChoice::earlier : AsrChoice::later); },
                        .formatTime = display});
    }
    auto card = [&](bool isLater) {
      return OnboardingOptionCardV9(
          {.title = isLater ? l10n.laterAsr() : l10n.earlierAsr(),
           .subtitle = isLater ? l10n.onboardingAsrCardSubtitle(l10n.onboardingTwoMithl(), l10n.hanafi())
                               : l10n.onboardingAsrCardSubtitle(l10n.onboardingOneMithl(), l10n.malikiShafiiHanbali()),
           .selected = isLater == later,
           .trailing = manager_ ? std::optional(display(isLater ? asr_.second : asr_.first)) : std::nullopt,
           .onTap = [this, isLater] { select(isLater ? AsrChoice::later : AsrChoice::earlier); },
           .key = ui::Key(isLater ? "onboarding-v9-madhab-later" : "onboarding-v9-madhab-earlier")});
    };
    const auto unsureStyle = ui::TextStyle{.color = ui::Colors::white.withOpacity(0.55), .fontSize = u(14),
                                           .fontWeight = ui::FontWeight::w500, .height = 1.0, .fontFamily = kOnboardingV9Font};
    auto unsure = ui::SizedBox(
        {.height = u(56),
         .child = labelledTapTarget(l10n.onboardingImNotSure(), [this] { handleUnsure(); },
                                    ui::Center({.child = ui::Text(l10n.onboardingImNotSure(),
                                                                  {.style = unsureStyle, .textAlign = ui::TextAlign::center})}))});
    ui::WidgetPtr page = ui::Padding(
        {.padding = ui::EdgeInsets::fromLTRB(u(24), 0, u(24), u(56) + u(56) + 30),
         .child = ui::Column({.children = {ui::Text(l10n.onboardingAsrPrayerTime(), {.style = title}),
                                           ui::SizedBox({.height = u(12)}),
                                           ui::Text(l10n.onboardingAsrMadhabBody(), {.style = body}),
                                           ui::Expanded({.child = ui::Column({.children = {ui::Expanded({.child = curve}),
                                                                                           ui::SizedBox({.height = onboardingOptionGapV9()}),
                                                                                           card(false),
                                                                                           ui::SizedBox({.height = onboardingOptionGapV9()}),
                                                                                           card(true)},
                                                                              .mainAxisAlignment = ui::MainAxisAlignment::center,
                                                                              .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})},
                              .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
    return ui::Stack(
        {.children = {page, ui::Positioned({.left = 0.0, .right = 0.0, .bottom = 0.0,
                                            .child = OnboardingFloatingFooterV9(
                                                {ui::Padding({.padding = ui::EdgeInsets::symmetric(u(24), 0),
                                                              .child = OnboardingButtonV9({.label = l10n.onboardingNext(),
                                                                                           .onTap = [this] { handleNext(); }})}),
                                                 unsure})})}});
  }

  AsrChoice choice() const { return choice_; }

 private:
  void select(AsrChoice c) {
    if (onEarlierSide(c) == onEarlierSide(choice_) && choice_ != AsrChoice::unsure) return;
    ZandrelHaptics::light(context());
    setState([&] {
      explicit_ = true;
      choice_ = c;
    });
    persistChoice();
  }

  void persistChoice() {
    storedAnswer_ = true;
    runtime::unawaited(saveOnboardingV4MadhabAnswer(services_, std::string(storedAnswer(choice_))),
                       "madhab answer");
    if (manager_) manager_->setMadhab(madhabOf(choice_), false, false);
    storedEarlierAsr_ = true;
  }

  void handleUnsure() {
    explicit_ = true;
    choice_ = AsrChoice::unsure;
    persistChoice();
    handleNext();
  }

  void handleNext() {
    runtime::unawaited(services_.analytics().trackWithMap(AnalyticsEvent::onboardingV4MadhabCompleted,
                                                          {{"source", "onboarding_v4"},
                                                           {"step_id", "madhab"},
                                                           {"selected_answer", std::string(analyticsValue(choice_))},
                                                           {"was_explicit_choice", explicit_}}),
                       "onboarding event");
    persistDefaultsAfterTransition();
    widget().next();
  }

  void persistDefaultsAfterTransition() {
    auto& prefs = services_.prefs();
    const bool earlierMissing = !storedEarlierAsr_ && !prefs.containsKey("earlierAsrTime");
    const bool answerMissing = !storedAnswer_ && !prefs.containsKey(kOnboardingV4MadhabKey);
    if (!earlierMissing && !answerMissing) return;
    if (earlierMissing && manager_) manager_->setMadhab(madhabOf(choice_), false, false);
    storedEarlierAsr_ = storedAnswer_ = true;
    // Runs after the page has gone: it holds only values.
    const bool earlier = choice_ != AsrChoice::later;
    const std::string answer(storedAnswer(choice_));
    runtime::Timer::run(OnboardingMadhabPageV9::kDefaultsDelay, [earlierMissing, answerMissing, earlier,
                                                                 answer, services = services_] {
      if (earlierMissing)
        runtime::unawaited(services.prefs().setBool("earlierAsrTime", earlier), "madhab default");
      if (answerMissing) runtime::unawaited(saveOnboardingV4MadhabAnswer(services, answer), "madhab default");
    }).detach();
  }

  PrayerTimeManager* manager_ = nullptr;
  AsrChoice choice_ = AsrChoice::earlier;
  std::pair<core::DateTime, core::DateTime> asr_{};
  TimelapseDay day_{};
  bool storedEarlierAsr_ = false, storedAnswer_ = false, explicit_ = false;
  OnboardingServices services_;
};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingMadhabPageV9::createState() const { return std::make_unique<MadhabPageState>(); }

}  // namespace tessarin
