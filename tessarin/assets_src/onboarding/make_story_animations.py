#!/usr/bin/env python3
"""Writes the stand-in animations of the onboarding story pages under tessarin/assets/onboarding/:
the salaam page's prayer-page timelapse, the global users page's looping counter and the v5
priority page's animation. Run from the repository root after changing a drawing."""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "loaders"))
from make_mosques_near_you import anim, st  # noqa: E402  (the keyframe helpers the loaders' script writes)

FPS = 30
NAVY = [0.0, 0.141, 0.286, 1]
CARD = [0.0, 0.098, 0.243, 1]
PEACH = [0.984, 0.737, 0.569, 1]
CORAL = [1.0, 0.561, 0.431, 1]
WHITE = [1, 1, 1, 1]
FAINT = [1, 1, 1, 0.35]


def tr(p=(0, 0), o=None, s=None):
    return {"ty": "tr", "p": p if isinstance(p, dict) else st(list(p)), "a": st([0, 0]),
            "s": s or st([100, 100]), "r": st(0), "o": o or st(100)}


def rect(x, y, w, h, r=0, size=None):
    return {"ty": "rc", "d": 1, "s": size or st([w, h]), "p": st([x + w / 2, y + h / 2]), "r": st(r)}


def ellipse(x, y, d):
    return {"ty": "el", "d": 1, "s": st([d, d]), "p": st([x, y])}


def fill(c, o=100):
    # The player ignores a colour's alpha: it goes into the opacity.
    if not isinstance(o, dict):
        o = st(o * c[3])
    return {"ty": "fl", "c": st(c[:3] + [1]), "o": o, "r": 1}


def stroke(c, w):
    return {"ty": "st", "c": st(c[:3] + [1]), "o": st(100 * c[3]), "w": st(w), "lc": 2, "lj": 2}


def group(name, items, o=None, p=(0, 0), s=None):
    return {"ty": "gr", "nm": name, "it": items + [tr(p=p, o=o, s=s)]}


def layer(name, shapes, op, ind=1):
    return {"ddd": 0, "ind": ind, "ty": 4, "nm": name, "sr": 1,
            "ks": {"o": st(100), "r": st(0), "p": st([0, 0, 0]), "a": st([0, 0, 0]), "s": st([100, 100, 100])},
            "ao": 0, "ip": 0, "op": op, "st": 0, "bm": 0, "shapes": shapes}


def write(name, w, h, op, layers):
    comp = {"v": "5.7.4", "fr": FPS, "ip": 0, "op": op, "w": w, "h": h, "nm": name, "ddd": 0, "assets": [],
            "layers": layers}
    with open(os.path.join("tessarin", "assets", "onboarding", name), "w") as f:
        json.dump(comp, f, separators=(",", ":"))


def timelapse():
    """3 s, 300 x 560: the prayer page through a day. A sun climbs and sets along an arc while the
    highlight moves down the five prayer rows, each row's tick turning peach as its time passes."""
    W, H, OP = 300, 560, 90
    shapes = []
    rows_top = 270
    for i in range(5):
        y = rows_top + i * 52
        at = 8 + i * 16
        tick_o = anim([(0, 0), (at, 0), (at + 6, 100), (OP, 100)])
        shapes.append(group("tick", [ellipse(262, y + 19, 14), fill(PEACH)], o=tick_o))
        shapes.append(group("row", [rect(24, y + 12, 110 - i * 8, 14, 7), fill(FAINT),
                                    rect(196, y + 12, 46, 14, 7), fill(FAINT)]))
    hl_p = anim([(i * 16 + 4, [0, i * 52]) for i in range(5)] + [(OP, [0, 208])])
    shapes.append(group("current", [rect(12, rows_top + 2, 276, 44, 12), fill(CARD)], p=hl_p))
    sun_p = anim([(0, [40, 200]), (22, [90, 110]), (45, [150, 80]), (68, [210, 110]), (OP, [260, 200])])
    shapes.append(group("sun", [ellipse(0, 0, 34), fill(CORAL)], p=sun_p))
    shapes.append(group("horizon", [rect(20, 214, 260, 3, 1.5), fill(PEACH)]))
    shapes.append(group("header", [rect(24, 36, 150, 22, 11), fill(WHITE), rect(24, 70, 96, 12, 6), fill(FAINT)]))
    shapes.append(group("screen", [rect(0, 0, W, H, 36), fill(NAVY)]))
    write("zandrel-prayer-page-timelapse.json", W, H, OP, [layer("day", shapes, OP)])


def counter():
    """4 s loop, 300 x 340: a globe whose pins light up one after another over a row of seven
    counter digits that roll up in turn."""
    W, H, OP = 300, 340, 120
    shapes = []
    pins = [(105, 95), (190, 80), (150, 140), (85, 160), (215, 150), (130, 200), (180, 210)]
    for i, (x, y) in enumerate(pins):
        at = 6 + i * 12
        o = anim([(0, 0), (at, 0), (at + 8, 100), (OP - 10, 100), (OP, 0)])
        shapes.append(group("pin", [ellipse(x, y, 16), fill(CORAL)], o=o))
    shapes.append(group("rim", [ellipse(150, 150, 180), stroke(FAINT, 3)]))
    shapes.append(group("meridians", [rect(60, 148, 180, 3), rect(148, 60, 3, 180), fill(FAINT)]))
    shapes.append(group("globe", [ellipse(150, 150, 190), fill(CARD)]))
    for i in range(7):
        x = 45 + i * 31
        at = 10 + i * 13
        size = anim([(0, [22, 4]), (at, [22, 4]), (at + 8, [22, 40]), (OP - 10, [22, 40]), (OP, [22, 4])])
        shapes.append(group("digit", [rect(x, 268, 22, 40, 6, size=size), fill(PEACH if i < 6 else WHITE)]))
    write("zandrel-user-counter.json", W, H, OP, [layer("counter", shapes, OP)])


def priority():
    """2 s, 300 x 240: a coral disc grows in, a white "1" rises into it and a peach star pops
    beside it."""
    W, H, OP = 300, 240, 60
    disc_s = anim([(0, [0, 0]), (18, [100, 100]), (OP, [100, 100])])
    one_p = anim([(0, [0, 60]), (12, [0, 60]), (32, [0, 0]), (OP, [0, 0])])
    one_o = anim([(0, 0), (12, 0), (24, 100), (OP, 100)])
    star_s = anim([(0, [0, 0]), (30, [0, 0]), (42, [120, 120]), (50, [100, 100]), (OP, [100, 100])])
    shapes = [
        group("star", [{"ty": "sr", "sy": 1, "d": 1, "pt": st(5), "p": st([0, 0]), "r": st(0), "ir": st(9), "is": st(0),
                        "or": st(20), "os": st(0)}, fill(PEACH)], p=(222, 62), s=star_s),
        group("one", [rect(140, 70, 22, 100, 6), rect(122, 70, 30, 18, 6), rect(118, 154, 66, 18, 6), fill(WHITE)],
              o=one_o, p=one_p),
        group("disc", [ellipse(0, 0, 170), fill(CORAL)], p=(150, 120), s=disc_s),
    ]
    write("make-your-priority.json", W, H, OP, [layer("priority", shapes, OP)])


if __name__ == "__main__":
    timelapse()
    counter()
    priority()
