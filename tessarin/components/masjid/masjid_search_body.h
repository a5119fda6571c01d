#pragma once
// The prayer sources sheet's search view: the mosques near the user until a name is typed,
// then the directory's answers for it (400 ms after the last edit, from two characters of
// trimmed text). A result opens the mosque's preview; adding it saves the mosque and makes it
// the prayer-time source. Every load takes a new generation, so a late answer is dropped; no
// request starts and no answer lands once the body's access epoch is over.

#include <cstdint>
#include <functional>

#include "core/date_time.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class MasjidSearchBody : public ui::StatefulWidget {
 public:
  static constexpr core::Duration kDebounce = core::Duration::milliseconds(400);
  struct Args {
    int64_t epoch = 0;
    std::function<void()> onAdded{};
    // Searched at once, with no wait (the views).
    std::string initialQuery{};
    ui::Key key{};
  };
  explicit MasjidSearchBody(Args a) : ui::StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
