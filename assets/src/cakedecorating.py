"""Writes the cake-decorating scene files (art of our own; pictures.py draws the objects).

Tracks carry keys only where the story changes a node, so an animation never moves what the child is
holding (a track leaves its node alone outside its first and last key).
"""
from csb import intro_popup, node, sprite, timeline, track
from pictures import title_image
from output import write_json

CAKES = [(468.56, 293.05), (335.56, 293.02), (197.54, 299.42), (68.28, 301.10)]
CAKE_LOOKS = [("#ffcc80", "vanilla"), ("#6d4c41", "chocolate"), ("#f48fb1", "strawberry"), ("#fff59d", "lemon")]
CREAMS = [(862.50, 73.69), (782.36, 74.92), (700.30, 73.64), (620.34, 74.80)]
CREAM_LOOKS = [("#f8bbd0", "pink"), ("#fffde7", "white"), ("#ffe082", "caramel"), ("#8d6e63", "choco")]
TOPPINGS = [(508.13, 172.61), (362.44, 157.55), (238.23, 150.61), (62.98, 158.68)]
TOPPING_LOOKS = [("#e53935", "cherry"), ("#43a047", "mint"), ("#1e88e5", "berry"), ("#fdd835", "star")]
BIG = [(769.81, 282.42), (778, 282.27), (778, 282.27)]
BOX = (333.65, 142.81)
TRAY = (768, 262)
OFF_RIGHT = 1180
STAND_Y = 330
TITLE = "popUp/2.png"  # set on the popup's "text" by the game when the scene enters
CUSTOMERS = [("smallGirl", "#f06292", "girl"), ("smallBoy", "#4fc3f7", "boy"), ("uncle", "#8d6e63", "uncle")]

ANIMS = [
    ("cahaterCome1", 0, 120), ("cakePopupcome", 130, 160), ("handArrow1", 170, 250), ("boxCome1", 270, 300),
    ("handArrow4", 310, 370), ("cakeInBox", 380, 420), ("handArrow5", 430, 490), ("boxMoveOut", 500, 580),
    ("cahaterCome2", 590, 710), ("cakePopupcome2", 720, 750), ("boxCome2", 760, 790), ("cakeInBox2", 800, 840),
    ("boxMoveOut2", 850, 930), ("cahaterCome3", 940, 1060), ("cakePopupcome3", 1070, 1100), ("boxCome3", 1110, 1140),
    ("cakeInBox3", 1150, 1190), ("boxMoveOut3", 1200, 1280),
]
F = {n: (a, b) for n, a, b in ANIMS}
SUFFIX = ["", "2", "3"]
ORDERED_CAKE = [1, 0, 2]
ORDERED_CREAM = [3, 2, 0]
ORDERED_TOPPING = [0, 3, 1]


def order_label(c):
    return "%s, %s, %s" % (CAKE_LOOKS[ORDERED_CAKE[c]][1], CREAM_LOOKS[ORDERED_CREAM[c]][1],
                           TOPPING_LOOKS[ORDERED_TOPPING[c]][1])


