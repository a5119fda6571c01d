#!/usr/bin/env python3
"""Writes the onboarding pages' own animations (tessarin/assets/onboarding/) and the SVG sources
of their pictures, drawn from the feature demos' pieces: the salaam page's day on the prayers
screen, the notifications page's example, the global users' globe and counter, the team, the
privacy lock, the full athan's lock screen and the Orvessa set-up's pictures. Run from the
repository root after changing a drawing, then zandrel_standins."""
import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from demo_kit import (ABYSS, APRICOT, BLACK, CORAL, DUSK, GRAPHITE, MIDNIGHT, NAVY, PALE_PEACH, PEACH, STEEL,  # noqa: E402
                      WHITE, Comp, Ellipse, Group, K, Linear, Path, Radial, Rect, Text, arc_points, at, pop, rise,
                      write_animation, write_still)
from demo_parts import (APPS, app_icon, bell, check, circle, crescent, lock_badge, padlock, prayer_glyph,  # noqa: E402
                        sparkle, speaker, squircle, star, sun, top_rounded, zandrel_icon)
from make_feature_demos import TIMES, globe, lock_clock, pin  # noqa: E402


def tall_phone(w, h, screen, screen_color=MIDNIGHT, x=0, y=0):
    """A phone `w` x `h` with the demos' bezel; `screen` in its screen's coordinates."""
    b = 8
    return Group([Rect(0, 0, w, h, 46, fill=GRAPHITE), Rect(b, b, w - 2 * b, h - 2 * b, 38, fill=screen_color),
                  at(b, b, screen), Rect(w / 2 - 38, b + 11, 76, 21, 10.5, fill=BLACK)], pos=(x, y), name="phone")


def salaam():
    """A day on the prayers screen: the sky goes from dawn to night while the sun climbs and
    sets along its arc and the crescent rises; the highlight moves down the five prayers and
    each one's tick turns peach as it is passed."""
    W, H = 300, 560
    sw, sh = W - 16, H - 16
    seg = 18  # frames a prayer
    skies = [("#F6B38E", "#6F8FC4"), ("#6FB2E6", "#CFE6F7"), ("#88B7DE", "#F3D2A8"), ("#E98A6A", "#3B3F78"),
             (MIDNIGHT, "#1D3B6B")]
    sky = []
    for i, (top, bottom) in enumerate(skies):
        o = K((0, 1 if i == 0 else 0, "hold"), (max(0, i * seg - 6), 1 if i == 0 else 0), (i * seg + 6, 1)) if i else 1
        sky.append(Group([top_rounded(0, 0, sw, 212, 38, fill=Linear((0, 0), (0, 212), [(0, top), (1, bottom)]))], opacity=o))
    ground = Rect(0, 0, sw, sh, 38, fill=MIDNIGHT)
    arc = [(142 + 110 * math.cos(math.radians(a)), 196 - 120 * math.sin(math.radians(a))) for a in (172, 120, 80, 30, 4)]
    sun_pos = K(*[(i * seg, arc[i]) for i in range(4)], (4 * seg - 6, (arc[4][0], arc[4][1] + 20)))
    sun_g = Group([sun(0, 0, 15, "#FFD27A")], pos=sun_pos, opacity=K((0, 1, "hold"), (3 * seg + 4, 1), (4 * seg, 0)))
    moon = Group([crescent(210, 90, 16, fill=PEACH), star(232, 74, 4, fill=PEACH), sparkle(90, 60, 4, fill=WHITE),
                  sparkle(150, 104, 3, fill=WHITE)], opacity=K((0, 0, "hold"), (4 * seg - 8, 0), (4 * seg + 4, 1)))
    clock = Text(sw / 2, 176, [(i * seg, t) for i, t in enumerate(TIMES)], 40, WHITE, "SemiBold", "center")
    rows, marks = [], []
    row_y, row_h = 246, 56
    moves = [(0, (0, 0))]
    for i in range(1, 5):
        moves += [(i * seg - 4, (0, (i - 1) * row_h)), (i * seg + 2, (0, i * row_h))]
    band = K(*moves)
    for i, t in enumerate(TIMES):
        y = row_y + i * row_h
        rows.append(Rect(14, y, sw - 28, row_h - 8, 16, fill=DUSK))
        marks.append(prayer_glyph(i, 44, y + 24, 24))
        marks.append(Text(sw - 68, y + 31, t, 17, WHITE, "SemiBold", "right"))
        marks.append(circle(sw - 40, y + 24, 22, stroke=WHITE, width=2, stroke_opacity=0.35))
        done = i * seg + 12
        marks.append(pop(sw - 40, y + 24, [circle(sw - 40, y + 24, 22, fill=PEACH), check(sw - 40, y + 24, 13, NAVY, 2.2)],
                         done, 8))
    rows.append(Group([Rect(14, row_y, sw - 28, row_h - 8, 16, fill=PEACH, opacity=0.22)], pos=band, name="band"))
    screen = [ground] + sky + [sun_g, moon, clock] + rows + marks
    return Comp("zandrel-prayer-page-timelapse.json", W, H, 90, [tall_phone(W, H, screen)])


