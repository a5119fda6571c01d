#!/usr/bin/env python3
"""Writes assets/onboarding/apple_watch_onboarding_demo_v9.json: the v9 Apple Watch demo, a watch
face counting down to Dhuhr. The watch rises in (frames 0-30; frame 40 is the still frame), the
countdown runs out while its ring fills (40-220), the watch taps and rings its bell (220-400), then
turns to Asr (400-440) and fades out for the loop (600-631). One file serves every language: the
prayers are their glyphs (the feature demos' own) and the texts are times alone, text layers
naming Poppins fonts, drawn by the app's text stack. Run from the repository root after changing
the drawing."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from demo_parts import bell, prayer_glyph  # noqa: E402

FPS, W, H, OP = 30, 320, 302, 631
CX, CY = 160, 151
RISE = 16
PEACH = [0.984, 0.737, 0.569]
CORAL = [1.0, 0.561, 0.431]
WHITE = [1, 1, 1]
DIM = [0.6, 0.6, 0.6]  # white at 60 % on the black screen
NAVY = [0.043, 0.122, 0.227]
BAND = [0.11, 0.31, 0.525]
RIM = [0.227, 0.353, 0.502]
BLACK = [0, 0, 0]
EASE_I, EASE_O = {"x": [0.42], "y": [1]}, {"x": [0.58], "y": [0]}


def st(v):
    return {"a": 0, "k": v}


def anim(frames, hold=False):
    ks = []
    for i, (t, v) in enumerate(frames):
        k = {"t": t, "s": v if isinstance(v, list) else [v]}
        if i + 1 < len(frames):
            if hold:
                k["h"] = 1
            else:
                k["i"], k["o"] = EASE_I, EASE_O
        ks.append(k)
    return {"a": 1, "k": ks}


def fade(dips=(), gone=()):
    """In over 0-30, out over 600-631, dipping to 0 around each frame of `dips` (a change of text)
    and away over each (from, to) of `gone`, fading out in the 12 frames before `from` and in over
    the 12 after `to`."""
    keys = [(0, 0), (30, 100)]
    for d in dips:
        keys += [(d - 12, 100), (d, 0), (d + 12, 100)]
    for a, b in gone:
        keys += [(a - 12, 100), (a, 0), (b, 0), (b + 12, 100)]
    keys += [(600, 100), (OP, 0)]
    return anim(sorted(keys))


def shown(a, b):
    """Opacity keys showing an item from frame `a` to frame `b` alone, cut at both."""
    keys = ([] if a <= 0 else [(0, 0)]) + [(a, 100)] + ([] if b >= OP else [(b, 0)])
    return anim(keys, hold=True) if len(keys) > 1 else st(100)


def rise(x, y):
    return anim([(0, [x, y + RISE]), (30, [x, y])])


def tr(p=(0, 0), s=None, o=None):
    # Scaled about p: anchor and position both at p.
    return {"ty": "tr", "p": st(list(p)), "a": st(list(p)), "s": s or st([100, 100]), "r": st(0), "o": o or st(100)}


def rect(x, y, w, h, r=0):
    return {"ty": "rc", "d": 1, "s": st([w, h]), "p": st([x + w / 2, y + h / 2]), "r": st(r)}


def ellipse(x, y, d):
    return {"ty": "el", "d": 1, "s": st([d, d]), "p": st([x, y])}


def fill(c):
    return {"ty": "fl", "c": st(c), "o": st(100), "r": 1}


def stroke(c, w, opacity=100):
    return {"ty": "st", "c": st(c), "o": st(opacity), "w": st(w), "lc": 2, "lj": 2, "ml": 4}


def group(name, items, s=None, o=None, p=(0, 0)):
    return {"ty": "gr", "nm": name, "it": items + [tr(p=p, s=s, o=o)]}


def shape_layer(ind, name, shapes, o=None):
    return {"ddd": 0, "ind": ind, "ty": 4, "nm": name, "sr": 1,
            "ks": {"o": o or fade(), "r": st(0), "p": rise(CX, CY), "a": st([CX, CY, 0]), "s": st([100, 100, 100])},
            "ao": 0, "shapes": shapes, "ip": 0, "op": OP, "st": 0, "bm": 0}


FONTS = {"Poppins-SemiBold": "SemiBold", "Poppins-Medium": "Medium", "Poppins-Regular": "Regular"}


def text_layer(ind, name, x, y, docs, font, size, color, justify, dips=(), gone=()):
    """`docs`: (frame, text) pairs, each shown from its frame. justify 0 left, 1 right, 2 centre."""
    d = [{"s": {"s": size, "f": font, "t": t, "j": justify, "tr": 0, "lh": size * 1.2, "ls": 0, "fc": color},
          "t": f} for f, t in docs]
    return {"ddd": 0, "ind": ind, "ty": 5, "nm": name, "sr": 1,
            "ks": {"o": fade(dips, gone), "r": st(0), "p": rise(x, y), "a": st([0, 0, 0]), "s": st([100, 100, 100])},
            "ao": 0, "t": {"d": {"k": d}, "p": {}, "m": {"g": 1, "a": st([0, 0])}, "a": []},
            "ip": 0, "op": OP, "st": 0, "bm": 0}


def glyph_layer(ind, name, glyphs, o=None):
    """`glyphs`: (from, to, drawing) triples, each drawing (demo_parts) shown from `from` to `to`;
    `o`: the layer's opacity (fade() by default)."""
    shapes = [group(name + " %d" % i, g.lottie_items(), o=shown(a, b)) for i, (a, b, g) in enumerate(glyphs)]
    return shape_layer(ind, name, list(reversed(shapes)), o=o)


