#pragma once
// Slider: a value between min and max on a horizontal track, moved by dragging the thumb or
// tapping the track (right to left, min lies at the right). With divisions the value snaps to
// them. A drag reports onChangeStart, onChanged at each move and onChangeEnd at the release;
// a tap reports all three at once. While dragging, the label (when given) floats above the
// thumb. For screen readers it is one slider node whose value is the label (else the value)
// and whose increase and decrease actions move one division (a twentieth without divisions),
// reported like a tap. Without onChanged it is disabled.

#include <functional>
#include <optional>
#include <string>

#include "ui/foundation/color.h"
#include "ui/widgets/framework.h"

namespace ui {

class Slider : public StatefulWidget {
 public:
  // The track runs between this inset and the same inset from the other end.
  static constexpr double kTrackInset = 24.0;
  static constexpr double kHeight = 48.0;

  struct Args {
    double value = 0.0;
    std::function<void(double)> onChanged{};
    std::function<void(double)> onChangeStart{};
    std::function<void(double)> onChangeEnd{};
    double min = 0.0;
    double max = 1.0;
    std::optional<int> divisions{};
    std::optional<std::string> label{};
    std::optional<Color> activeColor{};
    std::optional<Color> inactiveColor{};
    std::optional<Color> thumbColor{};
    std::optional<std::string> semanticsLabel{};
    Key key{};
  };
  explicit Slider(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> createState() const override;
};

}  // namespace ui
