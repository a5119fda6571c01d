/*
 * Plays the native map behind the mosque pages and draws it from plain shapes. The registered
 * factory builds a view from its creation parameters; later channel calls change its state and ask
 * for a repaint. Painting, tapping and listing the controls all begin with the same placement
 * step, which turns that state and a size into markers, pills, label box and tap targets, so what
 * is drawn and what is touched agree. That step also stores the resulting rectangles in a
 * process-wide table by view id, where the lookup near the end finds them. Messages to the app are
 * journalled, when the journal is on, before they are sent.
 */
#include "host/masjid_map_host.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <optional>
#include <vector>

#include "core/date_time.h"
#include "core/json.h"
#include "platform/channel_registry.h"
#include "platform/channels.h"
#include "platform/json_lines_log.h"
#include "runtime/future_utils.h"
#include "runtime/lifetime.h"
#include "runtime/timer.h"
#include "ui/painting/canvas.h"
#include "ui/painting/text_layout.h"
#include "ui/widgets/platform_view.h"

namespace host {
namespace {

constexpr const char* kViewType = "com.zandrel.zandrel/masjid_map";

// The views' last layouts, by view id (what the layout tests read).
std::map<int, MasjidMapLayout>& layouts() {
  // Built on first use and shared by the process's views. An entry is written at the end of
  // arrange and erased by the view's destructor.
  static std::map<int, MasjidMapLayout> all;
  return all;
}

struct Place {
  double lat = 0, lng = 0;
  std::string name{}, address{};
};

// Nothing for an absent key, a null or a value of another type, so that the caller picks the
// fallback. The checks stand in this order so that j[key] is read only once the key is known to
// exist.
std::optional<double> number(const core::Json& j, const char* key) {
  if (!j.is_object() || !j.contains(key) || !j[key].is_number()) return std::nullopt;
  return j[key].get<double>();
}
// Only a JSON boolean counts: 1 or "true" gives the fallback.
bool flag(const core::Json& j, const char* key, bool fallback = false) {
  if (!j.is_object() || !j.contains(key) || !j[key].is_boolean()) return fallback;
  return j[key].get<bool>();
}
// An empty string that is present is kept; the fallback is for an absent key or another type.
std::string text(const core::Json& j, const char* key, std::string fallback = {}) {
  if (!j.is_object() || !j.contains(key) || !j[key].is_string()) return fallback;
  return j[key].get<std::string>();
}
// Keeps the low 32 bits of the integer, so a colour sent as a signed number works too: -1 becomes
// 0xFFFFFFFF. A fractional number is refused.
std::optional<ui::Color> colour(const core::Json& j, const char* key) {
  if (!j.is_object() || !j.contains(key) || !j[key].is_number_integer()) return std::nullopt;
  return ui::Color(uint32_t(j[key].get<int64_t>()));
}
// Both coordinates are required; a missing name or address is left empty.
std::optional<Place> placeOf(const core::Json& j) {
  auto lat = number(j, "lat"), lng = number(j, "lng");
  if (!lat || !lng) return std::nullopt;
  return Place{*lat, *lng, text(j, "name"), text(j, "address")};
}

// Great-circle distance by the haversine formula. One degree of latitude gives about 111.2 km. The
// min keeps rounding from pushing the argument of asin above 1 for nearly opposite points, which
// would give NaN.
double kilometres(double lat1, double lng1, double lat2, double lng2) {
  constexpr double r = 6371.0088, rad = std::numbers::pi / 180;
  double dLat = (lat2 - lat1) * rad, dLng = (lng2 - lng1) * rad;
  double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
             std::cos(lat1 * rad) * std::cos(lat2 * rad) * std::sin(dLng / 2) * std::sin(dLng / 2);
  return 2 * r * std::asin(std::min(1.0, std::sqrt(a)));
}

std::shared_ptr<const ui::Paragraph> line(const std::string& s, double size, ui::Color color, ui::FontWeight weight) {
  // Laid out without a width limit, so the text does not wrap and its maxIntrinsicWidth is the
  // natural width that arrange sizes a pill from.
  ui::TextStyle style{.color = color, .fontSize = size, .fontWeight = weight, .height = 1.2, .fontFamily = "Poppins"};
  // The map's own texts (a mosque's name and address, the times from the app's words) read in
  // the direction of their first strong character, as the phone's map lays its labels out.
  return ui::textLayoutEngine().layout({ui::TextRun{s, style}}, ui::ParagraphStyle{.directionFromText = true}, {},
                                       ui::kInfinity);
}

// A mosque's name over its pin: one line at most `width` wide, ended with an ellipsis when longer.
std::shared_ptr<const ui::Paragraph> nameLine(const std::string& s, ui::Color color, double width) {
  ui::TextStyle style{.color = color,
                      .fontSize = 12,
                      .fontWeight = ui::FontWeight::w600,
                      .height = 1.2,
                      .fontFamily = "Poppins"};
  // The width is held at 1 or more because a very narrow view would otherwise ask for a zero or
  // negative one.
  return ui::textLayoutEngine().layout(
      {ui::TextRun{s, style}},
      ui::ParagraphStyle{
          .maxLines = 1, .ellipsis = std::string("\u2026"), .softWrap = false, .directionFromText = true},
      {}, std::max(1.0, width));
}

// The fields fall into two groups: what the app has set, and what arrange derives from it
// (project_ and those after it). The derived ones hold only for the size last given to arrange, so
// call it before reading them.
class HostMasjidMap final : public ui::PlatformViewInstance {
 public:
  HostMasjidMap(int id, const core::Json& params, bool journal)
      : id_(id), channel_(std::string(kViewType) + "_" + std::to_string(id)), journal_(journal) {
    applyTheme(params);
    unitMin_ = text(params, "unitMin", "min");
    unitHr_ = text(params, "unitHr", "hr");
    walkLabel_ = text(params, "walkLabel", "{duration} walk");
    driveLabel_ = text(params, "driveLabel", "{duration} drive");
    directionsLabel_ = text(params, "directionsLabel", "Directions");
    if (auto m = placeOf(params)) mosque_ = m;
    focus_ = flag(params, "focus");
    // The user's position is taken here only; no later call on the channel changes it.
    if (auto lat = number(params, "userLat"), lng = number(params, "userLng"); lat && lng) user_ = Place{*lat, *lng};
    controlsTop_ = number(params, "controlsTopInset").value_or(12);
    controlsCentre_ = number(params, "controlsCenterY");
    directionsControl_ = flag(params, "showsDirectionsControl");
    if (auto lat = number(params, "frameLat"), lng = number(params, "frameLng"); lat && lng) frame_ = Place{*lat, *lng};
    record("create", params);
    // The handler holds a bare pointer to the view, so it checks this token first and does nothing
    // once the view's lifetime has ended. The app gets null back for every method, known or not.
    std::weak_ptr<void> alive = lifetime_.token();
    platform::ChannelRegistry::instance().setMethodHandler(
        channel_, platform::syncHandler([this, alive](const platform::MethodCall& call) -> core::Json {
          if (!alive.expired()) answer(call);
          return nullptr;
        }));
  }
  ~HostMasjidMap() override {
    layouts().erase(id_);
    // The drop timer's callback uses this view, so it must not outlive it.
    drops_.cancel();
    platform::ChannelRegistry::instance().setMethodHandler(channel_, nullptr);
  }

