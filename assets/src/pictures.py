"""Pictures of the scenes' objects, drawn with pycairo in one style: flat colours, a dark outline, one light
shine. A scene file's sprite that has only a look (a coloured shape with a label) gets a picture of what its
label (or, without one, its name) says, at exactly the sprite's size, so that its box stays as it was.

Each drawer paints into a w x h box (origin top-left, y down) with the look's colour as its main colour.
Pictures are written once per (kind, size, colour) under assets/pictures/.
"""
import math
import os
import re

import cairo

from output import asset_path

INK = (0.29, 0.17, 0.10)
WHITE = (1, 1, 1)
FONT = "DejaVu Sans"  # looked up through fontconfig


def rgb(hex_text):
    h = hex_text.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255 for i in (0, 2, 4))


def lighter(c, k=0.45):
    return tuple(v + (1 - v) * k for v in c)


def darker(c, k=0.7):
    return tuple(v * k for v in c)


# ---- drawing helpers: each builds a path, then paint() fills and outlines it

def paint(c, fill, line=None, width=None):
    c.set_source_rgb(*fill)
    c.fill_preserve()
    c.set_source_rgb(*(line or INK))
    c.set_line_width(width or c.lw)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    c.stroke()


def fill_only(c, fill, alpha=1.0):
    c.set_source_rgba(*fill, alpha)
    c.fill()


def stroke_only(c, colour=None, width=None):
    c.set_source_rgb(*(colour or INK))
    c.set_line_width(width or c.lw)
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    c.stroke()


def ellipse(c, cx, cy, rx, ry):
    c.save()
    c.translate(cx, cy)
    c.scale(max(rx, 0.1), max(ry, 0.1))
    c.new_sub_path()
    c.arc(0, 0, 1, 0, 2 * math.pi)
    c.restore()


def rrect(c, x, y, w, h, r):
    r = max(0, min(r, w / 2, h / 2))
    c.new_sub_path()
    c.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    c.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    c.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    c.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    c.close_path()


def poly(c, points):
    c.move_to(*points[0])
    for p in points[1:]:
        c.line_to(*p)
    c.close_path()


def shine(c, cx, cy, rx, ry):
    ellipse(c, cx, cy, rx, ry)
    fill_only(c, WHITE, 0.45)


def caption(c, text, cx, cy, size, colour=INK, bold=True):
    c.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    c.set_font_size(size)
    ext = c.text_extents(text)
    c.move_to(cx - ext.width / 2 - ext.x_bearing, cy - ext.height / 2 - ext.y_bearing)
    c.set_source_rgb(*colour)
    c.show_text(text)


def fit_caption(c, text, cx, cy, width, size, colour=INK):
    """A caption shrunk until it fits `width`."""
    c.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    c.set_font_size(size)
    while size > 6 and c.text_extents(text).width > width:
        size -= 1
        c.set_font_size(size)
    caption(c, text, cx, cy, size, colour)


def inset(c, draw, x, y, w, h, colour=None):
    """Another drawer's picture in the box (x, y, w, h) of this one."""
    c.save()
    c.translate(x, y)
    draw(c, w, h, colour)
    c.restore()


def star_path(c, cx, cy, r_out, r_in, points=5):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = -math.pi / 2 + i * math.pi / points
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    poly(c, pts)


def heart_path(c, cx, cy, s):
    c.move_to(cx, cy + s * 0.9)
    c.curve_to(cx - s * 1.4, cy - s * 0.1, cx - s * 0.6, cy - s * 1.2, cx, cy - s * 0.4)
    c.curve_to(cx + s * 0.6, cy - s * 1.2, cx + s * 1.4, cy - s * 0.1, cx, cy + s * 0.9)
    c.close_path()


def leaf(c, x, y, s, angle=-0.6):
    c.save()
    c.translate(x, y)
    c.rotate(angle)
    ellipse(c, s * 0.5, 0, s * 0.5, s * 0.22)
    c.restore()
    paint(c, rgb("#4caf50"))


# ---- fruit, food and goods

def round_fruit(colour, top="leaf"):
    def draw(c, w, h, _):
        r = min(w, h) / 2 - c.lw
        cx, cy = w / 2, h / 2 + r * 0.06
        ellipse(c, cx, cy, r, r * 0.95)
        paint(c, colour)
        shine(c, cx - r * 0.35, cy - r * 0.35, r * 0.25, r * 0.18)
        if top == "leaf":
            c.move_to(cx, cy - r * 0.8)
            c.line_to(cx + r * 0.05, cy - r * 1.05)
            stroke_only(c)
            leaf(c, cx + r * 0.05, cy - r * 0.95, r * 0.55)
        elif top == "stripes":
            for k in (-0.5, 0, 0.5):
                c.move_to(cx + k * r, cy - r * 0.9)
                c.curve_to(cx + k * r * 1.6, cy - r * 0.3, cx + k * r * 1.6, cy + r * 0.3, cx + k * r, cy + r * 0.9)
                stroke_only(c, darker(colour, 0.7), c.lw * 0.8)
        elif top == "dots":
            for dx, dy in ((-0.3, 0.1), (0.25, -0.2), (0.1, 0.35), (0.45, 0.25)):
                ellipse(c, cx + dx * r, cy + dy * r, r * 0.05, r * 0.05)
                fill_only(c, darker(colour, 0.6))
    return draw


def pear(c, w, h, colour):
    s = min(w, h * 0.9)
    cx, cy = w / 2, h * 0.6
    c.move_to(cx, cy - s * 0.42)
    c.curve_to(cx + s * 0.2, cy - s * 0.42, cx + s * 0.16, cy - s * 0.12, cx + s * 0.36, cy + s * 0.12)
    c.curve_to(cx + s * 0.5, cy + s * 0.38, cx + s * 0.2, cy + s * 0.45, cx, cy + s * 0.45)
    c.curve_to(cx - s * 0.2, cy + s * 0.45, cx - s * 0.5, cy + s * 0.38, cx - s * 0.36, cy + s * 0.12)
    c.curve_to(cx - s * 0.16, cy - s * 0.12, cx - s * 0.2, cy - s * 0.42, cx, cy - s * 0.42)
    c.close_path()
    paint(c, rgb("#c5d93a"))
    shine(c, cx - s * 0.15, cy + s * 0.1, s * 0.08, s * 0.12)
    c.move_to(cx, cy - s * 0.42)
    c.line_to(cx + s * 0.04, cy - s * 0.55)
    stroke_only(c)
    leaf(c, cx + s * 0.04, cy - s * 0.5, s * 0.3)


def banana(c, w, h, _):
    c.move_to(w * 0.08, h * 0.3)
    c.curve_to(w * 0.25, h * 0.95, w * 0.8, h * 0.95, w * 0.94, h * 0.2)
    c.curve_to(w * 0.75, h * 0.65, w * 0.3, h * 0.7, w * 0.08, h * 0.3)
    c.close_path()
    paint(c, rgb("#ffd54f"))
    c.move_to(w * 0.9, h * 0.24)
    c.line_to(w * 0.96, h * 0.1)
    stroke_only(c, rgb("#6d4c41"), c.lw * 1.6)


def grapes(c, w, h, _):
    r = min(w, h) * 0.13
    for row, n in enumerate((4, 3, 2, 1)):
        for i in range(n):
            x = w / 2 + (i - (n - 1) / 2) * r * 1.8
            y = h * 0.3 + row * r * 1.6
            ellipse(c, x, y, r, r)
            paint(c, rgb("#8e44ad"))
    leaf(c, w / 2, h * 0.14, r * 2.2, -0.3)


def bread(c, w, h, _):
    m = c.lw
    c.move_to(m, h - m)
    c.line_to(m, h * 0.45)
    c.curve_to(m, h * 0.05, w - m, h * 0.05, w - m, h * 0.45)
    c.line_to(w - m, h - m)
    c.close_path()
    paint(c, rgb("#e0a458"))
    for k in (0.3, 0.5, 0.7):
        c.move_to(w * k - w * 0.06, h * 0.35)
        c.line_to(w * k + w * 0.06, h * 0.6)
        stroke_only(c, rgb("#a0632a"), c.lw * 0.8)


def milk(c, w, h, _):
    m = c.lw
    body = (m + w * 0.1, h * 0.3, w * 0.8 - 2 * m, h * 0.7 - m)
    c.rectangle(*body)
    paint(c, WHITE)
    poly(c, [(m + w * 0.1, h * 0.3), (w * 0.3, h * 0.1), (w * 0.7, h * 0.1), (w * 0.9 - m, h * 0.3)])
    paint(c, rgb("#90caf9"))
    c.rectangle(w * 0.38, m, w * 0.24, h * 0.1)
    paint(c, rgb("#1e88e5"))
    c.rectangle(m + w * 0.1, h * 0.55, w * 0.8 - 2 * m, h * 0.2)
    paint(c, rgb("#42a5f5"))
    ellipse(c, w * 0.5, h * 0.65, w * 0.12, h * 0.06)
    fill_only(c, WHITE)


def cereal(c, w, h, _):
    m = c.lw
    c.rectangle(w * 0.15, m, w * 0.7, h - 2 * m)
    paint(c, rgb("#ffb300"))
    ellipse(c, w * 0.5, h * 0.58, w * 0.24, h * 0.18)
    paint(c, WHITE)
    for dx, dy in ((-0.1, -0.04), (0.08, -0.05), (0, 0.06)):
        ellipse(c, w * (0.5 + dx), h * (0.56 + dy), w * 0.06, w * 0.05)
        fill_only(c, rgb("#d98b2b"))
    c.rectangle(w * 0.15, h * 0.12, w * 0.7, h * 0.14)
    fill_only(c, rgb("#e53935"))


def fish(c, w, h, _):
    cx, cy = w * 0.45, h * 0.5
    ellipse(c, cx, cy, w * 0.33, h * 0.3)
    poly(c, [(w * 0.72, cy), (w * 0.95, cy - h * 0.28), (w * 0.95, cy + h * 0.28)])
    paint(c, rgb("#90a4ae"))
    ellipse(c, cx, cy, w * 0.33, h * 0.3)
    paint(c, rgb("#90a4ae"))
    ellipse(c, w * 0.25, cy - h * 0.05, w * 0.05, w * 0.05)
    fill_only(c, INK)
    stink(c, w, h)


def stink(c, w, h):
    """Wavy green lines rising: this smells."""
    for x in (0.3, 0.55):
        c.move_to(w * x, h * 0.22)
        c.curve_to(w * (x - 0.08), h * 0.15, w * (x + 0.08), h * 0.08, w * x, h * 0.0)
        stroke_only(c, rgb("#7cb342"), c.lw * 0.9)


