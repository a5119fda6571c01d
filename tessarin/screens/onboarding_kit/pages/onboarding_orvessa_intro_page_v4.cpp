#include "tessarin/screens/onboarding_kit/pages/onboarding_orvessa_intro_page_v4.h"

#include <algorithm>

#include "runtime/future_utils.h"
#include "runtime/timer.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localized_text.h"
#include "tessarin/screens/onboarding_kit/onboarding_button.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_orvessa_components_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_setup_frame_v4.h"
#include "tessarin/screens/onboarding_kit/onboarding_v9_tokens.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/animation/animation.h"
#include "ui/raster/vector_animation.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

namespace {


double u(double v) { return onboardingV9Size(v); }

ui::TextStyle poppins(double size, double height, ui::Color color = ui::Colors::white) {
  return ui::TextStyle{.color = color, .fontSize = size, .fontWeight = ui::FontWeight::w600, .height = height, .fontFamily = kOnboardingV9Font};
}

bool reducedMotion(ui::BuildContext& context) {
  return ui::MediaQuery::maybeOf(context) && ui::MediaQuery::disableAnimationsOf(context);
}

// `_OrvessaIntroTitle`: the message with the feature name in the accent colour.
ui::WidgetPtr introTitle(const AppLocalizations& l10n, double fontSize) {
  auto name = ui::textSpan(l10n.orvessaName(), ui::TextStyle{.color = ZandrelColor::peach});
  auto spans = messageSpans([&](const std::vector<std::string>& p) { return l10n.onboardingOrvessaIntroTitle(p[0]); }, {name});
  return ui::Text::rich(ui::textSpan("", poppins(fontSize, 1.16), std::move(spans)),
                        {.textAlign = ui::TextAlign::center, .key = ui::Key("orvessa_intro_header")});
}

// `_OrvessaIntroStory`: the demo, driven by the page; its still preview when it cannot load.
class IntroStory : public ui::StatefulWidget {
 public:
  IntroStory(ui::AnimationControllerPtr controller, std::function<void(core::Duration)> onLoaded)
      : controller(std::move(controller)), onLoaded(std::move(onLoaded)) {}
  ui::AnimationControllerPtr controller;
  std::function<void(core::Duration)> onLoaded;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class IntroStoryState final : public ui::State<IntroStory> {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) override {
    ui::WidgetPtr body =
        failed_ ? ui::WidgetPtr(ui::Image::asset(OnboardingOrvessaIntroPageV4::kPreviewAsset, {.fit = ui::BoxFit::contain}))
                : ui::WidgetPtr(ui::raster::VectorAnimationView({.asset = OnboardingOrvessaIntroPageV4::kDemoAsset,
                                                                 .progress = widget().controller,
                                                                 .fit = ui::BoxFit::contain,
                                                                 .onLoaded = widget().onLoaded,
                                                                 .onError = [this, alive = lifetime()] {
                                                                   if (!alive.expired() && mounted()) setState([&] { failed_ = true; });
                                                                 },
                                                                 .key = ui::Key("orvessa-intro-story-lottie")}));
    return ui::Semantics({.label = AppLocalizations::of(context)->onboardingOrvessaDemoLabel(), .image = true, .excludeSemantics = true,
                          .child = ui::SizedBox::expand(body)});
  }

 private:
  bool failed_ = false;
};

std::unique_ptr<ui::StateBase> IntroStory::createState() const { return std::make_unique<IntroStoryState>(); }

class IntroState final : public ui::State<OnboardingOrvessaIntroPageV4> {
 public:
  using Page = OnboardingOrvessaIntroPageV4;

  void initState() override {
    title_ = ui::AnimationController::create(vsync(), {.duration = Page::kTitle});
    content_ = ui::AnimationController::create(vsync(), {.duration = Page::kContent});
    story_ = ui::AnimationController::create(vsync(), {});
    titleListener_ = title_->addStatusListener([this](ui::AnimationStatus s) { handleTitleStatus(s); });
    if (v5()) {
      hook_ = ui::AnimationController::create(vsync(), {.duration = Page::kHook});
      hookListener_ = hook_->addStatusListener([this](ui::AnimationStatus s) { handleHookStatus(s); });
    }
  }

  void didChangeDependencies() override { startIntroIfNeeded(); }

