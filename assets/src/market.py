#!/usr/bin/env python3
"""Writes the market's scene files, timelines, images and particle files (art of our own; pictures.py draws the objects).

The root timeline of "shopping.csb" is one story in frame order, one frame range per animation in the order
the stages play them. A node that the game moves by code has keys only at the edges of the animations that
bring it in or take it out, so that between them its track holds still and never fights the code; an
animation that is skipped (the market skips "traliMoveOut" when "fruitN4" is placed last) is caught up by
the next one, which finds every track already past it.

Run from anywhere: python3 assets/src/market.py
"""
from csb import area, intro_popup, node, sprite, timeline, track
from pictures import badge, save, shade_hex, title_image
from output import write_json

# ---- the story (frames at 60 per second), in the order the market plays it
ANIMS = [
    ("dustBinCome", 0, 40), ("indication", 50, 230), ("basketGoesOut", 240, 280), ("btnsCome", 290, 330),
    ("btnsGo", 340, 400), ("indication2", 410, 590), ("traliMoveOut", 600, 660), ("indication3", 670, 850),
    ("customerOut", 860, 920), ("traliCome2", 930, 990), ("traliMoveout2", 1000, 1060),
]
FRAME = {name: (a, b) for name, a, b in ANIMS}

# ---- places (design units; the root sits at the layer's origin)
BIN = (292, 100)
BIN_OUT = (-140, 100)
WIPER_HOME, TOWEL_HOME = (52.98, 428.79), (58.34, 328.84)
TOOLS_OUT_DX = -130
TROLLEY = (385, 125)  # the fruit trolley
# Its front part sits low, below the middle of the lower fruits ("fruitN3", "fruitN4" rest at y 104-106), so
# that a child sees every fruit it can pick up.
TROLLEY_FRONT_DY, TROLLEY_FRONT_H = -48, 34
TROLLEY_IN_DX = -560
TROLLEY_OUT_DX = -620
CUSTOMER_TROLLEY = (520, 105)
CUSTOMER = (700, 22)
CUSTOMER_OUT_DX = 560
SHELF_LEFT, SHELF_RIGHT, SHELF_BOTTOM, SHELF_TOP = 220, 795, 240, 600
BOARDS = [285, 392, 497]  # top edges of the three shelf boards

BIN_ITEMS = [  # name, place (where it slides back to), label, colour
    ("fruit1", (313.95, 423.79), "fish", "#9ccc65"),
    ("fruit2", (737.30, 412.02), "sock", "#aed581"),
    ("fruit3", (672.79, 305.77), "peel", "#c5e1a5"),
    ("fruit4", (461.62, 306.55), "shoe", "#8bc34a"),
]
FRUITS = [  # name, home on the trolley, slot centre, label, colour
    ("fruitN1", (364.67, 175.98), (311, 425), "apple", "#e53935"),
    ("fruitN2", (430.49, 160.94), (760, 425), "orange", "#fb8c00"),
    ("fruitN3", (338.34, 104.52), (672, 312), "pear", "#c0ca33"),
    ("fruitN4", (391.00, 106.40), (454, 322), "melon", "#43a047"),
]
# Customer items: shelf places from the game's table; the touch areas cover each kind's places.
FIRST_ITEMS = [(474, 325), (624, 323), (693, 324), (243, 319), (300, 319), (335, 319)]
SECOND_ITEMS = [(627, 525), (738, 427), (679, 435), (445, 437), (455, 427), (472, 423)]
FIRST_KINDS = [("melon", "#43a047"), ("pear", "#c0ca33"), ("milk", "#e3f2fd")]
SECOND_KINDS = [("cereal", "#ffca28"), ("orange", "#fb8c00"), ("bread", "#d7a35f")]
KIND_OF_ITEM = [0, 1, 1, 2, 2, 2]
FIRST_AREAS = [((474, 325), (64, 60)), ((658, 324), (124, 60)), ((289, 322), (144, 60))]
SECOND_AREAS = [((627, 527), (64, 60)), ((708, 431), (114, 60)), ((458, 430), (84, 60))]
# Stock that stands on the shelf all along (the fruit kinds arrive with the fruit trolley), inside the touch
# areas of its kind but side by side, so that every label reads whole: three milk cartons in a row, a cereal
# box, three bread loaves in a pile.
CARTON, LOAF = (40, 56), (44, 26)
STOCK = [((243, 322), CARTON, FIRST_KINDS[2]), ((289, 322), CARTON, FIRST_KINDS[2]), ((335, 322), CARTON, FIRST_KINDS[2]),
         (SECOND_ITEMS[0], (46, 50), SECOND_KINDS[0]),
         ((437, 414), LOAF, SECOND_KINDS[2]), ((481, 414), LOAF, SECOND_KINDS[2]), ((459, 441), LOAF, SECOND_KINDS[2])]