  void paint(ui::Canvas& canvas, ui::Size size) override;
  // The time pills and the directions control, each labelled for the screen reader (the control
  // by the system's own word, as a map's native control is).
  std::vector<ui::PlatformViewControl> controls(ui::Size size) override {
    // Places the parts first, so the rectangles handed out match this size even if nothing has
    // been painted yet.
    arrange(size);
    std::vector<ui::PlatformViewControl> out;
    std::weak_ptr<void> alive = lifetime_.token();
    for (const Pill& p : pills_) {
      // Copied into the callback because pills_ is rebuilt by the next arrange, while the callback
      // may be kept longer.
      const std::string mode = p.mode;
      out.push_back({p.rect, p.text, [this, alive, mode] {
                       if (!alive.expired()) tell("openDirections", {{"mode", mode}});
                     }});
    }
    if (control_) {
      out.push_back({*control_, directionsLabel_, [this, alive] {
                       // Sent without a "mode", which is how the app can tell the control from a
                       // time pill.
                       if (!alive.expired()) tell("openDirections", core::Json::object());
                     }});
    }
    return out;
  }
  void tap(ui::Offset p, ui::Size size) override {
    arrange(size);
    // The last placed is on top: pins before pills and the control.
    for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
      if (!it->first.contains(p)) continue;
      // Copied out of the list, so the running action does not depend on targets_ staying
      // unchanged.
      auto action = it->second;
      action();
      return;
    }
  }

