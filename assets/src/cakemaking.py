"""Writes the cake-making scene files and decoration images (art of our own; pictures.py draws the objects).

The scene timeline is one story in frame order: each step's pause frame shows the state between two
animations, so pausing there ends the hint and leaves every other node as the story has it.
"""
from csb import intro_popup, look, node, sprite, timeline, track
from output import asset_path, write_json
from pictures import decoration, title_image


# ---- the timeline story (frames at 60 per second)
ANIMS = [
    ("itemsCome", 0, 60), ("handArrowMove1", 80, 130), ("eggBreak", 150, 200), ("milkCome", 210, 250),
    ("handArrowMove2", 260, 295), ("milkDrop", 310, 360), ("choclateCome", 370, 420),
    ("handArrowMove3", 430, 520), ("choclateDrop", 540, 600), ("sugarCome", 610, 660),
    ("handArrowMove4", 670, 770), ("sugarDrop", 790, 850), ("machineCome", 860, 900),
    ("handArrowMove5", 910, 1170), ("machineAni", 1190, 1290), ("cakeBowlCome", 1300, 1350),
    ("handArrowMove6", 1360, 1460), ("cakePour", 1480, 1540), ("ovenCome", 1550, 1600),
    ("handArrowMove7", 1610, 1660), ("cakeMoveToOven", 1680, 1740), ("handArrowMove8", 1750, 1800),
    ("cakeBake", 1820, 1900),
]
GRID_START = 2010
for g in range(1, 6):
    ANIMS.append(("itemGridCome%d" % g, GRID_START + 40 * (g - 1), GRID_START + 40 * (g - 1) + 30))
FRAME = {name: (a, b) for name, a, b in ANIMS}

ITEMS = [  # name, home, colour, label, comes with, leaves with
    ("egg", (173.46, 216.94), "#fff4d6", "egg", "itemsCome", "eggBreak"),
    ("milk", (160.03, 251.16), "#e8f0ff", "milk", "milkCome", "milkDrop"),
    ("choclate", (150.74, 234.38), "#6b3b1f", "chocolate", "choclateCome", "choclateDrop"),
    ("sugar", (145.65, 224.75), "#ffffff", "sugar", "sugarCome", "sugarDrop"),
    ("machine", (132.35, 248.22), "#b0b8c0", "mixer", "machineCome", "machineAni"),
]
BOWL = (649.14, 287.19)
TIN = (223.5, 245.62)
TITLE = "popUp/1.png"  # the scene's own title: the game leaves it as the file has it
OVEN = (480, 480)
OVEN_BUTTON = (640, 480)
PLATE = (420, 360)
PLATE_SIZE = (300, 180)
# One row along the top, clear of the plate and of the photo card's cross and save (which a touch on the
# card would otherwise also pass on to a decoration below them).
GRID_IN = [(330 + 80 * i, 560) for i in range(6)]
GRID_OUT_X = 1400
ITEM_OUT_Y = -120  # below the screen
# Where each group's chosen decoration stays on the cake (the flying copy lands near the middle first): three
# standing on the top (their lower edges on the cake's top face, centre y 374), two on the front, so that
# every group's choice is seen.
CAKE_PLACES = [(420, 386), (360, 382), (480, 382), (378, 328), (462, 328)]
# The extra layers that come with groups 3 and 4: a garland of flowers along the top rim and a ribbon of hearts
# round the foot of the cake, each following the cake's curve (centre, size in design units).
EXTRA_LAYERS = [("item6", (420, 301), (228, 34), "hearts"), ("item7", (420, 363), (224, 34), "flowers")]
GROUP_COLOURS = ["#ff6f91", "#ffc75f", "#845ec2", "#00c9a7", "#f9f871"]
NUMBER_COLOURS = [(255, 99, 132), (255, 159, 64), (255, 205, 86), (75, 192, 192), (54, 162, 235), (153, 102, 255)]


def appear(node_name, anim, grow=True):
    """Visible from the animation's first frame, growing to full size."""
    a, b = FRAME[anim]
    tracks = [track(node_name, "visible", [[0, 0], [a, 1]])]
    if grow:
        tracks.append(track(node_name, "scale", [[0, 0, 0], [a, 0, 0], [b, 1, 1]]))
    return tracks