WEBS = [("spider1", (700, 562), (140, 100)), ("spider2", (300, 560), (130, 96))]
PUDDLES = [("water1", (640, 150), (170, 70)), ("water2", (785, 128), (130, 56))]
WATER_AREA = ((695, 142), (350, 120))
TITLE = "popUp/4.png"


def shifted(p, dx=0, dy=0):
    return [round(p[0] + dx, 2), round(p[1] + dy, 2)]


# ---- tracks

def come_and_go(name, place, come, go=None, dx_in=0, dx_out=0):
    """Off (place + dx_in) until `come` starts, at `place` from its end, off again (place + dx_out) over `go`."""
    a, b = FRAME[come]
    keys = [[a] + shifted(place, dx_in), [b] + shifted(place)]
    if go:
        c, d = FRAME[go]
        keys += [[c] + shifted(place), [d] + shifted(place, dx_out)]
    return track(name, "position", keys)


def hidden_from(name, anim):
    """Hidden from the start of `anim` (the node is already hidden before: the code shows it in between)."""
    return track(name, "visible", [[0, False], [FRAME[anim][0], False]])


def hand_tracks():
    """The scene's drawn hand: visible only during the three indications, two sweeps each."""
    sweeps = {
        "indication": [(BIN_ITEMS[0][1], BIN), (BIN_ITEMS[3][1], BIN)],
        "indication2": [(FRUITS[0][1], FRUITS[0][2]), (FRUITS[3][1], FRUITS[3][2])],
        "indication3": [(FIRST_AREAS[0][0], CUSTOMER_TROLLEY), (FIRST_AREAS[2][0], CUSTOMER_TROLLEY)],
    }
    vis, pos = [[0, False]], []
    for anim, moves in sweeps.items():
        a, b = FRAME[anim]
        half = (b - a) // 2
        vis += [[a, True], [b, False]]
        for i, (start, end) in enumerate(moves):
            s = a + i * half
            pos += [[s] + shifted(start), [s + half - 10] + shifted(end), [s + half - 1] + shifted(end)]
    return [track("hand", "visible", vis), track("hand", "position", pos)]


def scene_tracks():
    tracks = hand_tracks()
    for name in ("dustBin", "dusrBin1"):
        place = BIN if name == "dustBin" else (BIN[0], BIN[1] - 22)
        tracks.append(come_and_go(name, place, "dustBinCome", "basketGoesOut", BIN_OUT[0] - BIN[0], BIN_OUT[0] - BIN[0]))
    for name, place in (("btn1", WIPER_HOME), ("wiper", WIPER_HOME), (" btn2", TOWEL_HOME), ("towel", TOWEL_HOME)):
        tracks.append(come_and_go(name, place, "btnsCome", "btnsGo", TOOLS_OUT_DX, TOOLS_OUT_DX))
    for name, place in (("trali", TROLLEY), ("trali1", (TROLLEY[0], TROLLEY[1] + TROLLEY_FRONT_DY))):
        tracks.append(come_and_go(name, place, "btnsGo", "traliMoveOut", TROLLEY_IN_DX, TROLLEY_OUT_DX))
    for name, home, _, _, _ in FRUITS:
        tracks.append(come_and_go(name, home, "btnsGo", None, TROLLEY_IN_DX))
    first = [("custome_girl", CUSTOMER), ("trali3", CUSTOMER_TROLLEY), ("trali4", (CUSTOMER_TROLLEY[0], CUSTOMER_TROLLEY[1] - 20))]
    for name, place in first:
        tracks.append(come_and_go(name, place, "traliMoveOut", "customerOut", CUSTOMER_OUT_DX, CUSTOMER_OUT_DX))
    second = [("customer2", CUSTOMER), ("trali5", CUSTOMER_TROLLEY), ("trali6", (CUSTOMER_TROLLEY[0], CUSTOMER_TROLLEY[1] - 20))]
    for name, place in second:
        tracks.append(come_and_go(name, place, "traliCome2", "traliMoveout2", CUSTOMER_OUT_DX, CUSTOMER_OUT_DX))
    # The served customer takes the goods along: they vanish as she turns to go.
    tracks += [hidden_from("f%d" % (k + 1), "customerOut") for k in range(6)]
    tracks += [hidden_from("fr%d" % (k + 1), "traliMoveout2") for k in range(6)]
    # The shopping list shows the second customer's goods once he comes in.
    a = FRAME["traliCome2"][0]
    tracks.append(track("listA", "visible", [[0, True], [a, False]]))
    tracks.append(track("listB", "visible", [[0, False], [a, True]]))
    return tracks


