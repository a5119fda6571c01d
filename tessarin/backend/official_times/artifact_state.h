#pragma once
// One published authority's timetable files as a pure state machine: wanted, held, being
// fetched or waiting for a retry. The store feeds it events and runs the effects it returns
// (downloads, pin writes, garbage collection, retry timers). A result for a target that is no
// longer current is refused, so a slow old download can never overwrite a newer state.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/date_time.h"
#include "core/duration.h"
#include "core/json_fwd.h"
#include "mirvex/src/coordinates.h"
#include "tessarin/backend/official_times/manifest.h"
#include "tessarin/backend/official_times/transition.h"

namespace tessarin {

enum class FetchFailure { network, hashMismatch, headerMismatch, undecodable };
std::string_view name(FetchFailure f);

// Identifies an authority's placed files.
struct ArtifactPin {
  std::string authority;
  int64_t revision = 0;
  std::vector<std::string> hashes;  // sorted ascending

  // Sorts the hashes of the verified parts.
  static ArtifactPin of(std::string authority, std::vector<std::string> hashes, int64_t revision);

  // {"authority", "revision", "hashes"}: the value of the pin key.
  core::Json toJson() const;
  // "my-jakim r3 0123abcd,89abcdef"
  std::string toString() const;
  bool operator==(const ArtifactPin&) const = default;
};

// "official_times.pin.<authority>"
std::string pinPrefsKey(std::string_view authority);
inline constexpr std::string_view kPinPrefsPrefix = "official_times.pin.";

// A pin key's value as read back, before its files are checked: hashes in stored order (the
// order of the parts source). Nothing when the text is absent or not a pin of this authority,
// when "hashes" is empty, or when any element is not an artifact hash; a hash that reaches a
// file name has passed isArtifactHash.
struct StoredPin {
  std::string authority;
  int64_t revision = 0;
  std::vector<std::string> hashes;
  bool operator==(const StoredPin&) const = default;
};
std::optional<StoredPin> parseStoredPin(std::string_view authority, std::optional<std::string_view> text);

// What an authority should hold for the current location.
struct ArtifactTarget {
  std::string authority;
  int64_t revision = 0;
  std::vector<ManifestPart> parts;  // manifest order
  std::vector<int64_t> revoked;
  std::vector<std::string> hashes;  // of `parts`, sorted ascending

  static ArtifactTarget of(std::string authority, std::vector<ManifestPart> parts, int64_t revision,
                           std::vector<int64_t> revoked);

  bool matches(const ArtifactPin& pin) const;
  bool revokes(const ArtifactPin& pin) const;
  // "sg-muis r4"
  std::string toString() const;
  // Authority, revision, hashes and revoked; the part objects are not compared.
  bool operator==(const ArtifactTarget& o) const;
};

// The target of an authority at the point: its parts whose box covers it, or nothing when none does.
std::optional<ArtifactTarget> targetFor(const ManifestAuthority& authority, const mirvex::Coordinates& c);

struct NothingHeld {
  bool operator==(const NothingHeld&) const = default;
};
// The previous pin, whose files stay offered until the new ones are placed.
struct Holding {
  ArtifactPin pin;
  bool operator==(const Holding&) const = default;
};
using Held = std::variant<NothingHeld, Holding>;
// NothingHeld when the target revokes the held pin, else unchanged.
Held dropIfRevokedBy(const Held& held, const ArtifactTarget& target);

struct Empty {
  bool operator==(const Empty&) const = default;
};
struct Current {
  ArtifactPin pin;
  bool operator==(const Current&) const = default;
};
struct Fetching {
  ArtifactTarget target;
  Held held;
  int64_t attempt = 0;  // failures since the target was set
  bool operator==(const Fetching&) const = default;
};
struct Retrying {
  ArtifactTarget target;
  Held held;
  FetchFailure failure = FetchFailure::network;
  int64_t attempt = 0;
  core::DateTime retryAt;
  bool operator==(const Retrying&) const = default;
};
using ArtifactState = std::variant<Empty, Current, Fetching, Retrying>;

struct TargetChanged {
  std::optional<ArtifactTarget> target;
};
struct PartsPlaced {
  ArtifactTarget target;
  ArtifactPin pin;
};
struct FetchFailed {
  ArtifactTarget target;
  FetchFailure failure;
  core::DateTime at;
};
struct RetryDue {
  core::DateTime at;
};
using ArtifactEvent = std::variant<TargetChanged, PartsPlaced, FetchFailed, RetryDue>;

struct DownloadTarget {
  ArtifactTarget target;
  bool operator==(const DownloadTarget&) const = default;
};
// Cancel the pending retry timer; a running download finds its target gone by itself.
struct CancelDownload {
  bool operator==(const CancelDownload&) const = default;
};
// Write the pin key; with no pin, drop the key and the authority's downloaded data.
struct PersistPin {
  std::optional<ArtifactPin> pin;
  bool operator==(const PersistPin&) const = default;
};
struct CollectGarbage {
  bool operator==(const CollectGarbage&) const = default;
};
struct ScheduleRetry {
  core::DateTime retryAt;
  bool operator==(const ScheduleRetry&) const = default;
};
using ArtifactEffect = std::variant<DownloadTarget, CancelDownload, PersistPin, CollectGarbage, ScheduleRetry>;

using ArtifactTransition = Transition<ArtifactState, ArtifactEffect>;

ArtifactTransition transitionArtifact(const ArtifactState& state, const ArtifactEvent& event);

// 1, 2, 4 … 256 minutes for attempts 1 to 9, then 6 hours. Also paces the manifest sync.
// Throws core::ArgumentError for an attempt below 1.
core::Duration retryBackoff(int64_t attempt);

// Current's pin, the held pin of Fetching or Retrying, none for Empty: the files the rest of
// the app may still read.
std::optional<ArtifactPin> pinOf(const ArtifactState& state);

// Class names for the store's log lines: "Fetching", "TargetChanged", "PersistPin".
std::string_view typeName(const ArtifactState& state);
std::string_view typeName(const ArtifactEvent& event);
std::string_view typeName(const ArtifactEffect& effect);

}  // namespace tessarin
