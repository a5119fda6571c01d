#pragma once
// Pictures of the app's own lock-screen notifications for the onboarding pages: the face of one
// notification (app icon, "TIME SENSITIVE" and the time, title, body on a dark translucent
// platter, the edges of two more stacked under it), the card of one sample, and the single
// banner. Every length is in the picture's own units: the frame (MockNotificationFrame,
// widgets/frames.h) lays the picture out at the layout's width and scales it as a whole.
//
// The samples' catalogue (MockNotification: which texts each kind shows, from the catalogue of
// the context at every build) and the card of one or two samples 9 units apart.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "tessarin/widgets/frames.h"
#include "ui/foundation/color.h"
#include "ui/painting/text_style.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class AppLocalizations;

// The sample notifications, in their order.
enum class MockNotification {
  timeToPray,
  meetingDue,
  comeToSuccess,
  oneToOne,
  meetingNow,
  reminder15,
  reminder20,
  reminder30,
  istijaba,
  fridayDua,
  rainDua,
  istijabahDua,
  prayerReminder,
  whiteDay,
};

inline constexpr int kMockNotificationCount = 14;

struct MockNotificationCopy {
  std::string title, body;
  bool operator==(const MockNotificationCopy&) const = default;
};

// The title and body of a sample in `l10n`. The reminders are Dhuhr's, some minutes before Asr.
MockNotificationCopy mockNotificationCopy(MockNotification n, const AppLocalizations& l10n);
// "timeToPray" ...; its text form is "MockNotification." and the name.
std::string_view mockNotificationName(MockNotification n);
std::optional<MockNotification> mockNotificationNamed(std::string_view name);

namespace mock_notification {

// What places a sample's parts; `card` is the stacked card's, `banner` the single banner's.
struct CardLayout {
  double width = 373;                  // the frame lays the picture out this wide
  std::optional<double> maxWidth{};    // the frame's width at most (it then takes the width given)
  double endInset = 17.25;             // content padding at the end edge
  double stackDepth = 18;              // room below the face for the stacked edges
  double startInset = 12;              // content padding at the start edge
  double iconShift = 4.25;             // vertical shifts of the parts
  double labelShift = 0;
  double timeShift = -1;
  double titleShift = 0;
  double bodyShift = 0;
  ui::FontWeight titleWeight = ui::FontWeight::w600;

  static const CardLayout& card();
  static const CardLayout& banner();
  MockCardLayout frame() const { return {width, maxWidth}; }
  // The gap after the 39-wide icon, so that the texts begin 63.25 from the face's start.
  double iconGap() const { return 63.25 - startInset - 39; }
  bool operator==(const CardLayout&) const = default;
};

// The platter and, behind it, the visible edges of the two notifications stacked underneath.
class CardStackPainter : public ui::CustomPainter {
 public:
  CardStackPainter(double stackDepth, std::optional<ui::Color> accent) : stackDepth(stackDepth), accent(accent) {}
  double stackDepth;
  std::optional<ui::Color> accent;

  static constexpr double kRadius = 24;
  // The face's shape in a painting of `size`: the top `size.height - stackDepth`.
  static ui::Path faceShape(ui::Size size, double stackDepth);
  // A stacked card's shape: the face scaled, centred under it, its bottom `drop` below the face's.
  static ui::Path stackedShape(ui::Size size, double stackDepth, double scale, double drop);

  void paint(ui::Canvas& canvas, ui::Size size) const override;
  bool shouldRepaint(const ui::CustomPainter& old) const override;
};

// One notification: the app icon, "TIME SENSITIVE" with the time, the title (two lines at most,
// one when it nearly fits) and the body (four at most), over the stack painter.
class CardFace : public ui::StatelessWidget {
 public:
  struct Args {
    std::string title;
    std::string body;
    CardLayout layout{};
    std::optional<ui::Color> accent{};
    ui::Key key{};
  };
  explicit CardFace(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  static ui::TextStyle labelStyle();
  static ui::TextStyle bodyStyle();
  static ui::TextStyle titleStyle(ui::FontWeight weight);
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// One sample card: the sample's texts in the context's language, as a face without an accent.
class Card : public ui::StatelessWidget {
 public:
  explicit Card(MockNotification notification, CardLayout layout = CardLayout::card(), ui::Key key = {})
      : StatelessWidget(std::move(key)), notification(notification), layout(layout) {}
  MockNotification notification;
  CardLayout layout;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace mock_notification

// One sample, or two 9 units apart, framed at the layout's width and scaled as a whole to the
// room it is given; hidden from screen readers.
class MockNotificationCard : public ui::StatelessWidget {
 public:
  struct Args {
    MockNotification notification = MockNotification::timeToPray;
    std::optional<MockNotification> secondNotification{};
    mock_notification::CardLayout layout = mock_notification::CardLayout::card();
    ui::Key key{};
  };
  explicit MockNotificationCard(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  static constexpr double kGap = 9;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// One free-form sample: a face in the banner layout, framed (hidden from screen readers, scaled
// to the width it is given up to 618).
class MockNotificationBanner : public ui::StatelessWidget {
 public:
  struct Args {
    std::string title;
    std::string body;
    std::optional<ui::Color> accentColor{};
    ui::Key key{};
  };
  explicit MockNotificationBanner(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
