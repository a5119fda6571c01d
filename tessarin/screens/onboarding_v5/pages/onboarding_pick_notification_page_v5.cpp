/*
 * Shows a list of wordings with a preview card and saves the choice as it is tapped. The index of
 * a card ties everything together: it selects the label, the icon, the stored value and the
 * sample. initState turns the stored text back into an index, select() updates the index and
 * passes the wording on to the preferences, the manager and an example notification, and
 * handleNext() stores whether the choice is motivational before it calls `onNext`.
 */
#include "tessarin/screens/onboarding_v5/pages/onboarding_pick_notification_page_v5.h"

#include "platform/haptics.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_motivation_pages_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_setup_frame_v4.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/mock_notification_card/mock_notification_card.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_physics.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

using namespace onboarding_v4;

namespace {

// The last card. It has no sample of its own, so `kSamples` has one entry fewer than `kIcons` and
// values().
constexpr int kRandomiseIndex = 4;
// Must keep the order of the first four entries in `kIcons`, label() and values(), since all are
// read with the same index.
constexpr std::array<MockNotification, 4> kSamples{MockNotification::meetingDue, MockNotification::comeToSuccess,
                                                   MockNotification::oneToOne, MockNotification::timeToPray};
constexpr std::array<const char*, 5> kIcons{"assets/onboarding/reframe_calendar.webp",
                                            "assets/onboarding/reframe_success.webp",
                                            "assets/onboarding/reframe_Allah.webp", "assets/clock_shortcut.png",
                                            "assets/onboarding/reframe_randomize.webp"};

ui::WidgetPtr gap(double design) { return ui::SizedBox({.height = d(design)}); }

std::string label(int i, const AppLocalizations& l10n) {
  switch (i) {
    case 0: return l10n.notificationMessageMeeting();
    case 1: return l10n.onboardingNotificationSuccess();
    case 2: return l10n.onboardingNotificationOneToOne();
    case 3: return l10n.notificationMessageTimeToPray();
    default: return l10n.onboardingNotificationHandleIt();
  }
}

class PickNotificationState final : public ui::State<OnboardingPickNotificationPageV5> {
 public:
  void initState() override {
    // A missing or unknown text leaves nothing selected, and "Next" stays off until a card is
    // tapped.
    selected_ = OnboardingPickNotificationPageV5::selectionFor(platform::SharedPrefs::instance().getString("notif_message"));
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    ui::WidgetList cards;
    for (int i = 0; i < static_cast<int>(kIcons.size()); ++i) {
      if (i) cards.push_back(gap(12));
      cards.push_back(choiceCard(
          {.label = label(i, l10n), .icon = kIcons[i], .isSelected = selected_ == i, .onTap = [this, i] { select(i); }}));
    }
    // Stays empty without a selection, so the button gets no callback as well as a false enabled
    // flag.
    std::function<void()> onNext;
    if (selected_) onNext = [this] { handleNext(); };
    const MockNotification shown = OnboardingPickNotificationPageV5::preview(selected_, sample_);
    return setupPageScaffold(
        {gap(5), ui::Text(l10n.onboardingNotificationPickerTitle(), {.style = pageTitleStyle()}), gap(12),
         ui::Text(l10n.onboardingNotificationPickerBody(), {.style = pageBodyStyle()}), gap(18),
         ui::Center({.child = notificationPreviewCard(shown, 92)}), gap(18),
         ui::Expanded({.child = ui::ListView({.physics = std::make_shared<ui::ClampingScrollPhysics>(),
                                              .padding = ui::EdgeInsets::zero(),
                                              .children = std::move(cards)})}),
         gap(16), onboardingButton(l10n.onboardingNext(), onNext, selected_.has_value())});
  }

 private:
  void select(int i) {
    platform::Haptics::instance().selectionClick();
    setState([&] {
      // Only a repeated tap steps the sample. The first tap on "Randomise" shows sample 0, the
      // next ones 1, 2 and 3, and the fifth is back at 0. The position is kept while another card
      // is selected.
      if (i == kRandomiseIndex && selected_ == i) sample_ = (sample_ + 1) % 4;
      selected_ = i;
    });
    // Refers to the static array, so it does not depend on the life of this state.
    const std::string& value = OnboardingPickNotificationPageV5::values()[i];
    runtime::unawaited(platform::SharedPrefs::instance().setString("notif_message", value), "notification wording");
    // The manager is optional, and an exception from it is only logged, so the example below is
    // still delivered.
    try {
      if (auto* manager = ui::maybeRead<NotificationManager>(context())) manager->setNotifMessage(value);
    } catch (const std::exception& e) {
      ZandrelLogger::info(std::string("Notification message not set: ") + e.what());
    }
    if (const auto* l10n = AppLocalizations::of(context())) {
      // "Randomise" shows the motivational example text, as the v4 question's "Yes" does.
      std::string body = i == kRandomiseIndex ? l10n->notificationMessageMeeting() : label(i, *l10n);
      runtime::unawaited(showExampleNow(std::move(body), OnboardingPickNotificationPageV5::kExampleId,
                                        l10n->onboardingMotivationDemoTitle(), "Notification wording example"));
    }
  }

  // The write is not awaited, so the page moves on at once. The comparison is with the stored
  // wording, not the translated label: card 3 gives false, the other cards and "Randomise" give
  // true.
  void handleNext() {
    if (!selected_) return;
    const bool motivational = OnboardingPickNotificationPageV5::values()[*selected_] !=
                              OnboardingPickNotificationPageV5::kPlain;
    runtime::unawaited(platform::SharedPrefs::instance().setBool("motivationalNotifications", motivational),
                       "notification wording");
    if (widget().onNext) widget().onNext();
  }

  std::optional<int> selected_;
  int sample_ = 0;
};

}  // namespace

// These texts are both what is stored and what selectionFor looks for, independent of the language
// on screen. Changing one, even its quotes, means that a choice saved earlier no longer matches
// and the page opens with no selection.
const std::array<std::string, 5>& OnboardingPickNotificationPageV5::values() {
  static const std::array<std::string, 5> kValues{"Meeting with Allah due now!",
                                                  "\"Come to Prayer, Come to Success!\"", "1:1 with Allah", kPlain,
                                                  kRandomise};
  return kValues;
}

std::optional<int> OnboardingPickNotificationPageV5::selectionFor(const std::optional<std::string>& stored) {
  if (!stored) return std::nullopt;
  for (int i = 0; i < static_cast<int>(values().size()); ++i) {
    // An exact comparison with no trimming or case folding: "It's time to pray" gives 3, "it's
    // time to pray" gives none.
    if (values()[i] == *stored) return i;
  }
  return std::nullopt;
}

// `selected` must be within 0 to 4 and `sampleIndex` must not be negative. Index 4 is handled
// before the last line, which therefore reads `kSamples` only at 0 to 3; with 4 selected, a sample
// index of 5 shows sample 1.
MockNotification OnboardingPickNotificationPageV5::preview(std::optional<int> selected, int sampleIndex) {
  if (!selected) return MockNotification::timeToPray;
  if (*selected == kRandomiseIndex) return kSamples[sampleIndex % 4];
  return kSamples[*selected];
}

std::unique_ptr<ui::StateBase> OnboardingPickNotificationPageV5::createState() const {
  return std::make_unique<PickNotificationState>();
}

}  // namespace tessarin
