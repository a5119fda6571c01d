#include "tessarin/widgets/navigation_layout.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/errors.h"
#include "core/json.h"
#include "platform/channels.h"
#include "runtime/future_utils.h"
#include "runtime/scope.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/media_query.h"

namespace tessarin {
namespace {

std::set<NavigationLayout*>& listening() {
  static std::set<NavigationLayout*> s;
  return s;
}

platform::MethodChannel channel() { return platform::MethodChannel(NavigationLayout::kChannel); }

double number(const core::Json& map, const char* key) {
  auto it = map.find(key);
  if (it == map.end() || !it->is_number()) throw core::FormatError(std::string("barRect.") + key + " is not a number");
  return it->get<double>();
}

}  // namespace

// The host's pushes reach every listening layout.
struct NavigationLayoutPushes {
  static void install() {
    channel().setMethodCallHandler([](const platform::MethodCall& call) -> runtime::Future<core::Json> {
      if (call.method() == "navigationLayoutChanged") {
        auto geometry = NavigationGeometry::fromMessage(call.arguments());
        std::vector<NavigationLayout*> copy(listening().begin(), listening().end());
        for (auto* layout : copy) {
          ++layout->requestCount_;
          if (!layout->disposed_) layout->update(geometry);
        }
      }
      return runtime::Future<core::Json>::value(core::Json());
    });
  }
  static void remove() { channel().setMethodCallHandler(nullptr); }
};

std::string toString(NavigationEdge edge) {
  switch (edge) {
    case NavigationEdge::left: return "NavigationEdge.left";
    case NavigationEdge::right: return "NavigationEdge.right";
    case NavigationEdge::bottom: break;
  }
  return "NavigationEdge.bottom";
}

NavigationGeometry NavigationGeometry::fromMessage(const core::Json& message) {
  NavigationGeometry g;
  if (!message.is_object()) return g;
  auto edge = message.find("edge");
  if (edge != message.end() && edge->is_string()) {
    if (*edge == "left") g.edge = NavigationEdge::left;
    if (*edge == "right") g.edge = NavigationEdge::right;
  }
  auto rect = message.find("barRect");
  if (rect != message.end() && rect->is_object()) {
    g.barRect = ui::Rect::fromLTWH(number(*rect, "x"), number(*rect, "y"), number(*rect, "width"),
                                   number(*rect, "height"));
  }
  auto w = message.find("viewWidth"), h = message.find("viewHeight");
  if (w != message.end() && h != message.end() && w->is_number() && h->is_number())
    g.viewSize = ui::Size(w->get<double>(), h->get<double>());
  return g;
}

NavigationRegions NavigationGeometry::resolve(const ui::MediaQueryData& metrics) const {
  double W = metrics.size.width, H = metrics.size.height;
  const ui::EdgeInsets& p = metrics.padding;
  bool trusted = viewSize && std::abs(viewSize->width - W) < 0.5 && std::abs(viewSize->height - H) < 0.5;
  double sideInset = edge == NavigationEdge::left ? p.left : p.right;
  double railWidth = std::max(80.0, sideInset);
  double top = p.top, bottom = top + std::max(0.0, H - p.top - p.bottom);
  ui::Rect rail = edge == NavigationEdge::left ? ui::Rect::fromLTRB(0, top, railWidth, bottom)
                                               : ui::Rect::fromLTRB(W - railWidth, top, W, bottom);
  if (trusted && barRect && barRect->left < barRect->right && barRect->top < barRect->bottom) rail = *barRect;
  rail = ui::Rect::fromLTRB(std::clamp(rail.left, 0.0, W), std::clamp(rail.top, 0.0, H), std::clamp(rail.right, 0.0, W),
                            std::clamp(rail.bottom, 0.0, H));
  ui::EdgeInsets insets = p;
  if (edge == NavigationEdge::left) insets.left = std::max(p.left, rail.right);
  if (edge == NavigationEdge::right) insets.right = std::max(p.right, W - rail.left);
  return {rail, insets};
}

NavigationLayout::NavigationLayout() = default;

NavigationLayout::~NavigationLayout() {
  if (!disposed_) dispose();
}

size_t NavigationLayout::listeningCount() { return listening().size(); }

void NavigationLayout::start() {
  if (started_ || disposed_) return;
  started_ = true;
  if (auto* b = ui::Binding::maybeInstance()) {
    b->addObserver(this);
    lastMetrics_ = Metrics{b->view().physicalSize(), b->view().viewPadding};
  }
  if (listening().empty()) NavigationLayoutPushes::install();
  listening().insert(this);
  refresh();
}

void NavigationLayout::dispose() {
  if (disposed_) return;
  disposed_ = true;
  if (started_) {
    if (auto* b = ui::Binding::maybeInstance()) b->removeObserver(this);
    listening().erase(this);
    if (listening().empty()) NavigationLayoutPushes::remove();
  }
  ChangeNotifier::dispose();
}

void NavigationLayout::refresh() { runtime::unawaited(fetch(++requestCount_), "navigation layout"); }

runtime::Future<void> NavigationLayout::fetch(int64_t generation) {
  // The notifier's scope ends at dispose(), which the destructor runs too.
  std::weak_ptr<void> alive = scope().token();
  core::Json answer;
  try {
    answer = co_await channel().invokeMethod("getNavigationLayout");
  } catch (const platform::MissingPluginException&) {
    co_return;
  } catch (const platform::PlatformException&) {
    co_return;
  }
  if (alive.expired() || requestCount_ != generation) co_return;
  update(NavigationGeometry::fromMessage(answer));
}

void NavigationLayout::update(NavigationGeometry geometry) {
  if (geometry == geometry_) return;
  geometry_ = std::move(geometry);
  notifyListeners();
}

void NavigationLayout::didChangeMetrics() {
  auto* b = ui::Binding::maybeInstance();
  if (!b || disposed_) return;
  Metrics m{b->view().physicalSize(), b->view().viewPadding};
  if (lastMetrics_ == m) return;
  lastMetrics_ = m;
  refresh();
}

void NavigationLayout::didChangeAppLifecycleState(ui::AppLifecycleState state) {
  if (state == ui::AppLifecycleState::resumed && !disposed_) refresh();
}

namespace {

class NavigationGeometryData : public ui::InheritedWidget {
 public:
  NavigationGeometryData(NavigationGeometry geometry, ui::WidgetPtr child)
      : InheritedWidget(std::move(child)), geometry(std::move(geometry)) {}
  NavigationGeometry geometry;
  bool updateShouldNotify(const ui::InheritedWidget& old) const override {
    return static_cast<const NavigationGeometryData&>(old).geometry != geometry;
  }
};

class NavigationLayoutScopeState : public ui::State<NavigationLayoutScope> {
 public:
  std::unique_ptr<NavigationLayout> layout;
  runtime::ChangeNotifier::ListenerId listener = 0;

  void ensureLayout() {
    if (layout) return;
    layout = std::make_unique<NavigationLayout>();
    listener = layout->addListener([this] {
      if (mounted()) setState();
    });
    layout->start();
  }
  void initState() override { ensureLayout(); }
  void didUpdateWidget(const NavigationLayoutScope&) override { ensureLayout(); }
  void dispose() override {
    if (layout) layout->dispose();
  }
  ui::WidgetPtr build(ui::BuildContext&) override {
    return NavigationGeometryData(layout ? layout->value() : NavigationGeometry{}, widget().child);
  }
};

}  // namespace

std::unique_ptr<ui::StateBase> NavigationLayoutScope::createState() const {
  return std::make_unique<NavigationLayoutScopeState>();
}

NavigationGeometry NavigationLayoutScope::of(ui::BuildContext& context) {
  const auto* data = context.dependOnInheritedWidgetOfExactType<NavigationGeometryData>();
  return data ? data->geometry : NavigationGeometry{};
}

}  // namespace tessarin
