/*
 * Checks how an install is enrolled in the official timetable experiment, from the facts about it
 * to the stored arm. EligibilitySnapshot::capture turns a context and stored preferences into
 * fixed facts, and enrollment() judges them. transitionEnrollment then moves the state on events
 * that may carry such a snapshot, and returns effects as values. The contexts for Malaysia and
 * Singapore are the base of nearly all cases, and tests change a field or two to isolate a rule.
 * The helper begin() plays a whole run through the machine, and the last tests cover waiting, a
 * second process and stored times.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "tessarin/backend/official_times/enrollment.h"

namespace tessarin {
namespace {

using core::DateTime;
using core::Duration;

const DateTime kNow = DateTime::utc(2026, 3, 1, 9);

// Takes the ids by value because the loop moves each string out of the list.
AuthorityRegistry registryWith(std::vector<std::string> ids) {
  AuthorityRegistry r;
  for (std::string& id : ids) {
    ManifestAuthority a;
    // Must run before the id is moved from: the country is its first two letters, "sg" for
    // "sg-muis".
    a.countries = {id.substr(0, 2)};
    a.id = std::move(id);
    a.methodParamInt = 9;
    r.published.push_back({a, std::nullopt});
  }
  return r;
}

// Contexts hold a plain pointer to their registry, so the registries live at namespace scope,
// where they outlast the contexts and the lambdas that build them.
const AuthorityRegistry kNoPublished;
const AuthorityRegistry kSingapore = registryWith({"sg-muis"});

// The two flags set whether the Malaysian authority is enabled and whether it is killed; the other
// authorities come from the JSON.
OfficialTimesPolicy policy(std::string json, bool jakim = true, bool jakimKill = false) {
  return OfficialTimesPolicy::parse(json, jakim, jakimKill);
}
const std::string kSgEnabled = R"({"authorities": {"sg-muis": {"enabled": true, "experiment": "sg-official"}}})";

// A fresh install in Malaysia before onboarding completes, with the automatic method on.
EnrollmentContext malaysia() {
  EnrollmentContext c;
  c.countryCode = "my";
  c.registry = &kNoPublished;
  // loadedPolicy stays unset. The Malaysian authority is judged by effectivePolicy, so this
  // context is eligible without a loaded policy.
  c.effectivePolicy = policy("{}");
  c.now = kNow;
  return c;
}

// Starts from malaysia(), so the install is fresh, onboarding is open and the automatic method is
// on here too. Passing kNoPublished gives the case where the policy enables an authority that the
// registry does not have yet.
EnrollmentContext singapore(const AuthorityRegistry* registry = &kSingapore) {
  EnrollmentContext c = malaysia();
  c.countryCode = "sg";
  c.registry = registry;
  // Outside Malaysia it is loadedPolicy that counts. Tests that remove or replace it leave
  // effectivePolicy as it is and still see the outcome change.
  c.loadedPolicy = policy(kSgEnabled);
  c.effectivePolicy = *c.loadedPolicy;
  return c;
}

TextPrefReader prefs(std::map<std::string, std::string> values) {
  // The map is captured by value, so the reader stays valid after the call. A key that is not in
  // the map reads as absent, not as an empty string.
  return [values](const std::string& key) -> std::optional<std::string> {
    auto it = values.find(key);
    return it == values.end() ? std::nullopt : std::optional(it->second);
  };
}
const TextPrefReader kNoPrefs = prefs({});

TEST(EligibilitySnapshot, CaptureReadsThePolicyAndTheCoveringAuthoritysArm) {
  EligibilitySnapshot my = EligibilitySnapshot::capture(malaysia(), prefs({{"malaysiaOfficialTimetableDecision", "test"}}));
  EXPECT_EQ(my.covering->id(), "jakim");
  // The last flag tells whether the loaded policy enables some authority. It is false here, where
  // nothing is loaded, and true below for Singapore and France, where sg-muis is enabled.
  EXPECT_EQ(my.policyInput, PolicyInput(PolicyRead{{true, false, "malaysia-official-timetable"}, false}));
  EXPECT_EQ(my.storedArm, Arm::test);
  EXPECT_EQ(my.experiment(), "malaysia-official-timetable");

  EnrollmentContext notLoaded = singapore();
  // effectivePolicy is still set, yet the snapshot reports the policy as not loaded and offers no
  // experiment name.
  notLoaded.loadedPolicy.reset();
  EligibilitySnapshot waiting = EligibilitySnapshot::capture(notLoaded, kNoPrefs);
  EXPECT_EQ(waiting.policyInput, PolicyInput(PolicyNotLoaded{}));
  EXPECT_EQ(waiting.experiment(), std::nullopt);

  // Both decisions are stored with opposite arms, so control proves that the key of the covering
  // authority was read.
  EligibilitySnapshot sg =
      EligibilitySnapshot::capture(singapore(), prefs({{"officialTimesDecision.sg-muis", "control"},
                                                       {"malaysiaOfficialTimetableDecision", "test"}}));
  EXPECT_EQ(sg.policyInput, PolicyInput(PolicyRead{{true, false, "sg-official"}, true}));
  EXPECT_EQ(sg.storedArm, Arm::control);
  EXPECT_TRUE(sg.registryHasPublished);

  // No authority covers France. The policy falls back to a default AuthorityPolicy, and the arm
  // stored for Singapore is not picked up.
  EnrollmentContext france = singapore();
  france.countryCode = "fr";
  EligibilitySnapshot fr = EligibilitySnapshot::capture(france, prefs({{"officialTimesDecision.sg-muis", "test"}}));
  EXPECT_FALSE(fr.covering);
  EXPECT_EQ(fr.policyInput, PolicyInput(PolicyRead{AuthorityPolicy{}, true}));
  EXPECT_EQ(fr.storedArm, std::nullopt);

  // A stored arm must match exactly, and anything else counts as no decision. A variant from the
  // experiment is handled differently: whatever is not "test" becomes control.
  EXPECT_EQ(storedArm("TEST"), std::nullopt);
  EXPECT_EQ(armOf("treatment"), Arm::control);
  EXPECT_EQ(armOf("test"), Arm::test);
  EXPECT_EQ(captureInstallKind(true), InstallKind::existingInstall);
  EXPECT_EQ(captureInstallKind(false), InstallKind::freshInstall);
}

TEST(EligibilitySnapshot, EnrollmentRules) {
  const DateTime since = kNow - Duration::hours(3);
  // The context is a function, so each case builds its own and a change made for one cannot leak
  // into the next.
  struct Case {
    const char* what;
    std::function<EnrollmentContext()> context;
    std::map<std::string, std::string> stored;
    Enrollment expected;
  };
  // Both functions are captured by value because the returned lambda is called later, in the loop,
  // after edit has returned.
  auto edit = [](std::function<EnrollmentContext()> base, std::function<void(EnrollmentContext&)> change) {
    return [base, change] {
      EnrollmentContext c = base();
      change(c);
      return c;
    };
  };
  // The wait started three hours before kNow, well inside the one day limit, so a case expires
  // only if it moves the clock itself.
  auto awaiting = [&](std::function<void(EnrollmentContext&)> change) {
    return edit([since] {
      EnrollmentContext c = singapore();
      c.awaitingSince = since;
      return c;
    }, change);
  };
  const auto none = [](EnrollmentContext&) {};
  using I = Ineligibility;
  // The cases also fix which rule wins. An untrusted store is refused even during a wait. A wait
  // of exactly 24 hours still counts and 25 hours abandons it. Turning the automatic method off
  // reads as autoMethodOff before a wait but as userChose during one. A wait that goes on keeps
  // its first start, so the day is not counted afresh on each evaluation.
  const Case cases[] = {
      {"untrusted store", edit(malaysia, [](EnrollmentContext& c) { c.storeTrusted = false; }), {}, Ineligible{I::untrustedStore}},
      {"untrusted while waiting", awaiting([](EnrollmentContext& c) { c.storeTrusted = false; }), {}, Ineligible{I::untrustedStore}},
      {"existing install", edit(malaysia, [](EnrollmentContext& c) { c.installKind = InstallKind::existingInstall; }), {},
       Ineligible{I::existingInstall}},
      {"onboarding complete", edit(malaysia, [](EnrollmentContext& c) { c.onboardingComplete = true; }), {},
       Ineligible{I::onboardingComplete}},
      {"automatic method off", edit(malaysia, [](EnrollmentContext& c) { c.autoMethod = false; }), {},
       Ineligible{I::autoMethodOff}},
      {"waited more than a day", awaiting([](EnrollmentContext& c) { c.now = *c.awaitingSince + Duration::hours(25); }), {},
       Abandoned{"awaitExpired"}},
      {"waited exactly a day", awaiting([](EnrollmentContext& c) { c.now = *c.awaitingSince + Duration::hours(24); }), {},
       Eligible{}},
      {"the user chose a method while waiting", awaiting([](EnrollmentContext& c) { c.autoMethod = false; }), {},
       Ineligible{I::userChose}},
      {"waiting, install kind and onboarding no longer judged", awaiting([](EnrollmentContext& c) {
         // Either of these would make an install ineligible at the start. They were judged when
         // the wait began, and onboarding may well finish while it lasts.
         c.installKind = InstallKind::existingInstall;
         c.onboardingComplete = true;
       }),
       {}, Eligible{}},
      {"policy not loaded", edit([] { return singapore(); }, [](EnrollmentContext& c) { c.loadedPolicy.reset(); }), {},
       AwaitingAuthority{kNow}},
      {"policy not loaded, already waiting", awaiting([](EnrollmentContext& c) { c.loadedPolicy.reset(); }), {},
       AwaitingAuthority{since}},
      {"no authority yet, one enabled", edit([] { return singapore(&kNoPublished); }, none), {}, AwaitingAuthority{kNow}},
      {"no authority, the registry has published ones", edit([] { return singapore(); }, [](EnrollmentContext& c) { c.countryCode = "fr"; }),
       {}, Ineligible{I::otherCountry}},
      {"no authority, none enabled", edit([] { return singapore(&kNoPublished); },
                                          [](EnrollmentContext& c) { c.loadedPolicy = policy("{}"); }),
       {}, Ineligible{I::otherCountry}},
      {"policy off", edit(malaysia, [](EnrollmentContext& c) { c.effectivePolicy = policy("{}", false); }), {},
       Ineligible{I::policyOff}},
      {"killed", edit(malaysia, [](EnrollmentContext& c) { c.effectivePolicy = policy("{}", true, true); }), {},
       Ineligible{I::killed}},
      {"no experiment", edit([] { return singapore(); }, [](EnrollmentContext& c) {
         // Enabled but without an experiment name: there is nothing to fetch a variant for, so the
         // install is ineligible instead of eligible.
         c.loadedPolicy = policy(R"({"authorities": {"sg-muis": {"enabled": true}}})");
       }),
       {}, Ineligible{I::noExperiment}},
      {"eligible", edit(malaysia, none), {}, Eligible{}},
      {"a stored arm", edit(malaysia, none), {{"malaysiaOfficialTimetableDecision", "control"}}, Decided{Arm::control}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EligibilitySnapshot::capture(c.context(), prefs(c.stored)).enrollment(), c.expected) << c.what;
  }
}

TEST(Enrollment, TransitionTable) {
  EligibilitySnapshot eligible = EligibilitySnapshot::capture(malaysia(), kNoPrefs);
  // The policy enables sg-muis but the registry has published nothing, so this snapshot settles to
  // a wait that starts at kNow.
  EligibilitySnapshot waitingStart = EligibilitySnapshot::capture(singapore(&kNoPublished), kNoPrefs);
  EnrollmentContext resumed = singapore();
  // The same two hours as in the state named awaiting below: the snapshot has to carry the start
  // of the wait, because the rules for a waiting install depend on it.
  resumed.awaitingSince = kNow - Duration::hours(2);
  EligibilitySnapshot arrived = EligibilitySnapshot::capture(resumed, kNoPrefs);
  EnrollmentContext stillNothing = singapore(&kNoPublished);
  stillNothing.awaitingSince = kNow - Duration::hours(2);
  EligibilitySnapshot stillWaiting = EligibilitySnapshot::capture(stillNothing, kNoPrefs);

  using M = Moved<Enrollment, EnrollmentEffect>;
  const AwaitingAuthority awaiting{kNow - Duration::hours(2)};
  struct Case {
    const char* what;
    Enrollment state;
    EnrollmentEvent event;
    EnrollmentTransition expected;
  };
  // ClearAwaiting is expected when a wait ends, also when Begin resumes a stored one, but not when
  // an install is eligible at once. Waiting on persists the original start again. A variant such
  // as "treatment" is stored as control, while the exposure reports the raw name. Without a
  // variant nothing is persisted. Decided, Ineligible and Abandoned reject the events tried on
  // them, each with its own reason.
  const Case cases[] = {
      {"begin, eligible", NotBegun{}, Begin{eligible}, M{Eligible{}, {}}},
      {"begin, starts waiting", NotBegun{}, Begin{waitingStart}, M{AwaitingAuthority{kNow}, {PersistAwaiting{kNow}}}},
      {"begin, resumes a wait and settles", NotBegun{}, Begin{arrived}, M{Eligible{}, {ClearAwaiting{}}}},
      {"not begun", NotBegun{}, StartFetch{}, Rejected{"enrollment has not begun"}},
      {"not begun, a manifest", NotBegun{}, ManifestAccepted{eligible}, Rejected{"enrollment has not begun"}},
      {"begin twice", Eligible{}, Begin{eligible}, Rejected{"an install enrolls at most once"}},
      {"begin while waiting", awaiting, Begin{eligible}, Rejected{"an install enrolls at most once"}},
      {"begin when decided", Decided{Arm::test}, Begin{eligible}, Rejected{"an install enrolls at most once"}},
      {"a manifest while waiting", awaiting, ManifestAccepted{arrived}, M{Eligible{}, {ClearAwaiting{}}}},
      {"a policy while waiting, still nothing", awaiting, PolicyArrived{stillWaiting},
       M{AwaitingAuthority{kNow - Duration::hours(2)}, {PersistAwaiting{kNow - Duration::hours(2)}}}},
      {"waiting takes nothing else", awaiting, StartFetch{},
       Rejected{"an install awaiting an authority only takes a manifest or a policy"}},
      {"waiting, a variant", awaiting, VariantArrived{"test"},
       Rejected{"an install awaiting an authority only takes a manifest or a policy"}},
      {"start the fetch", Eligible{}, StartFetch{}, M{FetchingVariant{}, {FetchVariant{}}}},
      {"a QA pin", Eligible{}, QaPinned{Arm::test}, M{Decided{Arm::test}, {PersistDecision{Arm::test}, TrackExposure{"test"}}}},
      {"variant test", FetchingVariant{}, VariantArrived{"test"},
       M{Decided{Arm::test}, {PersistDecision{Arm::test}, TrackExposure{"test"}}}},
      {"another variant is control", FetchingVariant{}, VariantArrived{"treatment"},
       M{Decided{Arm::control}, {PersistDecision{Arm::control}, TrackExposure{"treatment"}}}},
      {"no variant", FetchingVariant{}, NoVariant{"timed out"}, M{Abandoned{"no variant within the timeout"}, {}}},
      {"decided", Decided{Arm::control}, StartFetch{}, Rejected{"a decided arm never changes"}},
      {"decided, a variant", Decided{Arm::control}, VariantArrived{"test"}, Rejected{"a decided arm never changes"}},
      {"ineligible", Ineligible{Ineligibility::killed}, ManifestAccepted{eligible}, Rejected{"an ineligible install never enrolls"}},
      {"abandoned", Abandoned{"awaitExpired"}, PolicyArrived{eligible}, Rejected{"an abandoned enrollment stays abandoned"}},
      {"eligible, a manifest", Eligible{}, ManifestAccepted{eligible}, Rejected{"ManifestAccepted is illegal in Eligible"}},
      {"eligible, a variant", Eligible{}, VariantArrived{"test"}, Rejected{"VariantArrived is illegal in Eligible"}},
      {"eligible, no variant", Eligible{}, NoVariant{"x"}, Rejected{"NoVariant is illegal in Eligible"}},
      {"fetching, fetch again", FetchingVariant{}, StartFetch{}, Rejected{"StartFetch is illegal in FetchingVariant"}},
      {"fetching, a QA pin", FetchingVariant{}, QaPinned{Arm::test}, Rejected{"QaPinned is illegal in FetchingVariant"}},
      {"fetching, a policy", FetchingVariant{}, PolicyArrived{eligible}, Rejected{"PolicyArrived is illegal in FetchingVariant"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(transitionEnrollment(c.state, c.event), c.expected) << c.what;
  }
}

// Runs one begin the way the owner does: settle, then the experiment event and the variant.
struct EnrollmentRun {
  Enrollment state = NotBegun{};
  std::vector<EnrollmentEffect> effects;
  // The id of the authority to use when the install ends in the test arm, otherwise empty.
  std::optional<std::string> answer;
};
// qaPin stands for a forced arm and variant for the reply of the experiment service; an empty
// variant means that no reply came.
EnrollmentRun begin(const EligibilitySnapshot& s, std::optional<std::string_view> qaPin, std::optional<std::string> variant) {
  EnrollmentRun run;
  auto step = [&](const EnrollmentEvent& e) {
    // std::get throws when the transition is a Rejected, so a run that takes an illegal step fails
    // its test instead of carrying on with the old state.
    auto m = std::get<Moved<Enrollment, EnrollmentEffect>>(transitionEnrollment(run.state, e));
    run.state = m.next;
    run.effects.insert(run.effects.end(), m.effects.begin(), m.effects.end());
  };
  step(Begin{s});
  // A stored arm goes straight to Decided and a wait to AwaitingAuthority. Both skip this block,
  // since StartFetch would be rejected there.
  if (s.covering && s.experiment() && std::holds_alternative<Eligible>(run.state)) {
    EnrollmentEvent e = experimentEvent(qaPin);
    step(e);
    // After a QA pin the state is already Decided, and a variant event would be rejected.
    if (std::holds_alternative<FetchingVariant>(run.state)) step(variantEvent(variant));
  }
  run.answer = enrollmentAnswer(run.state, s);
  return run;
}

TEST(Enrollment, MalaysianInstallDecidedByTheVariant) {
  EligibilitySnapshot s = EligibilitySnapshot::capture(malaysia(), kNoPrefs);
  EnrollmentRun test = begin(s, std::nullopt, "test");
  EXPECT_EQ(test.state, Enrollment(Decided{Arm::test}));
  EXPECT_EQ(test.effects, (std::vector<EnrollmentEffect>{FetchVariant{}, PersistDecision{Arm::test}, TrackExposure{"test"}}));
  EXPECT_EQ(test.answer, "jakim");
  EXPECT_EQ(decisionKey(*s.covering), "malaysiaOfficialTimetableDecision");

  // The install behaves as control and gets no answer, but the exposure keeps "treatment", so the
  // unexpected name is not lost.
  EnrollmentRun treatment = begin(s, std::nullopt, "treatment");
  EXPECT_EQ(treatment.state, Enrollment(Decided{Arm::control}));
  EXPECT_EQ(treatment.effects.back(), EnrollmentEffect(TrackExposure{"treatment"}));
  EXPECT_EQ(treatment.answer, std::nullopt);

  EnrollmentRun pinned = begin(s, "test", std::nullopt);  // a QA pin needs no fetch
  EXPECT_EQ(pinned.effects, (std::vector<EnrollmentEffect>{PersistDecision{Arm::test}, TrackExposure{"test"}}));
  EXPECT_EQ(pinned.answer, "jakim");
  // A pin that names no known arm is ignored, and the normal fetch goes ahead.
  EXPECT_TRUE(std::holds_alternative<StartFetch>(experimentEvent("staging")));

  // The missing reply becomes NoVariant, which abandons the enrollment for this run without
  // writing a decision.
  EnrollmentRun silent = begin(s, std::nullopt, std::nullopt);
  EXPECT_EQ(silent.state, Enrollment(Abandoned{"no variant within the timeout"}));
  EXPECT_EQ(silent.effects, (std::vector<EnrollmentEffect>{FetchVariant{}}));  // nothing stored

  // A stored arm decides at once: no experiment event, no answer for control.
  EnrollmentRun stored = begin(EligibilitySnapshot::capture(malaysia(), prefs({{"malaysiaOfficialTimetableDecision", "control"}})),
                     std::nullopt, "test");
  EXPECT_EQ(stored.state, Enrollment(Decided{Arm::control}));
  EXPECT_TRUE(stored.effects.empty());
  EXPECT_EQ(stored.answer, std::nullopt);
}

TEST(Enrollment, WaitsForAPublishedAuthority) {
  EligibilitySnapshot first = EligibilitySnapshot::capture(singapore(&kNoPublished), kNoPrefs);
  // The variant "test" is passed but not used: the run stops at the wait, before an experiment
  // event.
  EnrollmentRun waiting = begin(first, std::nullopt, "test");
  EXPECT_EQ(waiting.state, Enrollment(AwaitingAuthority{kNow}));
  EXPECT_EQ(waiting.effects, (std::vector<EnrollmentEffect>{PersistAwaiting{kNow}}));
  EXPECT_EQ(decisionKey(*EligibilitySnapshot::capture(singapore(), kNoPrefs).covering), "officialTimesDecision.sg-muis");

  // Replays a manifest against the same waiting state, now with sg-muis published, and varies just
  // the clock and the automatic method. The state is not updated, so the calls do not affect each
  // other.
  auto reEvaluated = [&](DateTime now, bool autoMethod) {
    EnrollmentContext c = singapore();
    // Taken from the state so that the snapshot and the machine agree on when the wait began.
    c.awaitingSince = std::get<AwaitingAuthority>(waiting.state).since;
    c.now = now;
    c.autoMethod = autoMethod;
    return transitionEnrollment(waiting.state, ManifestAccepted{EligibilitySnapshot::capture(c, kNoPrefs)});
  };
  using M = Moved<Enrollment, EnrollmentEffect>;
  EXPECT_EQ(reEvaluated(kNow + Duration::hours(1), true), EnrollmentTransition(M{Eligible{}, {ClearAwaiting{}}}));
  // The authority has arrived, but after the limit: expiry is judged first, and the stored start
  // is cleared all the same.
  EXPECT_EQ(reEvaluated(kNow + Duration::hours(25), true),
            EnrollmentTransition(M{Abandoned{"awaitExpired"}, {ClearAwaiting{}}}));
  EXPECT_EQ(reEvaluated(kNow + Duration::hours(1), false),
            EnrollmentTransition(M{Ineligible{Ineligibility::userChose}, {ClearAwaiting{}}}));
}

// After an abandoned variant fetch the next process is not judged "from scratch" as a fresh
// install: the settings record has stored "paramInt" by then, so the install counts as an
// existing one. The rules hold.
TEST(Enrollment, AfterAnAbandonedFetchTheNextProcessIsAnExistingInstall) {
  // No variant arrives, so no decision is written, and the second run can rightly start from empty
  // preferences.
  EnrollmentRun first = begin(EligibilitySnapshot::capture(malaysia(), kNoPrefs), std::nullopt, std::nullopt);
  ASSERT_TRUE(std::holds_alternative<Abandoned>(first.state));
  EnrollmentContext next = malaysia();
  next.installKind = captureInstallKind(/*storeHoldsParamInt=*/true);
  // The variant would be "test" this time, but the run ends at Begin and does not get to use it.
  EnrollmentRun second = begin(EligibilitySnapshot::capture(next, kNoPrefs), std::nullopt, "test");
  EXPECT_EQ(second.state, Enrollment(Ineligible{Ineligibility::existingInstall}));
  EXPECT_EQ(second.answer, std::nullopt);
}