  void dispose() override {
    timer_.cancel();
    title_->removeStatusListener(titleListener_);
    if (hook_) {
      hook_->removeStatusListener(hookListener_);
      hook_->dispose();
    }
    title_->dispose();
    content_->dispose();
    story_->dispose();
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    auto title = title_;
    auto content = content_;
    ui::WidgetPtr contentBody = introContent(l10n);
    ui::WidgetPtr titleText = introTitle(l10n, u(22));
    if (v5()) {
      titleText = onboarding_v4::hookSequence(
          hook_, titleText,
          onboarding_v4::hookLineText([&](std::string_view f) { return l10n.onboardingOrvessaHook(f); },
                                      l10n.onboardingOrvessaHookFrequency(), 22));
    }
    return orvessaColumnScaffoldV4({ui::Expanded({.child = ui::LayoutBuilder([=](ui::BuildContext&, const ui::BoxConstraints& c) -> ui::WidgetPtr {
      const double h = c.maxHeight;
      const double startScale = Dimensions::fontSize32() / u(22);
      ui::WidgetPtr titleLayer = ui::AnimatedBuilder(
          {.listenable = title, .builder = [=](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
             const double t = ui::Curves::easeInOutCubic->transform(title->value());
             const double scale = startScale + (1 - startScale) * t;
             return ui::Transform::translate(
                 {0, (0.38 * h - u(5)) * (1 - t)},
                 ui::Transform({.transform = ui::Transform2D::scaling(scale, scale), .alignment = ui::Alignment::topCenter(), .child = titleText}));
           }});
      ui::WidgetPtr contentLayer = ui::AnimatedBuilder(
          {.listenable = content, .builder = [=](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
             const double v = ui::Curves::easeOutCubic->transform(content->value());
             return ui::IgnorePointer(
                 {.ignoring = content->value() < 1,
                  .child = ui::Opacity({.opacity = std::clamp(v, 0.0, 1.0),
                                        .child = ui::Transform::translate({0, u(12) * (1 - v)}, contentBody),
                                        .key = ui::Key("orvessa_intro_content_opacity")})});
           }});
      return ui::Stack({.children = {ui::Positioned({.left = 0, .top = u(5), .right = 0, .child = titleLayer}),
                                     ui::Positioned({.left = 0, .top = u(66), .right = 0, .bottom = 0, .child = contentLayer})}});
    })})});
  }

 private:
  // `_OrvessaIntroContent`.
  ui::WidgetPtr introContent(const AppLocalizations& l10n) {
    ui::WidgetPtr story = IntroStory(story_, [this, alive = lifetime()](core::Duration d) {
      if (alive.expired() || !mounted()) return;
      story_->duration = d;
      startStoryIfReady();
    });
    return ui::Column(
        {.children = {ui::Expanded({.child = ui::Padding({.padding = ui::EdgeInsets::symmetric(0, u(18)), .child = story})}),
                      ui::SizedBox({.height = u(6)}),
                      ui::Text(v5() ? l10n.onboardingOrvessaIntroBodyV5() : l10n.onboardingOrvessaIntroBody(),
                               {.style = poppins(Dimensions::fontSize26(), 1.22), .textAlign = ui::TextAlign::center}),
                      ui::SizedBox({.height = u(20)}),
                      OnboardingButton({.onPressed = widget().onNext, .label = l10n.onboardingBismillah()})},
         .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
  }

  bool v5() const { return widget().flow == OnboardingPageFlow::v5; }

  void startIntroIfNeeded() {
    if (started_) return;
    started_ = true;
    if (reducedMotion(context())) {
      timer_.cancel();
      if (hook_) hook_->setValue(1);
      title_->setValue(1);
      content_->setValue(1);
      story_->setValue(1);
      return;
    }
    if (v5()) {
      runtime::unawaited(hook_->forward(0.0), "orvessa intro hook");
      return;
    }
    startTitleAfterRest();
  }

  void startTitleAfterRest() {
    timer_.cancel();
    timer_ = runtime::Timer::run(Page::kRest, [this, alive = lifetime()] {
      if (!alive.expired() && mounted()) runtime::unawaited(title_->forward(0.0), "orvessa intro title");
    });
  }

  void handleHookStatus(ui::AnimationStatus status) {
    if (status == ui::AnimationStatus::completed) startTitleAfterRest();
  }

  void handleTitleStatus(ui::AnimationStatus status) {
    if (status != ui::AnimationStatus::completed) return;
    if (content_->value() < 1 && !content_->isAnimating()) runtime::unawaited(content_->forward(0.0), "orvessa intro content");
    startStoryIfReady();
  }

  void startStoryIfReady() {
    if (!mounted() || !title_->isCompleted() || !story_->duration) return;
    if (story_->isAnimating() || story_->value() >= 1) return;
    if (reducedMotion(context())) {
      story_->setValue(1);
      return;
    }
    runtime::unawaited(story_->forward(0.0), "orvessa intro demo");
  }

  ui::AnimationControllerPtr title_, content_, story_, hook_;  // the hook: v5 only
  ui::ListenerId titleListener_{}, hookListener_{};
  runtime::Timer timer_;
  bool started_ = false;
};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingOrvessaIntroPageV4::createState() const { return std::make_unique<IntroState>(); }

}  // namespace tessarin
