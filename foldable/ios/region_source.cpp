/*
 * Reads a view's reserved regions and reduces a list of them to a comparable text. The run-time
 * source looks up the selector and the two kind objects once, asks the view for each kind in turn,
 * and joins the results with divisions first. The layout observer is a view that reports each of
 * its layout passes through a callback, giving its owner a moment to read the regions again.
 */
#include "foldable/ios/region_source.h"

#include <charconv>

#include "foldable/ios/native_classes.h"
#include "foldable/ios/objc_runtime_support.h"
#include "foldable/ios/raw_values.h"

namespace foldable::native {

using namespace platform::objc;

namespace {

constexpr RawValues<FoldableRegionKind, 3> kKindRaw{{"division", "occlusion", "unknown"}};

// The shortest text that reads back as `v`, with at least one decimal place: 390.0, 0.5, 1e+20.
void appendNumber(std::string& out, double v) {
  // The shortest form of a double needs at most 24 characters, so the conversion always fits.
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  std::string_view text(buf, size_t(end - buf));
  out += text;
  // "390" gains ".0", while "0.5" and "1e+20" stay as they are; the "n" also leaves "inf" and
  // "nan" alone.
  if (text.find_first_of(".eEn") == std::string_view::npos) out += ".0";
}

}  // namespace

std::string_view rawValue(FoldableRegionKind kind) { return kKindRaw.of(kind); }

std::optional<FoldableRegionKind> foldableRegionKind(std::string_view raw) { return kKindRaw.from(raw); }

// One active division gives, for example, "division:true:(0.0, 390.0, 800.0, 20.0)", and further
// regions follow after "|". Order counts: the same regions in another order give a different text.
std::string regionSignature(const std::vector<FoldableRegion>& regions) {
  std::string out;
  for (size_t i = 0; i < regions.size(); ++i) {
    const auto& r = regions[i];
    if (i) out += '|';
    out += rawValue(r.kind);
    out += r.isActive ? ":true:(" : ":false:(";
    appendNumber(out, r.frame.x);
    out += ", ";
    appendNumber(out, r.frame.y);
    out += ", ";
    appendNumber(out, r.frame.width);
    out += ", ";
    appendNumber(out, r.frame.height);
    out += ')';
  }
  return out;
}

std::vector<FoldableRegion> RuntimeRegionSource::regions(const std::shared_ptr<platform::uikit::View>& view) {
  // Only a successful lookup is kept, here and for the kinds below, so whatever was absent is
  // looked up again on the next call.
  if (!resolvedSelector_) {
    Selector selector = NSSelectorFromString("reservedRegionsOfKind:options:");
    ClassRef uiView = NSClassFromString("UIView");
    if (!uiView || !instancesRespondToSelector(*uiView, selector)) return {};
    resolvedSelector_ = selector;
  }
  std::vector<FoldableRegion> out;
  if (!divisionKind_) divisionKind_ = ObjCRuntimeSupport::classObject("UIViewReservedRegionKind", "divisionRegionKind");
  if (divisionKind_) out = read(view, *resolvedSelector_, divisionKind_, 1, FoldableRegionKind::division);
  if (!occlusionKind_) occlusionKind_ = ObjCRuntimeSupport::classObject("UIViewReservedRegionKind", "occlusionRegionKind");
  // Without the occlusion kind, the divisions already read are still returned.
  if (!occlusionKind_) return out;
  auto occlusion = read(view, *resolvedSelector_, occlusionKind_, 0, FoldableRegionKind::occlusion);
  out.insert(out.end(), occlusion.begin(), occlusion.end());
  return out;
}

std::vector<FoldableRegion> RuntimeRegionSource::read(const std::shared_ptr<platform::uikit::View>& view, Selector selector,
                                                      const Id& kind, unsigned options, FoldableRegionKind reportAs) const {
  // The selector was tested on UIView; this tests the actual object, and also covers a null view.
  if (!view || !respondsToSelector(view, selector)) return {};
  Imp imp = class_getMethodImplementation(object_getClass(view).get(), selector);
  if (!imp) return {};
  Value args[] = {Value(kind), Value(double(options))};
  auto list = std::dynamic_pointer_cast<Array>(imp(view, selector, args).object());
  if (!list) return {};
  for (const auto& item : list->items()) {
    // One null entry discards the whole list, whereas an item without a readable frame is merely
    // skipped below.
    if (!item) return {};  // a list of objects, or nothing
  }
  std::vector<FoldableRegion> out;
  for (const auto& item : list->items()) {
    static const Selector kFrame = NSSelectorFromString("frame");
    if (!class_getProperty(object_getClass(item).get(), "frame") && !respondsToSelector(item, kFrame)) continue;
    auto frame = std::dynamic_pointer_cast<BoxedRect>(valueForKey(item, "frame"));
    if (!frame) continue;
    Rect rect = frame->rectValue();
    // The item's own flag wins; only when neither key gives a number does the size decide, so a
    // frame of 800 by 0 counts as inactive.
    bool active = ObjCRuntimeSupport::boolFor(item, {"isActive", "active"}).value_or(rect.width > 0 && rect.height > 0);
    out.push_back({reportAs, rect, active});
  }
  return out;
}

RegionLayoutObserver::RegionLayoutObserver(ClassRef cls, Rect frame) : platform::uikit::View(std::move(cls), frame) {}

std::shared_ptr<RegionLayoutObserver> RegionLayoutObserver::make(Rect frame) {
  auto cls = nativeClass("RegionLayoutObserver", "UIView");
  return std::make_shared<RegionLayoutObserver>(std::move(cls), frame);
}

// The base class lays out first, so the callback runs after that work, and it receives the
// observer itself, not the host view.
void RegionLayoutObserver::layoutSubviews() {
  platform::uikit::View::layoutSubviews();
  if (onLayout) onLayout(std::static_pointer_cast<platform::uikit::View>(shared_from_this()));
}

}  // namespace foldable::native

