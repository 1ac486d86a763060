#!/usr/bin/python3
"""Writes the programs' icons as PNG files: zelk7, zelk2 and ruvel at 48, 128 and 256 pixels,
for the desktop's menu (the build also puts zelk7_48.png into the program folder as the main
window's icon, zelk_icon.png).
A rounded square in the program's colour with a white mark: Zelk7 a "Z", Zelk2 a "Z" over a
bar, Ruvel an arrow into a tray (the driver set-up)."""
import math
import os
import struct
import sys
import zlib

# Marks as strokes between points of the unit square, drawn 0.12 wide.
Z = [((0.28, 0.27), (0.72, 0.27)), ((0.72, 0.27), (0.28, 0.73)), ((0.28, 0.73), (0.72, 0.73))]
ICONS = {
    "zelk7": ((0x1F, 0x5F, 0xAF), Z),
    "zelk2": ((0x10, 0x80, 0x80), [((0.28, 0.22), (0.72, 0.22)), ((0.72, 0.22), (0.28, 0.62)),
                                   ((0.28, 0.62), (0.72, 0.62)), ((0.28, 0.82), (0.72, 0.82))]),
    "ruvel": ((0x60, 0x60, 0x68), [((0.5, 0.2), (0.5, 0.62)), ((0.32, 0.46), (0.5, 0.64)),
                                   ((0.68, 0.46), (0.5, 0.64)), ((0.24, 0.64), (0.24, 0.8)),
                                   ((0.24, 0.8), (0.76, 0.8)), ((0.76, 0.8), (0.76, 0.64))]),
}
HALF_WIDTH = 0.06
RADIUS = 0.18
SAMPLES = 4


def segment_distance(px, py, a, b):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def in_rounded_square(x, y):
    cx = min(max(x, RADIUS), 1 - RADIUS)
    cy = min(max(y, RADIUS), 1 - RADIUS)
    return math.hypot(x - cx, y - cy) <= RADIUS and 0 <= x <= 1 and 0 <= y <= 1


def pixel(x, y, size, colour, strokes):
    inside = mark = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            u = (x + (sx + 0.5) / SAMPLES) / size
            v = (y + (sy + 0.5) / SAMPLES) / size
            if in_rounded_square(u, v):
                inside += 1
                if any(segment_distance(u, v, a, b) <= HALF_WIDTH for a, b in strokes):
                    mark += 1
    n = SAMPLES * SAMPLES
    if not inside:
        return b"\0\0\0\0"
    share = mark / inside
    rgb = bytes(round(c + (255 - c) * share) for c in colour)
    return rgb + bytes([round(255 * inside / n)])


def png(size, colour, strokes):
    rows = b"".join(b"\0" + b"".join(pixel(x, y, size, colour, strokes) for x in range(size))
                    for y in range(size))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def main(folder):
    for name, (colour, strokes) in ICONS.items():
        for size in (48, 128, 256):
            with open(os.path.join(folder, "%s_%d.png" % (name, size)), "wb") as f:
                f.write(png(size, colour, strokes))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)))