 private:
  void record(const std::string& call, const core::Json& arguments) {
    if (!journal_) return;
    platform::JsonLinesLog::append("system", "masjid-map",
                                   {{"at", core::DateTime::now().toUtc().toIso8601String()},
                                    {"view", id_},
                                    {"call", call},
                                    {"arguments", arguments}});
  }
  void tell(const std::string& method, core::Json arguments) {
    // Journalled before the send, since the arguments are moved away by it. The "send " prefix
    // sets outgoing messages apart from the app's calls in the same log. The reply is not waited
    // for.
    record("send " + method, arguments);
    runtime::unawaited(platform::ChannelRegistry::instance().invokeOnApp(channel_, method, std::move(arguments)),
                       "mosque map");
  }

  void applyTheme(const core::Json& a) {
    // Replaces the whole theme: a key left out returns to its default instead of keeping its last
    // value. A setTheme with only "isNight" therefore removes the fade colour and puts the fade
    // height back to 120.
    night_ = flag(a, "isNight");
    fadeTo_ = colour(a, "fadeTo");
    fadeHeight_ = number(a, "fadeHeight").value_or(120);
    pillBackground_ = colour(a, "pillBackground").value_or(ui::Color(0xCCFFFFFF));
    pillForeground_ = colour(a, "pillForeground").value_or(ui::Color(0xFF00193E));
    pinColor_ = colour(a, "pinColor").value_or(ui::Color(0xFF062447));
    pinGlyph_ = colour(a, "pinGlyphColor");
  }

  // Applies one call from the app. A single mosque and a list of pins exclude each other, so
  // setting one clears the other. An unknown method changes nothing but still repaints.
  void answer(const platform::MethodCall& call) {
    const core::Json& a = call.arguments();
    record(call.method(), a);
    const std::string& m = call.method();
    if (m == "setTheme") {
      applyTheme(a);
    } else if (m == "setMosque") {
      if (auto p = placeOf(a)) {
        mosque_ = p;
        pins_.clear();
        route_ = flag(a, "showRoute");
      }
    } else if (m == "setMosques") {
      // Without a list the call is dropped whole: the earlier pins stay and no repaint is asked
      // for.
      if (!a.is_object() || !a.contains("mosques") || !a["mosques"].is_array()) return;
      pins_.clear();
      for (const auto& j : a["mosques"])
        if (auto p = placeOf(j)) pins_.push_back(*p);
      mosque_.reset();
      // Must follow the filling of pins_, whose size is the limit: with three pins an index of 7
      // becomes 2. The inner max keeps the upper bound at 0 for an empty list, as std::clamp needs
      // bounds in order.
      selected_ = std::clamp(int(number(a, "selected").value_or(0)), 0, std::max(0, int(pins_.size()) - 1));
      route_ = flag(a, "showRoute");
      dropPins(flag(a, "popIn"));
    } else if (m == "selectMosque") {
      if (auto i = number(a, "index")) selected_ = std::clamp(int(*i), 0, std::max(0, int(pins_.size()) - 1));
    } else if (m == "showRoute") {
      route_ = true;
    } else if (m == "clearMosque") {
      mosque_.reset();
      pins_.clear();
      dropped_ = 0;
      // Stops a pop-in under way, which would otherwise go on counting and reporting pins that are
      // gone.
      drops_.cancel();
      route_ = false;
    } else if (m == "reset") {
      // A fresh look at the mosque: nothing of ours moves the camera, so a redraw is all.
    } else if (m == "frame") {
      if (auto p = placeOf(a)) frame_ = p;
    } else if (m == "setTouchInsets") {
      // The whole view takes touches here.
    }
    markNeedsPaint();
  }

  // All at once, or one every 120 ms after a pop-in; each step told to the app.
  void dropPins(bool popIn) {
    // A new list ends the pop-in of the one before, so that two timers never count into dropped_
    // together.
    drops_.cancel();
    int total = int(pins_.size());
    // An empty list takes this path too, so the app still hears a "pinsDropped", with 0 of 0.
    if (!popIn || total == 0) {
      dropped_ = total;
      tell("pinsDropped", {{"count", total}, {"total", total}});
      return;
    }
    dropped_ = 0;
    // With three pins the app hears 1 of 3, 2 of 3 and 3 of 3 on successive ticks, and the timer
    // then cancels itself.
    drops_ = runtime::Timer::periodic(MasjidMapFigures::kPinDrop, [this, total](runtime::Timer& timer) {
      dropped_ = std::min(total, dropped_ + 1);
      tell("pinsDropped", {{"count", dropped_}, {"total", total}});
      markNeedsPaint();
      if (dropped_ >= total) timer.cancel();
    });
  }

