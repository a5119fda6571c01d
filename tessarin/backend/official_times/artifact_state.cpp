/*
 * Turns a state and an event into either the next state with an ordered list of effects or a
 * Rejected text; nothing is carried out or remembered between calls. transitionArtifact dispatches
 * on the event, and onTargetChanged then dispatches on the state, using refetch to settle what
 * stays held. A fetch ends in PartsPlaced, which gives Current, or in FetchFailed, which gives
 * Retrying until RetryDue starts the next fetch. Pins and targets are built with sorted hashes, so
 * plain vector equality compares them whatever order the parts came in.
 */
#include "tessarin/backend/official_times/artifact_state.h"

#include <algorithm>

#include "core/errors.h"
#include "tessarin/backend/official_times/authority_id.h"
#include "tessarin/backend/official_times/json_values.h"

namespace tessarin {

using core::Json;

namespace {

using Effects = std::vector<ArtifactEffect>;

// Merges the lambdas' call operators into one visitor. Overload resolution prefers the exact Empty
// and Current lambdas to the generic one, so a state type added later would land in the generic
// branch and need `target` and `held` members to compile.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

ArtifactTransition moved(ArtifactState next, Effects effects = {}) {
  return Moved<ArtifactState, ArtifactEffect>{std::move(next), std::move(effects)};
}

// Revocation is judged by the new target's list. Holding r3 while r4 revokes 3 yields NothingHeld
// at once, without waiting for r4 to arrive; if r4 does not revoke 3, the r3 pin stays held during
// the fetch. The failure count starts again from 0.
ArtifactTransition refetch(const ArtifactTarget& target, const Held& held, bool cancel) {
  Held kept = dropIfRevokedBy(held, target);
  Effects effects;
  if (cancel) effects.push_back(CancelDownload{});
  effects.push_back(DownloadTarget{target});
  // The stored pin is dropped only when this very step gave up a held one; otherwise it still
  // matches what is held.
  if (std::holds_alternative<Holding>(held) && std::holds_alternative<NothingHeld>(kept)) {
    effects.push_back(PersistPin{std::nullopt});
  }
  return moved(Fetching{target, kept, 0}, std::move(effects));
}

// `attempt` already includes the failure being reported, so it is at least 1, as retryBackoff
// requires. State and effect share one retryAt, so a timer firing exactly then passes the check in
// row 8.
ArtifactTransition retry(const ArtifactTarget& target, const Held& held, FetchFailure failure, int64_t attempt,
                         const core::DateTime& at) {
  core::DateTime retryAt = at + retryBackoff(attempt);
  return moved(Retrying{target, held, failure, attempt, retryAt}, {ScheduleRetry{retryAt}});
}

ArtifactTransition onTargetChanged(const ArtifactState& state, const TargetChanged& e) {
  return std::visit(
      Overloaded{
          [&](const Empty&) -> ArtifactTransition {
            if (!e.target) return moved(Empty{});                                         // row 1
            return moved(Fetching{*e.target, NothingHeld{}, 0}, {DownloadTarget{*e.target}});  // row 2
          },
          [&](const Current& c) -> ArtifactTransition {
            if (!e.target) return moved(Empty{}, {PersistPin{std::nullopt}, CollectGarbage{}});  // row 5
            // Current keeps no target, so the comparison is with its pin. A change in the revoked
            // list alone therefore causes no new download here.
            if (e.target->matches(c.pin)) return moved(state);                                  // row 3
            return refetch(*e.target, Holding{c.pin}, false);                                   // row 4
          },
          [&](const auto& busy) -> ArtifactTransition {  // Fetching or Retrying
            if (!e.target) {
              return moved(Empty{}, {CancelDownload{}, PersistPin{std::nullopt}, CollectGarbage{}});  // row 13
            }
            // An equal target leaves the attempt count and retryAt untouched, so repeated events
            // cannot shorten the back-off. Equality here includes the revoked list, so a new
            // revocation restarts the fetch and tests the held pin again.
            if (*e.target == busy.target) return moved(state);  // rows 9, 10
            return refetch(*e.target, busy.held, true);         // rows 11, 12
          },
      },
      state);
}

}  // namespace

std::string_view name(FetchFailure f) {
  switch (f) {
    case FetchFailure::network: return "network";
    case FetchFailure::hashMismatch: return "hashMismatch";
    case FetchFailure::headerMismatch: return "headerMismatch";
    case FetchFailure::undecodable: return "undecodable";
  }
  // Reached only by a value outside the enumeration. Having no default label lets a compiler warn
  // about a failure without a case.
  return "unknown";
}

ArtifactPin ArtifactPin::of(std::string authority, std::vector<std::string> hashes, int64_t revision) {
  std::sort(hashes.begin(), hashes.end());
  return ArtifactPin{std::move(authority), revision, std::move(hashes)};
}

Json ArtifactPin::toJson() const { return Json{{"authority", authority}, {"revision", revision}, {"hashes", hashes}}; }

std::string ArtifactPin::toString() const {
  std::string out = authority + " r" + std::to_string(revision) + " ";
  for (size_t i = 0; i < hashes.size(); ++i) {
    if (i) out += ",";
    out += hashes[i].substr(0, 8);
  }
  return out;
}

std::string pinPrefsKey(std::string_view authority) { return std::string(kPinPrefsPrefix) + std::string(authority); }

std::optional<StoredPin> parseStoredPin(std::string_view authority, std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  Json root = json_values::decode(*text);
  const std::string* storedAuthority = json_values::textMember(root, "authority");
  std::optional<int64_t> revision = json_values::intMember(root, "revision");
  const Json* hashes = core::jsonMember(root, "hashes");
  if (!storedAuthority || *storedAuthority != authority || !revision || !hashes || !hashes->is_array() ||
      hashes->empty()) {
    return std::nullopt;
  }
  StoredPin pin{std::string(authority), *revision, {}};
  for (const Json& h : *hashes) {
    // One bad element discards the whole pin, since a shortened list would describe a different
    // set of files. The type test must come first because get_ref needs a string.
    if (!h.is_string() || !isArtifactHash(h.get_ref<const std::string&>())) return std::nullopt;
    pin.hashes.push_back(h.get<std::string>());
  }
  return pin;
}

ArtifactTarget ArtifactTarget::of(std::string authority, std::vector<ManifestPart> parts, int64_t revision,
                                  std::vector<int64_t> revoked) {
  std::vector<std::string> hashes;
  hashes.reserve(parts.size());
  // The hashes are copied out before `parts` is moved into the result below.
  for (const ManifestPart& p : parts) hashes.push_back(p.sha256);
  std::sort(hashes.begin(), hashes.end());
  return ArtifactTarget{std::move(authority), revision, std::move(parts), std::move(revoked), std::move(hashes)};
}

bool ArtifactTarget::matches(const ArtifactPin& pin) const {
  return pin.authority == authority && pin.revision == revision && pin.hashes == hashes;
}

bool ArtifactTarget::revokes(const ArtifactPin& pin) const {
  return pin.authority == authority && std::find(revoked.begin(), revoked.end(), pin.revision) != revoked.end();
}

std::string ArtifactTarget::toString() const { return authority + " r" + std::to_string(revision); }

// Leaving the parts out means that the same files listed in another order give an equal target and
// no new download.
bool ArtifactTarget::operator==(const ArtifactTarget& o) const {
  return authority == o.authority && revision == o.revision && hashes == o.hashes && revoked == o.revoked;
}

// The revision belongs to the whole authority but the hashes only to the covering parts, so moving
// to another box can change the target while the revision stays the same.
std::optional<ArtifactTarget> targetFor(const ManifestAuthority& authority, const mirvex::Coordinates& c) {
  std::vector<ManifestPart> parts = authority.partsCovering(c);
  if (parts.empty()) return std::nullopt;
  return ArtifactTarget::of(authority.id, std::move(parts), authority.revision, authority.revoked);
}

Held dropIfRevokedBy(const Held& held, const ArtifactTarget& target) {
  if (const auto* h = std::get_if<Holding>(&held); h && target.revokes(h->pin)) return NothingHeld{};
  return held;
}

ArtifactTransition transitionArtifact(const ArtifactState& state, const ArtifactEvent& event) {
  if (const auto* e = std::get_if<TargetChanged>(&event)) return onTargetChanged(state, *e);

  if (const auto* e = std::get_if<PartsPlaced>(&event)) {
    if (const auto* f = std::get_if<Fetching>(&state); f && e->target == f->target) {
      // The new pin is persisted before garbage is collected, so the stored pin already names the
      // new files when old ones are cleared.
      return moved(Current{e->pin}, {PersistPin{e->pin}, CollectGarbage{}});  // row 6
    }
    return Rejected{"PartsPlaced for " + e->target.toString() + " is stale in " + std::string(typeName(state))};
  }

  if (const auto* e = std::get_if<FetchFailed>(&event)) {
    if (const auto* f = std::get_if<Fetching>(&state); f && e->target == f->target) {
      // A first fetch failing at 10:00 becomes attempt 1, due at 10:01. Row 8 carries that 1 into
      // the next fetch, whose failure becomes attempt 2 and waits two minutes.
      return retry(f->target, f->held, e->failure, f->attempt + 1, e->at);  // row 7
    }
    return Rejected{"FetchFailed for " + e->target.toString() + " is stale in " + std::string(typeName(state))};
  }

  // The other three event types have returned by now; std::get would throw for a new one without
  // its own branch above.
  const auto& due = std::get<RetryDue>(event);
  if (const auto* r = std::get_if<Retrying>(&state)) {
    if (due.at >= r->retryAt) return moved(Fetching{r->target, r->held, r->attempt}, {DownloadTarget{r->target}});  // row 8
    return Rejected{"RetryDue before retryAt"};
  }
  return Rejected{"RetryDue outside Retrying"};
}

core::Duration retryBackoff(int64_t attempt) {
  if (attempt < 1) throw core::ArgumentError("must be 1 or more", "attempt", std::to_string(attempt));
  constexpr core::Duration cap = core::Duration::hours(6);
  // Attempt 9 gives 60 s × 256, or 256 minutes, still under the cap; attempt 10 would give 512.
  // Returning early also keeps the shift small however long failures go on.
  if (attempt >= 10) return cap;
  return std::min(core::Duration::seconds(60) * (int64_t{1} << (attempt - 1)), cap);
}

std::optional<ArtifactPin> pinOf(const ArtifactState& state) {
  if (const auto* c = std::get_if<Current>(&state)) return c->pin;
  const Held* held = nullptr;
  if (const auto* f = std::get_if<Fetching>(&state)) held = &f->held;
  if (const auto* r = std::get_if<Retrying>(&state)) held = &r->held;
  if (held) {
    if (const auto* h = std::get_if<Holding>(held)) return h->pin;
  }
  return std::nullopt;
}

// The variant's index selects the name, here and in the two overloads below, so each table must
// follow the order of its variant's alternatives.
std::string_view typeName(const ArtifactState& state) {
  static constexpr std::string_view names[] = {"Empty", "Current", "Fetching", "Retrying"};
  return names[state.index()];
}

std::string_view typeName(const ArtifactEvent& event) {
  static constexpr std::string_view names[] = {"TargetChanged", "PartsPlaced", "FetchFailed", "RetryDue"};
  return names[event.index()];
}

std::string_view typeName(const ArtifactEffect& effect) {
  static constexpr std::string_view names[] = {"DownloadTarget", "CancelDownload", "PersistPin", "CollectGarbage",
                                               "ScheduleRetry"};
  return names[effect.index()];
}

}  // namespace tessarin
