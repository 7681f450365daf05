#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the monitor's pictures as PNG files beside this script.

icon100.png     the telephone at rest (32 x 32, transparent)
icon200..400    the three frames of the ringing telephone
hicolor/NxN/org.rufwacht.Rufwacht.png
                the telephone at rest for the desktop's icon theme, drawn
                at each size from the same shapes
bitmap100..400  the four frames of the colour animation in the heading row
                (64 x 22, opaque, on the window's grey)

Every pixel is sampled 4 x 4 times so that the small pictures stay clear.
Run it again after changing a shape; the PNG files are committed.
"""
import math
import os
import struct
import zlib

SUB = 4


def write_png(path, width, height, pixels, alpha):
    """pixels: rows of (r, g, b, a) tuples."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a) if alpha else (r, g, b))

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


HICOLOR_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def render(width, height, shapes, background=None, scale=1.0):
    """shapes: list of (inside(x, y) -> bool, (r, g, b)), painted in order;
    scale: shape units per pixel (32 / size for the theme's sizes)."""
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SUB):
                for sx in range(SUB):
                    x = (px + (sx + 0.5) / SUB) * scale
                    y = (py + (sy + 0.5) / SUB) * scale
                    colour = background
                    for inside, c in shapes:
                        if inside(x, y):
                            colour = c
                    if colour is not None:
                        acc[0] += colour[0]
                        acc[1] += colour[1]
                        acc[2] += colour[2]
                        acc[3] += 1
            n = SUB * SUB
            if acc[3] == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((round(acc[0] / acc[3]), round(acc[1] / acc[3]),
                            round(acc[2] / acc[3]), round(255 * acc[3] / n)))
        rows.append(row)
    return rows


# --- shape helpers ---------------------------------------------------------

def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r0, r1, a0, a1):
    """Part of an annulus between angles a0..a1 (degrees, 0 = right, counter-clockwise)."""
    def inside(x, y):
        dx, dy = x - cx, cy - y
        d2 = dx * dx + dy * dy
        if d2 < r0 * r0 or d2 > r1 * r1:
            return False
        a = math.degrees(math.atan2(dy, dx)) % 360
        lo, hi = a0 % 360, a1 % 360
        return lo <= a <= hi if lo <= hi else (a >= lo or a <= hi)
    return inside


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def polygon(points):
    def inside(x, y):
        c = False
        n = len(points)
        for i in range(n):
            xa, ya = points[i]
            xb, yb = points[(i + 1) % n]
            if (ya > y) != (yb > y) and x < (xb - xa) * (y - ya) / (yb - ya) + xa:
                c = not c
        return c
    return inside


def grown(points, d):
    """A convex polygon pushed out by d from its centre (for outlines)."""
    cx = sum(p[0] for p in points) / len(points)
    cy = sum(p[1] for p in points) / len(points)
    out = []
    for x, y in points:
        dx, dy = x - cx, y - cy
        n = math.hypot(dx, dy) or 1
        out.append((x + dx / n * d, y + dy / n * d))
    return out


def transformed(shape, cx, cy, angle, dx=0.0, dy=0.0):
    """The shape turned by angle degrees (clockwise on screen) about (cx, cy), then moved."""
    a = math.radians(angle)
    ca, sa = math.cos(a), math.sin(a)

    def inside(x, y):
        x, y = x - dx - cx, y - dy - cy
        return shape(x * ca + y * sa + cx, -x * sa + y * ca + cy)
    return inside


# --- the telephone ---------------------------------------------------------

INK = (24, 24, 24)
RED = (196, 28, 36)
RED_LIGHT = (236, 92, 84)
DIAL = (240, 236, 224)
HANDSET = (44, 44, 52)
HANDSET_LIGHT = (104, 104, 120)
WAVE = (255, 200, 0)

BODY = [(8.5, 14.0), (23.5, 14.0), (28.5, 28.5), (3.5, 28.5)]


def handset_shapes(angle, lift):
    def t(shape):
        return transformed(shape, 16, 10, angle, 0, -lift)
    outline = [
        t(rounded_rect(2.2, 6.2, 11.3, 14.3, 2.8)),
        t(rounded_rect(20.7, 6.2, 29.8, 14.3, 2.8)),
        t(rounded_rect(5.0, 4.7, 27.0, 9.8, 2.4)),
    ]
    fill = [
        t(rounded_rect(3.2, 7.2, 10.3, 13.3, 2.2)),
        t(rounded_rect(21.7, 7.2, 28.8, 13.3, 2.2)),
        t(rounded_rect(6.0, 5.7, 26.0, 8.8, 1.6)),
    ]
    shine = t(rounded_rect(8.0, 6.2, 24.0, 7.0, 0.4))
    return [(s, INK) for s in outline] + [(s, HANDSET) for s in fill] + [(shine, HANDSET_LIGHT)]


def scaled(shape, s, cx, cy):
    return lambda x, y: shape((x - cx) / s + cx, (y - cy) / s + cy)