def sock(c, w, h, _):
    poly(c, [(w * 0.35, h * 0.05), (w * 0.62, h * 0.05), (w * 0.62, h * 0.55), (w * 0.9, h * 0.7),
             (w * 0.85, h * 0.95), (w * 0.4, h * 0.9), (w * 0.35, h * 0.6)])
    paint(c, rgb("#ef9a9a"))
    c.rectangle(w * 0.35, h * 0.05, w * 0.27, h * 0.14)
    paint(c, rgb("#e57373"))
    ellipse(c, w * 0.72, h * 0.82, w * 0.06, h * 0.05)
    fill_only(c, rgb("#6d4c41"))
    stink(c, w, h)


def peel(c, w, h, _):
    cx, top = w * 0.5, h * 0.22
    ellipse(c, cx, top, w * 0.1, h * 0.1)
    paint(c, rgb("#ffd54f"))
    for dx in (-0.32, 0, 0.32):
        c.move_to(cx - w * 0.06, top)
        c.curve_to(cx + dx * w, h * 0.4, cx + dx * w * 1.3, h * 0.8, cx + dx * w * 1.1, h * 0.95)
        c.curve_to(cx + dx * w * 0.7, h * 0.85, cx + dx * w * 0.3, h * 0.5, cx + w * 0.06, top)
        c.close_path()
        paint(c, rgb("#fbc02d"))
    stink(c, w, h)


def shoe(c, w, h, _):
    m = c.lw
    c.move_to(w * 0.08, h * 0.3)
    c.line_to(w * 0.45, h * 0.3)
    c.curve_to(w * 0.5, h * 0.5, w * 0.9, h * 0.5, w * 0.92, h * 0.75)
    c.line_to(w * 0.92, h - m * 2)
    c.line_to(w * 0.08, h - m * 2)
    c.close_path()
    paint(c, rgb("#8d6e63"))
    c.rectangle(w * 0.08, h * 0.82, w * 0.84, h * 0.12)
    paint(c, rgb("#4e342e"))
    stink(c, w, h)


def egg(c, w, h, _):
    cx, cy = w / 2, h * 0.55
    c.move_to(cx, h * 0.08)
    c.curve_to(cx + w * 0.45, h * 0.1, cx + w * 0.42, h * 0.95, cx, h * 0.95)
    c.curve_to(cx - w * 0.42, h * 0.95, cx - w * 0.45, h * 0.1, cx, h * 0.08)
    c.close_path()
    paint(c, rgb("#fff3e0"))
    shine(c, cx - w * 0.14, cy - h * 0.15, w * 0.08, h * 0.12)


def chocolate(c, w, h, _):
    m = c.lw
    rrect(c, w * 0.15, h * 0.08, w * 0.7, h * 0.84, 4)
    paint(c, rgb("#6d3b1f"))
    for i in range(1, 3):
        c.move_to(w * 0.15 + m, h * 0.08 + h * 0.28 * i)
        c.line_to(w * 0.85 - m, h * 0.08 + h * 0.28 * i)
    c.move_to(w * 0.5, h * 0.1)
    c.line_to(w * 0.5, h * 0.9)
    stroke_only(c, rgb("#4a2511"), c.lw * 0.8)
    poly(c, [(w * 0.15, h * 0.55), (w * 0.85, h * 0.35), (w * 0.85, h * 0.92), (w * 0.15, h * 0.92)])
    paint(c, rgb("#e53935"))


def sugar(c, w, h, _):
    c.move_to(w * 0.18, h * 0.2)
    c.line_to(w * 0.82, h * 0.2)
    c.line_to(w * 0.86, h * 0.92)
    c.line_to(w * 0.14, h * 0.92)
    c.close_path()
    paint(c, rgb("#e3f2fd"))
    poly(c, [(w * 0.18, h * 0.2), (w * 0.3, h * 0.08), (w * 0.7, h * 0.08), (w * 0.82, h * 0.2)])
    paint(c, rgb("#bbdefb"))
    for dx, dy in ((0.4, 0.5), (0.55, 0.6), (0.47, 0.72), (0.6, 0.45)):
        c.rectangle(w * dx, h * dy, w * 0.08, w * 0.08)
        paint(c, WHITE, width=c.lw * 0.6)


def mixer(c, w, h, _):
    rrect(c, w * 0.12, h * 0.05, w * 0.76, h * 0.38, 8)
    paint(c, rgb("#ec407a"))
    c.rectangle(w * 0.42, h * 0.4, w * 0.16, h * 0.12)
    paint(c, rgb("#b0bec5"))
    for dx in (-0.12, 0.12):
        ellipse(c, w * (0.5 + dx), h * 0.74, w * 0.1, h * 0.22)
        stroke_only(c, rgb("#78909c"), c.lw * 1.2)
    shine(c, w * 0.3, h * 0.15, w * 0.1, h * 0.05)


# ---- cake making

def bowl(c, w, h, colour):
    m = c.lw
    c.move_to(m, h * 0.3)
    c.curve_to(m, h - m, w - m, h - m, w - m, h * 0.3)
    c.close_path()
    paint(c, colour)
    ellipse(c, w / 2, h * 0.3, w / 2 - m, h * 0.14)
    paint(c, lighter(colour, 0.5))
    shine(c, w * 0.25, h * 0.55, w * 0.06, h * 0.1)


def batter(c, w, h, _):
    ellipse(c, w / 2, h / 2, w / 2 - c.lw, h / 2 - c.lw)
    paint(c, rgb("#f6d7a7"))
    c.move_to(w * 0.3, h * 0.5)
    c.curve_to(w * 0.4, h * 0.2, w * 0.6, h * 0.8, w * 0.7, h * 0.45)
    stroke_only(c, rgb("#d9a866"), c.lw * 0.8)


def tin(c, w, h, _):
    m = c.lw
    c.move_to(m * 2, h * 0.25)
    c.line_to(w * 0.1, h - m)
    c.line_to(w * 0.9, h - m)
    c.line_to(w - m * 2, h * 0.25)
    c.close_path()
    paint(c, rgb("#b0bec5"))
    ellipse(c, w / 2, h * 0.25, w / 2 - m * 2, h * 0.15)
    paint(c, rgb("#eceff1"))
    for k in range(1, 8):
        c.move_to(w * (0.1 + 0.1 * k), h * 0.45)
        c.line_to(w * (0.1 + 0.1 * k), h * 0.9)
    stroke_only(c, rgb("#78909c"), c.lw * 0.6)


def oven(c, w, h, _):
    m = c.lw
    rrect(c, m, m, w - 2 * m, h - 2 * m, 10)
    paint(c, rgb("#eceff1"))
    rrect(c, w * 0.12, h * 0.28, w * 0.76, h * 0.62, 8)
    paint(c, rgb("#455a64"))
    rrect(c, w * 0.2, h * 0.36, w * 0.6, h * 0.44, 6)
    paint(c, rgb("#ffb74d"))
    c.rectangle(w * 0.3, h * 0.3, w * 0.4, h * 0.04)
    fill_only(c, rgb("#90a4ae"))
    for k in (0.2, 0.35, 0.5):
        ellipse(c, w * k, h * 0.14, h * 0.06, h * 0.06)
        paint(c, rgb("#e53935"))
    c.rectangle(w * 0.62, h * 0.1, w * 0.26, h * 0.08)
    paint(c, rgb("#263238"))


def bake(c, w, h, _):
    """The oven's button: a red round button with a flame."""
    ellipse(c, w / 2, h / 2, w / 2 - c.lw, h / 2 - c.lw)
    paint(c, rgb("#e53935"))
    c.move_to(w * 0.5, h * 0.2)
    c.curve_to(w * 0.85, h * 0.5, w * 0.75, h * 0.8, w * 0.5, h * 0.8)
    c.curve_to(w * 0.25, h * 0.8, w * 0.15, h * 0.5, w * 0.5, h * 0.2)
    c.close_path()
    paint(c, rgb("#ffca28"), width=c.lw * 0.7)
    ellipse(c, w * 0.5, h * 0.65, w * 0.1, h * 0.12)
    fill_only(c, rgb("#ff7043"))


def cake_side(c, w, h, top, colour):
    """A round cake's side from `top` down to its curved foot."""
    m = c.lw
    c.move_to(m, top)
    c.line_to(m, h * 0.85)
    c.curve_to(m, h - m, w - m, h - m, w - m, h * 0.85)
    c.line_to(w - m, top)
    c.close_path()
    paint(c, colour)


def cake(colour, cream=(1, 1, 1), cherry=True):
    def draw(c, w, h, _):
        m = c.lw
        top = h * 0.3
        cake_side(c, w, h, top, colour)
        ellipse(c, w / 2, top, w / 2 - m, h * 0.16)
        paint(c, cream)
        for k in range(6):  # drips
            x = w * (0.1 + 0.16 * k)
            ellipse(c, x, top + h * 0.16, w * 0.05, h * 0.08)
            fill_only(c, cream)
        if cherry:
            ellipse(c, w / 2, top - h * 0.06, min(w, h) * 0.1, min(w, h) * 0.1)
            paint(c, rgb("#d32f2f"))
    return draw


# The large cake on the cake shop's tray: its top is at the top of its box, where the cream and the topping
# land (the topping's node sits just above the box).
BIG_CAKE_TOP, BIG_CAKE_TOP_RY = 0.13, 0.11


def big_cake(colour):
    def draw(c, w, h, _):
        m = c.lw
        top, ry = h * BIG_CAKE_TOP, h * BIG_CAKE_TOP_RY
        cake_side(c, w, h, top, colour)
        c.move_to(m * 1.5, h * 0.55)  # the filling between the two layers
        c.curve_to(w * 0.3, h * 0.64, w * 0.7, h * 0.64, w - m * 1.5, h * 0.55)
        stroke_only(c, lighter(colour, 0.55), h * 0.07)
        ellipse(c, w / 2, top, w / 2 - m, ry)
        paint(c, lighter(colour, 0.2))
        shine(c, w * 0.2, h * 0.45, w * 0.04, h * 0.14)
    return draw


def cream_top(colour):
    """Cream spread over the large cake: a mound on its top with a scalloped edge along the front rim."""
    def draw(c, w, h, _):
        m = c.lw
        base = h * 0.72
        c.move_to(m, base)
        c.curve_to(w * 0.1, h * 0.05, w * 0.9, h * 0.05, w - m, base)
        scallops = 6
        for k in range(scallops):
            x0 = w - m - (w - 2 * m) * k / scallops
            x1 = w - m - (w - 2 * m) * (k + 1) / scallops
            sag = h * (0.22 if 0 < k < scallops - 1 else 0.12)
            c.curve_to(x0, base + sag, x1, base + sag, x1, base)
        c.close_path()
        paint(c, colour)
        shine(c, w * 0.36, h * 0.28, w * 0.14, h * 0.08)
    return draw