def notification():
    """The prayer's notification: the app's icon, Asr's glyph and time, the day's five prayers
    with Asr marked and the bell; it slides down and fades in."""
    W, H = 360, 120
    card = Group([Rect(8, 14, W - 16, 92, 24, fill="#22364F"),
                  zandrel_icon(24, 36, 48),
                  prayer_glyph(2, 94, 48, 22, APRICOT),
                  Text(112, 56, "15:22", 21, WHITE, "SemiBold"),
                  Group([circle(88 + 18 * i, 84, 9, fill=CORAL if i == 2 else WHITE, opacity=1 if i == 2 else 0.35)
                         for i in range(5)], name="prayers"),
                  bell(W - 44, 46, 18, WHITE), Text(W - 28, 88, "15:22", 12, WHITE, "Medium", "right", opacity=0.55)],
                 pos=K((0, (0, -28), "out"), (18, (0, 0))), opacity=K((0, 0, "out"), (18, 1)))
    return Comp("prayer-notification-permission.json", W, H, 90, [card])


def counter():
    """Zandrel over the world: pins light up over the globe one after another while the count
    of users rolls up under it; all fades out in the last third of a second so the loop closes."""
    W, H, OP = 300, 340, 120
    cx, cy, r = 150, 146, 112
    out = K((0, 1, "hold"), (OP - 10, 1), (OP - 1, 0))
    pins = []
    for n, (x, y, h, c) in enumerate([(96, 104, 30, CORAL), (198, 84, 34, PEACH), (216, 166, 28, CORAL), (84, 186, 26, PEACH),
                                      (158, 220, 28, CORAL), (128, 58, 24, PEACH), (240, 118, 22, PEACH)]):
        pins.append(Group([pin(x, y, h, c)], pos=K((0, (0, -18), "hold"), (8 + 9 * n, (0, -18), "back"), (18 + 9 * n, (0, 0))),
                          opacity=K((0, 0, "hold"), (8 + 9 * n, 0), (12 + 9 * n, 1))))
    counts = [1599940 + 6 * k for k in range(11)]
    docs = [(0, "1 599 940")] + [(20 + 6 * k, "{:,}".format(c).replace(",", " ")) for k, c in enumerate(counts)]
    digits = Text(cx, 318, docs, 34, PEACH, "SemiBold", "center")
    return Comp("zandrel-user-counter.json", W, H, OP, [Group([circle(cx, cy, 2 * r + 18, fill=PEACH, opacity=0.08),
                                                              globe(cx, cy, r)] + pins + [digits], opacity=out)])


