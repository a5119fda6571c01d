"""The pieces the feature demos are drawn from, after the v9 demos drawn in code
(tessarin/screens/onboarding_kit/premium_demos): the phone (a 264 x 336 slab, a 7-unit graphite
bezel, corners 44, its screen 250 x 322 inside), the six distracting apps' icons, the padlock
badge, the prayer widget's rows, notification cards and small glyphs."""
import math

from demo_kit import (ABYSS, BLACK, CORAL, DUSK, GRAPHITE, MIDNIGHT, NAVY, PEACH, PRAYER_COLOURS, WHITE, Ellipse, Group,
                      K, Linear, Path, Radial, Rect, Text, arc_points, at)

PHONE_W, PHONE_H, BEZEL, SCREEN_W, SCREEN_H = 264, 336, 7, 250, 322


def phone(x, y, screen, scale=100, screen_color=MIDNIGHT, island=True, **kw):
    """A phone whose top left corner is at (x, y); `screen` in the screen's own coordinates."""
    parts = [Rect(0, 0, PHONE_W, PHONE_H, 44, fill=GRAPHITE),
             Rect(BEZEL, BEZEL, SCREEN_W, SCREEN_H, 37, fill=screen_color),
             at(BEZEL, BEZEL, screen)]
    if island:
        parts.append(Rect(PHONE_W / 2 - 34, BEZEL + 9, 68, 19, 9.5, fill=BLACK))
    return Group(parts, pos=(x, y), scale=scale, name="phone", **kw)


def top_rounded(x, y, w, h, r, **paint):
    """A box with only its top corners rounded."""
    k = 0.5523 * r
    return Path([(x, y + h), (x, y + r, 0, 0, 0, -k), (x + r, y, -k, 0, 0, 0), (x + w - r, y, 0, 0, k, 0),
                 (x + w, y + r, 0, -k, 0, 0), (x + w, y + h)], **paint)


def squircle(x, y, d, **paint):
    return Rect(x, y, d, d, 0.235 * d, **paint)


def circle(cx, cy, d, **paint):
    return Ellipse(cx, cy, d, **paint)


# ---- glyphs ----

def padlock(cx, cy, size, color=NAVY, dot=CORAL, shackle_lift=0):
    """The v9 padlock on its 12 x 12 grid, centred on (cx, cy), `size` wide."""
    k = size / 12
    shackle = [(3.7, 6.4)] + [tuple(p) for p in arc_points(6.0, 3.6, 2.3, 180, 360)] + [(8.3, 6.4)]
    shackle = [(p[0] * k, p[1] * k) + tuple(v * k for v in p[2:]) if len(p) == 6 else (p[0] * k, p[1] * k) for p in shackle]
    parts = [Group([Path(shackle, closed=False, stroke=color, width=1.6 * k)], pos=(0, -shackle_lift * k) if not isinstance(
                 shackle_lift, K) else shackle_lift),
             Rect(1.8 * k, 5.4 * k, 8.4 * k, 6.0 * k, 1.7 * k, fill=color)]
    if dot:
        parts.append(circle(6.0 * k, 8.2 * k, 1.9 * k, fill=dot))
    return Group(parts, pos=(cx - 6 * k, cy - 6 * k), name="padlock")


def lock_badge(cx, cy, d=26, ring=ABYSS):
    return Group([circle(cx, cy, d + 5, fill=ring), circle(cx, cy, d, fill=CORAL), padlock(cx, cy, d * 0.54)], name="badge")


