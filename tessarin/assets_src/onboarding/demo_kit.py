"""The drawing kit of the feature demos: one description of a scene gives both its vector
animation (Lottie JSON for the app's player) and, at a chosen frame, an SVG source of its
still (drawn into the bundle by zandrel_standins). A scene is a tree of groups and shapes in
painting order (the last drawn on top); a value is a number or point, or `K(...)` keyframes.
Texts are the player's text layers: drawn by the app's text stack over every shape, so they
are placed last in the still too; keep to times and numbers (nothing a user must read in one
language)."""
import json
import math
import os

FPS = 30

# The app's colours (tessarin/utils/zandrel_colors.h).
NAVY = "#00193E"
DEEP_NAVY = "#002449"
SHEET_NAVY = "#062447"
MIDNIGHT = "#00102C"
ABYSS = "#00102A"
DUSK = "#0E233C"
STEEL = "#0A2E57"
SLATE = "#1A3051"
GRAPHITE = "#22364F"
CORAL = "#FF8F6E"
PEACH = "#FBBC91"
APRICOT = "#FFBC91"
PALE_PEACH = "#FFD3C4"
SKY = "#ABD5F0"
WHITE = "#FFFFFF"
BLACK = "#000000"
# The widgets' named colours (ios/Shared/Style/widget_style.cpp).
NIGHT_TOP = "#071735"
NIGHT_BOTTOM = "#1D3B6B"
DAY_TOP = "#C4E1F6"
DAY_BOTTOM = "#E9F4FB"
SUN = "#FFC85A"
# The prayer rows' wave colours, Fajr to Isha (the widget's wave icons).
PRAYER_COLOURS = ["#8FB8E8", "#FFC85A", "#F6A96B", "#EE7F6A", "#8C7FD6"]


def rgb(c):
    c = c.lstrip("#")
    return [int(c[i:i + 2], 16) / 255 for i in (0, 2, 4)]


# Easings as cubic Béziers (x1, y1, x2, y2).
EASE = {
    "inout": (0.42, 0, 0.58, 1),
    "out": (0.215, 0.61, 0.355, 1),
    "in": (0.55, 0.055, 0.675, 0.19),
    "back": (0.34, 1.56, 0.64, 1),
    "linear": (0, 0, 1, 1),
}


class K:
    """Keyframes: K((frame, value), ...), each segment eased by the easing named in its start
    frame's third item ("inout" when absent; "hold" keeps the value until the next frame)."""

    def __init__(self, *frames):
        self.frames = [(f[0], f[1], f[2] if len(f) > 2 else "inout") for f in frames]

    def at(self, t):
        fs = self.frames
        if t <= fs[0][0]:
            return fs[0][1]
        for (t0, v0, e), (t1, v1, _) in zip(fs, fs[1:]):
            if t0 <= t < t1:
                if e == "hold":
                    return v0
                p = bezier(EASE[e], (t - t0) / (t1 - t0))
                return lerp(v0, v1, p)
        return fs[-1][1]

    def lottie(self, wrap):
        ks = []
        for i, (t, v, e) in enumerate(self.frames):
            k = {"t": t, "s": wrap(v)}
            if i + 1 < len(self.frames):
                if e == "hold":
                    k["h"] = 1
                else:
                    x1, y1, x2, y2 = EASE[e]
                    n = len(wrap(v))
                    k["o"] = {"x": [x1] * n, "y": [y1] * n}
                    k["i"] = {"x": [x2] * n, "y": [y2] * n}
            ks.append(k)
        return {"a": 1, "k": ks}


def lerp(a, b, p):
    if isinstance(a, (list, tuple)):
        return [x + (y - x) * p for x, y in zip(a, b)]
    return a + (b - a) * p


def bezier(curve, x):
    x1, y1, x2, y2 = curve
    if (x1, y1, x2, y2) == (0, 0, 1, 1):
        return x

    def coord(a, b, s):
        return 3 * a * s * (1 - s) ** 2 + 3 * b * s * s * (1 - s) + s ** 3

    lo, hi = 0.0, 1.0
    for _ in range(40):
        mid = (lo + hi) / 2
        if coord(x1, x2, mid) < x:
            lo = mid
        else:
            hi = mid
    return coord(y1, y2, (lo + hi) / 2)


