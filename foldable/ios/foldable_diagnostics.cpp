/*
 * Asks the Objective-C runtime about a fixed set of class names and gathers the answers into one
 * JSON object. dump drives the work: it looks up each name, then has methodNames, protocolNames
 * and ObjCRuntimeSupport list what the class found has. A name that is not found keeps its key
 * with a null value, so dumps from different systems can be compared key by key.
 */
#include "foldable/ios/foldable_diagnostics.h"

#include "core/json.h"
#include "foldable/ios/foldable_source_factory.h"
#include "foldable/ios/objc_runtime_support.h"
#include "platform/object_views.h"

namespace foldable::native {

using namespace platform::objc;

std::vector<std::string> FoldableDiagnostics::methodNames(const Class* cls, bool classMethods) {
  // A class's class is its metaclass (object_getClass).
  const Class* from = classMethods && cls ? cls->metaclass().get() : cls;
  std::vector<std::string> names;
  // A null class ends here with an empty list, for instance and class methods alike.
  if (!from) return names;
  for (const auto& m : class_copyMethodList(from)) names.push_back(NSStringFromSelector(method_getName(m)));
  return names;
}

std::vector<std::string> FoldableDiagnostics::protocolNames(const Class* cls) {
  std::vector<std::string> names;
  for (const auto& p : class_copyProtocolList(cls)) names.push_back(protocol_getName(*p));
  return names;
}

std::vector<std::string> FoldableDiagnostics::protocolMethodNames(const Protocol* protocol) {
  std::vector<std::string> names;
  for (bool required : {true, false}) {
    // The runtime call answers for required or optional methods, one kind at a time, hence the two
    // passes. The last argument asks for instance methods, so a protocol's class methods are not
    // listed.
    for (const auto& d : protocol_copyMethodDescriptionList(protocol, required, true)) {
      if (!d.name) continue;
      names.push_back(NSStringFromSelector(d.name) + "  " + d.types);
    }
  }
  return names;
}

core::Json FoldableDiagnostics::dump() {
  auto device = platform::uikit::Device::current();
  core::Json out = {{"systemVersion", device->systemVersion()},
                    {"model", device->model()},
                    {"hingeApiPresent", FoldableSourceFactory::hingeInterfacePresent()},
                    {"regionApiPresent", FoldableSourceFactory::regionInterfacePresent()},
                    {"builtWithNativeApi", false}};
  core::Json classes = core::Json::object();
  for (std::string_view name : classesOfInterest) {
    // Classes and protocols are looked up separately in the runtime. A protocol's name can
    // therefore give null here while the same name, looked up as a protocol below, fills
    // delegateMethods.
    ClassRef cls = NSClassFromString(name);
    if (!cls) {
      classes[std::string(name)] = nullptr;
      continue;
    }
    const ClassRef& super = cls->superclass();
    // A root class shows the text "nil", not a JSON null, which is kept for a class that was not
    // found.
    classes[std::string(name)] = {{"superclass", super ? "Optional(" + super->name() + ")" : std::string("nil")},
                                  {"instanceMethods", methodNames(cls.get(), false)},
                                  {"classMethods", methodNames(cls.get(), true)},
                                  {"properties", ObjCRuntimeSupport::propertyNames(cls.get())},
                                  {"protocols", protocolNames(cls.get())}};
  }
  out["classes"] = std::move(classes);
  ClassRef view = NSClassFromString("UIView");
  ClassRef uiDevice = NSClassFromString("UIDevice");
  out["uiviewReservedSelectors"] = ObjCRuntimeSupport::discoverSelectors(view.get(), "reserved");
  out["uiviewHingeSelectors"] = ObjCRuntimeSupport::discoverSelectors(view.get(), "hinge");
  out["uidevicehingeSelectors"] = ObjCRuntimeSupport::discoverSelectors(uiDevice.get(), "hinge");
  ProtocolRef delegate = NSProtocolFromString("UIHingeInteractionDelegate");
  // Null means that the protocol is absent; an empty list means that it exists but no instance
  // methods were listed.
  out["delegateMethods"] = delegate ? core::Json(protocolMethodNames(delegate.get())) : core::Json(nullptr);
  return out;
}

}  // namespace foldable::native
