// The run-time lookups: absent results for whatever is missing, never a failure.
#include "foldable/ios/objc_runtime_support.h"

#include "foldable/ios/tests/native_fixture.h"

namespace foldable::native::testing {
namespace {

using namespace platform::objc;

// The class and its object are made afresh for each case and the runtime is reset afterwards, so
// methods and properties added in one case do not reach another. The class must be declared before
// the object, whose initialiser uses it.
class LookupTest : public NativeTest {
 protected:
  ClassRef thing = platform::ObjectRuntime::instance().registerClass("Thing", NSClassFromString("NSObject"));
  Id object = std::make_shared<Object>(thing);
};

TEST_F(LookupTest, KeyPathsReadPartByPart) {
  thing->addProperty("a");
  thing->addProperty("b");
  auto inner = std::make_shared<Object>(thing);
  inner->setStoredValue("b", Number::make(5));
  object->setStoredValue("a", inner);
  object->setStoredValue("hinge", Number::make(1));  // stored, but neither declared nor answered
  // Empty parts of a path are skipped, so "a..b" reads "a" and then "b" of the inner object,
  // giving 5.
  auto five = std::dynamic_pointer_cast<Number>(ObjCRuntimeSupport::value(object, "a..b"));
  ASSERT_TRUE(five);
  EXPECT_EQ(five->integerValue(), 5);
  EXPECT_EQ(ObjCRuntimeSupport::value(object, ".a."), inner);
  // Absence has several causes: no parts in "" and "..."; an undeclared name in "hinge" and "a.c";
  // a declared property without a value in "b"; and a number that has no "c" at the end of
  // "a.b.c".
  for (const char* absent : {"", "...", "hinge", "a.c", "b", "a.b.c"})
    EXPECT_EQ(ObjCRuntimeSupport::value(object, absent), nullptr) << absent;
  // A selector of the key's name answers as well as a property.
  thing->addMethod(NSSelectorFromString("hinge"), [](const Id&, Selector, std::span<const Value>) { return Value(2); },
                   "q16@0:8");
  // The method's 2 is returned and not the stored 1, and its scalar arrives wrapped as a Number.
  EXPECT_EQ(std::dynamic_pointer_cast<Number>(ObjCRuntimeSupport::value(object, "hinge"))->integerValue(), 2);
  EXPECT_EQ(ObjCRuntimeSupport::value(nullptr, "a"), nullptr);
}

TEST_F(LookupTest, TheFirstKeyGivingANumber) {
  thing->addProperty("isActive");
  thing->addProperty("active");
  object->setStoredValue("isActive", std::make_shared<Object>(thing));  // not a number
  object->setStoredValue("active", Number::make(1));
  // A value that is not a number does not end the search: "isActive" is passed over and "active"
  // decides.
  EXPECT_EQ(ObjCRuntimeSupport::boolFor(object, {"isActive", "active"}), true);
  object->setStoredValue("isActive", Number::make(0));
  // Zero is a number and so an answer; the search stops at "isActive" although "active" still
  // holds 1.
  EXPECT_EQ(ObjCRuntimeSupport::boolFor(object, {"isActive", "active"}), false);
  EXPECT_EQ(ObjCRuntimeSupport::boolFor(object, {"missing"}), std::nullopt);
  EXPECT_EQ(ObjCRuntimeSupport::boolFor(nullptr, {"active"}), std::nullopt);
}

TEST_F(LookupTest, ClassObjectsAndNewObjects) {
  // Class methods live on the metaclass. This one returns its receiver, so the expected object is
  // the class itself.
  thing->metaclass()->addMethod(NSSelectorFromString("shared"),
                                [](const Id& self, Selector, std::span<const Value>) { return Value(self); }, "@16@0:8");
  thing->metaclass()->addMethod(NSSelectorFromString("count"),
                                [](const Id&, Selector, std::span<const Value>) { return Value(3); }, "q16@0:8");
  EXPECT_EQ(ObjCRuntimeSupport::classObject("Thing", "shared"), thing);
  EXPECT_EQ(ObjCRuntimeSupport::classObject("Thing", "count"), nullptr);  // not an object
  EXPECT_EQ(ObjCRuntimeSupport::classObject("Thing", "missing"), nullptr);
  EXPECT_EQ(ObjCRuntimeSupport::classObject("Nothing", "shared"), nullptr);

  int made = 0;
  // The maker counts allocations, which shows whether a failed makeObject had already created
  // something.
  thing->setInstanceMaker([&made](ClassRef cls) -> Id {
    ++made;
    return std::make_shared<Object>(std::move(cls));
  });
  thing->addMethod(NSSelectorFromString("initWithPart:"),
                   [](const Id& self, Selector, std::span<const Value> args) {
                     self->setStoredValue("part", args[0].object());
                     return Value(self);
                   },
                   "@24@0:8@16");
  // The encoding promises an object but the method returns a scalar, so the caller must check the
  // value it really gets.
  thing->addMethod(NSSelectorFromString("initBroken:"),
                   [](const Id&, Selector, std::span<const Value>) { return Value(1); }, "@24@0:8@16");
  auto part = Number::make(4);
  Id fresh = ObjCRuntimeSupport::makeObject("Thing", "initWithPart:", Value(Id(part)));
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->storedValue("part"), part);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(ObjCRuntimeSupport::makeObject("Thing", "initBroken:", Value()), nullptr);  // a scalar
  // The object was allocated before its initialiser ran, so the count rises although the caller
  // receives null. With an unknown selector or class the count stays at 2, so those are checked
  // before allocating.
  EXPECT_EQ(made, 2);
  EXPECT_EQ(ObjCRuntimeSupport::makeObject("Thing", "initWithNothing:", Value()), nullptr);
  EXPECT_EQ(ObjCRuntimeSupport::makeObject("Nothing", "init", Value()), nullptr);
  EXPECT_EQ(made, 2);  // nothing allocated for those
}

TEST_F(LookupTest, NamesInTheRuntimesOrder) {
  for (const char* name : {"hingeState", "setHINGE:", "reserved", "other"})
    thing->addMethod(NSSelectorFromString(name), [](const Id&, Selector, std::span<const Value>) { return Value(); }, "");
  auto sub = platform::ObjectRuntime::instance().registerClass("SubThing", thing);
  sub->addMethod(NSSelectorFromString("subHinge"), [](const Id&, Selector, std::span<const Value>) { return Value(); }, "");
  thing->addProperty("zeta");
  thing->addProperty("alpha");
  // The search ignores case: "Hinge" matches both "hingeState" and "setHINGE:", listed in the
  // order they were added.
  EXPECT_EQ(ObjCRuntimeSupport::discoverSelectors(thing.get(), "Hinge"),
            (std::vector<std::string>{"hingeState", "setHINGE:"}));
  // Only the class's own methods are searched; the two matches inherited from "Thing" are left
  // out, and the same holds for properties below.
  EXPECT_EQ(ObjCRuntimeSupport::discoverSelectors(sub.get(), "hinge"), (std::vector<std::string>{"subHinge"}));
  EXPECT_TRUE(ObjCRuntimeSupport::discoverSelectors(nullptr, "hinge").empty());
  EXPECT_EQ(ObjCRuntimeSupport::propertyNames(thing.get()), (std::vector<std::string>{"zeta", "alpha"}));
  EXPECT_TRUE(ObjCRuntimeSupport::propertyNames(sub.get()).empty());
}

}  // namespace
}  // namespace foldable::native::testing
