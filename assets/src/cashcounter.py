#!/usr/bin/env python3
"""Writes the cash counter's scene file "scenes/payment.csb", its title image "popUp/5.png" and the dust
particles (art of our own; pictures.py draws the objects).

The scene timeline is one story in frame order. The frames the game pauses at (70, 180, 300, 325, 335, 520,
540, 740, 880, 1660, 2660) show the state between two animations with the scene's own hint hand hidden.
Code moves, hides and raises the draggable items; so a track only touches an item before the item is enabled
(its entry) or through a property the code leaves alone (visibility of chips, keys, goods, notes, bags), and
a track never has keys in a range the game jumps back across.

Run from anywhere: python3 assets/src/cashcounter.py
"""
import csb
from csb import area, look, timeline, track
from pictures import shade_hex, title_image
from output import write_json

# ---- start places (design units); the game sends released items back to the same places
TOWEL = (83, 441)
KEY = (89.46, 333.03)
CHIP = (86.03, 237.41)
KEYS = [(760.90, 148.99), (646.91, 152.73), (524.90, 148.94), (407.15, 146.27), (279.50, 149.86)]
SLOT_CHIPS = [(465.94, 87.90), (552.78, 64.39), (832.49, 185.18), (707.01, 85.31)]
BUTTONS = [(84.32, 477.02), (85.64, 361.26), (84.28, 247.06), (89.08, 131.68)]
NOTES = [(188.36, 103.40), (404.30, 95.63), (593.40, 101.09), (758.29, 106.33)]
GOODS = [(605.22, 227.49), (587.39, 102.77), (593.28, 162.76)]
BAG = (825.44, 236.87)

# ---- the counter
MACHINE = (640, 300)
MACHINE_SIZE = (300, 240)
REGISTER = (200, 380)  # where the machine stands as the till's register once it is ready
REGISTER_SCALE = 0.7
LOCK = (560, 440)
PAD = (700, 395)
SCANNER = (575, 470)
TILL = (505, 345)
CUSTOMER = (800, 470)
OFF_RIGHT = 1100
OFF_LEFT = -100
TITLE = "popUp/5.png"

# ---- the story: (name, first frame, last frame) at 60 frames a second
ANIMS = [
    ("btnGridCome", 0, 40), ("towelAni", 42, 68), ("handMove1", 72, 170), ("handMove2", 190, 290),
    ("handMove3", 340, 420), ("openLock", 430, 510), ("handMove4", 545, 600), ("chipCome", 610, 650),
    ("handMove5", 660, 700), ("chipDone", 705, 735), ("btnsAni", 745, 800), ("btnsGridCome1", 810, 850),
    ("handArrowMove6", 890, 990),
]
PAUSES = [70, 180, 300, 325, 335, 520, 540, 740, 880, 1660, 2660]


def customer_story(c, base):
    """The animations of one customer, `base` being the frame where its goods start to come."""
    names = [("itemCome1", "itemCome11"), ("scannerOn1", "scannerOn11"), ("itemCome2", "itemCome22"),
             ("scannerOn2", "scannerOn22"), ("itemCome3", "itemCome33"), ("scannerOn3", "scannerOn33"),
             ("reciprOut1", "reciprOut11"), ("handArrowMovee1", "handArrowMovee11"),
             ("moneyDone1", "moneyDone11"), ("bagCome1", "bagCome11"), ("handArrowMovee2", "handArrowMovee22")]
    lengths = [40, 60, 40, 60, 40, 60, 40, 80, 40, 40, 50]
    out, f = [], base
    for pair, n in zip(names, lengths):
        out.append((pair[c], f, f + n))
        f += n + 10
    return out


ANIMS += customer_story(0, 1000)
ANIMS += [("customerCome1", 1670, 1730), ("handArrowM2", 1740, 1800), ("boyMoveOut1", 1810, 1880)]
ANIMS += customer_story(1, 1890)
ANIMS += [("customerCome11", 2670, 2730), ("handArrowM22", 2740, 2800), ("boyMoveOut11", 2810, 2880),
          ("charsCome", 2890, 2950)]
