#!/usr/bin/env python3
"""Writes the SVG sources of the pictures that show a feature at rest, drawn from the feature
demos' pieces (drawn into the bundle by zandrel_standins): the system's alarm and Screen Time
permission alerts (the app's icon asking for the feature's, the two buttons as a cross and a
tick where their taps land), the tracker's overview (the day's five prayers with their marks,
the streak, a badge), the Ramadan Live Activity on the lock screen (the fast from Fajr to
Maghrib, the time left to Iftar) and the v3 design page's phone (the prayers screen with its
five rows). Times and numbers only: they read the same in every language. Run from the
repository root after changing a drawing, then zandrel_standins."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from demo_kit import (APRICOT, CORAL, DUSK, NAVY, PEACH, WHITE, Comp, Group, Linear, Path, Rect, Text,  # noqa: E402
                      write_still)
from demo_parts import (APPS, alarm_clock, app_icon, check, circle, crescent, flame, lock_badge, padlock,  # noqa: E402
                        prayer_glyph, squircle, star, zandrel_icon)
from make_feature_demos import TIMES  # noqa: E402

ALERT = "#E9EDF2"
INK = "#0E233C"


def cross(cx, cy, size, color, width):
    k = size / 2
    return Group([Path([(cx - k, cy - k), (cx + k, cy + k)], closed=False, stroke=color, width=width),
                  Path([(cx + k, cy - k), (cx - k, cy + k)], closed=False, stroke=color, width=width)], name="cross")


def alert_buttons(y, left, right, allow_left):
    """The alert's two buttons on a line under a rule: the allowing one coral with a tick, the
    other grey with a cross; `left` and `right` are (x, width)."""
    h = 38 if y < 170 else 48
    allow, refuse = (left, right) if allow_left else (right, left)
    return [Rect(5, y - 16, 275 if h == 48 else 213, 1, fill=INK, opacity=0.15),
            Rect(refuse[0], y, refuse[1], h, h / 2, fill=INK, opacity=0.12),
            cross(refuse[0] + refuse[1] / 2, y + h / 2, h * 0.26, INK, 3),
            Rect(allow[0], y, allow[1], h, h / 2, fill=CORAL),
            check(allow[0] + allow[1] / 2, y + h / 2, h * 0.6, NAVY, 3.4)]


def alarm_prompt():
    """The system's alert asking for alarms: the app's icon under its alarm clock, Fajr's glyph
    and the alarm's time; the allow button on the right (47-94 % of the width, 59-75 % of the
    height), refuse on the left."""
    parts = [Rect(5, 20, 213, 200, 20, fill=ALERT),
             zandrel_icon(94, 46, 36),
             circle(131, 80, 26, fill=ALERT),
             alarm_clock(131, 80, 22, CORAL, face=NAVY),
             prayer_glyph(0, 86, 113, 18, CORAL),
             Text(98, 120, "05:16", 20, INK, "SemiBold")]
    parts += alert_buttons(167, (15, 83), (107, 101), allow_left=False)
    return Comp("smart_alarm_permission", 223, 278, 1, [Group(parts)], still=0)


def screen_time_prompt():
    """The system's Screen Time alert: the app's icon beside Screen Time's hourglass, the apps it
    will lock at the prayer's time under their padlocks, and Dhuhr's time; Continue on the left
    (under the set-up step's target), Don't Allow on the right."""
    hourglass = Group([squircle(156, 22, 38, fill="#5E5CE6"),
                       Path([(164, 31), (184, 31), (174, 41), (184, 51), (164, 51), (174, 41)], fill=WHITE),
                       Rect(162, 29, 24, 3, 1.5, fill=WHITE), Rect(162, 50, 24, 3, 1.5, fill=WHITE)], name="screen time")
    arrow = Path([(139, 35), (146, 41), (139, 47)], closed=False, stroke=INK, width=2.6)
    apps = []
    d, gap = 26, 8
    left = (285 - 6 * d - 5 * gap) / 2
    for i, kind in enumerate(APPS):
        x = left + i * (d + gap)
        apps += [app_icon(kind, x, 84, d, muted=0.7), lock_badge(x + d - 3, 87, 13, ring=ALERT)]
    parts = [Rect(5, 5, 275, 265, 23, fill=ALERT), zandrel_icon(92, 22, 38), arrow, hourglass] + apps + [
        prayer_glyph(1, 124, 134, 18, CORAL), Text(136, 140, "12:07", 18, INK, "SemiBold")]
    parts += alert_buttons(174, (15, 131), (156, 114), allow_left=True)
    return Comp("orvessa_screen_time_permission_prompt", 285, 281, 1, [Group(parts)], still=0)


def tracker_cards():
    """The tracker at a glance: the day's five prayers, each with its glyph, time and mark (on
    time, late, not yet), beside the streak's flame and count and a badge."""
    tile = "#00193E"
    marks = ["on", "on", "late", "on", "open"]
    parts = [Rect(10, 12, 100, 156, 11, fill=tile)]
    for i, (t, mark) in enumerate(zip(TIMES, marks)):
        cy = 30 + 30 * i
        parts += [prayer_glyph(i, 24, cy, 15), Text(36, cy + 3.6, t, 10, WHITE, "Medium", opacity=0.85)]
        if mark == "open":
            parts.append(circle(95, cy, 15, stroke=WHITE, width=1.4, stroke_opacity=0.45))
        else:
            parts += [circle(95, cy, 15, fill=PEACH if mark == "on" else CORAL), check(95, cy, 9, NAVY, 1.8)]
    parts += [Rect(118, 12, 52, 74, 11, fill=tile), flame(144, 38, 26), Text(144, 74, "14", 17, WHITE, "SemiBold", "center")]
    badge = [Path([(136, 134), (131, 156), (138, 152), (141, 159), (144, 138)], fill=CORAL),
             Path([(152, 134), (157, 156), (150, 152), (147, 159), (144, 138)], fill=CORAL),
             circle(144, 124, 32, fill=PEACH), circle(144, 124, 24, fill=DUSK), star(144, 124, 8, fill=PEACH)]
    parts += [Rect(118, 94, 52, 74, 11, fill=tile)] + badge
    return Comp("tracker_overview_cards", 180, 180, 1, [Group(parts)], still=0)