# ---- characters

def girl():
    """The shopkeeper; the eye node sits on the bone path the frame follows."""
    pupils = [sprite("pupil%s" % side, (23 + dx, 6), (12, 12), "#3e2723", "", "ellipse") for side, dx in (("L", -14), ("R", 14))]
    eye = node("eyeBallsBone", "bone", (0, 6), children=[node("eyeBalls", "node", (0, 0), (46, 12), anchor=[0.5, 0.5],
                                                              children=pupils)])
    face = node("faceBone", "bone", (65, 250), children=[
        sprite("hair", (0, 14), (104, 96), "#6d4c41", "", "ellipse"),
        sprite("face", (0, 0), (88, 88), "#ffd9b3", "", "ellipse"),
        sprite("smile", (0, -10), (30, 8), "#d84315", "", "ellipse"), eye])  # where the head's picture has its mouth
    centre = node("centreBone", "bone", (0, 0), children=[node("centerBone", "bone", (0, 0), children=[face])])
    legs = [sprite("legL", (48, 80), (20, 80), "#5d4037", anchor=[0.5, 1], z=-1),
            sprite("legR", (82, 80), (20, 80), "#5d4037", anchor=[0.5, 1], z=-1)]
    body = sprite("body", (65, 118), (100, 150), "#ec407a", "shop")
    apron = sprite("apron", (65, 100), (70, 90), "#ffffff", "")
    arm = sprite("armR", (118, 170), (20, 80), "#ffd9b3", anchor=[0.5, 1])
    return node("girl", "node", (150, 20), (130, 310), children=legs + [body, apron, arm, centre], anchor=[0.5, 0])


def customer(name, colours, label):
    skin, top, hair = colours
    # Short enough that the head stays below the goods on the lowest shelf behind the customer.
    legs = [sprite("legL", (42, 60), (18, 60), "#37474f", anchor=[0.5, 1], z=-1),
            sprite("legR", (68, 60), (18, 60), "#37474f", anchor=[0.5, 1], z=-1)]
    body = sprite("body", (55, 115), (90, 110), top, label)
    head = sprite("head", (55, 200), (76, 76), skin, "", "ellipse", children=[
        sprite("hairTop", (38, 66), (80, 34), hair, "", "ellipse"),
        sprite("mouth", (38, 20), (22, 6), "#b71c1c", "", "ellipse")])
    arm = sprite("arm", (12, 160), (16, 60), skin, anchor=[0.5, 1])
    return node(name, "node", shifted(CUSTOMER, CUSTOMER_OUT_DX), (110, 260), children=legs + [body, arm, head],
                anchor=[0.5, 0])


def trolley(back, front, place, dx, colour, front_dy=-20, front_h=46):
    x, y = place[0] + dx, place[1]
    # The name goes on the front part, which covers the middle of the back one.
    return [sprite(back, (x, y), (200, 90), colour, ""),
            sprite(front, (x, y + front_dy), (206, front_h), shade_hex(colour, 0.7), "trolley", z=0)]


# ---- the market

def backdrop():
    width = SHELF_RIGHT - SHELF_LEFT
    parts = [sprite("wall", (480, 320), (960, 640), "#fff3d6", "", z=-3),
             sprite("floor", (480, 95), (960, 190), "#d7b98e", "", z=-3),
             sprite("shelfBack", ((SHELF_LEFT + SHELF_RIGHT) / 2, (SHELF_BOTTOM + SHELF_TOP) / 2),
                    (width, SHELF_TOP - SHELF_BOTTOM), "#a1887f", "", z=-2),
             sprite("counter", (880, 95), (150, 110), "#8d6e63", "till", z=-2)]
    for i, top in enumerate(BOARDS):
        parts.append(sprite("board%d" % (i + 1), ((SHELF_LEFT + SHELF_RIGHT) / 2, top - 8), (width, 16), "#6d4c41", "", z=-2))
    for i, (place, size, (label, colour)) in enumerate(STOCK):
        parts.append(sprite("stock%d" % (i + 1), place, size, colour, label, z=-1))
    return parts


