/*
 * Registers hinge and reserved-region classes with the object runtime and answers their methods
 * from one shared State. The lambdas that need that State hold it weakly, so they can outlive the
 * host and then find nothing to answer with. Interactions enter the State through their
 * initializer, gain or lose a view in "didMoveToView:", and are reached from there by send().
 * Regions are stored as given and turned into objects only when a view is asked for them.
 * install() has to run before an update is sent, because sending looks up classes it registers.
 */
#include "platform/foldable_host.h"

#include <algorithm>

#include "platform/object_views.h"

namespace platform {

namespace {

using objc::Id;
using objc::NSSelectorFromString;
using objc::Selector;
using objc::Value;

// The system's interaction: its block and, weakly, the view it is on (the view keeps it).
class HingeInteraction : public objc::Object {
 public:
  using objc::Object::Object;
  std::shared_ptr<objc::Block> handler;
  objc::WeakId view;
};

// A missing argument reads as null, so the method bodies need no count check of their own.
Id objectArg(std::span<const Value> args, size_t i) { return i < args.size() ? args[i].object() : nullptr; }

}  // namespace

struct FoldableHost::State {
  std::vector<Region> regions;
  // Weak, so that being listed here does not keep an interaction alive; send() drops the dead
  // entries.
  std::vector<std::weak_ptr<HingeInteraction>> interactions;
  Id divisionKind, occlusionKind;
};

FoldableHost::FoldableHost() : state_(std::make_shared<State>()) {}
FoldableHost::~FoldableHost() = default;

void FoldableHost::install() {
  auto& runtime = ObjectRuntime::instance();
  auto root = runtime.requireClass("NSObject");
  std::weak_ptr<State> weak = state_;

  auto interaction = runtime.registerProtocol("UIInteraction");
  // The runtime outlasts a host, so a repeated install() must not describe the methods twice. In
  // "v24@0:8@16" nothing is returned, the arguments span 24 bytes, and self, the selector and one
  // object sit at offsets 0, 8 and 16.
  if (interaction->methodDescriptions(true).empty()) {
    interaction->addProtocol(runtime.protocolNamed("NSObject"));
    interaction->addMethodDescription(NSSelectorFromString("willMoveToView:"), "v24@0:8@16", true);
    interaction->addMethodDescription(NSSelectorFromString("didMoveToView:"), "v24@0:8@16", true);
  }

  auto hinge = runtime.classOrRegister("UIHingeInteraction", root);
  if (hinge->protocols().empty()) {
    hinge->addProtocol(interaction);
    hinge->addProperty("view", "T@\"UIView\",R,W");
  }
  // The methods below cast self to HingeInteraction. An instance made as a plain Object would fail
  // that cast, and its initializer would answer null.
  hinge->setInstanceMaker([](objc::ClassRef cls) -> Id { return std::make_shared<HingeInteraction>(std::move(cls)); });
  hinge->addMethod(
      NSSelectorFromString("initWithUpdateHandler:"),
      [weak](const Id& self, Selector, std::span<const Value> args) -> Value {
        auto me = std::dynamic_pointer_cast<HingeInteraction>(self);
        auto block = std::dynamic_pointer_cast<objc::Block>(objectArg(args, 0));
        // Without a block the initializer answers null and the interaction is never listed, so it
        // gets no updates.
        if (!me || !block) return nullptr;
        me->handler = std::move(block);
        if (auto s = weak.lock()) s->interactions.push_back(me);
        return self;
      },
      "@24@0:8@?16");
  hinge->addMethod(NSSelectorFromString("willMoveToView:"), [](const Id&, Selector, std::span<const Value>) -> Value { return nullptr; },
                   "v24@0:8@16");
  hinge->addMethod(
      NSSelectorFromString("didMoveToView:"),
      [](const Id& self, Selector, std::span<const Value> args) -> Value {
        // A null view clears the weak reference. The interaction stays listed but is passed over
        // by send() until it is on a view again.
        if (auto me = std::dynamic_pointer_cast<HingeInteraction>(self)) me->view = objectArg(args, 0);
        return nullptr;
      },
      "v24@0:8@16");
  hinge->addMethod(
      NSSelectorFromString("view"),
      [](const Id& self, Selector, std::span<const Value>) -> Value {
        auto me = std::dynamic_pointer_cast<HingeInteraction>(self);
        return me ? me->view.lock() : nullptr;
      },
      "@16@0:8");

  // What an update carries: the update with its "hinge", the hinge with "status" and "angle".
  auto update = runtime.classOrRegister("_UIHingeInteractionUpdate", root);
  if (update->properties().empty()) update->addProperty("hinge", "T@,R");
  auto descriptor = runtime.classOrRegister("_UIHingeDescriptor", root);
  if (descriptor->properties().empty()) {
    descriptor->addProperty("status", "Tq,R");
    descriptor->addProperty("angle", "Td,R");
  }

  auto kind = runtime.classOrRegister("UIViewReservedRegionKind", root);
  // Kinds are matched by identity, so a repeated install() on the same host keeps the objects
  // callers may already hold.
  if (!state_->divisionKind) {
    state_->divisionKind = std::make_shared<objc::Object>(kind);
    state_->occlusionKind = std::make_shared<objc::Object>(kind);
  }
  auto kindGetter = [weak](bool division) {
    return [weak, division](const Id&, Selector, std::span<const Value>) -> Value {
      auto s = weak.lock();
      if (!s) return nullptr;
      return division ? s->divisionKind : s->occlusionKind;
    };
  };
  kind->metaclass()->addMethod(NSSelectorFromString("divisionRegionKind"), kindGetter(true), "@16@0:8");
  kind->metaclass()->addMethod(NSSelectorFromString("occlusionRegionKind"), kindGetter(false), "@16@0:8");

  auto region = runtime.classOrRegister("_UIViewReservedRegionItem", root);
  if (region->properties().empty()) {
    region->addProperty("frame", "T{CGRect={CGPoint=dd}{CGSize=dd}},R");
    region->addProperty("isActive", "TB,R");
  }
  runtime.requireClass("UIView")->addMethod(
      NSSelectorFromString("reservedRegionsOfKind:options:"),
      [weak, region](const Id&, Selector, std::span<const Value> args) -> Value {
        std::vector<Id> items;
        auto s = weak.lock();
        Id asked = objectArg(args, 0);
        if (!s || !asked) return objc::Array::make({});
        // An object that is neither of this host's two kinds leaves `wanted` empty, and the answer
        // is an empty array.
        auto wanted = asked == s->divisionKind ? Region::Kind::division
                      : asked == s->occlusionKind ? Region::Kind::occlusion
                                                  : std::optional<Region::Kind>();
        for (const auto& r : s->regions) {
          if (!wanted || r.kind != *wanted) continue;
          auto item = std::make_shared<objc::Object>(region);
          item->setStoredValue("frame", objc::BoxedRect::make(r.frame));
          item->setStoredValue("isActive", objc::Number::make(r.active ? 1 : 0));
          items.push_back(std::move(item));
        }
        return objc::Array::make(std::move(items));
      },
      "@32@0:8@16Q24");
}

// Sends nothing to the interactions; the new list shows the next time a view is asked for its
// regions.
void FoldableHost::setRegions(std::vector<Region> regions) { state_->regions = std::move(regions); }

const std::vector<FoldableHost::Region>& FoldableHost::regions() const { return state_->regions; }

void FoldableHost::sendHingeUpdate(int64_t status, std::optional<double> angleRadians) {
  auto descriptor = std::make_shared<objc::Object>(ObjectRuntime::instance().requireClass("_UIHingeDescriptor"));
  descriptor->setStoredValue("status", objc::Number::make(double(status)));
  // Without an angle the value is left unset rather than stored as 0, which would be a real angle.
  if (angleRadians) descriptor->setStoredValue("angle", objc::Number::make(*angleRadians));
  send(std::move(descriptor));
}

void FoldableHost::sendNoHinge() { send(nullptr); }

void FoldableHost::send(Id hinge) {
  auto cls = ObjectRuntime::instance().requireClass("_UIHingeInteractionUpdate");
  std::erase_if(state_->interactions, [](const auto& w) { return w.expired(); });
  // A handler may create an interaction, whose initializer appends to the State's vector and could
  // move its storage during the loop. Walking a copy avoids that; the newcomer waits for the next
  // update.
  auto interactions = state_->interactions;
  for (const auto& w : interactions) {
    auto i = w.lock();
    // The view is checked at each interaction's turn, so one that an earlier handler detached is
    // skipped. The locked pointer keeps the interaction alive while its own block runs.
    if (!i || !i->handler || i->view.expired()) continue;
    auto update = std::make_shared<objc::Object>(cls);
    // Each interaction gets its own update object, but all of them share the one hinge object.
    update->setStoredValue("hinge", hinge);
    Value args[] = {Value(Id(i)), Value(Id(update))};
    i->handler->invoke(args);
  }
}

size_t FoldableHost::interactionCount() const {
  return size_t(std::count_if(state_->interactions.begin(), state_->interactions.end(),
                              [](const auto& w) { return !w.expired(); }));
}

size_t FoldableHost::attachedInteractionCount() const {
  return size_t(std::count_if(state_->interactions.begin(), state_->interactions.end(), [](const auto& w) {
    auto i = w.lock();
    return i && !i->view.expired();
  }));
}

}  // namespace platform
