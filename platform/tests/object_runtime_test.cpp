// The toolkit's object runtime and views as plug-ins reach them, the plug-in registrar, and the
// host's hinge and region interfaces.
#include <gtest/gtest.h>

#include "core/errors.h"
#include "core/json.h"
#include "platform/app_lifecycle.h"
#include "platform/channel_registry.h"
#include "platform/foldable_host.h"
#include "platform/object_runtime.h"
#include "platform/object_views.h"
#include "platform/plugin_registrar.h"
#include "runtime/loop.h"

namespace platform {
namespace {

using namespace objc;

// Makes a method body that ignores its receiver, selector and arguments and returns v, so that a
// test can tell from the value alone which implementation answered: a 3 from zeta means the second
// zeta is in force.
Imp giving(Value v) {
  return [v](const Id&, Selector, std::span<const Value>) { return v; };
}

class ObjectRuntimeTest : public ::testing::Test {
 protected:
  // The application, the class table, the channels and the lifecycle are shared by the whole
  // process. Without these resets a class left by one test would make the next registration of its
  // name throw. The loop runs last to drain what the test or the resets left queued.
  void TearDown() override {
    uikit::Application::resetForTesting();
    ObjectRuntime::instance().reset();
    ChannelRegistry::instance().reset();
    AppLifecycle::instance().reset();
    loop.runUntilIdle();
  }
  runtime::TestLoop loop;
  ObjectRuntime& rt = ObjectRuntime::instance();
};

TEST_F(ObjectRuntimeTest, ClassesMethodsPropertiesAndProtocols) {
  auto root = rt.requireClass("NSObject");
  auto base = rt.registerClass("Base", root);
  auto sub = rt.registerClass("Sub", base);
  // A taken name throws; it does not quietly replace the class.
  EXPECT_THROW(rt.registerClass("Sub", base), core::StateError);
  EXPECT_EQ(NSClassFromString("Sub"), sub);
  EXPECT_EQ(NSClassFromString("Nope"), nullptr);
  EXPECT_EQ(object_getClass(sub), sub->metaclass());
  EXPECT_TRUE(sub->metaclass()->isMetaclass());

  base->addMethod(NSSelectorFromString("zeta"), giving(1), "q16@0:8");
  base->addMethod(NSSelectorFromString("alpha"), giving(2), "q16@0:8");
  base->addMethod(NSSelectorFromString("zeta"), giving(3), "q16@0:8");  // replaced in place
  base->metaclass()->addMethod(NSSelectorFromString("shared"), giving(7), "q16@0:8");
  base->addProperty("p2");
  sub->addProperty("p1");
  std::vector<std::string> names;
  for (const auto& m : class_copyMethodList(base.get())) names.push_back(method_getName(m).name());
  // The list follows the order of first adding. zeta, alpha, zeta gives two entries with zeta
  // still in front, since the second zeta changed the implementation and not the place.
  EXPECT_EQ(names, (std::vector<std::string>{"zeta", "alpha"}));
  EXPECT_TRUE(class_copyMethodList(sub.get()).empty());  // own methods only
  EXPECT_TRUE(class_respondsToSelector(sub.get(), NSSelectorFromString("zeta")));
  // The lookup climbs from Sub to Base and finds the replacement, so the answer is 3 and not 1.
  EXPECT_EQ(class_getMethodImplementation(sub.get(), NSSelectorFromString("zeta"))({}, {}, {}).scalar(), 3);
  // An unknown selector gives an implementation that tests false, so a caller has to check it
  // before calling.
  EXPECT_FALSE(class_getMethodImplementation(sub.get(), NSSelectorFromString("nope")));
  // Class methods come by the metaclass and are inherited by the subclass's.
  EXPECT_TRUE(respondsToSelector(sub, NSSelectorFromString("shared")));
  // shared was added to the metaclass, so the class object answers it and its instances do not.
  EXPECT_FALSE(instancesRespondToSelector(*sub, NSSelectorFromString("shared")));
  EXPECT_TRUE(class_respondsToSelector(object_getClass(sub).get(), NSSelectorFromString("alloc")));
  EXPECT_NE(class_getProperty(sub.get(), "p2"), nullptr);  // inherited
  ASSERT_EQ(class_copyPropertyList(sub.get()).size(), 1u);  // own
  EXPECT_EQ(property_getName(class_copyPropertyList(sub.get())[0]), "p1");

  auto outer = rt.registerProtocol("Outer");
  auto inner = rt.registerProtocol("Inner");
  outer->addProtocol(inner);
  base->addProtocol(outer);
  EXPECT_TRUE(class_conformsToProtocol(sub.get(), inner.get()));  // through the superclass and adoption
  EXPECT_FALSE(class_conformsToProtocol(root.get(), inner.get()));
  // Conformance is searched upwards, but the list holds what a class adopted itself: Sub conforms
  // to Inner and still lists nothing.
  EXPECT_TRUE(class_copyProtocolList(sub.get()).empty());
  inner->addMethodDescription(NSSelectorFromString("opt:"), "v24@0:8@16", false);
  inner->addMethodDescription(NSSelectorFromString("req"), "v16@0:8", true);
  // The flags ask for required and for instance methods, in that order. req was added as required
  // and is the one match, opt: was not. The next query asks for class methods, and neither
  // description is one.
  EXPECT_EQ(protocol_copyMethodDescriptionList(inner.get(), true, true).size(), 1u);
  EXPECT_TRUE(protocol_copyMethodDescriptionList(inner.get(), true, false).empty());

  // A reset goes back to the base classes; objects keep their classes.
  auto kept = std::make_shared<Object>(sub);
  rt.reset();
  EXPECT_EQ(NSClassFromString("Sub"), nullptr);
  EXPECT_NE(NSClassFromString("UIView"), nullptr);
  EXPECT_EQ(kept->isa()->name(), "Sub");
}

TEST_F(ObjectRuntimeTest, MessagesAndKeyReads) {
  auto cls = rt.registerClass("Thing", rt.requireClass("NSObject"));
  cls->addMethod(NSSelectorFromString("count"), giving(7), "q16@0:8");
  cls->addMethod(NSSelectorFromString("nothing"), giving(nullptr), "@16@0:8");
  // alloc goes to the class object, init to the instance that alloc returned, and what init
  // returns is the object to keep.
  Id made = msgSend(msgSend(cls, NSSelectorFromString("alloc")).object(), NSSelectorFromString("init")).object();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->isa(), cls);
  made->setStoredValue("name", Number::make(2));
  made->setStoredValue("count", Number::make(99));  // the getter wins
  // The getter returns the plain scalar 7, and the key read hands it back boxed as a Number. The
  // cast would give null for an object of another class.
  auto count = std::dynamic_pointer_cast<Number>(valueForKey(made, "count"));
  ASSERT_TRUE(count);
  EXPECT_EQ(count->integerValue(), 7);
  EXPECT_EQ(std::dynamic_pointer_cast<Number>(valueForKey(made, "name"))->doubleValue(), 2);
  // A getter that returns null and a key that nothing answers look alike to the caller: both read
  // as null.
  EXPECT_EQ(valueForKey(made, "nothing"), nullptr);
  EXPECT_EQ(valueForKey(made, "absent"), nullptr);
  made->setStoredValue("name", nullptr);
  EXPECT_EQ(valueForKey(made, "name"), nullptr);
  // Unlike a key read, a message that no class in the chain implements throws.
  EXPECT_THROW(msgSend(made, NSSelectorFromString("fly")), core::StateError);
  // Selectors are equal when their text is, even if it was put together at run time. An empty name
  // gives a selector that tests false.
  EXPECT_EQ(NSSelectorFromString("fly"), NSSelectorFromString(std::string("fl") + "y"));
  EXPECT_FALSE(NSSelectorFromString(""));
  // Conversion to an integer cuts towards zero, so -2.9 gives -2 and not -3. A value out of range
  // is clamped, where a plain cast of 1e300 would be undefined behaviour.
  EXPECT_EQ(Number::make(-2.9)->integerValue(), -2);
  EXPECT_EQ(Number::make(1e300)->integerValue(), INT64_MAX);
  // made is the last strong reference here, so the expiry also shows that neither the runtime nor
  // the messages sent above kept hold of the object.
  WeakId weak = made;
  made.reset();
  EXPECT_TRUE(weak.expired());
}

TEST_F(ObjectRuntimeTest, ViewsResizeAndLayOutOncePerTurn) {
  // Counts layout passes, which tells requests merged into one pass from requests that ran one by
  // one.
  struct Counting : uikit::View {
    using uikit::View::View;
    int passes = 0;
    void layoutSubviews() override { ++passes; }
  };
  auto app = uikit::Application::shared();
  auto scene = uikit::WindowScene::make();
  auto window = uikit::Window::make({0, 0, 393, 852});
  window->setTraitOverride(uikit::TraitCollection{uikit::SizeClass::compact, uikit::SizeClass::regular});
  scene->addWindow(window);
  app->connectScene(scene);
  auto root = uikit::View::make();
  window->setRootViewController(uikit::ViewController::make(root));
  // root was made without a frame; becoming the root view gave it the size of the window.
  EXPECT_EQ(root->frame(), (Rect{0, 0, 393, 852}));
  // Traits come down from the window a view is in. A view in no window reads a default collection.
  EXPECT_EQ(root->traitCollection().horizontalSizeClass, uikit::SizeClass::compact);
  EXPECT_EQ(uikit::View::make()->traitCollection(), uikit::TraitCollection{});

  auto watcher = std::make_shared<Counting>(rt.requireClass("UIView"), Rect{0, 0, 393, 852});
  watcher->setAutoresizingMask(uikit::flexibleWidth | uikit::flexibleHeight);
  auto fixed = uikit::View::make({10, 10, 50, 50});
  root->addSubview(fixed);
  root->insertSubview(watcher, 0);
  EXPECT_EQ(root->subviews().front(), watcher);
  EXPECT_EQ(watcher->window(), window);
  loop.runUntilIdle();
  EXPECT_EQ(watcher->passes, 1);
  loop.runUntilIdle();
  EXPECT_EQ(watcher->passes, 1);  // nothing changed

  // root follows the window, and the watcher, flexible in width and height, follows root from 393
  // by 852 to 852 by 393. fixed was given no mask and keeps its frame.
  window->setFrame({0, 0, 852, 393});
  watcher->setNeedsLayout();
  loop.runUntilIdle();
  EXPECT_EQ(watcher->passes, 2);  // one pass for both requests
  EXPECT_EQ(watcher->frame(), (Rect{0, 0, 852, 393}));
  EXPECT_EQ(fixed->frame(), (Rect{10, 10, 50, 50}));

  // An interaction hears of its view.
  auto icls = rt.registerClass("Interaction", rt.requireClass("NSObject"));
  std::vector<std::string> heard;
  // args holds the declared arguments without the receiver and the selector, so the view is
  // args[0].
  icls->addMethod(NSSelectorFromString("didMoveToView:"), [&](const Id&, Selector cmd, std::span<const Value> args) {
    heard.push_back(cmd.name() + (args[0].object() == root ? " root" : " ?"));
    return Value();
  }, "v24@0:8@16");
  auto interaction = std::make_shared<Object>(icls);
  root->addInteraction(interaction);
  // Adding the same interaction again changes nothing: one entry stays and didMoveToView: is not
  // sent a second time.
  root->addInteraction(interaction);
  EXPECT_EQ(root->interactions().size(), 1u);
  EXPECT_EQ(heard, (std::vector<std::string>{"didMoveToView: root"}));

  // The local pointer keeps the watcher alive once root has let go of it, so its superview can
  // still be asked for.
  watcher->removeFromSuperview();
  EXPECT_EQ(root->subviews().size(), 1u);
  EXPECT_EQ(watcher->superview(), nullptr);
}

TEST_F(ObjectRuntimeTest, TheRegistrarAnswersOnceAndLetsGo) {
  // One object is both the method delegate and the application delegate, so its expiry at the end
  // shows that neither registration still holds it.
  struct Echo : MethodCallDelegate, ApplicationDelegate {
    int active = 0;
    void handle(const MethodCall& call, MethodResult result) override {
      if (call.method() == "echo") {
        result.success(call.arguments());
        result.success("twice");  // ignored
      } else if (call.method() == "fail") {
        result.error("bad", "no");
      } else {
        result.notImplemented();
      }
    }
    void applicationDidBecomeActive(const std::shared_ptr<uikit::Application>&) override { ++active; }
  };
  auto registrar = std::make_unique<PluginRegistrar>();
  auto echo = std::make_shared<Echo>();
  registrar->addMethodCallDelegate(echo, PluginMethodChannel("echo/methods", registrar->messenger()));
  registrar->addApplicationDelegate(echo);
  MethodChannel channel("echo/methods");
  auto a = channel.invokeMethod("echo", core::Json{{"x", 1}});
  auto b = channel.invokeMethod("fail");
  auto c = channel.invokeMethod("other");
  loop.runUntilIdle();
  // The first answer stands, so a holds the echoed arguments and not "twice". An error reply
  // leaves get() as a PlatformException, an unimplemented method as a MissingPluginException.
  EXPECT_EQ(a.get(), (core::Json{{"x", 1}}));
  EXPECT_THROW(b.get(), PlatformException);
  EXPECT_THROW(c.get(), MissingPluginException);

  AppLifecycle::instance().setState(AppLifecycleState::resumed);
  AppLifecycle::instance().setState(AppLifecycleState::inactive);
  AppLifecycle::instance().setState(AppLifecycleState::resumed);
  // Two entries into resumed make two calls. The step to inactive between them adds none of its
  // own.
  EXPECT_EQ(echo->active, 2);

  std::weak_ptr<Echo> weak = echo;
  echo.reset();
  registrar.reset();
  EXPECT_TRUE(weak.expired());
  // The registrar took its channel handler with it, so the call that was answered before now fails
  // as a missing plug-in and does not reach a destroyed delegate.
  auto d = channel.invokeMethod("echo");
  loop.runUntilIdle();
  EXPECT_THROW(d.get(), MissingPluginException);
  AppLifecycle::instance().setState(AppLifecycleState::paused);
  AppLifecycle::instance().setState(AppLifecycleState::resumed);  // nobody left to hear it
}

TEST_F(ObjectRuntimeTest, TheHostsHingeAndRegions) {
  FoldableHost host;
  host.install();
  // Registering a class name twice throws, so a second install must not simply repeat the first.
  host.install();  // harmless
  auto hinge = NSClassFromString("UIHingeInteraction");
  ASSERT_TRUE(hinge);
  EXPECT_TRUE(class_conformsToProtocol(hinge.get(), NSProtocolFromString("UIInteraction").get()));
  // The protocol is listed on the class itself, so the conformance is its own and not inherited.
  EXPECT_EQ(hinge->protocols().size(), 1u);

  std::vector<Id> updates;
  // The update is the second argument. Keeping its Id lets the test read it after the sends are
  // over.
  auto handler = Block::make([&](std::span<const Value> args) {
    updates.push_back(args[1].object());
    return Value();
  });
  // Arguments travel as a span, which owns nothing, so the single Value needs a name and has to
  // outlive the call.
  Value arg{Id(handler)};
  Selector init = NSSelectorFromString("initWithUpdateHandler:");
  Id interaction = msgSend(msgSend(hinge, NSSelectorFromString("alloc")).object(), init, std::span(&arg, 1)).object();
  ASSERT_TRUE(interaction);
  // An update sent now is dropped and not saved up for later: the three sends after the
  // interaction is on a view give exactly three entries.
  host.sendHingeUpdate(2, 1.0);
  EXPECT_TRUE(updates.empty());  // not on a view yet
  auto view = uikit::View::make({0, 0, 100, 100});
  view->addInteraction(interaction);
  EXPECT_EQ(host.attachedInteractionCount(), 1u);
  host.sendHingeUpdate(2, 1.0);
  host.sendHingeUpdate(3, std::nullopt);
  host.sendNoHinge();
  ASSERT_EQ(updates.size(), 3u);
  // The sends give three shapes of update: a hinge with status and angle, a hinge whose angle
  // reads as null, and no hinge at all. Whoever reads the angle has to allow for the last two.
  Id first = valueForKey(updates[0], "hinge");
  EXPECT_EQ(std::dynamic_pointer_cast<Number>(valueForKey(first, "status"))->integerValue(), 2);
  EXPECT_EQ(std::dynamic_pointer_cast<Number>(valueForKey(first, "angle"))->doubleValue(), 1.0);
  EXPECT_EQ(valueForKey(valueForKey(updates[1], "hinge"), "angle"), nullptr);
  EXPECT_EQ(valueForKey(updates[2], "hinge"), nullptr);

  // The two regions differ in kind, flag and frame, so a returned region shows which one it came
  // from.
  host.setRegions({{FoldableHost::Region::Kind::occlusion, false, {1, 2, 3, 4}},
                   {FoldableHost::Region::Kind::division, true, {0, 400, 390, 20}}});
  auto kinds = NSClassFromString("UIViewReservedRegionKind");
  // The kind is an object obtained from a class method. It matches one of the two regions, the
  // division, as the frame at y 400 and the active flag confirm.
  Value args[] = {msgSend(kinds, NSSelectorFromString("divisionRegionKind")), Value(1)};
  auto list = std::dynamic_pointer_cast<Array>(
      msgSend(view, NSSelectorFromString("reservedRegionsOfKind:options:"), args).object());
  ASSERT_TRUE(list);
  ASSERT_EQ(list->items().size(), 1u);
  EXPECT_EQ(std::dynamic_pointer_cast<BoxedRect>(valueForKey(list->items()[0], "frame"))->rectValue(),
            (Rect{0, 400, 390, 20}));
  EXPECT_TRUE(std::dynamic_pointer_cast<Number>(valueForKey(list->items()[0], "isActive"))->boolValue());
}

}  // namespace
}  // namespace platform
