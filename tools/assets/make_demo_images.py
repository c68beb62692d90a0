#!/usr/bin/env python3
"""Writes the demo scene's images into resource/demo/ (standard library only).

The outputs are committed; run this again only when the pictures should change:
    python3 tools/assets/make_demo_images.py
"""
import math
import os
import struct
import zlib

OUT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resource", "demo")


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(name, width, height, rows, channels):
    """rows: list of bytes objects, each width * channels long (RGB or RGBA)."""
    colour_type = 6 if channels == 4 else 2
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    raw = b"".join(b"\x00" + row for row in rows)
    data = (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) +
            png_chunk(b"IDAT", zlib.compress(raw, 9)) + png_chunk(b"IEND", b""))
    with open(os.path.join(OUT_DIR, name), "wb") as f:
        f.write(data)


def write_bmp24(name, width, height, pixel):
    """pixel(x, y) -> (r, g, b); rows stored bottom-up, padded to 4 bytes."""
    pad = (4 - width * 3 % 4) % 4
    rows = []
    for y in reversed(range(height)):
        row = b"".join(bytes((b, g, r)) for r, g, b in (pixel(x, y) for x in range(width)))
        rows.append(row + b"\x00" * pad)
    bits = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(bits), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(bits), 0, 0, 14 + len(info))
    with open(os.path.join(OUT_DIR, name), "wb") as f:
        f.write(head + info + bits)


def sky():
    width, height = 16, 240
    rows = []
    for y in range(height):
        t = y / (height - 1)
        colour = bytes((int(40 + 60 * t), int(80 + 100 * t), int(200 - 40 * t)))
        rows.append(colour * width)
    write_png("sky.png", width, height, rows, 3)


def ball():
    size = 32
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            dx, dy = x + 0.5 - size / 2, y + 0.5 - size / 2
            d = math.hypot(dx, dy) / (size / 2)
            light = max(0.0, 1.0 - math.hypot(dx + 6, dy + 6) / size)
            alpha = 0 if d >= 1 else int(255 * min(1.0, (1 - d) * 6))
            row += bytes((min(255, int(220 + 35 * light)), int(90 + 165 * light), int(40 + 120 * light), alpha))
        rows.append(bytes(row))
    write_png("ball.png", size, size, rows, 4)


def star():
    size = 24

    def pixel(x, y):
        dx, dy = x + 0.5 - size / 2, y + 0.5 - size / 2
        angle = math.atan2(dy, dx)
        reach = size / 2 * (0.55 + 0.45 * math.cos(5 * angle))
        return (255, 230, 60) if math.hypot(dx, dy) < reach else (0, 0, 0)

    write_bmp24("star.bmp", size, size, pixel)


def frames():
    """Three 32 x 32 frames of a turning bar in a row, with an "_a" image that gives their alpha."""
    cell, count = 32, 3
    colour_rows, alpha_rows = [], []
    for y in range(cell):
        colour, alpha = bytearray(), bytearray()
        for x in range(cell * count):
            frame, cx = divmod(x, cell)
            angle = frame * math.pi / count
            dx, dy = cx + 0.5 - cell / 2, y + 0.5 - cell / 2
            along = dx * math.cos(angle) + dy * math.sin(angle)
            across = -dx * math.sin(angle) + dy * math.cos(angle)
            inside = abs(along) < 14 and abs(across) < 4
            colour += bytes((80, 220, 120)) if inside else bytes((0, 0, 0))
            alpha += bytes((255, 0, 0)) if inside else bytes((0, 0, 0))
        colour_rows.append(bytes(colour))
        alpha_rows.append(bytes(alpha))
    write_png("frames.png", cell * count, cell, colour_rows, 3)
    write_png("frames_a.png", cell * count, cell, alpha_rows, 3)


def main():
    os.makedirs(OUT_DIR, exist_ok=True)
    sky()
    ball()
    star()
    frames()


if __name__ == "__main__":
    main()
