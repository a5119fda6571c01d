#pragma once
// A mock phone screen of a mosque's page for the onboarding pages: a map focused on the mosque
// with the route, today's Gregorian and Hijri dates in the mosque's zone, and its timetable for
// that day from the mosque-times service (the error and Retry when there is none). It draws in
// a 402 × 800 world of its own (insets 62 / 34, no text scale); only Retry takes touches. The
// toolkit has no keep-alive yet: a lazy page view that drops it off screen fetches again on return.

#include "tessarin/screens/onboarding_v9/components/timelapse_frame_v9.h"
#include "tessarin/services/masjid/masjid_records.h"
#include "ui/foundation/geometry.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class MasjidTimesClient;

class OnboardingMosqueTimesScreenV9 : public ui::StatefulWidget {
 public:
  struct Args {
    MasjidSummary masjid;
    MasjidTimesClient* client = nullptr;
    TimelapseTheme theme = TimelapseTheme::night;
    ui::Size screenSize{402, 800};
    bool use24h = false;
    ui::Key key{};
  };
  explicit OnboardingMosqueTimesScreenV9(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