TEST(Enrollment, StoredWaitingStartAndNames) {
  EXPECT_EQ(awaitingSinceFromStored(std::nullopt), std::nullopt);
  // The stored number is in milliseconds since the epoch, whereas DateTime is built from
  // microseconds below.
  EXPECT_EQ(awaitingSinceFromStored(1'772'355'600'000), DateTime::utc(2026, 3, 1, 9));
  EXPECT_TRUE(awaitingSinceFromStored(1'772'355'600'000)->isUtc());
  // Turning this many milliseconds into microseconds would overflow 64 bits, so the value is
  // treated as absent.
  EXPECT_EQ(awaitingSinceFromStored(std::numeric_limits<int64_t>::max()), std::nullopt);
  // 1,500 microseconds become 1 millisecond. Plain integer division would cut -1,500 to -1,
  // whereas rounding down gives -2, so a stored start is not later than the real one.
  EXPECT_EQ(storedAwaitingSince(DateTime::fromMicrosecondsSinceEpoch(1'500)), 1);
  EXPECT_EQ(storedAwaitingSince(DateTime::fromMicrosecondsSinceEpoch(-1'500)), -2);  // rounded down
  EXPECT_EQ(name(Ineligibility::userChose), "userChose");
  EXPECT_EQ(kindName(EnrollmentEffect{PersistAwaiting{}}), "PersistAwaiting");
  EXPECT_EQ(kindName(Enrollment{FetchingVariant{}}), "FetchingVariant");
}

}  // namespace
}  // namespace tessarin
