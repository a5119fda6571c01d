#pragma once
// The one store of onboarding quiz answers, shared by every flow: it writes an answer under its
// question's preference key, reports it as "onboarding_v3_quiz_answered" (the flows told apart
// by "onboarding_version"), and loads answers back for the pages. Loads fill `currentAnswer` /
// `currentAnswers`; saves leave them alone. A failed read or write fails the call: no event, no
// notification. Writes of one key land in the order they were started (the preference store
// queues them). Loop-bound.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/change_notifier.h"
#include "runtime/future.h"
#include "tessarin/analytics/analytics_event.h"
#include "tessarin/analytics/analytics_properties.h"
#include "tessarin/screens/onboarding_kit/onboarding_question_key.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"

namespace tessarin {

// The properties of one answered question.
struct OnboardingV3QuizProperties : AnalyticsProperties {
  OnboardingQuestionKey questionKey = OnboardingQuestionKey::quizFactors;
  std::optional<std::string> response;                // a single answer
  std::optional<std::vector<std::string>> responses;  // a multi answer
  std::string onboardingVersion;

  // "question_key", "onboarding_version", then "response" or "responses" / "response_count"
  // (non-empty texts only, joined with ", ") and the person property under "$set_once".
  core::Json toMap() const override;
};

class OnboardingProviderV3 : public runtime::ChangeNotifier {
 public:
  // Where answered events go; the analytics service unless a test gives another.
  using Track = std::function<void(AnalyticsEvent, std::shared_ptr<const AnalyticsProperties>)>;

  // `onboardingVersion`: "v3", "v4" or "v5"; answers read from and written to `services`' store.
  OnboardingProviderV3(std::string onboardingVersion, OnboardingServices services, Track track = {});

  const std::string& onboardingVersion() const { return onboardingVersion_; }
  const std::optional<std::string>& currentAnswer() const { return currentAnswer_; }
  const std::optional<std::vector<std::string>>& currentAnswers() const { return currentAnswers_; }

  runtime::Future<void> saveQuizAnswer(OnboardingQuestionKey key, std::string answer);
  runtime::Future<void> saveQuizAnswers(OnboardingQuestionKey key, std::vector<std::string> answers);
  runtime::Future<void> loadQuizAnswer(OnboardingQuestionKey key);
  runtime::Future<void> loadQuizAnswers(OnboardingQuestionKey key);

 protected:
  std::string debugName() const override { return "OnboardingProviderV3"; }

 private:
  runtime::Future<void> write(OnboardingQuestionKey key, std::string stored,
                              std::shared_ptr<OnboardingV3QuizProperties> properties);
  std::string onboardingVersion_;
  OnboardingServices services_;
  Track track_;
  std::optional<std::string> currentAnswer_;
  std::optional<std::vector<std::string>> currentAnswers_;
};

}  // namespace tessarin