def scene_tracks():
    tracks = []
    for c, (name, _, _) in enumerate(CUSTOMERS):
        a, b = F["cahaterCome%d" % (c + 1)]
        d, e = F["boxMoveOut" + SUFFIX[c]]
        tracks.append(track(name, "position", [[a, OFF_RIGHT, STAND_Y], [b, 770, STAND_Y], [d, 770, STAND_Y],
                                               [e, OFF_RIGHT + 60, STAND_Y]]))
        p, q = F["cakePopupcome" + SUFFIX[c]]
        tracks.append(track("order%d" % (c + 1), "visible", [[0, 0], [p, 1], [d, 0]]))
        tracks.append(track("order%d" % (c + 1), "scale", [[p, 0, 0], [q, 1, 1]]))
        box = "box%d" % (c + 1)
        g, h = F["boxCome%d" % (c + 1)]
        tracks.append(track(box, "visible", [[0, 0], [g, 1]]))
        tracks.append(track(box, "scale", [[g, 0, 0], [h, 1, 1]]))
        tracks.append(track(box, "position", [[0, BOX[0], BOX[1]], [d - 1, BOX[0], BOX[1]], [d, TRAY[0], TRAY[1] + 20],
                                              [e, OFF_RIGHT + 60, TRAY[1] + 20]]))
        big = "bigCake%d" % (c + 1)
        i, j = F["cakeInBox" + SUFFIX[c]]
        # Shown by code; the animation only carries it into the box and fades it.
        tracks.append(track(big, "position", [[0, BIG[c][0], BIG[c][1]], [i - 1, BIG[c][0], BIG[c][1]],
                                              [i, BOX[0], BOX[1] + 60], [j, BOX[0], BOX[1]]]))
        tracks.append(track(big, "scale", [[i, 1, 1], [j, 0.4, 0.4]]))
        tracks.append(track(big, "opacity", [[i, 255], [j, 0]]))
    hints = [("handArrow1", CAKES[1], TRAY), ("handArrow4", BIG[0], BOX), ("handArrow5", BOX, TRAY)]
    vis, pos = [[0, 0]], []
    for name, start, end in hints:
        a, b = F[name]
        vis += [[a, 1], [b, 0]]
        pos += [[a, start[0] + 20, start[1] - 30], [b - 1, end[0] + 20, end[1] - 30]]
    vis.append([260, 0])
    vis.sort()
    tracks += [track("hand", "visible", vis), track("hand", "position", pos)]
    return tracks


def customer(name, colour, label):
    # The eyes sit on the eye line of the head's picture (pictures.head_with); the head rests on the body.
    eye = node("eyeBallsBone", "bone", (0, 6), children=[sprite("eyeBalls", (0, 0), (44, 18), "#222222", "", "ellipse")])
    face = node("faceBone", "bone", (60, 204), children=[sprite("face", (0, 0), (90, 90), "#ffe0bd", "", "ellipse"), eye])
    body = node("bodyBone", "bone", (60, 80), children=[sprite("body", (0, 0), (110, 160), colour, label)])
    return node(name, "node", (OFF_RIGHT, STAND_Y), (120, 260), anchor=[0.5, 0], z=-1, children=[body, face])


def big_cake(c):
    """The customer's cake on the tray, its cream (rubbed on) and its topping (put on), each drawn as what it
    is: the topping's node sits just above the cake's box, where the cake's top is drawn."""
    colour, label = CAKE_LOOKS[ORDERED_CAKE[c]]
    cream_colour, cream_label = CREAM_LOOKS[ORDERED_CREAM[c]]
    layer = sprite("creamLayer%d" % (c + 1), (75, 95), (150, 36), cream_colour, cream_label, "ellipse", visible=False)
    topping_look = TOPPING_LOOKS[ORDERED_TOPPING[c]]
    topping = sprite("d%d" % (c + 1), (75, 120), (40, 40), topping_look[0], topping_look[1], "ellipse")
    flavour = "chocolate cake" if label == "chocolate" else label
    return sprite("bigCake%d" % (c + 1), BIG[c], (150, 100), colour, flavour, visible=False,
                  children=[layer, topping])


def frame_nodes():
    return intro_popup("popUp1", TITLE) + [sprite("home", (45, 600), (70, 70), "#8bc34a", "home", "ellipse"),
                                           sprite("next", (905, 600), (80, 70), "#ffb300", "next")]


