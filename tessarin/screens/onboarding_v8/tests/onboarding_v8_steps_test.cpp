// The v8 step table's own rules: which goals page, when the habit graph plays, the arrival
// hooks, and the Istijabah question's demo notification and answer action.

#include "tessarin/screens/onboarding_v8/steps/onboarding_v8_steps.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/local_notifications.h"
#include "platform/shared_preferences.h"
#include "platform/testing/fake_host.h"
#include "runtime/future_utils.h"
#include "tessarin/screens/onboarding_kit/onboarding_provider_v3.h"
#include "tessarin/screens/onboarding_kit/exits/onboarding_v4_exits.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_value_pages_test_rows.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_app_test_support.h"
#include "tessarin/utils/dimensions.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/text.h"
#include "ui/widgets/provider.h"

namespace tessarin::onboarding_v8 {
namespace {

using onboarding_route::Arrival;
using onboarding_route::Direction;
using onboarding_route::ImageWarm;
using onboarding_route::WarmAsset;

// A visit that is already settled and counts the Next presses a page passes on. Its arrival,
// origin and facts are plain fields, so a case can place a page in any visit.
class FakeScope final : public StepScope {
 public:
  void next() override { ++nexts; }
  void back() override {}
  bool isSettled() const override { return true; }
  Arrival arrival() const override { return arrivalValue; }
  std::optional<StepId> movedFrom() const override { return from; }
  const RouteFacts& facts() const override { return factsValue; }
  OnboardingServices services() const override { return OnboardingServices::process(); }
  int nexts = 0;
  // Placed with no origin step, like a resumed visit: by default the habit graph does not play its
  // entrance.
  Arrival arrivalValue = Arrival::placed();
  std::optional<StepId> from;
  RouteFacts factsValue = placeholderFacts();
};

// Counts the requests an arrival hook makes. The hook reads the facts through this scope when
// called, so a case may change them between calls.
class FakeArrival final : public ArrivalScope {
 public:
  void scheduleEarlyNotifications() override { ++asks; }
  const RouteFacts& facts() const override { return factsValue; }
  int asks = 0;
  RouteFacts factsValue = placeholderFacts();
};

TEST(OnboardingV8Steps, GoalsStartAndTheHabitGraphReadTheVisit) {
  RouteFacts f = placeholderFacts();
  // Sets all three conditions for the supporter intro, so turning over the hero flag alone below
  // accounts for the change.
  f.session.alarmAvailable = true;
  f.ageEligible = true;
  f.session.heroPagesExcluded = false;
  EXPECT_TRUE(showsSupporterIntro(f));
  f.session.heroPagesExcluded = true;  // whatever else holds
  EXPECT_FALSE(showsSupporterIntro(f));

  // The first row is the one that plays. The others change how the step was reached: a resume, a
  // move backward, and a forward move from another step.
  struct Case {
    Arrival arrival;
    std::optional<StepId> from;
    bool animate;
  } cases[] = {
      {Arrival::movedBy(Direction::forward), StepId::prayerOutcomeQuestion, true},
      {Arrival::placed(), std::nullopt, false},  // resumed there
      {Arrival::movedBy(Direction::backward), StepId::prayerOutcomeQuestion, false},
      {Arrival::movedBy(Direction::forward), StepId::fajrAlarmUpsell, false},
  };
  for (const auto& c : cases) EXPECT_EQ(animatesHabitOutcome(c.arrival, c.from), c.animate);
}

TEST(OnboardingV8Steps, EarlyNotificationsAskedByMotivationAlwaysAndWidgetOnlyInTheShortFlow) {
  FakeArrival a;
  specFor(StepId::motivationQuestion).onArrive(a);
  EXPECT_EQ(a.asks, 1);
  // The count stays at 1: with the placeholder facts the hero pages are kept, and the widget step
  // asks for nothing.
  specFor(StepId::widgetUpsell).onArrive(a);
  EXPECT_EQ(a.asks, 1);
  a.factsValue.session.heroPagesExcluded = true;
  specFor(StepId::widgetUpsell).onArrive(a);
  EXPECT_EQ(a.asks, 2);
  // A step without arrival work has an empty hook, so a caller must test it before calling.
  EXPECT_FALSE(specFor(StepId::salaam).onArrive);
  // Every step has a page of its own.
  auto scope = std::make_shared<FakeScope>();
  // Builds each page object without mounting it. This catches a step missing from the table, not a
  // fault in a page's layout.
  for (auto step : allSteps()) {
    auto spec = specFor(step);
    ASSERT_TRUE(spec.build) << wire(step);
    EXPECT_TRUE(spec.build(scope)) << wire(step);
  }
}

// Mounts single pages from the table over an in-memory store and a faked notification channel,
// with the fake scope in the engine's place.
class OnboardingV8StepPageTest : public testing::V9Test {
 protected:
  void SetUp() override {
    V9Test::SetUp();
    prefs = platform::SharedPreferences::inMemory();
    platform::SharedPrefs::setInstance(prefs);
    // The notification plugin is given its answer to initialize beforehand, since no real host
    // replies here.
    plugin.answer("initialize", true);
  }
  void TearDown() override {
    // The getter set by show() captures this fixture, so it is replaced before the fixture goes.
    onboardingAppNavigatorContext() = [] { return static_cast<ui::BuildContext*>(nullptr); };
    platform::SharedPrefs::reset();
    V9Test::TearDown();
  }
  // Mounts a step's page under a new answers provider. A second call on the same tester replaces
  // the page but keeps the scope, so Next counts add up across calls.
  void show(ui::WidgetTester& t, StepId step) {
    auto answers = std::make_shared<OnboardingProviderV3>("v4", OnboardingServices::process());
    t.pumpWidget(testing::inV9App(ui::ChangeNotifierProvider<OnboardingProviderV3>::value(
        answers, ui::Builder([this, step](ui::BuildContext& c) {
          // A raw pointer, good while this tree is mounted; each build sets it anew.
          context = &c;
          return specFor(step).build(scope);
        }))));
    onboardingAppNavigatorContext() = [this] { return context; };
  }
  // Counts the show calls with id 128. A call without an id reads as 0 and is left out.
  int demos() const {
    int n = 0;
    for (const auto& call : plugin.calls()) n += call.method == "show" && call.arguments.value("id", 0) == 128;
    return n;
  }
  std::shared_ptr<FakeScope> scope = std::make_shared<FakeScope>();
  ui::BuildContext* context = nullptr;
  platform::testing::FakeHostChannel plugin{platform::LocalNotifications::kChannel};
  std::shared_ptr<platform::SharedPreferences> prefs;
};

TEST_F(OnboardingV8StepPageTest, IstijabahYesShowsTheDemoEachTimeAndTheAnswerSetsBothSwitches) {
  ui::WidgetTester t;
  show(t, StepId::answeredDuaNotification);
  // Two of the three taps are Yes, and the repeated one must notify again, hence two demos and not
  // one.
  for (const char* answer : {"Yes", "No", "Yes"}) {
    t.tap(ui::find::text(answer));
    t.pump(core::Duration::milliseconds(50));
  }
  EXPECT_EQ(demos(), 2);
  // Ends on No, so the switches Next writes differ from what the earlier Yes would have given.
  t.tap(ui::find::text("No"));
  t.pump();
  t.tap(ui::find::text("Next"));
  t.pump();
  EXPECT_EQ(scope->nexts, 1);
  EXPECT_EQ(prefs->getBool("istijabahNotifications"), false);
  EXPECT_EQ(prefs->getBool("istijabahOn"), false);
}

TEST_F(OnboardingV8StepPageTest, GenderMayBeSkippedAndThePickerRecordsTheAthan) {
  ui::WidgetTester t;
  show(t, StepId::genderQuestion);
  t.tap(ui::find::text("Next"));
  t.pump();
  EXPECT_EQ(scope->nexts, 1);
  // Skipping leaves the key unwritten, which keeps "not answered" apart from an answer.
  EXPECT_FALSE(prefs->containsKey("onboarding_question_gender"));

  show(t, StepId::athanPrayerPicker);
  t.tap(ui::find::text("Next"));
  t.pump();
  // Going on from the picker counts as accepting the athan, though this visit never passed the
  // upsell question itself.
  EXPECT_EQ(prefs->getString("onboarding_v4_athan_upsell"), "Yes");
  EXPECT_EQ(scope->nexts, 2);
}

// The value steps show the v4 flow's feature page: the title, the picture at its height (loaded
// ahead where the table says so) and Next moving on.
TEST_F(OnboardingV8StepPageTest, TheValueStepsShowTheFeaturePage) {
  ui::WidgetTester t;
  for (const auto& row : testing::kValuePageRows) {
    SCOPED_TRACE(row.id);
    const auto step = parse(row.id);
    ASSERT_TRUE(step);
    show(t, *step);
    EXPECT_TRUE(t.any(ui::find::text(row.title)));
    // Exactly one image, so the lookup on the following line cannot pick another picture.
    ASSERT_EQ(t.count(ui::find::byType<ui::Image>()), 1u);
    const auto& picture = t.widget<ui::Image>(ui::find::byType<ui::Image>());
    EXPECT_EQ(picture.assetName, row.asset);
    EXPECT_EQ(picture.args.height, std::optional<double>(Dimensions::dynamicSizeOf(row.height)));
    // Compares the whole list, so an unwarmed row fails if the table loads anything ahead for it.
    EXPECT_EQ(specFor(*step).warm, row.warmed ? std::vector<WarmAsset>{ImageWarm(row.asset)} : std::vector<WarmAsset>{});
    // The scope counts across all rows, so each row compares with its own starting count.
    const int before = scope->nexts;
    t.tap(ui::find::text("Next"));
    t.pump();
    EXPECT_EQ(scope->nexts, before + 1);
  }
}

}  // namespace
}  // namespace tessarin::onboarding_v8
