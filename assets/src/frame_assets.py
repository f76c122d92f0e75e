#!/usr/bin/env python3
"""Writes the activity frame's shared assets: button and card images, the photo border, the hint hand, the
intro popup's panel and character portraits, the particle images every particle file names, the two
particle files and the shared timelines
("boy1.csb", "girl1.csb", "girl2.csb", "popUp.csb"; "boy2ForDress.csb" doubles as a dress-up character
timeline and is written by dressup.py).

Run from anywhere: python3 assets/src/frame_assets.py
"""
from csb import timeline, track
from frame_pixels import (Canvas, CHARACTERS, clip, draw_head, ellipse, line, polygon, rect, rgb, rounded, shade, star,
                          union)
from output import asset_path, write_json
from pictures import buttons, hand, particle_images, photo_border, render, save

WHITE = (255, 255, 255, 255)


def buttons_and_border():
    buttons()
    save("misc/frame.png", photo_border, 960, 640)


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
        p.paste(head, inside=disc)  # the portrait stays inside its disc
        p.save("popUp/char_%s.png" % who)


def particles():
    write_json("particles/tinyExp.plist", {
        "rate": 70, "duration": -1, "life": 0.45, "speed": 90, "spread": 360, "size": 12, "endSize": 4,
        "texture": "particles/twinkle.png", "angle": 90, "gravity": 0, "startColor": "#fffbd0", "endColor": "#ff8ad8", "maxParticles": 40})
    write_json("particles/explosion.plist", {
        "rate": 420, "duration": 0.3, "life": 0.9, "speed": 280, "spread": 360, "size": 18, "endSize": 8,
        "texture": "particles/star.png", "angle": 90, "gravity": 220, "startColor": "#fff06a", "endColor": "#ff4fa0", "maxParticles": 130})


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
    buttons_and_border()
    hint_hand()
    popup_art()
    particle_images()
    particles()
    timelines()
