#!/usr/bin/env python3
"""Writes the v5 set-up and Fajr pages' stand-in animations into tessarin/assets/onboarding/:
location-permission-granted.json, qibla-searching.json and fajr-scale-quick.json (the
notifications page's example is make_onboarding_demos.py's). Run from the repository root after
changing the drawing."""
import json
import os

FPS = 30
PEACH = [0.984, 0.737, 0.569, 1]
CORAL = [1, 0.561, 0.431, 1]
WHITE = [1, 1, 1, 1]
NAVY = [0, 0.098, 0.243, 1]


def static(v):
    return {"a": 0, "k": v}


def keyed(frames):
    ks = []
    for i, (t, v) in enumerate(frames):
        k = {"t": t, "s": v if isinstance(v, list) else [v]}
        if i + 1 < len(frames):
            n = len(k["s"])
            k["i"] = {"x": [0.4] * n, "y": [1] * n}
            k["o"] = {"x": [0.6] * n, "y": [0] * n}
        ks.append(k)
    return {"a": 1, "k": ks}


def transform():
    return {"ty": "tr", "p": static([0, 0]), "a": static([0, 0]), "s": static([100, 100]), "r": static(0),
            "o": static(100), "nm": "transform"}


def group(name, shape, paint):
    return {"ty": "gr", "nm": name, "it": [shape, paint, transform()]}


def ellipse(d, p=(0, 0)):
    return {"ty": "el", "d": 1, "s": static([d, d]), "p": static(list(p)), "nm": "ellipse"}


def rect(w, h, r=0, p=(0, 0)):
    return {"ty": "rc", "d": 1, "s": static([w, h]), "p": static(list(p)), "r": static(r), "nm": "rect"}


def path(points, closed=True):
    z = [[0, 0]] * len(points)
    return {"ty": "sh", "ks": static({"c": closed, "v": points, "i": z, "o": z}), "nm": "path"}


def fill(c):
    return {"ty": "fl", "c": static(c), "o": static(100), "r": 1, "nm": "fill"}


def stroke(c, w, opacity=100):
    return {"ty": "st", "c": static(c), "o": static(opacity), "w": static(w), "lc": 2, "lj": 2, "nm": "stroke"}


def layer(ind, name, shapes, op, p, s=None, o=None, r=None):
    return {"ddd": 0, "ind": ind, "ty": 4, "nm": name, "sr": 1,
            "ks": {"o": o or static(100), "r": r or static(0), "p": p if isinstance(p, dict) else static(p + [0]),
                   "a": static([0, 0, 0]), "s": s or static([100, 100, 100])},
            "ao": 0, "shapes": shapes, "ip": 0, "op": op, "st": 0, "bm": 0}


def pin(colour):
    # A map pin: a disc over a downward point, with a navy hole.
    return [group("hole", ellipse(18, (0, -22)), fill(NAVY)),
            group("head", ellipse(52, (0, -22)), fill(colour)),
            group("point", path([[-22, -10], [22, -10], [0, 26]]), fill(colour))]


def animation(name, w, h, frames, layers):
    return {"v": "5.7.4", "fr": FPS, "ip": 0, "op": frames, "w": w, "h": h, "nm": name + " (stand-in)",
            "ddd": 0, "assets": [], "layers": layers}


def granted():
    op = 60
    tick = group("tick", path([[-12, 0], [-3, 9], [13, -9]], closed=False), stroke(WHITE, 6))
    badge = layer(1, "badge", [tick, group("disc", ellipse(40), fill(CORAL))], op, [186, 78],
                  s=keyed([(18, [0, 0, 100]), (34, [100, 100, 100])]))
    drop = layer(2, "pin", pin(PEACH), op, keyed([(0, [150, 60, 0]), (16, [150, 130, 0])]),
                 o=keyed([(0, 0), (10, 100)]))
    shadow = layer(3, "shadow", [group("shadow", ellipse(60), fill(NAVY))], op, [150, 168],
                   s=keyed([(0, [40, 12, 100]), (16, [100, 24, 100])]))
    return animation("location permission granted", 300, 245, op, [badge, drop, shadow])


def searching():
    op = 60
    ring = layer(1, "ring", [group("ring", ellipse(60), stroke(PEACH, 3))], op, [150, 130],
                 s=keyed([(0, [60, 60, 100]), (op, [260, 260, 100])]), o=keyed([(0, 90), (op, 0)]))
    ring2 = layer(2, "ring 2", [group("ring", ellipse(60), stroke(PEACH, 3))], op, [150, 130],
                  s=keyed([(0, [160, 160, 100]), (op, [360, 360, 100])]), o=keyed([(0, 45), (op, 0)]))
    bob = layer(3, "pin", pin(PEACH), op, keyed([(0, [150, 120, 0]), (30, [150, 108, 0]), (op, [150, 120, 0])]))
    return animation("qibla searching", 300, 245, op, [bob, ring, ring2])


def scale():
    op = 45
    beam = layer(1, "beam", [group("left pan", ellipse(46, (-88, 24)), fill(WHITE)),
                             group("right pan", ellipse(46, (88, 24)), fill(WHITE)),
                             group("bar", rect(200, 8, 4), fill(PEACH))], op, [150, 120],
                 r=keyed([(0, -14), (30, 14)]))
    stand = layer(2, "stand", [group("foot", rect(90, 10, 5, (0, 150)), fill(WHITE)),
                               group("post", rect(10, 150, 5, (0, 75)), fill(WHITE))], op, [150, 120])
    return animation("fajr scale quick", 300, 290, op, [beam, stand])


def main():
    out = os.path.join("tessarin", "assets", "onboarding")
    for name, data in [("location-permission-granted", granted()), ("qibla-searching", searching()),
                       ("fajr-scale-quick", scale())]:
        with open(os.path.join(out, name + ".json"), "w") as f:
            json.dump(data, f, separators=(",", ":"))


if __name__ == "__main__":
    main()
