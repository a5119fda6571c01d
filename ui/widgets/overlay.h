#pragma once
// Overlay: a stack of entries, each a view built by the entry's builder. Entries above the
// topmost opaque entry are on stage; entries below it that maintain state stay built,
// offstage (not painted, not hit, not read, tickers muted). The navigator keeps its routes
// here; screens insert their own floating entries (glows, tooltips) with Overlay::of.

#include <memory>
#include <vector>

#include "ui/widgets/framework.h"

namespace ui {

class OverlayState;

class OverlayEntry : public std::enable_shared_from_this<OverlayEntry> {
 public:
  explicit OverlayEntry(WidgetBuilder builder, bool opaque = false, bool maintainState = false)
      : builder(std::move(builder)), opaque_(opaque), maintainState_(maintainState) {}
  static std::shared_ptr<OverlayEntry> create(WidgetBuilder builder, bool opaque = false, bool maintainState = false) {
    return std::make_shared<OverlayEntry>(std::move(builder), opaque, maintainState);
  }
  WidgetBuilder builder;
  bool opaque() const { return opaque_; }
  void setOpaque(bool v);
  bool maintainState() const { return maintainState_; }
  void setMaintainState(bool v);
  // Takes the entry out of its overlay (nothing when it is in none).
  void remove();
  void markNeedsBuild();
  bool mounted() const { return overlay_ != nullptr; }
  OverlayState* overlay() const { return overlay_; }

 private:
  friend class OverlayState;
  friend class OverlayEntryWidgetState;
  OverlayState* overlay_ = nullptr;
  StateBase* widgetState_ = nullptr;
  bool opaque_, maintainState_;
};
using OverlayEntryPtr = std::shared_ptr<OverlayEntry>;

class Overlay : public StatefulWidget {
 public:
  explicit Overlay(std::vector<OverlayEntryPtr> initialEntries = {}, Key key = {})
      : StatefulWidget(std::move(key)), initialEntries(std::move(initialEntries)) {}
  std::vector<OverlayEntryPtr> initialEntries;
  std::unique_ptr<StateBase> createState() const override;
  // The nearest overlay (throws core::StateError when there is none).
  static OverlayState& of(BuildContext& context);
  static OverlayState* maybeOf(BuildContext& context);
};

class OverlayState : public State<Overlay> {
 public:
  void initState() override;
  void dispose() override;
  WidgetPtr build(BuildContext& context) override;

  // Inserts above `above` (or below `below`), else on top.
  void insert(OverlayEntryPtr entry, OverlayEntry* below = nullptr, OverlayEntry* above = nullptr);
  void insertAll(const std::vector<OverlayEntryPtr>& entries, OverlayEntry* below = nullptr, OverlayEntry* above = nullptr);
  // Puts these entries in this order; entries not listed keep their order above them.
  void rearrange(const std::vector<OverlayEntryPtr>& entries);
  const std::vector<OverlayEntryPtr>& entries() const { return entries_; }

 private:
  friend class OverlayEntry;
  void removeEntry(OverlayEntry& e);
  void changed();
  std::vector<OverlayEntryPtr> entries_;
};

}  // namespace ui
