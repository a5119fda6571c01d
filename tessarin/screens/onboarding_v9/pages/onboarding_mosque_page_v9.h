#pragma once
// The v9 page where the user adds their mosque: a night map of the mosques around the stored
// position (London without one) under a snapping list sheet with a search field. Once the page
// has settled the ten nearest drop in as pins and each joins the list as its pin lands (all of
// them at once when the map reports no landing within 2 s); a name search from 2 characters,
// 400 ms after the last edit, adds the service's answers, each mosque listed once. A card's add
// toggle previews the mosque and picks it on yes; removing a pick is immediate. Next saves the
// picks with the mosque manager while timetables are active and stores them for the rest of
// the flow ("onboardingV9AddedMosques"), without waiting.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/duration.h"
#include "runtime/future.h"
#include "tessarin/services/masjid/masjid_records.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingMosquePageV9 : public ui::StatefulWidget {
 public:
  using Point = std::pair<double, double>;  // latitude, longitude
  static constexpr Point kLondon{51.5074, -0.1278};
  static constexpr size_t kNearbyShown = 10;
  static constexpr core::Duration kSearchDebounce = core::Duration::milliseconds(400);
  // With no landing report from the map by then, every card shows.
  static constexpr core::Duration kLandingGrace = core::Duration::seconds(2);
  static constexpr double kSheetMin = 0.42;

  // The preview that answers whether the mosque is picked (tests give their own).
  using Preview = std::function<runtime::Future<bool>(ui::BuildContext&, const MasjidSummary&)>;
  struct Args {
    std::function<void()> next{};
    bool isSettled = false;
    Preview preview{};  // none: the onboarding preview, or the platform's while timetables are active
    std::string initialQuery{};  // typed at once (the views)
    ui::Key key{};
  };
  explicit OnboardingMosquePageV9(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;

  // The great-circle distance on a sphere of 6,378,137 m, in kilometres.
  static double distanceKm(Point from, const MasjidSummary& to);
  // What the list shows: without a query the nearby mosques; with one, the nearby ones whose
  // name or address holds it (any case), then the search answers not listed yet; by distance.
  static std::vector<MasjidSummary> shown(const std::vector<MasjidSummary>& nearby,
                                          const std::vector<MasjidSummary>& searched, const std::string& query, Point from);
};

}  // namespace tessarin
