/*
 * Shows a list of reviews with an animated entrance, asks the platform for a rating and then moves
 * on at most once. The first tap starts rate; from there the outcome comes from the review calls,
 * from the app lifecycle, which serves as the sign that the rating sheet is up, or from a fallback
 * timer. These paths meet in advance, which calls next, and in report, which keeps the first
 * outcome it is given. On the drawing side, one controller times the emblem and the bubbles, and
 * the reviews are picked by country on the first build.
 */
#include "tessarin/screens/onboarding_v9/pages/onboarding_rating_page_v9.h"

#include <cmath>
#include <regex>

#include "core/json.h"
#include "platform/in_app_review.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "runtime/timer.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localized_text.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_footer_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_marks_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_text_entrances_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/scroll_physics.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"
#include "ui/widgets/view.h"

namespace tessarin {

namespace {

using L = const AppLocalizations&;

constexpr ui::Color kText = ui::Colors::white.withAlpha(0xD9);

double ratingSize(double v) { return onboardingV9Size(v); }
// Takes the unscaled size and scales it here, so callers must not pass a value that has been
// through ratingSize already.
ui::TextStyle ratingPoppins(double size, ui::FontWeight weight, double height, ui::Color color) {
  return ui::TextStyle{.color = color, .fontSize = ratingSize(size), .fontWeight = weight, .height = height, .fontFamily = kOnboardingV9Font};
}

// Title and body are functions of the localizations, not strings, so one static list serves any
// language and the text is looked up anew in each build. The body takes the title as its argument.
struct Review {
  std::string country;
  std::string handle;  // invented store handles, no real person's
  std::string (*title)(L);
  std::string (*body)(L, std::string_view);
};

const std::vector<Review>& allReviews() {
  static const std::vector<Review> kReviews = {
      {"gb", "fajr.and.coffee 🇬🇧", [](L l) { return l.onboardingReviewDreamTitle(); },
       [](L l, std::string_view t) { return l.onboardingReviewDreamMessage(t); }},
      {"gb", "quietcrescent 🇬🇧", [](L l) { return l.onboardingReviewFreshAirTitle(); },
       [](L l, std::string_view t) { return l.onboardingReviewFreshAirMessage(t); }},
      {"gb", "five_a_day_salah 🇬🇧", [](L l) { return l.onboardingReviewPerfectTitle(); },
       [](L l, std::string_view t) { return l.testimonialPerfectAppMessage(t); }},
      {"ca", "maple.minaret 🇨🇦", [](L l) { return l.onboardingReviewPhoneTitle(); },
       [](L l, std::string_view t) { return l.onboardingReviewPhoneMessage(t); }},
      {"us", "dhuhr_on_time 🇺🇸", [](L l) { return l.onboardingReviewLifeChangingTitle(); },
       [](L l, std::string_view t) { return l.onboardingReviewLifeChangingMessage(t); }},
  };
  return kReviews;
}

std::optional<std::string> countryCode(platform::SharedPreferences& prefs) {
  // A stored country wins over the device's. Without one, the first locale of the view decides,
  // and if that names no country the result is empty.
  if (auto stored = prefs.getString("countryCode")) return stored;
  const auto& locales = ui::Binding::instance().view().locales;
  if (!locales.empty() && !locales.front().countryCode().empty()) return locales.front().countryCode();
  return std::nullopt;
}

// Both the page and shownCountries go through here, so the countries reported are those of the
// bubbles drawn.
std::vector<Review> shownReviews(platform::SharedPreferences& prefs) {
  return onboardingV9ReviewsForCountry<Review>(allReviews(), countryCode(prefs), [](const Review& r) { return r.country; });
}

// Expects sizes that are already scaled, unlike wreath, which scales its own height. The gap goes
// before each star but the first: size 28 and gap 6 give 5 * 28 + 4 * 6 = 164 in width. Screen
// readers skip the row.
ui::WidgetPtr stars(double size, double gap) {
  ui::WidgetList row;
  for (int i = 0; i < 5; ++i) {
    if (i) row.push_back(ui::SizedBox({.width = gap}));
    row.push_back(ui::CustomPaint({.painter = std::make_shared<onboarding_v9::StarPainter>(ZandrelColor::apricot), .size = {size, size}}));
  }
  return ui::ExcludeSemantics({.child = ui::Row({.children = std::move(row), .mainAxisSize = ui::MainAxisSize::min})});
}

ui::WidgetPtr wreath(const char* asset) {
  return ui::Image::asset(asset, {.height = ratingSize(54), .color = ZandrelColor::apricot, .fit = ui::BoxFit::contain, .excludeFromSemantics = true});
}

class RatingPageState final : public ui::State<OnboardingRatingPageV9>, public ui::WidgetsBindingObserver {
 public:
  void initState() override {
    // The length must cover the latest phase used below: the later bubbles start at 1000 ms and
    // rise for 600 ms, which ends at 1600. A later start or a longer rise needs a longer
    // controller.
    entrance_ = ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(1600)});
    // Taken now: the last report may come from dispose.
    analytics_ = OnboardingServices::of(context()).analytics;
    ui::Binding::instance().addObserver(this);
  }
  void didChangeDependencies() override {
    // This method can run again whenever a dependency changes, so an entrance that is running or
    // finished is left alone and does not replay.
    if (entrance_->isAnimating() || entrance_->status() == ui::AnimationStatus::completed) return;
    // With animations disabled the controller jumps to its end, which puts the emblem and bubbles
    // in their final place at once.
    if (ui::MediaQuery::maybeOf(context()) && ui::MediaQuery::disableAnimationsOf(context())) entrance_->setValue(1);
    else runtime::unawaited(entrance_->forward(), "rating entrance");
  }
  void dispose() override {
    // Leaving after a request counts as an outcome only if none was recorded before, since report
    // ignores later ones.
    if (requested_) report("left_before_outcome");
    // Both timer callbacks capture this, so they are cancelled before the state goes away.
    fallback_.cancel();
    resume_.cancel();
    ui::Binding::instance().removeObserver(this);
    entrance_->dispose();
  }

