#!/usr/bin/env python3
"""Writes the feature demos of the tour after onboarding and of the onboarding pages that
share them (tessarin/assets/onboarding/ and tessarin/assets/premium/), the SVG sources of
their stills (drawn by zandrel_standins, docs/assets.md) and the pictures they rest on, for the
asset test (tessarin/assets_src/tests/demo_stills/). Each animation ends on its still.
Run from the repository root after changing a drawing, then zandrel_standins."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from demo_kit import (ABYSS, APRICOT, BLACK, CORAL, DAY_BOTTOM, DUSK, MIDNIGHT, NAVY, NIGHT_BOTTOM, NIGHT_TOP, PEACH,  # noqa: E402
                      STEEL, SUN, WHITE, Comp, Ellipse, Group, K, Linear, Path, Radial, Rect, Text, at, pop, rise,
                      write_animation, write_still)
from demo_parts import (APPS, SCREEN_W, alarm_clock, app_icon, bell, check, circle, crescent, flame, lock_badge,  # noqa: E402
                        padlock, phone, plain_app, prayer_glyph, sparkle, star, sun, widget_rows, zandrel_icon)

TOUR_W, TOUR_H = 300, 330
PHONE_SCALE = 93
PHONE_X, PHONE_Y = (TOUR_W - 264 * 0.93) / 2, (TOUR_H - 336 * 0.93) / 2


def wallpaper():
    return Rect(0, 0, SCREEN_W, 322, 37, fill=Linear((0, 0), (0, 322), [(0, ABYSS), (1, STEEL)]))


def status_time(text="12:07", color=WHITE):
    return Text(38, 24, text, 12, color, "SemiBold", "center")


def orvessa():
    """The home screen's six apps take a padlock one after another and grey out; the card of
    the prayer they wait for rises in (Dhuhr's sun, its time, the day's five prayers); a tap
    on a locked app only shakes it."""
    left, top, d, gap = (SCREEN_W - 3 * 56 - 2 * 17) / 2, 62, 56, 17
    tiles = []
    for i, kind in enumerate(APPS):
        x, y = left + (i % 3) * (d + gap), top + (i // 3) * (d + 28)
        start = 14 + 5 * i
        muted = K((0, 0, "hold"), (start, 0), (start + 8, 0.78))
        icon = app_icon(kind, x, y, d, muted=muted)
        if kind == "instagram":
            icon = Group([icon], pos=(x + d / 2, y + d / 2), anchor=(x + d / 2, y + d / 2),
                         rotation=K((0, 0, "hold"), (74, 0, "linear"), (77, -9, "linear"), (81, 8, "linear"), (85, -5, "linear"),
                                    (88, 3, "linear"), (91, 0)))
        tiles.append(icon)
        tiles.append(pop(x + d - 5, y + 5, [lock_badge(x + d - 5, y + 5, 24)], start, 10))
    card_y = 236
    card = rise([Rect(12, card_y, SCREEN_W - 24, 60, 18, fill=DUSK),
                 circle(44, card_y + 30, 34, fill=CORAL, opacity=0.18),
                 padlock(44, card_y + 30, 17, color=CORAL, dot=None),
                 prayer_glyph(1, 84, card_y + 23, 20, PEACH),
                 Text(100, card_y + 29, "12:07", 17, WHITE, "SemiBold"),
                 Group([circle(76 + 12 * i + 6, card_y + 44, 6, fill=CORAL if i == 1 else WHITE, opacity=1 if i == 1 else 0.3)
                        for i in range(5)], name="prayers")],
                50, 14, 16)
    finger = Group([circle(0, 0, 30, fill=WHITE, opacity=0.35), circle(0, 0, 18, fill=WHITE, opacity=0.6)],
                   pos=(left + d / 2, top + d / 2 + 4), anchor=(0, 0),
                   scale=K((0, 140, "hold"), (66, 140, "out"), (74, 100), (80, 100, "in"), (90, 140)),
                   opacity=K((0, 0, "hold"), (66, 0, "out"), (72, 1), (82, 1, "in"), (90, 0)))
    screen = [wallpaper(), status_time()] + tiles + [card, finger]
    return Comp("orvessa_demo.json", TOUR_W, TOUR_H, 105, [phone(PHONE_X, PHONE_Y, screen, PHONE_SCALE)])


TIMES = ["05:16", "12:07", "15:22", "17:48", "19:20"]  # the day every demo shows


def night_sky(glow=None):
    """The lock screen's night, a dawn glow rising from its foot when `glow` (0-1) is given."""
    parts = [Rect(0, 0, SCREEN_W, 322, 37, fill=Linear((0, 0), (0, 322), [(0, MIDNIGHT), (0.6, "#0B2550"), (1, "#1D3B6B")]))]
    if glow is not None:
        parts.append(Group([Rect(0, 0, SCREEN_W, 322, 37, fill=Radial((125, 350), (125, 90), [(0, CORAL, 0.85), (0.45, APRICOT, 0.3),
                                                                                          (1, APRICOT, 0)]))],
                           opacity=glow, name="dawn"))
    return Group(parts, name="sky")