FRAME = {name: (a, b) for name, a, b in ANIMS}


def start(anim):
    return FRAME[anim][0]


def end(anim):
    return FRAME[anim][1]


# ---- nodes

def node(name, pos, size=None, kind="node", children=(), **extra):
    """csb.node with every other field after the children (the look and image too), as this file has them."""
    return dict(csb.node(name, kind, pos, size, children=children), **extra)


def sprite(name, pos, size, color, label="", shape="rect", **extra):
    return node(name, pos, size, "sprite", look=look(color, label, shape), **extra)


def machine():
    w, h = MACHINE_SIZE
    parts = [
        sprite("screen", (w / 2 - 40, h - 40), (150, 46), "#263238", "0.00"),
        sprite("slots", (w / 2, h / 2 + 20), (220, 70), "#90a4ae", ""),
        # the outlines the four buttons are fitted into
        sprite("shadow", (w / 2, 40), (170, 70), "#455a64", "buttons"),
    ]
    return sprite("machine", MACHINE, MACHINE_SIZE, "#cfd8dc", "", children=parts)


def scanner():
    beam = sprite("beam", (55, -60), (16, 120), "#ff1744", "", visible=False)
    return sprite("scanner", SCANNER, (110, 70), "#37474f", "scan", visible=False, children=[beam])


def customer(name, colour, label):
    bag = sprite("bagHeld", (20, 50), (60, 70), "#a1887f", "bag", visible=False)
    # behind the counter top
    return sprite(name, (OFF_RIGHT, CUSTOMER[1]), (130, 190), colour, label, "ellipse", visible=False, z=-2,
                  children=[bag])


def preparing_items():
    items = [sprite("towel", (OFF_LEFT, TOWEL[1]), (200, 160), "#4fc3f7", "towel", scale=0.5),
             sprite("key", (OFF_LEFT, KEY[1]), (60, 90), "#ffd54f", "key"),
             sprite("chip", (OFF_LEFT, CHIP[1]), (70, 50), "#7e57c2", "chip")]
    colours = ["#bcaaa4", "#ffca28", "#b0bec5", "#a5d6a7", "#ef9a9a"]
    items += [sprite("key%d" % (i + 1), p, (50, 90), colours[i], "key %d" % (i + 1), visible=False)
              for i, p in enumerate(KEYS)]
    items += [sprite("chip%d" % (i + 1), p, (56, 36), "#9575cd", "chip %d" % (i + 1), visible=False)
              for i, p in enumerate(SLOT_CHIPS)]
    items += [sprite(" butn%d" % (i + 1), (OFF_LEFT, p[1]), (60, 50), "#ff8a65", str(i + 1), "ellipse",
                     visible=False) for i, p in enumerate(BUTTONS)]
    return items


def counter_parts(c):
    s = "" if c == 0 else "1"
    return [sprite("green" + s, (TILL[0], TILL[1] + 5), (280, 110), "#81c784", "till", visible=False),
            sprite("yellow" + s, (TILL[0], TILL[1] - 40), (290, 44), "#fff176", "", visible=False)]


def customer_items(c):
    s = "" if c == 0 else "1"
    notes = [sprite("money%s%d" % (s, i + 1), p, (120, 56), "#66bb6a", "%d $" % (5 * (i + 1)), visible=False)
             for i, p in enumerate(NOTES)]
    shapes = [("#ef5350", "apple", "ellipse"), ("#ffee58", "banana", "rect"), ("#ffa726", "orange", "ellipse")]
    if c == 1:
        shapes = [("#8d6e63", "bread", "rect"), ("#eceff1", "milk", "rect"), ("#ab47bc", "grapes", "ellipse")]
    goods = [sprite("fruit%s%d" % (s, i + 1), (OFF_LEFT, p[1]), (70, 50), shapes[i][0], shapes[i][1],
                    shapes[i][2], visible=False) for i, p in enumerate(GOODS)]
    bag = sprite("bag" + ("1" if c == 0 else "11"), (BAG[0], -100), (110, 120), "#bcaaa4", "bag", visible=False)
    front = sprite("bagPart" + ("1" if c == 0 else "11"), (BAG[0], -130), (110, 46), "#8d6e63", "",
                   visible=False)
    receipt = sprite("receipt" + ("1" if c == 0 else "11"), (REGISTER[0], 440), (70, 90), "#fafafa", "bill",
                     visible=False, z=-1)
    return notes + goods + [bag, front, receipt]