def the_cake(c, w, h, colour):
    cake(colour or rgb("#f0c987"), rgb("#fff8e1"), cherry=False)(c, w, h, colour)


def layer(c, w, h, colour):
    rrect(c, c.lw, c.lw, w - 2 * c.lw, h - 2 * c.lw, h / 3)
    paint(c, colour)


def hand(c, w, h, _):
    """The hint hand: a pointing hand, its fingertip at the top middle."""
    s = min(w, h)
    c.save()
    c.translate((w - s) / 2, (h - s) / 2)
    skin, cuff = rgb("#ffd7b5"), rgb("#42a5f5")
    rrect(c, s * 0.38, s * 0.04, s * 0.2, s * 0.52, s * 0.1)  # the pointing finger
    paint(c, skin)
    c.move_to(s * 0.28, s * 0.42)
    c.curve_to(s * 0.12, s * 0.45, s * 0.14, s * 0.62, s * 0.26, s * 0.66)  # the thumb
    c.line_to(s * 0.3, s * 0.84)
    c.line_to(s * 0.78, s * 0.84)
    c.curve_to(s * 0.86, s * 0.7, s * 0.86, s * 0.5, s * 0.78, s * 0.42)
    c.line_to(s * 0.56, s * 0.4)
    c.line_to(s * 0.4, s * 0.42)
    c.close_path()
    paint(c, skin)
    for x in (0.58, 0.68):
        c.move_to(s * x, s * 0.45)
        c.line_to(s * x, s * 0.58)
    stroke_only(c, darker(skin, 0.6), c.lw * 0.7)
    rrect(c, s * 0.28, s * 0.82, s * 0.52, s * 0.14, 3)
    paint(c, cuff)
    ellipse(c, s * 0.48, s * 0.1, s * 0.05, s * 0.03)
    fill_only(c, WHITE, 0.7)
    c.restore()


def pointer(c, w, h, _):
    """"Look here": a ring with a gap in the middle, so that what it points at shows through."""
    r = min(w, h) / 2 - c.lw * 1.5
    ellipse(c, w / 2, h / 2, r, r)
    stroke_only(c, rgb("#ff7043"), c.lw * 2.2)
    ellipse(c, w / 2, h / 2, r, r)
    stroke_only(c, rgb("#ffe082"), c.lw * 0.8)


# ---- the market

def web(c, w, h, _):
    cx, cy = w / 2, h * 0.45
    rx, ry = w / 2 - c.lw, h * 0.45 - c.lw
    spokes = 8
    for i in range(spokes):
        a = i * 2 * math.pi / spokes
        c.move_to(cx, cy)
        c.line_to(cx + rx * math.cos(a), cy + ry * math.sin(a))
    for k in (0.3, 0.6, 0.92):
        for i in range(spokes + 1):
            a = i * 2 * math.pi / spokes
            x, y = cx + k * rx * math.cos(a), cy + k * ry * math.sin(a)
            c.line_to(x, y) if i else c.move_to(x, y)
    stroke_only(c, rgb("#78909c"), max(1.2, c.lw * 0.6))
    spider(c, cx + rx * 0.3, cy + ry * 0.25, min(w, h) * 0.1)


def spider(c, x, y, r):
    for side in (-1, 1):
        for k in range(4):
            c.move_to(x, y)
            c.line_to(x + side * r * 1.8, y + (k - 1.5) * r * 0.7)
    stroke_only(c, INK, max(1.2, r * 0.25))
    ellipse(c, x, y, r, r * 0.9)
    paint(c, rgb("#37474f"))
    for side in (-1, 1):
        ellipse(c, x + side * r * 0.35, y - r * 0.2, r * 0.22, r * 0.22)
        fill_only(c, WHITE)


def water(c, w, h, _):
    m = c.lw
    c.move_to(w * 0.1, h * 0.5)
    c.curve_to(w * 0.05, h * 0.1, w * 0.4, h * 0.05, w * 0.5, h * 0.2)
    c.curve_to(w * 0.65, h * 0.02, w * 0.98, h * 0.15, w * 0.9, h * 0.5)
    c.curve_to(w - m, h * 0.9, w * 0.6, h - m, w * 0.45, h * 0.85)
    c.curve_to(w * 0.3, h - m, m, h * 0.9, w * 0.1, h * 0.5)
    c.close_path()
    paint(c, rgb("#64b5f6"), rgb("#1e88e5"))
    shine(c, w * 0.3, h * 0.4, w * 0.1, h * 0.1)
    shine(c, w * 0.7, h * 0.35, w * 0.06, h * 0.07)


def dustbin(c, w, h, colour):
    m = c.lw
    poly(c, [(w * 0.12, h * 0.2), (w * 0.88, h * 0.2), (w * 0.8, h - m), (w * 0.2, h - m)])
    paint(c, rgb("#43a047"))
    for k in (0.35, 0.5, 0.65):
        c.move_to(w * k, h * 0.32)
        c.line_to(w * k, h * 0.88)
    stroke_only(c, rgb("#2e7d32"), c.lw)
    rrect(c, w * 0.06, h * 0.1, w * 0.88, h * 0.12, 4)
    paint(c, rgb("#66bb6a"))
    rrect(c, w * 0.4, h * 0.02, w * 0.2, h * 0.1, 3)
    paint(c, rgb("#66bb6a"))


def dustbin_front(c, w, h, _):
    """The bin's front rim, drawn over what falls in."""
    rrect(c, c.lw, h * 0.1, w - 2 * c.lw, h * 0.5, 6)
    paint(c, rgb("#388e3c"))


TROLLEY_BOTTOM = 0.84  # of the back part's height: where the basket ends and the front's chassis takes over


def wire_mesh(c, top, bottom, left, right, slant):
    """Vertical and two horizontal wires of a basket wall between `top` and `bottom`."""
    for k in range(1, 8):
        x = left + (right - left) * k / 8
        c.move_to(x, top)
        c.line_to(x + (x - (left + right) / 2) * -slant, bottom)
    for k in (0.35, 0.7):
        y = top + (bottom - top) * k
        c.move_to(left + (right - left) * slant * k / 2, y)
        c.line_to(right - (right - left) * slant * k / 2, y)


def trolley_basket(c, w, h, _):
    """The back wall and floor of the trolley's wire basket, seen through its front: the goods stand in front
    of it, the front part (trolley) hides their lower halves and carries the wheels below."""
    m = c.lw
    bottom = h * TROLLEY_BOTTOM
    poly(c, [(w * 0.03, m), (w - m, m), (w * 0.93, bottom), (w * 0.08, bottom)])
    paint(c, lighter(rgb("#90caf9"), 0.3))
    wire_mesh(c, m, bottom, w * 0.03, w - m, 0.12)
    stroke_only(c, rgb("#1e88e5"), c.lw * 0.7)
    c.move_to(w - m, m)  # the handle, at the back where the customer pushes
    c.line_to(w - m * 2, h * 0.3)
    stroke_only(c, INK, c.lw * 1.5)


def trolley(c, w, h, _):
    """The front of the trolley: the basket's see-through front wall over the goods' lower halves, the chassis
    under it and two small wheels below, tucked under the chassis."""
    m = c.lw
    wheel = max(h * 0.13, 3)
    for x in (0.17, 0.83):
        ellipse(c, w * x, h - wheel - m * 0.5, wheel, wheel)
        paint(c, rgb("#424242"), width=c.lw * 0.8)
    rrect(c, w * 0.06, h * 0.64, w * 0.88, h * 0.22, h * 0.06)
    paint(c, rgb("#1565c0"))
    front = [(w * 0.02, m), (w * 0.98, m), (w * 0.94, h * 0.7), (w * 0.06, h * 0.7)]
    poly(c, front)
    fill_only(c, lighter(rgb("#90caf9"), 0.2), 0.45)
    wire_mesh(c, m, h * 0.7, w * 0.02, w * 0.98, 0.06)
    stroke_only(c, rgb("#1e88e5"), c.lw * 0.7)
    poly(c, front)
    stroke_only(c, rgb("#1565c0"), c.lw)
    c.move_to(w * 0.02, m)  # the top rim
    c.line_to(w * 0.98, m)
    stroke_only(c, rgb("#1565c0"), c.lw * 1.6)


def till(c, w, h, colour):
    """A cash register: a body with keys, a display on top and a drawer."""
    m = c.lw
    rrect(c, m, h * 0.35, w - 2 * m, h * 0.65 - m, 6)
    paint(c, colour if colour else rgb("#7e57c2"))
    rrect(c, w * 0.55, m, w * 0.38, h * 0.3, 4)
    paint(c, rgb("#263238"))
    caption(c, "0.00", w * 0.74, h * 0.16, min(h * 0.14, w * 0.08), rgb("#69f0ae"))
    c.rectangle(w * 0.68, h * 0.28, w * 0.12, h * 0.08)
    paint(c, rgb("#90a4ae"))
    for row in range(2):
        for col in range(4):
            rrect(c, w * (0.1 + col * 0.1), h * (0.45 + row * 0.15), w * 0.07, h * 0.1, 2)
            paint(c, rgb("#fff59d"), width=c.lw * 0.6)
    c.rectangle(w * 0.08, h * 0.8, w * 0.84, h * 0.12)
    paint(c, darker(colour if colour else rgb("#7e57c2"), 0.8))


def list_card(c, w, h, _):
    m = c.lw
    rrect(c, m, m, w - 2 * m, h - 2 * m, 8)
    paint(c, rgb("#fffde7"))
    c.rectangle(w * 0.35, 0, w * 0.3, h * 0.06)
    paint(c, rgb("#ffb74d"))


def cloth(colour, stripes):
    def draw(c, w, h, _):
        m = c.lw
        rrect(c, m, m, w - 2 * m, h - 2 * m, min(w, h) * 0.15)
        paint(c, colour)
        for k in range(1, 4):
            c.move_to(w * 0.25 * k, m * 2)
            c.line_to(w * 0.25 * k, h - m * 2)
        stroke_only(c, stripes, c.lw * 0.6)
    return draw


def wiper(c, w, h, _):
    """A floor wiper filling its box: a wooden handle with a red grip, a blue head and a black rubber blade."""
    m = c.lw
    rrect(c, w * 0.46, h * 0.04, w * 0.08, h * 0.62, w * 0.04)  # the handle
    paint(c, rgb("#c68a52"))
    rrect(c, w * 0.44, h * 0.03, w * 0.12, h * 0.16, w * 0.05)  # the grip
    paint(c, rgb("#e53935"))
    c.move_to(w * 0.5, h * 0.62)  # the brace from the handle to the head
    c.line_to(w * 0.3, h * 0.7)
    c.move_to(w * 0.5, h * 0.62)
    c.line_to(w * 0.7, h * 0.7)
    stroke_only(c, rgb("#8d6e63"), max(m, w * 0.03))
    rrect(c, w * 0.08, h * 0.66, w * 0.84, h * 0.14, h * 0.04)  # the head
    paint(c, rgb("#1e88e5"))
    shine(c, w * 0.3, h * 0.7, w * 0.12, h * 0.02)
    rrect(c, w * 0.1, h * 0.8, w * 0.8, h * 0.1, h * 0.02)  # the blade
    paint(c, rgb("#263238"))


