"""Writes the front screens' scene files, particle files and images (art of our own; pictures.py draws the objects):
loading screen, main menu, promotion overlay, exit dialog and the selection street.

Timelines run at 60 frames a second. Frame 0 of every overlay file is its closed state (the code pauses
there), and each animation owns its own nodes, so playing one leaves the others' nodes alone.
"""
import math

from csb import look, node, scene_file, sprite, track
from frame_pixels import CHARACTERS, Canvas, draw_eyes, draw_head
from output import write_json
from pictures import fill_only, lock, save, stroke_only


def text(name, pos, size, label, **extra):
    # The fill is not drawn; a light one gives the label the dark ink that reads on our light panels.
    return node(name, "sprite", pos, size, look("#ffffff", label, "none"), **extra)


def backdrop(name, color, size=(960, 640), pos=(0, 0)):
    return sprite(name, pos, size, color, anchor=[0, 0])


# ---- loading screen

def loading():
    root = node("loadingRoot", size=(960, 640), children=[
        backdrop("bg", "#ffe8b0"),
        sprite("title", (480, 426), (520, 130), "#ff7f50", "Market Day", z=3),  # over its sparkles
        sprite("barBack", (480, 150), (520, 40), "#8b5a2b"),
        node("LoadingBar_0", "loadingbar", (480, 150), (500, 26), look("#ffd23f"), percent=0),
        text("loadingText", (480, 100), (200, 30), "Loading..."),
    ])
    scene_file("scenes/loadingSc.csb", root)


# ---- main menu and the timelines of its parts

def girl(name, pos, dress, skin="#ffd6a5"):
    return node(name, pos=pos, children=[
        sprite("body", (0, 90), (110, 180), dress, "girl", "ellipse"),
        sprite("head", (0, 205), (80, 80), skin, "", "ellipse"),
        sprite("arm", (45, 150), (22, 90), skin, anchor=[0.5, 1]),
    ])


def main_menu():
    root = node("mainRoot", size=(960, 640), children=[
        backdrop("bg", "#bfe9ff"),
        backdrop("ground", "#9ccc65", (960, 160)),
        sprite("stall", (480, 300), (560, 200), "#f4a261", ""),
        sprite("cat", (120, 150), (70, 50), "#ffb347", "cat", "ellipse"),
        girl("girl", (780, 160), "#ff8fab"),
        sprite("title", (480, 520), (480, 120), "#ff6f3c", "Market Day", opacity=0, scale=0.3),
        sprite("playBtn", (480, 270), (190, 190), "#4caf50", "PLAY", "ellipse"),
        sprite("moreFun", (110, 540), (150, 100), "#7e57c2", "More games"),
        node("Particle_1", "particle", (480, 270), file="playBurst.plist"),
    ])
    scene_file("scenes/main.csb", root, [("catMove", 0, 240)],
               [track("cat", "position", [(0, 120, 150), (120, 300, 150), (240, 120, 150)])])
    scene_file("scenes/playBtn.csb", node("playBtn"), [("playAni", 0, 60)],
               [track("", "scale", [(0, 1), (30, 1.08), (60, 1)])])
    scene_file("scenes/morGames.csb", node("moreFun"), [("moreFunAni", 0, 60)],
               [track("", "rotation", [(0, -4), (30, 4), (60, -4)])])
    # Frame 70 (the tap reaction's pose) lies inside "titleAni".
    scene_file("scenes/title.csb", node("title"), [("titleCome", 0, 40), ("titleAni", 50, 110), ("onTouch", 120, 160)], [
        track("", "scale", [(0, 0.3), (40, 1), (50, 1), (80, 1.06), (110, 1)]),
        track("", "opacity", [(0, 0), (40, 255)]),
        track("", "rotation", [(120, 0), (130, -8), (140, 8), (150, -8), (160, 0)]),
    ])
    scene_file("Armatures/girlForMain.csb", girl("girl", (0, 0), "#ff8fab"), [("ani1", 0, 60), ("pickFruit", 70, 180)], [
        track("arm", "rotation", [(0, 0), (15, -150), (30, -120), (45, -150), (60, 0), (70, 0), (110, 40), (140, 40), (180, 0)]),
    ])


# ---- promotion overlay and exit dialog

MODAL_OPEN = (480, 320)
MODAL_CLOSED = (480, -340)
EXIT_OPEN = (480, 320)
EXIT_CLOSED = (480, 1000)


