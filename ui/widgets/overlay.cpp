/*
 * Turns a list of entries into one widget tree in which the covered entries come first and a skip
 * count tells how many of them are kept but not shown. Changes to the list, or to an entry's
 * opacity or state keeping, end in OverlayState::changed, and the rebuild computes the split
 * again. The count then travels through the theatre widget to its render object, for painting, and
 * is read by its element, for visiting. Each entry holds raw back pointers to its overlay and its
 * widget's state; they are cleared when that side goes, after which calls on the entry do nothing.
 */
#include "ui/widgets/overlay.h"

#include <algorithm>
#include <cmath>

#include "core/errors.h"
#include "ui/rendering/render_object.h"
#include "ui/rendering/semantics.h"
#include "ui/widgets/element.h"
#include "ui/widgets/ticker_mode.h"

namespace ui {

namespace {

// Lays out every child to fill the overlay; paints and hit-tests only the onstage ones.
class RenderTheatre final : public ContainerRenderBox {
 public:
  explicit RenderTheatre(int skip) : skip_(skip) {}
  // A new count needs a repaint but no layout, because performLayout gives every child the same
  // size whatever the count is.
  void setSkipCount(int s) {
    if (s == skip_) return;
    skip_ = s;
    markNeedsPaint();
  }
  // Children are stored bottom first, so the first skip_ of them are offstage: with a skip of 2
  // and four children, indexes 2 and 3 paint. An object that is not a child gives false.
  bool paintsChild(const RenderObject& child) const override {
    for (int i = 0; i < int(children_.size()); ++i) {
      if (children_[i] == &child) return i >= skip_;
    }
    return false;
  }
  // A modal barrier hides the entries below it, not what stands beside the overlay.
  void describeSemanticsConfiguration(SemanticsConfiguration& config) override { config.confinesBlockingSemantics = true; }

 protected:
  void performLayout() override {
    Size s = constraints().biggest();
    // An unbounded axis has no finite size to fill. One such axis is enough to make both fall back
    // to the smallest size allowed.
    if (!std::isfinite(s.width) || !std::isfinite(s.height)) s = constraints().smallest();
    setSize(s);
    for (auto* c : children_) {
      c->layout(BoxConstraints::tight(s), true);
      c->parentData().offset = {};
    }
  }