# ---- the cake shop

def cream_bag(colour):
    def draw(c, w, h, _):
        m = c.lw
        poly(c, [(m * 2, h * 0.08), (w - m * 2, h * 0.08), (w * 0.58, h * 0.82), (w * 0.42, h * 0.82)])
        paint(c, colour)
        poly(c, [(w * 0.42, h * 0.82), (w * 0.58, h * 0.82), (w * 0.5, h - m)])
        paint(c, rgb("#b0bec5"))
        c.rectangle(m * 2, h * 0.04, w - 4 * m, h * 0.08)
        paint(c, rgb("#ffffff"))
        shine(c, w * 0.3, h * 0.3, w * 0.07, h * 0.12)
    return draw


def cherry(c, w, h, _):
    r = min(w, h) * 0.3
    ellipse(c, w / 2, h * 0.62, r, r)
    paint(c, rgb("#d32f2f"))
    shine(c, w / 2 - r * 0.35, h * 0.62 - r * 0.35, r * 0.25, r * 0.2)
    c.move_to(w / 2, h * 0.62 - r)
    c.curve_to(w / 2, h * 0.2, w * 0.65, h * 0.1, w * 0.75, h * 0.08)
    stroke_only(c, rgb("#558b2f"), c.lw)


def mint(c, w, h, _):
    for a in (-0.7, 0.7):
        c.save()
        c.translate(w / 2, h * 0.75)
        c.rotate(a - math.pi / 2)
        ellipse(c, min(w, h) * 0.28, 0, min(w, h) * 0.28, min(w, h) * 0.14)
        c.restore()
        paint(c, rgb("#43a047"))
    c.move_to(w / 2, h * 0.75)
    c.line_to(w / 2, h * 0.1)
    stroke_only(c, rgb("#2e7d32"), c.lw * 0.8)
    c.save()
    c.translate(w / 2, h * 0.35)
    ellipse(c, 0, 0, min(w, h) * 0.14, min(w, h) * 0.24)
    c.restore()
    paint(c, rgb("#66bb6a"))


def berry(c, w, h, _):
    r = min(w, h) * 0.32
    ellipse(c, w / 2, h * 0.55, r, r)
    paint(c, rgb("#3949ab"))
    star_path(c, w / 2, h * 0.55 - r * 0.7, r * 0.35, r * 0.15)
    fill_only(c, rgb("#1a237e"))
    shine(c, w / 2 - r * 0.4, h * 0.55, r * 0.2, r * 0.2)


def star(colour):
    def draw(c, w, h, _):
        r = min(w, h) / 2 - c.lw
        star_path(c, w / 2, h / 2 + r * 0.08, r, r * 0.45)
        paint(c, colour)
        shine(c, w / 2 - r * 0.2, h / 2 - r * 0.1, r * 0.12, r * 0.08)
    return draw


def box(c, w, h, colour):
    m = c.lw
    c.rectangle(m, h * 0.25, w - 2 * m, h * 0.75 - m)
    paint(c, rgb("#f8bbd0"))
    poly(c, [(m, h * 0.25), (w * 0.1, m), (w * 0.9, m), (w - m, h * 0.25)])
    paint(c, rgb("#f48fb1"))
    c.rectangle(w * 0.45, h * 0.25, w * 0.1, h * 0.75 - m)
    paint(c, rgb("#e91e63"))
    c.rectangle(m, h * 0.55, w - 2 * m, h * 0.1)
    paint(c, rgb("#e91e63"))
    ellipse(c, w * 0.43, h * 0.2, w * 0.07, h * 0.08)
    ellipse(c, w * 0.57, h * 0.2, w * 0.07, h * 0.08)
    paint(c, rgb("#e91e63"))


def plank(c, w, h, colour):
    """A shelf plank, drawn in the upper part of its box so that what stands below it stays in sight."""
    c.rectangle(c.lw / 2, c.lw / 2, w - c.lw, h * 0.55)
    paint(c, colour, width=max(1, c.lw * 0.6))


def plate(c, w, h, _):
    m = c.lw
    ellipse(c, w / 2, h / 2, w / 2 - m, h / 2 - m)
    paint(c, WHITE)
    ellipse(c, w / 2, h / 2, w * 0.38, h * 0.36)
    paint(c, rgb("#f5f5f5"), rgb("#e0e0e0"), c.lw * 0.8)


def tray(c, w, h, _):
    rrect(c, c.lw, h * 0.3, w - 2 * c.lw, h * 0.5, h * 0.2)
    paint(c, rgb("#bdbdbd"))


def counter(c, w, h, colour):
    m = c.lw
    c.rectangle(m, m, w - 2 * m, h * 0.2)
    paint(c, lighter(colour, 0.3))
    c.rectangle(m * 2, h * 0.2, w - 4 * m, h * 0.8 - m)
    paint(c, colour)
    for k in range(1, 4):
        rrect(c, w * (0.25 * k - 0.09), h * 0.38, w * 0.18, h * 0.44, 4)
        stroke_only(c, darker(colour, 0.75), c.lw * 0.8)


# ---- the cash counter

def note(value):
    def draw(c, w, h, _):
        m = c.lw
        c.rectangle(m, m, w - 2 * m, h - 2 * m)
        paint(c, rgb("#a5d6a7"), rgb("#2e7d32"))
        c.rectangle(m * 3, m * 3, w - 6 * m, h - 6 * m)
        stroke_only(c, rgb("#43a047"), c.lw * 0.6)
        ellipse(c, w / 2, h / 2, h * 0.3, h * 0.3)
        paint(c, rgb("#e8f5e9"), rgb("#2e7d32"), c.lw * 0.6)
        caption(c, value, w / 2, h / 2, h * 0.3, rgb("#1b5e20"))
        for x in (0.15, 0.85):
            caption(c, value, w * x, h * 0.3, h * 0.18, rgb("#2e7d32"))
    return draw


def key_pic(c, w, h, colour):
    r = min(w, h * 0.35) * 0.45
    ellipse(c, w / 2, r + c.lw, r, r)
    paint(c, colour if colour else rgb("#ffca28"))
    ellipse(c, w / 2, r + c.lw, r * 0.4, r * 0.4)
    fill_only(c, WHITE)
    c.rectangle(w * 0.42, r * 2, w * 0.16, h - r * 2 - c.lw * 2)
    paint(c, colour if colour else rgb("#ffca28"))
    for k in (0.7, 0.85):
        c.rectangle(w * 0.58, h * k, w * 0.16, h * 0.07)
        paint(c, colour if colour else rgb("#ffca28"))


def chip_pic(c, w, h, colour):
    m = c.lw
    rrect(c, w * 0.15, h * 0.15, w * 0.7, h * 0.7, 3)
    paint(c, rgb("#37474f"))
    for k in range(4):
        for side in (0.08, 0.86):
            c.rectangle(w * side, h * (0.22 + 0.16 * k), w * 0.07, h * 0.07)
            fill_only(c, rgb("#ffd54f"))
    rrect(c, w * 0.32, h * 0.32, w * 0.36, h * 0.36, 2)
    paint(c, colour if colour else rgb("#7e57c2"), width=m * 0.6)


def scanner(c, w, h, _):
    m = c.lw
    rrect(c, m, m, w * 0.7, h * 0.5, 8)
    paint(c, rgb("#37474f"))
    c.rectangle(w * 0.1, h * 0.42, w * 0.5, h * 0.06)
    fill_only(c, rgb("#ff1744"))
    poly(c, [(w * 0.5, h * 0.45), (w * 0.72, h * 0.45), (w * 0.88, h - m), (w * 0.66, h - m)])
    paint(c, rgb("#546e7a"))


def lock(c, w, h, _):
    """The padlock's body; its shackle is a node of its own above it."""
    m = c.lw
    rrect(c, w * 0.1, h * 0.3, w * 0.8, h * 0.68 - m, 8)
    paint(c, rgb("#ffc107"))
    shine(c, w * 0.3, h * 0.42, w * 0.1, h * 0.05)
    ellipse(c, w / 2, h * 0.58, w * 0.09, w * 0.09)
    fill_only(c, INK)
    c.rectangle(w * 0.46, h * 0.6, w * 0.08, h * 0.2)
    fill_only(c, INK)


def shackle(c, w, h, _):
    c.move_to(w * 0.2, h)
    c.line_to(w * 0.2, h * 0.5)
    c.arc(w / 2, h * 0.5, w * 0.3, math.pi, 0)
    c.line_to(w * 0.8, h)
    stroke_only(c, INK, w * 0.18)
    c.move_to(w * 0.2, h)
    c.line_to(w * 0.2, h * 0.5)
    c.arc(w / 2, h * 0.5, w * 0.3, math.pi, 0)
    c.line_to(w * 0.8, h)
    stroke_only(c, rgb("#b0bec5"), w * 0.12)


def register_body(c, w, h, _):
    """The cash machine's body: its screen, slots, keys and lock are nodes on it."""
    m = c.lw
    rrect(c, m, h * 0.08, w - 2 * m, h * 0.9, 14)
    paint(c, rgb("#b39ddb"))
    rrect(c, w * 0.04, h * 0.8, w * 0.92, h * 0.14, 6)
    paint(c, rgb("#7e57c2"))
    c.rectangle(w * 0.42, h * 0.85, w * 0.16, h * 0.03)
    fill_only(c, INK)
    shine(c, w * 0.2, h * 0.16, w * 0.1, h * 0.03)


def places(n, rounded_to=4):
    """Dashed outlines of n places in a row, where the pieces go."""
    def draw(c, w, h, colour):
        rrect(c, c.lw, c.lw, w - 2 * c.lw, h - 2 * c.lw, 8)
        paint(c, darker(colour, 0.9))
        cell = (w - 4 * c.lw) / n
        c.set_dash([4, 3])
        for k in range(n):
            rrect(c, 2 * c.lw + k * cell + cell * 0.1, h * 0.18, cell * 0.8, h * 0.64, rounded_to)
            stroke_only(c, lighter(colour, 0.6), c.lw * 0.7)
        c.set_dash([])
    return draw


def dust(c, w, h, _):
    for i, (x, y, r) in enumerate(((0.3, 0.4, 0.22), (0.6, 0.35, 0.25), (0.45, 0.65, 0.25), (0.75, 0.65, 0.18),
                                   (0.22, 0.7, 0.16))):
        ellipse(c, w * x, h * y, w * r, h * r)
        fill_only(c, rgb("#8d6e63"), 0.75)
    for x, y in ((0.2, 0.2), (0.8, 0.2), (0.5, 0.15), (0.85, 0.45), (0.1, 0.5)):
        ellipse(c, w * x, h * y, 3, 3)
        fill_only(c, rgb("#6d4c41"), 0.8)


