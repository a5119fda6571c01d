#pragma once
// A screen's app-lifecycle observer with a resume and a suspend callback (inactive, paused or
// detached suspend; hidden is ignored).

#include <functional>

#include "ui/widgets/view.h"

namespace tessarin {

class LifecycleEventHandler : public ui::WidgetsBindingObserver {
 public:
  LifecycleEventHandler(std::function<void()> onResume, std::function<void()> onSuspend)
      : onResume_(std::move(onResume)), onSuspend_(std::move(onSuspend)) {}
  void didChangeAppLifecycleState(ui::AppLifecycleState state) override;

 private:
  std::function<void()> onResume_, onSuspend_;
};

}  // namespace tessarin