def appear_then_vanish(node_name, come, leave):
    a, b = FRAME[come]
    c, d = FRAME[leave]
    return [
        track(node_name, "visible", [[0, 0], [a, 1], [d, 0]]),
        track(node_name, "scale", [[0, 0, 0], [a, 0, 0], [b, 1, 1], [c, 1, 1], [d, 0, 0]]),
    ]


def slide_in(node_name, home, come):
    """Waits below the screen until its animation brings it to its place: the items' places overlap, and a
    touch on an item that has not come yet must not reach the item of the step before it."""
    a, b = FRAME[come]
    keys = [[0, home[0], ITEM_OUT_Y], [a, home[0], ITEM_OUT_Y], [b, home[0], home[1]]]
    return [track(node_name, "position", keys)]


def hand_tracks():
    """The hint hand: hidden at every pause frame, sliding from the item to its target during each hint."""
    hints = [("handArrowMove%d" % (i + 1), ITEMS[i][1], BOWL) for i in range(5)]
    hints += [("handArrowMove6", BOWL, TIN), ("handArrowMove7", TIN, OVEN), ("handArrowMove8", OVEN_BUTTON, OVEN_BUTTON)]
    vis, pos = [[0, 0]], [[0, 100, 100]]
    for name, start, end in hints:
        a, b = FRAME[name]
        vis += [[a, 1], [b + 1, 0]]
        pos += [[a, start[0] + 30, start[1] - 40], [b, end[0] + 30, end[1] - 40]]
    return [track("handArrow", "visible", vis), track("handArrow", "position", pos)]


def grid_tracks():
    tracks = []
    for g in range(1, 6):
        for i in range(6):
            name = ("dec" if g == 1 else "dec%d" % g) + str(i + 1)
            inside = GRID_IN[i]
            keys = [[0, GRID_OUT_X, inside[1]]]
            for k in range(1, 6):
                a, b = FRAME["itemGridCome%d" % k]
                if k == g:
                    keys += [[a, GRID_OUT_X, inside[1]], [b, inside[0], inside[1]]]
                else:
                    keys += [[a, GRID_OUT_X, inside[1]], [b, GRID_OUT_X, inside[1]]]
            tracks.append(track(name, "position", keys))
    return tracks


def scene_tracks():
    tracks = hand_tracks() + grid_tracks()
    for name, home, _, _, come, leave in ITEMS:
        tracks += appear_then_vanish(name, come, leave) + slide_in(name, home, come)
    tracks += [track("batter", "visible", [[0, 0], [FRAME["machineAni"][0], 1]])]
    tracks += [track("bowl1", "visible", [[0, 1], [FRAME["cakePour"][1], 0]])]
    tracks += appear_then_vanish("cakeBowl", "cakeBowlCome", "cakeMoveToOven")
    for name in ("oven", "ovenBtn"):
        a, b = FRAME["ovenCome"]
        c, d = FRAME["cakeBake"]
        tracks.append(track(name, "visible", [[0, 0], [a, 1], [d, 0]]))
        tracks.append(track(name, "opacity", [[0, 0], [a, 0], [b, 255], [c, 255], [d, 0]]))
    c, d = FRAME["cakeBake"]
    tracks.append(track("plate", "visible", [[0, 0], [c + 40, 1]]))
    tracks.append(track("plate", "opacity", [[0, 0], [c + 40, 0], [d, 255]]))
    return tracks


def girl():
    eye = node("eyeBallsBone", "bone", (0, 8), children=[sprite("eyeBalls", (0, 0), (44, 12), "#222222", "", "ellipse")])
    face = node("faceBone", "bone", (80, 300), children=[sprite("face", (0, 0), (110, 110), "#ffd9b3", "", "ellipse"), eye])
    centre = node("centreBone", "bone", (0, 0), children=[node("centerBone", "bone", (0, 0), children=[face])])
    body = sprite("body", (80, 130), (150, 260), "#f48fb1", "baker")
    return node("girl", "node", (870, 60), (160, 380), children=[body, centre], anchor=[0.5, 0])


LAYER_SCALES = [1.0, 0.85, 0.85, 0.75, 0.75]