  void didChangeAppLifecycleState(ui::AppLifecycleState state) override {
    if (state == ui::AppLifecycleState::inactive) {
      // Going inactive matters only between the request and the move onward. Before the first tap,
      // or once the page has advanced, it says nothing about a rating sheet.
      if (!requested_ || advanced_) return;
      // While the sheet is up neither timer may move the page on. Cancelling resume_ also covers a
      // second inactive phase that comes during the wait after a resume; the next resume starts
      // that wait afresh.
      fallback_.cancel();
      resume_.cancel();
      sheetShown_ = true;
      report("sheet_shown");
    } else if (state == ui::AppLifecycleState::resumed) {
      // A resume with no sheet before it, such as a return to the app before any tap, must not
      // advance the page.
      if (!sheetShown_) return;
      resume_ = runtime::Timer::run(core::Duration::milliseconds(OnboardingRatingPageV9::kResumeMs), [this] {
        // The flag stays set during the wait, so a tap on the button in that time does nothing in
        // rate. It is cleared just before the page moves on.
        sheetShown_ = false;
        advance();
      });
    }
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    // Picked once and kept, so later rebuilds, such as the one that changes the button's label,
    // cannot change which reviews are on screen.
    if (!reviews_) reviews_ = shownReviews(OnboardingServices::of(context).prefs());
    const auto direction = ui::Directionality::of(context);
    ui::WidgetList items = {emblem(), ui::SizedBox({.height = ratingSize(16)}), headline(l10n.onboardingLovedByMuslims(), direction), ui::SizedBox({.height = ratingSize(14)}),
                            countLine(l10n.onboardingMillionEightUsers()), ui::SizedBox({.height = ratingSize(28)})};
    for (size_t i = 0; i < reviews_->size(); ++i) {
      if (i) items.push_back(ui::SizedBox({.height = ratingSize(14)}));
      items.push_back(bubble((*reviews_)[i], static_cast<int>(i), l10n));
    }
    // The footer lies over the list in the stack, so this padding lets the last bubble scroll
    // clear of it.
    const double bottom = OnboardingFloatingFooterV9::scrollPadding(false);
    ui::WidgetPtr list = ui::ListView({.physics = std::make_shared<ui::ClampingScrollPhysics>(),
                                       .padding = ui::EdgeInsets::only(0, ratingSize(24), 0, bottom),
                                       .children = std::move(items)});
    ui::WidgetPtr faded = ui::ShaderMask({.shaderCallback = [](const ui::Rect& r) {
                                            // The gradient stop is a fraction of the height: a
                                            // fade of 24 on a list 600 high gives 0.04. The lower
                                            // bound of 1 on the height avoids dividing by zero,
                                            // and the clamp keeps the stop within 0 to 1 when the
                                            // list is shorter than the fade.
                                            const double edge = std::clamp(ratingSize(24) / std::max(1.0, r.height()), 0.0, 1.0);
                                            return ui::LinearGradient{.begin = ui::Alignment::topCenter(), .end = ui::Alignment::bottomCenter(),
                                                                      .colors = {ui::Colors::white.withAlpha(0x00), ui::Colors::white, ui::Colors::white},
                                                                      .stops = {0, edge, 1}}
                                                .createShader(r);
                                          },
                                          .blendMode = ui::BlendMode::dstIn,
                                          .child = list});
    // One button serves both steps: its label follows requested_, and rate decides by the same
    // flag whether a tap asks for a rating or moves on.
    return ui::Padding({.padding = ui::EdgeInsets::symmetric(ratingSize(24), 0),
                        .child = ui::Stack({.children = {faded, ui::Positioned({.left = 0.0, .right = 0.0, .bottom = 0.0,
                                                                                 .child = OnboardingFloatingFooterV9({OnboardingButtonV9(
                                                                                     {.label = requested_ ? l10n.onboardingNext() : l10n.onboardingV9RateZandrel(),
                                                                                      .onTap = [this] { runtime::unawaited(rate(), "rating request"); }})})})}})});
  }