def val(v, t):
    return v.at(t) if isinstance(v, K) else v


def prop(v, wrap=lambda x: x):
    if isinstance(v, K):
        return v.lottie(lambda x: wrap(x) if isinstance(wrap(x), list) else [wrap(x)])
    return {"a": 0, "k": wrap(v)}


def animated(v):
    return isinstance(v, K)


def num(x):
    return float("%.3f" % x)


# ---- affine transforms, for placing texts and drawing stills ----

def mat_mul(a, b):
    return [a[0] * b[0] + a[2] * b[1], a[1] * b[0] + a[3] * b[1], a[0] * b[2] + a[2] * b[3], a[1] * b[2] + a[3] * b[3],
            a[0] * b[4] + a[2] * b[5] + a[4], a[1] * b[4] + a[3] * b[5] + a[5]]


def mat_of(pos, anchor, scale, rotation):
    sx, sy = (scale, scale) if not isinstance(scale, (list, tuple)) else scale
    r = math.radians(rotation)
    c, s = math.cos(r), math.sin(r)
    m = [c * sx / 100, s * sx / 100, -s * sy / 100, c * sy / 100, 0, 0]
    m[4] = pos[0] - (m[0] * anchor[0] + m[2] * anchor[1])
    m[5] = pos[1] - (m[1] * anchor[0] + m[3] * anchor[1])
    return m


IDENTITY = [1, 0, 0, 1, 0, 0]


# ---- paints ----

class Linear:
    """A linear gradient from `start` to `end` (points) through (offset, colour, opacity) stops."""

    def __init__(self, start, end, stops):
        self.start, self.end = start, end
        self.stops = [(s[0], s[1], s[2] if len(s) > 2 else 1) for s in stops]


class Radial(Linear):
    """A radial gradient around `start`, reaching its last stop at `end`."""


# ---- the tree ----

class Node:
    def lottie_items(self):
        raise NotImplementedError

    def texts(self, chain):
        return []


