/*
 * Feeds states and events to transitionArtifact and compares the next state plus its list of
 * effects, or the reason for a rejection, with literal expectations. The targets and pins declared
 * first are shared by the tests, and the way their hashes, revisions and revoked lists overlap
 * decides which row of the table applies. Effects are plain values here, so no download, write or
 * timer runs. The later tests cover the retry waits, the text forms of a pin, reading a stored pin
 * back, and choosing the parts that cover a location.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/errors.h"
#include "core/json.h"
#include "tessarin/backend/official_times/artifact_state.h"
#include "tessarin/backend/official_times/tests/fixtures.h"

namespace tessarin {
namespace {

using core::DateTime;
using core::Duration;
using testing::hash;

// The id, hash and path all derive from one character, so two calls with the same character
// describe the same part, and a test can name its hash without looking it up: part('b') carries
// the hash('b') that P is built from.
ManifestPart part(char c) {
  ManifestPart p;
  p.id = std::string("part-") + c;
  p.sha256 = hash(c);
  p.bytes = 10;
  p.path = "/v1/artifacts/sg-muis/" + hash(c) + ".ott";
  return p;
}

using Effects = std::vector<ArtifactEffect>;
using M = Moved<ArtifactState, ArtifactEffect>;

const DateTime kAt = DateTime::utc(2026, 3, 1, 12);
// The parts come b before a, so T equals TReordered and matches P only if the order of the hashes
// is normalised.
const ArtifactTarget T = ArtifactTarget::of("sg-muis", {part('b'), part('a')}, 3, {1});
const ArtifactTarget TReordered = ArtifactTarget::of("sg-muis", {part('a'), part('b')}, 3, {1});
const ArtifactTarget T2 = ArtifactTarget::of("sg-muis", {part('c')}, 4, {1});
// Its revoked list names revision 3, which is P's revision, so a state holding P must let go of
// it. T2 has the same part and revision but leaves P alone.
const ArtifactTarget TRevoking = ArtifactTarget::of("sg-muis", {part('c')}, 4, {1, 3});
// Same parts and revision as TReordered, so the revoked list alone makes this a different target.
// The added revision 2 is not P's, which is why P stays held in row 11.
const ArtifactTarget TOtherRevoked = ArtifactTarget::of("sg-muis", {part('a'), part('b')}, 3, {1, 2});
const ArtifactPin P = ArtifactPin::of("sg-muis", {hash('b'), hash('a')}, 3);
const ArtifactPin P4 = ArtifactPin::of("sg-muis", {hash('c')}, 4);
// The retry time after a third failure at kAt: the wait for attempt 3 is 4 minutes.
const DateTime R = kAt + Duration::minutes(4);

// Every row of the table, in its order; "unchanged" rows expect the same state and no effects.
TEST(ArtifactStateMachine, TransitionTable) {
  struct Case {
    const char* row;
    ArtifactState state;
    ArtifactEvent event;
    ArtifactTransition expected;
  };
  // Attempt 2 means two failures are already counted. Row 7 adds one more, so the state it expects
  // has attempt 3 and the 4 minute wait.
  const Fetching fetching{T, Holding{P}, 2};
  // The attempt was counted when the fetch failed, so row 8 carries 3 over into Fetching instead
  // of adding to it.
  const Retrying retrying{T, Holding{P}, FetchFailure::hashMismatch, 3, R};
  // The effects are compared in order. Where they occur together, CancelDownload comes before the
  // new DownloadTarget, and PersistPin before CollectGarbage, so the pin is settled before files
  // are collected. Retry times are tested at the boundary: exactly R is accepted, one microsecond
  // earlier is rejected. A late result is stale unless the state is Fetching that same target,
  // even when its pin equals the current one.
  const Case cases[] = {
      {"1", Empty{}, TargetChanged{std::nullopt}, M{Empty{}, {}}},
      {"2", Empty{}, TargetChanged{T}, M{Fetching{T, NothingHeld{}, 0}, {DownloadTarget{T}}}},
      {"3 same parts in another order", Current{P}, TargetChanged{TReordered}, M{Current{P}, {}}},
      {"4 keeps the old pin offered", Current{P}, TargetChanged{T2}, M{Fetching{T2, Holding{P}, 0}, {DownloadTarget{T2}}}},
      {"4 drops a revoked pin at once", Current{P}, TargetChanged{TRevoking},
       M{Fetching{TRevoking, NothingHeld{}, 0}, {DownloadTarget{TRevoking}, PersistPin{std::nullopt}}}},
      {"5", Current{P}, TargetChanged{std::nullopt}, M{Empty{}, {PersistPin{std::nullopt}, CollectGarbage{}}}},
      {"6", fetching, PartsPlaced{T, P4}, M{Current{P4}, {PersistPin{P4}, CollectGarbage{}}}},
      {"7", fetching, FetchFailed{T, FetchFailure::network, kAt},
       M{Retrying{T, Holding{P}, FetchFailure::network, 3, kAt + Duration::minutes(4)},
         {ScheduleRetry{kAt + Duration::minutes(4)}}}},
      {"8 exactly at retryAt", retrying, RetryDue{R}, M{Fetching{T, Holding{P}, 3}, {DownloadTarget{T}}}},
      {"8 after retryAt", retrying, RetryDue{R + Duration::hours(1)}, M{Fetching{T, Holding{P}, 3}, {DownloadTarget{T}}}},
      {"9", fetching, TargetChanged{TReordered}, M{fetching, {}}},
      {"10", retrying, TargetChanged{T}, M{retrying, {}}},
      {"11", fetching, TargetChanged{T2}, M{Fetching{T2, Holding{P}, 0}, {CancelDownload{}, DownloadTarget{T2}}}},
      {"11 revoking", fetching, TargetChanged{TRevoking},
       M{Fetching{TRevoking, NothingHeld{}, 0}, {CancelDownload{}, DownloadTarget{TRevoking}, PersistPin{std::nullopt}}}},
      {"11 only the revoked list differs", fetching, TargetChanged{TOtherRevoked},
       M{Fetching{TOtherRevoked, Holding{P}, 0}, {CancelDownload{}, DownloadTarget{TOtherRevoked}}}},
      {"12", retrying, TargetChanged{T2}, M{Fetching{T2, Holding{P}, 0}, {CancelDownload{}, DownloadTarget{T2}}}},
      {"13 from Fetching", fetching, TargetChanged{std::nullopt},
       M{Empty{}, {CancelDownload{}, PersistPin{std::nullopt}, CollectGarbage{}}}},
      {"13 from Retrying", retrying, TargetChanged{std::nullopt},
       M{Empty{}, {CancelDownload{}, PersistPin{std::nullopt}, CollectGarbage{}}}},
      {"14 in Current", Current{P}, PartsPlaced{T, P}, Rejected{"PartsPlaced for sg-muis r3 is stale in Current"}},
      {"14 in Empty", Empty{}, PartsPlaced{T, P}, Rejected{"PartsPlaced for sg-muis r3 is stale in Empty"}},
      {"14 for another target", fetching, PartsPlaced{T2, P4}, Rejected{"PartsPlaced for sg-muis r4 is stale in Fetching"}},
      {"14 in Retrying", retrying, PartsPlaced{T, P}, Rejected{"PartsPlaced for sg-muis r3 is stale in Retrying"}},
      {"15 for another target", fetching, FetchFailed{T2, FetchFailure::network, kAt},
       Rejected{"FetchFailed for sg-muis r4 is stale in Fetching"}},
      {"15 in Empty", Empty{}, FetchFailed{T, FetchFailure::undecodable, kAt},
       Rejected{"FetchFailed for sg-muis r3 is stale in Empty"}},
      {"15 in Retrying", retrying, FetchFailed{T, FetchFailure::network, kAt},
       Rejected{"FetchFailed for sg-muis r3 is stale in Retrying"}},
      {"16", retrying, RetryDue{R - Duration::microseconds(1)}, Rejected{"RetryDue before retryAt"}},
      {"17 in Empty", Empty{}, RetryDue{kAt}, Rejected{"RetryDue outside Retrying"}},
      {"17 in Current", Current{P}, RetryDue{kAt}, Rejected{"RetryDue outside Retrying"}},
      {"17 in Fetching", fetching, RetryDue{kAt}, Rejected{"RetryDue outside Retrying"}},
  };
  for (const Case& c : cases) {
    ArtifactTransition got = transitionArtifact(c.state, c.event);
    EXPECT_EQ(got, c.expected) << "row " << c.row;
    if (const auto* r = std::get_if<Rejected>(&got)) {
      // If a move was expected but the event was rejected, this std::get throws, and the row label
      // printed by the check above tells which case it was.
      const auto& want = std::get<Rejected>(c.expected);
      EXPECT_EQ(r->reason, want.reason) << "row " << c.row;
    }
  }
}

// The attempt count survives the retries of one target, so the waits double; a new target
// starts again at one minute.
TEST(ArtifactStateMachine, BackoffGrowsAcrossRetriesOfOneTarget) {
  ArtifactState s = std::get<M>(transitionArtifact(Empty{}, TargetChanged{T})).next;
  // Each failure lies well after the previous retry time, so a wait must be counted from its own
  // failure and not from kAt.
  const DateTime failures[] = {kAt, kAt + Duration::hours(1), kAt + Duration::hours(2)};
  const int64_t waits[] = {1, 2, 4};
  // Attempt starts at 0 and goes up on failure: the first failure makes it 1 and waits 1 minute,
  // the second 2 and 2 minutes, the third 3 and 4 minutes. RetryDue at exactly retryAt then
  // returns to Fetching with the count kept.
  for (int i = 0; i < 3; ++i) {
    M failed = std::get<M>(transitionArtifact(s, FetchFailed{T, FetchFailure::network, failures[i]}));
    DateTime retryAt = failures[i] + Duration::minutes(waits[i]);
    EXPECT_EQ(failed.effects, (Effects{ScheduleRetry{retryAt}})) << i;
    s = std::get<M>(transitionArtifact(failed.next, RetryDue{retryAt})).next;
  }
  EXPECT_EQ(std::get<Fetching>(s).attempt, 3);
  // Changing the target resets the attempt from 3 to 0, so the next failure is again number 1.
  ArtifactState moved = std::get<M>(transitionArtifact(s, TargetChanged{T2})).next;
  M again = std::get<M>(transitionArtifact(moved, FetchFailed{T2, FetchFailure::network, kAt}));
  EXPECT_EQ(again.effects, (Effects{ScheduleRetry{kAt + Duration::minutes(1)}}));
}

TEST(ArtifactStateMachine, RetryBackoffSchedule) {
  // The wait is 2^(attempt - 1) minutes, capped at 360. Attempt 9 gives 256; attempt 10 would give
  // 512 and is cut to 360.
  const int64_t minutes[] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 360, 360};
  for (int64_t attempt = 1; attempt <= 11; ++attempt) {
    EXPECT_EQ(retryBackoff(attempt), Duration::minutes(minutes[attempt - 1])) << attempt;
  }
  // The uncapped power would not fit in 64 bits, so the cap has to hold however large the attempt
  // gets.
  EXPECT_EQ(retryBackoff(1'000'000), Duration::hours(6));
  // Attempts are counted from 1 once something has failed. A fetch at attempt 0 has no failure
  // behind it, hence no wait.
  EXPECT_THROW(retryBackoff(0), core::ArgumentError);
}

TEST(ArtifactPins, FormsAndPinOfEachState) {
  // P was built from b, a; its hashes come out sorted, which makes pins comparable whatever the
  // order of the parts.
  EXPECT_EQ(P.hashes, (std::vector<std::string>{hash('a'), hash('b')}));
  EXPECT_EQ(P.toString(), "sg-muis r3 aaaaaaaa,bbbbbbbb");
  EXPECT_EQ(P.toJson().dump(), R"({"authority":"sg-muis","revision":3,"hashes":[")" + hash('a') + R"(",")" + hash('b') + R"("]})");
  EXPECT_EQ(pinPrefsKey("sg-muis"), "official_times.pin.sg-muis");
  EXPECT_EQ(T.toString(), "sg-muis r3");
  EXPECT_EQ(T.hashes, P.hashes);
  EXPECT_TRUE(T.matches(P));
  EXPECT_FALSE(T2.matches(P));
  EXPECT_TRUE(TRevoking.revokes(P));
  EXPECT_FALSE(T2.revokes(P));

  EXPECT_EQ(pinOf(Empty{}), std::nullopt);
  EXPECT_EQ(pinOf(Current{P}), P);
  // The pin reported is the one still held, not one for T2, whose parts are not in place yet.
  EXPECT_EQ(pinOf(Fetching{T2, Holding{P}, 0}), P);
  EXPECT_EQ(pinOf(Fetching{T2, NothingHeld{}, 0}), std::nullopt);
  EXPECT_EQ(pinOf(Retrying{T2, Holding{P}, FetchFailure::network, 1, kAt}), P);
  EXPECT_EQ(typeName(ArtifactState{Retrying{}}), "Retrying");
  EXPECT_EQ(typeName(ArtifactEvent{TargetChanged{}}), "TargetChanged");
  EXPECT_EQ(typeName(ArtifactEffect{PersistPin{}}), "PersistPin");
}

// The stored pin round-trips; anything that could steer a file name is refused.
TEST(ArtifactPins, StoredPinIsReadBackStrictly) {
  std::string stored = P.toJson().dump();
  // Reading back yields a StoredPin, a type of its own, and the authority asked for must be the
  // one named in the text.
  EXPECT_EQ(parseStoredPin("sg-muis", stored), (StoredPin{"sg-muis", 3, P.hashes}));
  // The stored order is kept: it is the order of the parts source.
  std::string reversed = R"({"authority":"sg-muis","revision":3,"hashes":[")" + hash('b') + R"(",")" + hash('a') + R"("]})";
  EXPECT_EQ(parseStoredPin("sg-muis", reversed)->hashes, (std::vector<std::string>{hash('b'), hash('a')}));

  const std::string h = hash('a');
  // Each entry breaks one condition: present, valid JSON, an object, the same authority, a numeric
  // revision, hashes as a list that is not empty, strings throughout, and a hash in the accepted
  // form. The last entry uses 64 capital letters, so upper case hex is refused too. One bad hash
  // rejects the whole pin.
  const std::optional<std::string> refused[] = {
      std::nullopt,
      "not json",
      "[]",
      R"({"authority":"bn-mufti","revision":3,"hashes":[")" + h + R"("]})",
      R"({"authority":"sg-muis","revision":"3","hashes":[")" + h + R"("]})",
      R"({"authority":"sg-muis","revision":3,"hashes":")" + h + R"("})",
      R"({"authority":"sg-muis","revision":3,"hashes":[]})",
      R"({"authority":"sg-muis","revision":3,"hashes":[")" + h + R"(",7]})",
      R"({"authority":"sg-muis","revision":3,"hashes":["../../../etc/passwd"]})",
      R"({"authority":"sg-muis","revision":3,"hashes":[")" + std::string(64, 'A') + R"("]})",
  };
  for (const auto& text : refused) {
    EXPECT_EQ(parseStoredPin("sg-muis", text), std::nullopt) << text.value_or("(absent)");
  }
}

TEST(ArtifactTargets, TargetForTheCoveringParts) {
  ManifestAuthority a;
  a.id = "sg-muis";
  a.revision = 5;
  a.revoked = {2};
  ManifestPart near = part('d'), far = part('c');
  // The corners use a finer unit than the point passed to targetFor; otherwise {30, 30} would fall
  // inside this box.
  near.bbox = {0, 0, 2'000'000, 2'000'000};
  far.bbox = {50'000'000, 50'000'000, 60'000'000, 60'000'000};
  ManifestPart alsoNear = part('b');
  alsoNear.bbox = near.bbox;
  // The part that does not cover the point sits between the two that do, so the selection has to
  // skip it and go on.
  a.parts = {near, far, alsoNear};

  std::optional<ArtifactTarget> t = targetFor(a, {1, 1});
  ASSERT_TRUE(t);
  EXPECT_EQ(t->revision, 5);
  EXPECT_EQ(t->revoked, (std::vector<int64_t>{2}));
  ASSERT_EQ(t->parts.size(), 2u);
  EXPECT_EQ(t->parts[0].id, "part-d");  // parts in manifest order, hashes sorted
  EXPECT_EQ(t->hashes, (std::vector<std::string>{hash('b'), hash('d')}));
  // A point outside all the boxes yields no target at all, not a target with an empty list of
  // parts.
  EXPECT_FALSE(targetFor(a, {30, 30}));
}

}  // namespace
}  // namespace tessarin
