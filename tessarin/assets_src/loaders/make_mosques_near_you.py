#!/usr/bin/env python3
"""Writes assets/loaders/mosques_near_you.json: the v9 mosque intro page's looping art, a night
skyline of three mosques whose windows glow in turn under twinkling stars, with a location pin
bobbing over the middle one. Run from the repository root after changing the drawing."""
import json
import os

FPS, W, H, OP = 30, 393, 292, 120  # 4 s loop
PEACH = [0.984, 0.737, 0.569, 1]
SAND = [1.0, 0.788, 0.655, 1]
CORAL = [1.0, 0.561, 0.431, 1]
WHITE = [1, 1, 1, 1]


def st(v):
    return {"a": 0, "k": v}


def anim(frames):
    ks = []
    for i, (t, v) in enumerate(frames):
        k = {"t": t, "s": v if isinstance(v, list) else [v]}
        if i + 1 < len(frames):
            k["i"] = {"x": [0.42], "y": [1]}
            k["o"] = {"x": [0.58], "y": [0]}
        ks.append(k)
    return {"a": 1, "k": ks}


def tr(p=(0, 0), o=None):
    return {"ty": "tr", "p": st(list(p)), "a": st([0, 0]), "s": st([100, 100]), "r": st(0), "o": o or st(100)}


def rect(x, y, w, h, r=0):
    return {"ty": "rc", "d": 1, "s": st([w, h]), "p": st([x + w / 2, y + h / 2]), "r": st(r)}


def ellipse(x, y, d):
    return {"ty": "el", "d": 1, "s": st([d, d]), "p": st([x, y])}


def fill(c, o=100):
    return {"ty": "fl", "c": st(c), "o": o if isinstance(o, dict) else st(o), "r": 1}


def group(name, items, o=None):
    return {"ty": "gr", "nm": name, "it": items + [tr(o=o)]}


def mosque(cx, base, s, color, glow_at):
    """A hall with a dome and a minaret, its door glowing from frame glow_at."""
    hall = rect(cx - 30 * s, base - 26 * s, 60 * s, 26 * s, 2 * s)
    dome = ellipse(cx, base - 26 * s, 40 * s)
    minaret = rect(cx + 36 * s, base - 70 * s, 10 * s, 70 * s, 4 * s)
    cap = ellipse(cx + 41 * s, base - 72 * s, 12 * s)
    finial = rect(cx - 1.5 * s, base - 56 * s, 3 * s, 12 * s, 1.5 * s)
    body = group("mosque", [hall, dome, minaret, cap, finial, fill(color)])
    door_o = anim([(0, 25), (glow_at, 25), (glow_at + 10, 100), (glow_at + 40, 100), (glow_at + 55, 25), (OP, 25)])
    door = group("door", [rect(cx - 7 * s, base - 16 * s, 14 * s, 16 * s, 7 * s), fill(CORAL)], o=door_o)
    return [door, body]


def star(x, y, d, phase):
    """Twinkles once a loop, brightest 15 frames after `phase` (1 to 100)."""
    o = anim([(0, 30), (phase, 30), (phase + 15, 100), (phase + 30, 30), (OP, 30)])
    return group("star", [ellipse(x, y, d), fill(WHITE)], o=o)


def main():
    shapes = []
    for i, (x, y, d) in enumerate([(40, 40, 3), (92, 22, 2), (150, 58, 2.5), (212, 18, 3), (268, 46, 2),
                                   (330, 26, 3), (366, 70, 2), (120, 90, 2), (300, 96, 2.5)]):
        shapes.append(star(x, y, d, 1 + (i * 13) % 90))
    ground = group("ground", [rect(0, 244, W, 48), fill([0.0, 0.063, 0.173, 1])])
    skyline = mosque(90, 246, 0.9, [0.867, 0.725, 0.635, 1], 10) + mosque(300, 246, 0.95, [0.867, 0.725, 0.635, 1], 70) \
        + mosque(196, 250, 1.35, SAND, 40)
    pin_ks = {"o": st(100), "r": st(0), "a": st([0, 0, 0]), "s": st([100, 100, 100]),
              "p": anim([(0, [196, 92, 0]), (60, [196, 82, 0]), (OP, [196, 92, 0])])}
    pin = {"ddd": 0, "ind": 1, "ty": 4, "nm": "pin", "sr": 1, "ks": pin_ks, "ao": 0, "ip": 0, "op": OP, "st": 0, "bm": 0,
           "shapes": [group("pin", [ellipse(0, 0, 26), {"ty": "sr", "sy": 2, "d": 1, "pt": st(3), "p": st([0, 16]),
                                                        "r": st(180), "or": st(9), "os": st(0)}, fill(CORAL)]),
                      group("pin hole", [ellipse(0, 0, 9), fill([0.0, 0.098, 0.243, 1])])]}
    scene = {"ddd": 0, "ind": 2, "ty": 4, "nm": "scene", "sr": 1,
             "ks": {"o": st(100), "r": st(0), "p": st([0, 0, 0]), "a": st([0, 0, 0]), "s": st([100, 100, 100])},
             "ao": 0, "ip": 0, "op": OP, "st": 0, "bm": 0, "shapes": skyline + [ground] + shapes}
    comp = {"v": "5.7.4", "fr": FPS, "ip": 0, "op": OP, "w": W, "h": H, "nm": "mosques near you", "ddd": 0,
            "assets": [], "layers": [pin, scene]}
    with open(os.path.join("tessarin", "assets", "loaders", "mosques_near_you.json"), "w") as f:
        json.dump(comp, f, separators=(",", ":"))


if __name__ == "__main__":
    main()
