/*
 * Decides whether official or calculated times apply, in three stages. User events move the stored
 * source choice, which the codec reads from and writes to preferences. The gate then makes one
 * offer per registry entry and grants the chosen authority only if its offer, the method number
 * and the angles all agree. Finally decideDay uses a granted gate to look up a single day's row.
 * Refusals travel as a CalculatedBecause value, so callers can tell which condition failed.
 */
#include "tessarin/backend/official_times/source_decision.h"

#include <cmath>

#include "tessarin/backend/official_times/authority_id.h"

namespace tessarin {

using mirvex::PrayerAdjustments;

namespace {

// Merges several lambdas into one callable, so that std::visit picks the handler by event type and
// a type without a handler fails to compile.
template <class... F>
struct OverloadedDecision : F... {
  using F::operator()...;
};
template <class... F>
OverloadedDecision(F...) -> OverloadedDecision<F...>;

SourceChoiceTransition moved(PrayerTimeSource next, std::vector<SourceChoiceEffect> effects = {}) {
  return Moved<PrayerTimeSource, SourceChoiceEffect>{std::move(next), std::move(effects)};
}

// The order of the checks fixes which reason is reported: an authority that is killed, disabled
// and out of country answers killSwitch. One absent from the policy gets the default entry and
// answers flagOff.
OfficialOffer offerFor(const AuthorityEntry& entry, const SourceInputs& in, const AuthorityRegistry& registry) {
  AuthorityPolicy policy = in.appliedPolicy[entry.id()];
  if (policy.kill || in.appliedPolicy.killAll) return NotOffered{entry, CalculatedBecause::killSwitch};
  if (!policy.enabled) return NotOffered{entry, CalculatedBecause::flagOff};
  if (!entry.covers(in.countryCode)) return NotOffered{entry, CalculatedBecause::outsideCountry};

  const mirvex::OfficialTimetableSource* source = registry.malaysia;
  if (const PublishedAuthority* p = entry.published()) {
    if (!p->downloaded) {
      // Without downloaded data only the manifest's boxes can be asked. A point inside one gives a
      // pending offer, which gateOfficial later reports as artifactNotReady.
      if (p->authority.partsCovering(in.coordinates).empty()) {
        return NotOffered{entry, CalculatedBecause::outsideLocalities};
      }
      return OfferedPendingDownload{entry};
    }
    source = p->downloaded->parts.get();
  }
  // The sources refuse points off the globe (and NaN fails both tests).
  std::optional<mirvex::Locality> today;
  if (std::abs(in.coordinates.latitude) <= 90 && std::abs(in.coordinates.longitude) <= 180) {
    today = source->localityAt(in.coordinates, in.today);
  }
  if (today) return Offered{entry, *today};
  return NotOffered{entry, CalculatedBecause::outsideLocalities};
}

}  // namespace

std::string CalculatedMethod::settingsId() const { return "method-" + std::to_string(paramInt); }

// The built-in form carries no identifier, while published ones append theirs, so two authorities
// sharing a method number still get different ids.
std::string OfficialMethod::settingsId() const {
  if (authority.isBundled()) return "method-" + std::to_string(BundledAuthority::kMethodParamInt) + "-official";
  return "method-" + std::to_string(authority.methodParamInt()) + "-official-" + authority.id();
}

std::string settingsId(const CalculationMethodChoice& choice) {
  return std::visit([](const auto& c) { return c.settingsId(); }, choice);
}

// Pure function: the new source is returned, and any method number to set comes back as an effect
// for the caller to carry out.
SourceChoiceTransition SourceChoice::transition(const PrayerTimeSource& source, const SourceChoiceEvent& event) {
  const auto* official = std::get_if<OfficialTimetable>(&source);
  return std::visit(
      OverloadedDecision{
          [&](const MethodSelected& e) -> SourceChoiceTransition {
            if (const auto* calculated = std::get_if<CalculatedMethod>(&e.choice)) {
              return moved(CalculatedTimes{}, {ApplyParamInt{calculated->paramInt}});
            }
            const AuthorityEntry& a = std::get<OfficialMethod>(e.choice).authority;
            // Choosing the granted authority again keeps its manual locality.
            if (official && official->chosen == a.id() && e.wasOfficial) return moved(source);
            // Reached for a different authority, or for the same one when official times were not
            // granted; both reset the locality to automatic. The method number must follow,
            // because gateOfficial refuses with otherMethod when it differs from the authority's.
            return moved(OfficialTimetable{a.id(), AutomaticLocality{}}, {ApplyParamInt{a.methodParamInt()}});
          },
          [&](const LocalitySelected& e) -> SourceChoiceTransition {
            if (!official) return Rejected{"a locality needs an official source"};
            return moved(OfficialTimetable{official->chosen, e.selection});
          },
          [&](const EnrollmentAssigned& e) -> SourceChoiceTransition {
            if (official) return Rejected{"enrollment cannot replace an official choice"};
            // No ApplyParamInt is sent here, so the grant still depends on the method number in
            // use matching the authority's.
            return moved(OfficialTimetable{e.authority, AutomaticLocality{}});
          },
          [&](const AutoMethodReenabled& e) -> SourceChoiceTransition {
            // The official choice is dropped only if the country's default method differs from the
            // current one and the chosen authority is known and covers the country. In every other
            // case, including a missing registry, the source stays as it was.
            if (official && e.registry && e.countryDefault != e.current) {
              std::optional<AuthorityEntry> known = (*e.registry)[official->chosen];
              if (known && known->covers(e.countryCode)) return moved(CalculatedTimes{});
            }
            return moved(source);
          },
      },
      event);
}

// A missing or unparsable identifier reads as calculated times. A well-formed identifier that the
// registry lacks is kept, and gateOfficial then answers unknownAuthority.
PrayerTimeSource PrayerTimeSourceCodec::read(const StoredSource& stored, const AuthorityRegistry& registry) {
  std::optional<std::string> id = stored.prayerTimeSource ? AuthorityId::parse(*stored.prayerTimeSource) : std::nullopt;
  if (!id) return CalculatedTimes{};
  bool bundled = AuthorityId::isBundled(*id);
  const std::optional<std::string>& manual = bundled ? stored.malaysiaZoneSelection : stored.officialLocalitySelection;
  if (!manual) return OfficialTimetable{*id, AutomaticLocality{}};

  const mirvex::OfficialTimetableSource* judge = nullptr;
  if (bundled) {
    judge = registry.malaysia;
  } else if (std::optional<AuthorityEntry> entry = registry[*id]; entry && entry->published()->downloaded) {
    judge = entry->published()->downloaded->parts.get();
  }
  // A null judge means there is no data to check against, so the manual locality stays. It falls
  // back to automatic only when present data does not know it.
  if (judge && !judge->locality(*manual)) return OfficialTimetable{*id, AutomaticLocality{}};
  return OfficialTimetable{*id, ManualLocality{*manual}};
}

// Calculated times remove all three keys. An official source writes two: with "jakim" and an
// automatic locality, the source key is set and the zone key is removed, since an absent text
// means removal.
std::vector<PrefWrite> PrayerTimeSourceCodec::write(const PrayerTimeSource& source) {
  const auto* official = std::get_if<OfficialTimetable>(&source);
  if (!official) {
    return {{std::string(kSourceKey), std::nullopt},
            {std::string(kZoneKey), std::nullopt},
            {std::string(kLocalityKey), std::nullopt}};
  }
  std::string_view localityKey = AuthorityId::isBundled(official->chosen) ? kZoneKey : kLocalityKey;
  std::optional<std::string> manual;
  if (const auto* m = std::get_if<ManualLocality>(&official->selection)) manual = m->id;
  return {{std::string(kSourceKey), official->chosen}, {std::string(localityKey), manual}};
}

std::string_view name(CalculatedBecause b) {
  switch (b) {
    case CalculatedBecause::notChosen: return "notChosen";
    case CalculatedBecause::unknownAuthority: return "unknownAuthority";
    case CalculatedBecause::otherMethod: return "otherMethod";
    case CalculatedBecause::artifactNotReady: return "artifactNotReady";
    case CalculatedBecause::customAngles: return "customAngles";
    case CalculatedBecause::flagOff: return "flagOff";
    case CalculatedBecause::killSwitch: return "killSwitch";
    case CalculatedBecause::outsideCountry: return "outsideCountry";
    case CalculatedBecause::outsideLocalities: return "outsideLocalities";
    case CalculatedBecause::noLocalityOnDate: return "noLocalityOnDate";
  }
  return "unknown";
}

// The reference points into the offer, so it must not outlive it.
const AuthorityEntry& authorityOf(const OfficialOffer& offer) {
  return std::visit([](const auto& o) -> const AuthorityEntry& { return o.authority; }, offer);
}

const mirvex::OfficialTimetableSource& sourceOf(const OfficialData& data) {
  if (const auto* d = std::get_if<Downloaded>(&data)) return *d->parts;
  return *std::get<Bundled>(data).source;
}

std::optional<ArtifactPin> downloadedPin(const OfficialData& data) {
  if (const auto* d = std::get_if<Downloaded>(&data)) return d->pin;
  return std::nullopt;
}

const std::vector<OfficialOffer>& offersOf(const SourceGate& gate) {
  return std::visit([](const auto& g) -> const std::vector<OfficialOffer>& { return g.offers; }, gate);
}

std::set<std::string> offeredAuthorities(const SourceGate& gate) {
  std::set<std::string> out;
  for (const OfficialOffer& o : offersOf(gate)) {
    // Pending downloads are left out along with refused offers.
    if (const auto* offered = std::get_if<Offered>(&o)) out.insert(offered->authority.id());
  }
  return out;
}

// In a granted gate this leaves what the user set beyond the preset: a user value of 5 with a
// preset of 2 gives 3.
PrayerAdjustments difference(const PrayerAdjustments& a, const PrayerAdjustments& b) {
  return {a.fajr - b.fajr, a.sunrise - b.sunrise, a.dhuhr - b.dhuhr, a.asr - b.asr, a.maghrib - b.maghrib,
          a.isha - b.isha};
}

// The offers are computed before the choice is examined, so even a refusal carries the full list.
// The chosen authority's own refusal is reported ahead of customAngles.
SourceGate gateOfficial(const SourceInputs& in) {
  static const AuthorityRegistry noAuthorities;
  const AuthorityRegistry& registry = in.registry ? *in.registry : noAuthorities;

  std::vector<AuthorityEntry> entries = registry.all();
  std::vector<OfficialOffer> offers;
  offers.reserve(entries.size());
  for (const AuthorityEntry& e : entries) offers.push_back(offerFor(e, in, registry));

  const auto* chosen = std::get_if<OfficialTimetable>(&in.source);
  if (!chosen) return CalculatedOnly{std::move(offers), CalculatedBecause::notChosen};
  // Offers were pushed in the order of the entries, so one index serves both vectors.
  size_t index = 0;
  while (index < entries.size() && entries[index].id() != chosen->chosen) ++index;
  if (index == entries.size()) return CalculatedOnly{std::move(offers), CalculatedBecause::unknownAuthority};
  const AuthorityEntry& authority = entries[index];
  if (in.paramInt != authority.methodParamInt()) return CalculatedOnly{std::move(offers), CalculatedBecause::otherMethod};
  const OfficialOffer& offer = offers[index];
  // Moving the vector hands over its storage without relocating the elements, so the pointer still
  // reaches a live offer when the reason is read.
  if (const auto* no = std::get_if<NotOffered>(&offer)) return CalculatedOnly{std::move(offers), no->because};
  if (std::holds_alternative<OfferedPendingDownload>(offer)) {
    return CalculatedOnly{std::move(offers), CalculatedBecause::artifactNotReady};
  }
  if (!in.autoAngleSet) return CalculatedOnly{std::move(offers), CalculatedBecause::customAngles};

  OfficialData data = Bundled{registry.malaysia};
  // Dereferencing the download is valid here because a published authority without one got a
  // pending or refused offer, and both have already returned.
  if (const PublishedAuthority* p = authority.published()) data = *p->downloaded;
  return OfficialGranted{std::move(offers), authority, std::move(data), chosen->selection,
                         difference(in.userAdjustments, in.presetOffsets)};
}

// Today's date is among the inputs, so a new day recomputes the gate. If gateOfficial throws, the
// previous gate and its inputs both stay in place.
std::shared_ptr<const SourceGate> SourceGateCache::gate(const SourceInputs& inputs) {
  if (gate_ && inputs_ && *inputs_ == inputs) return gate_;
  gate_ = std::make_shared<const SourceGate>(gateOfficial(inputs));
  inputs_ = inputs;
  return gate_;
}

DayDecision decideDay(const SourceGate& gate, const mirvex::Coordinates& coordinates, const mirvex::DateComponents& day) {
  if (const auto* calculated = std::get_if<CalculatedOnly>(&gate)) return CalculatedDay{calculated->because};
  const auto& granted = std::get<OfficialGranted>(gate);
  const mirvex::OfficialTimetableSource& source = sourceOf(granted.data);
  std::optional<std::string> locality = localityOn(granted.selection, day, source);
  std::optional<std::string_view> id;
  // The view borrows from the locality string, which therefore has to live until the lookup is
  // done. Without a locality the lookup receives only the coordinates and the day.
  if (locality) id = *locality;
  mirvex::OfficialLookup answer = source.lookup(coordinates, day, id);
  if (auto* row = std::get_if<mirvex::OfficialRow>(&answer)) return OfficialDay{std::move(*row), granted.adjustments};
  if (auto* noRow = std::get_if<mirvex::NoRow>(&answer)) return NoRowDay{std::move(noRow->locality)};
  // Neither a row nor a resolved locality came back, so the day is calculated although the gate
  // was granted.
  return CalculatedDay{CalculatedBecause::noLocalityOnDate};
}

}  // namespace tessarin
