#!/usr/bin/env python3
"""Writes the v5 value pages' animations into assets/onboarding/ (the privacy lock is
make_onboarding_demos.py's): an advert crossed out (zandrel-no-ads.json), a sky that turns
from day to night behind a prayer card (zandrel-weather-themes-compact.json, looping) and a
clock whose hand lands on a tick (zandrel-accurate-times.json). The drawing helpers are the
before/after animation's. Run from the repository root after changing a drawing."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_reframe_before_after import (NAVY, PEACH, WHITE, anim, ellipse, fill, group, layer,  # noqa: E402
                                       rect, still, stroke)

FPS, W = 30, 300
CORAL = [1.0, 0.561, 0.431, 1]
SKY = [0.38, 0.62, 0.86, 1]


def write(name, h, op, layers):
    comp = {"v": "5.7.4", "fr": FPS, "ip": 0, "op": op, "w": W, "h": h, "nm": name, "ddd": 0, "assets": [],
            "layers": layers}
    with open(os.path.join("tessarin", "assets", "onboarding", name + ".json"), "w") as f:
        json.dump(comp, f, separators=(",", ":"))


def fade_in(start, rise=16):
    ks = still()
    ks["o"] = anim([(0, 0), (start, 0), (start + 12, 100)])
    ks["p"] = anim([(0, [0, rise, 0]), (start, [0, rise, 0]), (start + 12, [0, 0, 0])])
    return ks


def main():
    # The advert: a card with bars, crossed out by a coral bar.
    cross = still()
    cross["s"] = anim([(0, [0, 100, 100]), (20, [0, 100, 100]), (34, [100, 100, 100])])
    cross["a"] = st3([60, 170, 0])
    cross["p"] = st3([60, 170, 0])
    write("zandrel-no-ads", 340, 60, [
        layer(1, "cross", [group("cross", [rect(60, 162, 180, 16, 8), fill(CORAL)])], cross),
        layer(2, "advert", [group("bars", [rect(90, 130, 120, 14, 7), rect(90, 156, 90, 10, 5), fill(WHITE, 70)]),
                            group("card", [rect(70, 100, 160, 140, 18), fill(NAVY)] + [stroke(PEACH, 3)])],
              fade_in(0))])
    # The themes: a card over a sky that goes from day to dusk to night and back (looping).
    sky = still()
    sky["o"] = anim([(0, 100), (60, 0), (120, 100)])
    write("zandrel-weather-themes-compact", 385, 120, [
        layer(1, "card", [group("rows", [rect(70, 200, 160, 12, 6), rect(70, 226, 120, 12, 6), fill(WHITE, 80)]),
                          group("card", [rect(50, 170, 200, 110, 18), fill(NAVY, 85)])], still()),
        layer(2, "sun", [group("sun", [ellipse(210, 90, 52), fill(PEACH)])], sky),
        layer(3, "day", [group("day", [rect(20, 20, 260, 345, 28), fill(SKY)])], sky),
        layer(4, "night", [group("night", [rect(20, 20, 260, 345, 28), fill(NAVY)])], still())])
    # The clock: the hand sweeps onto twelve and a peach tick appears.
    hand = still()
    hand["a"] = st3([150, 180, 0])
    hand["p"] = st3([150, 180, 0])
    hand["r"] = anim([(0, -120), (30, 0)])
    write("zandrel-accurate-times", 375, 50, [
        layer(1, "tick", [group("tick", [ellipse(150, 92, 18), fill(PEACH)])], fade_in(32, 0)),
        layer(2, "hand", [group("hand", [rect(144, 116, 12, 64, 6), fill(CORAL)])], hand),
        layer(3, "face", [group("face", [ellipse(150, 180, 200), stroke(WHITE, 10)])], fade_in(0))])


def st3(v):
    return {"a": 0, "k": v}


if __name__ == "__main__":
    main()
