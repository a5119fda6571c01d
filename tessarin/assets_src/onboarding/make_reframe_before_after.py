#!/usr/bin/env python3
"""Writes assets/onboarding/reframe-before-after.json: the v5 before/after page's looping
comparison of the prayer's notifications. On top, the plain one as it comes now: a grey card
with the app's icon, Asr's glyph and time and a bell. A peach arrow points down to three
reframed ones: navy cards with peach rims, each with the app's icon, the mark of its message (a
heart, a star, sparkles) and Asr's time, sliding up and fading in one after another, holding,
and fading out before the loop starts again. Times only, no words: it reads
the same in every language. Run from the repository root after changing the drawing."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from demo_kit import CORAL, NAVY, PEACH, WHITE, Comp, Group, K, Path, Rect, Text, write_animation  # noqa: E402
from demo_parts import bell, prayer_glyph, sparkle, star, zandrel_icon  # noqa: E402
from make_feature_demos import heart  # noqa: E402

W, H, OP = 345, 420, 150  # 5 s loop
GREY = "#C7CCD6"
INK = "#1A3051"


def card(y, body, rim, mark, time_colour, glyph_colour):
    parts = [Rect(2, y, W - 4, 72, 14, fill=body, **({"stroke": rim, "width": 2} if rim else {})),
             Rect(14, y + 12, 48, 48, 12, fill="#1A3051" if rim else body),
             zandrel_icon(16, y + 14, 44),
             mark,
             prayer_glyph(2, 150, y + 34, 22, glyph_colour),
             Text(166, y + 42, "15:22", 20, time_colour, "SemiBold")]
    return parts


def main():
    before = card(28, GREY, None, bell(100, y_mid(28), 24, INK), INK, INK)
    marks = [lambda y: heart(100, y_mid(y), 30, CORAL),
             lambda y: Group([star(100, y_mid(y), 13, fill=PEACH), sparkle(114, y_mid(y) - 12, 5, fill=WHITE)]),
             lambda y: Group([sparkle(94, y_mid(y) + 3, 10, fill=PEACH), sparkle(108, y_mid(y) - 8, 6, fill=WHITE),
                              sparkle(110, y_mid(y) + 9, 4, fill=PEACH)])]
    after = []
    for i, mark in enumerate(marks):
        y = 150 + i * 88
        start = 20 + i * 18
        after.append(Group(card(y, NAVY, PEACH, mark(y), WHITE, PEACH),
                           pos=K((0, (0, 24), "hold"), (start, (0, 24), "out"), (start + 14, (0, 0))),
                           opacity=K((0, 0, "hold"), (start, 0), (start + 14, 1), (130, 1), (145, 0)), name="after %d" % (i + 1)))
    arrow = Group([Path([(W / 2, 112), (W / 2, 134)], closed=False, stroke=PEACH, width=4),
                   Path([(W / 2 - 10, 126), (W / 2, 136), (W / 2 + 10, 126)], closed=False, stroke=PEACH, width=4)],
                  opacity=K((0, 0, "hold"), (12, 0), (20, 1), (130, 1), (145, 0)), name="arrow")
    comp = Comp("reframe-before-after.json", W, H, OP, [Group(before, name="before"), arrow] + after)
    write_animation(comp, "onboarding")


def y_mid(y):
    return y + 36


if __name__ == "__main__":
    main()