def promotion_overlay():
    root = node("adRoot", size=(960, 640), children=[
        sprite("ad", (480, 330), (440, 300), "#ffffff", "Try our new game!", children=[
            sprite("cross", (420, 280), (50, 50), "#e53935", "X", "ellipse"),
        ]),
        sprite("newImg", (780, 70), (230, 110), "#fff3e0", children=[
            text("caption", (115, 97), (200, 20), "New apps"),
            node("newAppImages", "sprite", (115, 45), image="newApps.png", rect=[0, 0, 150, 150], scale=0.55),
        ]),
        sprite("privacyBtn", (75, 35), (130, 46), "#546e7a", "Privacy"),
        node("modal", pos=MODAL_CLOSED, children=[
            sprite("bg", (0, 0), (620, 420), "#fffde7"),
            text("heading", (0, 160), (400, 40), "Privacy policy"),
            sprite("link", (0, 30), (540, 150), "#e3f2fd",
                   "We collect no personal data - pebblewick.example/privacy", visible=False),
            sprite("cross", (285, 185), (50, 50), "#e53935", "X", "ellipse"),
            sprite("btnOk", (0, -150), (160, 60), "#43a047", "OK"),
        ]),
    ])
    scene_file("promotion/mainAd.csb", root,
               [("policyInComing", 0, 30), ("policyOutGoing", 40, 70), ("adOutGoing", 80, 110)], [
                   track("modal", "position", [(0,) + MODAL_CLOSED, (30,) + MODAL_OPEN, (40,) + MODAL_OPEN,
                                               (70,) + MODAL_CLOSED]),
                   track("ad", "opacity", [(80, 255), (110, 0)]),
               ])

    root = node("exitRoot", size=(960, 640), children=[
        backdrop("shade", "#000000") | {"opacity": 0},
        sprite("text", EXIT_CLOSED, (540, 380), "#fff8e1", children=[
            text("Sprite_1", (270, 230), (440, 50), "Do you want to leave the game?"),
            sprite("yes", (150, 70), (170, 70), "#e53935", "Yes"),
            sprite("no", (390, 70), (170, 70), "#43a047", "No"),
        ]),
    ])
    scene_file("promotion/exitMenu.csb", root, [("exitIn", 0, 30), ("exitOut", 40, 70)], [
        track("text", "position", [(0,) + EXIT_CLOSED, (30,) + EXIT_OPEN, (40,) + EXIT_OPEN, (70,) + EXIT_CLOSED]),
        track("shade", "opacity", [(0, 0), (30, 150), (40, 150), (70, 0)]),
    ])


# ---- selection street

BOARDS = [("board1", "face1", "Boy 1", "#64b5f6", "b1"), ("board2", "face2", "Boy 2", "#81c784", "b2"),
          ("board3", "face3", "Girl 1", "#f48fb1", "g1"), ("board4", "face4", "Girl 2", "#ce93d8", "g2")]
FACE_FILES = ["boy1_Face.csb", "boy2_face.csb", "girl1_face.csb", "girl2_face.csb"]
# Each of the last three shops has its keeper standing at its left (the persons' x below); the cash counter
# stays at 860, where the game puts the padlock.
SHOPS = [("dressup_btn", 95, "#f06292", "Dress-up"), ("fruit_btn", 255, "#8bc34a", "Market"),
         ("cake_btn", 490, "#ffb74d", "Cake making"), ("cafy_btn", 675, "#a1887f", "Cake shop"),
         ("cash_btn", 860, "#4db6ac", "Cash counter")]
SHOP_SIZE = (130, 130)
KEEPERS_X = {"cake_girl": 380, "cafyboy": 585, "cash_counter_girl": 770}
PANEL = ["panelBg", "cross"] + [b[0] for b in BOARDS]


PORTRAIT_SCALE = 0.62  # of a character's portrait head (frame_pixels.draw_head at scale 1) on its board
FACE_CY = 60  # the face's centre in its 128-pixel picture (the hair reaches further up than the chin down)


def face(name, pos, who):
    """The character's own head, as the intro popups and dress-up show it, with its eyes apart so that they
    blink ("ani1" scales "eyes")."""
    s = PORTRAIT_SCALE
    return node(name, pos=pos, children=[
        node("head", "sprite", (0, 0), image="misc/face_%s.png" % who),
        node("eyes", "sprite", (0, round(64 - FACE_CY - 5 * s, 2)), image="misc/eyes_%s.png" % who),
    ])