def live_activity():
    """The Ramadan Live Activity on the lock screen: the clock; in the activity's card the
    crescent, Maghrib's glyph and time (Iftar) and the time left to it, over the fast's bar from
    Fajr to Maghrib."""
    parts = [Rect(0, 0, 320, 259, 20, fill=Linear((0, 0), (0, 259), [(0, "#0A2B55"), (1, "#123A6B")])),
             padlock(160, 20, 10, color=WHITE, dot=None),
             Text(160, 66, "17:02", 38, WHITE, "SemiBold", "center"),
             Rect(20, 86, 280, 112, 18, fill=NAVY),
             crescent(46, 117, 12, fill=PEACH), star(55, 109, 3.6, fill=PEACH),
             prayer_glyph(3, 80, 113, 16, APRICOT),
             Text(92, 119, "17:48", 16, WHITE, "SemiBold"),
             Text(284, 125, "0:46", 28, CORAL, "SemiBold", "right"),
             Rect(40, 154, 240, 6, 3, fill=WHITE, opacity=0.15),
             Rect(40, 154, 204, 6, 3, fill=CORAL),
             prayer_glyph(0, 46, 178, 12, PEACH), Text(56, 182, "05:16", 9, WHITE, "Medium", opacity=0.6),
             prayer_glyph(3, 250, 178, 12, PEACH), Text(282, 182, "17:48", 9, WHITE, "Medium", "right", opacity=0.6),
             circle(42, 232, 30, fill=WHITE, opacity=0.14), circle(278, 232, 30, fill=WHITE, opacity=0.14)]
    return Comp("live_activity", 320, 259, 1, [Group(parts)], still=0)


def design_phone():
    """The v3 design page's phone: the prayers screen under its day sky, the sun over the hills,
    the time left to Asr, and the day's five prayers with Asr's row coral, all inside the phone."""
    rows = []
    for i, t in enumerate(TIMES):
        y = 192 + 28 * i
        now = i == 2
        rows += [Rect(72, y, 156, 24, 10, fill=CORAL if now else WHITE, opacity=1 if now else 0.14),
                 prayer_glyph(i, 88, y + 12, 13, NAVY if now else None),
                 Text(214, y + 16, t, 11, NAVY if now else WHITE, "SemiBold" if now else "Medium", "right")]
    parts = [Rect(50, 10, 200, 330, 34, fill=NAVY, stroke=PEACH, width=5),
             Rect(60, 20, 180, 160, 26, fill=Linear((0, 20), (0, 180), [(0, "#6FA8DC"), (1, NAVY)])),
             circle(190, 70, 52, fill=PEACH),
             Path([(60, 150), (100, 130, -20, 0, 20, 0), (180, 146, -24, -4, 24, 4), (240, 144), (240, 180), (60, 180)],
                  fill="#1D3B6B"),
             prayer_glyph(2, 86, 52, 16, WHITE),
             Text(80, 86, "2:26", 24, WHITE, "SemiBold")] + rows
    return Comp("beautiful_design_example", 300, 350, 1, [Group(parts)], still=0)


def main():
    for make, folder, scale in [(alarm_prompt, "onboarding", 2), (screen_time_prompt, "onboarding", 2),
                                (tracker_cards, "onboarding", 4), (live_activity, "", 2), (design_phone, "onboarding", 2)]:
        comp = make()
        write_still(comp, folder, comp.name + ".webp", scale=scale)


if __name__ == "__main__":
    main()
