"""Tiny PNG writer (standard library only) for our placeholder art."""
import math
import struct
import zlib

from output import asset_path


def save_rgba(rel, width, height, pixels):
    """Writes width x height RGBA bytes (rows top first) as an 8-bit PNG under assets/."""
    rows = bytearray()
    stride = width * 4
    for y in range(height):
        rows.append(0)
        rows.extend(pixels[y * stride:(y + 1) * stride])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(asset_path(rel), "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
                  + chunk(b"IEND", b""))


def write_png(rel, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a); y = 0 is the top row."""
    pixels = bytearray()
    for y in range(height):
        for x in range(width):
            pixels.extend(pixel(x, y))
    save_rgba(rel, width, height, pixels)


def disc(size, fill, ring=None, petals=0):
    """A filled disc (optionally with a ring and a number of petal bumps), transparent outside."""
    r0 = size / 2 - 1

    def pixel(x, y):
        dx, dy = x - size / 2 + 0.5, y - size / 2 + 0.5
        d = math.hypot(dx, dy)
        edge = r0
        if petals:
            edge = r0 * (0.8 + 0.2 * math.cos(petals * math.atan2(dy, dx)))
        if d > edge:
            return (0, 0, 0, 0)
        if ring and d > edge - 4:
            return ring + (255,)
        return fill + (255,)

    return pixel