def portraits():
    """Each board's head without its eyes, and the eyes alone (the face is centred in its picture)."""
    s = PORTRAIT_SCALE
    for who in CHARACTERS:
        head = Canvas(128, 128)
        draw_head(head, 64, FACE_CY, s, who, eyes=False)
        head.save("misc/face_%s.png" % who)
        eyes = Canvas(64, 24)
        draw_eyes(eyes, 32, 12 - 5 * s, s)
        eyes.save("misc/eyes_%s.png" % who)


def person(name, pos, color, label, extra=(), z=1):
    return node(name, pos=pos, z=z, children=[
        sprite("body", (0, 40), (40, 80), color, label, "ellipse"),
        sprite("head", (0, 95), (34, 34), "#ffe0bd", "", "ellipse"),
        sprite("arm", (18, 70), (10, 40), "#ffe0bd", anchor=[0.5, 1]),
    ] + list(extra))


# The boy stands on the back street with his hand on the basket ("tokri"), which the scene moves beside him
# (54 units right of and 44 below his node).
def walking_boy(pos):
    return node("walking_boy", pos=pos, z=2, children=[
        sprite("legL", (-8, -40), (10, 34), "#37474f", anchor=[0.5, 1]),
        sprite("legR", (8, -40), (10, 34), "#37474f", anchor=[0.5, 1]),
        sprite("body", (0, -20), (40, 50), "#1e88e5", "", "ellipse"),
        sprite("head", (0, 22), (34, 34), "#ffe0bd", "", "ellipse"),
        sprite("arm", (16, -2), (10, 36), "#ffe0bd", anchor=[0.5, 1], rot=-35),
    ])


def car(pos):
    return node("car", pos=pos, z=1, children=[
        sprite("carBody", (0, 30), (150, 50), "#e53935", "car"),
        sprite("wheelA", (-45, 5), (30, 30), "#212121", "", "ellipse"),
        sprite("wheelB", (45, 5), (30, 30), "#212121", "", "ellipse"),
    ])


def shop(name, x, color, label):
    # The name is on a sign at the foot of the front, clear of the padlock the game puts on the front's middle.
    w, h = SHOP_SIZE
    return sprite(name, (x, 230), SHOP_SIZE, color, children=[
        sprite("sign", (w / 2, 20), (w - 8, 28), "#ffffff", label)])


