#!/usr/bin/env python3
"""Writes assets/onboarding/full-athan-lockscreen.json: the full-athan page's lock screen. A
navy phone shows the time; the athan's notification card (a peach disc, two white text
bars) slides down and fades in, then three peach sound rings spread from its disc in turn
for the rest of the 4 s. Run from the repository root after changing the drawing."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_reframe_before_after import NAVY, PEACH, WHITE, anim, ellipse, fill, group, rect, still, stroke  # noqa: E402
from make_reframe_before_after import layer as loop_layer  # noqa: E402

FPS, W, H, OP = 30, 320, 560, 120
CARD = [0.11, 0.23, 0.42, 1]


def layer(ind, name, shapes, ks):
    return dict(loop_layer(ind, name, shapes, ks), op=OP)


def main():
    card = still()
    card["o"] = anim([(0, 0), (10, 0), (24, 100)])
    card["p"] = anim([(0, [0, -40, 0]), (10, [0, -40, 0]), (24, [0, 0, 0])])
    layers = []
    for i in range(3):
        start = 30 + i * 20
        ring = still()
        ring["a"] = {"a": 0, "k": [64, 236, 0]}
        ring["p"] = {"a": 0, "k": [64, 236, 0]}
        ring["o"] = anim([(0, 0), (start, 0), (start + 4, 90), (start + 36, 0), (OP, 0)])
        ring["s"] = anim([(0, [60, 60, 100]), (start, [60, 60, 100]), (start + 36, [180, 180, 100]), (OP, [180, 180, 100])])
        layers.append(layer(i + 1, "ring %d" % (i + 1), [group("ring", [ellipse(64, 236, 36), stroke(PEACH, 3)])], ring))
    layers.append(layer(4, "card", [
        group("crescent", [ellipse(64, 236, 30), fill(PEACH)]),
        group("bars", [rect(96, 222, 150, 12, 6), rect(96, 242, 110, 9, 4.5), fill(WHITE, 85)]),
        group("card", [rect(28, 196, 264, 80, 20), fill(CARD)])], card))
    layers.append(layer(5, "clock", [group("time", [rect(100, 84, 120, 40, 14), fill(WHITE)]),
                                     group("date", [rect(120, 58, 80, 10, 5), fill(WHITE, 70)])], still()))
    layers.append(layer(6, "phone", [group("phone", [rect(8, 8, 304, 544, 44), fill(NAVY)] + [stroke(PEACH, 4)])],
                        still()))
    comp = {"v": "5.7.4", "fr": FPS, "ip": 0, "op": OP, "w": W, "h": H, "nm": "full athan lock screen", "ddd": 0,
            "assets": [], "layers": layers}
    with open(os.path.join("tessarin", "assets", "onboarding", "full-athan-lockscreen.json"), "w") as f:
        json.dump(comp, f, separators=(",", ":"))


if __name__ == "__main__":
    main()
