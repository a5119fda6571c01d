#pragma once
// The onboarding preview of one mosque before the user adds it: a night map with the route,
// today in the mosque's zone (Gregorian and Hijri), and that day's athan and iqamah as the
// service publishes them (the error and Retry when there is none); Add answers true, Cancel or
// a dismissal false, and Report shows while mosque timetables are active.

#include <optional>
#include <utility>

#include "runtime/future.h"
#include "tessarin/services/masjid/masjid_records.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class MasjidTimesClient;

class OnboardingMosquePreviewSheetV9 : public ui::StatefulWidget {
 public:
  static constexpr const char* kLoaderAsset = "assets/loaders/tasbih_night.json";
  struct Args {
    MasjidSummary mosque;
    MasjidTimesClient* client = nullptr;
    std::optional<std::pair<double, double>> userPosition{};
  };
  explicit OnboardingMosquePreviewSheetV9(Args a) : StatefulWidget(ui::Key("onboarding_mosque_preview")), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;

  static runtime::Future<bool> show(ui::BuildContext& context, const MasjidSummary& mosque);
  // Of the answered days: the one for `key`, else the first, else none.
  static std::optional<MasjidDay> dayFor(const MasjidTimetableResult& result, const std::string& key);
  // Today's times of `mosque` (in its own zone) from `client`: the day, or none, and whether the
  // service vouches for them; `failed` when there was no client or the request failed.
  struct Today {
    std::optional<MasjidDay> day;
    std::optional<bool> reliable;
    bool failed = false;
  };
  static runtime::Future<Today> fetchToday(MasjidTimesClient* client, const MasjidSummary& mosque);
};

}  // namespace tessarin