def selection():
    boards = [sprite(name, (165 + 210 * i, 440), (170, 210), color, z=6, visible=False, children=[
        face(face_name, (85, 130), who), text("caption", (85, 28), (150, 30), caption)])
        for i, (name, face_name, caption, color, who) in enumerate(BOARDS)]
    root = node("selectionRoot", size=(960, 640), children=[
        backdrop("sky", "#aee1f9"),
        backdrop("backStreet", "#d7ccc8", (960, 130), (0, 360)),
        backdrop("road", "#78909c", (960, 110)),
        backdrop("pavement", "#cfd8dc", (960, 40), (0, 110)),
        backdrop("shopWall", "#ffe0b2", (960, 210), (0, 150)),
        sprite("home", (50, 595), (70, 70), "#ffb300", "Home", "ellipse"),
    ] + [shop(*s) for s in SHOPS] + [
        person("cake_girl", (KEEPERS_X["cake_girl"], 150), "#ff80ab", "", [sprite("cake", (22, 60), (30, 20), "#fff59d")]),
        person("cafyboy", (KEEPERS_X["cafyboy"], 150), "#8d6e63", ""),
        person("cash_counter_girl", (KEEPERS_X["cash_counter_girl"], 150), "#26a69a", ""),
        walking_boy((1020.23, 408.72)),
        sprite("tokri", (1073.97, 364.16), (44, 30), "#8d6e63", "basket", z=2),
        car((-120, 60)),
        sprite("panelBg", (480, 440), (880, 250), "#fff3e0", z=5, visible=False),
        sprite("cross", (905, 560), (56, 56), "#e53935", "X", "ellipse", z=6, visible=False),
    ] + boards)
    tracks = [track(name, "visible", [(0, False), (10, True)]) for name in PANEL]
    tracks += [track(b[0], "scale", [(10, 1), (40, 1.05), (70, 1)]) for b in BOARDS]
    scene_file("scenes/Selection.csb", root, [("charSelection", 10, 70)], tracks)

    for (_, face_name, _, _, who), file in zip(BOARDS, FACE_FILES):
        scene_file("Armatures/" + file, face(face_name, (0, 0), who), [("ani1", 0, 120)], [
            track("eyes", "scale", [(0, 1, 1), (100, 1, 1), (105, 1, 0.1), (110, 1, 1), (120, 1, 1)])])
    scene_file("Armatures/girl2_selection.csb", person("cash_counter_girl", (0, 0), "#26a69a", ""),
               [("ani1", 0, 90)], [track("arm", "rotation", [(0, 0), (30, -60), (60, 0), (90, 0)])])
    scene_file("Armatures/boy1_selection.csb", person("cafyboy", (0, 0), "#8d6e63", ""),
               [("ani1", 0, 80)], [track("arm", "rotation", [(0, 0), (40, -90), (80, 0)])])
    scene_file("Armatures/girl1_selection.csb", person("cake_girl", (0, 0), "#ff80ab", ""),
               [("ani1", 0, 60)], [track("cake", "position", [(0, 22, 60), (30, 22, 70), (60, 22, 60)])])
    # Frame 760 is the boy standing still after the walk.
    scene_file("Armatures/boy2_selection.csb", walking_boy((0, 0)),
               [("walkStart", 0, 50), ("walking", 50, 90), ("ani2", 770, 830)], [
                   track("legL", "rotation", [(0, 0), (50, 18), (70, -18), (90, 18), (760, 0)]),
                   track("legR", "rotation", [(0, 0), (50, -18), (70, 18), (90, -18), (760, 0)]),
                   track("arm", "rotation", [(0, -35), (760, -35), (770, -35), (800, -120), (830, -35)]),
               ])
    scene_file("Armatures/car.csb", car((0, 0)), [("moving", 0, 360)], [
        track("", "position", [(0, -120, 60), (360, 1080, 60)]),
        track("wheelA", "rotation", [(0, 0), (360, 1440)]),
        track("wheelB", "rotation", [(0, 0), (360, 1440)]),
    ])


# ---- particles

def particles():
    write_json("Adloading/title.plist", {
        "rate": 30, "life": 1.2, "speed": 60, "spread": 360, "size": 12, "endSize": 4,
        "texture": "particles/star.png",
        "startColor": "#fff6a0", "endColor": "#ff9ad5", "maxParticles": 60})
    write_json("misc/playBurst.plist", {
        "rate": 400, "duration": 0.3, "life": 0.6, "speed": 220, "spread": 360, "size": 16, "endSize": 6,
        "texture": "particles/star.png",
        "startColor": "#fff176", "endColor": "#66bb6a", "maxParticles": 120})


# ---- images

def sheet(cell, colors):
    """A 2 x 2 sheet of square cells, each a coloured card with a lighter centre."""
    def draw(c, w, h, _):
        for k, colour in enumerate(colors):
            x, y = (k % 2) * cell, (k // 2) * cell
            c.rectangle(x, y, cell, cell)
            fill_only(c, tuple(v / 255 for v in colour))
            c.rectangle(x + cell / 4, y + cell / 4, cell / 2, cell / 2)
            fill_only(c, tuple(min(v + 70, 255) / 255 for v in colour))
    return draw


def black(c, w, h, _):
    c.rectangle(0, 0, w, h)
    fill_only(c, (0, 0, 0))


def padlock(c, w, h, _):
    """The selection's lock on the cash counter: a grey shackle on a yellow body."""
    c.arc(w / 2, h * 0.44, w * 0.25, math.pi, 0)
    stroke_only(c, (0.47, 0.47, 0.51), w * 0.09)
    lock(c, w, h, None)


def images():
    save("misc/black.png", black, 100, 64)
    save("misc/lock.png", padlock, 64, 64)
    colors = [(229, 57, 53), (30, 136, 229), (67, 160, 71), (251, 140, 0)]
    save("promotion/newApps.png", sheet(150, colors), 300, 300)
    save("promotion/exitThumbs.png", sheet(200, colors), 400, 400)
    save("promotion/exitPromo.png", sheet(60, [(142, 36, 170)] * 4), 120, 120)


if __name__ == "__main__":
    loading()
    main_menu()
    promotion_overlay()
    selection()
    portraits()
    particles()
    images()