class Shape(Node):
    """One outline with its paints: fill (a colour, or a Linear/Radial), stroke (colour, width),
    each with its opacity (0-1); `trim` (start, end) in 0-1 cuts the outline."""

    def __init__(self, fill=None, opacity=1, stroke=None, width=0, stroke_opacity=1, cap="round", trim=None, name=""):
        self.fill, self.opacity, self.stroke, self.width = fill, opacity, stroke, width
        self.stroke_opacity, self.cap, self.trim, self.name = stroke_opacity, cap, trim, name

    def paints_lottie(self):
        items = []
        if self.trim is not None:
            s, e = self.trim
            items.append({"ty": "tm", "s": prop(s, lambda v: v * 100), "e": prop(e, lambda v: v * 100), "o": {"a": 0, "k": 0},
                          "m": 1})
        if self.stroke is not None:
            items.append({"ty": "st", "c": {"a": 0, "k": rgb(self.stroke) + [1]},
                          "o": prop(self.stroke_opacity, lambda v: v * 100), "w": prop(self.width),
                          "lc": {"butt": 1, "round": 2, "square": 3}[self.cap], "lj": 2, "ml": 4})
        if isinstance(self.fill, Linear):
            g = self.fill
            colours = []
            alphas = []
            for o, c, a in g.stops:
                colours += [o] + rgb(c)
                alphas += [o, a]
            items.append({"ty": "gf", "o": {"a": 0, "k": 100}, "r": 1, "t": 2 if isinstance(g, Radial) else 1,
                          "s": prop(list(g.start)), "e": prop(list(g.end)), "h": {"a": 0, "k": 0}, "a": {"a": 0, "k": 0},
                          "g": {"p": len(g.stops), "k": {"a": 0, "k": colours + alphas}}})
        elif self.fill is not None:
            items.append({"ty": "fl", "c": {"a": 0, "k": rgb(self.fill) + [1]}, "o": prop(self.opacity, lambda v: v * 100),
                          "r": 1})
        return items

    def lottie_items(self):
        return [{"ty": "gr", "nm": self.name or type(self).__name__.lower(),
                 "it": [self.geometry()] + self.paints_lottie() + [transform_item()]}]

    def svg_paint(self, t, defs):
        attrs = []
        if isinstance(self.fill, Linear):
            gid = "g%d" % len(defs)
            g = self.fill
            stops = "".join('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (num(o), c, num(a)) for o, c, a in g.stops)
            if isinstance(g, Radial):
                r = math.hypot(g.end[0] - g.start[0], g.end[1] - g.start[1])
                defs.append('<radialGradient id="%s" gradientUnits="userSpaceOnUse" cx="%s" cy="%s" r="%s">%s</radialGradient>'
                            % (gid, num(g.start[0]), num(g.start[1]), num(r), stops))
            else:
                defs.append('<linearGradient id="%s" gradientUnits="userSpaceOnUse" x1="%s" y1="%s" x2="%s" y2="%s">%s'
                            '</linearGradient>' % (gid, num(g.start[0]), num(g.start[1]), num(g.end[0]), num(g.end[1]), stops))
            attrs.append('fill="url(#%s)"' % gid)
        elif self.fill is not None:
            attrs.append('fill="%s"' % self.fill)
            o = val(self.opacity, t)
            if o < 1:
                attrs.append('fill-opacity="%s"' % num(o))
        else:
            attrs.append('fill="none"')
        if self.stroke is not None:
            attrs.append('stroke="%s" stroke-width="%s" stroke-linecap="%s" stroke-linejoin="round"'
                         % (self.stroke, num(val(self.width, t)), self.cap))
            so = val(self.stroke_opacity, t)
            if so < 1:
                attrs.append('stroke-opacity="%s"' % num(so))
            if self.trim is not None:
                s, e = val(self.trim[0], t), val(self.trim[1], t)
                length = self.length()
                attrs.append('pathLength="%s" stroke-dasharray="%s %s" stroke-dashoffset="%s"'
                             % (num(length), num((e - s) * length), num(length * 2), num(-s * length)))
        return " ".join(attrs)

    def visible(self, t):
        if self.trim is not None and val(self.trim[1], t) - val(self.trim[0], t) <= 0.001:
            return False
        return True

    def length(self):
        return 1000


def transform_item(pos=(0, 0), anchor=(0, 0), scale=100, rotation=0, opacity=1):
    def sc(v):
        return [v, v] if not isinstance(v, (list, tuple)) else list(v)
    return {"ty": "tr", "p": prop(pos, list), "a": prop(anchor, list), "s": prop(scale, sc), "r": prop(rotation),
            "o": prop(opacity, lambda v: v * 100), "sk": {"a": 0, "k": 0}, "sa": {"a": 0, "k": 0}}


class Rect(Shape):
    def __init__(self, x, y, w, h, r=0, **paint):
        super().__init__(**paint)
        self.x, self.y, self.w, self.h, self.r = x, y, w, h, r

    def geometry(self):
        return {"ty": "rc", "d": 1, "s": {"a": 0, "k": [self.w, self.h]},
                "p": {"a": 0, "k": [self.x + self.w / 2, self.y + self.h / 2]}, "r": prop(self.r)}

    def svg(self, t, defs):
        r = min(val(self.r, t), self.w / 2, self.h / 2)
        return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" %s/>' % (
            num(self.x), num(self.y), num(self.w), num(self.h), num(r), self.svg_paint(t, defs))

    def length(self):
        return 2 * (self.w + self.h)