def countdown():
    # 1:52 to 0:00 in twelve steps of 15 frames; at Dhuhr the bell stands in its place (BELL);
    # then Asr's 3:08 to go.
    steps = [112 - round(112 * i / 12) for i in range(13)]
    docs = [(40 + 15 * i, f"{s // 60}:{s % 60:02d}") for i, s in enumerate(steps)]
    docs[0] = (0, docs[0][1])
    return docs + [(420, "3:08")]


BELL = (232, 420)


RING_D = 84
RING_Y = 136


def layers():
    ring_end = anim([(0, 0), (40, 62), (220, 100), (410, 100), (420, 0), (440, 6), (600, 12)])
    pulse = anim([(220, [100, 100]), (232, [108, 108]), (250, [100, 100])])
    tap_scale = anim([(220, [100, 100]), (256, [170, 170])])
    tap_opacity = anim([(0, 0), (219, 0), (220, 70), (256, 0)])
    # Items and layers are listed top first.
    watch = [
        group("screen", [rect(CX - 76, 57, 152, 188, 40), fill(BLACK)]),
        group("case", [rect(CX - 86, 47, 172, 208, 48), stroke(RIM, 3), fill(NAVY)]),
        group("crown", [rect(CX + 82, 112, 12, 34, 5), fill(RIM)]),
        group("band", [rect(CX - 48, -24, 96, 90, 14), rect(CX - 48, 236, 96, 90, 14), fill(BAND)]),
    ]
    ring = [
        group("tap", [ellipse(CX, RING_Y, RING_D + 14), stroke(PEACH, 3)], s=tap_scale, o=tap_opacity, p=(CX, RING_Y)),
        group("ring", [
            group("progress", [ellipse(CX, RING_Y, RING_D),
                               {"ty": "tm", "s": st(0), "e": ring_end, "o": st(0), "m": 1},
                               stroke(CORAL, 7)]),
            group("track", [ellipse(CX, RING_Y, RING_D), stroke(WHITE, 7, 14)]),
        ], s=pulse, p=(CX, RING_Y)),
    ]
    # The prayers by their glyphs (Fajr 0 to Isha 4): the one counted down to over the countdown,
    # the next two at the start of their rows.
    peach = "#%02X%02X%02X" % tuple(round(255 * c) for c in PEACH)
    row_x = CX - 52 + 7
    texts = [
        text_layer(10, "clock", CX + 50, 84, [(0, "12:12"), (232, "12:14"), (420, "12:15")],
                   "Poppins-Regular", 12, DIM, 1),
        glyph_layer(11, "prayer", [(0, 420, prayer_glyph(1, CX, RING_Y - 11, 16, peach)),
                                   (420, OP, prayer_glyph(2, CX, RING_Y - 11, 16, peach))], fade([420])),
        text_layer(12, "countdown", CX, RING_Y + 15, countdown(), "Poppins-SemiBold", 20, WHITE, 2, gone=[BELL]),
        glyph_layer(13, "bell", [(0, OP, bell(CX, RING_Y + 8, 20))],
                    anim([(0, 0), (BELL[0] - 12, 0), (BELL[0], 100), (BELL[1] - 12, 100), (BELL[1], 0)])),
        glyph_layer(14, "next prayer", [(0, 420, prayer_glyph(2, row_x, 201, 14, peach)),
                                        (420, OP, prayer_glyph(3, row_x, 201, 14, peach))], fade([420])),
        text_layer(15, "next time", CX + 52, 205, [(0, "15:22"), (420, "17:48")], "Poppins-Medium", 12, WHITE, 1, dips=[420]),
        glyph_layer(16, "then prayer", [(0, 420, prayer_glyph(3, row_x, 221, 14, peach)),
                                        (420, OP, prayer_glyph(4, row_x, 221, 14, peach))], fade([420])),
        text_layer(17, "then time", CX + 52, 225, [(0, "17:48"), (420, "19:20")], "Poppins-Medium", 12, WHITE, 1, dips=[420]),
    ]
    # Top layer first.
    return list(reversed([shape_layer(1, "watch", watch), shape_layer(2, "ring", ring)] + texts))


def main():
    doc = {"v": "5.7.4", "fr": FPS, "ip": 0, "op": OP, "w": W, "h": H, "nm": "apple watch demo v9", "ddd": 0,
           "assets": [],
           "fonts": {"list": [{"fName": n, "fFamily": "Poppins", "fStyle": s, "ascent": 75} for n, s in FONTS.items()]},
           "layers": layers(), "markers": []}
    out = os.path.join("tessarin", "assets", "onboarding", "apple_watch_onboarding_demo_v9.json")
    with open(out, "w") as f:
        json.dump(doc, f, separators=(",", ":"))
        f.write("\n")


if __name__ == "__main__":
    main()
