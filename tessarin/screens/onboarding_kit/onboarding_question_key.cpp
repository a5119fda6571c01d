/*
 * Maps each question to its table row and derives its storage key, analytics key and list flag
 * from that row. The enum value is the row index, so the table and the enum must change together.
 * The join and split functions convert a list answer to its stored text and back.
 */
#include "tessarin/screens/onboarding_kit/onboarding_question_key.h"

#include <cstddef>

namespace tessarin {

namespace {

// The word is part of the preference key, and so is the multi flag through its prefix; changing
// either leaves answers already stored under the old key unread.
struct Row {
  std::string_view name;
  std::string_view word;
  bool multi;
};

// In declaration order.
constexpr std::array<Row, 23> kRows = {{
    {"quizFactors", "quiz_factors", true},
    {"genderQuestion", "gender", false},
    {"ageQuestion", "age", false},
    {"whereHearAboutUs", "where_hear_about_us", false},
    {"motivationQuestion", "motivation", false},
    {"topGoalQuestion", "top_goal", false},
    {"successQuestion", "success", false},
    {"stoppingYouQuestion", "stopping_you", true},
    {"notPrayingFeelingQuestion", "not_praying_feeling", true},
    {"prayerRoutineQuestion", "prayer_routine", false},
    {"menstruationTrackingQuestion", "menstruation_tracking", false},
    {"missedPrayersQuestion", "missed_prayers", false},
    {"qadaHelpQuestion", "qada_help", false},
    {"duaFrequencyQuestion", "dua_frequency", false},
    {"answeredDuaNotification", "answered_dua_notification", false},
    {"dhikrFrequencyQuestion", "dhikr_frequency", false},
    {"appleWatchQuestion", "apple_watch", false},
    {"fajrEasierQuestion", "fajr_easier", false},
    {"fajrWakeFrequencyQuestion", "fajr_wake_frequency", false},
    {"prayerOutcomeQuestion", "prayer_outcome", false},
    {"prayerConsistencyQuestion", "prayer_consistency", false},
    {"prayerBarriersQuestion", "prayer_barriers", true},
    {"laNudgeQuestion", "la_nudge", false},
}};

// There is no bounds check: genderQuestion is index 1 and gets the second row, so a row out of
// place would give a question another one's keys.
const Row& row(OnboardingQuestionKey key) { return kRows[static_cast<std::size_t>(key)]; }

}  // namespace

const std::array<OnboardingQuestionKey, 23>& allOnboardingQuestionKeys() {
  static const auto all = [] {
    std::array<OnboardingQuestionKey, 23> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<OnboardingQuestionKey>(i);
    return out;
  }();
  return all;
}

std::string_view onboardingQuestionKeyName(OnboardingQuestionKey key) { return row(key).name; }
std::string toString(OnboardingQuestionKey key) { return "OnboardingQuestionKey." + std::string(row(key).name); }
std::string_view keyWord(OnboardingQuestionKey key) { return row(key).word; }
bool isMultiQuestion(OnboardingQuestionKey key) { return row(key).multi; }

std::string fullStorageKey(OnboardingQuestionKey key) {
  // For example, stoppingYouQuestion gives "onboarding_question_multi_stopping_you" and
  // genderQuestion gives "onboarding_question_gender".
  return (row(key).multi ? "onboarding_question_multi_" : "onboarding_question_") + std::string(row(key).word);
}

std::string analyticsKey(OnboardingQuestionKey key) { return "onboarding_" + std::string(row(key).word); }

std::string joinOnboardingAnswers(const std::vector<std::string>& answers) {
  std::string out;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    if (i > 0) out += kOnboardingMultiAnswerSeparator;
    out += answers[i];
  }
  return out;
}

std::vector<std::string> splitOnboardingAnswers(const std::optional<std::string>& stored) {
  std::vector<std::string> out;
  // Without this return, an empty text would reach the loop and come back as a list with one empty
  // answer.
  if (!stored || stored->empty()) return out;
  std::string_view rest = *stored;
  for (;;) {
    // "A|||B" yields "A", then the rest "B" has no separator and becomes the last part. Adjacent
    // separators yield an empty part between them.
    const auto at = rest.find(kOnboardingMultiAnswerSeparator);
    if (at == std::string_view::npos) {
      out.emplace_back(rest);
      return out;
    }
    out.emplace_back(rest.substr(0, at));
    rest.remove_prefix(at + kOnboardingMultiAnswerSeparator.size());
  }
}

}  // namespace tessarin
