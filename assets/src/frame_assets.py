#!/usr/bin/env python3
"""Writes the activity frame's shared assets: button and card images, the photo border, the hint hand, the
intro popup's panel and character portraits, the two particle files and the shared timelines
("boy1.csb", "girl1.csb", "girl2.csb", "popUp.csb"; "boy2ForDress.csb" doubles as a dress-up character
timeline and is written by dressup.py).

Run from anywhere: python3 assets/src/frame_assets.py
"""
from csb import timeline, track
from frame_pixels import (Canvas, CHARACTERS, clip, draw_head, ellipse, line, polygon, rect, rgb, rounded, shade, star,
                          union)
from output import asset_path, write_json
from pictures import hand, render

WHITE = (255, 255, 255, 255)


def round_button(path, size, color, draw_symbol):
    c = Canvas(size, size)
    r = size / 2 - 2
    c.shape(ellipse(size / 2, size / 2, r, r), rgb(color), shade(rgb(color), 0.55), 2)
    c.fill(ellipse(size / 2, size / 2 - r * 0.35, r * 0.7, r * 0.4), shade(rgb(color), 1.25))
    draw_symbol(c, size)
    c.save(path)


def home_symbol(c, s):
    c.fill(union(polygon([(s * 0.2, s * 0.5), (s * 0.5, s * 0.2), (s * 0.8, s * 0.5)]),
                 rect(s * 0.3, s * 0.48, s * 0.4, s * 0.3)), WHITE)
    c.fill(rect(s * 0.45, s * 0.6, s * 0.1, s * 0.18), rgb("#e8772e"))


def camera_symbol(c, s):
    c.fill(union(rounded(s * 0.2, s * 0.35, s * 0.6, s * 0.38, 4), rect(s * 0.38, s * 0.27, s * 0.24, s * 0.1)), WHITE)
    c.fill(ellipse(s * 0.5, s * 0.54, s * 0.13, s * 0.13), rgb("#7b4bb7"))
    c.fill(ellipse(s * 0.5, s * 0.54, s * 0.06, s * 0.06), WHITE)


def next_symbol(c, s):
    c.fill(union(rect(s * 0.22, s * 0.42, s * 0.3, s * 0.16),
                 polygon([(s * 0.5, s * 0.25), (s * 0.8, s * 0.5), (s * 0.5, s * 0.75)])), WHITE)


def speaker(c, s):
    c.fill(union(rect(s * 0.22, s * 0.4, s * 0.14, s * 0.2),
                 polygon([(s * 0.34, s * 0.4), (s * 0.52, s * 0.24), (s * 0.52, s * 0.76), (s * 0.34, s * 0.6)])), WHITE)


def sound_on_symbol(c, s):
    speaker(c, s)
    for r in (0.14, 0.25):
        ring = clip(ellipse(s * 0.52, s * 0.5, s * r + 2, s * r + 2), rect(s * 0.56, 0, s, s))
        inner = ellipse(s * 0.52, s * 0.5, s * r - 1, s * r - 1)
        c.fill(ring, WHITE)
        c.fill(clip(inner, rect(s * 0.56, 0, s, s)), rgb("#2e86de"))


def sound_off_symbol(c, s):
    speaker(c, s)
    c.fill(union(line(s * 0.6, s * 0.38, s * 0.82, s * 0.62, 3), line(s * 0.6, s * 0.62, s * 0.82, s * 0.38, 3)),
           rgb("#ff4d4d"))


def cross_symbol(c, s):
    c.fill(union(line(s * 0.3, s * 0.3, s * 0.7, s * 0.7, s * 0.14), line(s * 0.3, s * 0.7, s * 0.7, s * 0.3, s * 0.14)),
           WHITE)


def save_symbol(c, s):
    c.fill(union(rect(s * 0.44, s * 0.22, s * 0.12, s * 0.3),
                 polygon([(s * 0.28, s * 0.48), (s * 0.72, s * 0.48), (s * 0.5, s * 0.7)]),
                 rect(s * 0.27, s * 0.74, s * 0.46, s * 0.08)), WHITE)