def bold_lines(draw):
    """A drawer whose outline stays bold when its sprite is shown much smaller than its box (the market's tools
    rest at a fifth of their size in their holders)."""
    def drawn(c, w, h, colour):
        c.lw = max(c.lw, min(w, h) * 0.035)
        draw(c, w, h, colour)
    return drawn


def towel(c, w, h, colour):
    """A towel hanging folded: a fold at the top, two white stripes and a fringe."""
    m = c.lw
    colour = colour if colour else rgb("#4fc3f7")
    rrect(c, m, h * 0.1, w - 2 * m, h * 0.8, min(w, h) * 0.06)
    paint(c, colour)
    for k in (0.3, 0.72):
        c.rectangle(m * 1.5, h * (0.1 + 0.8 * k) - h * 0.04, w - 3 * m, h * 0.08)
        fill_only(c, WHITE, 0.85)
    rrect(c, m, h * 0.06, w - 2 * m, h * 0.14, min(w, h) * 0.05)  # the fold
    paint(c, darker(colour, 0.85))
    shine(c, w * 0.3, h * 0.12, w * 0.16, h * 0.02)
    for k in range(1, 12):
        c.move_to(w * k / 12, h * 0.9)
        c.line_to(w * k / 12, h * 0.98)
    stroke_only(c, darker(colour), c.lw * 0.6)


def bag(c, w, h, _):
    m = c.lw
    c.arc(w / 2, h * 0.3, w * 0.2, math.pi, 0)
    stroke_only(c, rgb("#8d6e63"), c.lw * 1.8)
    poly(c, [(w * 0.12, h * 0.3), (w * 0.88, h * 0.3), (w * 0.94, h - m), (w * 0.06, h - m)])
    paint(c, rgb("#d7b48a"))
    c.move_to(w * 0.12, h * 0.42)
    c.line_to(w * 0.88, h * 0.42)
    stroke_only(c, rgb("#a1887f"), c.lw * 0.6)


def bill(c, w, h, _):
    m = c.lw
    pts = [(m, m), (w - m, m), (w - m, h - m)]
    for k in range(6):
        pts.append((w - m - (k + 0.5) * (w - 2 * m) / 6, h - m - 5))
        pts.append((w - m - (k + 1) * (w - 2 * m) / 6, h - m))
    poly(c, pts)
    paint(c, WHITE)
    for k in range(5):
        c.move_to(w * 0.2, h * (0.15 + 0.13 * k))
        c.line_to(w * (0.8 if k % 2 else 0.6), h * (0.15 + 0.13 * k))
    stroke_only(c, rgb("#9e9e9e"), c.lw * 0.6)


def key_button(label):
    def draw(c, w, h, colour):
        rrect(c, c.lw, c.lw, w - 2 * c.lw, h - 2 * c.lw, 8)
        paint(c, colour)
        rrect(c, c.lw * 3, c.lw * 2, w - 6 * c.lw, h * 0.6, 6)
        fill_only(c, lighter(colour, 0.4))
        caption(c, label, w / 2, h * 0.42, h * 0.45)
    return draw


# ---- people (the scene files build them from parts)

def head(c, w, h, colour):
    ellipse(c, w / 2, h / 2, w / 2 - c.lw, h / 2 - c.lw)
    paint(c, colour)
    for side in (-1, 1):
        ellipse(c, w / 2 + side * w * 0.28, h * 0.66, w * 0.09, h * 0.05)
        fill_only(c, rgb("#ff8a80"), 0.6)


HEAD_EYE_LINE = 0.43  # of a head's box from its top: where the figures' own eye nodes sit (a little above the middle)


def head_with(eyes_too, mouth_too, hair_too=False, girl=False):
    """A head drawn as the four characters' heads are (frame_pixels.draw_head: ears, big eyes, blush, an open
    smile), with the features its figure has no node of its own for."""
    def draw(c, w, h, colour):
        import frame_pixels  # it builds on this module
        canvas = frame_pixels.Canvas(int(w), int(h))
        # The top of the hair (80 s over the face's centre) or of the face (75 s) stays inside the box.
        s = min(w / 170, (h * HEAD_EYE_LINE - 4) / 85 if hair_too else (h * HEAD_EYE_LINE - 2) / 80)
        skin = "#%02x%02x%02x" % tuple(round(v * 255) for v in colour)
        who = {"skin": skin, "hair": "#6d4c41", "style": ("long" if girl else "short") if hair_too else None}
        cy = h * HEAD_EYE_LINE - 5 * s  # draw_head's eyes are 5 s under the face's centre
        neck = frame_pixels.rect(w / 2 - 22 * s, cy + 50 * s, 44 * s, h - cy - 50 * s)
        canvas.shape(neck, frame_pixels.rgb(skin), frame_pixels.INK)
        frame_pixels.draw_head(canvas, w / 2, cy, s, who, eyes=eyes_too, mouth=mouth_too)
        c.set_source_surface(canvas.surface, 0, 0)
        c.paint()
    return draw


def eyes(c, w, h, _):
    """Two eyes as the characters' heads have them: white with a dark outline and a dark pupil."""
    rx, ry = min(w * 0.15, h * 0.4), h * 0.44
    for side in (-1, 1):
        x = w / 2 + side * w * 0.3
        ellipse(c, x, h / 2, rx, ry)
        paint(c, WHITE, width=max(1.5, c.lw * 0.8))
        ellipse(c, x, h / 2 + ry * 0.08, rx * 0.48, ry * 0.48)
        fill_only(c, rgb("#2b1a10"))
        ellipse(c, x + rx * 0.18, h / 2 - ry * 0.18, rx * 0.16, rx * 0.16)
        fill_only(c, WHITE)


def pupil(c, w, h, _):
    r = min(w, h) / 2 - 0.5
    ellipse(c, w / 2, h / 2, r, r)
    fill_only(c, rgb("#3e2723"))
    ellipse(c, w / 2 + r * 0.3, h / 2 - r * 0.3, r * 0.3, r * 0.3)
    fill_only(c, WHITE)


def smile(c, w, h, _, y0=0.0):
    c.move_to(w * 0.15, y0 + h * 0.3)
    c.curve_to(w * 0.3, y0 + h * 0.95, w * 0.7, y0 + h * 0.95, w * 0.85, y0 + h * 0.3)
    c.close_path()
    paint(c, rgb("#d84352"), width=max(1, c.lw * 0.6))


def hair(c, w, h, colour):
    """A dome of hair with a fringe; the head drawn over its lower part leaves the top and sides showing."""
    m = c.lw
    c.move_to(m, h - m)
    c.curve_to(m, -h * 0.25, w - m, -h * 0.25, w - m, h - m)
    c.curve_to(w * 0.8, h * 0.7, w * 0.6, h * 0.78, w * 0.5, h * 0.62)
    c.curve_to(w * 0.4, h * 0.78, w * 0.2, h * 0.7, m, h - m)
    c.close_path()
    paint(c, colour)
    shine(c, w * 0.32, h * 0.22, w * 0.12, h * 0.07)


def girl_hair(c, w, h, colour):
    """Hair with a bow on it."""
    hair(c, w, h, colour)
    for side in (-1, 1):
        poly(c, [(w * 0.78, h * 0.2), (w * 0.78 + side * w * 0.12, h * 0.05), (w * 0.78 + side * w * 0.12, h * 0.35)])
        paint(c, rgb("#ff4f8b"))
    ellipse(c, w * 0.78, h * 0.2, w * 0.035, w * 0.035)
    paint(c, rgb("#ff80ab"))


def hair_cap(c, w, h, colour):
    """Hair drawn on a head: a cap with a fringe."""
    c.move_to(0, h)
    c.curve_to(0, -h * 0.3, w, -h * 0.3, w, h)
    c.curve_to(w * 0.8, h * 0.6, w * 0.6, h * 0.7, w * 0.5, h * 0.5)
    c.curve_to(w * 0.4, h * 0.7, w * 0.2, h * 0.6, 0, h)
    c.close_path()
    paint(c, colour)


def limb(c, w, h, colour):
    rrect(c, c.lw / 2, c.lw / 2, w - c.lw, h - c.lw, min(w, h) / 2)
    paint(c, colour, width=max(1, c.lw * 0.7))


def body(c, w, h, colour):
    """A shirt: shoulders, a collar and buttons."""
    m = c.lw
    rrect(c, m, m, w - 2 * m, h - 2 * m, min(w, h) * 0.2)
    paint(c, colour)
    poly(c, [(w * 0.35, m), (w * 0.5, h * 0.14), (w * 0.65, m)])
    paint(c, WHITE, width=max(1, c.lw * 0.7))
    for k in (0.35, 0.55, 0.75):
        ellipse(c, w * 0.5, h * k, 2, 2)
        fill_only(c, darker(colour, 0.6))


def apron(c, w, h, _):
    m = c.lw
    rrect(c, m, m, w - 2 * m, h - 2 * m, 8)
    paint(c, WHITE)
    rrect(c, w * 0.25, h * 0.5, w * 0.5, h * 0.25, 4)
    stroke_only(c, rgb("#e91e63"), c.lw * 0.8)


def baker(c, w, h, colour):
    body(c, w, h, WHITE)
    c.rectangle(w * 0.1, h * 0.5, w * 0.8, h * 0.08)
    fill_only(c, colour)


def customer(c, w, h, colour):
    """A whole shopper: head, hair, eyes, smile, shirt, arms, legs."""
    for x in (0.38, 0.52):
        c.rectangle(w * x, h * 0.78, w * 0.1, h * 0.2)
        paint(c, rgb("#455a64"))
    rrect(c, w * 0.28, h * 0.38, w * 0.44, h * 0.44, 10)
    paint(c, colour)
    for x in (0.16, 0.72):
        rrect(c, w * x, h * 0.4, w * 0.12, h * 0.32, 6)
        paint(c, colour)
    inset(c, head_with(True, True, True), w * 0.22, 0, w * 0.56, h * 0.42, rgb("#ffd7b0"))


# ---- selection, menu and buttons

def round_button(symbol, colour):
    def draw(c, w, h, _):
        r = min(w, h) / 2 - c.lw
        ellipse(c, w / 2, h / 2, r, r)
        paint(c, colour)
        shine(c, w / 2, h / 2 - r * 0.45, r * 0.55, r * 0.25)
        c.save()
        c.translate(w / 2 - r, h / 2 - r)
        symbol(c, 2 * r)
        c.restore()
    return draw