def lock_clock(docs, y=112, size=54, lock_y=44):
    """The lock screen's padlock and its big clock (a text, or (frame, text) pairs)."""
    return [padlock(125, lock_y, 13, color=WHITE, dot=None), Text(125, y, docs, size, WHITE, "SemiBold", "center")]


def smart_alarm():
    """A lock screen at night: the clock turns to 05:36 and the Fajr alarm rings in its card
    (the alarm clock shaking in its sound rings, Fajr's dawn and time under it) while the dawn
    glows up; a swipe along the track stops it."""
    clock = lock_clock([(0, "05:35"), (22, "05:36")])
    card_y = 142
    shake = K((0, 0, "hold"), (28, 0, "linear"), *[(30 + 3 * i, 10 if i % 2 == 0 else -10, "linear") for i in range(10)],
              (60, 0))
    rings = []
    for i in range(3):
        start = 28 + 9 * i
        rings.append(Group([circle(48, card_y + 40, 34, stroke=CORAL, width=2.5)], pos=(48, card_y + 40), anchor=(48, card_y + 40),
                           scale=K((0, 80, "hold"), (start, 80, "out"), (start + 24, 190)),
                           opacity=K((0, 0, "hold"), (start, 0), (start + 3, 0.9), (start + 24, 0))))
    card = pop(125, card_y + 40, [
        Rect(14, card_y, SCREEN_W - 28, 80, 22, fill=WHITE, opacity=0.14),
        Group(rings, name="rings"),
        Group([alarm_clock(48, card_y + 40, 30, CORAL, face="#1B2F52")], pos=(48, card_y + 42), anchor=(48, card_y + 42),
              rotation=shake),
        Text(80, card_y + 45, "05:36", 26, WHITE, "SemiBold"),
        prayer_glyph(0, 90, card_y + 60, 14, APRICOT),
        Text(102, card_y + 65, "05:16", 12, APRICOT, "Medium")], 24, 12)
    knob_x = K((0, 0, "hold"), (60, 0, "inout"), (76, 176))
    track = Group([
        Rect(14, 266, SCREEN_W - 28, 40, 20, fill=DUSK, opacity=0.9),
        Group([Rect(18, 270, 208, 32, 16, fill=CORAL, opacity=0.25)], pos=(18, 0), anchor=(18, 0),
              scale=K((0, (15.4, 100), "hold"), (60, (15.4, 100), "inout"), (76, (100, 100))), name="trail"),
        Group([circle(34, 286, 32, fill=CORAL),
               Group([Path([(30, 279), (37, 286), (30, 293)], closed=False, stroke=MIDNIGHT, width=2.6)],
                     opacity=K((0, 1, "hold"), (72, 1), (76, 0))),
               Group([check(34, 286, 16, MIDNIGHT, 2.6)], opacity=K((0, 0, "hold"), (74, 0), (78, 1)))],
              pos=K((0, (0, 0), "hold"), (60, (0, 0), "inout"), (76, (176, 0))), name="knob")],
        opacity=K((0, 0, "hold"), (30, 0), (40, 1)), name="track")
    finger = Group([circle(34, 286, 26, fill=WHITE, opacity=0.45)], pos=K((0, (0, 0), "hold"), (60, (0, 0), "inout"), (76, (176, 0))),
                   opacity=K((0, 0, "hold"), (54, 0), (58, 1), (76, 1), (82, 0)))
    glow = K((0, 0.2), (30, 0.45), (80, 1))
    screen = [night_sky(glow)] + clock + [card, track, finger]
    return Comp("fajr-full-story.json", TOUR_W, TOUR_H, 90, [phone(PHONE_X, PHONE_Y, screen, PHONE_SCALE)])


