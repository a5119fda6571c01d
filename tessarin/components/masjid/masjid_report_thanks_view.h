#pragma once
// The report wizard's last page: thanks, what was saved, the page's own 5-second hold with
// its undo, and the optional follow-ups (scope, basis, the address as it should read, the
// reopening day) that amend the report through the outbox. A refused amendment puts the
// choice back.

#include <functional>
#include <memory>

#include "tessarin/components/masjid/masjid_report_text.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class MasjidReportOutbox;

// The thanks page's star, 112 × 112: drawn once over 1,160 ms (complete at once while motion
// is reduced); green for a confirmation, else coral. Hidden from screen readers.
class MasjidReportStar : public ui::StatefulWidget {
 public:
  explicit MasjidReportStar(bool confirmed, ui::Key key = {}) : StatefulWidget(std::move(key)), confirmed(confirmed) {}
  bool confirmed;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class MasjidReportThanksView : public ui::StatefulWidget {
 public:
  enum class Hold { held, sent, undone };
  static constexpr double kHeightRatio = 0.9;
  struct Args {
    std::shared_ptr<const MasjidReportThanks> thanks;
    std::string displayName;
    MasjidReportText text;
    MasjidReportOutbox* outbox = nullptr;
    std::function<void()> onDone;
    std::function<void()> onRefined;
    std::function<void()> onOpenQibla;  // the help card's Qibla chip
  };
  explicit MasjidReportThanksView(Args a) : StatefulWidget(ui::Key("masjid_report_thanks")), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;

  // "Undo · 3s": whole seconds left, rounded up, at least 1.
  static int secondsLeft(double holdLeft);
};

}  // namespace tessarin
