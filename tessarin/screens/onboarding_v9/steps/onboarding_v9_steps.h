#pragma once
// The v9 flow's step table: for each of the 38 steps, its page, what the page is handed from
// the engine's scope, its inner page count, the assets warmed ahead of it and what runs when a
// move reaches it. A step outside the list takes the step stand-in (its wire text and Next).
// Every call builds a fresh entry.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_option_card_v9.h"
#include "tessarin/screens/onboarding_v9/engine/onboarding_v9_engine.h"
#include "tessarin/screens/onboarding_v9/icons/zandrel_glyph_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_choice_question_v9.h"

namespace platform {
class SharedPreferences;
}

namespace tessarin {

class AppLocalizations;

namespace onboarding_v9 {

// The current local date and time, for the pages that show a clock.
using Clock = std::function<core::DateTime()>;

// The table over a clock (tests inject one).
StepTable stepTable(Clock clock);
// The production table: the device clock.
StepSpec specFor(StepId step);

// The where-did-you-hear question's eleven answers, in order.
std::vector<OnboardingChoiceOptionV9> whereHearAboutUsOptions();

// The tracker page's flag: the stored gender answer is exactly "Female".
bool storedAnswerIsFemale(platform::SharedPreferences& prefs);
// The Live Activity question's answer: stores "onboardingV4LaNudgeOptIn" = (answer is "Yes")
// without waiting for the write.
void storeLaNudgeAnswer(platform::SharedPreferences& prefs, const std::string& answer);

}  // namespace onboarding_v9

}  // namespace tessarin
