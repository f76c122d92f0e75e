#!/usr/bin/env python3
"""Writes the dress-up activity's assets: the four scene files ("dressUp.csb" .. "dressUp4.csb") with the
character skeleton each variant dresses, the character and category-button timelines, the popup title
"popUp/3.png", and per variant the icons, flying and dressed images of the six dresses, trousers and caps.

Layout (design units): the character walks in from the left to (485, 319) ((485, 306) for the fourth
variant), the category buttons stand at the left edge, the item grid on the right at x 880 with its arrows
above and below, so every place the game tests can be touched.

Run from anywhere: python3 assets/src/dressup.py
"""
import csb
from csb import timeline, track
from frame_pixels import Canvas, CHARACTERS, INK, draw_head, ellipse, polygon, rect, rgb, rounded, shade, star, union
from pictures import title_image
from output import write_json

WHITE = (255, 255, 255, 255)
NO_LOOK = {"shape": "none"}  # a visible sprite that draws nothing until it gets an image
TITLE = "popUp/3.png"

# Variant table: prefix, scene file, character timeline, buttons timeline, who, walk-in y, cap node, dress kind.
VARIANTS = [
    ("dressUp", "dressUp.csb", "girl1ForDress.csb", "dressUpBtns.csb", "g1", 319, "hairCatcher", "dress"),
    ("dressUp2", "dressUp2.csb", "girl2ForDress.csb", "dressUpBtns.csb", "g2", 319, "hairCatcher", "dress"),
    ("dressUp3", "dressUp3.csb", "boy1ForDress.csb", "dressUpBtns_1.csb", "b1", 319, "cap", "shirt"),
    ("dressUp4", "dressUp4.csb", "boy2ForDress.csb", "dressUpBtns_0.csb", "b2", 306, "cap", "jacket"),
]
ITEM_COLOURS = ["#ff6f91", "#4fc3f7", "#ffd54f", "#81c784", "#ba68c8", "#ff8a65"]
WALK_FROM_X = -160  # off the left edge; the walk ends at x 485
SLOTS = [(880, 431), (880, 290), (880, 148)]
ICON = 112  # icon card side, pixels

# ---- nodes: the dress-up's files list a node's children after its other fields


def node(name, kind="node", pos=None, size=None, children=None, **fields):
    n = dict(csb.node(name, kind, pos, size), **fields)
    if children:
        n["children"] = children
    return n


def sprite(name, pos, image=None, size=None, look=None, children=None, **fields):
    extra = dict(fields)
    if image:
        extra["image"] = image
    if look:
        extra["look"] = look
    return node(name, "sprite", pos, size, children, **extra)


# ---- item patterns: each item number has its own look, so a child sees which one was put on