def frame_nodes():
    chars = [node(n, (480, 300), kind="sprite", image="popUp/char_%s.png" % n, z=31) for n in ("b1", "b2", "g1", "g2")]
    popup = node("popUp", (480, 320), z=30, children=[
        node("popBg", (0, 0), kind="sprite", image="popUp/popBg.png", scale=0, children=[
            node("text", (280, 330), kind="sprite", image=TITLE)])])
    buttons = [node("home", (45, 595), kind="sprite", image="home.png", z=5),
               node("camera", (125, 595), kind="sprite", image="camera.png", z=5)]
    return chars + [popup] + buttons


def scene():
    children = [sprite("shopWall", (480, 320), (960, 640), "#ffe0b2", "", z=-3),
                sprite("counterTop", (480, 150), (960, 300), "#a1887f", "", z=-1)]
    children += [customer("customer1", "#64b5f6", "customer"), customer("customer2", "#f48fb1", "customer")]
    children.append(machine())
    children.append(sprite("dust", MACHINE, (290, 230), "#795548", "dust", opacity=255))
    children.append(node("dustParticle", MACHINE, kind="particle", file="particles/cashDust.plist"))
    children += [sprite("lock", LOCK, (80, 90), "#8d6e63", "lock"), area("lockDummy", LOCK, (100, 110)),
                 sprite("lockPart", (LOCK[0], LOCK[1] + 40), (60, 36), "#5d4037", "")]
    children.append(area("chipDummy", (650, 300), (200, 140)))
    children.append(sprite("padBtn", PAD, (70, 40), "#26a69a", "pad", visible=False))
    children.append(scanner())
    children.append(area("dummyr", TILL, (260, 120)))
    for c in range(2):
        children += counter_parts(c)
    children += preparing_items()
    for c in range(2):
        children += customer_items(c)
    children.append(area("bagDummy", (828, 262), (120, 110)))
    children.append(area("charDummy", CUSTOMER, (120, 170)))
    children.append(node("hand", (0, 0), kind="sprite", image="hand-XS.png", visible=False))
    children += frame_nodes()
    return timeline(node("payment", (0, 0), (960, 640), children=children), ANIMS, tracks())


# ---- tracks

def slide(name, frm, to, anim):
    a, b = FRAME[anim]
    return track(name, "position", [[a, frm[0], frm[1]], [b, to[0], to[1]]])


def shown(name, *switches):
    """Visibility: hidden at frame 0, then each (frame, visible) in turn."""
    return track(name, "visible", [[0, False]] + [[f, v] for f, v in switches])


def hint(anim, points, hide_after=True):
    """The scene's own hint hand along `points` during `anim` (the hand image's fingertip is top-left)."""
    a, b = FRAME[anim]
    keys = []
    step = (b - a) / max(1, len(points) - 1)
    for i, (x, y) in enumerate(points):
        keys.append([round(a + i * step, 2), x + 17, y - 46])
    vis = [[a - 1, False], [a, True]] + ([[b, False]] if hide_after else [[b + 2, False]])
    return keys, vis


