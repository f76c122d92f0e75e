"""Small drawing kit (standard library only) for our placeholder art; Canvas.save writes through pngwrite.

Shapes are lists of row spans, so fills are slice assignments and outlines are dilated spans; that keeps
full-screen images quick to make in plain Python. Image coordinates: x right, y down, in pixels.
"""
import math

from pngwrite import save_rgba


def rgb(hex_text, alpha=255):
    hex_text = hex_text.lstrip("#")
    return (int(hex_text[0:2], 16), int(hex_text[2:4], 16), int(hex_text[4:6], 16), alpha)


def shade(color, k):
    """Darker (k < 1) or lighter (k > 1) version of a colour."""
    if k <= 1:
        return tuple(int(c * k) for c in color[:3]) + (color[3],)
    return tuple(int(c + (255 - c) * (k - 1)) for c in color[:3]) + (color[3],)


def shade_hex(hex_text, k):
    """shade() for a "#rrggbb" colour, as "#rrggbb"."""
    return "#%02x%02x%02x" % shade(rgb(hex_text), k)[:3]


class Canvas:
    def __init__(self, w, h, background=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = bytearray(bytes(background) * (w * h))

    # ---- spans: {y: [(x0, x1), ...]} with x1 exclusive
    def fill(self, spans, color, pattern=None):
        """Paints spans in one colour, or per pixel with pattern(x, y) -> colour or None (keep color)."""
        solid = bytes(color)
        for y, runs in spans.items():
            if not 0 <= y < self.h:
                continue
            for x0, x1 in runs:
                x0, x1 = max(0, x0), min(self.w, x1)
                if x1 <= x0:
                    continue
                if pattern is None:
                    base = (y * self.w + x0) * 4
                    self.px[base:base + (x1 - x0) * 4] = solid * (x1 - x0)
                    continue
                for x in range(x0, x1):
                    c = pattern(x, y) or color
                    i = (y * self.w + x) * 4
                    self.px[i:i + 4] = bytes(c)

    def shape(self, spans, color, outline=None, width=3, pattern=None):
        if outline:
            self.fill(dilate(spans, width), outline)
        self.fill(spans, color, pattern)

    def save(self, rel):
        save_rgba(rel, self.w, self.h, self.px)


def merge(runs):
    runs = sorted(runs)
    out = []
    for x0, x1 in runs:
        if out and x0 <= out[-1][1]:
            out[-1] = (out[-1][0], max(out[-1][1], x1))
        else:
            out.append((x0, x1))
    return out


def union(*shapes):
    out = {}
    for spans in shapes:
        for y, runs in spans.items():
            out.setdefault(y, []).extend(runs)
    return {y: merge(r) for y, r in out.items()}


def dilate(spans, r):
    out = {}
    for y, runs in spans.items():
        grown = [(x0 - r, x1 + r) for x0, x1 in runs]
        for dy in range(-r, r + 1):
            out.setdefault(y + dy, []).extend(grown)
    return {y: merge(r_) for y, r_ in out.items()}


def rect(x, y, w, h):
    return {row: [(int(x), int(x + w))] for row in range(int(y), int(y + h))}


def ellipse(cx, cy, rx, ry):
    spans = {}
    for row in range(int(cy - ry), int(cy + ry) + 1):
        t = (row + 0.5 - cy) / ry
        if abs(t) > 1:
            continue
        half = rx * math.sqrt(1 - t * t)
        spans[row] = [(int(round(cx - half)), int(round(cx + half)))]
    return spans


def rounded(x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    return union(rect(x + r, y, w - 2 * r, h), rect(x, y + r, w, h - 2 * r), ellipse(x + r, y + r, r, r),
                 ellipse(x + w - r, y + r, r, r), ellipse(x + r, y + h - r, r, r), ellipse(x + w - r, y + h - r, r, r))


def polygon(points):
    """Even-odd scanline fill of a closed polygon given as [(x, y), ...]."""
    ys = [p[1] for p in points]
    spans = {}
    n = len(points)
    for row in range(int(min(ys)), int(math.ceil(max(ys))) + 1):
        yc = row + 0.5
        xs = []
        for i in range(n):
            (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
            if (y0 <= yc < y1) or (y1 <= yc < y0):
                xs.append(x0 + (yc - y0) * (x1 - x0) / (y1 - y0))
        xs.sort()
        runs = [(int(round(xs[i])), int(round(xs[i + 1]))) for i in range(0, len(xs) - 1, 2)]
        if runs:
            spans[row] = runs
    return spans


def line(x0, y0, x1, y1, width):
    """A thick segment as a polygon."""
    dx, dy = x1 - x0, y1 - y0
    d = math.hypot(dx, dy) or 1
    nx, ny = -dy / d * width / 2, dx / d * width / 2
    return polygon([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)])


def star(cx, cy, r_out, r_in, points=5, turn=-90):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(turn + i * 180 / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(pts)


def clip(spans, other):
    """The part of spans inside other."""
    out = {}
    for y, runs in spans.items():
        if y not in other:
            continue
        cut = []
        for a0, a1 in runs:
            for b0, b1 in other[y]:
                lo, hi = max(a0, b0), min(a1, b1)
                if lo < hi:
                    cut.append((lo, hi))
        if cut:
            out[y] = cut
    return out


# ---- a 5 x 7 pixel font for the few words the art shows
FONT = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "G": ["01111", "10000", "10000", "10011", "10001", "10001", "01111"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "X": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00110", "01000", "10000", "11111"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    " ": ["00000"] * 7,
}


def text_spans(text, x, y, cell):
    """Spans of text drawn with square cells of `cell` pixels, top-left at (x, y)."""
    spans = {}
    for i, ch in enumerate(text):
        rows = FONT[ch]
        for r, bits in enumerate(rows):
            for c, bit in enumerate(bits):
                if bit == "1":
                    px = x + (i * 6 + c) * cell
                    for yy in range(y + r * cell, y + (r + 1) * cell):
                        spans.setdefault(yy, []).append((px, px + cell))
    return {yy: merge(r) for yy, r in spans.items()}


def text_width(text, cell):
    return (len(text) * 6 - 1) * cell


def title_image(rel, text, fill, ink, width=None, inset=3, radius=20, cell=6):
    """An activity's title for the intro popup: white letters on a rounded band (as wide as its text, or
    `width`), the text centred."""
    tw = text_width(text, cell)
    w, h = width or tw + 40, 7 * cell + 28
    c = Canvas(w, h)
    c.shape(rounded(inset, inset, w - 2 * inset, h - 2 * inset, radius), rgb(fill), rgb(ink), 3)
    c.fill(text_spans(text, (w - tw) // 2, 14, cell), rgb("#ffffff"))
    c.save(rel)


# ---- the four characters' heads (portraits of the intro popup and the dress-up skeletons)
CHARACTERS = {
    "b1": {"skin": "#ffd7b0", "hair": "#6b3e1e", "style": "short"},
    "b2": {"skin": "#c68a5a", "hair": "#2b1a10", "style": "curly"},
    "g1": {"skin": "#ffe0c4", "hair": "#e0a030", "style": "long"},
    "g2": {"skin": "#f0c090", "hair": "#8b2f1a", "style": "pigtails"},
}
INK = rgb("#4a2c1a")


def draw_head(c, cx, cy, s, who, pupils=True):
    """A cartoon head whose face ellipse is centred at (cx, cy); s scales it (1: face 140 x 150 pixels)."""
    style = CHARACTERS[who]
    skin, hair = rgb(style["skin"]), rgb(style["hair"])
    kind = style["style"]
    if kind == "long":
        c.shape(union(ellipse(cx, cy + 5 * s, 88 * s, 88 * s), rect(cx - 88 * s, cy, 176 * s, 80 * s)), hair, INK)
    if kind == "pigtails":
        for side in (-1, 1):
            c.shape(ellipse(cx + side * 82 * s, cy + 30 * s, 26 * s, 42 * s), hair, INK)
    for side in (-1, 1):
        c.shape(ellipse(cx + side * 68 * s, cy + 5 * s, 14 * s, 18 * s), skin, INK)
    c.shape(ellipse(cx, cy, 70 * s, 75 * s), skin, INK)
    top = clip(ellipse(cx, cy - 10 * s, 74 * s, 70 * s), rect(cx - 80 * s, cy - 90 * s, 160 * s, 58 * s))
    if kind == "curly":
        curls = union(*[ellipse(cx + dx * s, cy - 58 * s + abs(dx) * 0.25 * s, 20 * s, 18 * s) for dx in range(-60, 61, 24)])
        top = union(top, curls)
    if kind in ("long", "pigtails"):
        bangs = [(cx - 72 * s, cy - 30 * s)]
        for i in range(7):
            x = cx - 72 * s + i * 24 * s
            bangs += [(x + 12 * s, cy - 18 * s), (x + 24 * s, cy - 32 * s)]
        bangs += [(cx + 72 * s, cy - 80 * s), (cx - 72 * s, cy - 80 * s)]
        top = union(top, clip(polygon(bangs), ellipse(cx, cy - 10 * s, 76 * s, 76 * s)))
    c.shape(top, hair, INK)
    for side in (-1, 1):
        ex = cx + side * 25 * s
        c.shape(ellipse(ex, cy + 5 * s, 13 * s, 15 * s), (255, 255, 255, 255), INK, max(2, int(2 * s)))
        if pupils:
            c.fill(ellipse(ex, cy + 6 * s, 6 * s, 7 * s), rgb("#2b1a10"))
        c.fill(ellipse(cx + side * 42 * s, cy + 30 * s, 11 * s, 7 * s), rgb("#ff9aa2"))
    c.fill(ellipse(cx, cy + 22 * s, 6 * s, 5 * s), shade(skin, 0.8))
    mouth = clip(ellipse(cx, cy + 36 * s, 22 * s, 15 * s), rect(cx - 30 * s, cy + 36 * s, 60 * s, 30 * s))
    c.shape(mouth, rgb("#d9435b"), INK, 2)