def crescent_points(cx, cy, r, cut=(0.42, -0.28), cut_r=0.86):
    """A crescent opening to the upper right: the disc of radius r less a disc shifted by cut
    (in radii) of radius cut_r * r."""
    ox, oy, rc = cx + cut[0] * r, cy + cut[1] * r, cut_r * r
    d = math.hypot(ox - cx, oy - cy)
    a = (r * r - rc * rc + d * d) / (2 * d)
    h = math.sqrt(max(r * r - a * a, 0))
    ux, uy = (ox - cx) / d, (oy - cy) / d
    px, py = cx + a * ux, cy + a * uy
    p1 = (px - h * uy, py + h * ux)
    p2 = (px + h * uy, py - h * ux)

    def ang(c, p):
        return math.degrees(math.atan2(p[1] - c[1], p[0] - c[0]))

    a1, a2 = ang((cx, cy), p1), ang((cx, cy), p2)
    # The outer arc runs the long way, from p1 round the far side to p2.
    if a2 < a1:
        a2 += 360
    outer = arc_points(cx, cy, r, a1, a2)
    b1, b2 = ang((ox, oy), p2), ang((ox, oy), p1)
    if b2 > b1:
        b2 -= 360
    inner = arc_points(ox, oy, rc, b1, b2)
    pts = outer[:-1]
    last = outer[-1]
    first_inner = inner[0]
    pts.append([last[0], last[1], last[2], last[3], first_inner[4], first_inner[5]])
    pts += inner[1:-1]
    li = inner[-1]
    pts[0] = [pts[0][0], pts[0][1], li[2], li[3], pts[0][4], pts[0][5]]
    return pts


def crescent(cx, cy, r, **paint):
    return Path(crescent_points(cx, cy, r), **paint)


def star_points(cx, cy, r, inner=0.45, n=5, turn=-90):
    pts = []
    for i in range(2 * n):
        rr = r if i % 2 == 0 else r * inner
        a = math.radians(turn + 180 * i / n)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return pts


def star(cx, cy, r, **paint):
    return Path(star_points(cx, cy, r), **paint)


def sparkle(cx, cy, r, **paint):
    """A four-pointed twinkle."""
    return Path(star_points(cx, cy, r, inner=0.28, n=4), **paint)


def sun(cx, cy, r, color=PEACH, rays=True):
    parts = [circle(cx, cy, 2 * r, fill=color)]
    if rays:
        for i in range(8):
            a = math.radians(i * 45)
            parts.append(Path([(cx + 1.45 * r * math.cos(a), cy + 1.45 * r * math.sin(a)),
                               (cx + 1.9 * r * math.cos(a), cy + 1.9 * r * math.sin(a))], closed=False, stroke=color,
                              width=0.32 * r))
    return Group(parts, name="sun")


def flame(cx, cy, h, color=CORAL, core=PEACH):
    """A flame `h` high standing on (cx, cy + h / 2)."""
    k = h / 24

    def pts(s, dy=0):
        return [(cx, cy - 12 * k * s + dy, 0, 0, 5 * k * s, 5 * k * s),
                (cx + 7.5 * k * s, cy + 3 * k * s + dy, 0, -5 * k * s, 0, 5 * k * s),
                (cx, cy + 12 * k * s + dy, 5 * k * s, 0, -5 * k * s, 0),
                (cx - 7.5 * k * s, cy + 3 * k * s + dy, 0, 5 * k * s, 0, -3 * k * s),
                (cx - 3 * k * s, cy - 4 * k * s + dy, -1 * k * s, 2 * k * s, 0, -4 * k * s)]

    return Group([Path(pts(1), fill=color), Path(pts(0.5, 5 * k), fill=core)], name="flame")


def check(cx, cy, size, color=WHITE, width=None):
    k = size / 12
    return Path([(cx - 4.2 * k, cy + 0.2 * k), (cx - 1.3 * k, cy + 3.1 * k), (cx + 4.4 * k, cy - 3.4 * k)], closed=False,
                stroke=color, width=width or 1.8 * k)


def bell(cx, cy, size, color=WHITE):
    k = size / 24
    body = [(cx, cy - 9 * k, -5.5 * k, 0, 5.5 * k, 0), (cx + 7 * k, cy - 1 * k, 0, -5 * k, 0, 3 * k),
            (cx + 9 * k, cy + 6 * k, 0, 0, 0, 0), (cx - 9 * k, cy + 6 * k, 0, 0, 0, 0),
            (cx - 7 * k, cy - 1 * k, 0, 3 * k, 0, -5 * k)]
    return Group([Path(body, fill=color), circle(cx, cy + 8.5 * k, 5 * k, fill=color),
                  Rect(cx - 1.5 * k, cy - 12 * k, 3 * k, 4 * k, 1.5 * k, fill=color)], name="bell")