def hand_tracks():
    moves = [
        ("handMove1", [TOWEL, (600, 300), (680, 300), (600, 300), (680, 300)], False),
        ("handMove2", [KEY, LOCK], False),
        ("handMove3", [KEYS[1], LOCK], False),
        ("handMove4", [CHIP, MACHINE], False),
        ("handMove5", [SLOT_CHIPS[0], (650, 300)], True),
        ("handArrowMove6", [BUTTONS[0], MACHINE], True),
        ("handArrowMovee1", [NOTES[0], TILL], True),
        ("handArrowMovee2", [GOODS[0], BAG], True),
        ("handArrowM2", [BAG, CUSTOMER], False),
        ("handArrowMovee11", [NOTES[0], TILL], True),
        ("handArrowMovee22", [GOODS[0], BAG], True),
        ("handArrowM22", [BAG, CUSTOMER], False),
    ]
    pos, vis = [], [[0, False]]
    for anim, points, hide in moves:
        p, v = hint(anim, points, hide)
        pos += p
        vis += v
    vis.sort(key=lambda k: k[0])
    pos.sort(key=lambda k: k[0])
    return [track("hand", "position", pos), track("hand", "visible", vis)]


def preparing_tracks():
    out = [slide(n, (OFF_LEFT, p[1]), p, "btnGridCome") for n, p in (("towel", TOWEL), ("key", KEY), ("chip", CHIP))]
    ta, tb = FRAME["towelAni"]
    mid = (ta + tb) / 2
    out.append(track("towel", "scale", [[ta, 0.5, 0.5], [mid, 0.56, 0.56], [tb, 0.5, 0.5]]))
    out.append(track("towel", "visible", [[0, True], [start("handMove2"), False]]))
    gone = end("openLock") + 5  # the lock and the keys are put away before the machine opens (frame 520)
    for i in range(5):
        out.append(shown("key%d" % (i + 1), (325, True), (gone, False)))
    out.append(track("lock", "visible", [[0, True], [gone, False]]))
    out.append(track("lockPart", "visible", [[0, True], [gone, False]]))
    oa, ob = FRAME["openLock"]
    out.append(track("lockPart", "position", [[oa, LOCK[0], LOCK[1] + 40], [ob, LOCK[0], LOCK[1] + 70]]))
    ca, cb = FRAME["chipCome"]
    for i, p in enumerate(SLOT_CHIPS):
        out.append(shown("chip%d" % (i + 1), (ca, True), (end("chipDone"), False)))
        out.append(track("chip%d" % (i + 1), "position", [[ca, p[0], -40], [cb, p[0], p[1]]]))
    out.append(track("machine/slots", "opacity", [[start("chipDone"), 255], [end("chipDone"), 120]]))
    out.append(shown("padBtn", (end("chipDone"), True), (start("itemCome1"), False)))
    pa, pb = FRAME["btnsAni"]
    out.append(track("padBtn", "scale", [[pa, 1, 1], [(pa + pb) / 2, 1.15, 1.15], [pb, 1, 1]]))
    for i, p in enumerate(BUTTONS):
        out.append(shown(" butn%d" % (i + 1), (start("btnsGridCome1"), True)))
        out.append(slide(" butn%d" % (i + 1), (OFF_LEFT, p[1]), p, "btnsGridCome1"))
    return out


def machine_tracks():
    ia, ib = FRAME["itemCome1"]
    return [track("machine", "position", [[ia, MACHINE[0], MACHINE[1]], [ib, REGISTER[0], REGISTER[1]]]),
            track("machine", "scale", [[ia, 1, 1], [ib, REGISTER_SCALE, REGISTER_SCALE]]),
            track("dust", "visible", [[0, True], [ia, False]])]


