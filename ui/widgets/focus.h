#pragma once
// Keyboard focus, as far as the screens use it: one primary focus at a time; a text field
// shows the keyboard while its node has focus.

#include <string>

#include "runtime/change_notifier.h"

namespace ui {

class BuildContext;

class FocusNode : public runtime::ChangeNotifier {
 public:
  explicit FocusNode(std::string debugLabel = {}) : debugLabel(std::move(debugLabel)) {}
  ~FocusNode() override;
  bool hasFocus() const { return focused_; }
  bool hasPrimaryFocus() const { return focused_; }
  void requestFocus();
  void unfocus();
  void dispose() override;
  bool canRequestFocus = true;
  std::string debugLabel;

 protected:
  std::string debugName() const override { return "FocusNode"; }

 private:
  friend class FocusManager;
  bool focused_ = false;
};

class FocusManager {
 public:
  FocusNode* primaryFocus() const { return primary_; }
  void focus(FocusNode* node);  // null clears the focus
  // The focus manager of the current binding.
  static FocusManager& instance();

 private:
  FocusNode* primary_ = nullptr;
};

// FocusScope.of(context).unfocus(), as the screens write it.
class FocusScope {
 public:
  struct Handle {
    void unfocus() const { FocusManager::instance().focus(nullptr); }
    void requestFocus(FocusNode& node) const { node.requestFocus(); }
    bool hasFocus() const { return FocusManager::instance().primaryFocus() != nullptr; }
  };
  static Handle of(BuildContext&) { return {}; }
};

}  // namespace ui