def alarm_clock(cx, cy, size, color=CORAL, face=None):
    k = size / 24
    parts = [circle(cx - 7 * k, cy - 8 * k, 7 * k, fill=color), circle(cx + 7 * k, cy - 8 * k, 7 * k, fill=color),
             circle(cx, cy + 1 * k, 19 * k, fill=color), circle(cx, cy + 1 * k, 14 * k, fill=face or NAVY),
             Path([(cx, cy - 4 * k), (cx, cy + 1 * k), (cx + 4 * k, cy + 3.5 * k)], closed=False, stroke=color, width=2 * k),
             Path([(cx - 6 * k, cy + 9 * k), (cx - 8.5 * k, cy + 12 * k)], closed=False, stroke=color, width=2.2 * k),
             Path([(cx + 6 * k, cy + 9 * k), (cx + 8.5 * k, cy + 12 * k)], closed=False, stroke=color, width=2.2 * k)]
    return Group(parts, name="alarm clock")


def speaker(cx, cy, size, color=WHITE):
    k = size / 24
    return Group([Path([(cx - 9 * k, cy - 3.5 * k), (cx - 4 * k, cy - 3.5 * k), (cx + 2 * k, cy - 9 * k), (cx + 2 * k, cy + 9 * k),
                        (cx - 4 * k, cy + 3.5 * k), (cx - 9 * k, cy + 3.5 * k)], fill=color),
                  Path(arc_points(cx + 3 * k, cy, 5.5 * k, -50, 50), closed=False, stroke=color, width=2 * k),
                  Path(arc_points(cx + 3 * k, cy, 10 * k, -50, 50), closed=False, stroke=color, width=2 * k)], name="speaker")


def zandrel_icon(x, y, d):
    """The app's icon: a peach crescent and a star on a navy squircle."""
    return Group([squircle(x, y, d, fill=NAVY), crescent(x + 0.46 * d, y + 0.52 * d, 0.27 * d, fill=PEACH),
                  star(x + 0.68 * d, y + 0.34 * d, 0.085 * d, fill=PEACH)], name="zandrel icon")


def prayer_glyph(i, cx, cy, size, color=None):
    """The five prayers by the sun's place: dawn over the horizon, the sun high, lower, setting,
    and the crescent of the night."""
    k = size / 24
    c = color or PRAYER_COLOURS[i]
    if i == 4:
        return Group([crescent(cx, cy, 8.5 * k, fill=c), star(cx + 7 * k, cy - 6 * k, 2.6 * k, fill=c)], name="isha")
    horizon = Path([(cx - 11 * k, cy + 7 * k), (cx + 11 * k, cy + 7 * k)], closed=False, stroke=c, width=2 * k)
    heights = [5, -6, -1, 6]
    r = [5, 6, 5.5, 5][i]
    disc = circle(cx, cy + heights[i] * k, 2 * r * k, fill=c)
    parts = [disc]
    if i in (0, 3):
        # Half the disc over the horizon.
        parts = [Path(arc_points(cx, cy + 7 * k, r * k * 1.2, 180, 360), fill=c), horizon]
    elif i == 1:
        parts = [sun(cx, cy - 1 * k, 4.6 * k, c)]
    else:
        parts = [disc, horizon]
    return Group(parts, name="prayer %d" % i)


# ---- the distracting apps (the v9 demo's icons) ----