def home_symbol(c, s):
    poly(c, [(s * 0.2, s * 0.52), (s * 0.5, s * 0.22), (s * 0.8, s * 0.52), (s * 0.7, s * 0.52), (s * 0.7, s * 0.78),
             (s * 0.3, s * 0.78), (s * 0.3, s * 0.52)])
    paint(c, WHITE, width=c.lw * 0.7)
    c.rectangle(s * 0.44, s * 0.6, s * 0.12, s * 0.18)
    fill_only(c, rgb("#e8772e"))


def camera_symbol(c, s):
    rrect(c, s * 0.2, s * 0.36, s * 0.6, s * 0.38, 4)
    paint(c, WHITE, width=c.lw * 0.7)
    c.rectangle(s * 0.36, s * 0.28, s * 0.2, s * 0.1)
    paint(c, WHITE, width=c.lw * 0.7)
    ellipse(c, s * 0.5, s * 0.55, s * 0.13, s * 0.13)
    paint(c, rgb("#7b4bb7"), width=c.lw * 0.7)


def next_symbol(c, s):
    poly(c, [(s * 0.22, s * 0.42), (s * 0.5, s * 0.42), (s * 0.5, s * 0.26), (s * 0.8, s * 0.5), (s * 0.5, s * 0.74),
             (s * 0.5, s * 0.58), (s * 0.22, s * 0.58)])
    paint(c, WHITE, width=c.lw * 0.7)


def cross_symbol(c, s):
    for a, b in (((0.32, 0.32), (0.68, 0.68)), ((0.32, 0.68), (0.68, 0.32))):
        c.move_to(s * a[0], s * a[1])
        c.line_to(s * b[0], s * b[1])
    stroke_only(c, WHITE, s * 0.12)


def play_symbol(c, s):
    poly(c, [(s * 0.38, s * 0.28), (s * 0.74, s * 0.5), (s * 0.38, s * 0.72)])
    paint(c, WHITE)


def stall(c, w, h, colour):
    """A market stall: a striped awning on two posts over a counter of fruit."""
    m = c.lw
    for x in (0.06, 0.9):
        c.rectangle(w * x, h * 0.2, w * 0.04, h * 0.8 - m)
        paint(c, rgb("#8d6e63"))
    stripes = 10
    for k in range(stripes):
        x0, x1 = m + k * (w - 2 * m) / stripes, m + (k + 1) * (w - 2 * m) / stripes
        c.move_to(x0, m)
        c.line_to(x1, m)
        c.line_to(x1, h * 0.22)
        c.arc(x0 + (x1 - x0) / 2, h * 0.22, (x1 - x0) / 2, 0, math.pi)
        c.close_path()
        paint(c, rgb("#e53935") if k % 2 else WHITE)
    c.rectangle(w * 0.04, h * 0.62, w * 0.92, h * 0.38 - m)
    paint(c, colour)
    for i, pic in enumerate([round_fruit(rgb("#e53935")), round_fruit(rgb("#fb8c00"), "dots"), pear, banana,
                             round_fruit(rgb("#7cb342"), "stripes"), grapes, round_fruit(rgb("#e53935"))]):
        inset(c, pic, w * (0.08 + 0.125 * i), h * 0.46, w * 0.11, h * 0.18)


def pill(text):
    """A button that is its caption."""
    def draw(c, w, h, colour):
        rrect(c, c.lw, h * 0.15, w - 2 * c.lw, h * 0.7, h * 0.3)
        paint(c, colour)
        shine(c, w * 0.5, h * 0.3, w * 0.3, h * 0.06)
        fit_caption(c, text, w / 2, h / 2, w - 24, h * 0.24, WHITE)
    return draw


def answer(text, colour, symbol):
    """A dialog's answer: its sign (a tick, a cross) before its word."""
    def draw(c, w, h, _):
        rrect(c, c.lw, c.lw, w - 2 * c.lw, h - 2 * c.lw, h * 0.3)
        paint(c, colour)
        inset(c, lambda c, w, h, _: symbol(c, w), w * 0.08, (h - h * 0.8) / 2, h * 0.8, h * 0.8)
        fit_caption(c, text, w * 0.62, h / 2, w * 0.5, h * 0.4, WHITE)
    return draw


def tick_symbol(c, s):
    c.move_to(s * 0.25, s * 0.52)
    c.line_to(s * 0.43, s * 0.7)
    c.line_to(s * 0.75, s * 0.32)
    stroke_only(c, WHITE, s * 0.12)


def title_banner(text):
    """The game's name on a ribbon."""
    def draw(c, w, h, colour):
        m = c.lw
        for side in (0, 1):
            x = m if side == 0 else w - m
            d = 1 if side == 0 else -1
            poly(c, [(x, h * 0.35), (x + d * w * 0.12, h * 0.35), (x + d * w * 0.12, h * 0.85),
                     (x, h * 0.85), (x + d * w * 0.05, h * 0.6)])
            paint(c, darker(colour, 0.8))
        rrect(c, w * 0.08, h * 0.12, w * 0.84, h * 0.62, h * 0.2)
        paint(c, colour)
        shine(c, w * 0.5, h * 0.22, w * 0.3, h * 0.05)
        fit_caption(c, text, w / 2, h * 0.43, w * 0.76, h * 0.4, WHITE)
    return draw


def board(c, w, h, colour):
    m = c.lw
    rrect(c, m, m, w - 2 * m, h - 2 * m, 14)
    paint(c, colour)
    rrect(c, m * 4, m * 4, w - 8 * m, h * 0.62, 10)
    fill_only(c, lighter(colour, 0.35))


def sign(text):
    def draw(c, w, h, _):
        rrect(c, c.lw / 2, c.lw / 2, w - c.lw, h - c.lw, h * 0.3)
        paint(c, rgb("#fffde7"), width=max(1.5, c.lw * 0.7))
        fit_caption(c, text, w / 2, h / 2, w - 12, h * 0.58)
    return draw


def shop_front(symbol):
    """A little shop: a striped awning over a window that shows what it sells."""
    def draw(c, w, h, colour):
        m = c.lw
        c.rectangle(m, h * 0.2, w - 2 * m, h * 0.8 - m)
        paint(c, colour)
        stripes = 6
        for k in range(stripes):
            poly(c, [(m + k * (w - 2 * m) / stripes, m), (m + (k + 1) * (w - 2 * m) / stripes, m),
                     (m + (k + 1) * (w - 2 * m) / stripes, h * 0.24), (m + k * (w - 2 * m) / stripes, h * 0.24)])
            paint(c, WHITE if k % 2 else lighter(colour, 0.2), width=max(1, m * 0.6))
        rrect(c, w * 0.18, h * 0.3, w * 0.64, h * 0.5, 6)
        paint(c, rgb("#e3f2fd"))
        inset(c, symbol, w * 0.22, h * 0.31, w * 0.56, h * 0.48)
    return draw


def dress_icon(c, w, h, _):
    poly(c, [(w * 0.38, h * 0.1), (w * 0.62, h * 0.1), (w * 0.66, h * 0.4), (w * 0.9, h * 0.92), (w * 0.1, h * 0.92),
             (w * 0.34, h * 0.4)])
    paint(c, rgb("#ec407a"))


def cup_cake_icon(c, w, h, _):
    cake(rgb("#8d6e63"), rgb("#f8bbd0"))(c, w, h, None)


def fruit_icon(c, w, h, _):
    round_fruit(rgb("#e53935"))(c, w * 0.55, h * 0.9, None)
    inset(c, round_fruit(rgb("#fb8c00"), "dots"), w * 0.45, h * 0.2, w * 0.55, h * 0.8)


def car(c, w, h, colour):
    m = c.lw
    rrect(c, m, h * 0.35, w - 2 * m, h * 0.5, 10)
    paint(c, colour)
    poly(c, [(w * 0.25, h * 0.37), (w * 0.35, m), (w * 0.7, m), (w * 0.82, h * 0.37)])
    paint(c, colour)
    poly(c, [(w * 0.32, h * 0.34), (w * 0.39, h * 0.12), (w * 0.52, h * 0.12), (w * 0.52, h * 0.34)])
    poly(c, [(w * 0.56, h * 0.34), (w * 0.56, h * 0.12), (w * 0.67, h * 0.12), (w * 0.76, h * 0.34)])
    paint(c, rgb("#e3f2fd"), width=m * 0.6)


def wheel(c, w, h, _):
    ellipse(c, w / 2, h / 2, w / 2 - c.lw, h / 2 - c.lw)
    paint(c, rgb("#424242"))
    ellipse(c, w / 2, h / 2, w * 0.2, h * 0.2)
    paint(c, rgb("#bdbdbd"), width=c.lw * 0.6)


def basket(c, w, h, _):
    m = c.lw
    c.arc(w / 2, h * 0.45, w * 0.32, math.pi, 0)
    stroke_only(c, rgb("#8d6e63"), c.lw * 1.2)
    poly(c, [(m, h * 0.45), (w - m, h * 0.45), (w * 0.85, h - m), (w * 0.15, h - m)])
    paint(c, rgb("#d7a86e"))


def cat(c, w, h, _):
    colour = rgb("#ffa726")
    ellipse(c, w * 0.55, h * 0.65, w * 0.32, h * 0.3)
    paint(c, colour)
    c.move_to(w * 0.85, h * 0.7)
    c.curve_to(w * 1.0, h * 0.5, w * 0.95, h * 0.2, w * 0.9, h * 0.15)
    stroke_only(c, INK, c.lw * 2.2)
    for side in (-1, 1):
        poly(c, [(w * 0.25 + side * w * 0.1, h * 0.2), (w * 0.25 + side * w * 0.16, h * 0.02),
                 (w * 0.25 + side * w * 0.02, h * 0.14)])
        paint(c, colour)
    ellipse(c, w * 0.25, h * 0.35, w * 0.18, h * 0.24)
    paint(c, colour)
    for side in (-1, 1):
        ellipse(c, w * 0.25 + side * w * 0.07, h * 0.32, w * 0.025, h * 0.05)
        fill_only(c, INK)


def panel(c, w, h, colour):
    rrect(c, c.lw, c.lw, w - 2 * c.lw, h - 2 * c.lw, 18)
    paint(c, colour)


def deco_button(group):
    """A decoration group's button: its first decoration on a round plate."""
    def draw(c, w, h, colour):
        r = min(w, h) / 2 - c.lw
        ellipse(c, w / 2, h / 2, r, r)
        paint(c, lighter(colour, 0.55))
        inset(c, DECORATIONS[group][0], w / 2 - r * 0.7, h / 2 - r * 0.7, r * 1.4, r * 1.4)
    return draw


# ---- the five decoration groups of the cake, six each

