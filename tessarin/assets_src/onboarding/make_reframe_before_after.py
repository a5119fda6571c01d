#!/usr/bin/env python3
"""Writes assets/onboarding/reframe-before-after.json: the v5 before/after page's looping
comparison. A grey "before" card with a plain text bar sits on top; below, three navy "after"
cards with peach rims and icon dots slide up and fade in one after another, hold, and fade
out before the loop starts again. Run from the repository root after changing the drawing."""
import json
import os
import sys

# The shape helpers of the loaders' animation script.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "loaders"))
from make_mosques_near_you import anim, ellipse, fill, group, rect, st  # noqa: E402

FPS, W, H, OP = 30, 345, 420, 150  # 5 s loop
NAVY = [0.0, 0.098, 0.243, 1]
GREY = [0.78, 0.80, 0.84, 1]
PEACH = [0.984, 0.737, 0.569, 1]
WHITE = [1, 1, 1, 1]


def stroke(c, w):
    return {"ty": "st", "c": st(c), "o": st(100), "w": st(w), "lc": 2, "lj": 2}


def card(y, body, rim, dot, bar):
    return [group("bars", [rect(64, y + 20, 150, 10, 5), rect(64, y + 40, 220, 8, 4), fill(bar, 80)]),
            group("dot", [ellipse(36, y + 36, 28), fill(dot)]),
            group("card", [rect(2, y, W - 4, 72, 14), fill(body)] + ([stroke(rim, 2)] if rim else []))]


def layer(ind, name, shapes, ks):
    return {"ddd": 0, "ind": ind, "ty": 4, "nm": name, "sr": 1, "ks": ks, "ao": 0, "ip": 0, "op": OP, "st": 0,
            "bm": 0, "shapes": shapes}


def still():
    return {"o": st(100), "r": st(0), "p": st([0, 0, 0]), "a": st([0, 0, 0]), "s": st([100, 100, 100])}


def main():
    layers = []
    for i in range(3):
        start = 20 + i * 18
        ks = still()
        ks["o"] = anim([(0, 0), (start, 0), (start + 14, 100), (130, 100), (145, 0)])
        ks["p"] = anim([(0, [0, 24, 0]), (start, [0, 24, 0]), (start + 14, [0, 0, 0]), (OP, [0, 0, 0])])
        layers.append(layer(i + 1, "after %d" % (i + 1), card(150 + i * 88, NAVY, PEACH, PEACH, WHITE), ks))
    label = layer(4, "labels", [group("after", [rect(132, 124, 80, 8, 4), fill(PEACH)]),
                                group("before", [rect(132, 4, 80, 8, 4), fill(WHITE, 70)])], still())
    before = layer(5, "before", card(28, GREY, None, NAVY, NAVY), still())
    layers += [label, before]
    comp = {"v": "5.7.4", "fr": FPS, "ip": 0, "op": OP, "w": W, "h": H, "nm": "reframe before after", "ddd": 0,
            "assets": [], "layers": layers}
    with open(os.path.join("tessarin", "assets", "onboarding", "reframe-before-after.json"), "w") as f:
        json.dump(comp, f, separators=(",", ":"))


if __name__ == "__main__":
    main()
