"""Shapes and a canvas over pycairo for the dress-up characters, their clothes and the popup portraits.

A shape is a list of path builders: rect, ellipse, rounded, polygon, line and star make one, union joins
them (filled together, so overlaps merge), clip keeps the part of one shape inside another. Canvas.shape
fills a shape with an outline around its outside, the style of the scenes' pictures (pictures.py).
Colours are (r, g, b, a) tuples of 0..255. Image coordinates: x right, y down, in pixels.
"""
import math

import cairo

import pictures
from output import asset_path


def rgb(hex_text, alpha=255):
    hex_text = hex_text.lstrip("#")
    return (int(hex_text[0:2], 16), int(hex_text[2:4], 16), int(hex_text[4:6], 16), alpha)


def shade(color, k):
    """Darker (k < 1) or lighter (k > 1) version of a colour."""
    if k <= 1:
        return tuple(int(c * k) for c in color[:3]) + (color[3],)
    return tuple(int(c + (255 - c) * (k - 1)) for c in color[:3]) + (color[3],)


class Shape:
    """Paths to fill together, optionally cut to the inside of other shapes."""

    def __init__(self, paths, clips=()):
        self.paths, self.clips = list(paths), list(clips)

    def add_to(self, c):
        for path in self.paths:
            path(c)

    def clip_on(self, c):
        for cut in self.clips:
            cut.add_to(c)
            c.clip()


def _shape(path):
    return Shape([path])


def rect(x, y, w, h):
    return _shape(lambda c: c.rectangle(x, y, w, h))


def ellipse(cx, cy, rx, ry):
    return _shape(lambda c: pictures.ellipse(c, cx, cy, rx, ry))


def rounded(x, y, w, h, r):
    return _shape(lambda c: pictures.rrect(c, x, y, w, h, r))


def polygon(points):
    return _shape(lambda c: pictures.poly(c, points))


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


def union(*shapes):
    """Shapes filled as one; each keeps its own cuts."""
    parts = [p for s in shapes for p in getattr(s, "shapes", [s])]
    if all(not p.clips for p in parts):
        return Shape([path for p in parts for path in p.paths])
    return Group(parts)


class Group(Shape):
    """A union of shapes some of which are cut: drawn one after the other."""

    def __init__(self, shapes):
        super().__init__([])
        self.shapes = list(shapes)


def clip(shape, other):
    """The part of shape inside other."""
    return Shape(shape.paths, shape.clips + [other])


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
        self.c = cairo.Context(self.surface)
        self.c.set_line_join(cairo.LINE_JOIN_ROUND)

    def _source(self, color):
        self.c.set_source_rgba(*(v / 255 for v in color[:3]), color[3] / 255)

    def fill(self, shape, color, pattern=None):
        """Fills a shape in one colour; pattern(context, w, h) then draws over it, inside the shape."""
        for part in getattr(shape, "shapes", [shape]):
            c = self.c
            c.save()
            part.clip_on(c)
            part.add_to(c)
            self._source(color)
            if pattern is None:
                c.fill()
            else:
                c.fill_preserve()
                c.clip()
                pattern(c, self.w, self.h)
            c.restore()

    def outline(self, shape, color, width):
        """A line of `width` around the outside of a shape (the fill drawn after covers its inner half)."""
        for part in getattr(shape, "shapes", [shape]):
            c = self.c
            c.save()
            for cut in part.clips:  # the cut edges are outlined too, inside the shape's own paths
                c.save()
                part.add_to(c)
                c.clip()
                cut.add_to(c)
                self._source(color)
                c.set_line_width(2 * width)
                c.stroke()
                c.restore()
            part.clip_on(c)
            part.add_to(c)
            self._source(color)
            c.set_line_width(2 * width)
            c.stroke()
            c.restore()

    def shape(self, shape, color, outline=None, width=3, pattern=None):
        if outline:
            self.outline(shape, outline, width)
        self.fill(shape, color, pattern)

    def paste(self, other, inside=None):
        """Draws another canvas over this one, only inside `inside` when given."""
        c = self.c
        c.save()
        if inside is not None:
            inside.add_to(c)
            c.clip()
        c.set_source_surface(other.surface, 0, 0)
        c.paint()
        c.restore()

    def save(self, rel):
        self.surface.write_to_png(asset_path(rel))


# ---- the four characters' heads (portraits of the intro popup and the dress-up skeletons)
CHARACTERS = {
    "b1": {"skin": "#ffd7b0", "hair": "#6b3e1e", "style": "short"},
    "b2": {"skin": "#c68a5a", "hair": "#2b1a10", "style": "curly"},
    "g1": {"skin": "#ffe0c4", "hair": "#e0a030", "style": "long"},
    "g2": {"skin": "#f0c090", "hair": "#8b2f1a", "style": "pigtails"},
}
INK = rgb("#4a2c1a")


def draw_head(c, cx, cy, s, who, pupils=True, eyes=True, mouth=True):
    """A cartoon head whose face ellipse is centred at (cx, cy); s scales it (1: face 140 x 150 pixels). `who`
    is one of CHARACTERS or a dict of the same fields (style None: no hair, the figure has its own); eyes and
    mouth False leave out what a figure draws with nodes of its own."""
    style = CHARACTERS[who] if isinstance(who, str) else who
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
    if kind:
        c.shape(top, hair, INK)
    if eyes:
        draw_eyes(c, cx, cy, s, pupils)
    for side in (-1, 1):
        c.fill(ellipse(cx + side * 42 * s, cy + 30 * s, 11 * s, 7 * s), rgb("#ff9aa2"))
    c.fill(ellipse(cx, cy + 22 * s, 6 * s, 5 * s), shade(skin, 0.8))
    if mouth:
        lips = clip(ellipse(cx, cy + 36 * s, 22 * s, 15 * s), rect(cx - 30 * s, cy + 36 * s, 60 * s, 30 * s))
        c.shape(lips, rgb("#d9435b"), INK, 2)


def draw_eyes(c, cx, cy, s, pupils=True):
    """The two eyes of draw_head's face centred at (cx, cy)."""
    for side in (-1, 1):
        ex = cx + side * 25 * s
        c.shape(ellipse(ex, cy + 5 * s, 13 * s, 15 * s), (255, 255, 255, 255), INK, max(2, int(2 * s)))
        if pupils:
            c.fill(ellipse(ex, cy + 6 * s, 6 * s, 7 * s), rgb("#2b1a10"))