def home_dock(y=258):
    colours = [("#34C759", "map"), ("#0A84FF", "mail"), ("#FF9F0A", "note"), ("#8E8E93", "gear")]
    d, gap = 42, 14
    left = (SCREEN_W - 4 * d - 3 * gap) / 2
    return Group([Rect(12, y, SCREEN_W - 24, 56, 22, fill=WHITE, opacity=0.12)] +
                 [plain_app(left + i * (d + gap), y + 7, d, c, g) for i, (c, g) in enumerate(colours)], name="dock")


def widgets():
    """A home screen whose prayer widget drops into place: the crescent and the time left to
    Asr over the day's five prayers, each by its glyph and time; at Asr the band moves down."""
    w_x, w_y, w_w, w_h = 14, 44, SCREEN_W - 28, 158
    rows_x, rows_y, row_h = w_x + 18, w_y + 44, 21.5
    band = K((0, (0, row_h), "hold"), (52, (0, row_h), "inout"), (64, (0, 2 * row_h)))
    weight = lambda i: "SemiBold" if i in (1, 2) else "Medium"  # noqa: E731
    opacity = lambda i: K((0, 1 if i == 1 else 0.6, "hold"), (52, 1 if i == 1 else 0.6), (64, 1 if i == 2 else 0.6))  # noqa: E731
    widget = Group([
        Rect(w_x, w_y, w_w, w_h, 24, fill=Linear((0, w_y), (0, w_y + w_h), [(0, NIGHT_TOP), (1, NIGHT_BOTTOM)])),
        crescent(w_x + 26, w_y + 24, 8, fill=PEACH), star(w_x + 34, w_y + 17, 2.6, fill=PEACH),
        Text(w_x + w_w - 18, w_y + 29, [(0, "0:01"), (52, "2:26")], 15, PEACH, "SemiBold", "right"),
        Group([Rect(w_x + 44, w_y + 21, 110, 5, 2.5, fill=WHITE, opacity=0.2),
               Rect(w_x + 44, w_y + 21, 110, 5, 2.5, fill=PEACH, trim=None)], name="day"),
        widget_rows(rows_x, rows_y, w_w - 36, row_h, TIMES, band, weight, opacity)],
        pos=(125, w_y + w_h / 2), anchor=(125, w_y + w_h / 2),
        scale=K((0, 118, "out"), (16, 100)), opacity=K((0, 0, "out"), (10, 1)), name="widget")
    # The day's progress as a peach bar growing over the track.
    widget.children[4].children[1] = Group([Rect(w_x + 44, w_y + 21, 110, 5, 2.5, fill=PEACH)], pos=(w_x + 44, 0), anchor=(w_x + 44, 0),
                                           scale=K((0, (58, 100), "hold"), (52, (58, 100)), (64, (64, 100))))
    apps = [("#FF3B30", "camera"), ("#5E5CE6", "clock"), ("#30B0C7", "map"), ("#FF2D55", "note")]
    d, gap = 42, 14
    left = (SCREEN_W - 4 * d - 3 * gap) / 2
    grid = Group([plain_app(left + i * (d + gap), 212, d, c, g) for i, (c, g) in enumerate(apps)], name="apps")
    screen = [wallpaper(), status_time([(0, "15:21"), (52, "15:22")]), grid, home_dock(), widget]
    return Comp("lock_screen_widget_animation.json", TOUR_W, TOUR_H, 90, [phone(PHONE_X, PHONE_Y, screen, PHONE_SCALE)])