def privacy_lock():
    """A padlock: its body rises in, the open shackle drops shut, a ring goes out from it and
    twinkles come round it."""
    W, H = 300, 280
    cx = 150
    body = rise([Rect(cx - 66, 120, 132, 112, 26, fill=CORAL),
                 circle(cx, 168, 26, fill=NAVY), Rect(cx - 6, 168, 12, 30, 6, fill=NAVY)], 0, 12, 16)
    shackle = Group([Path([(cx - 42, 130)] + [tuple(p) for p in arc_points(cx, 86, 42, 180, 360)] + [(cx + 42, 130)], closed=False,
                          stroke=WHITE, width=16, cap="butt")],
                    pos=K((0, (0, -30), "hold"), (24, (0, -30), "in"), (36, (0, 0))),
                    opacity=K((0, 0, "hold"), (6, 0), (14, 1)))
    ring = Group([Rect(cx - 80, 106, 160, 140, 36, stroke=PEACH, width=4)], pos=(cx, 176), anchor=(cx, 176),
                 scale=K((0, 100, "hold"), (36, 100, "out"), (56, 128)), opacity=K((0, 0, "hold"), (36, 0), (38, 0.9), (56, 0)))
    twinkles = [pop(x, y, [sparkle(x, y, s, fill=c)], start, 10) for x, y, s, c, start in
                [(64, 86, 10, PEACH, 38), (236, 70, 8, WHITE, 42), (246, 196, 10, PEACH, 46), (56, 214, 7, WHITE, 50)]]
    return Comp("zandrel-privacy-lock.json", W, H, 60, [ring, shackle, body] + twinkles)


def athan():
    """The full athan on the lock screen: Maghrib's card stands under the clock from the first
    frame (the app's icon, the prayer's glyph and time, the speaker: what the page shows while
    the athan is stopped), and while the athan plays its sound rings spread from the speaker and
    its bars move along a filling line."""
    W, H, OP = 320, 560, 120
    sw = W - 16
    clock = [padlock(sw / 2, 64, 16, color=WHITE, dot=None), Text(sw / 2, 150, "17:48", 72, WHITE, "SemiBold", "center")]
    card_y = 196
    rings = []
    for i in range(3):
        start = 30 + 20 * i
        rings.append(Group([circle(sw - 56, card_y + 46, 40, stroke=PEACH, width=3)], pos=(sw - 56, card_y + 46),
                           anchor=(sw - 56, card_y + 46),
                           scale=K((0, 70, "hold"), (start, 70, "out"), (start + 36, 180)),
                           opacity=K((0, 0, "hold"), (start, 0), (start + 4, 0.9), (start + 36, 0))))
    bars = []
    for i in range(16):
        x = 36 + 13 * i
        hs = [6 + (i * 7 + k * 5) % 22 for k in range(6)]
        keys = [(24 + 16 * k, (100, hs[k] * 100 / 28)) for k in range(6)]
        bars.append(Group([Rect(x, card_y + 118 - 14, 6, 28, 3, fill=WHITE, opacity=0.85)], pos=(x + 3, card_y + 118),
                          anchor=(x + 3, card_y + 118), scale=K((0, (100, 30), "hold"), *keys, (OP - 1, (100, 40)))))
    progress = Group([Rect(36, card_y + 148, sw - 72, 5, 2.5, fill=PEACH)], pos=(36, 0), anchor=(36, 0),
                     scale=K((0, (0, 100), "hold"), (24, (0, 100), "linear"), (OP - 1, (42, 100))))
    card = Group([Rect(16, card_y, sw - 32, 172, 26, fill="#233654", opacity=0.95),
                  zandrel_icon(34, card_y + 22, 48),
                  prayer_glyph(3, 110, card_y + 36, 22, APRICOT),
                  Text(100, card_y + 70, "17:48", 24, WHITE, "SemiBold"),
                  Group(rings, name="rings"), circle(sw - 56, card_y + 46, 40, fill=PEACH), speaker(sw - 56, card_y + 46, 22, NAVY),
                  Group(bars, name="bars"),
                  Rect(36, card_y + 148, sw - 72, 5, 2.5, fill=WHITE, opacity=0.2), progress], name="athan card")
    sky = [Rect(0, 0, sw, H - 16, 38, fill=Linear((0, 0), (0, H - 16), [(0, MIDNIGHT), (0.55, "#3B3F78"), (1, "#E98A6A")]))]
    return Comp("full-athan-lockscreen.json", W, H, OP, [tall_phone(W, H, sky + clock + [card])])