def candy(colour):
    def draw(c, w, h, _):
        rrect(c, w * 0.2, h * 0.3, w * 0.6, h * 0.4, h * 0.2)
        paint(c, colour)
        shine(c, w * 0.4, h * 0.42, w * 0.1, h * 0.05)
    return draw


def heart(colour):
    def draw(c, w, h, _):
        heart_path(c, w / 2, h * 0.5, min(w, h) * 0.34)
        paint(c, colour)
        shine(c, w * 0.38, h * 0.4, w * 0.06, h * 0.05)
    return draw


def flower(colour):
    def draw(c, w, h, _):
        r = min(w, h) * 0.17
        for k in range(5):
            a = k * 2 * math.pi / 5
            ellipse(c, w / 2 + r * 1.1 * math.cos(a), h / 2 + r * 1.1 * math.sin(a), r, r)
            paint(c, colour)
        ellipse(c, w / 2, h / 2, r * 0.8, r * 0.8)
        paint(c, rgb("#ffeb3b"))
    return draw


def strawberry(c, w, h, _):
    c.move_to(w / 2, h * 0.92)
    c.curve_to(w * 0.05, h * 0.5, w * 0.15, h * 0.22, w / 2, h * 0.28)
    c.curve_to(w * 0.85, h * 0.22, w * 0.95, h * 0.5, w / 2, h * 0.92)
    c.close_path()
    paint(c, rgb("#e53935"))
    for x, y in ((0.4, 0.45), (0.6, 0.45), (0.5, 0.6), (0.38, 0.62), (0.62, 0.62), (0.5, 0.77)):
        ellipse(c, w * x, h * y, w * 0.025, h * 0.03)
        fill_only(c, rgb("#fff59d"))
    star_path(c, w / 2, h * 0.24, w * 0.2, w * 0.08)
    paint(c, rgb("#43a047"), width=c.lw * 0.6)


def kiwi(c, w, h, _):
    r = min(w, h) * 0.36
    ellipse(c, w / 2, h / 2, r, r)
    paint(c, rgb("#7cb342"))
    ellipse(c, w / 2, h / 2, r * 0.35, r * 0.35)
    fill_only(c, rgb("#f1f8e9"))
    for k in range(8):
        a = k * math.pi / 4
        ellipse(c, w / 2 + r * 0.55 * math.cos(a), h / 2 + r * 0.55 * math.sin(a), 1.6, 1.6)
        fill_only(c, INK)


def garland(piece, colours, line, edge, depth):
    """Small pieces strung along the cake's front curve (the rim of its top, or its foot): the curve runs
    `edge` pixels below the box's top at the sides and `depth` more in the middle."""
    def draw(c, w, h, _):
        half = w / 2 - 6
        curve = lambda x: edge + depth * math.sqrt(max(0.0, 1 - ((x - w / 2) / half) ** 2))
        xs = [w / 2 + half * (k / 50 * 2 - 1) for k in range(51)]
        c.move_to(xs[0], curve(xs[0]))
        for x in xs[1:]:
            c.line_to(x, curve(x))
        stroke_only(c, line, c.lw * 1.2)
        count, size = 9, min(h * 0.62, w / 9)
        for k in range(count):
            x = w / 2 + half * 0.94 * (2 * k / (count - 1) - 1)
            inset(c, piece(colours[k % len(colours)]), x - size / 2, curve(x) - size / 2, size, size)
    return draw


DECORATIONS = {
    1: [candy(rgb(x)) for x in ("#ff6f91", "#4fc3f7", "#ffd54f", "#81c784", "#ba68c8", "#ff8a65")],
    2: [strawberry, cherry, kiwi, round_fruit(rgb("#fb8c00"), "dots"), berry, round_fruit(rgb("#e53935"))],
    3: [flower(rgb(x)) for x in ("#f06292", "#ffffff", "#9575cd", "#4fc3f7", "#ff8a65", "#aed581")],
    4: [heart(rgb(x)) for x in ("#e91e63", "#f44336", "#ff80ab", "#ba68c8", "#ffb300", "#4db6ac")],
    5: [star(rgb(x)) for x in ("#ffd54f", "#ffffff", "#ff8a65", "#81d4fa", "#f48fb1", "#aed581")],
}


# ---- the table: a sprite's label (or name) -> its drawer; "" keys match names

CAKES = {"vanilla": "#fff3c4", "chocolate cake": "#6d3b1f", "strawberry": "#f8a5c2", "lemon": "#fff176"}
CREAMS = {"pink": "#f48fb1", "white": "#fafafa", "caramel": "#d89b4e", "choco": "#6d3b1f"}

DRAWERS = {
    "apple": round_fruit(rgb("#e53935")), "orange": round_fruit(rgb("#fb8c00"), "dots"),
    "melon": round_fruit(rgb("#7cb342"), "stripes"), "pear": pear, "banana": banana, "grapes": grapes,
    "bread": bread, "milk": milk, "cereal": cereal, "fish": fish, "sock": sock, "peel": peel, "shoe": shoe,
    "egg": egg, "chocolate": chocolate, "sugar": sugar, "mixer": mixer,
    "bowl": bowl, "batter": batter, "cake tin": tin, "oven": oven, "bake": bake, "cake": the_cake, "*": layer,
    "hand": hand, "here": pointer,
    "web": web, "water": water, "bin": dustbin, "trolley": trolley, "till": till, "wiper": bold_lines(wiper),
    "towel": bold_lines(towel),
    "cherry": cherry, "mint": mint, "berry": berry, "star": star(rgb("#ffd54f")), "box": box, "tray": tray,
    "counter": counter, "cream": layer, "pad": key_button("123"),
    # the extra layers of the cake-making plate
    "flowers": garland(flower, [rgb(x) for x in ("#f06292", "#ffffff", "#9575cd")], rgb("#66bb6a"), 8, 19),
    "hearts": garland(heart, [rgb(x) for x in ("#e91e63", "#ff80ab")], rgb("#f48fb1"), 10, 11),
    "customer": customer, "bag": bag, "bill": bill, "lock": lock, "dust": dust, "scan": scanner, "buttons": places(4, 10), "key": key_pic,
    "chip": chip_pic,
    "girl": body, "boy": body, "uncle": body, "lady": body, "shop": body, "baker": baker,
    "home": round_button(home_symbol, rgb("#f39c34")), "camera": round_button(camera_symbol, rgb("#9b59d0")),
    "next": round_button(next_symbol, rgb("#3cb371")), "X": round_button(cross_symbol, rgb("#e74c3c")),
    "Home": round_button(home_symbol, rgb("#f39c34")), "PLAY": round_button(play_symbol, rgb("#43a047")),
    "basket": basket, "car": car, "cat": cat,
    "Yes": answer("Yes", rgb("#43a047"), tick_symbol), "No": answer("No", rgb("#e53935"), cross_symbol),
    # by name, for parts without a label
    "": None,
}
NAMED = {
    "eyes": eyes, "eyeBalls": eyes, "pupilL": pupil, "pupilR": pupil,
    "smile": smile, "mouth": smile, "hair": hair, "girl hair": girl_hair, "hairTop": hair, "arm": limb, "armR": limb, "legL": limb,
    "legR": limb, "apron": apron, "body": body, "wheelA": wheel, "wheelB": wheel, "panelBg": panel,
    "board1": board, "board2": board, "board3": board, "board4": board, "dressup_btn": shop_front(dress_icon),
    "fruit_btn": shop_front(fruit_icon), "cake_btn": shop_front(cup_cake_icon), "cafy_btn": shop_front(cake(
        rgb("#f8a5c2"))), "cash_btn": shop_front(till), "popUp": list_card, "plate": plate, "cake": cake(rgb("#f8a5c2"), cherry=False), "shelf": plank, "machine": register_body, "lockPart": shackle, "slots": places(4), "wiper": bold_lines(wiper),
    "towel": bold_lines(towel), "stall": stall, "trali": trolley_basket, "trali3": trolley_basket, "trali5": trolley_basket, "dusrBin1": dustbin_front,
    "btn1": round_button(lambda c, s: None, rgb("#4fc3f7")), " btn2": round_button(lambda c, s: None, rgb("#81c784")),
}


def drawer_for(name, label, size):
    """The drawer for a sprite, or None to keep the engine's placeholder (captions, plain areas)."""
    label = (label or "").strip()
    if label.startswith("deco "):
        return deco_button(int(label.split()[1]))
    if re.fullmatch(r"\d+ \$", label):
        return note(label.replace(" ", ""))
    if re.fullmatch(r"key \d", label):
        return key_pic
    if re.fullmatch(r"chip \d", label):
        return chip_pic
    if re.fullmatch(r"\d", label):
        return key_button(label)
    if name.startswith("cake") and label in CAKES or label == "chocolate" and name.startswith("cake"):
        colour = CAKES.get(label if label != "chocolate" else "chocolate cake")
        return cake(rgb(colour))
    if name.startswith("bigCake") and label in CAKES:
        return big_cake(rgb(CAKES[label]))
    if name.startswith("creamLayer") and label in CREAMS:
        return cream_top(rgb(CREAMS[label]))
    if name.startswith("cream") and label in CREAMS:
        return cream_bag(rgb(CREAMS[label]))
    if name.startswith("order"):
        return order_bubble(label)
    if name == "sign":
        return sign(label)
    if name == "moreFun":
        return pill(label)
    if name == "title" and label:
        return title_banner(label)
    if name.startswith(("board", "lip")) and size[1] < 40:
        return plank
    if re.fullmatch(r"fr?\d", name) and DRAWERS.get(label):
        return goods_in_trolley(DRAWERS[label])
    if label in DRAWERS and DRAWERS[label]:
        return DRAWERS[label]
    if name.split()[:1] in (["head"], ["face"]) and not label:
        words = set(name.split()[1:])
        return head_with("eyes" in words, "smile" in words, "hair" in words, "girl" in words)
    return NAMED.get(name)


GOODS_SCALE = 0.66  # of a customer's goods' box


def goods_in_trolley(draw):
    """A customer's goods, drawn smaller at the top of their box: the lowest place the game puts them in the
    trolley ("fr5", 25 units under the basket's rim) still shows them inside the basket, not under it."""
    def drawn(c, w, h, colour):
        inset(c, draw, w * (1 - GOODS_SCALE) / 2, 0, w * GOODS_SCALE, h * GOODS_SCALE, colour)
    return drawn


