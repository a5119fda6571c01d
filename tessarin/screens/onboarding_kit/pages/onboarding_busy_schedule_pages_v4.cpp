/*
 * Draws four choice cards under a notification preview and keeps the choice as one index that both
 * the drawing and the storing read. The index is worked out from the preferences when the state
 * starts. A tap changes it, writes it back and, for a lead time, sends an example notification by
 * one of two routes, picked by the flow. The preference writes are not awaited, so the page goes
 * on without their results. "Next" writes once more before control returns to the host.
 */
#include "tessarin/screens/onboarding_kit/pages/onboarding_busy_schedule_pages_v4.h"

#include <array>
#include <charconv>

#include "platform/haptics.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_motivation_pages_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_setup_frame_v4.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/notifications/notification_service.h"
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

struct ReminderOption {
  // Empty means no reminder; the label, the preview's opacity, the stored values and the example
  // all branch on this.
  std::optional<int> minutes;
  MockNotification preview;
};

// The position in this table is the value selected_ holds and initialSelectedIndex returns, which
// names the last entry as a literal 3, so reordering or inserting entries means changing that too.
// The last entry's preview is never visible; it only gives the transparent card a size.
constexpr std::array<ReminderOption, 4> kOptions{{{15, MockNotification::reminder15},
                                                  {20, MockNotification::reminder20},
                                                  {30, MockNotification::reminder30},
                                                  {std::nullopt, MockNotification::reminder15}}};

// The scheduler reads each reminder's lead time from these (15 when absent).
constexpr std::array<const char*, 3> kLeadTimeKeys{"dhuhrReminderTimeOption", "asrReminderTimeOption",
                                                   "maghribReminderTimeOption"};

ui::WidgetPtr busyGap(double design) { return ui::SizedBox({.height = d(design)}); }

std::string label(const ReminderOption& option, const AppLocalizations& l10n) {
  return option.minutes ? l10n.onboardingReminderBeforeShort(std::to_string(*option.minutes))
                        : l10n.onboardingNoExtraReminders();
}

// The city the example names: the manager's, else the stored one; none when empty.
std::optional<std::string> exampleCity(platform::SharedPreferences& prefs, const PrayerTimeManager* manager) {
  // Two sources are tried in turn, each judged after withoutDefaultMark. If the manager's name
  // comes out empty, the stored "cityName" is read; if that is absent or comes out empty as well,
  // the caller gets no city and the body without one is used.
  std::optional<std::string> city;
  if (manager) city = manager->cityName();
  if (!city || withoutDefaultMark(*city).empty()) city = prefs.getString("cityName");
  if (!city) return std::nullopt;
  std::string shown = withoutDefaultMark(*city);
  if (shown.empty()) return std::nullopt;
  return shown;
}

// The city and title are taken by value because the coroutine can still be running after select()
// has returned. The localizations are a bare pointer, read only before the first co_await.
runtime::Future<void> showExample(int minutes, std::optional<std::string> city, std::string title,
                                  const AppLocalizations* l10n) {
  try {
    const std::string m = std::to_string(minutes);
    std::string body = city ? l10n->onboardingReminderExampleCityBody(m, *city) : l10n->onboardingReminderExampleBody(m);
    NotificationService service;
    co_await service.initializePlatformNotifications();
    co_await service.showScheduledLocalNotification(std::move(body), OnboardingPrayerReminderPageV4::kExampleId, 1,
                                                    std::move(title));
  } catch (const std::exception& e) {
    // The call is unawaited, so a failure ends here as a log line; the choice has been handed to
    // the preferences by then.
    ZandrelLogger::info(std::string("Reminder example notification failed: ") + e.what());
  }
}

class ReminderPageState final : public ui::State<OnboardingPrayerReminderPageV4> {
 public:
  void initState() override {
    services_ = OnboardingServices::of(context());
    selected_ = OnboardingPrayerReminderPageV4::initialSelectedIndex(services_.prefs(), widget().flow);
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const auto& option = kOptions[selected_];
    const bool v5 = widget().flow == OnboardingPageFlow::v5;
    ui::WidgetList cards;
    // The index i is captured by value, so each card keeps its own number after the loop ends.
    for (int i = 0; i < static_cast<int>(kOptions.size()); ++i) {
      if (i) cards.push_back(ui::SizedBox({.height = d(15)}));
      cards.push_back(choiceCard({.label = label(kOptions[i], l10n),
                                  .icon = "assets/onboarding/clock.webp",
                                  .iconSize = 16,
                                  .minHeight = 48,
                                  .isSelected = i == selected_,
                                  .onTap = [this, i] { select(i); }}));
    }
    // Opacity 0 hides the card but keeps its space, so the list below does not jump when the user
    // moves between "none" and a lead time.
    ui::WidgetPtr preview = ui::Opacity(
        {.opacity = option.minutes ? 1.0 : 0.0, .child = notificationPreviewCard(option.preview, 90)});
    return setupPageScaffold(
        {busyGap(8),
         ui::Text(v5 ? l10n.onboardingHeadsUpReminderTitle() : l10n.onboardingBusyReminderTitle(),
                  {.style = pageTitleStyle()}),
         busyGap(18),
         ui::Text(v5 ? l10n.onboardingHeadsUpReminderBody() : l10n.onboardingBusyReminderBody(),
                  {.style = pageBodyStyle()}),
         busyGap(30), ui::Center({.child = preview}), busyGap(34),
         ui::Expanded({.child = ui::ListView({.physics = std::make_shared<ui::ClampingScrollPhysics>(),
                                              .padding = ui::EdgeInsets::only(0, 0, 0, d(108)),
                                              .children = std::move(cards)})}),
         onboardingButton(l10n.onboardingNext(), [this] { handleNext(); })});
  }

