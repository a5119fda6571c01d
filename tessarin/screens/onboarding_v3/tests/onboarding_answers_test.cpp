/*
 * Checks the quiz answers from key to storage to analytics. The first tests take the pure parts
 * alone: the names of each question, the joined text for several answers, the event map and the
 * label shown for an answer. The fixture tests then drive the provider over an in-memory store,
 * with its events and notifications recorded. Saves and loads are futures, so the loop has to run
 * before a result is read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "runtime/loop.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/screens/onboarding_kit/storage/onboarding_v4_answer_storage.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_services_test_support.h"
#include "tessarin/screens/onboarding_v3/models/onboarding_answer.h"
#include "tessarin/screens/onboarding_v3/models/onboarding_question_key.h"
#include "tessarin/screens/onboarding_v3/providers/onboarding_provider_v3.h"

namespace tessarin {
namespace {

// Storage names of questions with several answers carry "multi_", while their analytics names do
// not. Stored answers are found again by these exact strings, so changing one would orphan what is
// already saved.
TEST(OnboardingQuestionKeyTest, TheKeyTable) {
  struct Case {
    OnboardingQuestionKey key;
    const char* storage;
    const char* analytics;
  };
  const Case cases[] = {
      {OnboardingQuestionKey::quizFactors, "onboarding_question_multi_quiz_factors", "onboarding_quiz_factors"},
      {OnboardingQuestionKey::genderQuestion, "onboarding_question_gender", "onboarding_gender"},
      {OnboardingQuestionKey::whereHearAboutUs, "onboarding_question_where_hear_about_us", "onboarding_where_hear_about_us"},
      {OnboardingQuestionKey::stoppingYouQuestion, "onboarding_question_multi_stopping_you", "onboarding_stopping_you"},
      {OnboardingQuestionKey::notPrayingFeelingQuestion, "onboarding_question_multi_not_praying_feeling",
       "onboarding_not_praying_feeling"},
      {OnboardingQuestionKey::answeredDuaNotification, "onboarding_question_answered_dua_notification",
       "onboarding_answered_dua_notification"},
      {OnboardingQuestionKey::appleWatchQuestion, "onboarding_question_apple_watch", "onboarding_apple_watch"},
      {OnboardingQuestionKey::prayerBarriersQuestion, "onboarding_question_multi_prayer_barriers",
       "onboarding_prayer_barriers"},
      {OnboardingQuestionKey::laNudgeQuestion, "onboarding_question_la_nudge", "onboarding_la_nudge"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fullStorageKey(c.key), c.storage);
    EXPECT_EQ(analyticsKey(c.key), c.analytics);
  }
  // The four are quizFactors, stoppingYouQuestion, notPrayingFeelingQuestion and
  // prayerBarriersQuestion, the rows above with "multi" in their storage name. A new question of
  // that kind changes this count, and one appended at the end changes the back() check below.
  int multi = 0;
  for (auto key : allOnboardingQuestionKeys()) multi += isMultiQuestion(key);
  EXPECT_EQ(multi, 4);
  EXPECT_EQ(allOnboardingQuestionKeys().back(), OnboardingQuestionKey::laNudgeQuestion);
  EXPECT_EQ(toString(OnboardingQuestionKey::topGoalQuestion), "OnboardingQuestionKey.topGoalQuestion");
}

// Absent and empty text both split to no answers. An empty answer between two others survives:
// "A", "" and "B" join with two three-bar separators in a row, giving six bars, and split back to
// three items.
TEST(OnboardingQuestionKeyTest, MultiAnswersSplitAtEverySeparator) {
  EXPECT_EQ(splitOnboardingAnswers(std::nullopt), std::vector<std::string>{});
  EXPECT_EQ(splitOnboardingAnswers(std::string()), std::vector<std::string>{});
  EXPECT_EQ(splitOnboardingAnswers(std::string("No ads")), std::vector<std::string>{"No ads"});
  const std::vector<std::string> withEmpty{"A", "", "B"};
  EXPECT_EQ(joinOnboardingAnswers(withEmpty), "A||||||B");
  EXPECT_EQ(splitOnboardingAnswers(joinOnboardingAnswers(withEmpty)), withEmpty);
}

// Empty answers are dropped before joining and counting, so three responses with one empty give
// "No ads, Accurate prayer times" and a count of 2. When nothing is left, the response, the count
// and "$set_once" are all left out rather than sent empty. The question_key has no "onboarding_"
// prefix, but the name inside "$set_once" does.
TEST(OnboardingV3QuizPropertiesTest, TheEventMap) {
  struct Case {
    const char* name;
    std::optional<std::string> response;
    std::optional<std::vector<std::string>> responses;
    const char* expected;
  };
  const Case cases[] = {
      {"single", "Yes", std::nullopt,
       R"({"question_key":"fajr_easier","onboarding_version":"v3","response":"Yes",
           "$set_once":{"onboarding_fajr_easier":"Yes"}})"},
      {"empty single", "", std::nullopt, R"({"question_key":"fajr_easier","onboarding_version":"v3"})"},
      {"multi with empties", std::nullopt, std::vector<std::string>{"No ads", "", "Accurate prayer times"},
       R"({"question_key":"fajr_easier","onboarding_version":"v3","responses":"No ads, Accurate prayer times",
           "response_count":2,"$set_once":{"onboarding_fajr_easier":"No ads, Accurate prayer times"}})"},
      {"all empty", std::nullopt, std::vector<std::string>{"", ""},
       R"({"question_key":"fajr_easier","onboarding_version":"v3"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OnboardingV3QuizProperties p;
    p.questionKey = OnboardingQuestionKey::fajrEasierQuestion;
    p.response = c.response;
    p.responses = c.responses;
    p.onboardingVersion = "v3";
    EXPECT_EQ(p.toMap(), core::Json::parse(c.expected));
  }
}

// Two ways lead to the fallback: no label function at all, and a label function that returns
// nothing. A returned label wins over the stored text.
TEST(OnboardingAnswerTest, TheLabelFallsBackToTheStoredText) {
  const auto catalogue = lookupAppLocalizations("en");
  const auto& none = *catalogue;
  OnboardingAnswer plain{.answer = "Female", .imagePath = "assets/female.png"};
  EXPECT_EQ(plain.labelIn(none), "Female");
  OnboardingAnswer silent{.answer = "Male", .label = [](const AppLocalizations&) { return std::optional<std::string>(); }};
  EXPECT_EQ(silent.labelIn(none), "Male");
  OnboardingAnswer labelled{.answer = "Male", .label = [](const AppLocalizations&) { return std::optional<std::string>("Homme"); }};
  EXPECT_EQ(labelled.labelIn(none), "Homme");
  EXPECT_EQ(plain.toString(), "OnboardingAnswer(answer: Female, imagePath: assets/female.png)");
  // In Arabic a stored text stands left to right ("46+", not "+46"); a catalogue label as it is.
  const auto ar = lookupAppLocalizations("ar");
  // The expected text is wrapped in the Unicode left-to-right isolate and its closing mark. The
  // English catalogue on the next line adds neither.
  EXPECT_EQ((OnboardingAnswer{.answer = "46+"}).labelIn(*ar), "\u206646+\u2069");
  EXPECT_EQ((OnboardingAnswer{.answer = "46+"}).labelIn(none), "46+");
  EXPECT_EQ(labelled.labelIn(*ar), "Homme");
}

// Each test gets a fresh in-memory store and a provider built over it. The provider's callbacks
// write to events and notified, which are declared after it and so destroyed before it; TearDown
// therefore drops the provider while both still exist.
class OnboardingProviderV3Test : public ::testing::Test {
 protected:
  void SetUp() override { provider = make(services); }
  void TearDown() override { provider.reset(); }
  // A store over `over`, its events and notifications recorded.
  std::unique_ptr<OnboardingProviderV3> make(const OnboardingServices& over) {
    // The version handed in here is the one expected in the events as onboarding_version.
    auto made = std::make_unique<OnboardingProviderV3>(
        "v4", over, [this](AnalyticsEvent event, std::shared_ptr<const AnalyticsProperties> properties) {
          EXPECT_EQ(event, AnalyticsEvent::onboardingV3QuizAnswered);
          events.push_back(properties->toMap());
        });
    made->addListener([this] { ++notified; });
    return made;
  }
  // Runs the loop until nothing is pending, then calls get(), which rethrows a failed save or load
  // into the test. A future expected to throw has to be handled outside this helper.
  void run(runtime::Future<void> f) {
    loop.runUntilIdle();
    f.get();
  }
  runtime::TestLoop loop;
  std::shared_ptr<platform::SharedPreferences> prefs = platform::SharedPreferences::inMemory();
  OnboardingServices services = testing::onboardingServicesOver(prefs);  // the store handed, none installed
  std::unique_ptr<OnboardingProviderV3> provider;
  std::vector<core::Json> events;
  int notified = 0;
};

// A save reaches the store, the event sink and the listeners, one notification for each of the two
// saves. The current answers stay unset because only a load fills them.
TEST_F(OnboardingProviderV3Test, SavesWriteReportAndNotifyButLeaveTheLoadedAnswers) {
  run(provider->saveQuizAnswer(OnboardingQuestionKey::genderQuestion, "Female"));
  EXPECT_EQ(prefs->getString("onboarding_question_gender"), "Female");
  run(provider->saveQuizAnswers(OnboardingQuestionKey::quizFactors, {"No ads", "Accurate prayer times"}));
  EXPECT_EQ(prefs->getString("onboarding_question_multi_quiz_factors"), "No ads|||Accurate prayer times");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["onboarding_version"], "v4");
  EXPECT_EQ(events[0]["$set_once"]["onboarding_gender"], "Female");
  EXPECT_EQ(events[1]["response_count"], 2);
  EXPECT_EQ(notified, 2);
  EXPECT_FALSE(provider->currentAnswer());
  EXPECT_FALSE(provider->currentAnswers());
}

// Loading a question that was never answered still notifies, hence 2 after two loads. The results
// differ: a single answer stays absent, while several answers become a present but empty list.
TEST_F(OnboardingProviderV3Test, LoadsFillTheCurrentAnswersAndAlwaysNotify) {
  run(provider->loadQuizAnswer(OnboardingQuestionKey::ageQuestion));
  EXPECT_FALSE(provider->currentAnswer());
  run(provider->loadQuizAnswers(OnboardingQuestionKey::stoppingYouQuestion));
  EXPECT_EQ(provider->currentAnswers(), std::vector<std::string>{});
  EXPECT_EQ(notified, 2);

  // Saving an empty list writes an empty string instead of removing the key, and it loads as an
  // empty list again.
  run(provider->saveQuizAnswers(OnboardingQuestionKey::stoppingYouQuestion, {}));
  EXPECT_EQ(prefs->getString("onboarding_question_multi_stopping_you"), "");
  run(provider->loadQuizAnswers(OnboardingQuestionKey::stoppingYouQuestion));
  EXPECT_EQ(provider->currentAnswers(), std::vector<std::string>{});
  run(provider->saveQuizAnswers(OnboardingQuestionKey::stoppingYouQuestion, {"Time"}));
  EXPECT_EQ(prefs->getString("onboarding_question_multi_stopping_you"), "Time");
  run(provider->loadQuizAnswers(OnboardingQuestionKey::stoppingYouQuestion));
  EXPECT_EQ(provider->currentAnswers(), std::vector<std::string>{"Time"});
  run(provider->saveQuizAnswer(OnboardingQuestionKey::ageQuestion, "46+"));
  run(provider->loadQuizAnswer(OnboardingQuestionKey::ageQuestion));
  EXPECT_EQ(provider->currentAnswer(), "46+");
}

// Both saves are started before the loop runs, so they overlap. The store has to end with "B", the
// later call.
TEST_F(OnboardingProviderV3Test, QuickTapsLeaveTheLastAnswerStored) {
  auto first = provider->saveQuizAnswer(OnboardingQuestionKey::topGoalQuestion, "A");
  auto second = provider->saveQuizAnswer(OnboardingQuestionKey::topGoalQuestion, "B");
  loop.runUntilIdle();
  first.get();
  second.get();
  EXPECT_EQ(prefs->getString("onboarding_question_top_goal"), "B");
}

// Clearing removes the key itself, unlike saving an empty list, which leaves an empty string
// behind.
TEST_F(OnboardingProviderV3Test, AClearedAnswerIsGone) {
  run(provider->saveQuizAnswers(OnboardingQuestionKey::prayerBarriersQuestion, {"Work"}));
  run(clearOnboardingV4QuizAnswer(services, OnboardingQuestionKey::prayerBarriersQuestion));
  EXPECT_FALSE(prefs->containsKey("onboarding_question_multi_prayer_barriers"));
}

// The save fails through its future, and neither the event nor the notification may happen. This
// pins the order inside a save: the write has to succeed before anything is reported.
TEST_F(OnboardingProviderV3Test, WithoutAStoreNothingIsReported) {
  // The process's own services before its store is open.
  platform::SharedPrefs::reset();
  auto bare = make(OnboardingServices::process());
  auto save = bare->saveQuizAnswer(OnboardingQuestionKey::genderQuestion, "Male");
  loop.runUntilIdle();
  EXPECT_ANY_THROW(save.get());
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(notified, 0);
}

}  // namespace
}  // namespace tessarin