def order_bubble(label):
    """A customer's order as pictures in a speech bubble: the cake, the cream, the topping."""
    cake_name, cream_name, topping = [w.strip() for w in label.split(",")]

    def draw(c, w, h, _):
        m = c.lw
        rrect(c, m, m, w - 2 * m, h * 0.8, 14)
        c.move_to(w * 0.7, h * 0.8)
        c.line_to(w * 0.82, h - m)
        c.line_to(w * 0.84, h * 0.8)
        paint(c, WHITE)
        rrect(c, m, m, w - 2 * m, h * 0.8, 14)
        fill_only(c, WHITE)
        cell = min((w - 4 * m) / 3, h * 0.7)
        pics = [cake(rgb(CAKES["chocolate cake" if cake_name == "chocolate" else cake_name]), cherry=False),
                cream_bag(rgb(CREAMS[cream_name])), drawer_for("d", topping, (cell, cell))]
        for i, pic in enumerate(pics):
            c.save()
            c.translate(2 * m + i * (w - 4 * m) / 3 + ((w - 4 * m) / 3 - cell) / 2, h * 0.06)
            c.lw = m * 0.8
            pic(c, cell, cell, None)
            c.restore()
        c.lw = m
    return draw


class Pen(cairo.Context):
    """A cairo context that carries the picture's outline width."""
    lw = 2.5


def render(drawer, w, h, colour):
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    c = Pen(surface)
    c.lw = max(1.5, min(3.0, min(w, h) / 18))
    drawer(c, w, h, colour)
    return surface


_written = {}


def picture(name, label, size, colour_hex):
    """The picture file (relative to assets/) for a sprite, written on first use; None when none fits."""
    w, h = size
    if int(w) != w or int(h) != h or w < 4 or h < 4:
        return None  # its box would change
    drawer = drawer_for(name, label, size)
    if drawer is None:
        return None
    key = re.sub(r"[^a-z0-9]+", "-", ("%s %s" % (label or name, name)).lower()).strip("-")
    rel = "pictures/%s-%dx%d-%s.png" % (key, w, h, colour_hex.lstrip("#").lower())
    if rel not in _written:
        _written[rel] = True
        render(drawer, int(w), int(h), rgb(colour_hex)).write_to_png(asset_path(rel))
    return rel


def decoration(group, n, size=64):
    """Image n (1 to 6) of decoration group `group` (1 to 5)."""
    return render(DECORATIONS[group][n - 1], size, size, None)


def names_in(tree):
    return {tree.get("name")}.union(*[names_in(child) for child in tree.get("children", [])])


EYE_PARTS = {"eyes", "eyeBalls", "pupilL", "pupilR"}
MOUTH_PARTS = {"smile", "mouth"}
HAIR_PARTS = {"hair", "hairTop"}


GIRL_FACES = {"face3", "face4"}  # the selection board's two girls


def dress(tree, missing=None, girl=False):
    """Gives every look-only sprite of a scene tree its picture, in place. Heads get the eyes and the smile
    that their figure has no node of its own for."""
    # What a head lacks is what its own figure (the node holding the head) has no node for.
    if missing is None or any(child.get("name") in ("head", "face") for child in tree.get("children", [])):
        names = names_in(tree)
        missing = " ".join(part for part, nodes in (("eyes", EYE_PARTS), ("smile", MOUTH_PARTS), ("hair", HAIR_PARTS))
                           if not names & nodes)
    girl = girl or "girl" in tree.get("name", "").lower() or tree.get("name") in GIRL_FACES
    look = tree.get("look")
    if tree.get("kind") == "sprite" and look and not tree.get("image") and look.get("shape") != "none" \
            and "size" in tree:
        name = tree["name"]
        if name in ("face", "head"):
            name = " ".join(["head", missing, "girl" if girl else ""]).strip()
        if name == "hair" and girl:
            name = "girl hair"
        rel = picture(name, look.get("label", ""), tree["size"], look.get("color", "#cccccc"))
        if rel:
            items = list(tree.items())
            tree.clear()
            for k, v in items:
                tree[k] = v
                if k == "look":
                    tree["image"] = rel
    for child in tree.get("children", []):
        dress(child, missing, girl)
    return tree


def clean():
    """Removes the pictures folder, so that a full run leaves only the pictures in use."""
    folder = os.path.join(os.path.dirname(asset_path("pictures/x")))
    for f in os.listdir(folder):
        os.remove(os.path.join(folder, f))


# ---- images of their own (not scene-file sprites)

def save(rel, drawer, w, h, colour=None):
    render(drawer, w, h, colour).write_to_png(asset_path(rel))


def title_image(rel, text, fill, ink, width=None, inset=3, radius=20):
    """An activity's title for the intro popup: white letters on a rounded band, as wide as the pixel-font
    title it follows (6 units a letter) or `width`."""
    w, h = width or (len(text) * 6 - 1) * 6 + 40, 70

    def draw(c, w, h, _):
        rrect(c, inset, inset, w - 2 * inset, h - 2 * inset, radius)
        paint(c, rgb(fill), rgb(ink), 3)
        shine(c, w / 2, h * 0.26, w * 0.36, h * 0.08)
        fit_caption(c, text, w / 2, h / 2, w - 2 * inset - 24, h * 0.52, WHITE)
    save(rel, draw, w, h)


def shade_hex(hex_text, k):
    """A darker (k < 1) or lighter (k > 1) "#rrggbb" colour."""
    c = rgb(hex_text)
    c = darker(c, k) if k <= 1 else lighter(c, k - 1)
    return "#%02x%02x%02x" % tuple(round(v * 255) for v in c)


def badge(text, fill, ink):
    """A round badge with a number, or a tick for "tick"."""
    def draw(c, w, h, _):
        ellipse(c, w / 2, h / 2, w / 2 - 3, h / 2 - 3)
        paint(c, rgb(fill), rgb(ink), 2)
        if text == "tick":
            c.move_to(w * 0.27, h * 0.52)
            c.line_to(w * 0.44, h * 0.7)
            c.line_to(w * 0.74, h * 0.3)
            stroke_only(c, WHITE, w * 0.12)
        else:
            caption(c, text, w / 2, h / 2, h * 0.55, WHITE)
    return draw


def sound_symbol(on):
    def draw(c, s):
        poly(c, [(s * 0.22, s * 0.4), (s * 0.34, s * 0.4), (s * 0.52, s * 0.24), (s * 0.52, s * 0.76),
                 (s * 0.34, s * 0.6), (s * 0.22, s * 0.6)])
        paint(c, WHITE, width=c.lw * 0.6)
        if on:
            for r in (0.12, 0.22):
                c.arc(s * 0.52, s * 0.5, s * r, -0.8, 0.8)
                stroke_only(c, WHITE, s * 0.06)
            return
        for a, b in (((0.6, 0.38), (0.8, 0.62)), ((0.6, 0.62), (0.8, 0.38))):
            c.move_to(s * a[0], s * a[1])
            c.line_to(s * b[0], s * b[1])
        stroke_only(c, rgb("#ff4d4d"), s * 0.07)
    return draw


def save_symbol(c, s):
    poly(c, [(s * 0.44, s * 0.22), (s * 0.56, s * 0.22), (s * 0.56, s * 0.48), (s * 0.7, s * 0.48), (s * 0.5, s * 0.68),
             (s * 0.3, s * 0.48), (s * 0.44, s * 0.48)])
    paint(c, WHITE, width=c.lw * 0.6)
    rrect(c, s * 0.27, s * 0.73, s * 0.46, s * 0.08, 2)
    fill_only(c, WHITE)


BUTTONS = [  # file, size, colour, symbol
    ("misc/home.png", 42, "#f39c34", home_symbol), ("misc/camera.png", 42, "#9b59d0", camera_symbol),
    ("misc/next_btn.png", 42, "#3cb371", next_symbol), ("misc/soundOn.png", 42, "#2e86de", sound_symbol(True)),
    ("misc/soundOff.png", 42, "#8e9aa6", sound_symbol(False)), ("misc/cross.png", 40, "#e74c3c", cross_symbol),
    ("misc/save.png", 40, "#27ae60", save_symbol),
]


def buttons():
    for rel, size, colour, symbol in BUTTONS:
        save(rel, round_button(symbol, rgb(colour)), size, size)


# ---- particle images: white art on clear, tinted by each particle's colour as it lives

def glow(c, cx, cy, r, alpha=1.0):
    """A soft dot: full in the middle, fading to nothing at radius r."""
    g = cairo.RadialGradient(cx, cy, 0, cx, cy, r)
    for at, a in ((0, 1), (0.35, 0.75), (0.7, 0.25), (1, 0)):
        g.add_color_stop_rgba(at, 1, 1, 1, a * alpha)
    c.set_source(g)
    c.arc(cx, cy, r, 0, 2 * math.pi)
    c.fill()


def soft_dot(c, w, h, _):
    glow(c, w / 2, h / 2, min(w, h) / 2)


def star_spark(c, w, h, _):
    """A five-pointed star in a faint halo (sparkles, fireworks)."""
    r = min(w, h) / 2
    glow(c, w / 2, h / 2, r, 0.45)
    star_path(c, w / 2, h / 2 + r * 0.06, r * 0.8, r * 0.34)
    fill_only(c, WHITE)


def twinkle(c, w, h, _):
    """A four-pointed twinkle with a bright core (the glint of a clean spot)."""
    r = min(w, h) / 2
    glow(c, w / 2, h / 2, r * 0.7, 0.6)
    pts = []
    for i in range(8):
        k = r * (0.95 if i % 2 == 0 else 0.18)
        a = i * math.pi / 4
        pts.append((w / 2 + k * math.cos(a), h / 2 + k * math.sin(a)))
    poly(c, pts)
    fill_only(c, WHITE)


def bubble_ring(c, w, h, _):
    """A soap bubble: clear inside, a bright rim and a shine."""
    r = min(w, h) / 2 - 1
    g = cairo.RadialGradient(w / 2, h / 2, 0, w / 2, h / 2, r)
    for at, a in ((0, 0.12), (0.7, 0.25), (0.9, 0.9), (1, 0)):
        g.add_color_stop_rgba(at, 1, 1, 1, a)
    c.set_source(g)
    c.arc(w / 2, h / 2, r, 0, 2 * math.pi)
    c.fill()
    ellipse(c, w * 0.36, h * 0.34, r * 0.22, r * 0.14)
    fill_only(c, WHITE, 0.95)


PARTICLE_IMAGES = {"particles/soft.png": soft_dot, "particles/star.png": star_spark,
                   "particles/twinkle.png": twinkle, "particles/bubble.png": bubble_ring}


def particle_images(size=32):
    for rel, drawer in PARTICLE_IMAGES.items():
        save(rel, drawer, size, size)


def photo_border(c, w, h, _, band=26):
    """The photo's gold frame with a star in each corner."""
    c.rectangle(band / 2, band / 2, w - band, h - band)
    stroke_only(c, rgb("#8a5a12"), band)
    c.rectangle(band / 2, band / 2, w - band, h - band)
    stroke_only(c, rgb("#e6b54a"), band - 8)
    for x, y in ((band, band), (w - band, band), (band, h - band), (w - band, h - band)):
        star_path(c, x, y, 30, 13)
        paint(c, rgb("#fff06a"), rgb("#8a5a12"), 3)