def team():
    """The team: seven of us standing before the globe, whose four pins are the continents we
    come from."""
    W, H = 400, 380
    parts = [circle(200, 170, 318, fill=PEACH, opacity=0.08), globe(200, 170, 150, o=0.5)]
    for x, y, c in [(126, 92, CORAL), (262, 76, PEACH), (306, 160, CORAL), (96, 172, PEACH)]:
        parts.append(pin(x, y, 34, c))
    people = [(62, 0.82, "#71708A"), (106, 0.9, PEACH), (153, 0.96, CORAL), (200, 1.0, "#F6F6F6"), (247, 0.96, "#EE9475"),
              (294, 0.9, PALE_PEACH), (338, 0.82, CORAL)]
    base = 352
    for x, k, c in people:
        parts += [Rect(x - 24 * k, base - 88 * k, 48 * k, 88 * k + 6, 22 * k, fill=c), circle(x, base - 112 * k, 40 * k, fill=c)]
    parts.append(Rect(30, base, 340, 4, 2, fill=PEACH, opacity=0.35))
    return Comp("zandrel_team_flags", W, H, 1, [Group(parts)], still=0)


def app_picker():
    """The app picker demo's phone: a home screen of greyed apps and, in the middle, the app to
    tap in its card (the screen from 0.064, 0.029 to 0.934, 0.973 of the picture; the card
    within 0.22-0.78 x 0.34-0.58)."""
    W, H = 331, 651
    x0, y0, x1, y1 = 85 / 1324 * W, 51 / 1736 * H, 1237 / 1324 * W, 845 / 868 * H
    sw, sh = x1 - x0, y1 - y0
    parts = [Rect(0, 0, W, H, 52, fill=GRAPHITE), Rect(x0, y0, sw, sh, 44, fill=Linear((0, y0), (0, y1), [(0, ABYSS), (1, STEEL)])),
             Rect(W / 2 - 40, y0 + 12, 80, 22, 11, fill=BLACK), Text(x0 + 44, y0 + 29, "12:07", 13, WHITE, "SemiBold", "center")]
    d, gap = 52, 18
    left = x0 + (sw - 4 * d - 3 * gap) / 2
    colours = ["#FF3B30", "#5E5CE6", "#30B0C7", "#FF2D55", "#34C759", "#0A84FF", "#FF9F0A", "#8E8E93"]
    for row, y in enumerate([y0 + 62, y0 + 132, y0 + 420, y0 + 490]):
        for c in range(4):
            parts.append(squircle(left + c * (d + gap), y, d, fill=colours[(row * 4 + c) % 8], opacity=0.28))
    cx, cy = 0.5 * W, 0.46 * H
    cw, ch = 0.56 * W, 0.24 * H
    parts += [Rect(cx - cw / 2 + 4, cy - ch / 2 + 4, cw - 8, ch - 8, 30, fill="#233654"),
              app_icon("instagram", cx - 40, cy - 58, 80), Text(cx, cy + 50, "Instagram", 17, WHITE, "SemiBold", "center"),
              Rect(cx - cw / 2 - 2, cy - ch / 2 - 2, cw + 4, ch + 4, 36, stroke=CORAL, width=3),
              Rect(cx - cw / 2 - 10, cy - ch / 2 - 10, cw + 20, ch + 20, 44, stroke=CORAL, width=2, stroke_opacity=0.35)]
    return Comp("orvessa_app_picker_demo", W, H, 1, [Group(parts)], still=0)


def blocked_app():
    """The blocked app: the app greyed under its padlock, Dhuhr's sun and time it waits for,
    the day's prayers with Dhuhr marked, and the way to the prayer (a coral button with the
    crescent)."""
    W, H = 300, 600
    x0, y0 = 0.0566 * W, 0.0248 * H
    sw, sh = 0.8863 * W, 0.9513 * H
    cx = W / 2
    parts = [Rect(0, 0, W, H, 46, fill=GRAPHITE), Rect(x0, y0, sw, sh, 38, fill=ABYSS),
             Rect(cx - 38, y0 + 12, 76, 21, 10.5, fill=BLACK),
             app_icon("instagram", cx - 40, 110, 80, muted=1), lock_badge(cx + 34, 114, 34),
             prayer_glyph(1, cx, 250, 34, PEACH), Text(cx, 318, "12:07", 44, WHITE, "SemiBold", "center")]
    parts += [circle(cx - 48 + 24 * i, 352, 12, fill=CORAL if i == 1 else WHITE, opacity=1 if i == 1 else 0.3) for i in range(5)]
    parts += [Rect(x0 + 22, y0 + sh - 84, sw - 44, 52, 26, fill=CORAL), crescent(cx - 4, y0 + sh - 58, 13, fill=NAVY),
              star(cx + 11, y0 + sh - 68, 3.5, fill=NAVY)]
    return Comp("orvessa_blocked_app_demo", W, H, 1, [Group(parts)], still=0)


