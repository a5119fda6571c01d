/*
 * Turns an answered question into a stored text and an analytics event, and reads stored texts
 * back for the pages. Both saves build the event's properties and the stored text, then share one
 * write path, which stores first and reports and notifies only after the store has accepted the
 * text. Loads read the same key the saves write, so the two forms of a question, single and list,
 * must not be mixed.
 */
#include "tessarin/screens/onboarding_kit/onboarding_provider_v3.h"

#include <stdexcept>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"

namespace tessarin {

core::Json OnboardingV3QuizProperties::toMap() const {
  core::Json out = core::Json::object();
  out["question_key"] = std::string(keyWord(questionKey));
  out["onboarding_version"] = onboardingVersion;
  core::Json person = core::Json::object();
  if (response && !response->empty()) {
    out["response"] = *response;
    person[analyticsKey(questionKey)] = *response;
  }
  // Empty texts are skipped before counting, so {"A", "", "B"} gives "A, B" with a count of 2. A
  // list of only empty texts adds neither the answer nor a person property.
  if (responses && !responses->empty()) {
    std::string joined;
    int count = 0;
    for (const auto& r : *responses) {
      if (r.empty()) continue;
      if (count++ > 0) joined += ", ";
      joined += r;
    }
    if (count > 0) {
      out["responses"] = joined;
      out["response_count"] = count;
      person[analyticsKey(questionKey)] = joined;
    }
  }
  // The analytics side keeps each question's first answer on the profile.
  if (!person.empty()) out["$set_once"] = std::move(person);
  return out;
}

OnboardingProviderV3::OnboardingProviderV3(std::string onboardingVersion, OnboardingServices services, Track track)
    : onboardingVersion_(std::move(onboardingVersion)), services_(std::move(services)), track_(std::move(track)) {
  if (!track_) {
    // The lambda holds its own copy of the accessor and calls it at each event. The send is not
    // awaited, so a save never waits for analytics.
    track_ = [analytics = services_.analytics](AnalyticsEvent event, std::shared_ptr<const AnalyticsProperties> properties) {
      runtime::unawaited(analytics().trackWithProperties(event, std::move(properties)),
                         "onboarding quiz answer");
    };
  }
}

runtime::Future<void> OnboardingProviderV3::write(OnboardingQuestionKey key, std::string stored,
                                                  std::shared_ptr<OnboardingV3QuizProperties> properties) {
  auto alive = lifetime();
  auto& prefs = services_.prefs();
  const std::string storageKey = fullStorageKey(key);
  const bool written = co_await prefs.setString(storageKey, std::move(stored));
  if (!written) throw std::runtime_error("Could not store the onboarding answer under " + storageKey);
  // The provider may be gone after the await. The answer is then stored, but no member may be
  // touched, so no event follows.
  if (alive.expired()) co_return;
  properties->questionKey = key;
  properties->onboardingVersion = onboardingVersion_;
  track_(AnalyticsEvent::onboardingV3QuizAnswered, std::move(properties));
  notifyListeners();
}

runtime::Future<void> OnboardingProviderV3::saveQuizAnswer(OnboardingQuestionKey key, std::string answer) {
  auto properties = std::make_shared<OnboardingV3QuizProperties>();
  properties->response = answer;
  return write(key, std::move(answer), std::move(properties));
}

runtime::Future<void> OnboardingProviderV3::saveQuizAnswers(OnboardingQuestionKey key, std::vector<std::string> answers) {
  auto properties = std::make_shared<OnboardingV3QuizProperties>();
  // The join must come before the move on the next line, which empties the list.
  std::string stored = joinOnboardingAnswers(answers);
  properties->responses = std::move(answers);
  return write(key, std::move(stored), std::move(properties));
}

runtime::Future<void> OnboardingProviderV3::loadQuizAnswer(OnboardingQuestionKey key) {
  currentAnswer_ = services_.prefs().getString(fullStorageKey(key));
  notifyListeners();
  co_return;
}

runtime::Future<void> OnboardingProviderV3::loadQuizAnswers(OnboardingQuestionKey key) {
  // An unanswered question loads as an empty list, not as an absent one.
  currentAnswers_ = splitOnboardingAnswers(services_.prefs().getString(fullStorageKey(key)));
  notifyListeners();
  co_return;
}

}  // namespace tessarin
