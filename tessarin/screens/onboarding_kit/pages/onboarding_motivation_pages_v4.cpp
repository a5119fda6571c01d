#include "tessarin/screens/onboarding_kit/pages/onboarding_motivation_pages_v4.h"

#include <algorithm>
#include <optional>

#include "platform/haptics.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "tessarin/screens/onboarding_kit/onboarding_v4_components.h"
#include "tessarin/screens/onboarding_kit/onboarding_question_key.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_setup_frame_v4.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/notifications/notification_service.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/mock_notification_card/mock_notification_card.h"
#include "ui/widgets/basic.h"
#include "ui/animation/animation.h"
#include "ui/raster/vector_animation.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {

using namespace onboarding_v4;

namespace {

const ui::Color kPlain = ui::Colors::white.withOpacity(0.95);

ui::WidgetPtr motivationGap(double design) { return ui::SizedBox({.height = d(design)}); }

ui::WidgetPtr sectionLabel(std::string text, std::optional<ui::Color> color = std::nullopt) {
  return ui::Text(std::move(text), {.style = poppinsStyle(d(16), ui::FontWeight::w600,
                                                     color.value_or(ui::Colors::white.withOpacity(0.72)), 1.2),
                                    .textAlign = ui::TextAlign::center});
}

// The plain notification "BEFORE" and the three motivating ones "AFTER", centred both ways.
ui::WidgetPtr staticBeforeAfterStack(const AppLocalizations& l10n) {
  return ui::Center({.child = ui::Column({.children = {sectionLabel(l10n.onboardingBefore()), motivationGap(22),
                                                       notificationPreviewCard(MockNotification::timeToPray), motivationGap(22),
                                                       sectionLabel(l10n.onboardingAfter(), ZandrelColor::peach), motivationGap(22),
                                                       notificationPreviewCard(MockNotification::meetingDue), motivationGap(14),
                                                       notificationPreviewCard(MockNotification::comeToSuccess),
                                                       motivationGap(14), notificationPreviewCard(MockNotification::oneToOne)},
                                          .mainAxisAlignment = ui::MainAxisAlignment::center,
                                          .mainAxisSize = ui::MainAxisSize::min,
                                          .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
}

// The v5 comparison: the animation repeating (held on its last frame without motion), the
// static column when the file cannot be loaded.
class BeforeAfterComparison final : public ui::StatefulWidget {
 public:
  std::unique_ptr<ui::StateBase> createState() const override;
};

class BeforeAfterComparisonState final : public ui::State<BeforeAfterComparison> {
 public:
  void initState() override { controller_ = ui::AnimationController::create(vsync(), {}); }
  void dispose() override { controller_->dispose(); }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    if (failed_) return staticBeforeAfterStack(*AppLocalizations::of(context));
    return ui::RepaintBoundary(ui::raster::VectorAnimationView(
        {.asset = OnboardingMotivationalNotificationsPageV4::kBeforeAfterAnimation,
         .progress = controller_,
         .width = std::numeric_limits<double>::infinity(),
         .fit = ui::BoxFit::contain,
         .onLoaded = [this](core::Duration length) { play(length); },
         .onError = [this, alive = lifetime()] {
           if (!alive.expired() && mounted()) setState([&] { failed_ = true; });
         },
         .key = ui::Key("reframe-before-after")}));
  }

 private:
  void play(core::Duration length) {
    if (!mounted() || controller_->isAnimating()) return;
    controller_->duration = length;
    auto* media = ui::MediaQuery::maybeOf(context());
    if (media && media->disableAnimations) {
      controller_->setValue(1.0);
    } else {
      runtime::unawaited(controller_->repeat(), "before/after animation");
    }
  }

  std::shared_ptr<ui::AnimationController> controller_;
  bool failed_ = false;
};

std::unique_ptr<ui::StateBase> BeforeAfterComparison::createState() const {
  return std::make_unique<BeforeAfterComparisonState>();
}

class QuestionState final : public ui::State<OnboardingMotivationalNotificationsQuestionPageV4> {
 public:
  void initState() override {
    const auto stored = OnboardingServices::of(context()).prefs().getString(kOnboardingV4MotivationKey);
    if (stored == "Yes") answer_ = 0;
    if (stored == "No") answer_ = 1;
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    std::function<void()> onNext;
    if (answer_) onNext = [this] { handleNext(); };
    return setupPageScaffold(
        {motivationGap(5), ui::Text(l10n.onboardingMotivationQuestionTitle(), {.style = pageTitleStyle()}), motivationGap(18),
         ui::Text(l10n.motivationalNotificationsQuestionBody(), {.style = pageBodyStyle()}), motivationGap(28),
         choiceCard({.label = l10n.onboardingYes(),
                     .icon = "assets/onboarding/check.webp",
                     .isSelected = answer_ == 0,
                     .onTap = [this] { select(0); }}),
         motivationGap(15),
         choiceCard({.label = l10n.onboardingNo(),
                     .icon = "assets/onboarding/cross.webp",
                     .iconSize = 16,
                     .isSelected = answer_ == 1,
                     .onTap = [this] { select(1); }}),
         ui::Spacer(1), onboardingButton(l10n.onboardingNext(), onNext, answer_.has_value())});
  }

 private:
  void select(int i) {
    const auto& services = OnboardingServices::of(context());
    services.haptics().selectionClick();
    auto& prefs = services.prefs();
    if (answer_ == i) {
      setState([&] { answer_.reset(); });
      runtime::unawaited(prefs.remove(kOnboardingV4MotivationKey), "motivation answer");
      return;
    }
    setState([&] { answer_ = i; });
    runtime::unawaited(prefs.setString(kOnboardingV4MotivationKey, i == 0 ? "Yes" : "No"), "motivation answer");
    if (i == 0) {
      const auto* l10n = AppLocalizations::of(context());
      if (l10n) runtime::unawaited(showExample(l10n->onboardingMotivationDemoTitle(), l10n->notificationMessageMeeting()));
    }
  }

  static runtime::Future<void> showExample(std::string title, std::string body) {
    try {
      NotificationService service;
      co_await service.initializePlatformNotifications();
      co_await service.showScheduledLocalNotification(std::move(body), OnboardingMotivationalNotificationsQuestionPageV4::kExampleId,
                                                      0, std::move(title), false);
    } catch (const std::exception& e) {
      ZandrelLogger::info(std::string("Motivational example notification failed: ") + e.what());
    }
  }

  void handleNext() {
    const bool yes = answer_ == 0;
    const std::string message = yes ? "Randomise" : "It's time to pray";
    auto& prefs = OnboardingServices::of(context()).prefs();  // throws while the store is not ready: no onNext then
    runtime::unawaited(prefs.setBool("motivationalNotifications", yes), "motivation answer");
    runtime::unawaited(prefs.setString("notif_message", message), "motivation answer");
    try {
      if (auto* manager = ui::maybeRead<NotificationManager>(context())) manager->setNotifMessage(message);
    } catch (const std::exception& e) {
      ZandrelLogger::info(std::string("Notification message not set: ") + e.what());
    }
    if (widget().onNext) widget().onNext();
  }

  std::optional<int> answer_;
};

}  // namespace

namespace onboarding_v4 {

ui::WidgetPtr choiceCard(ChoiceCardArgs a) {
  const ui::Color tint = a.isSelected ? ZandrelColor::peach : kPlain;
  ui::WidgetPtr icon = optionIcon(a.icon, d(a.iconSize), tint);
  ui::WidgetPtr box = ui::Container(
      {.alignment = ui::AlignmentDirectional::centerStart(),
       .padding = ui::EdgeInsets::symmetric(d(16), d(14)),
       .decoration = ui::BoxDecoration{.color = ZandrelColor::navy,
                                       .border = ui::Border::all(a.isSelected ? ZandrelColor::peach : ZandrelColor::navy, 2),
                                       .borderRadius = ui::BorderRadius::circular(d(8))},
       .constraints = ui::BoxConstraints{.minHeight = std::max(d(a.minHeight), 48.0)},
       .child = ui::Row({.children = {ui::SizedBox({.width = d(24), .child = ui::Center({.child = icon})}),
                                      ui::SizedBox({.width = d(14)}),
                                      ui::Expanded({.child = ui::Text(a.label, {.style = poppinsStyle(
                                                                                   d(14), ui::FontWeight::w600, tint,
                                                                                   1.25)})})}})});
  return ui::MergeSemantics(ui::Semantics({.label = a.label,
                                           .button = true,
                                           .selected = a.isSelected,
                                           .onTap = a.onTap,
                                           .child = ui::ExcludeSemantics({.child = ui::GestureDetector(
                                                                              {.onTap = a.onTap,
                                                                               .behavior = ui::HitTestBehavior::opaque,
                                                                               .excludeFromSemantics = true,
                                                                               .child = box})})}));
}

runtime::Future<void> showExampleNow(std::string body, int64_t id, std::string title, std::string what) {
  try {
    NotificationService service;
    co_await service.showLocalNotificationNow(std::move(body), id, std::move(title));
  } catch (const std::exception& e) {
    ZandrelLogger::info(what + " failed: " + e.what());
  }
}

ui::WidgetPtr notificationPreviewCard(MockNotification kind, double height) {
  return ui::SizedBox({.width = std::numeric_limits<double>::infinity(),
                       .height = d(height),
                       .child = MockNotificationCard({.notification = kind})});
}

}  // namespace onboarding_v4

std::string OnboardingMotivationalNotificationsPageV4::headlineForMotivation(const AppLocalizations& l10n,
                                                                            const std::optional<std::string>& answer) {
  if (answer == "Fear of Allah") return l10n.onboardingWorshipMindfulTitle();
  if (answer == "Dreams of Jannah") return l10n.onboardingWorshipJannahTitle();
  if (answer == "Love for Allah") return l10n.onboardingWorshipLoveTitle();
  return l10n.onboardingWorshipPurposeTitle();
}

ui::WidgetPtr OnboardingMotivationalNotificationsPageV4::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  if (flow == OnboardingPageFlow::v5) {
    const auto answer =
        OnboardingServices::of(context).prefs().getString(fullStorageKey(OnboardingQuestionKey::motivationQuestion));
    return setupPageScaffold(
        {ui::Spacer(2),
         ui::Text(headlineForMotivation(l10n, answer), {.style = pageTitleStyle(), .textAlign = ui::TextAlign::center}),
         ui::Spacer(2), ui::Expanded({.flex = 24, .child = BeforeAfterComparison()}), ui::Spacer(2),
         onboardingButton(l10n.onboardingNext(), onNext)});
  }
  return setupPageScaffold(
      {ui::Expanded({.child = OnboardingFillOrScroll(
                         {.children = {ui::Spacer(2),
                                       ui::Text(l10n.onboardingWorshipPurposeTitle(),
                                                {.style = pageTitleStyle(), .textAlign = ui::TextAlign::center}),
                                       ui::Spacer(2), sectionLabel(l10n.onboardingBefore()), motivationGap(22),
                                       notificationPreviewCard(MockNotification::timeToPray), ui::Spacer(2),
                                       sectionLabel(l10n.onboardingAfter(), ZandrelColor::peach), motivationGap(22),
                                       notificationPreviewCard(MockNotification::meetingDue), motivationGap(14),
                                       notificationPreviewCard(MockNotification::comeToSuccess), motivationGap(14),
                                       notificationPreviewCard(MockNotification::oneToOne), ui::Spacer(2)},
                          .crossAxisAlignment = ui::CrossAxisAlignment::stretch})}),
       onboardingButton(l10n.onboardingNext(), onNext)});
}

std::unique_ptr<ui::StateBase> OnboardingMotivationalNotificationsQuestionPageV4::createState() const {
  return std::make_unique<QuestionState>();
}

}  // namespace tessarin
