#!/usr/bin/env python3
"""Writes the nearest-mosque radar's six animations (start-up, searching, found; white and navy)
into tessarin/assets/masjid_radar/. Run from the repository root after changing the drawing."""
import json
import math
import os

FPS = 60
SIZE = 80
C = SIZE / 2
TONES = {"white": [1, 1, 1, 1], "navy": [0.024, 0.141, 0.278, 1]}


def static(v):
    return {"a": 0, "k": v}


def keyed(frames):
    """frames: [(t, value), ...] with linear easing."""
    ks = []
    for i, (t, v) in enumerate(frames):
        v = v if isinstance(v, list) else [v]
        k = {"t": t, "s": v}
        if i + 1 < len(frames):
            k["i"] = {"x": [0.4], "y": [1]}
            k["o"] = {"x": [0.6], "y": [0]}
        ks.append(k)
    return {"a": 1, "k": ks}


def transform(p=(0, 0), r=None, s=None, o=None):
    return {"ty": "tr", "p": static(list(p)), "a": static([0, 0]), "s": s or static([100, 100]),
            "r": r or static(0), "o": o or static(100), "nm": "transform"}


def ring(d, color, width, opacity=100):
    return {"ty": "gr", "nm": f"ring {d}", "it": [
        {"ty": "el", "d": 1, "s": static([d, d]), "p": static([0, 0]), "nm": "circle"},
        {"ty": "st", "c": static(color), "o": static(opacity), "w": static(width), "lc": 2, "lj": 2, "nm": "stroke"},
        transform()]}


def disc(d, color, opacity=100):
    return {"ty": "gr", "nm": f"disc {d}", "it": [
        {"ty": "el", "d": 1, "s": static([d, d]), "p": static([0, 0]), "nm": "circle"},
        {"ty": "fl", "c": static(color), "o": static(opacity), "r": 1, "nm": "fill"},
        transform()]}


def wedge(radius, degrees, color):
    # A sector from the centre, its leading edge pointing up (0°), trailing behind anticlockwise.
    pts, ins, outs = [[0, 0]], [[0, 0]], [[0, 0]]
    steps = 8
    for i in range(steps + 1):
        a = math.radians(-90 - degrees + degrees * i / steps)
        pts.append([round(radius * math.cos(a), 3), round(radius * math.sin(a), 3)])
        ins.append([0, 0])
        outs.append([0, 0])
    return {"ty": "gr", "nm": "sweep", "it": [
        {"ty": "sh", "ks": static({"c": True, "v": pts, "i": ins, "o": outs}), "nm": "sector"},
        {"ty": "fl", "c": static(color), "o": static(28), "r": 1, "nm": "fill"},
        transform()]}


def hand(radius, color):
    return {"ty": "gr", "nm": "hand", "it": [
        {"ty": "sh", "ks": static({"c": False, "v": [[0, 0], [0, -radius]], "i": [[0, 0], [0, 0]], "o": [[0, 0], [0, 0]]}),
         "nm": "line"},
        {"ty": "st", "c": static(color), "o": static(100), "w": static(2), "lc": 2, "lj": 2, "nm": "stroke"},
        transform()]}


def layer(ind, name, shapes, op, ks=None):
    return {"ddd": 0, "ind": ind, "ty": 4, "nm": name, "sr": 1,
            "ks": ks or {"o": static(100), "r": static(0), "p": static([C, C, 0]), "a": static([0, 0, 0]),
                         "s": static([100, 100, 100])},
            "ao": 0, "shapes": shapes, "ip": 0, "op": op, "st": 0, "bm": 0}


def face(color):
    return [ring(76, color, 2, 45), ring(52, color, 2, 60), ring(28, color, 2, 80), disc(6, color)]


def sweep_layer(ind, color, op, turn):
    ks = {"o": static(100), "r": keyed([(0, 0), (op, turn)]), "p": static([C, C, 0]), "a": static([0, 0, 0]),
          "s": static([100, 100, 100])}
    return layer(ind, "sweep", [hand(37, color), wedge(37, 70, color)], op, ks)


def comp(name, op, layers):
    return {"v": "5.7.4", "fr": FPS, "ip": 0, "op": op, "w": SIZE, "h": SIZE, "nm": name, "ddd": 0,
            "assets": [], "layers": layers}


def startup(color):
    op = 48  # 0.8 s: the face grows in, the sweep makes a quarter turn
    grow = {"o": keyed([(0, 0), (18, 100)]), "r": static(0), "p": static([C, C, 0]), "a": static([0, 0, 0]),
            "s": keyed([(0, [40, 40, 100]), (30, [100, 100, 100])])}
    return comp("radar startup", op, [sweep_layer(1, color, op, 90), layer(2, "face", face(color), op, grow)])


def searching(color):
    op = 90  # 1.5 s: one full turn
    return comp("radar searching", op, [sweep_layer(1, color, op, 360), layer(2, "face", face(color), op)])


def found(color):
    op = 96  # 1.6 s: the sweep slows onto the mosque; its blip lights at 1.083 s and pulses out
    hit = 65  # 1.083 s
    blip_ks = {"o": keyed([(0, 0), (hit - 4, 0), (hit, 100)]), "r": static(0), "p": static([C + 14, C - 20, 0]),
               "a": static([0, 0, 0]), "s": keyed([(hit - 4, [20, 20, 100]), (hit + 8, [130, 130, 100]),
                                                    (hit + 18, [100, 100, 100])])}
    pulse_ks = {"o": keyed([(hit, 90), (op, 0)]), "r": static(0), "p": static([C + 14, C - 20, 0]),
                "a": static([0, 0, 0]), "s": keyed([(hit, [30, 30, 100]), (op, [160, 160, 100])])}
    turn = math.degrees(math.atan2(14, 20)) + 360
    return comp("radar found", op, [
        layer(1, "pulse", [ring(18, color, 2)], op, pulse_ks),
        layer(2, "blip", [disc(10, color)], op, blip_ks),
        sweep_layer(3, color, hit, turn),
        layer(4, "face", face(color), op)])


def main():
    out = os.path.join("tessarin", "assets", "masjid_radar")
    for tone, color in TONES.items():
        for phase, make in (("startup", startup), ("searching", searching), ("found", found)):
            with open(os.path.join(out, f"radar-{phase}-{tone}.json"), "w") as f:
                json.dump(make(color), f, separators=(",", ":"))


if __name__ == "__main__":
    main()