class Ellipse(Shape):
    def __init__(self, cx, cy, w, h=None, **paint):
        super().__init__(**paint)
        self.cx, self.cy, self.w, self.h = cx, cy, w, w if h is None else h

    def geometry(self):
        # Lottie's ellipse starts at its top and runs clockwise: so do trimmed rings.
        return {"ty": "el", "d": 1, "s": {"a": 0, "k": [self.w, self.h]}, "p": {"a": 0, "k": [self.cx, self.cy]}}

    def svg(self, t, defs):
        if self.trim is not None:
            # An SVG ellipse starts at its right: the ring as a path from its top instead.
            rx, ry = self.w / 2, self.h / 2
            d = "M%s %sA%s %s 0 1 1 %s %sA%s %s 0 1 1 %s %s" % (
                num(self.cx), num(self.cy - ry), num(rx), num(ry), num(self.cx), num(self.cy + ry), num(rx), num(ry),
                num(self.cx), num(self.cy - ry))
            return '<path d="%s" %s/>' % (d, self.svg_paint(t, defs))
        return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" %s/>' % (
            num(self.cx), num(self.cy), num(self.w / 2), num(self.h / 2), self.svg_paint(t, defs))

    def length(self):
        return math.pi * (self.w + self.h) / 2


class Path(Shape):
    """Points as (x, y), or (x, y, in_dx, in_dy, out_dx, out_dy) with their tangents."""

    def __init__(self, points, closed=True, **paint):
        super().__init__(**paint)
        self.points = [p if len(p) == 6 else (p[0], p[1], 0, 0, 0, 0) for p in points]
        self.closed = closed

    def geometry(self):
        return {"ty": "sh", "d": 1, "ks": {"a": 0, "k": {
            "c": self.closed, "v": [[p[0], p[1]] for p in self.points], "i": [[p[2], p[3]] for p in self.points],
            "o": [[p[4], p[5]] for p in self.points]}}}

    def svg(self, t, defs):
        pts = self.points
        d = "M%s %s" % (num(pts[0][0]), num(pts[0][1]))
        pairs = list(zip(pts, pts[1:])) + ([(pts[-1], pts[0])] if self.closed else [])
        for a, b in pairs:
            d += "C%s %s %s %s %s %s" % (num(a[0] + a[4]), num(a[1] + a[5]), num(b[0] + b[2]), num(b[1] + b[3]), num(b[0]),
                                          num(b[1]))
        if self.closed:
            d += "Z"
        return '<path d="%s" %s/>' % (d, self.svg_paint(t, defs))

    def length(self):
        pts = self.points + ([self.points[0]] if self.closed else [])
        return sum(math.hypot(b[0] - a[0], b[1] - a[1]) for a, b in zip(pts, pts[1:]))


def arc_points(cx, cy, r, start_deg, end_deg, steps=None):
    """A circular arc as Bézier points (angles clockwise from the x axis, in degrees)."""
    span = end_deg - start_deg
    n = steps or max(1, int(math.ceil(abs(span) / 90)))
    k = 4 / 3 * math.tan(math.radians(span / n) / 4) * r
    pts = []
    for i in range(n + 1):
        a = math.radians(start_deg + span * i / n)
        x, y = cx + r * math.cos(a), cy + r * math.sin(a)
        tx, ty = -math.sin(a) * k, math.cos(a) * k
        pts.append([x, y, -tx if i > 0 else 0, -ty if i > 0 else 0, tx if i < n else 0, ty if i < n else 0])
    return pts


class Group(Node):
    """Children in painting order, moved by `pos` (their origin), scaled (percent) and rotated
    (degrees) about `anchor` (in their own coordinates), faded by `opacity` (0-1)."""

    def __init__(self, children, pos=(0, 0), anchor=(0, 0), scale=100, rotation=0, opacity=1, name="group"):
        self.children = [c for c in children if c is not None]
        self.pos, self.anchor, self.scale, self.rotation, self.opacity, self.name = pos, anchor, scale, rotation, opacity, name

    def lottie_items(self):
        items = []
        for c in reversed(self.children):
            items += c.lottie_items()
        return [{"ty": "gr", "nm": self.name,
                 "it": items + [transform_item(self.pos, self.anchor, self.scale, self.rotation, self.opacity)]}]

    def matrix(self, t):
        return mat_of(val(self.pos, t), val(self.anchor, t), val(self.scale, t), val(self.rotation, t))

    def texts(self, chain):
        out = []
        for c in self.children:
            out += c.texts(chain + [self])
        return out

    def svg(self, t, defs):
        o = val(self.opacity, t)
        if o <= 0.001:
            return ""
        m = self.matrix(t)
        body = "".join(c.svg(t, defs) for c in self.children if not isinstance(c, Text) and (
            not isinstance(c, Shape) or c.visible(t)))
        attrs = ""
        if m != IDENTITY:
            attrs += ' transform="matrix(%s)"' % " ".join(str(num(x)) for x in m)
        if o < 1:
            attrs += ' opacity="%s"' % num(o)
        return "<g%s>%s</g>" % (attrs, body)