def scene():
    kids = [sprite("shop", (480, 320), (960, 640), "#e1f5fe", "", z=-3),
            sprite("counter", (768, 200), (380, 120), "#bcaaa4", "counter", z=-2),
            sprite("shelf", (270, 250), (560, 16), "#8d6e63", "", z=-2),
            sprite("tray", TRAY, (220, 44), "#cfd8dc", "tray", z=-1),
            node("dumm", "node", (768, 300), (200, 110), anchor=[0.5, 0.5])]
    # The root's own items come first, so that a plain name ("d1") finds the root's topping before the one of
    # the same name on a large cake.
    for i in range(4):
        kids.append(sprite("cake%d" % (i + 1), CAKES[i], (100, 76), CAKE_LOOKS[i][0], CAKE_LOOKS[i][1]))
        kids.append(sprite("stole%d" % (i + 1), (CREAMS[i][0], CREAMS[i][1] - 40), (70, 20), "#795548", ""))
        kids.append(sprite("cream%d" % (i + 1), CREAMS[i], (50, 90), CREAM_LOOKS[i][0], CREAM_LOOKS[i][1], children=[
            node("creamParticle", "particle", (25, 90), file="particles/tinyExp.plist")]))
        kids.append(sprite("stole%dPart" % (i + 1), (CREAMS[i][0], CREAMS[i][1] - 30), (74, 12), "#5d4037", ""))
        kids.append(sprite("d%d" % (i + 1), TOPPINGS[i], (50, 50), TOPPING_LOOKS[i][0], TOPPING_LOOKS[i][1], "ellipse"))
    for c, (name, colour, label) in enumerate(CUSTOMERS):
        kids.append(customer(name, colour, label))
        kids.append(sprite("order%d" % (c + 1), (640, 520), (190, 90), "#ffffff", order_label(c), "ellipse",
                           visible=False, z=3))
        kids.append(big_cake(c))
        kids.append(sprite("box%d" % (c + 1), BOX, (130, 90), "#ffab91", "box", visible=False, z=0))
    kids.append(node("indication", "node", (0, 0), children=[sprite("pointer", (-100, -100), (56, 56), "#ffeb3b", "here", "ellipse", visible=False)]))
    kids.append(sprite("hand", (-100, -100), (60, 60), "#ffca28", "hand", visible=False))
    kids += frame_nodes()
    return timeline(node("puzzle", "node", (0, 0), (960, 640), children=kids), ANIMS, scene_tracks())


def indication():
    # hMove1..8: the pointer slides from what to take to where it goes; frame 0 hides it.
    rub = (768, 300)
    hints = [(CREAMS[3], rub), (TOPPINGS[0], BIG[0]), (CAKES[0], TRAY), (CREAMS[2], rub), (TOPPINGS[3], BIG[1]),
             (CAKES[2], TRAY), (CREAMS[0], rub), (TOPPINGS[1], BIG[2])]
    anims, vis, pos = [], [[0, 0]], []
    for k, (start, end) in enumerate(hints):
        a, b = 20 + 60 * k, 70 + 60 * k
        anims.append(("hMove%d" % (k + 1), a, b))
        vis += [[a, 1], [b + 1, 0]]
        pos += [[a, start[0] + 20, start[1] - 30], [b, end[0] + 20, end[1] - 30]]
    return timeline(node("indication", "node"), anims,
                    [track("pointer", "visible", vis), track("pointer", "position", pos)])


def character(name):
    anims = [("walking", 0, 30), ("breathing", 40, 100), ("express_0", 110, 150), ("blinking", 160, 220)]
    return timeline(node(name, "node"), anims, [
        track("bodyBone", "rotation", [[0, -4], [15, 4], [30, -4], [40, 0]]),
        track("bodyBone", "scale", [[40, 1, 1], [70, 1.03, 0.97], [100, 1, 1]]),
        track("faceBone", "rotation", [[110, 0], [120, -8], [130, 8], [150, 0]]),
        track("eyeBalls", "scale", [[160, 1, 1], [200, 1, 1], [205, 1, 0.1], [210, 1, 1], [220, 1, 1]])])


if __name__ == "__main__":
    write_json("scenes/puzzle.csb", scene())
    write_json("Armatures/indication.csb", indication())
    for file, (name, _, _) in zip(["character_smallGirl.csb", "character_smallBoy.csb", "character_Uncle.csb"], CUSTOMERS):
        write_json("Armatures/" + file, character(name))
    title_image(TITLE, "CAKE SHOP", "#4fc3f7", "#01579b")