def app_selection():
    """The system's app picker: under its header and search field, the apps in rows, each with
    its icon and name, three of them ticked in coral."""
    W, H = 300, 380
    hourglass = Path([(W / 2 - 7, 12), (W / 2 + 7, 12), (W / 2 + 7, 15), (W / 2 + 1.5, 21), (W / 2 + 7, 27), (W / 2 + 7, 30),
                      (W / 2 - 7, 30), (W / 2 - 7, 27), (W / 2 - 1.5, 21), (W / 2 - 7, 15)], fill=WHITE, opacity=0.85)
    parts = [Rect(0, 0, W, H, 22, fill="#1C1C1E"),
             Path([(30, 14), (22, 21), (30, 28)], closed=False, stroke=WHITE, width=2.4, stroke_opacity=0.6), hourglass,
             circle(W - 30, 21, 22, fill=CORAL), check(W - 30, 21, 12, WHITE, 2.2),
             Rect(16, 42, W - 32, 30, 10, fill=WHITE, opacity=0.1),
             circle(34, 57, 11, stroke=WHITE, width=2, stroke_opacity=0.5),
             Path([(38, 61), (42, 65)], closed=False, stroke=WHITE, width=2, stroke_opacity=0.5)]
    names = {"instagram": "Instagram", "tiktok": "TikTok", "snapchat": "Snapchat", "youtube": "YouTube", "x": "X",
             "whatsapp": "WhatsApp"}
    picked = {"instagram", "tiktok", "youtube"}
    for i, kind in enumerate(APPS):
        y = 86 + 48 * i
        parts.append(Rect(16, y, W - 32, 42, 12, fill=WHITE, opacity=0.06))
        if kind in picked:
            parts += [circle(38, y + 21, 20, fill=CORAL), check(38, y + 21, 12, WHITE, 2)]
        else:
            parts.append(circle(38, y + 21, 20, stroke=WHITE, width=1.6, stroke_opacity=0.45))
        parts += [app_icon(kind, 58, y + 7, 28), Text(96, y + 26, names[kind], 14, WHITE, "Medium")]
    return Comp("orvessa_screen_time_app_selection", W, H, 1, [Group(parts)], still=0)


def main():
    frames = sys.argv[sys.argv.index("--frames") + 1] if "--frames" in sys.argv else None
    timelapse = salaam()
    animations = [timelapse, notification(), counter(), privacy_lock(), athan()]
    for comp in animations:
        write_animation(comp, "onboarding")
        if frames:
            for k in range(6):
                f = round(k * (comp.op - 1) / 5)
                with open(os.path.join(frames, "%s-%03d.svg" % (comp.name, f)), "w") as fh:
                    fh.write(comp.svg(1, f))
    # The salaam page's still: the day's end, kept at the picture's 384 x 680 with clear sides.
    width = 560 * 384 / 680
    svg = re.sub(r'^<svg [^>]*>', '<svg xmlns="http://www.w3.org/2000/svg" width="384" height="680" viewBox="%.3f 0 %.3f 560">'
                 % (-(width - 300) / 2, width), timelapse.svg(2))
    with open(os.path.join("tessarin", "assets_src", "onboarding", "prayer_screen_example.webp.svg"), "w") as f:
        f.write(svg + "\n")
    for make, scale in [(team, 1), (app_picker, 2), (blocked_app, 1), (app_selection, 2)]:
        comp = make()
        write_still(comp, "onboarding", comp.name + ".webp", scale=scale)


if __name__ == "__main__":
    main()
