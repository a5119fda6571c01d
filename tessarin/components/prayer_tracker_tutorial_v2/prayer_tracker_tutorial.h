#pragma once
// The tracker tutorial: a five-page sheet that practises the tracker's gestures on a pretend day
// (hold Fajr, tap Dhuhr late, hold Dhuhr on time, finish the day) and ends on a streak summary
// with "I'm Committed". Nothing it does touches the tracker's data; only finishing through the
// last page stores "shownPrayerTrackerTutorial" and "lastPrayerTrackedDate". The pages move on
// by themselves 600 ms after each task; swipes do nothing.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "ui/widgets/framework.h"

namespace tessarin {

// The five prayer names, Fajr to Isha, in the current language.
std::vector<std::string> getPrayerNames(ui::BuildContext& context);
// Today's time of prayer `index` (0-4) from the provided prayer-time manager, "HH:mm" or
// "h:mm a" as the clock setting (or its developer override) says; "" without a manager or time.
std::string getPrayerTimeFormatted(ui::BuildContext& context, int index);

// A piece of a page's instruction (every piece is drawn in one style).
struct InstructionPart {
  std::string text;
  bool emphasised = false;
};

// Pages one to four: the progress bar, "MINI TUTORIAL", the title, the instruction and the
// practice column, in one column that the sheet holds whole: a title that needs more lines than
// the sheet leaves it is drawn smaller (down to 18), never a row pushed past the sheet's foot.
class TutorialPageLayout : public ui::StatelessWidget {
 public:
  struct Args {
    int currentPage = 0;
    int totalPages = 5;
    std::string title;
    std::vector<InstructionPart> instructionParts;
    ui::WidgetPtr slots;
    ui::Key key{};
  };
  explicit TutorialPageLayout(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// The practice columns: the five prayers with today's times; only the practised row reacts.
class TutorialPrayerSlotsPage1 : public ui::StatelessWidget {
 public:
  TutorialPrayerSlotsPage1(bool isCompleted, std::function<void()> onCompleted)
      : isCompleted(isCompleted), onCompleted(std::move(onCompleted)) {}
  bool isCompleted;
  std::function<void()> onCompleted;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};
class TutorialPrayerSlotsPage2 : public ui::StatelessWidget {
 public:
  TutorialPrayerSlotsPage2(bool isMarkedLate, std::function<void()> onMarkedLate)
      : isMarkedLate(isMarkedLate), onMarkedLate(std::move(onMarkedLate)) {}
  bool isMarkedLate;
  std::function<void()> onMarkedLate;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};
class TutorialPrayerSlotsPage3 : public ui::StatelessWidget {
 public:
  TutorialPrayerSlotsPage3(bool isCompleted, std::function<void()> onCompleted)
      : isCompleted(isCompleted), onCompleted(std::move(onCompleted)) {}
  bool isCompleted;
  std::function<void()> onCompleted;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};
class TutorialPrayerSlotsPage4 : public ui::StatelessWidget {
 public:
  struct Args {
    std::vector<int> statuses;  // five, Fajr to Isha: 0 unmarked, 1 on time, 2 late
    std::function<void(int)> onSlotCompleted, onSlotMarkedLate, onSlotUnticked;
  };
  explicit TutorialPrayerSlotsPage4(Args a) : args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// Every practice slot's box: full width, 51 units tall, navy, radius 10, 23 units at the sides.
class PrayerSlotContainer : public ui::StatelessWidget {
 public:
  explicit PrayerSlotContainer(ui::WidgetPtr child) : child(std::move(child)) {}
  ui::WidgetPtr child;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};
// An inert, unmarked prayer.
class StaticPrayerSlot : public ui::StatelessWidget {
 public:
  StaticPrayerSlot(std::string prayerName, std::string timeText)
      : prayerName(std::move(prayerName)), timeText(std::move(timeText)) {}
  std::string prayerName, timeText;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};
// An inert prayer shown done.
class CompletedPrayerSlot : public ui::StatelessWidget {
 public:
  CompletedPrayerSlot(std::string prayerName, std::string timeText)
      : prayerName(std::move(prayerName)), timeText(std::move(timeText)) {}
  std::string prayerName, timeText;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};
// One tap marks it late (a medium impact when vibration is on); marked, it takes no taps.
class TapToMarkLateSlot : public ui::StatelessWidget {
 public:
  struct Args {
    std::string prayerName, timeText;
    bool isMarkedLate = false;
    std::function<void()> onMarkedLate{};
  };
  explicit TapToMarkLateSlot(Args a) : args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// Page five: the ring fills (100 ms in, 1,200 ms), the check pops in with two taps, the details
// fade in and the preview card's rings fill Monday to Friday. "I'm Committed" stores the two
// preferences first; only once both are stored does it report the finish, track it and close.
class TutorialPageFive : public ui::StatefulWidget {
 public:
  struct Args {
    std::string launchReason;
    core::DateTime tutorialStartTime{};
    std::function<void()> onFinished{};
    ui::Key key{};
  };
  explicit TutorialPageFive(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// "7-DAY TRACKER": seven day rings, five filling one after another from 1,900 ms, two empty.
class TrackerPreviewCard : public ui::StatefulWidget {
 public:
  std::unique_ptr<ui::StateBase> createState() const override;
};

class PrayerTrackerTutorialModal : public ui::StatefulWidget {
 public:
  explicit PrayerTrackerTutorialModal(std::string launchReason, int initialPage = 0, ui::Key key = {})
      : StatefulWidget(key), launchReason(std::move(launchReason)), initialPage(initialPage) {}
  std::string launchReason;  // sent as "trigger_reason"
  int initialPage;           // 0-4; the host's pictures open later pages
  std::unique_ptr<ui::StateBase> createState() const override;
};

// Shows the tutorial as a modal sheet with a transparent background.
void showPrayerTrackerTutorial(ui::BuildContext& context, const std::string& launchReason);

}  // namespace tessarin
