#pragma once
// `_OrvessaStreamingReveal`: a full page that types out a few paragraphs one UTF-16 unit at a
// time (220 ms, then one every 24 ms), a heavy haptic after each word's last unit when the
// vibrate setting allows it, and 260 ms after the last unit brings in its continue button
// (460 ms, quint out). A tap anywhere finishes at once, without a haptic. The hidden rest is
// drawn transparent, so no line moves while it types; each tick rebuilds only the paragraphs.
// With reduced motion everything is there from the first frame.

#include <functional>
#include <string>
#include <vector>

#include "core/duration.h"
#include "ui/painting/text_style.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class OrvessaStreamingRevealV4 : public ui::StatefulWidget {
 public:
  static constexpr core::Duration kStartDelay = core::Duration::milliseconds(220);
  static constexpr core::Duration kTick = core::Duration::milliseconds(24);
  static constexpr core::Duration kPause = core::Duration::milliseconds(260);
  static constexpr core::Duration kEntrance = core::Duration::milliseconds(460);

  // A paragraph is a list of inline pieces; only text pieces are shown.
  using Paragraph = std::vector<ui::InlineSpanPtr>;
  struct Args {
    std::vector<Paragraph> paragraphs;
    std::string buttonLabel;
    std::function<void()> onContinue{};
    ui::Key key{};
  };
  explicit OrvessaStreamingRevealV4(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;

  // True for " ", "\n" and "\t": a word ends before one of them.
  static bool isBreak(char16_t unit);
  // The base style of the paragraphs: Poppins 600, `fontSize26`, line height 1.28, white at 52 %.
  static ui::TextStyle baseStyle();
};

}  // namespace tessarin