def app_icon(kind, x, y, d, muted=0):
    """One app's icon at (x, y), `d` wide; `muted` (0-1, or keyframes) greys it over."""
    k = d
    s = []
    if kind == "instagram":
        s.append(squircle(x, y, d, fill=Radial((x + 0.28 * k, y + 1.05 * k), (x + 1.35 * k, y - 0.2 * k),
                                               [(0, "#FDF497"), (0.08, "#FDF497"), (0.45, "#FD5949"), (0.62, "#D6249F"),
                                                (0.95, "#285AEB")])))
        s.append(Rect(x + 0.2 * k, y + 0.2 * k, 0.6 * k, 0.6 * k, 0.175 * k, stroke=WHITE, width=0.072 * k))
        s.append(circle(x + 0.5 * k, y + 0.5 * k, 0.276 * k, stroke=WHITE, width=0.072 * k))
        s.append(circle(x + 0.665 * k, y + 0.335 * k, 0.084 * k, fill=WHITE))
    elif kind == "tiktok":
        s.append(squircle(x, y, d, fill="#010101"))

        def note(dx, dy, c):
            return Group([Path([(0.56 * k, 0.635 * k), (0.56 * k, 0.21 * k)], closed=False, stroke=c, width=0.085 * k),
                          Path([(0.56 * k, 0.22 * k, 0, 0, 0.01 * k, 0.1 * k), (0.715 * k, 0.37 * k, -0.09 * k, -0.02 * k, 0, 0)],
                               closed=False, stroke=c, width=0.085 * k),
                          Path(arc_points(0.445 * k, 0.635 * k, 0.115 * k, 0, 292), closed=False, stroke=c,
                               width=0.085 * k)], pos=(x + dx * k, y + dy * k))
        s += [note(-0.022, -0.02, "#25F4EE"), note(0.022, 0.02, "#FE2C55"), note(0, 0, WHITE)]
    elif kind == "snapchat":
        s.append(squircle(x, y, d, fill="#FFFC00"))
        g = [(0.5, 0.19, -0.12, 0, 0.12, 0), (0.685, 0.4, 0, -0.1, 0, 0.04), (0.79, 0.62, -0.03, -0.04, 0, 0.03),
             (0.66, 0.72, 0.04, -0.01, -0.06, 0.02), (0.5, 0.78, 0.07, -0.05, -0.07, -0.05),
             (0.34, 0.72, 0.06, 0.02, -0.04, -0.01), (0.21, 0.62, 0, 0.03, 0.03, -0.04), (0.315, 0.4, 0, 0.04, 0, -0.1)]
        s.append(Path([(x + p[0] * k, y + p[1] * k, p[2] * k, p[3] * k, p[4] * k, p[5] * k) for p in g], fill=WHITE,
                      stroke=BLACK, width=0.03 * k))
    elif kind == "youtube":
        s.append(squircle(x, y, d, fill=WHITE))
        s.append(Rect(x + 0.18 * k, y + 0.285 * k, 0.64 * k, 0.43 * k, 0.115 * k, fill="#FF0033"))
        s.append(Path([(x + 0.44 * k, y + 0.405 * k), (x + 0.44 * k, y + 0.595 * k), (x + 0.605 * k, y + 0.5 * k)], fill=WHITE))
    elif kind == "x":
        s.append(squircle(x, y, d, fill=BLACK))
        s.append(Path([(x + 0.25 * k, y + 0.26 * k), (x + 0.43 * k, y + 0.26 * k), (x + 0.75 * k, y + 0.74 * k),
                       (x + 0.57 * k, y + 0.74 * k)], fill=WHITE))
        s.append(Path([(x + 0.315 * k, y + 0.293 * k), (x + 0.41 * k, y + 0.293 * k), (x + 0.685 * k, y + 0.707 * k),
                       (x + 0.59 * k, y + 0.707 * k)], fill=BLACK))
        s.append(Path([(x + 0.72 * k, y + 0.26 * k), (x + 0.555 * k, y + 0.448 * k)], closed=False, stroke=WHITE,
                      width=0.04 * k, cap="butt"))
        s.append(Path([(x + 0.445 * k, y + 0.552 * k), (x + 0.28 * k, y + 0.74 * k)], closed=False, stroke=WHITE,
                      width=0.04 * k, cap="butt"))
    elif kind == "whatsapp":
        s.append(squircle(x, y, d, fill=Linear((x, y), (x, y + k), [(0, "#5FFC7B"), (1, "#28D146")])))
        s.append(Path(arc_points(x + 0.505 * k, y + 0.485 * k, 0.255 * k, 140, 475), closed=False, stroke=WHITE,
                      width=0.058 * k))
        s.append(Path([(x + 0.29 * k, y + 0.6 * k), (x + 0.235 * k, y + 0.765 * k), (x + 0.405 * k, y + 0.71 * k)], fill=WHITE))
        s.append(Path(arc_points(x + 0.525 * k, y + 0.465 * k, 0.1 * k, 54, 212), closed=False, stroke=WHITE,
                      width=0.05 * k))
    if muted:
        s.append(squircle(x, y, d, fill="#3B4453", opacity=muted if isinstance(muted, K) else muted * 0.78))
    return Group(s, name=kind)