def customer_tracks(c):
    s = "" if c == 0 else "1"
    d = (lambda n: n) if c == 0 else (lambda n: n + n[-1])  # "itemCome2" -> "itemCome22"
    out = []
    first = start(d("itemCome1"))
    for part in ("green", "yellow"):
        switches = [(first, True)] + ([(end("boyMoveOut1"), False)] if c == 0 else [])
        out.append(shown(part + s, *switches))
    hidden_during_payment = start(d("reciprOut1"))
    back = start(d("bagCome1"))
    for i, p in enumerate(GOODS):
        name = "fruit%s%d" % (s, i + 1)
        anim = d("itemCome%d" % (i + 1))
        out.append(shown(name, (start(anim), True), (hidden_during_payment, False), (back, True)))
        out.append(slide(name, (OFF_LEFT, p[1]), p, anim))
    ra, rb = FRAME[d("reciprOut1")]
    for i, p in enumerate(NOTES):
        name = "money%s%d" % (s, i + 1)
        out.append(shown(name, (ra, True)))
        out.append(track(name, "position", [[ra, p[0], -40], [rb, p[0], p[1]]]))
    receipt = "receipt" + ("1" if c == 0 else "11")
    out.append(shown(receipt, (ra, True), (end(d("moneyDone1")), False)))
    out.append(track(receipt, "position", [[ra, REGISTER[0], 440], [rb, REGISTER[0], 500]]))
    ba, bb = FRAME[d("bagCome1")]
    bag, front = ("bag1", "bagPart1") if c == 0 else ("bag11", "bagPart11")
    out.append(shown(bag, (ba, True), (start("boyMoveOut1" if c == 0 else "boyMoveOut11"), False)))
    out.append(track(bag, "position", [[ba, BAG[0], -100], [bb, BAG[0], BAG[1]]]))
    out.append(shown(front, (ba, True)))
    out.append(track(front, "position", [[ba, BAG[0], -130], [bb, BAG[0], BAG[1] - 37]]))
    ma, mb = FRAME[d("moneyDone1")]
    out.append(track("green" + s, "scale", [[ma, 1, 1], [(ma + mb) / 2, 1.06, 1.06], [mb, 1, 1]]))
    return out


def scanner_tracks():
    beam = [[0, False]]
    for name in ("scannerOn1", "scannerOn2", "scannerOn3", "scannerOn11", "scannerOn22", "scannerOn33"):
        a, b = FRAME[name]
        beam += [[a, True], [b, False]]
    return [shown("scanner", (start("itemCome1"), True)), track("scanner/beam", "visible", beam)]


def people_tracks():
    out = []
    for c, (come, leave) in enumerate((("customerCome1", "boyMoveOut1"), ("customerCome11", "boyMoveOut11"))):
        name = "customer%d" % (c + 1)
        ca, cb = FRAME[come]
        la, lb = FRAME[leave]
        ha, hb = FRAME["charsCome"]
        back = (CUSTOMER[0] - 100 + 130 * c, CUSTOMER[1])  # side by side, clear of the sound button
        out.append(track(name, "position", [[ca, OFF_RIGHT, CUSTOMER[1]], [cb, CUSTOMER[0], CUSTOMER[1]],
                                         [la, CUSTOMER[0], CUSTOMER[1]], [lb, OFF_RIGHT, CUSTOMER[1]],
                                         [ha, OFF_RIGHT, CUSTOMER[1]], [hb, back[0], back[1]]]))
        out.append(shown(name, (ca, True)))
        out.append(shown(name + "/bagHeld", (la, True)))
        out.append(track(name, "rotation", [[hb - 20, 0], [hb - 10, -6], [hb, 0]]))
    return out


def tracks():
    return (hand_tracks() + preparing_tracks() + machine_tracks() + scanner_tracks() + customer_tracks(0)
            + customer_tracks(1) + people_tracks())


# ---- images and particles

def particles():
    write_json("particles/cashDust.plist", {
        "rate": 50, "duration": -1, "life": 0.7, "speed": 60, "spread": 120, "size": 12, "endSize": 22,
        "texture": "particles/soft.png", "angle": 90, "gravity": 60, "startColor": "#d7ccc8", "endColor": "#795548", "maxParticles": 50})


def check():
    frames = sorted(FRAME.values())
    for (a0, b0), (a1, _) in zip(frames, frames[1:]):
        assert b0 < a1, "animations overlap at %d" % a1
    for p in PAUSES:
        assert not any(a <= p <= b for a, b in frames), "pause frame %d lies in an animation" % p


if __name__ == "__main__":
    check()
    write_json("scenes/payment.csb", scene())
    title_image(TITLE, "CASH COUNTER", "#26a69a", shade_hex("#26a69a", 0.5), inset=4, radius=24)
    particles()