def streaks():
    """The lock screen's streak widget: the flame and its count of days, the day's five prayers
    beside it; the fifth fills, the count goes from 13 to 14 with a pop, and the streak's
    notification rises in."""
    clock = lock_clock("19:24", y=104, size=50)
    cap_y = 122
    count = Text(78, cap_y + 25, [(0, "13"), (40, "14")], 20, WHITE, "SemiBold")
    flame_pop = Group([flame(64, cap_y + 18, 22)], pos=(64, cap_y + 18), anchor=(64, cap_y + 18),
                      scale=K((0, 100, "hold"), (38, 100, "out"), (44, 135, "inout"), (52, 100)))
    dots = []
    for i in range(5):
        x = 130 + 15 * i
        if i < 4:
            dots.append(circle(x, cap_y + 18, 10, fill=PEACH))
        else:
            dots.append(circle(x, cap_y + 18, 10, stroke=WHITE, width=1.5, stroke_opacity=0.6))
            dots.append(pop(x, cap_y + 18, [circle(x, cap_y + 18, 10, fill=PEACH)], 30, 8))
    capsule = Group([Rect(42, cap_y, 166, 36, 18, fill=WHITE, opacity=0.16), flame_pop, count] + dots, name="streak widget")
    note_y = 236
    note = rise([
        Rect(14, note_y, SCREEN_W - 28, 64, 20, fill="#233654", opacity=0.94),
        zandrel_icon(26, note_y + 14, 36),
        flame(80, note_y + 31, 22),
        Text(95, note_y + 39, "14", 20, WHITE, "SemiBold"),
        Group([check(134 + 14 * i, note_y + 32, 11, PEACH, 2) for i in range(5)], name="ticks"),
        Text(SCREEN_W - 26, note_y + 22, "19:24", 10, WHITE, "Medium", "right", opacity=0.6)], 50, 14, 30)
    screen = [night_sky()] + clock + [capsule, note]
    return Comp("day_streak_lockscreen_notification.json", TOUR_W, TOUR_H, 90, [phone(PHONE_X, PHONE_Y, screen, PHONE_SCALE)])


def reminders():
    """The lock screen fills with the day's reminders: one card after another, each with the
    app's icon, its prayer's glyph and time, and when it came."""
    clock = lock_clock("15:07", y=100, size=50)
    cards = []
    for n, (i, came) in enumerate([(0, "05:01"), (1, "11:52"), (2, "15:07")]):
        y = 232 - 60 * n
        start = 8 + 22 * n
        cards.append(Group([
            Rect(14, y, SCREEN_W - 28, 52, 18, fill="#233654", opacity=0.94),
            zandrel_icon(24, y + 10, 32),
            prayer_glyph(i, 78, y + 26, 20),
            Text(94, y + 33, TIMES[i], 17, WHITE, "SemiBold"),
            bell(166, y + 26, 14, WHITE),
            Text(SCREEN_W - 26, y + 31, came, 11, WHITE, "Medium", "right", opacity=0.6)],
            pos=K((0, (0, -18), "hold"), (start, (0, -18), "out"), (start + 14, (0, 0))),
            opacity=K((0, 0, "hold"), (start, 0, "out"), (start + 10, 1)), name="reminder"))
    screen = [night_sky()] + clock + cards[::-1]
    return Comp("premium_onboarding_notifications_list.json", TOUR_W, TOUR_H, 90, [phone(PHONE_X, PHONE_Y, screen, PHONE_SCALE)])


def weather():
    """The prayers screen under its weather: a clear day whose sun is covered by drifting
    clouds, then rain falls; the time to Maghrib and the day's prayers on their card."""
    sky = Group([Rect(0, 0, SCREEN_W, 322, 37, fill=Linear((0, 0), (0, 322), [(0, "#5A9BD8"), (1, DAY_BOTTOM)])),
                 Group([Rect(0, 0, SCREEN_W, 322, 37, fill=Linear((0, 0), (0, 322), [(0, "#4E6B8C"), (1, "#A9B8C8")]))],
                       opacity=K((0, 0, "hold"), (24, 0), (50, 1)), name="grey")], name="sky")
    sun_g = Group([sun(176, 74, 18, SUN)], opacity=K((0, 1, "hold"), (30, 1), (50, 0.2)))

    def cloud(x, y, k, colour=WHITE):
        return Group([circle(x, y, 40 * k, fill=colour), circle(x + 24 * k, y - 10 * k, 46 * k, fill=colour),
                      circle(x + 50 * k, y, 36 * k, fill=colour), Rect(x - 4 * k, y - 2 * k, 60 * k, 20 * k, 10 * k, fill=colour)],
                     name="cloud")
    clouds = Group([cloud(140, 82, 1.0), cloud(48, 102, 0.8, "#E8EEF5")],
                   pos=K((0, (-40, 0), "hold"), (18, (-40, 0), "out"), (50, (0, 0))),
                   opacity=K((0, 0, "hold"), (18, 0), (30, 1)), name="clouds")
    drops = []
    for i in range(12):
        x = 36 + (i * 37) % 180
        y0 = 112 + (i * 23) % 40
        for n in range(2):
            start = 44 + (i * 7) % 20 + 16 * n
            drops.append(Group([Path([(x, y0), (x - 3, y0 + 10)], closed=False, stroke=WHITE, width=2, stroke_opacity=0.8)],
                               pos=K((0, (0, 0), "hold"), (start, (0, 0), "linear"), (start + 16, (0, 36))),
                               opacity=K((0, 0, "hold"), (start, 0, "linear"), (start + 3, 1), (start + 13, 1), (start + 16, 0))))
    header = [prayer_glyph(3, 125, 136, 20, WHITE), Text(125, 172, "2:26", 28, WHITE, "SemiBold", "center")]
    card_y = 192
    card = Group([Rect(14, card_y, SCREEN_W - 28, 116, 20, fill=NAVY, opacity=0.8),
                  widget_rows(32, card_y + 5, SCREEN_W - 64, 21.5, TIMES, (0, 2 * 21.5),
                              lambda i: "SemiBold" if i == 2 else "Medium", lambda i: 1 if i == 2 else 0.75)], name="card")
    screen = [sky, sun_g, clouds, Group(drops, name="rain")] + header + [card]
    return Comp("zandrel_weather_animation.json", TOUR_W, TOUR_H, 90, [phone(PHONE_X, PHONE_Y, screen, PHONE_SCALE)])