 private:
  void select(int i) {
    services_.haptics().selectionClick();
    // Must come before persist(), which takes the choice from selected_ and not from a parameter.
    setState([&] { selected_ = i; });
    persist();
    const auto& option = kOptions[i];
    const auto* l10n = AppLocalizations::of(context());
    // "None" is stored like the other choices but has no example to show.
    if (!option.minutes || !l10n) return;
    if (widget().flow == OnboardingPageFlow::v5) {
      // The v5 example: at once, without a city, a prompt or the example mark.
      runtime::unawaited(showExampleNow(l10n->onboardingRemindersExampleBody(std::to_string(*option.minutes)),
                                        OnboardingPrayerReminderPageV4::kExampleId,
                                        l10n->onboardingRemindersExampleTitle(), "Reminder example notification"));
      return;
    }
    // A throw while looking up the city leaves it empty, so the example is still sent.
    std::optional<std::string> city;
    try {
      city = exampleCity(services_.prefs(), ui::maybeRead<PrayerTimeManager>(context()));
    } catch (const std::exception&) {
      // No city: the example without one.
    }
    runtime::unawaited(showExample(*option.minutes, city, l10n->notificationReminderTitle(), l10n));
  }

  // Writes the same choice to all three slots. With index 1, each slot i gets "minsOption<i>" =
  // "20 mins", "prayerReminderOn<i>" = true and a lead time of 20 under kLeadTimeKeys[i - 1], as
  // slots count from 1 and the array from 0.
  void persist() {
    const auto minutes = kOptions[selected_].minutes;
    auto& prefs = services_.prefs();
    for (int i = 1; i <= 3; ++i) {
      const std::string slot = std::to_string(i);
      if (minutes) {
        // The number must come first, followed by a space: initialSelectedIndex cuts the text at
        // the first space and parses what is before it.
        runtime::unawaited(prefs.setString("minsOption" + slot, std::to_string(*minutes) + " mins"), "reminder slot");
        runtime::unawaited(prefs.setBool("prayerReminderOn" + slot, true), "reminder slot");
        runtime::unawaited(prefs.setInt(kLeadTimeKeys[i - 1], *minutes), "reminder lead time");
      } else {
        // The lead-time key keeps its last value here; the false switch is what marks the slot as
        // off, and initialSelectedIndex checks it before any minutes.
        runtime::unawaited(prefs.remove("minsOption" + slot), "reminder slot");
        runtime::unawaited(prefs.setBool("prayerReminderOn" + slot, false), "reminder slot");
      }
    }
    // The manager is optional, and a throw from it is only logged, so "Next" still reaches the
    // host.
    try {
      if (auto* manager = ui::maybeRead<NotificationManager>(context())) {
        const bool on = minutes.has_value();
        manager->setDhuhrReminder(on);
        manager->setAsrReminder(on);
        manager->setMaghribReminder(on);
      }
    } catch (const std::exception& e) {
      ZandrelLogger::info(std::string("Reminder switches not set: ") + e.what());
    }
  }

  // Storing again matters when no card was tapped: the option shown at the start is then written
  // as the user's choice.
  void handleNext() {
    persist();
    if (widget().onNext) widget().onNext();
  }

  int selected_ = 0;
  OnboardingServices services_;
};

}  // namespace

int OnboardingPrayerReminderPageV4::initialSelectedIndex(platform::SharedPreferences& prefs, OnboardingPageFlow flow) {
  const auto on = prefs.getBool("prayerReminderOn1");
  // The two flows differ when the key is absent. An empty optional is not equal to false, so v4
  // goes on to the stored minutes, while v5 takes it as none and returns 3.
  if (on == false || (flow == OnboardingPageFlow::v5 && on != true)) return 3;
  const auto stored = prefs.getString("minsOption1");
  if (!stored) return 0;
  // "20 mins" gives "20". Without a space, find returns npos and the whole text is kept.
  const std::string head = stored->substr(0, stored->find(' '));
  int value = 0;
  const auto [end, error] = std::from_chars(head.data(), head.data() + head.size(), value);
  // A text that is no number is no choice of "none": it keeps the default lead time.
  if (error != std::errc{} || end != head.data() + head.size()) return 0;
  for (int i = 0; i < static_cast<int>(kOptions.size()); ++i) {
    // An empty optional never equals a number, so the loop cannot return the "none" entry. 20
    // gives index 1; 25 matches nothing and falls through to 0, the 15-minute option.
    if (kOptions[i].minutes == value) return i;
  }
  return 0;
}

std::unique_ptr<ui::StateBase> OnboardingPrayerReminderPageV4::createState() const {
  return std::make_unique<ReminderPageState>();
}

}  // namespace tessarin