def at(x, y, children, **kw):
    return Group(children, pos=(x, y), **kw)


def pop(x, y, children, start, length=10, ease="back", **kw):
    """Children that grow in about (x, y) from frame `start`."""
    return Group(children, pos=(x, y), anchor=(x, y), scale=K((0, 0, "hold"), (start, 0, ease), (start + length, 100)),
                 opacity=K((0, 0, "hold"), (start, 0), (start + max(2, length // 3), 1)), **kw)


def rise(children, start, length=12, dy=14, **kw):
    """Children that rise `dy` into place and fade in from frame `start`."""
    return Group(children, pos=K((0, (0, dy), "hold"), (start, (0, dy), "out"), (start + length, (0, 0))),
                 opacity=K((0, 0, "hold"), (start, 0, "out"), (start + length, 1)), **kw)


class Text(Node):
    """A text layer: `docs` a text, or (frame, text) pairs each shown from its frame; its
    baseline's start, centre or end (`align`) at (x, y)."""

    WEIGHTS = {"Regular": 400, "Medium": 500, "SemiBold": 600, "Bold": 700}

    def __init__(self, x, y, docs, size, color=WHITE, weight="SemiBold", align="left", opacity=1):
        self.x, self.y, self.size, self.color, self.weight, self.align = x, y, size, color, weight, align
        self.docs = [(0, docs)] if isinstance(docs, str) else list(docs)
        self.opacity = opacity

    def lottie_items(self):
        return []

    def texts(self, chain):
        return [(self, chain)]

    def text_at(self, t):
        shown = self.docs[0][1]
        for f, s in self.docs:
            if f <= t:
                shown = s
        return shown


class Comp:
    def __init__(self, name, w, h, op, children, still=None):
        self.name, self.w, self.h, self.op = name, w, h, op
        self.root = Group(children, name="scene")
        self.still = op - 1 if still is None else still

    def placement(self, text, chain, t):
        m = IDENTITY
        o = val(text.opacity, t)
        for g in chain:
            m = mat_mul(m, g.matrix(t))
            o *= val(g.opacity, t)
        x = m[0] * text.x + m[2] * text.y + m[4]
        y = m[1] * text.x + m[3] * text.y + m[5]
        s = math.hypot(m[0], m[1])
        return x, y, s, o

    def text_layer(self, ind, text, chain):
        moving = animated(text.opacity) or any(animated(g.pos) or animated(g.scale) or animated(g.opacity) or
                                               animated(g.anchor) for g in chain)
        frames = range(self.op + 1) if moving else [0]
        samples = [(f,) + self.placement(text, chain, f) for f in frames]

        def track(index, wrap):
            vals = [wrap(s[index]) for s in samples]
            if all(v == vals[0] for v in vals):
                return {"a": 0, "k": vals[0]}
            keys = []
            for i, (s, v) in enumerate(zip(samples, vals)):
                if 0 < i < len(vals) - 1 and vals[i - 1] == v == vals[i + 1]:
                    continue
                keys.append({"t": s[0], "s": v if isinstance(v, list) else [v],
                             "o": {"x": [0], "y": [0]}, "i": {"x": [1], "y": [1]}})
            return {"a": 1, "k": keys}

        ks = {"o": track(4, lambda o: num(o * 100)), "r": {"a": 0, "k": 0}, "a": {"a": 0, "k": [0, 0, 0]},
              "s": track(3, lambda s: [num(s * 100), num(s * 100), 100])}
        pos = [[num(s[1]), num(s[2]), 0] for s in samples]
        if all(p == pos[0] for p in pos):
            ks["p"] = {"a": 0, "k": pos[0]}
        else:
            keys = []
            for i, (s, p) in enumerate(zip(samples, pos)):
                if 0 < i < len(pos) - 1 and pos[i - 1] == p == pos[i + 1]:
                    continue
                keys.append({"t": s[0], "s": p, "o": {"x": [0], "y": [0]}, "i": {"x": [1], "y": [1]}})
            ks["p"] = {"a": 1, "k": keys}
        justify = {"left": 0, "right": 1, "center": 2}[text.align]
        docs = [{"s": {"s": text.size, "f": "Poppins-" + text.weight, "t": s, "j": justify, "tr": 0, "lh": text.size * 1.2,
                       "ls": 0, "fc": rgb(text.color)}, "t": f} for f, s in text.docs]
        return {"ddd": 0, "ind": ind, "ty": 5, "nm": "text %d" % ind, "sr": 1, "ks": ks, "ao": 0,
                "t": {"d": {"k": docs}, "p": {}, "m": {"g": 1, "a": {"a": 0, "k": [0, 0]}}, "a": []},
                "ip": 0, "op": self.op, "st": 0, "bm": 0}

    def lottie(self):
        texts = self.root.texts([])
        shape = {"ddd": 0, "ind": len(texts) + 1, "ty": 4, "nm": "scene", "sr": 1,
                 "ks": {"o": {"a": 0, "k": 100}, "r": {"a": 0, "k": 0}, "p": {"a": 0, "k": [0, 0, 0]},
                        "a": {"a": 0, "k": [0, 0, 0]}, "s": {"a": 0, "k": [100, 100, 100]}},
                 "ao": 0, "shapes": self.root.lottie_items(), "ip": 0, "op": self.op, "st": 0, "bm": 0}
        # Layers top first: the last text on top.
        layers = [self.text_layer(i + 1, tx, chain) for i, (tx, chain) in enumerate(reversed(texts))] + [shape]
        doc = {"v": "5.7.4", "fr": FPS, "ip": 0, "op": self.op, "w": self.w, "h": self.h, "nm": self.name, "ddd": 0,
               "assets": [], "layers": layers}
        if texts:
            weights = sorted({tx.weight for tx, _ in texts})
            doc["fonts"] = {"list": [{"fName": "Poppins-" + w, "fFamily": "Poppins", "fStyle": w, "ascent": 75}
                                     for w in weights]}
        return doc

    def svg(self, scale=2, t=None):
        t = self.still if t is None else t
        defs = []
        body = self.root.svg(t, defs)
        words = []
        for tx, chain in self.root.texts([]):
            x, y, s, o = self.placement(tx, chain, t)
            shown = tx.text_at(t)
            if o <= 0.001 or not shown:
                continue
            anchor = {"left": "start", "right": "end", "center": "middle"}[tx.align]
            words.append('<text x="%s" y="%s" font-family="Poppins" font-weight="%d" font-size="%s" text-anchor="%s" '
                         'fill="%s"%s>%s</text>' % (num(x), num(y), Text.WEIGHTS[tx.weight], num(tx.size * s), anchor,
                                                    tx.color, ' opacity="%s"' % num(o) if o < 1 else "", shown))
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %s %s"><defs>%s</defs>%s%s</svg>'
                % (round(self.w * scale), round(self.h * scale), num(self.w), num(self.h), "".join(defs), body,
                   "".join(words)))


def write_animation(comp, folder):
    path = os.path.join("tessarin", "assets", folder, comp.name)
    with open(path, "w") as f:
        json.dump(comp.lottie(), f, separators=(",", ":"))
    return path


def write_still(comp, folder, name, scale=2, t=None):
    """The still's SVG source beside this script's folder (drawn by zandrel_standins)."""
    path = os.path.join("tessarin", "assets_src", folder, name + ".svg")
    with open(path, "w") as f:
        f.write(comp.svg(scale, t) + "\n")
    return path
