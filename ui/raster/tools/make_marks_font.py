#!/usr/bin/env python3
"""Writes ui/raster/fonts/zandrel-marks.ttf: the app's own small font of marks that no other
font here has, drawn by this script (TrueType outlines, nothing copied). Today it holds one:

  U+0020  a space (shaping may take the blank beside the mark from this font)
  U+F8FF  the private-use mark some catalogue texts name a partner's app by ("uses [mark]
          Weather"): a rounded tile with a round window, our own shape.

Run by hand after a change: python3 ui/raster/tools/make_marks_font.py
"""
import math
import os
import struct

EM = 1000
ASCENT, DESCENT = 800, -200
ADVANCE = 860
SPACE = 260


def rounded_tile(x0, y0, x1, y1, r):
    # Clockwise (TrueType's outer direction), quadratic corners: (x, y, on_curve).
    return [(x0 + r, y1, True), (x1 - r, y1, True), (x1, y1, False), (x1, y1 - r, True),
            (x1, y0 + r, True), (x1, y0, False), (x1 - r, y0, True), (x0 + r, y0, True),
            (x0, y0, False), (x0, y0 + r, True), (x0, y1 - r, True), (x0, y1, False)]


def circle(cx, cy, r, clockwise):
    # Eight off-curve points (on-curve points implied between them) give a close circle.
    k = r / math.cos(math.pi / 8)
    pts = []
    for i in range(8):
        a = math.pi / 8 + i * math.pi / 4
        pts.append((round(cx + k * math.cos(a)), round(cy + k * math.sin(a)), False))
    return pts[::-1] if clockwise else pts  # counter-clockwise: a hole


def glyph(contours):
    xs = [p[0] for c in contours for p in c]
    ys = [p[1] for c in contours for p in c]
    out = struct.pack(">hhhhh", len(contours), min(xs), min(ys), max(xs), max(ys))
    end, ends = -1, []
    for c in contours:
        end += len(c)
        ends.append(end)
    out += struct.pack(">" + "H" * len(ends), *ends)
    out += struct.pack(">H", 0)  # no instructions
    pts = [p for c in contours for p in c]
    out += bytes(1 if on else 0 for _, _, on in pts)
    lx = ly = 0
    xd, yd = b"", b""
    for x, y, _ in pts:
        xd += struct.pack(">h", x - lx)
        yd += struct.pack(">h", y - ly)
        lx, ly = x, y
    out += xd + yd
    return out + b"\0" * (-len(out) % 4), (min(xs), min(ys), max(xs), max(ys)), len(pts), len(contours)


def checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def name_table(names):
    records, strings = b"", b""
    for name_id, text in names:
        raw = text.encode("utf-16-be")
        records += struct.pack(">HHHHHH", 3, 1, 0x409, name_id, len(raw), len(strings))
        strings += raw
    return struct.pack(">HHH", 0, len(names), 6 + len(records)) + records + strings


def build():
    mark, box, points, contours = glyph([rounded_tile(90, 0, 770, 680, 170), circle(430, 340, 150, clockwise=False)])
    # Glyph 0 (.notdef) and 1 (the space, which shaping may take from this font beside the mark)
    # are empty; glyph 2 is the mark.
    glyf = mark
    loca = struct.pack(">HHHH", 0, 0, 0, len(mark) // 2)
    head = struct.pack(">IIIIHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0x000B, EM, 0, 0, *box, 0, 8, 2, 0, 0)
    hhea = struct.pack(">IhhhHhhhhhhhhhhhH", 0x00010000, ASCENT, DESCENT, 0, ADVANCE, 0, box[0], ADVANCE - box[2],
                       box[2], 1, 0, 0, 0, 0, 0, 0, 3)
    maxp = struct.pack(">IHHHHHHHHHHHHHH", 0x00010000, 3, points, contours, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0)
    hmtx = struct.pack(">HhHhHh", ADVANCE, 0, SPACE, 0, ADVANCE, box[0])
    seg = 3
    cmap4 = struct.pack(">HHHHHHH", 4, 16 + 8 * seg, 0, 2 * seg, 4, 1, 2) + struct.pack(">HHH", 0x20, 0xF8FF, 0xFFFF) + \
        struct.pack(">H", 0) + struct.pack(">HHH", 0x20, 0xF8FF, 0xFFFF) + \
        struct.pack(">HHH", (1 - 0x20) & 0xFFFF, (2 - 0xF8FF) & 0xFFFF, 1) + struct.pack(">HHH", 0, 0, 0)
    cmap = struct.pack(">HHHHI", 0, 1, 3, 1, 12) + cmap4
    os2 = struct.pack(">HhHHHhhhhhhhhhhh", 4, ADVANCE, 400, 5, 0, 650, 600, 0, 75, 650, 600, 0, 350, 50, 250, 0)
    os2 += bytes(10)  # panose
    os2 += struct.pack(">IIII", 0, 1 << 28, 0, 0)  # the private use area
    os2 += b"ZNDR" + struct.pack(">HHHhhhHHIIhhHHH", 0x0040, 0x20, 0xF8FF, ASCENT, DESCENT, 0, ASCENT, -DESCENT,
                                  1, 0, 500, 680, 0, 0x20, 0)
    post = struct.pack(">IIhhIIIII", 0x00030000, 0, -100, 50, 0, 0, 0, 0, 0)
    name = name_table([(1, "Zandrel Marks"), (2, "Regular"), (4, "Zandrel Marks"), (6, "ZandrelMarks-Regular")])
    tables = {b"OS/2": os2, b"cmap": cmap, b"glyf": glyf, b"head": head, b"hhea": hhea, b"hmtx": hmtx, b"loca": loca,
              b"maxp": maxp, b"name": name, b"post": post}
    tags = sorted(tables)
    n = len(tags)
    p2 = 1 << (n.bit_length() - 1)
    directory = struct.pack(">IHHHH", 0x00010000, n, 16 * p2, p2.bit_length() - 1, 16 * n - 16 * p2)
    offset = 12 + 16 * n
    body = b""
    for tag in tags:
        data = tables[tag]
        directory += struct.pack(">4sIII", tag, checksum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    font = bytearray(directory + body)
    adjust = (0xB1B0AFBA - checksum(bytes(font))) & 0xFFFFFFFF
    head_at = offset + sum(len(tables[t]) + (-len(tables[t]) % 4) for t in tags[:tags.index(b"head")])
    font[head_at + 8:head_at + 12] = struct.pack(">I", adjust)
    return bytes(font)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(here, "..", "fonts", "zandrel-marks.ttf")
    with open(path, "wb") as f:
        f.write(build())
    print(os.path.normpath(path))