def phone_shapes(angle=0.0, lift=0.0, waves=()):
    shapes = []
    shapes.append((polygon(grown(BODY, 1.1)), INK))
    shapes.append((polygon(BODY), RED))
    shapes.append((polygon([(9.5, 15.0), (22.5, 15.0), (23.2, 17.0), (8.8, 17.0)]), RED_LIGHT))
    # Cradle posts under the handset.
    shapes.append((rounded_rect(8.0, 11.0, 11.0, 15.0, 0.8), INK))
    shapes.append((rounded_rect(21.0, 11.0, 24.0, 15.0, 0.8), INK))
    # The dial with its finger holes.
    shapes.append((circle(16, 22, 5.6), INK))
    shapes.append((circle(16, 22, 4.8), DIAL))
    for i in range(8):
        a = math.radians(60 + i * 32)
        shapes.append((circle(16 + 3.3 * math.cos(a), 22 - 3.3 * math.sin(a), 0.85), INK))
    shapes.append((circle(16, 22, 1.5), RED))
    shapes.extend(handset_shapes(angle, lift))
    # The telephone stands a little smaller, leaving room for the waves.
    shapes = [(scaled(f, 0.86, 16, 29.5), c) for f, c in shapes]
    for side, colour in waves:
        # Sound waves beside the body: side -1 left, +1 right.
        a0, a1 = (156, 204) if side < 0 else (-24, 24)
        for r in (12.4, 14.9):
            shapes.append((ring(16, 18, r - 0.35, r + 1.35, a0, a1), INK))
            shapes.append((ring(16, 18, r + 0.05, r + 0.95, a0 + 4, a1 - 4), colour))
    return shapes


ICONS = {
    100: phone_shapes(),
    200: phone_shapes(angle=-14, lift=2.5, waves=[(+1, WAVE)]),
    300: phone_shapes(angle=0, lift=3.5, waves=[(-1, WAVE), (+1, WAVE)]),
    400: phone_shapes(angle=14, lift=2.5, waves=[(-1, WAVE)]),
}

# --- the colour animation --------------------------------------------------

GREY = (192, 192, 192)
SHADOW = (128, 128, 128)
LIGHT = (255, 255, 255)
COLOURS = [(230, 30, 40), (250, 190, 0), (40, 170, 60), (30, 90, 220)]


def bell(cx, cy, angle):
    def t(shape):
        return transformed(shape, cx, cy - 7, angle)
    body = [(cx - 2.8, cy - 5.5), (cx + 2.8, cy - 5.5), (cx + 5.5, cy + 3.5), (cx - 5.5, cy + 3.5)]
    return [
        (t(polygon(grown(body, 0.9))), INK),
        (t(circle(cx, cy - 5.0, 3.6)), INK),
        (t(polygon(body)), (255, 214, 40)),
        (t(circle(cx, cy - 5.0, 2.8)), (255, 214, 40)),
        (t(circle(cx - 1.2, cy - 5.6, 0.9)), (255, 250, 200)),
        (t(rounded_rect(cx - 6.5, cy + 2.8, cx + 6.5, cy + 4.6, 0.9)), INK),
        (transformed(circle(cx, cy + 5.4, 1.7), cx, cy - 7, -angle * 0.4), INK),
    ]


def bitmap_shapes(frame):
    """frame 0..3: the colours of the waves move outwards by one step each frame."""
    w, h = 64, 22
    cx, cy = 32, 11
    shapes = [
        (lambda x, y: x < w and y < 1, SHADOW),
        (lambda x, y: x < 1 and y < h, SHADOW),
        (lambda x, y: y >= h - 1, LIGHT),
        (lambda x, y: x >= w - 1, LIGHT),
    ]
    for k in range(4):
        colour = COLOURS[(k - frame) % 4]
        r0 = 8.5 + k * 5.5
        for a0, a1 in ((-40, 40), (140, 220)):
            shapes.append((ring(cx, cy, r0, r0 + 3.0, a0, a1), colour))
    swing = [-18, 0, 18, 0][frame]
    shapes.extend(bell(cx, cy + 1, swing))
    return shapes


BITMAPS = {100 * (i + 1): bitmap_shapes(i) for i in range(4)}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for rid, shapes in ICONS.items():
        write_png(os.path.join(here, "icon%d.png" % rid), 32, 32, render(32, 32, shapes), True)
    for rid, shapes in BITMAPS.items():
        pixels = render(64, 22, shapes, GREY)
        write_png(os.path.join(here, "bitmap%d.png" % rid), 64, 22, pixels, False)
    for size in HICOLOR_SIZES:
        folder = os.path.join(here, "hicolor", "%dx%d" % (size, size))
        os.makedirs(folder, exist_ok=True)
        pixels = render(size, size, ICONS[100], None, 32.0 / size)
        write_png(os.path.join(folder, "org.rufwacht.Rufwacht.png"), size, size, pixels, True)


if __name__ == "__main__":
    main()