APPS = ["instagram", "tiktok", "snapchat", "youtube", "x", "whatsapp"]


def plain_app(x, y, d, color, glyph=None):
    """A home-screen app of our own colours, with a white mark."""
    parts = [squircle(x, y, d, fill=color)]
    if glyph == "camera":
        parts += [Rect(x + 0.2 * d, y + 0.32 * d, 0.6 * d, 0.44 * d, 0.1 * d, stroke=WHITE, width=0.07 * d),
                  circle(x + 0.5 * d, y + 0.54 * d, 0.2 * d, stroke=WHITE, width=0.07 * d)]
    elif glyph == "mail":
        parts += [Rect(x + 0.2 * d, y + 0.3 * d, 0.6 * d, 0.42 * d, 0.06 * d, stroke=WHITE, width=0.07 * d),
                  Path([(x + 0.22 * d, y + 0.33 * d), (x + 0.5 * d, y + 0.54 * d), (x + 0.78 * d, y + 0.33 * d)], closed=False,
                       stroke=WHITE, width=0.07 * d)]
    elif glyph == "clock":
        parts += [circle(x + 0.5 * d, y + 0.5 * d, 0.6 * d, stroke=WHITE, width=0.07 * d),
                  Path([(x + 0.5 * d, y + 0.32 * d), (x + 0.5 * d, y + 0.5 * d), (x + 0.63 * d, y + 0.58 * d)], closed=False,
                       stroke=WHITE, width=0.07 * d)]
    elif glyph == "map":
        parts += [Path([(x + 0.5 * d, y + 0.78 * d), (x + 0.3 * d, y + 0.46 * d, 0, 0, 0, -0.2 * d),
                        (x + 0.7 * d, y + 0.46 * d, 0, -0.2 * d, 0, 0)], fill=WHITE),
                  circle(x + 0.5 * d, y + 0.44 * d, 0.14 * d, fill=color)]
    elif glyph == "note":
        parts += [circle(x + 0.38 * d, y + 0.68 * d, 0.2 * d, fill=WHITE),
                  Path([(x + 0.47 * d, y + 0.68 * d), (x + 0.47 * d, y + 0.24 * d), (x + 0.72 * d, y + 0.32 * d)], closed=False,
                       stroke=WHITE, width=0.07 * d)]
    elif glyph == "gear":
        parts += [circle(x + 0.5 * d, y + 0.5 * d, 0.5 * d, stroke=WHITE, width=0.12 * d),
                  circle(x + 0.5 * d, y + 0.5 * d, 0.16 * d, fill=WHITE)]
    return Group(parts, name="app")


# ---- cards ----

def notification_card(x, y, w, h, color="#2B3A52", opacity=0.92):
    return Rect(x, y, w, h, 18, fill=color, opacity=opacity)


def widget_rows(x, y, w, row_h, times, band, weight=lambda i: "Medium", opacity=lambda i: 0.7, size=12.5):
    """The prayer widget's five rows: each prayer's glyph at the start, its time at the end, the
    current one on a peach band (`band`: the band's offset, keyframes to move it)."""
    parts = [Group([Rect(x - 8, y, w + 16, row_h - 2, (row_h - 2) / 2, fill=PEACH, opacity=0.24)], pos=band)]
    for i, t in enumerate(times):
        cy = y + i * row_h + row_h / 2 - 1
        parts.append(prayer_glyph(i, x + 10, cy, 16))
        parts.append(Text(x + w, cy + size * 0.36, t, size, WHITE, weight(i), "right", opacity=opacity(i)))
    return Group(parts, name="rows")