def globe(cx, cy, r, line=PEACH, o=0.7, body=MIDNIGHT):
    """The v3 globe: a dark disc under a peach rim, its meridians and parallels."""
    return Group([circle(cx, cy, 2 * r, fill=body, stroke=line, width=r * 0.035, stroke_opacity=0.45),
                  Ellipse(cx, cy, r * 0.92, 2 * r, stroke=line, width=r * 0.03, stroke_opacity=o),
                  Path([(cx, cy - r), (cx, cy + r)], closed=False, stroke=line, width=r * 0.03, stroke_opacity=o),
                  Path([(cx - r, cy), (cx + r, cy)], closed=False, stroke=line, width=r * 0.03, stroke_opacity=o),
                  Path([(cx - r * 0.86, cy - r * 0.5), (cx + r * 0.86, cy - r * 0.5)], closed=False, stroke=line, width=r * 0.03,
                       stroke_opacity=o),
                  Path([(cx - r * 0.86, cy + r * 0.5), (cx + r * 0.86, cy + r * 0.5)], closed=False, stroke=line, width=r * 0.03,
                       stroke_opacity=o)], name="globe")


def pin(x, y, h, colour):
    """A map pin standing on (x, y), `h` high."""
    r = h * 0.36
    return Group([Path([(x, y), (x - r * 0.95, y - h + r * 1.25, 0, 0, 0, -r * 0.9), (x + r * 0.95, y - h + r * 1.25, 0, -r * 0.9, 0, 0)],
                       fill=colour),
                  circle(x, y - h + r, 2 * r, fill=colour), circle(x, y - h + r, r * 0.8, fill=WHITE)], name="pin")


def heart(cx, cy, w, colour):
    k = w / 24
    return Path([(cx, cy + 9 * k, -6 * k, -5 * k, 6 * k, -5 * k) if False else (cx, cy + 9 * k),
                 (cx - 11 * k, cy - 2 * k, 0, 6 * k, 0, -5 * k), (cx - 5.5 * k, cy - 8 * k, -4 * k, 0, 3 * k, 0),
                 (cx, cy - 4 * k, -1.5 * k, -3 * k, 1.5 * k, -3 * k), (cx + 5.5 * k, cy - 8 * k, -3 * k, 0, 4 * k, 0),
                 (cx + 11 * k, cy - 2 * k, 0, -5 * k, 0, 6 * k)], fill=colour)