  // The place that the times, the route and the name refer to: the single mosque if set, else the
  // selected pin. That pin counts even before it has dropped, so its times can show ahead of its
  // marker.
  std::optional<Place> target() const {
    if (mosque_) return mosque_;
    if (!pins_.empty()) return pins_[size_t(std::clamp(selected_, 0, int(pins_.size()) - 1))];
    return std::nullopt;
  }

  int id_;
  std::string channel_;
  bool journal_;
  runtime::Lifetime lifetime_;
  bool night_ = false;
  std::optional<ui::Color> fadeTo_;
  double fadeHeight_ = 120;
  ui::Color pillBackground_{0xCCFFFFFF}, pillForeground_{0xFF00193E}, pinColor_{0xFF062447};
  std::optional<ui::Color> pinGlyph_;
  std::string unitMin_, unitHr_, walkLabel_, driveLabel_, directionsLabel_;
  std::optional<Place> mosque_, user_, frame_;
  std::vector<Place> pins_;
  // dropped_ is how many entries of pins_ are shown, counted from the front.
  int selected_ = 0, dropped_ = 0;
  bool route_ = false, focus_ = false, directionsControl_ = false;
  double controlsTop_ = 12;
  // When set, this centre line decides where the controls stand and controlsTop_ is not used.
  std::optional<double> controlsCentre_;
  runtime::Timer drops_;
  // Where everything stands for a size (arrange), shared by painting and taps.
  void arrange(ui::Size size);
  struct Marker {
    ui::Offset at;
    bool selected;
  };
  struct Pill {
    ui::Rect rect;
    std::shared_ptr<const ui::Paragraph> label;
    std::string text, mode;
  };
  // Maps a place to view coordinates. Assigned by arrange, and empty before its first run.
  std::function<ui::Offset(const Place&)> project_;
  std::vector<Marker> markers_;
  std::vector<Pill> pills_;
  std::optional<ui::Rect> control_;
  std::optional<ui::Rect> nameBox_;
  std::shared_ptr<const ui::Paragraph> nameLabel_;
  std::optional<ui::Offset> user_at_;
  ui::Offset gridOrigin_{};
  // In stacking order, the last on top; tap searches it from the back.
  std::vector<std::pair<ui::Rect, std::function<void()>>> targets_;
};

void HostMasjidMap::arrange(ui::Size size) {
  // Everything derived is built anew, in an order that matters: the controls' line first, since
  // its lower edge limits the framed area, then the projection, then the markers, and the name
  // last because it has to avoid all of these.
  targets_.clear();
  markers_.clear();
  pills_.clear();
  control_.reset();
  nameBox_.reset();
  user_at_.reset();
  // What the map must show, projected flat around its middle.
  std::vector<Place> shown;
  if (mosque_) shown.push_back(*mosque_);
  // Both limits are needed: setMosque empties pins_ without touching dropped_, so the count can
  // exceed the list.
  for (int i = 0; i < dropped_ && i < int(pins_.size()); ++i) shown.push_back(pins_[size_t(i)]);
  // The frame place only stands in while there is no mosque and no pin, to give the map somewhere
  // to look.
  if (!mosque_ && pins_.empty() && frame_) shown.push_back(*frame_);
  if (user_) shown.push_back(*user_);
  double lat0 = shown.empty() ? 0 : shown[0].lat, lng0 = shown.empty() ? 0 : shown[0].lng;
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  // A degree of longitude shrinks with the cosine of the latitude, to half at 60 degrees; scaling
  // by it keeps shapes true. Positions are taken relative to the first place shown, and y is
  // negated because the screen's y grows downwards.
  double k = std::cos(lat0 * std::numbers::pi / 180);
  for (size_t i = 0; i < shown.size(); ++i) {
    double x = (shown[i].lng - lng0) * k, y = -(shown[i].lat - lat0);
    if (i == 0) minX = maxX = x, minY = maxY = y;
    minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  // The times on foot and by car, and the directions control, along the controls' line: the
  // control at the end, the pills from the start as far as they fit before it (a pill that does
  // not goes to the next line).
  std::optional<Place> goal = target();
  // Pills are 32 high, so a centre line at 40 puts them from 24 to 56. The control is 40 high and
  // starts 4 higher, from 20 to 60, which shares the same centre.
  const double lineTop = controlsCentre_ ? *controlsCentre_ - 16 : controlsTop_;
  double controlsBottom = lineTop;
  if (directionsControl_ && goal) {
    control_ = ui::Rect::fromLTWH(size.width - 12 - 40, lineTop - 4, 40, 40);
    controlsBottom = control_->bottom;
  }
  struct Timed {
    std::shared_ptr<const ui::Paragraph> label;
    std::string mode, text;
  };
  std::vector<Timed> timed;
  if (user_ && goal) {
    double km = kilometres(user_->lat, user_->lng, goal->lat, goal->lng);
    for (bool walking : {true, false}) {
      double minutes = walking ? MasjidMapFigures::walkingMinutes(km) : MasjidMapFigures::drivingMinutes(km);
      const std::string said = MasjidMapFigures::label(
          walking ? walkLabel_ : driveLabel_, MasjidMapFigures::duration(minutes, unitMin_, unitHr_));
      timed.push_back(
          {line(said, 13, pillForeground_, ui::FontWeight::w600), walking ? "walking" : "driving", said});
    }
  }
  {
    const double end = control_ ? control_->left - 8 : size.width - 12;
    double x = 12, y = lineTop;
    for (const Timed& t : timed) {
      // 12 of padding on either side of the text, but never wider than the line, so a long label
      // still starts inside the view.
      const double w = std::min(t.label->maxIntrinsicWidth + 24, std::max(24.0, end - 12));
      // In a view 320 wide with the control, the line ends at 260. Two pills of 140: the first
      // takes 12 to 152, the second would reach 300 and moves down 40. The x > 12 test keeps a
      // pill that is first on its line from wrapping again.
      if (x > 12 && x + w > end) {
        x = 12;
        y += 40;
      }
      ui::Rect pill = ui::Rect::fromLTWH(x, y, w, 32);
      pills_.push_back({pill, t.label, t.text, t.mode});
      std::string mode = t.mode;
      targets_.push_back({pill, [this, mode] { tell("openDirections", {{"mode", mode}}); }});
      controlsBottom = std::max(controlsBottom, pill.bottom);
      x = pill.right + 8;
    }
  }

  // The part of the view the map frames: below the controls (a pin's disc clear of them), above
  // the fade.
  nameLabel_ = goal ? nameLine(goal->name, pillForeground_, size.width - 8 - 16) : nullptr;
  // 3 above and 3 below the text, matching the offset at which paint draws it. Zero without a
  // goal.
  const double nameHeight = nameLabel_ ? nameLabel_->height + 6 : 0;
  double top = controlsCentre_ ? *controlsCentre_ + 24 : std::min(size.height * 0.5, controlsTop_ + 56);
  // Pills that wrapped onto further lines push the framed area down with them.
  top = std::max(top, controlsBottom + 16);
  // At least 40 below the top, even in a short view. With a height of 600 and a fade of 120 the
  // area ends at 528.
  double bottom = std::max(top + 40, size.height - fadeHeight_ * 0.6);
  // The degrees that the view's width must cover: the spread sideways, or the spread downwards
  // converted by the area's proportions, whichever is greater. The floor of 0.004, roughly 445 m
  // of latitude, serves a lone place, whose spread is zero and would make the scale a division by
  // zero.
  double span = std::max({maxX - minX, (maxY - minY) * size.width / std::max(1.0, bottom - top), 0.004});
  // Leaves 48 free on either side. At a width of 320 and the smallest span this is 224 / 0.004 =
  // 56000 units a degree.
  double scale = (size.width - 96) / span;
  double cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;
  double w = size.width;
  // Captures by value because paint calls it after arrange has returned and its locals are gone.
  // The middle of the shown places lands in the middle of the framed area.
  project_ = [=](const Place& p) {
    double x = (p.lng - lng0) * k, y = -(p.lat - lat0);
    return ui::Offset(w / 2 + (x - cx) * scale, (top + bottom) / 2 + (y - cy) * scale);
  };
  // fmod keeps the sign, so the origin lies between -64 and 64. That is why paint starts its
  // streets at index -1: with an origin of 40 the street at -24 is still considered.
  gridOrigin_ = ui::Offset(std::fmod(-cx * scale, 64.0), std::fmod(-cy * scale, 64.0));

  MasjidMapLayout layout;
  if (mosque_) markers_.push_back({project_(*mosque_), true});
  for (int i = 0; i < dropped_ && i < int(pins_.size()); ++i) {
    ui::Offset c = project_(pins_[size_t(i)]);
    markers_.push_back({c, i == selected_});
    // The touch circle of 22 is wider than the drawn pin, for easier hits. A single mosque's
    // marker gets no target.
    targets_.push_back({ui::Rect::fromCircle(c, 22), [this, i] { tell("selectMosque", {{"index", i}}); }});
  }
  // The radii include the dark rim that paint draws 2 beyond the disc.
  for (const Marker& m : markers_) layout.pins.push_back(ui::Rect::fromCircle(m.at, m.selected ? 15 : 12));
  if (user_) {
    user_at_ = project_(*user_);
    layout.user = ui::Rect::fromCircle(*user_at_, 9);
  }
  // During a pop-in no name is placed until the first pin has dropped.
  if (goal && !markers_.empty()) {
    ui::Offset c = project_(*goal);
    // A name cut with an ellipsis can have a natural width beyond what was laid out, so the
    // smaller of the two measures counts. The 16 is the plate's padding, 8 a side.
    double lw =
        std::min(std::min(nameLabel_->maxIntrinsicWidth, nameLabel_->longestLine) + 16, size.width - 8);
    double left = std::clamp(c.dx - lw / 2, 4.0, std::max(4.0, size.width - lw - 4));
    // The name above its pin, else below it, where it hides neither the controls nor another pin.
    auto clashes = [&](const ui::Rect& box) {
      // A score, lower being better: 2 for leaving the view, for each pill, for the control and
      // for the location dot, but 1 for each other pin, so covering a pin is preferred to covering
      // a control.
      int n = box.top < 0 || box.bottom > size.height ? 2 : 0;
      for (const Pill& p : pills_) n += p.rect.overlaps(box) ? 2 : 0;
      if (control_ && control_->overlaps(box)) n += 2;
      for (const Marker& m : markers_) n += !m.selected && ui::Rect::fromCircle(m.at, 12).overlaps(box);
      if (user_at_ && ui::Rect::fromCircle(*user_at_, 9).overlaps(box)) n += 2;
      return n;
    };
    // Centred above, else below, leaning to one side, else beside the pin: the first that
    // hides least.
    auto clampLeft = [&](double l) { return std::clamp(l, 4.0, std::max(4.0, size.width - lw - 4)); };
    std::vector<ui::Rect> places;
    for (double top : {c.dy - 18 - nameHeight, c.dy + 18}) {
      for (double l : {left, clampLeft(c.dx - 16), clampLeft(c.dx + 16 - lw)}) places.push_back(ui::Rect::fromLTWH(l, top, lw, nameHeight));
    }
    for (double l : {c.dx + 18, c.dx - 18 - lw}) {
      // Offered only where it fits unshifted; pushing it back inside the view could lay it over
      // its own pin.
      if (l >= 4 && l + lw <= size.width - 4) places.push_back(ui::Rect::fromLTWH(l, c.dy - nameHeight / 2, lw, nameHeight));
    }
    // A long name may also stand shorter, on the pin's side of the location dot.
    if (user_at_) {
      // The dot's radius of 9 and a gap of 6. In a view 320 wide with the dot at 100, a pin to its
      // right leaves 320 - 4 - 115 = 201 for the name, so a box of 240 is also tried at 201. Less
      // than 64 is not offered.
      const double dotLeft = user_at_->dx - 15, dotRight = user_at_->dx + 15;
      for (double top : {c.dy - 18 - nameHeight, c.dy + 18}) {
        if (c.dx > dotRight && size.width - 4 - dotRight < lw) {
          const double w = size.width - 4 - dotRight;
          if (w >= 64) places.push_back(ui::Rect::fromLTWH(dotRight, top, w, nameHeight));
        }
        if (c.dx < dotLeft && dotLeft - 4 < lw) {
          const double w = dotLeft - 4;
          if (w >= 64) places.push_back(ui::Rect::fromLTWH(4, top, w, nameHeight));
        }
      }
    }
    nameBox_ = places.front();
    int best = clashes(places.front());
    for (const ui::Rect& r : places) {
      int n = clashes(r);
      // Strictly less, so that among equal scores the earlier and preferred place wins.
      if (n < best) best = n, nameBox_ = r;
    }
    // A shortened box needs its label laid out again to end in an ellipsis inside it. The next
    // arrange starts from the full width once more.
    if (nameBox_->width() < lw) nameLabel_ = nameLine(goal->name, pillForeground_, nameBox_->width() - 16);
    layout.name = nameBox_;
  }
  // Added last, so a tap is tested against the control before pins and pills.
  if (control_) targets_.push_back({*control_, [this] { tell("openDirections", core::Json::object()); }});
  for (const Pill& p : pills_) layout.pills.push_back(p.rect);
  layout.control = control_;
  layouts()[id_] = std::move(layout);
}

void HostMasjidMap::paint(ui::Canvas& canvas, ui::Size size) {
  arrange(size);
  ui::Rect all = ui::Rect::fromLTWH(0, 0, size.width, size.height);
  ui::Color ground = night_ ? ui::Color(0xFF10294A) : ui::Color(0xFFE6ECF1);
  ui::Color street = night_ ? ui::Color(0xFF1E3D63) : ui::Color(0xFFFFFFFF);
  ui::Color park = night_ ? ui::Color(0xFF143A3F) : ui::Color(0xFFCFE6D3);
  canvas.drawRect(all, ui::Paint{.color = ground});

  // Streets every so often, a few wider, and a park: the same city block for the same place.
  double grid = 64, ox = gridOrigin_.dx, oy = gridOrigin_.dy;
  canvas.drawRect(ui::Rect::fromLTWH(ox + grid * 1.2, oy + grid * 2.2, grid * 1.6, grid * 0.6), ui::Paint{.color = park});
  for (int i = -1; i * grid < size.width + grid; ++i) {
    double x = ox + i * grid;
    canvas.drawLine({x, 0}, {x, size.height}, ui::Paint{.color = street, .style = ui::PaintingStyle::stroke,
                                                        .strokeWidth = i % 3 == 0 ? 9.0 : 4.0});
  }
  for (int j = -1; j * grid < size.height + grid; ++j) {
    double y = oy + j * grid;
    canvas.drawLine({0, y}, {size.width, y}, ui::Paint{.color = street, .style = ui::PaintingStyle::stroke,
                                                       .strokeWidth = j % 4 == 0 ? 9.0 : 4.0});
  }

  std::optional<Place> goal = target();
  // An elbow, not a real route: from the user's dot up or down to the goal's height, then across
  // to it. Nothing is drawn without a known user position.
  if (route_ && user_at_ && goal) {
    ui::Offset a = *user_at_, b = project_(*goal);
    ui::Path path;
    path.moveTo(a.dx, a.dy);
    path.lineTo(a.dx, b.dy);
    path.lineTo(b.dx, b.dy);
    canvas.drawPath(path, ui::Paint{.color = night_ ? ui::Color(0xFF6CB8FF) : ui::Color(0xFF2F7DF6),
                                    .style = ui::PaintingStyle::stroke, .strokeWidth = 5,
                                    .strokeCap = ui::StrokeCap::round, .strokeJoin = ui::StrokeJoin::round});
  }
  // The other pins first, then the selected one and its name on top of them all.
  auto pin = [&](const Marker& m) {
    // With the rim of 2 these give the 15 and 12 that arrange reports for the layout.
    double r = m.selected ? 13 : 10;
    canvas.drawCircle(m.at, r + 2, ui::Paint{.color = ui::Color(0x33000000)});
    canvas.drawCircle(m.at, r, ui::Paint{.color = pinColor_});
    // Without a glyph colour the middle takes the ground's colour and looks like a hole in the
    // pin.
    canvas.drawCircle(m.at, r * 0.4, ui::Paint{.color = pinGlyph_.value_or(ground)});
  };
  for (const Marker& m : markers_) {
    if (!m.selected) pin(m);
  }
  for (const Marker& m : markers_) {
    if (m.selected) pin(m);
  }
  if (user_at_) {
    canvas.drawCircle(*user_at_, 9, ui::Paint{.color = ui::Color(0xFFFFFFFF)});
    canvas.drawCircle(*user_at_, 6, ui::Paint{.color = ui::Color(0xFF2F7DF6)});
  }
  for (const Pill& p : pills_) {
    canvas.drawRRect(ui::RRect::fromRectAndRadius(p.rect, ui::Radius::circular(16)), ui::Paint{.color = pillBackground_});
    canvas.drawParagraph(p.label, {p.rect.left + 12, p.rect.top + (32 - p.label->height) / 2});
  }
  if (control_) {
    ui::Offset c = control_->center();
    canvas.drawCircle(c, 20, ui::Paint{.color = pillBackground_});
    ui::Path arrow;  // a turn arrow: up, then right
    arrow.moveTo(c.dx - 6, c.dy + 8);
    arrow.lineTo(c.dx - 6, c.dy - 2);
    arrow.lineTo(c.dx + 6, c.dy - 2);
    canvas.drawPath(arrow, ui::Paint{.color = pillForeground_, .style = ui::PaintingStyle::stroke, .strokeWidth = 2.4,
                                     .strokeCap = ui::StrokeCap::round, .strokeJoin = ui::StrokeJoin::round});
    ui::Path head;
    head.addPolygon({{c.dx + 10, c.dy - 2}, {c.dx + 4, c.dy - 7}, {c.dx + 4, c.dy + 3}}, true);
    canvas.drawPath(head, ui::Paint{.color = pillForeground_});
  }
  if (fadeTo_) {
    ui::Rect band = ui::Rect::fromLTWH(0, size.height - fadeHeight_, size.width, fadeHeight_);
    ui::Paint fade;
    // Fades from the same colour at zero opacity, so that only the transparency changes along the
    // band and no other tint appears.
    fade.shader = ui::Shader::linear(band.topLeft(), band.bottomLeft(), {fadeTo_->withOpacity(0), *fadeTo_});
    canvas.drawRect(band, fade);
  }
  // The name last, on a plate of its own, over the location dot where it could not stand clear
  // of it and over the fade: the pill's colour over the bare ground, so that streets, the route,
  // pins and the fade never show through and the name reads as well over any part of the map.
  if (nameBox_ && nameLabel_) {
    const ui::Rect& box = *nameBox_;
    const ui::RRect plate = ui::RRect::fromRectAndRadius(box, ui::Radius::circular(box.height() / 2));
    canvas.drawRRect(plate, ui::Paint{.color = ground});
    canvas.drawRRect(plate, ui::Paint{.color = pillBackground_});
    canvas.drawParagraph(nameLabel_, {box.left + 8, box.top + 3});
  }
}

}  // namespace

// Returns a copy, which stays valid after the view redraws or goes away.
std::optional<MasjidMapLayout> masjidMapLayout(int viewId) {
  auto it = layouts().find(viewId);
  if (it == layouts().end()) return std::nullopt;
  return it->second;
}

std::string MasjidMapFigures::duration(double minutes, const std::string& unitMin, const std::string& unitHr) {
  // Rounds before splitting into hours, so 59.6 becomes "1 hr" and not "60 min". Anything below a
  // minute reads as 1, and whole hours leave the minutes out: 120 gives "2 hr".
  int m = std::max(1, int(std::lround(minutes)));
  if (m < 60) return std::to_string(m) + " " + unitMin;
  int h = m / 60, rest = m % 60;
  std::string out = std::to_string(h) + " " + unitHr;
  if (rest) out += " " + std::to_string(rest) + " " + unitMin;
  return out;
}

// 2.5 km gives 30 minutes on foot and, by the next function, 2 + 5 = 7 by car.
double MasjidMapFigures::walkingMinutes(double kilometres) { return kilometres / 5 * 60; }
double MasjidMapFigures::drivingMinutes(double kilometres) { return 2 + kilometres / 30 * 60; }

std::string MasjidMapFigures::label(const std::string& pattern, const std::string& duration) {
  std::string out = pattern;
  // Only the first "{duration}" is replaced, and a pattern without one comes back unchanged.
  size_t at = out.find("{duration}");
  if (at == std::string::npos) return out;
  return out.replace(at, std::string("{duration}").size(), duration);
}

void installMasjidMapHost(MasjidMapHostOptions options) {
  // The options are captured by value because the factory is called for views created after this
  // function has returned.
  ui::PlatformViewRegistry::registerViewFactory(kViewType, [options](int id, const core::Json& params) {
    return std::make_unique<HostMasjidMap>(id, params, options.journal);
  });
}

}  // namespace host
