#pragma once
// The location page's globe: while the user's place is unknown it sways with Makkah near its
// top; once the place is set it flies so that the city and Makkah are both in sight, pops a
// marker on the city, grows a coral great-circle arc to Makkah and then pulses rings round
// Makkah. A pure view: the host owns and drives its three controllers.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "ui/animation/animation.h"
#include "ui/foundation/geometry.h"
#include "ui/widgets/framework.h"

namespace tessarin {

namespace onboarding_v9 {

// A unit vector on the sphere.
struct GlobeVec {
  double x = 0, y = 0, z = 0;
  static GlobeVec fromLatLon(double latDegrees, double lonDegrees);
  double lat() const;  // degrees
  double lon() const;
  double dot(const GlobeVec& o) const { return x * o.x + y * o.y + z * o.z; }
  // Along the great circle towards b by t. From b's antipode, where no great circle is defined,
  // it goes along the meridian through this point, northwards over the pole.
  GlobeVec slerp(const GlobeVec& b, double t) const;
  bool operator==(const GlobeVec&) const = default;
};

inline constexpr double kMakkahLatV9 = 21.4225, kMakkahLonV9 = 39.8262;
const GlobeVec& makkahVecV9();

// One ring of the land outline: per point its longitude in radians and its latitude's sine and
// cosine.
struct LandRing {
  std::vector<double> lon, sinLat, cosLat;
};
// The world's land, decoded once from the packed outline.
const std::vector<LandRing>& landRings();
// The packed text: rings split by "|", tenths of a degree, a first absolute pair then steps.
std::vector<LandRing> decodeLandRings(std::string_view packed);

// One camera state.
struct GlobeFrame {
  ui::Offset center{};
  double radius = 0, unit = 0;
  double viewLat = 0, viewLon = 0;
  double line = 0, pop = 0;
  std::optional<double> pulse{};
  struct Projected {
    ui::Offset at;
    double x = 0, y = 0, z = 0;
  };
  Projected project(double latDegrees, double lonDegrees) const;
};

}  // namespace onboarding_v9

class MakkahRouteV9 {
 public:
  MakkahRouteV9(double lat, double lng);
  double lat, lng;
  onboarding_v9::GlobeVec vec;
  // Halfway along the route (computed once).
  const onboarding_v9::GlobeVec& mid() const;
  // Whole kilometres, a multiple of 10.
  int distanceKm() const;
  // The initial bearing to Makkah, 0 to 359.
  int bearingDegrees() const;
  bool operator==(const MakkahRouteV9& o) const { return lat == o.lat && lng == o.lng; }

 private:
  mutable std::optional<onboarding_v9::GlobeVec> mid_;
};

class OnboardingMakkahGlobeV9 : public ui::StatelessWidget {
 public:
  struct Args {
    ui::AnimationPtr<double> idle, moment, spin;
    std::string makkahLabel;
    std::optional<std::string> placeLabel{};
    std::optional<MakkahRouteV9> route{};
    double idleAtHandoff = 0, spinAtHandoff = 0;
    bool reduceMotion = false;
    ui::Key key{};
  };
  explicit OnboardingMakkahGlobeV9(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  // The camera for one paint of a W × H box.
  struct Scene {
    std::optional<MakkahRouteV9> route{};
    bool reduceMotion = false;
    double idleAtHandoff = 0, spinAtHandoff = 0;
    std::optional<double> swayAtHandoff{};
    onboarding_v9::GlobeFrame frame(ui::Size size, double idle, double moment, double spin) const;
  };
};

}  // namespace tessarin