def shelf_part():
    """The front lips of the boards, drawn over what stands on them."""
    width = SHELF_RIGHT - SHELF_LEFT
    lips = [sprite("lip%d" % (i + 1), ((SHELF_LEFT + SHELF_RIGHT) / 2, top - 4), (width + 10, 10), "#4e342e", "")
            for i, top in enumerate(BOARDS)]
    return node("shelfPart", "node", (0, 0), children=lips)


def tools():
    """The wiper and the towel, drawn as what they are: they rest small in their holders and are drawn at full
    size when picked up (the game sets their scale to 1)."""
    out = [sprite("btn1", shifted(WIPER_HOME, TOOLS_OUT_DX), (80, 80), "#4fc3f7", "", "ellipse"),
           sprite(" btn2", shifted(TOWEL_HOME, TOOLS_OUT_DX), (80, 80), "#81c784", "", "ellipse")]
    out.append(sprite("wiper", shifted(WIPER_HOME, TOOLS_OUT_DX), (200, 200), "#0288d1", "", "ellipse",
                      scale=[0.26, 0.26]))
    out.append(sprite("towel", shifted(TOWEL_HOME, TOOLS_OUT_DX), (240, 200), "#e91e63", "", scale=[0.21, 0.18]))
    return out


def dirt():
    out = []
    for name, place, size in WEBS:
        out.append(sprite(name, place, size, "#eceff1", "web", "ellipse", opacity=255))
    for name, place, size in PUDDLES:
        out.append(sprite(name, place, size, "#64b5f6", "water", "ellipse", opacity=255))
    out.append(area("waterDummyy", *WATER_AREA))
    circles = [("circle1", PUDDLES[0][1]), ("circle2", PUDDLES[1][1]), ("circle3", WEBS[0][1]), ("circle4", WEBS[1][1])]
    out += [node(n, "particle", p, file="particles/shopSparkle.plist", z=1) for n, p in circles]
    out += [node("bubble%d" % (i + 1), "particle", PUDDLES[i][1], file="particles/shopBubbles.plist", z=1) for i in range(2)]
    return out


def shop_items():
    out = []
    for name, place, label, colour in BIN_ITEMS:
        out.append(sprite(name, place, (58, 50), colour, label, "ellipse"))
    out += [sprite("dustBin", BIN_OUT, (110, 130), "#607d8b", "bin"), sprite("dusrBin1", shifted(BIN_OUT, 0, -22),
                                                                           (118, 70), "#455a64", "")]
    out += trolley("trali", "trali1", TROLLEY, TROLLEY_IN_DX, "#90a4ae", TROLLEY_FRONT_DY, TROLLEY_FRONT_H)
    for name, home, slot, label, colour in FRUITS:
        out.append(sprite(name, shifted(home, TROLLEY_IN_DX), (56, 56), colour, label, "ellipse"))
    for i, (_, _, slot, _, _) in enumerate(FRUITS):
        out.append(area("dummy%d" % (i + 1), slot, (70, 60)))
    return out


def customers():
    out = [customer("custome_girl", ("#ffe0bd", "#7e57c2", "#ffb74d"), "lady"),
           customer("customer2", ("#c68642", "#26a69a", "#212121"), "boy")]
    out += trolley("trali3", "trali4", CUSTOMER_TROLLEY, CUSTOMER_OUT_DX, "#b39ddb")
    out += trolley("trali5", "trali6", CUSTOMER_TROLLEY, CUSTOMER_OUT_DX, "#80cbc4")
    for prefix, places, kinds in (("f", FIRST_ITEMS, FIRST_KINDS), ("fr", SECOND_ITEMS, SECOND_KINDS)):
        for k, place in enumerate(places):
            label, colour = kinds[KIND_OF_ITEM[k]]
            out.append(sprite("%s%d" % (prefix, k + 1), place, (46, 50), colour, label, visible=False))
    for prefix, areas in (("dumyyF", FIRST_AREAS), ("dumyyFr", SECOND_AREAS)):
        out += [area("%s%d" % (prefix, a + 1), c, s) for a, (c, s) in enumerate(areas)]
    return out