  const std::optional<std::string>& reported() const { return reported_; }

 private:
  // Reads the controller's current value, so it must be called inside an AnimatedBuilder's builder
  // to follow the animation.
  double phase(int startMs, int lengthMs, ui::CurvePtr curve) const { return entrancePhaseV9(*entrance_, startMs, lengthMs, std::move(curve)); }

  ui::WidgetPtr emblem() {
    auto c = entrance_;
    return ui::AnimatedBuilder({.listenable = ui::Listenable(c), .builder = [this](ui::BuildContext&, const ui::WidgetPtr&) {
      return ui::Opacity({.opacity = phase(100, 500, ui::Curves::linear),
                          .child = ui::Row({.children = {wreath("assets/onboarding/wreath_left.png"), ui::SizedBox({.width = ratingSize(12)}), stars(ratingSize(28), ratingSize(6)),
                                                         ui::SizedBox({.width = ratingSize(12)}), wreath("assets/onboarding/wreath_right.png")},
                                            .mainAxisAlignment = ui::MainAxisAlignment::center,
                                            // The wreaths face the stars in either direction.
                                            .textDirection = ui::TextDirection::ltr})});
    }});
  }

  // Splits the text at its line breaks, dims the first line to about half opacity and joins the
  // others with spaces, leaving the wrapping to the layout. "A\nB\nC" becomes a dim "A " followed
  // by a white "B C". Text without a break stays white throughout.
  static ui::WidgetPtr headline(const std::string& text, ui::TextDirection direction) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) lines.push_back(text.substr(start, nl - start));
    lines.push_back(text.substr(start));
    std::string first, rest;
    if (lines.size() >= 2) {
      first = lines[0] + " ";
      for (size_t i = 1; i < lines.size(); ++i) rest += (i > 1 ? " " : "") + lines[i];
    } else {
      rest = text;
    }
    auto style = ratingPoppins(46, ui::FontWeight::w500, 1.1, ui::Colors::white);
    // Spacing is a share of the scaled font size, so it keeps its proportion: at a scaled size of
    // 46 it is -1.38.
    style.letterSpacing = -0.03 * ratingSize(46);
    (void)direction;
    return ui::Semantics({.header = true,
                          .child = ui::Text::rich(ui::textSpan("", style, {ui::textSpan(first, ui::TextStyle{.color = ui::Colors::white.withAlpha(0x80)}), ui::textSpan(rest)}),
                                                  {.textAlign = ui::TextAlign::center})});
  }

  static ui::WidgetPtr countLine(const std::string& text) {
    const auto base = ratingPoppins(17, ui::FontWeight::w400, 1.3, kText);
    std::vector<ui::InlineSpanPtr> spans;
    // The match is an offset and a length, which cut the text into before, number and after. For
    // "Over 1.8M+ users" that is (5, 5), giving "Over ", "1.8M+" and " users". With no number the
    // line stays in the base style.
    if (auto match = onboardingV9CountHighlight(text)) {
      spans = {ui::textSpan(text.substr(0, match->first)),
               ui::textSpan(text.substr(match->first, match->second), ui::TextStyle{.color = ZandrelColor::apricot, .fontWeight = ui::FontWeight::w600}),
               ui::textSpan(text.substr(match->first + match->second))};
    } else {
      spans = {ui::textSpan(text)};
    }
    return ui::Text::rich(ui::textSpan("", base, std::move(spans)), {.textAlign = ui::TextAlign::center});
  }

  ui::WidgetPtr bubble(const Review& review, int position, L l10n) {
    // Even positions sit at the reading start and odd ones at the end, so the bubbles alternate
    // like a conversation. The colour, the signature's alignment and the tail all follow this
    // flag.
    const bool start = position % 2 == 0;
    const double big = ratingSize(22), small = ratingSize(6);
    // The bottom corner on the bubble's own side is the tail.
    const bool tailLeft = start == (ui::Directionality::of(context()) == ui::TextDirection::ltr);
    const auto R = [](double r) { return ui::Radius::circular(r); };
    const auto radius = ui::BorderRadius::only(R(big), R(big), R(tailLeft ? small : big), R(tailLeft ? big : small));
    const std::string title = review.title(l10n);
    // The title is handed over as a span of its own so that it can be bolder than the message
    // around it. The single span matches the one argument that the body reads.
    auto body = messageSpans([&](const std::vector<std::string>& args) { return review.body(l10n, args.at(0)); },
                             {ui::textSpan(title, ui::TextStyle{.color = ui::Colors::white, .fontWeight = ui::FontWeight::w600})});
    ui::WidgetPtr box = ui::Container({.padding = ui::EdgeInsets::symmetric(ratingSize(16), ratingSize(14)),
                                       .decoration = ui::BoxDecoration{.color = start ? OnboardingV9Colors::midnightNavy : ZandrelColor::slateBlue,
                                                                       .borderRadius = radius},
                                       .child = ui::Text::rich(ui::textSpan("", ratingPoppins(15, ui::FontWeight::w400, 1.5, kText), std::move(body)))});
    ui::WidgetPtr signature = ui::Padding({.padding = ui::EdgeInsets::symmetric(ratingSize(6), 0),
                                           .child = ui::Row({.children = {ui::Flexible({.child = ui::Text(review.handle, {.style = ratingPoppins(14, ui::FontWeight::w600, 1.3, ui::Colors::white)})}),
                                                                          ui::SizedBox({.width = ratingSize(10)}), stars(ratingSize(12), ratingSize(2))},
                                                             .mainAxisAlignment = start ? ui::MainAxisAlignment::start : ui::MainAxisAlignment::end})});
    // Each bubble takes about 88% of the width (304 / 345), which leaves room for the shift
    // between the two sides to show.
    ui::WidgetPtr column = ui::FractionallySizedBox({.widthFactor = 304.0 / 345.0,
                                                     .child = ui::Column({.children = {box, ui::SizedBox({.height = ratingSize(8)}), signature},
                                                                          .crossAxisAlignment = start ? ui::CrossAxisAlignment::start : ui::CrossAxisAlignment::end})});
    // The first bubble enters alone at 300 ms; the others enter together at 1000 ms, whatever
    // their number.
    const int begin = position == 0 ? 300 : 1000;
    auto c = entrance_;
    return ui::AnimatedBuilder({.listenable = ui::Listenable(c),
                                .builder = [this, begin, start](ui::BuildContext&, const ui::WidgetPtr& child) {
                                  // The fade takes 500 ms and the rise 600 ms, so a bubble is
                                  // fully opaque shortly before it comes to rest. The offset
                                  // shrinks from ratingSize(18) to 0.
                                  const double fade = phase(begin, 500, ui::Curves::linear), rise = phase(begin, 600, onboardingEntranceCurveV9());
                                  return ui::Align({.alignment = start ? ui::AlignmentDirectional::centerStart() : ui::AlignmentDirectional::centerEnd(),
                                                    .child = ui::Opacity({.opacity = fade,
                                                                          .child = ui::Transform({.transform = ui::Transform2D::translation(0, ratingSize(18) * (1 - rise)),
                                                                                                  .child = child})})});
                                },
                                .child = ui::MergeSemantics(column)});
  }

  // The first tap makes the request. Later taps move the page on, unless the sheet is taken to be
  // up, when they do nothing.
  runtime::Future<void> rate() {
    if (requested_) {
      if (!sheetShown_) advance();
      co_return;
    }
    // Set before the first wait, because the lifecycle handler ignores the app going inactive
    // until this flag is true, and a second tap must not send another request.
    setState([&] { requested_ = true; });
    // Started ahead of the review calls, so the page still moves on if they never finish or finish
    // without a sheet appearing.
    fallback_ = runtime::Timer::run(core::Duration::milliseconds(OnboardingRatingPageV9::kFallbackMs), [this] {
      if (!sheetShown_) advance();
    });
    auto alive = lifetime();
    const auto services = OnboardingServices::of(context());
    try {
      auto& review = services.review();
      const bool available = co_await review.isAvailable();
      // The state may be gone after the wait, so this comes before any member is used.
      if (alive.expired()) co_return;
      if (!available) {
        // Reported before advance, which would otherwise record "not_shown" as the outcome.
        report("unavailable");
        advance();
        co_return;
      }
      // A normal return decides nothing: the page then waits for the lifecycle, the fallback timer
      // or another tap.
      co_await review.requestReview();
    } catch (const std::exception& e) {
      // An exception can also arrive after a wait, so the same check is needed here. If the
      // fallback has already moved the page on, the report and advance below have no effect.
      if (alive.expired()) co_return;
      ZandrelLogger::warning(std::string("Onboarding review request failed: ") + e.what());
      report("error");
      advance();
    }
  }

  void advance() {
    fallback_.cancel();
    resume_.cancel();
    // Several paths can end here, such as a tap and a timer, and this latch lets just the first
    // call next.
    if (advanced_ || !mounted()) return;
    advanced_ = true;
    // Takes effect only when nothing was recorded earlier. After "sheet_shown", "unavailable" or
    // "error" it is ignored.
    report("not_shown");
    if (widget().next) widget().next();
  }

  void report(const std::string& outcome) {
    // The first outcome wins, so a page sends at most one event, and callers may report without
    // checking what came before.
    if (reported_) return;
    reported_ = outcome;
    runtime::unawaited(analytics_().trackWithMap(AnalyticsEvent::onboardingV9RatingRequested, {{"outcome", outcome}}),
                       "onboarding event");
  }

  ui::AnimationControllerPtr entrance_;
  std::optional<std::vector<Review>> reviews_;
  bool requested_ = false, sheetShown_ = false, advanced_ = false;
  std::optional<std::string> reported_;
  runtime::Timer fallback_, resume_;
  // A function that yields the service, held so that report needs no context when dispose calls
  // it.
  std::function<AnalyticsService&()> analytics_;
};

}  // namespace

// Finds the first run that starts with a digit and goes on with digits, dots or commas, plus a
// directly following "M+". "1.8M+ users" gives (0, 5), while "1.8M users" gives (0, 3), as a bare
// M is not taken. Offsets count bytes, which is what substr expects.
std::optional<std::pair<size_t, size_t>> onboardingV9CountHighlight(const std::string& text) {
  static const std::regex kCount(R"(\d[\d.,]*(M\+)?)");
  std::smatch m;
  if (!std::regex_search(text, m, kCount)) return std::nullopt;
  return std::pair<size_t, size_t>(size_t(m.position(0)), size_t(m.length(0)));
}

// Gives one entry per review in display order, so a country with several reviews appears several
// times.
std::vector<std::string> OnboardingRatingPageV9::shownCountries(platform::SharedPreferences& prefs) {
  std::vector<std::string> out;
  for (const auto& r : shownReviews(prefs)) out.push_back(r.country);
  return out;
}

std::unique_ptr<ui::StateBase> OnboardingRatingPageV9::createState() const { return std::make_unique<RatingPageState>(); }

}  // namespace tessarin