def welcome():
    """Thanks from around the world: pins light up over the globe one after another, then a
    heart rises from its middle among twinkles."""
    cx, cy, r = 150, 160, 100
    pins = []
    for n, (x, y, h, c) in enumerate([(96, 118, 30, CORAL), (198, 96, 34, PEACH), (214, 176, 28, CORAL), (88, 206, 26, PEACH),
                                      (160, 236, 26, CORAL), (132, 70, 24, PEACH)]):
        pins.append(Group([pin(x, y, h, c)], pos=K((0, (0, -20), "hold"), (6 + 7 * n, (0, -20), "back"), (16 + 7 * n, (0, 0))),
                          opacity=K((0, 0, "hold"), (6 + 7 * n, 0), (10 + 7 * n, 1))))
    glow = pop(cx, cy, [circle(cx, cy, 120, fill=Radial((cx, cy), (cx, cy + 60), [(0, CORAL, 0.55), (1, CORAL, 0)]))], 48, 16,
               ease="out")
    lift = pop(cx, cy, [heart(cx, cy, 78, CORAL), heart(cx, cy - 2, 52, PEACH)], 50, 14)
    twinkles = [pop(x, y, [sparkle(x, y, s, fill=c)], start, 10) for x, y, s, c, start in
                [(70, 60, 9, PEACH, 58), (236, 62, 7, WHITE, 62), (246, 236, 9, PEACH, 66), (52, 246, 6, WHITE, 70)]]
    return Comp("premium_globe_thank_you_animation.json", 300, 300, 90,
                [circle(cx, cy, 2 * r + 18, fill=PEACH, opacity=0.08), globe(cx, cy, r)] + pins + [glow, lift] + twinkles)


def watch(face, scale=100, pos=(0, 0), **kw):
    """A watch (case 172 x 208, its black screen 152 x 188 inside from (10, 10)) with its band."""
    return Group([Rect(38, -40, 96, 90, 22, fill="#1C4F86"), Rect(38, 158, 96, 90, 22, fill="#1C4F86"),
                  Rect(168, 62, 12, 34, 5, fill="#3A5A80"),
                  Rect(0, 0, 172, 208, 48, fill="#0B1F3A", stroke="#3A5A80", width=3),
                  Rect(10, 10, 152, 188, 40, fill=BLACK), at(10, 10, face)], pos=pos, scale=scale, name="watch", **kw)


def apple_watch():
    """A watch face: the time, and under it the app's complication, a ring filling towards
    Dhuhr round the sun and the time left; Dhuhr's time and the next prayer below."""
    ring = K((0, 0.55), (80, 0.72))
    face = [Text(76, 44, "10:15", 30, WHITE, "SemiBold", "center"),
            circle(76, 96, 64, stroke=WHITE, width=6, stroke_opacity=0.16),
            Ellipse(76, 96, 64, stroke=CORAL, width=6, trim=(0, ring)),
            prayer_glyph(1, 76, 88, 20, PEACH),
            Text(76, 113, [(0, "1:55"), (20, "1:54"), (40, "1:53"), (60, "1:52")], 13, WHITE, "SemiBold", "center"),
            prayer_glyph(1, 30, 150, 14, PEACH), Text(124, 155, "12:07", 13, WHITE, "Medium", "right"),
            prayer_glyph(2, 30, 170, 14, PEACH), Text(124, 175, "15:22", 13, WHITE, "Medium", "right", opacity=0.6)]
    body = watch(face, pos=(64, 46 + 6), scale=100)
    return Comp("apple_watch_onboarding_demo.json", 300, 300, 90, [
        Group([body], pos=K((0, (0, 16), "out"), (18, (0, 0))), opacity=K((0, 0, "out"), (12, 1)))])


# The demos with the folder each is written into and the still drawn from its last frame.
DEMOS = [(orvessa, "onboarding", "orvessa_intro_preview.webp"), (smart_alarm, "onboarding", None),
         (widgets, "premium", "busy_schedule_widget_preview.webp"), (streaks, "premium", "tracker_streak_widget_preview.webp"),
         (reminders, "premium", None), (weather, "premium", None), (welcome, "premium", None),
         (apple_watch, "onboarding", "busy_schedule_apple_watch_preview.webp")]


def main():
    frames = sys.argv[sys.argv.index("--frames") + 1] if "--frames" in sys.argv else None
    for make, folder, still in DEMOS:
        comp = make()
        write_animation(comp, folder)
        if still:
            write_still(comp, "onboarding", still)
        # The picture each demo rests on (its last frame, where the tour's player settles), for
        # tessarin_asset_names_tests to compare the animation with.
        reference = os.path.join("tessarin", "assets_src", "tests", "demo_stills", comp.name.replace(".json", ".svg"))
        with open(reference, "w") as fh:
            fh.write(comp.svg(1) + "\n")
        if frames:
            for k in range(6):
                f = round(k * (comp.op - 1) / 5)
                with open(os.path.join(frames, "%s-%03d.svg" % (comp.name, f)), "w") as fh:
                    fh.write(comp.svg(1, f))


if __name__ == "__main__":
    main()
