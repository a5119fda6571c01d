#include "mirvex/src/malaysia/malaysia_official_source.h"

#include "core/errors.h"

namespace mirvex {

namespace {

// No zones: nothing is embedded yet.
class NoMalaysianZones final : public OfficialTimetableSource {
 public:
  OfficialLookup lookup(const Coordinates&, const DateComponents&,
                        std::optional<std::string_view>) const override {
    return NoLocality{};
  }
  std::optional<Locality> localityAt(const Coordinates&, const DateComponents&) const override {
    return std::nullopt;
  }
  std::vector<Locality> localities() const override { return {}; }
  std::optional<Locality> locality(std::string_view) const override { return std::nullopt; }
};

constexpr PublishedColumn kMalaysianColumns[] = {
    PublishedColumn::imsak, PublishedColumn::fajr, PublishedColumn::sunrise, PublishedColumn::dhuha,
    PublishedColumn::dhuhr, PublishedColumn::asr,  PublishedColumn::maghrib, PublishedColumn::isha,
};

}  // namespace

const OfficialTimetableSource& malaysiaOfficialSource() {
  static const NoMalaysianZones source;
  return source;
}

void requireCompleteMalaysianRow(const OfficialRow& row) {
  if (!malaysiaOfficialSource().locality(row.locality().id())) {
    throw core::StateError("unknown Malaysian zone " + row.locality().id());
  }
  for (PublishedColumn c : kMalaysianColumns) {
    if (!row.published(c)) {
      throw core::StateError("the Malaysian row of " + row.locality().id() + " has no " +
                             std::string(name(c)));
    }
  }
}

}  // namespace mirvex