 private:
  int skip_;
};

class Theatre final : public MultiChildRenderObjectWidget {
 public:
  Theatre(int skipCount, WidgetList children) : MultiChildRenderObjectWidget(std::move(children)), skipCount(skipCount) {}
  int skipCount;
  std::unique_ptr<Element> createElement() const override;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override {
    return std::make_unique<RenderTheatre>(skipCount);
  }
  void updateRenderObject(BuildContext&, RenderObject& ro) const override {
    static_cast<RenderTheatre&>(ro).setSkipCount(skipCount);
  }
};

class TheatreElement final : public MultiChildRenderObjectElement {
 public:
  // Null slots are passed over without being counted: with a skip of 1 and the slots A, null, B,
  // only B is visited.
  void visitOnstageChildren(const std::function<void(Element&)>& visitor) override {
    int skip = static_cast<const Theatre&>(widget()).skipCount;
    int i = 0;
    for (auto& c : children_) {
      if (!c) continue;
      if (i++ >= skip) visitor(*c);
    }
  }
};

std::unique_ptr<Element> Theatre::createElement() const { return std::make_unique<TheatreElement>(); }

class OverlayEntryWidget final : public StatefulWidget {
 public:
  // The base class is initialised before the members, so the key reads the pointer while the
  // parameter still holds it. Keying by the entry's identity lets its state follow it when its
  // place in the list changes.
  OverlayEntryWidget(OverlayEntryPtr entry, bool tickerEnabled)
      : StatefulWidget(ObjectKey(entry.get())), entry(std::move(entry)), tickerEnabled(tickerEnabled) {}
  OverlayEntryPtr entry;
  bool tickerEnabled;
  std::unique_ptr<StateBase> createState() const override;
};

class OverlayScope final : public InheritedWidget {
 public:
  OverlayScope(OverlayState* overlay, WidgetPtr child) : InheritedWidget(std::move(child)), overlay(overlay) {}
  OverlayState* overlay;
  bool updateShouldNotify(const InheritedWidget& old) const override {
    return static_cast<const OverlayScope&>(old).overlay != overlay;
  }
};

}  // namespace

// Stands outside the unnamed namespace because OverlayEntry befriends ui::OverlayEntryWidgetState;
// inside, it would be a different class with no access to widgetState_.
class OverlayEntryWidgetState final : public State<OverlayEntryWidget> {
 public:
  void initState() override { widget().entry->widgetState_ = this; }
  void didUpdateWidget(const OverlayEntryWidget& old) override {
    if (old.entry != widget().entry) {
      if (old.entry->widgetState_ == this) old.entry->widgetState_ = nullptr;
      widget().entry->widgetState_ = this;
    }
  }
  void dispose() override {
    // Cleared only while it still points here, so that a state which has since registered with the
    // same entry keeps its registration.
    if (widget().entry->widgetState_ == this) widget().entry->widgetState_ = nullptr;
  }
  WidgetPtr build(BuildContext& context) override {
    const auto& entry = widget().entry;
    WidgetPtr child = entry->builder ? entry->builder(context) : WidgetPtr();
    return TickerMode({.enabled = widget().tickerEnabled, .child = child});
  }
};

std::unique_ptr<StateBase> OverlayEntryWidget::createState() const { return std::make_unique<OverlayEntryWidgetState>(); }

// Opacity decides where the onstage part ends, so the whole overlay is rebuilt. An entry in no
// overlay just stores the value for a later build.
void OverlayEntry::setOpaque(bool v) {
  if (v == opaque_) return;
  opaque_ = v;
  if (overlay_) overlay_->changed();
}

void OverlayEntry::setMaintainState(bool v) {
  if (v == maintainState_) return;
  maintainState_ = v;
  if (overlay_) overlay_->changed();
}

void OverlayEntry::remove() {
  if (overlay_) overlay_->removeEntry(*this);
}

// Rebuilds this entry alone, not the overlay. An entry that is covered and does not maintain state
// has no widget, so nothing happens.
void OverlayEntry::markNeedsBuild() {
  if (widgetState_ && widgetState_->mounted()) widgetState_->setState();
}

std::unique_ptr<StateBase> Overlay::createState() const { return std::make_unique<OverlayState>(); }

OverlayState& Overlay::of(BuildContext& context) {
  if (auto* o = maybeOf(context)) return *o;
  throw core::StateError("No Overlay widget found above " + context.widget().typeName());
}

OverlayState* Overlay::maybeOf(BuildContext& context) {
  auto* scope = context.getInheritedWidgetOfExactType<OverlayScope>();
  return scope ? scope->overlay : nullptr;
}

// The initial entries are read once; a later Overlay widget with another list changes nothing
// here.
void OverlayState::initState() { insertAll(widget().initialEntries); }

void OverlayState::dispose() {
  // Entries are shared and can outlive the overlay; a pointer left behind would send a later
  // remove() or setOpaque() into a destroyed state.
  for (auto& e : entries_) e->overlay_ = nullptr;
  entries_.clear();
}

void OverlayState::changed() {
  if (mounted()) setState();
}

void OverlayState::insert(OverlayEntryPtr entry, OverlayEntry* below, OverlayEntry* above) {
  insertAll({std::move(entry)}, below, above);
}

// The list goes in as one block in its own order, and `below` wins when both anchors are given.
// With A, B, C in place, inserting X below B gives A, X, B, C, and above B gives A, B, X, C. An
// anchor that is not found puts the block on top.
void OverlayState::insertAll(const std::vector<OverlayEntryPtr>& list, OverlayEntry* below, OverlayEntry* above) {
  if (list.empty()) return;
  auto pos = entries_.end();
  if (below) {
    pos = std::find_if(entries_.begin(), entries_.end(), [&](const OverlayEntryPtr& e) { return e.get() == below; });
  } else if (above) {
    pos = std::find_if(entries_.begin(), entries_.end(), [&](const OverlayEntryPtr& e) { return e.get() == above; });
    if (pos != entries_.end()) ++pos;
  }
  for (const auto& e : list) {
    // An entry belongs to one overlay at a time. Taking it out of the other one leaves this list
    // alone, so `pos` stays valid.
    if (e->overlay_ && e->overlay_ != this) e->remove();
    e->overlay_ = this;
  }
  entries_.insert(pos, list.begin(), list.end());
  changed();
}

void OverlayState::rearrange(const std::vector<OverlayEntryPtr>& list) {
  // Collected before entries_ is overwritten: with A, B, C, D in place and the list C, A, the rest
  // is B, D and the result C, A, B, D.
  std::vector<OverlayEntryPtr> rest;
  for (auto& e : entries_) {
    if (std::find(list.begin(), list.end(), e) == list.end()) rest.push_back(e);
  }
  for (const auto& e : list) {
    if (e->overlay_ && e->overlay_ != this) e->remove();
    e->overlay_ = this;
  }
  entries_ = list;
  entries_.insert(entries_.end(), rest.begin(), rest.end());
  changed();
}

void OverlayState::removeEntry(OverlayEntry& e) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const OverlayEntryPtr& p) { return p.get() == &e; });
  if (it == entries_.end()) return;
  // Must come before the erase, which may drop the last reference and destroy `e`.
  e.overlay_ = nullptr;
  entries_.erase(it);
  changed();
}

// Walks from the top down until an opaque entry has been taken, then keeps only entries that
// maintain state. With A (maintained), B, C (opaque), D from the bottom up, D and C are onstage, A
// is offstage and B is not built at all, so the theatre gets A, C, D with a skip of 1.
WidgetPtr OverlayState::build(BuildContext&) {
  WidgetList onstage, offstage;
  bool onstageDone = false;
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    const auto& e = *it;
    if (!onstageDone) {
      onstage.push_back(OverlayEntryWidget(e, true));
      if (e->opaque()) onstageDone = true;
    } else if (e->maintainState()) {
      offstage.push_back(OverlayEntryWidget(e, false));
    }
  }
  // Both lists were filled top first, while the theatre expects bottom first.
  std::reverse(onstage.begin(), onstage.end());
  std::reverse(offstage.begin(), offstage.end());
  int skip = int(offstage.size());
  WidgetList all = std::move(offstage);
  all.insert(all.end(), onstage.begin(), onstage.end());
  return OverlayScope(this, Theatre(skip, std::move(all)));
}

}  // namespace ui