def pattern_for(item, base):
    """Draws item's pattern over a filled shape (the canvas keeps it inside): plain, stripes, dots, checks,
    diagonal stripes or bands."""
    light, dark = shade(base, 1.45), shade(base, 0.72)

    def colour(c, col):
        c.set_source_rgba(*(v / 255 for v in col[:3]), 1)

    def stripes(c, w, h):
        colour(c, light)
        for y in range(8, h, 16):
            c.rectangle(0, y, w, 8)
        c.fill()

    def dots(c, w, h):
        colour(c, light)
        for y in range(9, h, 18):
            for x in range(9, w, 18):
                c.new_sub_path()
                c.arc(x, y, 3.7, 0, 6.3)
        c.fill()

    def checks(c, w, h):
        colour(c, dark)
        for y in range(0, h, 10):
            for x in range(10 * ((y // 10) % 2 == 0), w, 20):
                c.rectangle(x, y, 10, 10)
        c.fill()

    def diagonals(c, w, h):
        colour(c, light)
        for k in range(-h, w, 16):
            c.move_to(k, 0)
            c.line_to(k + h, h)
        c.set_line_width(5)
        c.stroke()

    def bands(c, w, h):
        colour(c, dark)
        for y in range(0, h, 20):
            c.rectangle(0, y, w, 5)
        c.fill()

    kinds = [None, stripes, dots, checks, diagonals, bands]
    return kinds[(item - 1) % len(kinds)]


def colour_of(item, shift):
    return rgb(ITEM_COLOURS[(item - 1 + shift) % len(ITEM_COLOURS)])


# ---- item shapes, drawn into a box (x, y, w, h) of a canvas; image y runs down


def dress_shape(x, y, w, h):
    return union(polygon([(x + w * 0.3, y), (x + w * 0.7, y), (x + w * 0.74, y + h * 0.42), (x + w, y + h),
                          (x, y + h), (x + w * 0.26, y + h * 0.42)]),
                 rect(x + w * 0.22, y + h * 0.05, w * 0.56, h * 0.12))


def shirt_shape(x, y, w, h):
    return union(rounded(x + w * 0.08, y, w * 0.84, h, w * 0.12), rect(x, y, w, h * 0.2))


def jacket_shape(x, y, w, h):
    return union(rounded(x + w * 0.05, y, w * 0.9, h, w * 0.1), rect(x, y, w, h * 0.22))


def trouser_piece(x, y, w, h):
    return rounded(x, y, w, h, min(w, h) * 0.18)


def trousers_icon(x, y, w, h):
    return union(rect(x + w * 0.15, y, w * 0.7, h * 0.25),
                 polygon([(x + w * 0.15, y), (x + w * 0.48, y), (x + w * 0.46, y + h), (x + w * 0.1, y + h)]),
                 polygon([(x + w * 0.52, y), (x + w * 0.85, y), (x + w * 0.9, y + h), (x + w * 0.54, y + h)]))


def girl_cap(x, y, w, h):  # a round hat with a brim, worn on the hair
    return union(ellipse(x + w / 2, y + h * 0.55, w * 0.3, h * 0.45), ellipse(x + w / 2, y + h * 0.82, w / 2, h * 0.18))


def boy_cap(x, y, w, h):  # a cap with its peak to one side
    return union(ellipse(x + w * 0.42, y + h * 0.62, w * 0.34, h * 0.5), rounded(x + w * 0.45, y + h * 0.68, w * 0.55,
                                                                               h * 0.3, h * 0.14))


def paint(c, spans, item, shift, outline=True):
    base = colour_of(item, shift)
    c.shape(spans, base, shade(base, 0.5) if outline else None, 3, pattern_for(item, base))


def draw_bow(c, cx, cy, s, item, shift):
    bow = union(polygon([(cx, cy), (cx - 26 * s, cy - 14 * s), (cx - 26 * s, cy + 14 * s)]),
                polygon([(cx, cy), (cx + 26 * s, cy - 14 * s), (cx + 26 * s, cy + 14 * s)]))
    c.shape(bow, colour_of(item + 2, shift), INK, 2)
    c.fill(ellipse(cx, cy, 6 * s, 6 * s), WHITE)


# ---- per-variant item images


def save_item(path, w, h, shape, item, shift, extra=None):
    c = Canvas(w, h)
    paint(c, shape(3, 3, w - 6, h - 6), item, shift)
    if extra:
        extra(c, w, h)
    c.save(path)


def icon(path, shape, item, shift, box, extra=None):
    c = Canvas(ICON, ICON)
    c.shape(rounded(3, 3, ICON - 6, ICON - 6, 18), rgb("#fffdf5"), rgb("#c9a25e"), 3)
    bx, by, bw, bh = box
    paint(c, shape(bx, by, bw, bh), item, shift)
    if extra:
        extra(c)
    c.save(path)


def number_badge(c, item):
    """A small numbered dot in the card's corner (as pips: item 1..6)."""
    for k in range(item):
        c.fill(ellipse(14 + (k % 3) * 9, 14 + (k // 3) * 9, 3.2, 3.2), rgb("#8a5a12"))


def dress_items(prefix, kind, shift):
    big = {"dress": (150, 180, dress_shape), "shirt": (142, 170, shirt_shape), "jacket": (152, 176, jacket_shape)}
    w, h, shape = big[kind]
    for n in range(1, 7):
        collar = None
        if kind == "jacket":
            def collar(c, w_, h_):  # the open front shows the undershirt
                c.fill(polygon([(w_ * 0.42, 3), (w_ * 0.58, 3), (w_ * 0.54, h_ - 3), (w_ * 0.46, h_ - 3)]), WHITE)
        save_item("%s/dress/%d.png" % (prefix, n), w, h, shape, n, shift, collar)
        icon("%s/smallDress/%d.png" % (prefix, n), shape, n, shift, (28, 16, 56, 80),
             lambda c, n=n: number_badge(c, n))
    if kind == "shirt":  # short sleeves on the arm bones
        for n in range(1, 7):
            for side in ("rightSleve", "leftSleve"):
                save_item("%s/dress/%s/%d.png" % (prefix, side, n), 46, 62, trouser_piece, n, shift)
    if kind == "jacket":  # long sleeves and their cuffs ("1" + N in the same folder)
        for n in range(1, 7):
            for side in ("rightSleve", "leftSleve"):
                save_item("%s/dress/%s/%d.png" % (prefix, side, n), 44, 118, trouser_piece, n, shift)
                c = Canvas(48, 18)
                c.shape(rounded(2, 2, 44, 14, 6), shade(colour_of(n, shift), 0.65), INK, 2)
                c.save("%s/dress/%s/1%d.png" % (prefix, side, n))


def trouser_items(prefix, shift):
    pieces = [("rightPent", 46, 106), ("rightPent1", 44, 92), ("leftPent", 46, 106), ("leftPent1", 44, 92)]
    for n in range(1, 7):
        for folder, w, h in pieces:
            save_item("%s/pent/%s/%d.png" % (prefix, folder, n), w, h, trouser_piece, n, shift + 2)
        icon("%s/smallpent/%d.png" % (prefix, n), trousers_icon, n, shift + 2, (26, 14, 60, 84),
             lambda c, n=n: number_badge(c, n))


def cap_items(prefix, boy, shift):
    shape = boy_cap if boy else girl_cap
    for n in range(1, 7):
        bow = None if boy else (lambda c, w, h, n=n: draw_bow(c, w * 0.7, h * 0.72, 1.0, n, shift + 4))
        save_item("%s/caps/%d.png" % (prefix, n), 160, 86, shape, n, shift + 4, bow)
        icon("%s/smallCaps/%d.png" % (prefix, n), shape, n, shift + 4, (12, 30, 88, 50),
             lambda c, n=n: number_badge(c, n))


# ---- the character: body parts under the bones the game dresses


def body_parts(prefix, who, boy):
    skin = rgb(CHARACTERS[who]["skin"])
    under = rgb("#f5f5f5") if boy else rgb("#fff0f6")
    shorts = rgb("#546e7a") if boy else rgb("#f8bbd0")
    c = Canvas(130, 176)
    c.shape(rect(50, 0, 30, 20), skin, INK, 2)  # neck
    c.shape(rounded(8, 14, 114, 126, 22), under, INK, 3)
    # Narrower than the hips of every dress (which hangs 8 units left of the body), so none shows under one.
    c.shape(rounded(22, 126, 86, 46, 12), shorts, INK, 3)
    c.save("%s/body/body.png" % prefix)
    for name, w, h, shoe in (("leg", 38, 104, False), ("leg1", 36, 100, True)):
        c = Canvas(w + 16 if shoe else w, h)
        c.shape(rounded(3, 0, w - 6, h - (18 if shoe else 3), 10), skin, INK, 2)
        if shoe:
            c.shape(rounded(0, h - 24, w + 14, 22, 10), rgb("#c0392b" if boy else "#8e44ad"), INK, 2)
        c.save("%s/body/%s.png" % (prefix, name))
    c = Canvas(32, 124)
    c.shape(rounded(3, 0, 26, 110, 12), skin, INK, 2)
    c.shape(ellipse(16, 112, 13, 11), skin, INK, 2)
    c.save("%s/body/arm.png" % prefix)
    c = Canvas(200, 200)
    draw_head(c, 100, 96, 0.95, who, pupils=False)
    c.save("%s/body/head.png" % prefix)
    c = Canvas(64, 20)  # both pupils: the eyes that follow the finger
    for x in (8, 56):
        c.fill(ellipse(x, 10, 6, 7), rgb("#2b1a10"))
        c.fill(ellipse(x - 2, 7, 2, 2), WHITE)
    c.save("%s/body/eyeBalls.png" % prefix)


def empty(name, pos, visible=True, anchor=(0.5, 1.0), z=1):
    """A display node that shows nothing until the game gives it an image."""
    return sprite(name, pos, size=(40, 40), look=NO_LOOK, visible=visible, anchor=list(anchor), z=z)


def arm(prefix, side, x, kind):
    bone = "%sArmBone" % side
    children = [sprite(side + "Arm", (0, 0), image="%s/body/arm.png" % prefix, anchor=[0.5, 1.0], z=0)]
    if kind == "shirt":
        children.append(empty(side + "Sleve", (0, 6)))
    if kind == "jacket":
        sleeve = side + "Sleve1"
        cuff_bone, cuff = ("rightJBone", "rightJ") if side == "right" else ("leftJBone", "lefJ")
        cuff_node = node(cuff_bone, "bone", (0, -104), children=[empty(cuff, (0, 0), anchor=(0.5, 0.5), z=2)], z=2)
        if side == "right":  # the right sleeve hangs from a second bone, as the boy's skeleton has it
            children.append(node("rghtArmBone1", "bone", (0, 0), children=[empty(sleeve, (0, 6)), cuff_node], z=1))
        else:
            children += [empty(sleeve, (0, 6)), cuff_node]
    return node(bone, "bone", (x, 66), children=children, z=4)


def leg(prefix, side, x):
    lower = node(side + "PentBone1", "bone", (0, -96), z=2, children=[
        sprite(side + "Leg1", (0, 0), image="%s/body/leg1.png" % prefix, anchor=[0.4, 1.0], z=0),
        empty(side + "Pent1", (0, 4)),
    ])
    return node(side + "PentBone", "bone", (x, -70), z=0, children=[
        sprite(side + "Leg", (0, 0), image="%s/body/leg.png" % prefix, anchor=[0.5, 1.0], z=0),
        empty(side + "Pent", (0, 4), visible=side != "right"),  # the game shows "rightPent" itself
        lower,
    ])


def character(prefix, who, walk_y, cap_node, kind):
    boy = who.startswith("b")
    face = node("faceBone", "bone", (0, 150), z=5, children=[
        sprite("face", (0, 4), image="%s/body/head.png" % prefix, z=0),
        node("eyeBallsBone", "bone", (0, -5), z=1, children=[
            sprite("eyeBalls", (0, 0), image="%s/body/eyeBalls.png" % prefix)]),
        node(cap_node + "Bone", "bone", (-13, 77), z=2, children=[
            empty(cap_node, (0, 0), visible=False, anchor=(0.5, 0.5))]),
    ])
    dress_bone, dress_node = ("jacketBone", "jacket") if kind == "jacket" else ("shirtBone", "shirt")
    parts = [
        leg(prefix, "right", -24), leg(prefix, "left", 24),
        sprite("body", (0, -8), image="%s/body/body.png" % prefix, z=1),
        node(dress_bone, "bone", (-8, -20), z=2, children=[empty(dress_node, (0, 0), visible=False, anchor=(0.5, 0.5))]),
        arm(prefix, "right", -66, kind), arm(prefix, "left", 66, kind),
        face,
    ]
    centre = node("centreBone", "bone", (0, 0), children=[node("centerBone", "bone", (0, 0), children=parts)])
    return node("girl1ForDress", "node", (WALK_FROM_X, walk_y), z=3, children=[centre])


# ---- the category buttons, the grid and the rest of the scene


def button_images(prefix, shift, boy):
    shapes = [(dress_shape if not boy else shirt_shape, (26, 20, 48, 60)), (trousers_icon, (28, 18, 44, 64)),
              (boy_cap if boy else girl_cap, (16, 30, 68, 40))]
    rims = ["#ff7eb6", "#4fa3ff", "#ffb020"]
    for i, (shape, (bx, by, bw, bh)) in enumerate(shapes):
        c = Canvas(100, 100)
        c.shape(ellipse(50, 50, 43, 43), rgb("#ffffff"), rgb(rims[i]), 6)  # the rim is drawn outside: 49 in all
        paint(c, shape(bx, by, bw, bh), 1, shift + 2 * i)
        c.save("%s/btns/%d.png" % (prefix, i))


def grid_images():
    c = Canvas(150, 440)
    c.shape(rounded(4, 4, 142, 432, 26), rgb("#fff3d6"), rgb("#c98a3a"), 5)
    for y in (150, 290):
        c.fill(rect(20, y - 2, 110, 3), rgb("#e8c99a"))
    c.save("dressUp/grid/panel.png")
    for name, tip_up in (("up", True), ("down", False)):
        c = Canvas(90, 60)
        pts = [(45, 6), (84, 54), (6, 54)] if tip_up else [(6, 6), (84, 6), (45, 54)]
        c.shape(polygon(pts), rgb("#ffa726"), rgb("#a0522d"), 3)
        c.save("dressUp/grid/%s.png" % name)
    c = Canvas(60, 60)
    c.shape(star(30, 30, 28, 12), rgb("#fff06a"), rgb("#e0a030"), 3)
    c.save("dressUp/grid/sparkle.png")


def room(prefix_colour):
    wall, floor = rgb(prefix_colour), rgb("#d7b48a")
    c = Canvas(960, 640)
    c.fill(rect(0, 0, 960, 470), wall)
    c.fill(union(*[rect(x, 0, 24, 470) for x in range(0, 960, 96)]), shade(wall, 1.12))
    c.fill(rect(0, 470, 960, 170), floor)
    for y in range(490, 640, 36):
        c.fill(rect(0, y, 960, 3), shade(floor, 0.85))
    c.shape(rounded(620, 90, 170, 360, 16), rgb("#a1887f"), INK, 4)  # the wardrobe behind the grid
    c.fill(rect(703, 100, 4, 340), INK)
    c.shape(rounded(250, 60, 140, 200, 60), rgb("#cfe9ff"), rgb("#c9a25e"), 8)  # a mirror
    return c


def popup_nodes():
    chars = [sprite(w, (480, 300), image="popUp/char_%s.png" % w, z=31) for w in ("b1", "b2", "g1", "g2")]
    text = sprite("text", (280, 330), image=TITLE, z=1)
    popup = node("popUp", "node", (480, 320), z=30, children=[
        sprite("popBg", (0, 0), image="popUp/popBg.png", scale=0, children=[text])])
    return chars + [popup]


def scene(prefix, who, walk_y, cap_node, kind, wall):
    boy = who.startswith("b")
    btns = [sprite("btn%d" % i, (0, 150 - 150 * i), image="%s/btns/%d.png" % (prefix, i)) for i in range(3)]
    btns.append(sprite("btn3", (0, -300), size=(60, 60), look=NO_LOOK, visible=False))  # not used
    flying = [sprite(n, SLOTS[1], size=(90, 90), look=NO_LOOK, z=20) for n in ("selecDress", "selecPent", "selecCap")]
    children = [
        sprite("room", (480, 320), image="%s/room.png" % prefix, z=-2),
        sprite("btn0", (330, 470), image="dressUp/grid/sparkle.png", scale=0.5, z=6),
        sprite("btn1", (640, 470), image="dressUp/grid/sparkle.png", scale=0.5, z=6),
        character(prefix, who, walk_y, cap_node, kind),
        node("girlBtns", "node", (80, 330), z=8, children=btns),
        sprite("itemsGrid", (880, 290), image="dressUp/grid/panel.png", z=4),
        sprite("up", (880, 575), image="dressUp/grid/up.png", z=5),
        sprite("down", (880, 40), image="dressUp/grid/down.png", z=5),
    ] + flying + popup_nodes()
    room(wall).save("%s/room.png" % prefix)
    button_images(prefix, VARIANT_SHIFT[prefix], boy)
    return {"fps": 60, "root": node(prefix, "node", (0, 0), (960, 640), children=children)}


VARIANT_SHIFT = {"dressUp": 0, "dressUp2": 1, "dressUp3": 3, "dressUp4": 5}
WALLS = {"dressUp": "#ffe4ef", "dressUp2": "#efe4ff", "dressUp3": "#e0f2ff", "dressUp4": "#e4ffe8"}

# ---- timelines (60 frames a second)
# Character: "walking" (looped legs swing), "walkEnd" (once, feet together), "ani1" (looped idle breathing).
# The fourth variant's timeline is also the popup's "b2" timeline, so it animates only the node it runs on
# and carries "ani2" as well.
WALKING, WALK_END, IDLE, ROCK = (100, 140), (150, 170), (180, 240), (0, 60)


def sway(start, end, degrees):
    mid = (start + end) // 2
    q1, q3 = (start + mid) // 2, (mid + end) // 2
    return [[start, 0], [q1, -degrees], [mid, 0], [q3, degrees], [end, 0]]


def character_timeline(name, bones):
    anims = [("walking", *WALKING), ("walkEnd", *WALK_END), ("ani1", *IDLE)]
    rot = sway(*WALKING, 3) + [[WALK_END[1], 0]] + sway(*IDLE, 1.5)
    scale = [[IDLE[0], 1, 1], [IDLE[0] + 30, 1.015, 0.99], [IDLE[1], 1, 1]]
    tracks = []
    if bones:
        legs = sway(*WALKING, 16) + [[WALK_END[0] + 10, 0]]
        tracks += [track("rightPentBone", "rotation", legs),
                   track("leftPentBone", "rotation", [[f, -v] for f, v in legs]),
                   track("rightArmBone", "rotation", [[f, -v * 0.6] for f, v in legs]),
                   track("leftArmBone", "rotation", [[f, v * 0.6] for f, v in legs]),
                   track("faceBone", "rotation", sway(*IDLE, 3))]
        tracks.append(track("", "rotation", rot))
    else:
        anims.append(("ani2", *ROCK))
        tracks.append(track("", "rotation", [[0, 0], [15, -5], [45, 5], [60, 0]] + rot[0:]))
    tracks.append(track("", "scale", [[0, 1, 1]] + scale))
    return timeline("girl1ForDress", anims, tracks)


# Buttons: "animation1" pops each button in turn, "animation2" is the idle bounce, frame 160 the still pose.
def buttons_timeline():
    tracks = []
    for i in range(3):
        a = 6 * i
        keys = [[0, 1, 1], [a, 1, 1], [a + 8, 1.25, 1.25], [a + 16, 1, 1], [30, 1, 1]]
        keys += [[40 + 10 * i, 1, 1], [50 + 10 * i, 1.1, 1.1], [60 + 10 * i, 1, 1], [100, 1, 1], [160, 1, 1]]
        tracks.append(track("btn%d" % i, "scale", keys))
    anims = [("animation1", 0, 30), ("animation2", 40, 100), ("still", 160, 160)]
    return timeline("girlBtns", anims, tracks)


def main():
    title_image(TITLE, "DRESS UP", "#ff7eb6", "#b0306a")
    grid_images()
    for prefix, file, char_tl, btn_tl, who, walk_y, cap_node, kind in VARIANTS:
        shift = VARIANT_SHIFT[prefix]
        body_parts(prefix, who, who.startswith("b"))
        dress_items(prefix, kind, shift)
        trouser_items(prefix, shift)
        cap_items(prefix, who.startswith("b"), shift)
        write_json("scenes/" + file, scene(prefix, who, walk_y, cap_node, kind, WALLS[prefix]))
        write_json("Armatures/" + char_tl, character_timeline(char_tl, bones=(char_tl != "boy2ForDress.csb")))
        write_json("Armatures/" + btn_tl, buttons_timeline())


if __name__ == "__main__":
    main()