def buttons():
    table = [
        ("misc/home.png", 42, "#f39c34", home_symbol),
        ("misc/camera.png", 42, "#9b59d0", camera_symbol),
        ("misc/next_btn.png", 42, "#3cb371", next_symbol),
        ("misc/soundOn.png", 42, "#2e86de", sound_on_symbol),
        ("misc/soundOff.png", 42, "#8e9aa6", sound_off_symbol),
        ("misc/cross.png", 40, "#e74c3c", cross_symbol),
        ("misc/save.png", 40, "#27ae60", save_symbol),
    ]
    for path, size, color, symbol in table:
        round_button(path, size, color, symbol)


def photo_border():
    w, h, band = 960, 640, 26
    c = Canvas(w, h)
    gold, dark = rgb("#e6b54a"), rgb("#8a5a12")
    bands = union(rect(0, 0, w, band), rect(0, h - band, w, band), rect(0, 0, band, h), rect(w - band, 0, band, h))
    c.fill(bands, dark)
    c.fill(union(rect(4, 4, w - 8, band - 8), rect(4, h - band + 4, w - 8, band - 8), rect(4, 4, band - 8, h - 8),
                 rect(w - band + 4, 4, band - 8, h - 8)), gold)
    for x, y in ((band, band), (w - band, band), (band, h - band), (w - band, h - band)):
        c.shape(star(x, y, 30, 13), rgb("#fff06a"), dark, 3)
    c.save("misc/frame.png")


def hint_hand():
    """The same hand as the scenes' own hint hands, larger."""
    render(hand, 80, 100, None).write_to_png(asset_path("misc/hand-XS.png"))


def popup_art():
    c = Canvas(560, 400)
    c.shape(rounded(10, 10, 540, 380, 40), rgb("#fff6e0"), rgb("#e58e26"), 8)
    c.fill(rounded(40, 26, 480, 100, 30), rgb("#ffd36b"))
    for x, y in ((36, 40), (524, 40), (36, 360), (524, 360)):
        c.shape(star(x, y, 22, 9), rgb("#ff7eb6"), rgb("#b0306a"), 2)
    c.save("popUp/popBg.png")
    backgrounds = {"b1": "#8fd3ff", "b2": "#9be7a6", "g1": "#ffb3d1", "g2": "#d7b3ff"}
    for who in CHARACTERS:
        p = Canvas(200, 200)
        disc = ellipse(100, 100, 96, 96)
        p.shape(disc, rgb(backgrounds[who]), rgb("#ffffff"), 4)
        head = Canvas(200, 200)
        draw_head(head, 100, 96, 0.95, who)
        for y, runs in disc.items():  # the portrait stays inside its disc
            for x0, x1 in runs:
                for x in range(max(0, x0), min(200, x1)):
                    i = (y * 200 + x) * 4
                    if head.px[i + 3]:
                        p.px[i:i + 4] = head.px[i:i + 4]
        p.save("popUp/char_%s.png" % who)


def particles():
    write_json("particles/tinyExp.plist", {
        "rate": 70, "duration": -1, "life": 0.45, "speed": 90, "spread": 360, "size": 7, "angle": 90,
        "gravity": 0, "startColor": "#fffbd0", "endColor": "#ff8ad8", "maxParticles": 40})
    write_json("particles/explosion.plist", {
        "rate": 420, "duration": 0.3, "life": 0.9, "speed": 280, "spread": 360, "size": 11, "angle": 90,
        "gravity": 220, "startColor": "#fff06a", "endColor": "#ff4fa0", "maxParticles": 130})


# "ani2": the popup characters rock gently; the track animates the node the timeline runs on, so any scene's
# character node works. Frames before and after the range hold rotation 0.
def rocking(start):
    return [track("", "rotation", [[start, 0], [start + 15, -5], [start + 45, 5], [start + 60, 0]])]


def timelines():
    for name in ("boy1.csb", "girl1.csb", "girl2.csb"):
        write_json("Armatures/" + name, timeline(name, [("ani2", 0, 60)], rocking(0)))
    # "popUpAni" pops the panel in, holds it while the voice line plays (4.333 s in all) and takes it away.
    pop = [[0, 0], [15, 1.1], [22, 1], [232, 1], [245, 1.1], [260, 0]]
    write_json("Armatures/popUp.csb", timeline("popUp", [("popUpAni", 0, 260)], [track("popBg", "scale", pop)]))


if __name__ == "__main__":
    buttons()
    photo_border()
    hint_hand()
    popup_art()
    particles()
    timelines()
