#pragma once
// Notifications bubble up the tree from where they are dispatched; a NotificationListener
// for their type sees them and may stop them by returning true.

#include <functional>

#include "ui/widgets/element.h"

namespace ui {

class Notification {
 public:
  virtual ~Notification() = default;
  void dispatch(BuildContext& target) { target.dispatchNotification(*this); }
};

class NotificationListenerElement final : public ProxyElement {
 public:
  using Handler = bool (*)(const Widget&, Notification&);
  explicit NotificationListenerElement(Handler h) : handler_(h) {}
  bool onNotification(Notification& n) override { return handler_(widget(), n); }

 private:
  Handler handler_;
};

template <class T>
class NotificationListener : public ProxyWidget {
 public:
  struct Args {
    // Returns true to stop the notification here.
    std::function<bool(T&)> onNotification{};
    WidgetPtr child{};
    Key key{};
  };
  explicit NotificationListener(Args a)
      : ProxyWidget(std::move(a.child), std::move(a.key)), onNotification(std::move(a.onNotification)) {}
  std::function<bool(T&)> onNotification;

  std::unique_ptr<Element> createElement() const override {
    return std::make_unique<NotificationListenerElement>([](const Widget& w, Notification& n) -> bool {
      auto* t = dynamic_cast<T*>(&n);
      if (!t) return false;
      const auto& self = static_cast<const NotificationListener&>(w);
      return self.onNotification ? self.onNotification(*t) : false;
    });
  }
};

}  // namespace ui
