#!/usr/bin/env python3
"""Writes the v5 priority page's animation under tessarin/assets/onboarding/ (the salaam page's
timelapse and the global users' counter are make_onboarding_demos.py's). Run from the repository
root after changing the drawing."""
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
    priority()