def shopping_list():
    lines = [node(n, "sprite", (112, 150 - 52 * i), (44, 44), image="shopping/%d.png" % (i + 1))
             for i, n in enumerate(("one", "two", "three"))]
    icons = []
    for group, kinds in (("listA", FIRST_KINDS), ("listB", SECOND_KINDS)):
        icons.append(node(group, "node", (0, 0), visible=group == "listA", children=[
            sprite("%sIcon%d" % (group, i + 1), (48, 150 - 52 * i), (50, 40), c, label) for i, (label, c) in enumerate(kinds)]))
    return sprite("popUp", (875, 360), (150, 190), "#fffde7", "", children=icons + lines)


def frame_nodes():
    buttons = [node("home", "sprite", (45, 595), image="misc/home.png", scale=1.4),
               node("next", "sprite", (915, 595), image="misc/next_btn.png", scale=1.4)]
    drawn_hand = node("hand", "sprite", (100, 100), image="hand-XS.png", visible=False, anchor=[0.29, 0.92])  # the finger tip
    return intro_popup("popUp1", TITLE) + buttons + [drawn_hand]


def scene():
    children = backdrop() + [girl()] + shop_items() + dirt() + customers() + tools() + [shelf_part(), shopping_list()]
    children += frame_nodes()
    return timeline(node("shopping", "node", (0, 0), (960, 640), children=children), ANIMS, scene_tracks())


# ---- character timelines

def girl_timeline():
    walk = [track("legL", "rotation", [[0, -14], [15, 14], [30, -14]]),
            track("legR", "rotation", [[0, 14], [15, -14], [30, 14]]),
            track("body", "position", [[0, 65, 118], [8, 65, 122], [15, 65, 118], [23, 65, 122], [30, 65, 118]])]
    idle = [track("armR", "rotation", [[40, 0], [70, -40], [100, 0]]),
            track("faceBone", "rotation", [[40, 0], [70, 4], [100, 0]]),
            track("legL", "rotation", [[30, -14], [40, 0]]),
            track("legR", "rotation", [[30, 14], [40, 0]])]
    return timeline(girl(), [("walking", 0, 30), ("ani1", 40, 100)], walk + idle)


def customer_timeline(name):
    walk = [track("legL", "rotation", [[0, -16], [15, 16], [30, -16]]),
            track("legR", "rotation", [[0, 16], [15, -16], [30, 16]])]
    breathe = [track("body", "scale", [[40, 1, 1], [70, 1.03, 0.98], [100, 1, 1]]),
               track("legL", "rotation", [[30, -16], [40, 0]]),
               track("legR", "rotation", [[30, 16], [40, 0]])]
    happy = [track("head", "rotation", [[110, 0], [125, -8], [140, 8], [155, 0]]),
             track("arm", "rotation", [[110, 0], [132, 150], [155, 0]]),
             track("mouth", "scale", [[100, 1, 1], [110, 1.4, 2.2], [155, 1.4, 2.2]])]
    anims = [("walk2", 0, 30), ("breathing", 40, 100), ("express_0", 110, 155)]
    return timeline(name, anims, walk + breathe + happy)


# ---- images and particles

def count_images():
    for n in ("1", "2", "3"):
        save("shopping/%s.png" % n, badge(n, "#ffb300", "#e65100"), 48, 48)
    save("shopping/tick.png", badge("tick", "#43a047", "#1b5e20"), 48, 48)


def particles():
    write_json("particles/shopSparkle.plist", {
        "rate": 40, "duration": -1, "life": 0.8, "speed": 40, "spread": 360, "size": 14, "endSize": 4,
        "texture": "particles/twinkle.png", "angle": 90, "gravity": 0, "startColor": "#ffffff", "endColor": "#b0bec5", "maxParticles": 40})
    write_json("particles/shopBubbles.plist", {
        "rate": 30, "duration": -1, "life": 1.2, "speed": 50, "spread": 60, "size": 12, "endSize": 20,
        "texture": "particles/bubble.png", "angle": 90, "gravity": -20, "startColor": "#e1f5fe", "endColor": "#81d4fa", "maxParticles": 40})


if __name__ == "__main__":
    write_json("scenes/shopping.csb", scene())
    write_json("Armatures/girl2ForShopping.csb", girl_timeline())
    write_json("Armatures/customer_Girl.csb", customer_timeline("customer_Girl"))
    write_json("Armatures/customer_boy.csb", customer_timeline("customer_boy"))
    count_images()
    title_image(TITLE, "MARKET", "#ff7043", "#bf360c", width=360, inset=4, radius=24)
    particles()
