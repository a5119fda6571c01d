#pragma once
// The fasting tracker sheet's fixed header (close control, "TRACKER", "Fasting") and each day
// page's gold message card: a make-up done that day, all caught up, a fast missed that day, the
// days still to make up. The card only reads, through the provided FastingTrackerManager, and
// is drawn again whenever it notifies.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tessarin/models/fasting_day.h"
#include "ui/painting/text_style.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class AppLocalizations;

// The fasting sheets' round close control: one button named by the close text; a tap pops the
// sheet.
ui::WidgetPtr fastingSheetCloseControl(ui::BuildContext& context, double size);

class FastingTrackerHeader : public ui::StatelessWidget {
 public:
  FastingTrackerHeader() = default;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class FastingTrackerMessage : public ui::StatelessWidget {
 public:
  struct Args {
    int64_t currentDayPage = 0;
    int64_t hijriOffset = 0;
    ui::Key key{};
  };
  explicit FastingTrackerMessage(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  // The sentences of the card, each marked up with <em> … </em>, in order: the make-up (when
  // `madeUpDate` is given), "all caught up" (count 0), the fast missed on the page's day, the
  // days left (count above 0). Without a count (the store failed) the caught-up and days-left
  // sentences are left out.
  struct Sentence {
    std::string text;
    bool emphasised = true;
  };
  static std::vector<Sentence> messageContent(const AppLocalizations& l10n, const std::vector<FastingDay>& fasts,
                                              std::optional<int64_t> count, int64_t page, int64_t hijriOffset,
                                              const std::optional<std::string>& madeUpDate);
  // The gold of the card's text at an opacity.
  static ui::TextStyle goldStyle(double opacity = 1);
};

}  // namespace tessarin
