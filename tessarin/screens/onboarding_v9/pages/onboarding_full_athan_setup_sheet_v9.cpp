/*
 * Shows a one-step sheet whose button stores the full athan choice for all the prayers offered,
 * then closes with true. The caller's future completes when the sheet closes, and any close
 * without a result is reported as false. The prayers are not picked one by one here; the stored
 * list comes straight from `athanUpsellPrayerOptions`.
 */
#include "tessarin/screens/onboarding_v9/pages/onboarding_full_athan_setup_sheet_v9.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_setup_sheet_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "tessarin/services/onboarding/athan_upsell_prayer_option.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

runtime::Future<void> storeAllFive() {
  auto& prefs = platform::SharedPrefs::instance();
  std::vector<std::string> keys;
  for (const auto& option : athanUpsellPrayerOptions()) keys.push_back(option.key);
  // The list is written before the "Yes", so if this write throws, no "Yes" is stored without its
  // prayers.
  co_await prefs.setStringList("onboarding_v4_athan_upsell_prayers", std::move(keys));
  co_await prefs.setString("onboarding_v4_athan_upsell", "Yes");
}

}  // namespace

runtime::Future<bool> showOnboardingFullAthanSetupSheetV9(ui::BuildContext& context, bool) {
  auto shown = showOnboardingSetupSheetV9<bool>(context, [](ui::BuildContext& sheet) -> ui::WidgetPtr {
    const auto& l10n = *AppLocalizations::of(sheet);
    // Points to the sheet's own context, not the page's, so the later pop acts from inside the
    // sheet.
    ui::BuildContext* at = &sheet;
    return OnboardingSetupSheetV9(
        {.label = l10n.alarm(),
         .stepKey = "picker",
         .body = ui::Column({.children = {ui::Text(l10n.onboardingFullAthanV9PickerTitle(),
                                                   {.style = onboardingSetupSheetTitleStyleV9()}),
                                          ui::Spacer(),
                                          OnboardingButtonV9({.label = l10n.onboardingNext(), .onTap = [at] {
                                                                ui::BuildContext& c = *at;
                                                                // The context is a parameter, not a capture: a
                                                                // coroutine's parameters live in its frame, while
                                                                // captures would die with this temporary lambda at
                                                                // the first suspension.
                                                                runtime::unawaited(
                                                                    [](ui::BuildContext& c) -> runtime::Future<void> {
                                                                      co_await storeAllFive();
                                                                      // Popping after the store means a caller that
                                                                      // receives true can already read the saved choice.
                                                                      ui::Navigator::pop(c, true);
                                                                    }(c),
                                                                    "full athan set-up");
                                                              }})},
                             .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
  });
  std::optional<bool> done = co_await shown;
  // An empty result, as when the sheet is dismissed without the button, becomes false.
  co_return done.value_or(false);
}

}  // namespace tessarin
