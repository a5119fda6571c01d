#!/usr/bin/env python3
"""Writes the post-onboarding splash's two animations into tessarin/assets/onboarding/
(post_onboarding_splash_premium_day.json and _night.json) from the app's wordmark, the image
the start-up splash draws (tessarin/assets/zandrel_splash.png): its three parts (the crescent,
the star, the word) cut out of it and embedded as image layers, placed where they stand in it
and fitted by its height, as that splash fits it. The crescent grows in, the star after it,
then the word rises in. At night the parts keep their colours; by day, on white, the white
ones take the night's navy. Run from the repository root after changing the wordmark."""
import base64
import json
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from demo_kit import FPS, K  # noqa: E402

SOURCE = os.path.join("tessarin", "assets", "zandrel_splash.png")
# The splash's box (559 : 111) and its night background.
WIDTH, HEIGHT = 559, 111
NIGHT_NAVY = (0x06, 0x24, 0x47)
FRAMES = 60


# ---- PNG, 8-bit RGBA without interlacing (what zandrel_standins writes) ----

def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s is not a PNG" % path)
    at, idat = 8, b""
    while at < len(data):
        n, kind = struct.unpack(">I", data[at:at + 4])[0], data[at + 4:at + 8]
        body = data[at + 8:at + 8 + n]
        at += 12 + n
        if kind == b"IHDR":
            w, h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if (depth, colour, interlace) != (8, 6, 0):
                raise ValueError("%s: only 8-bit RGBA without interlacing is read here" % path)
        elif kind == b"IDAT":
            idat += body
    raw, stride, rows, prev, p = zlib.decompress(idat), w * 4, [], bytearray(w * 4), 0
    for _ in range(h):
        kind, line = raw[p], bytearray(raw[p + 1:p + 1 + stride])
        p += 1 + stride
        for x in range(stride):
            a = line[x - 4] if x >= 4 else 0
            b = prev[x]
            c = prev[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return [[tuple(r[x * 4:x * 4 + 4]) for x in range(w)] for r in rows]


def png_bytes(pixels):
    h, w = len(pixels), len(pixels[0])

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in pixels)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# ---- the wordmark's parts ----

def is_white(px):
    # The star and the word are white; the crescent is peach (its blue well below).
    return px[2] >= 200


def parts(image):
    """(name, x, y, pixels) of the crescent, the star and the word: the word lies right of the
    widest run of empty columns; the rest splits by colour."""
    h, w = len(image), len(image[0])
    used = [x for x in range(w) if any(image[y][x][3] for y in range(h))]
    gaps = [(b - a, a + 1, b) for a, b in zip(used, used[1:]) if b - a > 1]
    if not gaps:
        raise ValueError("the wordmark should be an emblem and a word apart")
    _, e1, w0 = max(gaps)

    def cut(name, keep):
        kept = [(x, y) for y in range(h) for x in range(w) if image[y][x][3] and keep(x, y, image[y][x])]
        x0, x1 = min(x for x, _ in kept), max(x for x, _ in kept) + 1
        y0, y1 = min(y for _, y in kept), max(y for _, y in kept) + 1
        px = [[image[y][x] if image[y][x][3] and keep(x, y, image[y][x]) else (0, 0, 0, 0) for x in range(x0, x1)]
              for y in range(y0, y1)]
        return name, x0, y0, px

    # The star's box: its white pixels that show (the crescent's edge has a few all but clear).
    shown = [(x, y) for y in range(h) for x in range(e1) if image[y][x][3] >= 16 and is_white(image[y][x])]
    sx0, sx1 = min(x for x, _ in shown) - 1, max(x for x, _ in shown) + 1
    sy0, sy1 = min(y for _, y in shown) - 1, max(y for _, y in shown) + 1

    def in_star(x, y, px):
        return sx0 <= x <= sx1 and sy0 <= y <= sy1 and is_white(px)

    return [cut("crescent", lambda x, y, px: x < e1 and not in_star(x, y, px)),
            cut("star", lambda x, y, px: x < e1 and in_star(x, y, px)),
            cut("word", lambda x, y, px: x >= w0)]


def by_day(pixels):
    return [[NIGHT_NAVY + (px[3],) if px[3] and is_white(px) else px for px in row] for row in pixels]


# ---- the animation ----

def layer(ind, name, size, scale, position, opacity):
    w, h = size
    return {"ddd": 0, "ind": ind, "ty": 2, "nm": name, "refId": name, "sr": 1,
            "ks": {"o": opacity, "r": {"a": 0, "k": 0}, "p": position, "a": {"a": 0, "k": [w / 2, h / 2, 0]},
                   "s": scale},
            "ao": 0, "ip": 0, "op": FRAMES, "st": 0, "bm": 0}


def splash(night, cut, size):
    w, h = size
    k = HEIGHT / h
    dx = (WIDTH - w * k) / 2
    assets, layers = [], []
    for name, x, y, pixels in cut:
        pw, ph = len(pixels[0]), len(pixels)
        data = base64.b64encode(png_bytes(pixels if night else by_day(pixels))).decode()
        assets.append({"id": name, "w": pw, "h": ph, "u": "", "p": "data:image/png;base64," + data, "e": 1})
        cx, cy = dx + k * (x + pw / 2), k * (y + ph / 2)

        def scaled(v):
            return [round(k * v, 3), round(k * v, 3), 100]

        if name == "word":
            # Rises 10 of the image's pixels into place as it fades in.
            scale = {"a": 0, "k": scaled(100)}
            position = K((0, 10, "hold"), (16, 10, "out"), (34, 0)).lottie(lambda v: [round(cx, 3), round(cy + k * v, 3), 0])
            opacity = K((0, 0, "hold"), (16, 0, "out"), (34, 100)).lottie(lambda v: [v])
        else:
            # Grows in about its centre: the crescent first, the star as it settles.
            start, length = (0, 16) if name == "crescent" else (10, 12)
            scale = K((0, 0, "hold"), (start, 0, "back"), (start + length, 100)).lottie(scaled)
            position = {"a": 0, "k": [round(cx, 3), round(cy, 3), 0]}
            opacity = K((0, 0, "hold"), (start, 0), (start + max(2, length // 3), 100)).lottie(lambda v: [v])
        layers.append(layer(len(layers) + 1, name, (pw, ph), scale, position, opacity))
    # Layers top first.
    layers.reverse()
    for i, l in enumerate(layers):
        l["ind"] = i + 1
    return {"v": "5.7.4", "fr": FPS, "ip": 0, "op": FRAMES, "w": WIDTH, "h": HEIGHT,
            "nm": "post-onboarding splash (%s): the wordmark" % ("night" if night else "day"), "ddd": 0,
            "assets": assets, "layers": layers}


if __name__ == "__main__":
    image = read_png(SOURCE)
    size = (len(image[0]), len(image))
    cut = parts(image)
    for night in (False, True):
        path = os.path.join("tessarin", "assets", "onboarding",
                            "post_onboarding_splash_premium_%s.json" % ("night" if night else "day"))
        with open(path, "w") as f:
            json.dump(splash(night, cut, size), f, separators=(",", ":"))
        print(path)