def plate():
    w, h = PLATE_SIZE
    origin = (PLATE[0] - w / 2, PLATE[1] - h / 2)
    layers = [sprite("cake", (w / 2, h / 2 - 10), (220, 120), "#f3c98b", "cake")]
    for g, place in enumerate(CAKE_PLACES):
        layers.append(node("item%d" % (g + 1), "sprite", (place[0] - origin[0], place[1] - origin[1]), (70, 70),
                           image="item%d/1.png" % (g + 1), z=2 + g, scale=LAYER_SCALES[g]))
    for name, place, size, label in EXTRA_LAYERS:
        layers.append(sprite(name, (place[0] - origin[0], place[1] - origin[1]), size, "#ffffff", label, z=1))
    return node("plate", "sprite", PLATE, PLATE_SIZE, look("#eeeeee", "", "ellipse"), children=layers)


def frame_nodes():
    buttons = [sprite("home", (45, 40), (70, 70), "#8bc34a", "home", "ellipse"),
               sprite("camera", (135, 40), (70, 70), "#90a4ae", "camera", "ellipse"),
               sprite("next", (905, 590), (80, 70), "#ffb300", "next")]
    return intro_popup("popUp", TITLE) + buttons


def scene():
    children = [sprite("kitchen", (480, 320), (960, 640), "#fbe9e7", "", z=-1),
                sprite("table", (480, 150), (960, 220), "#d7ccc8", "", z=-1)]
    children.append(sprite("bowl1", BOWL, (170, 110), "#90caf9", "bowl", "ellipse",
                           children=[sprite("batter", (85, 70), (130, 40), "#ffe0b2", "batter", "ellipse")]))
    children.append(node("dummy", "node", BOWL, (150, 100), anchor=[0.5, 0.5]))
    for name, home, colour, label, _, _ in ITEMS:
        children.append(sprite(name, home, (70, 90), colour, label, visible=False, z=3))
    children.append(sprite("cakeBowl", TIN, (150, 70), "#a1887f", "cake tin", visible=False, z=2))
    children.append(sprite("oven", OVEN, (240, 160), "#455a64", "oven", visible=False))
    children.append(node("ovenDummy", "node", OVEN, (240, 160), anchor=[0.5, 0.5]))
    children.append(sprite("ovenBtn", OVEN_BUTTON, (56, 56), "#e53935", "bake", "ellipse", visible=False))
    children.append(plate())
    for g in range(1, 6):
        children.append(node("selecItem%d" % g, "sprite", (480, 320), (70, 70), image="item%d/1.png" % g, z=9))
        for i in range(6):
            name = ("dec" if g == 1 else "dec%d" % g) + str(i + 1)
            children.append(node(name, "sprite", (GRID_OUT_X, GRID_IN[i][1]), (70, 70),
                                 image="item%d/%d.png" % (g, i + 1), z=4))
    btns = [sprite("btn%d" % (i + 1), (70, 540 - 95 * i), (80, 80), GROUP_COLOURS[i], "deco %d" % (i + 1), "ellipse")
            for i in range(5)]
    children.append(node("btns", "node", (-220, 0), children=btns, z=4))
    children.append(sprite("handArrow", (100, 100), (60, 60), "#ffeb3b", "hand", z=8, visible=False))
    children.append(girl())
    children += frame_nodes()
    return timeline(node("cakeMaking", "node", (0, 0), (960, 640), children=children), ANIMS, scene_tracks())


def girl_timeline():
    return timeline(girl(), [("ani1", 0, 60)], [track("faceBone", "rotation", [[0, -3], [30, 3], [60, -3]]),
                                               track("body", "scale", [[0, 1, 1], [30, 1.02, 0.98], [60, 1, 1]])])


def buttons_timeline():
    pulse = [track("btn%d" % (i + 1), "scale", [[40, 1, 1], [60, 1.08, 1.08], [80, 1, 1]]) for i in range(5)]
    return timeline(node("btns", "node"), [("btnsCome", 0, 30), ("btnsAni", 40, 80)],
                    [track("", "position", [[0, -220, 0], [30, 0, 0]])] + pulse)


def images():
    """The decorations: candies, fruit, flowers, hearts and stars, six of each group."""
    for g in range(1, 6):
        for n in range(1, 7):
            decoration(g, n).write_to_png(asset_path("item%d/%d.png" % (g, n)))


if __name__ == "__main__":
    write_json("scenes/cakeMaking.csb", scene())
    write_json("Armatures/girl2ForCake.csb", girl_timeline())
    write_json("Armatures/cakeBtns.csb", buttons_timeline())
    images()
    title_image(TITLE, "CAKE MAKING", "#ffb74d", "#e65100")
